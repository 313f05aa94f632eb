// Progress and settings are written the moment they change, through the real
// frame loop with injected clicks and keys; a failed write is reported and
// the game goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/frame_loop.h"
#include "app/services.h"
#include "audio/audio.h"
#include "core/solver.h"
#include "data/log.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "platform/display.h"
#include "real_display.h"
#include "temp_dir.h"
#include "ui/palette.h"

using namespace zelvan::app;
using namespace zelvan::audio;
using namespace zelvan::data;
using namespace zelvan::platform;

namespace {

// The front end and play at 1280 x 720 in a window, stepped frame by frame
// without a display: the pictures are 0, the geometry and the logic are real.
struct SaveOnChange : ::testing::Test {
    TempDir dir;
    Game game;
    RecordingAudio audio;
    FrameDriver frames;

    void SetUp() override {
        ASSERT_TRUE(InitVideoFacility());
        SetFrameCapEnabled(false);
        audio.Settings = &game.Settings;
        game.Audio = &audio;
        game.Settings.GameScreen = kWindowed;
        game.Dirs.SaveTo = dir.Dir();
        game.Layout = ComputeLayout(1280, 720);
        UpdatePlayLayout(game.Level, game.Layout);
        BuildAllPanels(game);
        game.Loop.State = GameState::MainMenu;
    }
    void TearDown() override { SetFrameCapEnabled(true); }

    std::string Saved() { return ReadBytes(dir.Dir() + "Zelvan.save"); }
    std::string Prefs() { return ReadBytes(dir.Dir() + "Zelvan.prefs"); }
    bool SavedExists() { return std::filesystem::exists(dir.Dir() + "Zelvan.save"); }
    bool PrefsExist() { return std::filesystem::exists(dir.Dir() + "Zelvan.prefs"); }

    // A player's click: the pointer rests on the point for a frame (the hover
    // update), then the button comes up.
    void ClickAt(int32_t x, int32_t y) {
        frames.PointAt(x, y);
        frames.Run(game);
        frames.ClickRelease();
        frames.Run(game);
    }
    void ClickButton(int32_t k) {
        const ButtonScreen* s = ScreenButtons(game.Panels.Screens, game.Loop.State);
        const ButtonRecord& b = game.Loop.State == GameState::SettingsScreen
                                    ? game.SettingsScreen.Buttons[size_t(k - 1)]
                                    : s->Buttons[size_t(k - 1)];
        ClickAt((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
    void Key(int32_t scanCode) {
        frames.Release(scanCode);
        frames.Run(game);
    }
    // Plays the current level to its end with the solver's moves.
    void WinByClicks() {
        std::vector<SolverMove> moves;
        ASSERT_TRUE(SolveLevel(*FindLevelRecord(game.Level.CurrentLevel), moves));
        for (const SolverMove& m : moves) {
            int32_t x = 0, y = 0;
            CellClickPoint(game.Level.TheBoard, m.Column, m.Row, m.Layer, x, y);
            ClickAt(x, y);
            for (int i = 0; i < 20 && game.Level.Flight.Flying; ++i) frames.Run(game);
        }
        ASSERT_EQ(game.Loop.State, GameState::LevelFinished);
    }
};

std::string SaveFile(int a, int b, int c, int d) {
    ProgressSlots slots;
    slots.Levels = {int8_t(a), int8_t(b), int8_t(c), int8_t(d)};
    return FormatProgress(slots);
}

TEST_F(SaveOnChange, AWonLevelIsOnDiskBeforeThePanelIsLeft) {
    game.Progress.Levels = {1, 5, 1, 1};
    BuildAllPanels(game);
    ClickButton(1);  // main menu: play
    ASSERT_EQ(game.Loop.State, GameState::StartMenu);
    ClickButton(SlotButton(2));
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    EXPECT_FALSE(SavedExists());  // starting a level changes nothing
    WinByClicks();
    EXPECT_EQ(Saved(), "1\r\n6\r\n1\r\n1\r\n");
    // Leaving the panel writes nothing new; losing never writes.
    ClickButton(2);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_EQ(Saved(), SaveFile(1, 6, 1, 1));
    std::filesystem::remove(dir.Dir() + "Zelvan.save");
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 2));
    ApplyRequests(game);
    Key(kKeyF5);
    Key(kKeyEscape);  // pause
    ClickButton(3);   // quit the level
    ClickButton(1);   // yes
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_FALSE(SavedExists());
}

TEST_F(SaveOnChange, DeletingASlotWritesTheFile) {
    game.Progress.Levels = {1, 1, 9, 1};
    BuildAllPanels(game);
    SetGameState(game, GameState::StartMenu);
    ClickButton(DeleteButton(3));
    ASSERT_EQ(game.Loop.State, GameState::DeleteConfirm);
    ClickButton(2);  // cancel
    EXPECT_FALSE(SavedExists());
    ClickButton(DeleteButton(3));
    ClickButton(1);  // delete
    EXPECT_EQ(game.Loop.State, GameState::StartMenu);
    EXPECT_EQ(Saved(), SaveFile(1, 1, 1, 1));
}

// A slot closed on the last level's finished panel holds 77: it shows the
// all-completed panel, and leaving that panel resets the slot on disk too.
TEST_F(SaveOnChange, ASlotThatWonEveryLevelShowsTheAllCompletedPanel) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "button");
        game.Progress.Levels = {1, 1, 1, 77};
        BuildAllPanels(game);
        EXPECT_EQ(SlotButtonCaption(game.Language.Strings, 77),
                  LookupText(game.Language.Strings, "tCompletedTITLE"));
        SetGameState(game, GameState::StartMenu);
        audio.Calls.clear();
        ClickButton(SlotButton(4));
        EXPECT_EQ(game.Loop.State, GameState::AllCompleted);
        EXPECT_EQ(game.Level.CurrentSlot, 4);
        EXPECT_EQ(game.Level.TheBoard.TileCount, 0);
        EXPECT_EQ(audio.Calls, (std::vector<std::string>{"PlayEffect Click", "StopMusic 0",
                                                         "PlayEffect AllCompleted"}));
        if (escape)
            Key(kKeyEscape);
        else
            ClickButton(1);
        EXPECT_EQ(game.Loop.State, GameState::MainMenu);
        EXPECT_EQ(game.Progress.Levels[3], 1);
        EXPECT_EQ(Saved(), SaveFile(1, 1, 1, 1));
        EXPECT_EQ(audio.Calls.back(), "StartMusic 0");
        std::filesystem::remove(dir.Dir() + "Zelvan.save");
    }
}

TEST(SlotButtonCaption, NamesWhatTheSlotStarts) {
    StringTable strings;
    strings.Texts = {{"tStartNEW", "New game"},
                     {"tStartLEVEL", "Level #"},
                     {"tCompletedTITLE", "All levels done"}};
    const struct {
        int32_t stored;
        const char* caption;
    } cases[] = {{1, "New game"},   {0, "Level 0"},          {2, "Level 2"},
                 {76, "Level 76"},  {77, "All levels done"}, {78, "New game"},
                 {127, "New game"}, {-1, "New game"},        {-128, "New game"}};
    for (const auto& c : cases) EXPECT_EQ(SlotButtonCaption(strings, c.stored), c.caption);
}

TEST_F(SaveOnChange, SoundAndMusicKeysWriteThePreferences) {
    Key(kKeyN);
    EXPECT_EQ(game.Settings.Sounds, 0);
    EXPECT_EQ(Prefs(), FormatPreferences(game.Settings));
    Key(kKeyM);
    EXPECT_EQ(game.Settings.Music, 0);
    EXPECT_EQ(Prefs(), FormatPreferences(game.Settings));
    // Where M changes nothing, nothing is written.
    std::filesystem::remove(dir.Dir() + "Zelvan.prefs");
    game.Loop.State = GameState::GameOver;
    Key(kKeyM);
    EXPECT_FALSE(PrefsExist());
    // The settings screen takes the keys for itself.
    SetGameState(game, GameState::SettingsScreen);
    Key(kKeyN);
    EXPECT_FALSE(PrefsExist());
}

TEST_F(SaveOnChange, TheSettingsScreenWritesWhatItApplies) {
    SetGameState(game, GameState::SettingsScreen);
    ClickButton(kSettingsCancel);
    EXPECT_FALSE(PrefsExist());
    SetGameState(game, GameState::SettingsScreen);
    ClickButton(kSettingsOk);  // nothing changed
    EXPECT_FALSE(PrefsExist());
    SetGameState(game, GameState::SettingsScreen);
    ClickButton(kSettingsSoundsRow);
    ClickButton(kSettingsMusicRow);
    EXPECT_FALSE(PrefsExist());
    ClickButton(kSettingsOk);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_EQ(game.Settings.Sounds, 0);
    EXPECT_EQ(game.Settings.Music, 0);
    EXPECT_EQ(Prefs(), FormatPreferences(game.Settings));
}

// Holding a volume key changes the volume every frame, shows the bar and
// writes the file once, when the key is let go.
TEST_F(SaveOnChange, KeypadVolumeShowsTheBarAndWritesOnceReleased) {
    game.Settings.MusicVolume = 50;
    frames.Hold(kKeyPadMinus, true);
    for (int i = 0; i < 70; ++i) {
        frames.Run(game);
        ASSERT_FALSE(PrefsExist()) << "written while held, frame " << i;
        EXPECT_EQ(game.Notices.VolumeFramesLeft, kVolumeBarFrames);
    }
    EXPECT_EQ(game.Settings.MusicVolume, 0);
    frames.Hold(kKeyPadMinus, false);
    frames.Run(game);
    EXPECT_EQ(Prefs(), FormatPreferences(game.Settings));
    EXPECT_NE(Prefs().find("MusicVolume = 0"), std::string::npos);
    // The bar stays about a second, then nothing is left to draw.
    int count = 0;
    while (game.Notices.VolumeFramesLeft > 0 && count < 500) {
        frames.Run(game);
        ++count;
    }
    EXPECT_EQ(count, kVolumeBarFrames - 1);
    // At the limit the bar still shows, but there is nothing new to write.
    std::filesystem::remove(dir.Dir() + "Zelvan.prefs");
    frames.Hold(kKeyPadMinus, true);
    frames.Run(game);
    EXPECT_EQ(game.Notices.VolumeFramesLeft, kVolumeBarFrames);
    frames.Hold(kKeyPadMinus, false);
    frames.Run(game);
    EXPECT_FALSE(PrefsExist());
}

TEST(VolumeBar, PlaceAndFade) {
    const LayoutMetrics m = ComputeLayout(1920, 1080);
    const struct {
        int32_t volume, fill;
    } cases[] = {{0, 0}, {1, 3}, {50, 187}, {100, 374}, {150, 374}, {-5, 0}};
    for (const auto& c : cases) {
        const VolumeBarRects r = VolumeBarPlace(m, c.volume);
        EXPECT_EQ(r.Box.X, 960 - r.Box.W / 2);
        EXPECT_EQ(r.Box.W, 3 * m.TileSize);
        EXPECT_EQ(r.Fill.W, c.fill) << c.volume;
        EXPECT_GT(r.Fill.H, 0);
        EXPECT_LT(r.Box.Y + r.Box.H, NoticeTop(m));
    }
    EXPECT_EQ(NoticeOpacity(kVolumeBarFrames), 255);
    EXPECT_EQ(NoticeOpacity(kNoticeFadeFrames), 255);
    EXPECT_EQ(NoticeOpacity(kNoticeFadeFrames - 1), 238);
    EXPECT_EQ(NoticeOpacity(1), 17);
    EXPECT_EQ(NoticeOpacity(0), 0);
}

TEST(Notice, ScaledWithTheLayoutAndKeptOnScreen) {
    const LayoutMetrics m = ComputeLayout(1920, 1080);  // design width 1920
    EXPECT_EQ(NoticeDrawnSize(m, 1000, 100).Width, 500);
    EXPECT_EQ(NoticeDrawnSize(m, 1000, 100).Height, 50);
    // Wider than the screen: shrunk to the screen less a tile's margin.
    const PixelSize wide = NoticeDrawnSize(m, 8000, 100);
    EXPECT_EQ(wide.Width, 1920 - m.TileSize);
    EXPECT_EQ(wide.Height, 50 * wide.Width / 4000);
    EXPECT_EQ(NoticeDrawnSize(m, 0, 100).Width, 0);
    // On narrower screens as large as the panels' text: laid out on the width of a
    // 16:9 screen of the same height (1365 at 1024 x 768, 1820 at 1280 x 1024).
    const struct {
        int32_t width, height, drawnWidth, drawnHeight;
    } narrow[] = {{1024, 768, 355, 35}, {1280, 1024, 473, 47}};
    for (const auto& c : narrow) {
        const PixelSize size = NoticeDrawnSize(ComputeLayout(c.width, c.height), 1000, 100);
        EXPECT_EQ(size.Width, c.drawnWidth) << c.width;
        EXPECT_EQ(size.Height, c.drawnHeight) << c.width;
    }
    // Still kept on the screen there.
    const LayoutMetrics small = ComputeLayout(1024, 768);
    EXPECT_EQ(NoticeDrawnSize(small, 8000, 100).Width, 1024 - small.TileSize);
}

// A save directory that has gone: the failure is logged with its reason and
// shown on screen, the game goes on, and the next change writes everything.
TEST_F(SaveOnChange, AFailedSaveIsReportedAndTheNextChangeTriesAgain) {
    Directories logDir;
    logDir.SaveTo = dir.Dir();
    ASSERT_TRUE(StartLog({"/LOG"}, logDir, "en_GB", "T", LogSystemDetails{}));
    const std::string logPath = dir.Dir() + "Log T.log";
    game.Dirs.SaveTo = dir.Dir() + "gone/";
    game.Progress.Levels = {4, 7, 1, 1};
    BuildAllPanels(game);
    SetGameState(game, GameState::StartMenu);
    ::testing::internal::CaptureStderr();
    ClickButton(DeleteButton(1));
    ClickButton(1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.Loop.State, GameState::StartMenu);
    EXPECT_EQ(game.Notices.NoticeKey, "tNoticePROGRESSFAILED");
    EXPECT_GT(game.Notices.NoticeFramesLeft, kNoticeFrames - 3);
    // The system's words for a missing folder; Windows words them in the user's language.
#if defined(_WIN32)
    const std::string noFolder = "";
    const std::string lineEnd = "";
#else
    const std::string noFolder = "No such file or directory";
    const std::string lineEnd = ")\r\n";
#endif
    EXPECT_NE(err.find(": " + noFolder), std::string::npos) << err;
    Key(kKeyN);
    EXPECT_EQ(game.Notices.NoticeKey, "tNoticeSETTINGSFAILED");
    CloseLog();
    const std::string log = ReadBytes(logPath);
    EXPECT_NE(log.find("Saving progress:\t\tFAILED (cannot write a new file beside " + dir.Dir() +
                       "gone/Zelvan.save: " + noFolder + lineEnd),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Saving preferences:\t\tFAILED ("), std::string::npos) << log;

    std::filesystem::create_directory(dir.Dir() + "gone");
    ClickButton(DeleteButton(2));
    ClickButton(1);
    EXPECT_EQ(ReadBytes(dir.Dir() + "gone/Zelvan.save"), SaveFile(1, 1, 1, 1));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Dir() + "gone"), {}), 1);
    for (int i = 0; i < kNoticeFrames; ++i) frames.Run(game);
    EXPECT_EQ(game.Notices.NoticeFramesLeft, 0);
    EXPECT_EQ(game.Looks.Pictures.Notice, 0);
}

}  // namespace

// --- what the player sees, on a real display ----------------------------------

namespace {

Colour ScreenPixel(const Image& screen, int32_t x, int32_t y) {
    const uint8_t* p = screen.Pixel(x, y);
    return Colour{p[0], p[1], p[2], p[3]};
}

bool Near(Colour a, Colour b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

bool SameArea(const Image& a, const Image& b, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 4) != 0) return false;
    return true;
}

// The volume bar and the failed-save notice appear over the main menu and go
// again, leaving the screen as it was; the notice of every language fits.
TEST(OnScreen, VolumeBarAndNoticeComeAndGo) {
    const std::string dir = std::string(ZELVAN_BINARY_DIR) + "/";
    if (!std::filesystem::exists(dir + "Zelvan.data"))
        GTEST_SKIP() << "no asset archive in " << dir;
    TempDir save;
    Game game;
    FrameDriver frames;
    ASSERT_TRUE(InitVideoFacility());
    game.Dirs.GameDir = dir;
    game.Dirs.SaveTo = save.Dir();
    game.Settings = GameSettings{"en_GB", kOff, kOn, kWindowed, 1, 50};
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    ASSERT_TRUE(LoadLanguage(game.Language.Strings, dir + "Zelvan.languages", "en_GB"));
    BuildAllPanels(game);
    SetFrameCapEnabled(false);
    frames.PointAt(0, 0);
    SetGameState(game, GameState::MainMenu);
    const LayoutMetrics& m = game.Layout;

    frames.Run(game);
    Image before;
    ASSERT_TRUE(ReadScreen(before));

    frames.Hold(kKeyPadPlus, true);
    for (int i = 0; i < 10; ++i) frames.Run(game);
    frames.Hold(kKeyPadPlus, false);
    frames.Run(game);  // the frame drawn as the key came up
    EXPECT_EQ(game.Settings.MusicVolume, 60);
    Image shown;
    ASSERT_TRUE(ReadScreen(shown));
    const VolumeBarRects bar = VolumeBarPlace(m, 60);
    EXPECT_TRUE(
        Near(ScreenPixel(shown, bar.Fill.X + 1, bar.Fill.Y + 1), kPalette.HighlightTextColour));
    EXPECT_TRUE(Near(ScreenPixel(shown, bar.Fill.X + bar.Fill.W + 2, bar.Fill.Y + 1),
                     kPalette.TextBackColour));
    for (int i = 0; i < kVolumeBarFrames; ++i) frames.Run(game);
    Image after;
    ASSERT_TRUE(ReadScreen(after));
    EXPECT_TRUE(SameArea(before, after, bar.Box.X, bar.Box.Y, bar.Box.W, bar.Box.H));
    EXPECT_EQ(ReadBytes(save.Dir() + "Zelvan.prefs"), FormatPreferences(game.Settings));

    // The settings cannot be written: the notice shows below the bar's place.
    game.Dirs.SaveTo = save.Dir() + "gone/";
    frames.Release(kKeyN);
    frames.Run(game);
    frames.Run(game);
    ASSERT_EQ(game.Notices.NoticeKey, "tNoticeSETTINGSFAILED");
    ASSERT_GT(game.Notices.NoticeWidth, 0);
    ASSERT_TRUE(ReadScreen(shown));
    const int32_t left = m.ScreenWidth / 2 - game.Notices.NoticeWidth / 2;
    EXPECT_TRUE(Near(ScreenPixel(shown, left + 1, NoticeTop(m) + 1), kPalette.TextBackColour));
    for (int i = 0; i < kNoticeFrames; ++i) frames.Run(game);
    ASSERT_TRUE(ReadScreen(after));
    EXPECT_TRUE(SameArea(before, after, 0, NoticeTop(m), m.ScreenWidth, m.TileSize));
    EXPECT_EQ(game.Looks.Pictures.Notice, 0);

    // Every language's notices are drawn and stay inside the screen, a file's name and all
    // (the longest name the game gives a file it sets aside).
    const std::string name = "Zelvan.prefs.unreadable-2027-01-03--00-28-00-2";
    for (const char* id : {"de_DE", "en_GB", "es_ES", "fr_FR", "it_IT", "nl_NL", "pl_PL", "pt_BR"})
        for (const char* key :
             {"tNoticePROGRESSFAILED", "tNoticeSETTINGSFAILED", "tNoticeSETTINGSUNREADABLE",
              "tNoticePROGRESSUNREADABLE", "tNoticeLANGUAGEDAMAGED"}) {
            SCOPED_TRACE(std::string(id) + " " + key);
            ASSERT_TRUE(LoadLanguage(game.Language.Strings, dir + "Zelvan.languages", id));
            ShowNotice(game.Notices, game.Looks.Pictures, key);
            game.Notices.NoticeDetail = name;
            const std::string text =
                NoticeTextWithDetail(UiText(game, key), game.Notices.NoticeDetail);
            // Made whole: the notice picture is cut only beyond twice the design width.
            EXPECT_LT(MeasureTextWidth(game.Looks.Fonts.BannerFont, text), 2 * 3840);
            frames.Run(game);
            EXPECT_TRUE(PictureExists(game.Looks.Pictures.Notice));
            EXPECT_GT(game.Notices.NoticeWidth, m.TileSize);
            EXPECT_LE(game.Notices.NoticeWidth, m.ScreenWidth - m.TileSize);
        }

    SetFrameCapEnabled(true);
    CloseAllFonts();
    CloseDisplay();
    ForgetPictures(game);
}

}  // namespace
