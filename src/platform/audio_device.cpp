#include "platform/audio_device.h"

#include <SDL.h>

#include "audio/audio.h"

namespace {

void FillBuffer(void* userdata, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    const int frames = len / static_cast<int>(sizeof(float) * MixChannels);
    MixAudio(*mixer, reinterpret_cast<float*>(stream), frames);
}

}  // namespace

bool OpenAudioDevice(AudioDevice& device, AudioMixer& mixer) {
    if (device.DeviceId != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = MixRate;
    want.format = AUDIO_F32SYS;
    want.channels = MixChannels;
    want.samples = 1024;
    want.callback = FillBuffer;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: the facility converts to whatever the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device.DeviceId = id;
    device.Mixer = &mixer;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void CloseAudioDevice(AudioDevice& device) {
    if (device.DeviceId == 0) return;
    SDL_CloseAudioDevice(device.DeviceId);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device.DeviceId = 0;
    device.Mixer = nullptr;
}
