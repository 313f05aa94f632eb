#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/frame_loop.h"
#include "app/services.h"
#include "data/directories.h"
#include "data/log.h"
#include "platform/display.h"
#include "real_display.h"
#include "screens/settings.h"
#include "temp_dir.h"

using namespace zelvan::platform;
using namespace zelvan::data;
using namespace zelvan::screens;
using namespace zelvan::app;

namespace {

// A settings screen with made-up picture numbers, so every choice of
// SetSettingsHighlight can be read back without a display.
class SettingsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s.Languages = {{"en_GB", "English"}, {"de_DE", "Deutsch"}, {"fr_FR", "Français"}};
        for (int32_t i = 0; i < 3; ++i) s.LanguageRowPictures.push_back({100 + i * 2, 101 + i * 2});
        s.LanguageLabelOnly = {90, 91};
        s.MusicOn = {10, 11};
        s.MusicOff = {12, 13};
        s.SoundsOn = {20, 21};
        s.SoundsOff = {22, 23};
        s.MotionOn = {40, 41};
        s.MotionOff = {42, 43};
        s.ScreenMode = {{{30, 31}, {32, 33}, {34, 35}}};
        s.Ok = {60, 61};
        s.Cancel = {70, 71};
        for (int32_t i = 0; i < kResolutionCount; ++i) {
            ResolutionEntry& e = game.Resolutions[size_t(i)];
            e.Text = "r";
            e.Text += std::to_string(i);
            e.NormalRow = 200 + i * 3;
            e.HighlightRow = 201 + i * 3;
            e.DimRow = 202 + i * 3;
        }
        LayoutMetrics m;
        m.ScreenWidth = 1920;
        m.ScreenHeight = 1080;
        m.SettingsPanelWidth = 823;
        m.SettingsPanelHeight = 557;
        m.LongButtonWidth = 267;
        m.ButtonHeight = 62;
        PlaceButtonRecords(m, s);

        game.Settings = GameSettings{"en_GB", kOn, kOn, kWindowed, 3, 100};
        game.Loop.State = GameState::MainMenu;
        for (const SettingsLanguage& l : s.Languages)
            WriteBytes(pack.Dir() + l.Id + ".language",
                       "[LANGUAGE FILE]\r\ntLangFileNAME = " + l.Id + "\r\n");
    }

    SettingsContext Ctx() {
        return SettingsContext{s,
                               game.Settings,
                               game.Resolutions,
                               game.Language.List,
                               game.Loop.DisplayReopening,
                               game.Level.LevelTrack,
                               audio,
                               PixelSize{game.Desktop.width, game.Desktop.height},
                               game.Language.Strings,
                               pack.Path().string()};
    }
    // What the dispatcher does with the screen's answer, with the display
    // operations recorded instead of carried out; first, a language the screen
    // loaded into the table (its files name themselves by their id).
    void Apply(const ScreenRequest& r) {
        const auto name = game.Language.Strings.Texts.find("tLangFileNAME");
        if (name != game.Language.Strings.Texts.end() && name->second != loadedLanguage) {
            loadedLanguage = name->second;
            events.push_back("load " + loadedLanguage);
        }
        if (r.RebuildPanels) events.push_back("panels");
        if (r.Reopen) {
            events.push_back("reopen " + std::to_string(r.ReopenMode) + " " +
                             std::to_string(r.ReopenResolution));
            game.Settings.GameScreen = r.ReopenMode;
            game.Settings.Resolution = r.ReopenResolution;
            events.push_back("panels");  // the reopen builds every panel
        }
        if (r.Next) game.Loop.State = *r.Next;
    }
    // Enters the screen through the dispatcher, as the main menu's button does.
    void Open() { SetGameState(game, GameState::SettingsScreen); }
    void Hover(int32_t x, int32_t y) {
        SettingsContext ctx = Ctx();
        UpdateSettingsHover(ctx, x, y);
    }
    // Hovers button k through its centre and clicks it.
    void Click(int32_t k) {
        const ButtonRecord& b = s.Buttons[size_t(k - 1)];
        Hover((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        ASSERT_EQ(s.HoverIndex, k);
        SettingsContext ctx = Ctx();
        Apply(SettingsClick(ctx));
    }
    int32_t Picture(int32_t k) const { return s.Buttons[size_t(k - 1)].Picture; }

    Game game;
    SettingsScreenData& s = game.SettingsScreen;
    RecordingAudio audio;
    std::vector<std::string> events;
    // The language pack the screen loads from: a file for each language of the list.
    TempDir pack;
    std::string loadedLanguage;
};

TEST_F(SettingsScreenTest, OpeningShowsTheSettingsInUse) {
    game.Settings = GameSettings{"de_DE", kOff, kOn, kBorderless, 4, 100};
    s.HoverIndex = 3;
    Open();
    EXPECT_EQ(game.Loop.State, GameState::SettingsScreen);
    EXPECT_EQ(s.HoverIndex, 0);
    EXPECT_EQ(s.CurrentLanguage, 1);
    EXPECT_EQ(s.Pending.Language, "de_DE");
    EXPECT_EQ(s.Pending.Music, 0);
    EXPECT_EQ(s.Pending.GameScreen, kBorderless);
    EXPECT_EQ(s.Pending.Resolution, 4);
    const std::vector<int32_t> pictures = {Picture(1), Picture(2), Picture(3), Picture(4),
                                           Picture(5), Picture(6), Picture(7)};
    EXPECT_EQ(pictures, (std::vector<int32_t>{102, 12, 20, 34, 214, 60, 70}));  // 214: dimmed

    // An id not in the list leaves the last language current.
    game.Settings.Language = "xx_XX";
    Open();
    EXPECT_EQ(s.CurrentLanguage, 2);
}

TEST_F(SettingsScreenTest, EveryRowStepsAndWrapsAround) {
    struct Case {
        int32_t button;
        GameSettings start;
        std::vector<std::string> expected;  // the pending value after each click
    };
    auto value = [this](int32_t button) -> std::string {
        const PendingSettings& p = s.Pending;
        switch (button) {
            case 1:
                return p.Language;
            case 2:
                return std::to_string(p.Music);
            case 3:
                return std::to_string(p.Sounds);
            case 4:
                return std::to_string(p.GameScreen);
            default:
                return std::to_string(p.Resolution);
        }
    };
    const std::vector<Case> cases = {
        {1, {"de_DE", kOn, kOn, kWindowed, 3, 100}, {"fr_FR", "en_GB", "de_DE"}},
        {2, {"en_GB", kOn, kOn, kWindowed, 3, 100}, {"0", "1"}},
        {3, {"en_GB", kOn, kOff, kWindowed, 3, 100}, {"1", "0"}},
        {4, {"en_GB", kOn, kOn, kFullScreen, 3, 100}, {"1", "2", "0", "1"}},
        {5, {"en_GB", kOn, kOn, kWindowed, 8, 100}, {"9", "0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        game.Settings = c.start;
        Open();
        for (const std::string& want : c.expected) {
            Click(c.button);
            EXPECT_EQ(value(c.button), want);
            // The clicked row stays highlighted with its new choice.
            if (c.button == 5)
                EXPECT_EQ(Picture(5), game.Resolutions[size_t(s.Pending.Resolution)].HighlightRow);
            else
                EXPECT_EQ(Picture(c.button) % 2, 1);  // highlighted pictures are odd here
        }
        EXPECT_EQ(game.Loop.State, GameState::SettingsScreen);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(audio.Calls.empty());
}

TEST_F(SettingsScreenTest, ResolutionRowFollowsThePendingMode) {
    game.Settings.GameScreen = kFullScreen;
    Open();
    const ButtonRecord res = s.Buttons[4];
    const int32_t cx = (res.Left + res.Right) / 2, cy = (res.Top + res.Bottom) / 2;
    Hover(cx, cy);
    EXPECT_EQ(s.HoverIndex, 0);
    EXPECT_EQ(Picture(5), 211);  // dimmed entry 3

    Click(4);                    // full screen -> window
    EXPECT_EQ(Picture(5), 209);  // readable at once
    Hover(cx, cy);
    EXPECT_EQ(s.HoverIndex, 5);
    EXPECT_EQ(Picture(5), 210);

    Click(4);  // window -> borderless
    EXPECT_EQ(Picture(4), 35);
    EXPECT_EQ(Picture(5), 211);
    Hover(cx, cy);
    EXPECT_EQ(s.HoverIndex, 0);
}

TEST_F(SettingsScreenTest, ResolutionRowOffersOnlyWindowsThatFitTheDesktop) {
    ReadResolutionTable(game.Resolutions);  // real sizes; the row pictures stay
    struct Case {
        int32_t desktopWidth, desktopHeight, stored;
        int32_t opened;               // the row's entry when the screen opens
        std::vector<int32_t> clicks;  // the entry after each click
    };
    const std::vector<Case> cases = {
        // 1920 x 1080 takes entries 0 to 4: the larger ones are skipped on the way round.
        {1920, 1080, 3, 3, {4, 0, 1, 2, 3, 4, 0}},
        // A stored size larger than the desktop opens on the largest that fits.
        {1920, 1080, 9, 4, {0, 1}},
        {1366, 768, 1, 1, {2, 0, 1}},
        // Only the smallest fits (or nothing does): the row stays on it.
        {1024, 768, 0, 0, {0, 0}},
        {800, 600, 6, 0, {0}},
        {3840, 2160, 8, 8, {9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight));
        game.Desktop.width = c.desktopWidth;
        game.Desktop.height = c.desktopHeight;
        game.Settings = GameSettings{"en_GB", kOn, kOn, kWindowed, c.stored, 100};
        Open();
        EXPECT_EQ(s.Pending.Resolution, c.opened);
        EXPECT_EQ(Picture(5), game.Resolutions[size_t(c.opened)].NormalRow);
        for (int32_t want : c.clicks) {
            Click(kSettingsResolutionRow);
            EXPECT_EQ(s.Pending.Resolution, want);
            EXPECT_EQ(Picture(5), game.Resolutions[size_t(want)].HighlightRow);
        }
        Apply(LeaveSettingsScreen(s));
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(SettingsScreenTest, AStoredWindowLargerThanTheDesktopStaysStored) {
    // A 4K window stored from an earlier desktop, on a 1080p one.
    ReadResolutionTable(game.Resolutions);
    game.Desktop.width = 1920;
    game.Desktop.height = 1080;
    struct Case {
        const char* name;
        ScreenMode mode;
        std::vector<int32_t> clicks;  // before OK
        std::vector<std::string> events;
        int32_t stored;  // Resolution afterwards
    };
    const std::vector<Case> cases = {
        // The window opens at the largest size that fits (the reopen fits it); the
        // stored choice stays for a larger desktop another day.
        {"full screen to the window",
         kFullScreen,
         {kSettingsScreenModeRow},
         {"reopen 1 9", "panels"},
         9},
        {"the window to borderless",
         kWindowed,
         {kSettingsScreenModeRow},
         {"reopen 2 9", "panels"},
         9},
        {"the window, sounds off", kWindowed, {kSettingsSoundsRow}, {}, 9},
        // A size the player steps to is the new choice.
        {"the window, another size",
         kWindowed,
         {kSettingsResolutionRow},
         {"reopen 1 0", "panels"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        game.Settings = GameSettings{"en_GB", kOn, kOn, c.mode, 9, 100};
        Open();
        EXPECT_EQ(s.Pending.Resolution, 4);
        for (int32_t k : c.clicks) Click(k);
        Click(kSettingsOk);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(game.Settings.Resolution, c.stored);
    }
}

TEST_F(SettingsScreenTest, HoverEdgesAreOutside) {
    Open();
    const ButtonRecord ok = s.Buttons[5];
    const int32_t mx = (ok.Left + ok.Right) / 2, my = (ok.Top + ok.Bottom) / 2;
    struct Point {
        int32_t x, y, hover;
    };
    const std::vector<Point> points = {
        {ok.Left, my, 0}, {ok.Left + 1, my, 6}, {ok.Right, my, 0},  {ok.Right - 1, my, 6},
        {mx, ok.Top, 0},  {mx, ok.Top + 1, 6},  {mx, ok.Bottom, 0}, {mx, ok.Bottom - 1, 6},
    };
    for (const Point& p : points) {
        Hover(p.x, p.y);
        EXPECT_EQ(s.HoverIndex, p.hover) << p.x << "," << p.y;
        EXPECT_EQ(Picture(6), p.hover ? 61 : 60);
    }
}

// Six rows 1482 of the panel's 1646 wide, from design row 134 every 124, in
// the panel's well above OK and CANCEL; the sixth row is button 8.
TEST_F(SettingsScreenTest, PlacementOfTheEightButtons) {
    EXPECT_EQ(s.PanelLeft, 549);
    EXPECT_EQ(s.PanelTop, 262);
    struct Edges {
        int32_t left, top, right, bottom;
    };
    const std::vector<Edges> want = {
        {590, 328, 1331, 383}, {590, 390, 1331, 445}, {590, 452, 1331, 507},  {590, 514, 1331, 569},
        {590, 576, 1331, 631}, {580, 726, 847, 788},  {1074, 726, 1341, 788}, {590, 638, 1331, 693},
    };
    ASSERT_EQ(want.size(), s.Buttons.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const ButtonRecord& b = s.Buttons[i];
        EXPECT_EQ((std::vector<int32_t>{b.Left, b.Top, b.Right, b.Bottom}),
                  (std::vector<int32_t>{want[i].left, want[i].top, want[i].right, want[i].bottom}))
            << "button " << i + 1;
    }
}

// The reduced-motion row shows the setting in use, steps on and off, and only
// OK takes it over, writing the preferences; CANCEL leaves it as it was.
TEST_F(SettingsScreenTest, ReducedMotionRowStepsAndOkTakesItOver) {
    game.Settings.ReducedMotion = kOn;
    Open();
    EXPECT_EQ(Picture(kSettingsMotionRow), 40);
    Click(kSettingsMotionRow);
    EXPECT_EQ(s.Pending.ReducedMotion, kOff);
    EXPECT_EQ(Picture(kSettingsMotionRow), 43);  // off, highlighted
    Click(kSettingsCancel);
    EXPECT_EQ(game.Settings.ReducedMotion, kOn);

    for (const auto& [clicks, saved] :
         std::vector<std::pair<int32_t, bool>>{{1, true}, {2, false}}) {
        SCOPED_TRACE(clicks);
        game.Settings.ReducedMotion = kOff;
        Open();
        EXPECT_EQ(Picture(kSettingsMotionRow), 42);
        for (int32_t i = 0; i < clicks; ++i) Click(kSettingsMotionRow);
        Hover((s.Buttons[kSettingsOk - 1].Left + s.Buttons[kSettingsOk - 1].Right) / 2,
              (s.Buttons[kSettingsOk - 1].Top + s.Buttons[kSettingsOk - 1].Bottom) / 2);
        SettingsContext ctx = Ctx();
        const ScreenRequest r = SettingsClick(ctx);
        Apply(r);
        EXPECT_EQ(game.Loop.State, GameState::MainMenu);
        EXPECT_EQ(game.Settings.ReducedMotion, clicks % 2 == 1 ? kOn : kOff);
        EXPECT_EQ(r.SavePreferences, saved);
        EXPECT_FALSE(r.Reopen);
        EXPECT_FALSE(r.RebuildPanels);
    }
}

TEST_F(SettingsScreenTest, CancelAndEscapeDiscardEverything) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "CANCEL");
        const GameSettings before{"en_GB", kOn, kOn, kWindowed, 3, 100};
        game.Settings = before;
        Open();
        for (int32_t k : {1, 2, 3, 5, 4, 4}) Click(k);
        if (escape)
            Apply(LeaveSettingsScreen(s));
        else
            Click(7);
        EXPECT_EQ(game.Loop.State, GameState::MainMenu);
        EXPECT_EQ(s.HoverIndex, 0);
        EXPECT_EQ(game.Settings.Language, before.Language);
        EXPECT_EQ(game.Settings.Music, before.Music);
        EXPECT_EQ(game.Settings.Sounds, before.Sounds);
        EXPECT_EQ(game.Settings.GameScreen, before.GameScreen);
        EXPECT_EQ(game.Settings.Resolution, before.Resolution);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(audio.Calls.empty());
        // The next opening starts from the settings again.
        Open();
        EXPECT_EQ(s.Pending.GameScreen, before.GameScreen);
    }
}

TEST_F(SettingsScreenTest, WhenTheDisplayReopens) {
    struct Case {
        const char* name;
        ScreenMode oldMode;
        int32_t oldRes;
        ScreenMode newMode;
        int32_t newRes;
        bool reopen;
        ScreenMode finalMode;
        int32_t finalRes;
    };
    const std::vector<Case> cases = {
        {"mode change", kFullScreen, 3, kWindowed, 3, true, kWindowed, 3},
        {"mode change, new size", kBorderless, 3, kWindowed, 6, true, kWindowed, 6},
        {"to full screen", kWindowed, 3, kFullScreen, 3, true, kFullScreen, 3},
        {"window, other size", kWindowed, 3, kWindowed, 4, true, kWindowed, 4},
        {"window, same size", kWindowed, 3, kWindowed, 3, false, kWindowed, 3},
        {"full screen, other size", kFullScreen, 3, kFullScreen, 7, false, kFullScreen, 3},
        {"borderless, other size", kBorderless, 3, kBorderless, 0, false, kBorderless, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        game.Settings.GameScreen = c.oldMode;
        game.Settings.Resolution = c.oldRes;
        Open();
        s.Pending.GameScreen = c.newMode;
        s.Pending.Resolution = c.newRes;
        Click(6);
        EXPECT_EQ(game.Loop.DisplayReopening, c.reopen);
        EXPECT_EQ(events.size(), c.reopen ? 2u : 0u);
        EXPECT_EQ(game.Settings.GameScreen, c.finalMode);
        EXPECT_EQ(game.Settings.Resolution, c.finalRes);
        EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    }
}

TEST_F(SettingsScreenTest, FullScreenToWindowAndBackWithNewSizeReopensNothing) {
    game.Settings.GameScreen = kFullScreen;
    Open();
    Click(4);  // window: the resolution row becomes clickable
    Click(5);
    Click(5);
    EXPECT_EQ(s.Pending.Resolution, 5);
    Click(4);  // borderless
    Click(4);  // full screen again
    Click(6);
    EXPECT_FALSE(game.Loop.DisplayReopening);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(game.Settings.GameScreen, kFullScreen);
    EXPECT_EQ(game.Settings.Resolution, 3);
}

TEST_F(SettingsScreenTest, LanguageChangeBuildsThePanelsOnce) {
    // Same display: load, then one rebuild.
    Open();
    Click(1);
    Click(6);
    EXPECT_EQ(events, (std::vector<std::string>{"load de_DE", "panels"}));
    EXPECT_EQ(game.Settings.Language, "de_DE");

    // With a mode change: the language first, the panels only by the reopen.
    events.clear();
    Open();
    Click(1);
    Click(4);
    Click(6);
    EXPECT_EQ(events, (std::vector<std::string>{"load fr_FR", "reopen 2 3", "panels"}));
    EXPECT_EQ(game.Settings.Language, "fr_FR");
    EXPECT_TRUE(game.Loop.DisplayReopening);
}

TEST_F(SettingsScreenTest, EmptyLanguageListShowsTheLabelAlone) {
    s.Languages.clear();
    s.LanguageRowPictures.clear();
    game.Settings.Language = "en_GB";
    Open();
    EXPECT_EQ(Picture(1), 90);
    Click(1);
    EXPECT_EQ(s.Pending.Language, "en_GB");
    EXPECT_EQ(Picture(1), 91);
    Click(6);
    EXPECT_TRUE(events.empty());
}

class SettingsApplyLogTest : public SettingsScreenTest {
  protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        Directories d{dir.Dir(), dir.Dir(), dir.Dir(), dir.Dir()};
        LogSystemDetails details;
        ASSERT_TRUE(StartLog({"/LOG"}, d, "en_GB", "2026-01-02--03-04-05", details));
        logPath = dir.Dir() + "Log 2026-01-02--03-04-05.log";
        headerSize = ReadBytes(logPath).size();
    }
    void TearDown() override {
        CloseLog();
        LogLine("");  // switches logging off for the next test
    }
    std::string NewLogText() { return ReadBytes(logPath).substr(headerSize); }

    TempDir dir;
    std::string logPath;
    size_t headerSize = 0;
};

TEST_F(SettingsApplyLogTest, LinesAndMusicCalls) {
    struct Case {
        const char* name;
        OnOff music, sounds;
        std::vector<int32_t> clicks;
        bool failLoad;  // the pack lacks the language's file
        std::vector<std::string> calls;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"nothing changed", kOn, kOn, {}, false, {}, "Sounds:\t\tON\r\n"},
        {"music off", kOn, kOn, {2}, false, {"StopMusic 0"}, "Music:\t\tOFF\r\nSounds:\t\tON\r\n"},
        {"music on, sounds off",
         kOff,
         kOn,
         {2, 3},
         false,
         {"StartMusic 0"},
         "Music:\t\tON\r\nSounds:\t\tOFF\r\n"},
        {"language fails",
         kOn,
         kOff,
         {1},
         true,
         {},
         "Sounds:\t\tOFF\r\nLoad language (de_DE):\t\tFAILED\r\n"},
        {"language loads",
         kOn,
         kOff,
         {1, 1},
         false,
         {},
         "Sounds:\t\tOFF\r\nLoad language (fr_FR):\t\tOK\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Settings = GameSettings{"en_GB", c.music, c.sounds, kWindowed, 3, 100};
        audio = RecordingAudio{};
        if (c.music == 1) audio.StartMusic(0);  // the menu music plays
        audio.Calls.clear();
        events.clear();
        if (c.failLoad) std::filesystem::remove(pack.Dir() + "de_DE.language");
        headerSize = ReadBytes(logPath).size();
        Open();
        for (int32_t k : c.clicks) Click(k);
        Click(6);
        EXPECT_EQ(audio.Calls, c.calls);
        EXPECT_EQ(NewLogText(), c.log);
        EXPECT_EQ(game.Settings.Music, s.Pending.Music);
        EXPECT_EQ(game.Settings.Sounds, s.Pending.Sounds);
        EXPECT_EQ(game.Settings.Language, s.Pending.Language);
        EXPECT_EQ(game.Loop.State, GameState::MainMenu);
        const bool languageChanged = s.Pending.Language != "en_GB";
        // A language that failed to load leaves the texts as they were.
        EXPECT_EQ(events.size(), !languageChanged ? 0u : c.failLoad ? 1u : 2u);
    }
}

TEST_F(SettingsApplyLogTest, StartUpWindowFitsTheDesktop) {
    LoadResolutionTable(game);
    struct Case {
        int32_t desktopWidth, desktopHeight, stored;
        int32_t width, height;  // of the window opened
        std::string log;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 9, 1920, 1080, "Resolution (fitted to the desktop):\t\t1920x1080\r\n"},
        {1920, 1080, 4, 1920, 1080, ""},
        {1920, 1080, 0, 1024, 576, ""},
        {1366, 768, 3, 1366, 768, "Resolution (fitted to the desktop):\t\t1366x768\r\n"},
        // Nothing fits: the smallest window, the least that overhangs.
        {800, 600, 2, 1024, 576, "Resolution (fitted to the desktop):\t\t1024x576\r\n"},
        // The platform could not tell the desktop's size.
        {0, 0, 9, 3840, 2160, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight) +
                     " stored " + std::to_string(c.stored));
        game.Desktop.width = c.desktopWidth;
        game.Desktop.height = c.desktopHeight;
        game.Settings = GameSettings{"en_GB", kOn, kOn, kWindowed, c.stored, 100};
        headerSize = ReadBytes(logPath).size();
        FitResolutionToDesktop(game);
        EXPECT_EQ(game.Settings.Resolution, c.stored);
        EXPECT_EQ(game.ScreenWidth, c.width);
        EXPECT_EQ(game.ScreenHeight, c.height);
        EXPECT_EQ(NewLogText(), c.log);
    }
}

}  // namespace

// --- reopening the real display ------------------------------------------------

namespace {

// Of the 62 row pictures only those the working copy shows are held; a value
// stepped to is composed before the next frame draws it, and once only.
TEST_F(RealGameTest, OnlyShownRowsAreHeldAndAValueIsComposedWhenSteppedTo) {
    game.Settings.Sounds = kOn;
    SetUpLanguage(game);
    ASSERT_GT(game.Language.List.Entries.size(), 1u);
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    game.Desktop.width = 1920;  // every window size can be stepped to
    game.Desktop.height = 1080;
    ShowGameWindow();
    SetFrameCapEnabled(false);
    SetGameState(game, GameState::MainMenu);
    SetGameState(game, GameState::SettingsScreen);
    SettingsScreenData& s = game.SettingsScreen;
    const auto held = [&] {
        std::vector<PictureHandle> all;
        std::vector<SettingsRowPictures> rows = {s.MusicOn,          s.MusicOff, s.SoundsOn,
                                                 s.SoundsOff,        s.MotionOn, s.MotionOff,
                                                 s.LanguageLabelOnly};
        rows.insert(rows.end(), s.ScreenMode.begin(), s.ScreenMode.end());
        rows.insert(rows.end(), s.LanguageRowPictures.begin(), s.LanguageRowPictures.end());
        for (const SettingsRowPictures& r : rows) all.insert(all.end(), {r.Normal, r.Highlight});
        for (const ResolutionEntry& e : game.Resolutions)
            all.insert(all.end(), {e.NormalRow, e.HighlightRow, e.DimRow});
        std::erase(all, PictureHandle(0));
        return all;
    };
    // Language, music off, sounds on, window mode, 1280 x 720, motion not reduced: a pair each.
    EXPECT_EQ(held().size(), 12u);
    EXPECT_EQ(s.Buttons[kSettingsMusicRow - 1].Picture, s.MusicOff.Normal);
    EXPECT_EQ(s.Buttons[kSettingsResolutionRow - 1].Picture, game.Resolutions[0].NormalRow);
    const PictureHandle musicOff = s.MusicOff.Highlight;

    struct Step {
        const char* what;
        int32_t row;
        size_t heldAfter;  // pictures held once the next frame is drawn
    };
    const Step steps[] = {
        {"next language", kSettingsLanguageRow, 14},
        {"music on", kSettingsMusicRow, 16},
        {"music off again: nothing new", kSettingsMusicRow, 16},
        {"sounds off", kSettingsSoundsRow, 18},
        {"motion reduced", kSettingsMotionRow, 20},
        {"next window size", kSettingsResolutionRow, 22},
        {"full screen: the size dimmed", kSettingsScreenModeRow, 25},
        {"borderless", kSettingsScreenModeRow, 27},
        {"window again", kSettingsScreenModeRow, 27},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The player's click on the row, through the frame loop: the frame that
        // finds the pointer on it, the one that takes the click, then the one
        // that draws the new value.
        const ButtonRecord& row = s.Buttons[size_t(step.row - 1)];
        frames.PointAt((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
        frames.Run(game);
        ASSERT_EQ(s.HoverIndex, step.row);
        frames.ClickRelease();
        frames.Run(game);
        frames.Run(game);
        ASSERT_EQ(game.Loop.State, GameState::SettingsScreen);
        EXPECT_EQ(held().size(), step.heldAfter);
        for (const ButtonRecord& b : s.Buttons) EXPECT_TRUE(PictureExists(b.Picture));
    }
    EXPECT_EQ(s.MusicOff.Highlight, musicOff);
    EXPECT_EQ(s.Buttons[kSettingsScreenModeRow - 1].Picture, s.ScreenMode[kWindowed].Highlight);
    EXPECT_EQ(s.Buttons[kSettingsResolutionRow - 1].Picture, game.Resolutions[1].NormalRow);
}

// The settings panel is composed while the main menu rests; music switched on
// with M afterwards is shown on the screen's first frame, entered by its button.
TEST_F(RealGameTest, AValueChangedAfterThePanelWasComposedIsShownOnEntering) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    ShowGameWindow();
    SetFrameCapEnabled(false);
    SetGameState(game, GameState::MainMenu);
    game.Loop.StartNoticesShown = true;
    SettingsScreenData& s = game.SettingsScreen;
    for (int frame = 0; frame < 30 && !s.Panel; ++frame) frames.Run(game);
    ASSERT_TRUE(PictureExists(s.Panel));
    ASSERT_EQ(s.MusicOn.Normal, 0) << "music is off: its on row is not made yet";

    frames.Release(kKeyM);
    frames.Run(game);
    ASSERT_EQ(game.Settings.Music, 1);
    // The main menu's second button opens the settings screen.
    const ButtonRecord& settings =
        ScreenButtons(game.Panels.Screens, GameState::MainMenu)->Buttons[1];
    frames.PointAt((settings.Left + settings.Right) / 2, (settings.Top + settings.Bottom) / 2);
    frames.Run(game);
    frames.PointAt(-1, -1);
    frames.ClickRelease();
    frames.Run(game);
    ASSERT_EQ(game.Loop.State, GameState::SettingsScreen);
    EXPECT_TRUE(PictureExists(s.MusicOn.Normal));
    EXPECT_EQ(s.Buttons[kSettingsMusicRow - 1].Picture, s.MusicOn.Normal);
    for (const ButtonRecord& b : s.Buttons) EXPECT_TRUE(PictureExists(b.Picture));
}

TEST_F(RealGameTest, TwentyReopensBetweenAllModes) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    BuildAllPanels(game);

    SettingsScreenData& screen = game.SettingsScreen;
    struct Step {
        ScreenMode mode;
        int32_t resolution;
    };
    const std::vector<Step> steps = {
        {kBorderless, 0}, {kWindowed, 2},   {kFullScreen, 2}, {kWindowed, 0}, {kWindowed, 1},
        {kBorderless, 1}, {kFullScreen, 1}, {kBorderless, 1}, {kWindowed, 3}, {kFullScreen, 3}};
    for (int32_t round = 0; round < 20; ++round) {
        const Step& step = steps[size_t(round) % steps.size()];
        SCOPED_TRACE(round);
        SetGameState(game, GameState::SettingsScreen);
        // Only the smallest window fits the test display's desktop: the screen
        // opens on it, and a size other than the one it opened on is the new choice.
        const int32_t opened = screen.Pending.Resolution;
        const int32_t stored =
            step.resolution != opened ? step.resolution : game.Settings.Resolution;
        screen.Pending.GameScreen = step.mode;
        screen.Pending.Resolution = step.resolution;
        screen.HoverIndex = kSettingsOk;
        HandlePanelClick(game, GameState::SettingsScreen);
        ApplyRequests(game);
        // Full screen reads no focus changes: nothing waits for one there.
        EXPECT_EQ(game.Loop.DisplayReopening, step.mode != kFullScreen);
        game.Loop.DisplayReopening = false;
        EXPECT_EQ(game.Loop.State, GameState::MainMenu);
        EXPECT_EQ(game.Settings.GameScreen, step.mode);
        EXPECT_EQ(game.Settings.Resolution, stored);
        // The window opens at the largest size that fits the desktop.
        EXPECT_LE(game.ScreenWidth, game.Desktop.width);
        EXPECT_LE(game.ScreenHeight, game.Desktop.height);
        EXPECT_TRUE(GameWindowExists());
        // The screen is rebuilt for the new display, with the rows it opens with.
        EXPECT_TRUE(PictureExists(screen.Panel));
        SetGameState(game, GameState::SettingsScreen);
        for (const ButtonRecord& b : screen.Buttons) EXPECT_TRUE(PictureExists(b.Picture));
        EscapeOnScreen(game, GameState::SettingsScreen);
        ApplyRequests(game);
    }
}

}  // namespace
