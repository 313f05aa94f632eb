#pragma once
// The sound output device. Opening starts a device thread that pulls every buffer from the
// mixer (MixAudio), so the mixer must outlive the open device.
#include <cstdint>

struct AudioMixer;

struct AudioDevice {
    uint32_t DeviceId = 0;  // 0 when closed
    AudioMixer* Mixer = nullptr;
};

// Initialises the audio facility and opens the default device: MixRate Hz, stereo, 32-bit float
// (the facility converts when the hardware wants another format), about 1024 frames a buffer.
// False when no usable device exists.
bool OpenAudioDevice(AudioDevice& device, AudioMixer& mixer);
// Stops the device thread, closes the device and shuts the audio facility down. Safe when closed.
void CloseAudioDevice(AudioDevice& device);
