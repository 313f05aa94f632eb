// The font is opened from the archive's bytes in memory: no font file is ever
// written, and the fonts draw text for as long as they are open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/assets.h"
#include "base/archive.h"
#include "platform/display.h"
#include "platform/rooms.h"
#include "run_game.h"
#include "temp_dir.h"
#include "ui/layout.h"

using namespace zelvan::app;
using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::ui;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = ZELVAN_BINARY_DIR;

TEST(FontMemory, OpensAtTwoSizesAndOutlivesTheCallersBytes) {
    Archive archive;
    if (!OpenArchive(archive, (kBuild / "Zelvan.data").string()))
        GTEST_SKIP() << "no asset archive built";
    PlatformRooms rooms;  // the fonts it opens
    ASSERT_TRUE(InitVideoFacility());
    FontHandle small = 0, large = 0;
    {
        // The caller's bytes are gone before the fonts are used: FreeType reads
        // lazily, so each font must hold its own.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadArchiveEntry(archive, kFontEntry, kSoundBufferSize, bytes));
        small = OpenFontMemory(bytes, FontPixelHeight(kTitleFontSize, 1.0));
        large = OpenFontMemory(bytes, FontPixelHeight(kBadgeFontSize, 1.0));
    }
    ASSERT_NE(small, 0);
    ASSERT_NE(large, 0);
    const std::string text = "Zelvan 1234 WQ";
    const int32_t smallWidth = MeasureTextWidth(small, text);
    EXPECT_GT(smallWidth, 0);
    EXPECT_GT(MeasureTextWidth(large, text), smallWidth);
    Image drawn;
    ASSERT_TRUE(RenderText(large, text, Colour{255, 255, 255, 255}, nullptr, 4000, drawn));
    EXPECT_GT(drawn.width, 0);
    EXPECT_GT(drawn.height, 0);
    bool inked = false;
    for (size_t i = 3; i < drawn.rgba.size() && !inked; i += 4) inked = drawn.rgba[i] != 0;
    EXPECT_TRUE(inked);
    CloseFont(small);
    CloseFont(large);

    EXPECT_EQ(OpenFontMemory({}, 20), 0);
    EXPECT_EQ(OpenFontMemory(std::vector<uint8_t>(1000, 7), 20), 0);
}

#if !defined(_WIN32)
// This starts the Linux program as a POSIX process; the Windows program's own runs are
// tests/windows/run_wine_e2e.py.
// The "Load asset" lines of a complete start-up, in loading order: the font,
// the sounds, then the pictures (the logo as "ovh", every tile as "temps", the
// two backdrop tiles not at all).
std::vector<std::string> ExpectedAssetLines() {
    std::vector<std::string> names = {kFontEntry};
    for (const char* sound : kSoundEntries) names.push_back(sound);
    names.push_back("ovh");
    const char* const pictures[] = {"title.png",
                                    "shadow.png",
                                    "pointer.png",
                                    "gui_menu.png",
                                    "gui_level.png",
                                    "gui_time.png",
                                    "slot.png",
                                    "button_long_blue.png",
                                    "button_long_pink.png",
                                    "button_delete_blue.png",
                                    "button_delete_pink.png",
                                    "button_small_off.png",
                                    "button_small_on.png",
                                    "credits.png",
                                    "quit.png",
                                    "main_menu.png",
                                    "start_menu.png",
                                    "ingame_menu.png",
                                    "settings.png",
                                    "settings_template.png"};
    for (const char* picture : pictures) names.push_back(picture);
    for (int k = 0; k < 34; ++k) names.push_back("temps");
    names.push_back("overlay.png");
    names.push_back("star.png");
    names.push_back("trophy.png");
    names.push_back("hand.png");
    names.push_back("help_free.png");
    names.push_back("help_triple.png");
    std::vector<std::string> lines;
    for (const std::string& name : names) lines.push_back("Load asset (" + name + "):\t\tOK\r");
    return lines;
}

// The real program starts up completely and quits on the system's request
// (windowed, SIGTERM reaches it as a close). Its temporary directories stay
// empty, no font file appears anywhere it may write, and every asset is
// logged in loading order.
TEST(FontMemory, RealStartUpWritesNoFontFile) {
    if (!fs::exists(kBuild / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    TempDir temp;
    const fs::path& dir = temp.Path();
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "runtime");
    run_game::CopyProgram(dir, false, false);
    fs::copy_file(kBuild / "Zelvan.data", dir / "Zelvan.data");
    fs::copy_file(kBuild / "Zelvan.languages", dir / "Zelvan.languages");
    std::ofstream(dir / "Zelvan.prefs", std::ios::binary)
        << "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\nLanguage = en_GB\r\n";
    run_game::GameStart start;
    start.Dir = dir;
    start.Environment = run_game::DummyEnvironment(dir / "home");
    start.Environment.insert(
        start.Environment.end(),
        {"XDG_RUNTIME_DIR=" + (dir / "runtime").string(), "TMPDIR=" + (dir / "tmp").string()});
    start.Errors = "/dev/null";
    run_game::RunningGame game = run_game::StartGame(start);
    // The layout report ("TileSize:") follows the last asset of start-up.
    EXPECT_TRUE(run_game::WaitForLogLine(game, dir, "TileSize:"));
    EXPECT_TRUE(run_game::QuitGame(game).ExitedWith(0));
    // The normal quit path ran.
    EXPECT_TRUE(fs::exists(dir / "Zelvan.save"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_TRUE(fs::is_empty(dir / "runtime"));
    std::vector<std::string> fonts;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ".ttf") fonts.push_back(e.path().string());
    EXPECT_EQ(fonts, std::vector<std::string>{});
    std::vector<std::string> assetLines;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().rfind("Log ", 0) != 0) continue;
        std::ifstream log(e.path(), std::ios::binary);
        std::string line;
        while (std::getline(log, line))
            if (line.rfind("Load asset (", 0) == 0) assetLines.push_back(line);
    }
    EXPECT_EQ(assetLines, ExpectedAssetLines());
}

#endif

}  // namespace
