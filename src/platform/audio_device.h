#pragma once
// The sound output device. Opening starts a device thread that pulls every buffer through
// the callback, so whatever the callback reads must outlive the open device.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace zelvan::platform {

// Output format of the device: interleaved stereo 32-bit float at this rate.
inline constexpr int32_t DeviceRate = 44100;
inline constexpr int32_t DeviceChannels = 2;

// Fills out with frames x DeviceChannels samples; called on the device thread. False when the
// buffer was silence and every later one will be until WakeAudioDevice is called: the device
// thread then sleeps before the next buffer instead of pulling silence 21 times a second.
using AudioPull = bool (*)(void* user, float* out, int32_t frames);

// Whether the device thread sleeps, and what ends its sleep.
struct AudioRest {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Resting = false;  // the last pull answered false
    bool Woken = false;    // a wake came since the last pull began
    bool Closing = false;  // the device is closing: no more sleep
};

struct AudioDevice {
    uint32_t DeviceId = 0;  // 0 when closed
    AudioPull Pull = nullptr;
    void* User = nullptr;
    std::string Driver;  // the facility's driver of the last open device ("pulseaudio"); kept
    std::unique_ptr<AudioRest> Rest = std::make_unique<AudioRest>();
};

// Initialises the audio facility and opens the default device: DeviceRate Hz, stereo, 32-bit float
// (the facility converts when the hardware wants another format), 2048 frames (46 ms) a buffer:
// the device thread wakes half as often as with 1024, and an effect still sounds with its click.
// False when no usable device exists (no sound card, no sound server, a driver asked for that
// cannot start); failure, when given, then says why. A failed open leaves the facility down, so
// a later open looks for the devices afresh. Once a device has been open, a later open asks
// for the same driver only: the sound server that went away, not every other one in turn.
bool OpenAudioDevice(AudioDevice& device, AudioPull pull, void* user,
                     std::string* failure = nullptr);
// True when the open device has gone away (its sound server ended, the card was unplugged):
// it plays nothing more, and only closing it and opening again brings the sound back.
bool AudioDeviceLost(const AudioDevice& device);
// Stops the device thread, closes the device and shuts the audio facility down. Safe when closed.
void CloseAudioDevice(AudioDevice& device);
// Ends the device thread's sleep after a pull answered false: the next buffer is pulled at once.
// Any thread; nothing happens on a closed device.
void WakeAudioDevice(AudioDevice& device);

}  // namespace zelvan::platform
