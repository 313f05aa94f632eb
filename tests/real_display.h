#pragma once
// Opens the real display for a game whose directories and settings are set, as
// start-up does: the window of its chosen size, the layout and every picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/assets.h"
#include "app/display_modes.h"
#include "frame_driver.h"
#include "platform/display.h"
#include "platform/rooms.h"
#include "screens/settings.h"

// Whether the video facility comes up, asked before the test's games exist: on rooms of
// its own, so that each game made afterwards binds its own.
inline bool VideoFacilityComesUp() {
    zelvan::platform::PlatformRooms probe;
    return zelvan::platform::InitVideoFacility();
}

inline bool OpenGameDisplayAsAtStartUp(zelvan::app::Game& game) {
    using namespace zelvan::app;
    LoadResolutionTable(game);
    game.Desktop = zelvan::platform::QueryDesktop();
    UseChosenResolution(game);
    RegisterFont(game);
    if (!OpenDisplay(game)) return false;
    ComputeLayoutForDisplay(game, true);
    LoadPictures(game);
    return true;
}

// A game whose files are the build's own, English, in the window mode at
// 1280 x 720 with music and sounds off; each test opens the display itself.
// Skipped without the asset archive or a video driver.
struct RealGameTest : ::testing::Test {
    zelvan::app::Game game;
    FrameDriver frames;
    void SetUp() override {
        const std::string dir = std::string(ZELVAN_BINARY_DIR) + "/";
        if (!std::filesystem::exists(dir + "Zelvan.data"))
            GTEST_SKIP() << "no asset archive in " << dir;
        if (!zelvan::platform::InitVideoFacility()) GTEST_SKIP() << "no video driver";
        game.Dirs.GameDir = dir;
        game.Settings = zelvan::core::GameSettings{
            "en_GB", zelvan::core::kOff, zelvan::core::kOff, zelvan::core::kWindowed, 0, 100};
    }
    void TearDown() override {
        // What a test may have set to drive the frame loop without waiting.
        zelvan::platform::SetFrameCapEnabled(true);
        zelvan::screens::ForgetSettingsPictures(game.SettingsScreen, game.Resolutions);
        zelvan::platform::CloseAllFonts();
        zelvan::platform::CloseDisplay();
        zelvan::app::ForgetPictures(game);
    }
};
