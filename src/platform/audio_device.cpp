#include "platform/audio_device.h"

#include <SDL.h>

namespace zelvan::platform {

namespace {

// A page's sound is pulled on its one thread, which must never wait.
#if defined(__EMSCRIPTEN__)
constexpr bool kThreadMayRest = false;
#else
constexpr bool kThreadMayRest = true;
#endif

void FillBuffer(void* userdata, Uint8* stream, int len) {
    const auto* device = static_cast<const AudioDevice*>(userdata);
    AudioRest& rest = *device->Rest;
    {
        // The buffer before was silence and nothing has started since: sleep here, holding
        // nothing of the game's, rather than wake for every buffer of silence. A sound that
        // starts meanwhile is pulled as soon as the wake comes, so none of its start is lost.
        std::unique_lock<std::mutex> lock(rest.Mutex);
        rest.Changed.wait(lock, [&] { return !rest.Resting || rest.Woken || rest.Closing; });
        // A wake before this point came after what it woke for was added: this pull sees it.
        rest.Woken = false;
    }
    const int frames = len / static_cast<int>(sizeof(float) * DeviceChannels);
    const bool sounding = device->Pull(device->User, reinterpret_cast<float*>(stream), frames);
    std::lock_guard<std::mutex> lock(rest.Mutex);
    rest.Resting = kThreadMayRest && !sounding;
}

}  // namespace

bool OpenAudioDevice(AudioDevice& device, AudioPull pull, void* user, std::string* failure) {
    if (device.DeviceId != 0) return true;
    if (!pull) return false;
    device.Pull = pull;
    device.User = user;
    if (!device.Rest) device.Rest = std::make_unique<AudioRest>();
    {
        std::lock_guard<std::mutex> lock(device.Rest->Mutex);
        device.Rest->Resting = device.Rest->Woken = device.Rest->Closing = false;
    }
    const auto fail = [failure] {
        if (failure) *failure = SDL_GetError();
        return false;
    };
    // A hint, not the environment: other threads may be reading it. SDL_AUDIODRIVER, when the
    // player set it, still wins over the hint.
    if (!device.Driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, device.Driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail();
    SDL_AudioSpec want{};
    want.freq = DeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = DeviceChannels;
    want.samples = 2048;
    want.callback = FillBuffer;
    want.userdata = &device;
    SDL_AudioSpec have{};
    // No changes allowed: the facility converts to whatever the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        const bool failed = fail();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed;
    }
    device.DeviceId = id;
    if (const char* driver = SDL_GetCurrentAudioDriver()) device.Driver = driver;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

bool AudioDeviceLost(const AudioDevice& device) {
    // A removed device is disabled, which is the only state reported as stopped: the game
    // never stops its device, it only pauses it.
    return device.DeviceId != 0 && SDL_GetAudioDeviceStatus(device.DeviceId) == SDL_AUDIO_STOPPED;
}

void CloseAudioDevice(AudioDevice& device) {
    if (device.DeviceId == 0) return;
    // Closing waits for the device thread, which must not be asleep in the callback.
    {
        std::lock_guard<std::mutex> lock(device.Rest->Mutex);
        device.Rest->Closing = true;
    }
    device.Rest->Changed.notify_all();
    SDL_CloseAudioDevice(device.DeviceId);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device.DeviceId = 0;
    device.Pull = nullptr;
    device.User = nullptr;
}

void WakeAudioDevice(AudioDevice& device) {
    if (!device.Rest) return;
    {
        std::lock_guard<std::mutex> lock(device.Rest->Mutex);
        device.Rest->Woken = true;
    }
    device.Rest->Changed.notify_all();
}

}  // namespace zelvan::platform
