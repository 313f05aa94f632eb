#pragma once
#include <cstdint>
#include <string>

// The six persisted user settings. The start values are what a first run uses.
struct GameSettings {
    std::string Language;       // language id such as "en_GB", or empty
    int32_t Music = 1;          // 1: music plays
    int32_t Sounds = 1;         // 1: sound effects play
    int32_t GameScreen = 2;     // 0 full screen, 1 window, 2 borderless window
    int32_t Resolution = 1;     // index into the resolution table; 1 is 1280x720
    int32_t MusicVolume = 100;  // percent, for music and effects alike
};
