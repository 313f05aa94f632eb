#pragma once
// Music and sound effects.
//
// Two layers:
//  - AudioMixer: our own software mixer. Sounds are added once (Ogg Vorbis bytes or raw PCM);
//    every play makes a new instance with its own state (playing, paused, stopped), loop flag
//    and volume. Effects are decoded to PCM when added; music keeps its Ogg bytes in memory and
//    is decoded chunk by chunk while it plays, looping without a gap. The audio device callback
//    calls MixAudio; every function here takes the mixer's own lock, so the game thread and the
//    device thread may call in at the same time.
//  - AudioBackend: the game's music and effect operations (StartMusic, StopMusic, ...).
//    GameAudio implements them on the mixer, addressing music only through MusicChannel, the
//    instance of the latest music start. RecordingAudio implements them by writing each call
//    into a list and keeping a simulated MusicChannel, so tests of the callers (level flow,
//    keys, settings screen) can check which calls were made without any sound.
//    Callers hold an AudioBackend& and call its operations (audio.StartMusic(1)).
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"

namespace zelvan::audio {
using namespace zelvan::core;

// The mixer's output format: interleaved stereo at this rate.
inline constexpr int32_t MixRate = 44100;
inline constexpr int32_t MixChannels = 2;

// The Ogg Vorbis streams accepted: one or two channels at a rate in this range, the same in
// every link, an effect at most MaxEffectSeconds long and a music track MaxMusicSeconds.
inline constexpr int32_t MinSoundRate = 8000;
inline constexpr int32_t MaxSoundRate = 192000;
inline constexpr int64_t MaxEffectSeconds = 60;
inline constexpr int64_t MaxMusicSeconds = 60 * 60;

// Volume changes glide over this many frames to avoid clicks.
inline constexpr int32_t GainRampFrames = 256;
// Stops, pauses, resumes and faded-in starts (the music's) take 100 ms: long enough not to
// click, short enough that the music still ends at once to the ear.
inline constexpr int32_t FadeFrames = MixRate / 10;

// The mixed output stays at or under this level (-2 dBFS): a limiter instead of a clamp, with
// room for the peaks between samples to stay under -1 dBFS. It falls towards a peak over
// LimiterAttackFrames and recovers over LimiterReleaseFrames; below the ceiling it does nothing.
inline constexpr float MixCeiling = 0.7943282f;
inline constexpr int32_t LimiterAttackFrames = 64;
inline constexpr int32_t LimiterReleaseFrames = MixRate / 10;

enum class InstanceState : int32_t { Playing = 0, Paused = 1, Stopped = 2 };

// Names a playing instance; 0 is no instance. Ids are never reused.
using InstanceId = uint64_t;

// A sound as added: decoded PCM (interleaved stereo at MixRate), or the Ogg bytes of a
// streamed track.
struct MixerSound {
    bool Streamed = false;
    std::shared_ptr<const std::vector<uint8_t>> Ogg;
    std::vector<float> Pcm;
};

struct MixerInstance;

struct AudioMixer {
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    mutable std::mutex Lock;
    std::vector<std::unique_ptr<MixerSound>> Sounds;
    std::vector<std::unique_ptr<MixerInstance>> Instances;
    InstanceId NextId = 1;
    int64_t FramesMixed = 0;         // total frames produced by MixAudio, for diagnostics
    std::vector<float> ScratchMix;   // float mix buffer of the 16-bit path
    std::vector<float> ScratchGain;  // the limiter's gain of each frame
    float LimiterGain = 1.0f;        // the limiter's gain at the end of the last buffer
    // Called, outside the lock, after a play or a resume: what may end a silence. The sound
    // device's thread rests while the mix is silent, and this wakes it.
    void (*Wake)(void* user) = nullptr;
    void* WakeUser = nullptr;
};

// How one play differs from the plain one: a fade-in over FadeFrames, a playback rate
// (0.5..2, decoded sounds only; a higher rate sounds higher and shorter) and a gain
// of its own (0..1) on top of the volume.
struct PlayOptions {
    bool FadeIn = false;
    double Rate = 1.0;
    float Trim = 1.0f;
};

// Perceptual volume curve: percent 0..100 (clamped) to a linear gain, squared; 0 is silent.
float VolumeGain(int32_t percent);

// Adds an Ogg Vorbis sound from memory. stream false decodes it to PCM now (effects); stream true
// keeps the bytes and decodes while playing (music). Returns the sound index, or -1 when the data
// is not a decodable Ogg Vorbis stream within the limits above.
int32_t AddOggSound(AudioMixer& mixer, std::vector<uint8_t> ogg, bool stream);
// The decoding half of AddOggSound, which needs no mixer (so it may run on any thread): the
// sound AddPreparedSound adds, or null where AddOggSound would return -1.
std::unique_ptr<MixerSound> PrepareOggSound(std::vector<uint8_t> ogg, bool stream);
// Adds a prepared sound; -1 for null. Returns the sound index.
int32_t AddPreparedSound(AudioMixer& mixer, std::unique_ptr<MixerSound> sound);
// Adds a sound from interleaved stereo PCM at MixRate. Returns the sound index.
int32_t AddPcmSound(AudioMixer& mixer, std::vector<float> stereo);

// Starts a new instance of a sound from its beginning. Returns 0 for an unknown sound.
InstanceId PlaySound(AudioMixer& mixer, int32_t sound, bool loop, int32_t volume,
                     PlayOptions options = {});
// Pause and resume fade out and in over FadeFrames; the state changes at once, the position
// stops once the fade-out is over.
void PauseInstance(AudioMixer& mixer, InstanceId id);
void ResumeInstance(AudioMixer& mixer, InstanceId id);
void StopInstance(AudioMixer& mixer, InstanceId id);  // fade over FadeFrames, then silent
void SetInstanceVolume(AudioMixer& mixer, InstanceId id, int32_t volume);
void SetVolumeOfAll(AudioMixer& mixer, int32_t volume);
// Stopped for an unknown or finished instance.
InstanceState GetInstanceState(const AudioMixer& mixer, InstanceId id);
// Frames this instance has produced so far (keeps counting across loops); -1 when unknown.
int64_t InstancePosition(const AudioMixer& mixer, InstanceId id);
// Instances not yet released: playing, paused, or fading out.
int32_t LiveInstanceCount(const AudioMixer& mixer);

// Fills out with frames × MixChannels interleaved samples: the sum of every playing instance,
// limited to MixCeiling. Called from the audio device thread. False when the buffer was silence
// and every later one will be until a sound is played or resumed (nothing playing or fading,
// the limiter at rest).
bool MixAudio(AudioMixer& mixer, float* out, int32_t frames);
bool MixAudio(AudioMixer& mixer, int16_t* out, int32_t frames);
// The sound device's pull callback on a mixer (user is the AudioMixer), answering as MixAudio.
bool PullFromMixer(void* user, float* out, int32_t frames);

// The sound entries of the asset archive, in loading order: the nine of the music and the
// game's events, then the tile's pick and landing.
inline constexpr std::array<const char*, 11> SoundAssetNames = {
    "music1.ogg",      "music2.ogg",        "music3.ogg",    "music4.ogg",
    "positive_05.ogg", "positive_09-1.ogg", "coin_5-1.ogg",  "interface_click_1-1.ogg",
    "negative_03.ogg", "tile_pick.ogg",     "tile_land.ogg",
};

const char* SoundEffectName(SoundEffect effect);  // "Click", "Triple", ...

// The real thing: the mixer, the sounds by role, and MusicChannel. Reads Sounds and MusicVolume
// from the settings it is given at every call. Music starts fade in (a track that follows
// one being stopped crosses over it); the pick and landing sounds, heard at every pick, vary
// a little in pitch (±4 %) and gain (0 to -1.5 dB) from play to play.
struct GameAudio final : AudioBackend {
    explicit GameAudio(const GameSettings& settings) : Settings(&settings) {}

    void StartMusic(int32_t track) override;
    void StopMusic(int32_t track) override;
    void PauseMusic(int32_t track) override;
    void ResumeMusic(int32_t track) override;
    bool MusicPlaying(int32_t track) const override;
    bool MusicPaused(int32_t track) const override;
    void PlayEffect(SoundEffect effect) override;
    void ApplyVolumeToAll(int32_t volume) override;

    const GameSettings* Settings;
    AudioMixer Mixer;
    std::array<int32_t, MusicTrackCount> MusicSounds = {-1, -1, -1, -1};
    std::array<int32_t, SoundEffectCount> EffectSounds = {-1, -1, -1, -1, -1, -1, -1};
    InstanceId MusicChannel = 0;           // 0 until the first music start
    int32_t MusicChannelTrack = -1;        // the track MusicChannel plays
    uint32_t VariationSeed = 0x5eed1e55u;  // the pick and landing sounds' pitch and gain
};

// Loads one sound entry of the asset archive by its name (one of SoundAssetNames) from its
// uncompressed bytes. False for an unknown name or data that is not a decodable Ogg Vorbis sound.
bool LoadSound(GameAudio& audio, std::string_view assetName, std::vector<uint8_t> bytes);
// LoadSound in two halves: PrepareSound decodes (any thread; null for an unknown name or data
// LoadSound refuses), LoadPreparedSound gives the result its role (false for null).
std::unique_ptr<MixerSound> PrepareSound(std::string_view assetName, std::vector<uint8_t> bytes);
bool LoadPreparedSound(GameAudio& audio, std::string_view assetName,
                       std::unique_ptr<MixerSound> sound);

// Plays nothing: stands in where no sound device is open.
struct SilentAudio final : AudioBackend {
    void StartMusic(int32_t) override {}
    void StopMusic(int32_t) override {}
    void PauseMusic(int32_t) override {}
    void ResumeMusic(int32_t) override {}
    bool MusicPlaying(int32_t) const override { return false; }
    bool MusicPaused(int32_t) const override { return false; }
    void PlayEffect(SoundEffect) override {}
    void ApplyVolumeToAll(int32_t) override {}
};

// Test stand-in: records every operation as a line ("StartMusic 1", "StopMusic 0",
// "PauseMusic 1", "ResumeMusic 1", "PlayEffect Click", "ApplyVolumeToAll 40"), whether or not it
// acts, and simulates MusicChannel so the queries answer as GameAudio would. Queries are not
// recorded. With Settings set, PlayEffect while Sounds is 0 records "PlayEffect Click muted".
struct RecordingAudio final : AudioBackend {
    void StartMusic(int32_t track) override;
    void StopMusic(int32_t track) override;
    void PauseMusic(int32_t track) override;
    void ResumeMusic(int32_t track) override;
    bool MusicPlaying(int32_t track) const override;
    bool MusicPaused(int32_t track) const override;
    void PlayEffect(SoundEffect effect) override;
    void ApplyVolumeToAll(int32_t volume) override;

    const GameSettings* Settings = nullptr;
    std::vector<std::string> Calls;
    int32_t ChannelTrack = -1;
    InstanceState ChannelState = InstanceState::Stopped;
};

}  // namespace zelvan::audio
