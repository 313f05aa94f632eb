#pragma once
// What the rules need from the rest of the game: the settings and progress
// records they read and the music and effect operations. The layers above
// implement them; the rules never see how.
#include <array>
#include <cstdint>
#include <string>

namespace zelvan::core {

// How the game is shown. The numbers are the ones the preference file holds.
enum ScreenMode : int32_t { kFullScreen = 0, kWindowed = 1, kBorderless = 2 };

// A setting that is either on or off, held in the preference file as 1 or 0.
enum OnOff : int32_t { kOff = 0, kOn = 1 };
constexpr OnOff Toggled(OnOff value) {
    return value == kOn ? kOff : kOn;
}

// The persisted user settings. The start values are what a first run uses.
struct GameSettings {
    std::string Language;  // language id such as "en_GB", or empty
    OnOff Music = kOn;     // music plays
    OnOff Sounds = kOn;    // sound effects play
    ScreenMode GameScreen = kBorderless;
    int32_t Resolution = 1;      // index into the resolution table; 1 is 1280x720
    int32_t MusicVolume = 100;   // percent, for music and effects alike
    OnOff ReducedMotion = kOff;  // short flights, no drifting fruit, still star bursts
};

// The level each of the four start-menu slots continues at: 1 a new game, 2 to 76 a level,
// 77 just after the last level, 0 after a missing or unreadable line of the save file.
struct ProgressSlots {
    std::array<int8_t, 4> Levels{1, 1, 1, 1};  // slot 1 is Levels[0]
};

// ---------------------------------------------------------------------------------------------
// Game operations.

inline constexpr int32_t MusicTrackCount = 4;  // 0 the menu music, 1..3 the level tracks

// Pick: a tile leaves the board; Land: it lands in the slot row.
enum class SoundEffect : int32_t {
    Click = 0,
    Triple,
    LevelWon,
    LevelLost,
    AllCompleted,
    Pick,
    Land
};
inline constexpr int32_t SoundEffectCount = 7;

struct AudioBackend {
    virtual ~AudioBackend() = default;
    // Starts the track (0..3) from its beginning, looping, at MusicVolume; MusicChannel becomes
    // the new instance. Does not look at Music and does not stop the previous track.
    virtual void StartMusic(int32_t track) = 0;
    // Each of these acts only when MusicChannel is an instance of the track.
    virtual void StopMusic(int32_t track) = 0;
    virtual void PauseMusic(int32_t track) = 0;
    virtual void ResumeMusic(int32_t track) = 0;
    virtual bool MusicPlaying(int32_t track) const = 0;
    virtual bool MusicPaused(int32_t track) const = 0;
    // Plays the effect once at MusicVolume; nothing when Sounds is 0.
    virtual void PlayEffect(SoundEffect effect) = 0;
    // Sets every instance, music and effects, to the volume.
    virtual void ApplyVolumeToAll(int32_t volume) = 0;
};

}  // namespace zelvan::core
