#include "app/frame_loop.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dispatch.h"
#include "app/services.h"
#include "audio/audio.h"
#include "frame_driver.h"
#include "platform/display.h"
#include "real_display.h"
#include "run_game.h"
#include "temp_dir.h"
#include "ui/backdrop.h"

using namespace zelvan::platform;
using namespace zelvan::audio;
using namespace zelvan::app;

namespace {

// Steps the real frame function on the dummy video driver, without a window.
struct FrameLoopTest : ::testing::Test {
    Game game;
    FrameDriver frames;
    void SetUp() override {
        ASSERT_TRUE(InitVideoFacility());
        SetFrameCapEnabled(false);
        game.Settings.GameScreen = kWindowed;
        game.Layout = ComputeLayout(1280, 720);
    }
    void TearDown() override { SetFrameCapEnabled(true); }
    int FramesUntilLeft(GameState s) {
        int count = 0;
        while (game.Loop.State == s && count < 1000) {
            frames.Run(game);
            ++count;
        }
        return count;
    }
};

TEST_F(FrameLoopTest, LogoLasts101FramesAndTitle251) {
    EXPECT_EQ(FramesUntilLeft(GameState::StudioLogo), 101);
    EXPECT_EQ(game.Loop.State, GameState::TitleIntro);
    const int32_t startWidth = game.Layout.TitleWidth;
    EXPECT_EQ(FramesUntilLeft(GameState::TitleIntro), 251);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    // The title grew in 49 of the 50 fade frames and stayed centred.
    EXPECT_EQ(game.Layout.TitleWidth, startWidth + 49 * game.Layout.TitleGrowth);
    EXPECT_EQ(game.Layout.TitleHeight, game.Layout.TitleWidth * 1274 / 1920);
    EXPECT_EQ(game.Layout.TitleX, 640 - game.Layout.TitleWidth / 2);
}

// Shown while start-up loaded, the logo has been on screen one frame for each
// sixtieth of a second since: the loop counts on from there, and a frame that
// took long (the title being made) counts the frames that passed meanwhile.
TEST_F(FrameLoopTest, TheLogoCountsTheFramesItWasOnScreen) {
    struct Case {
        int32_t shownMs;  // before the loop's first frame
        int32_t busyMs;   // after its tenth frame, in no frame
        int loopFrames;   // the loop's own logo frames
    };
    const Case cases[] = {{0, 0, 100},  {300, 0, 82}, {1000, 0, 40},
                          {5000, 0, 1}, {0, 500, 80}, {300, 500, 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shownMs) + " ms loading, " + std::to_string(c.busyMs) +
                     " ms busy");
        game.Loop = FrameLoopState{};
        game.Loop.LogoTimed = true;
        int count = 0;
        for (; count < 1000 && game.Loop.State == GameState::StudioLogo; ++count) {
            // The test's frames take no time of their own: only what the case says passed.
            const int32_t passed = c.shownMs + (count >= 10 ? c.busyMs : 0);
            game.Loop.LogoShownAt =
                std::chrono::steady_clock::now() - std::chrono::milliseconds(passed);
            frames.Run(game);
        }
        EXPECT_EQ(count, c.loopFrames);
        EXPECT_EQ(game.Loop.State, GameState::TitleIntro);
    }
}

TEST_F(FrameLoopTest, EscapeDoesNothingDuringLogoAndTitleAndQuitsFromTheMainMenu) {
    for (int i = 0; i < 120; ++i) {
        frames.Release(kKeyEscape);
        frames.Run(game);
    }
    EXPECT_EQ(game.Loop.State, GameState::TitleIntro);
    EXPECT_FALSE(game.Loop.QuitRequested);
    game.Loop.State = GameState::MainMenu;
    frames.Release(kKeyEscape);
    frames.Run(game);
    EXPECT_TRUE(game.Loop.QuitRequested);
}

// Without a save directory the player is told once, when the intro is over.
TEST_F(FrameLoopTest, NoSaveNoticeWaitsForTheMenuAndComesOnce) {
    game.Dirs.SaveTo = "";
    for (int i = 0; i < 3; ++i) frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::StudioLogo);
    EXPECT_EQ(game.Notices.NoticeFramesLeft, 0);
    game.Loop.State = GameState::MainMenu;
    frames.Run(game);
    EXPECT_EQ(game.Notices.NoticeKey, "tNoticeNOSAVE");
    EXPECT_EQ(game.Notices.NoticeFramesLeft, kNoticeFrames - 1);
    for (int i = 0; i < kNoticeFrames + 5; ++i) frames.Run(game);
    EXPECT_EQ(game.Notices.NoticeFramesLeft, 0);  // gone, and not shown again
}

// Files set aside and a damaged language pack are each told once the intro is over, one
// notice after the other, each naming its file.
TEST_F(FrameLoopTest, StartUpNoticesComeOneAfterTheOther) {
    game.Dirs.SaveTo = "/somewhere/";
    game.UnreadableFiles = {
        {"Zelvan.prefs", "UTF-16 text", "Zelvan.prefs.unreadable-2027-01-03--00-28-00", ""},
        {"Zelvan.save", "a directory", "", "Permission denied"},
    };
    game.Language.PackDamage = "it cannot be read as a language pack";
    game.Loop.State = GameState::MainMenu;
    frames.Run(game);
    struct Shown {
        const char* key;
        std::string text;
    };
    const Shown shown[] = {
        {"tNoticeSETTINGSUNREADABLE",
         "Your settings file could not be read: it was kept as "
         "Zelvan.prefs.unreadable-2027-01-03--00-28-00"},
        {"tNoticePROGRESSUNREADABLE",
         "Your progress file could not be read: it was kept as "
         "Zelvan.save"},
        {"tNoticeLANGUAGEDAMAGED", "The language pack is damaged: texts are shown in English"},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(game.Notices.NoticeKey, s.key);
        EXPECT_EQ(
            NoticeTextWithDetail(UiText(game, game.Notices.NoticeKey), game.Notices.NoticeDetail),
            s.text);
        for (int i = 0; i < kNoticeFrames; ++i) frames.Run(game);
    }
    EXPECT_EQ(game.Notices.NoticeFramesLeft, 0);
    EXPECT_TRUE(game.Notices.Queued.empty());
}

// Without a sound device the player is told once the intro is over; with one, nothing is said.
TEST_F(FrameLoopTest, NoSoundNoticeAfterTheIntro) {
    TempDir save;
    game.Dirs.SaveTo = save.Dir();
    for (const bool silent : {true, false}) {
        game.Loop = FrameLoopState{};
        game.Notices = OnScreenNotices{};
        game.Sound.StartedSilent = silent;
        game.Loop.State = GameState::TitleIntro;
        frames.Run(game);
        EXPECT_EQ(game.Notices.NoticeFramesLeft, 0);
        game.Loop.State = GameState::MainMenu;
        frames.Run(game);
        EXPECT_EQ(game.Notices.NoticeKey, silent ? "tNoticeNOSOUND" : "") << silent;
    }
}

TEST_F(FrameLoopTest, InactiveDisplayAdvancesNothing) {
    frames.active = false;
    for (int i = 0; i < 3; ++i) frames.Run(game);
    EXPECT_EQ(game.Loop.FrameCounter, 0);
    EXPECT_EQ(game.Loop.State, GameState::StudioLogo);
}

TEST_F(FrameLoopTest, SoundKeyTogglesOutsideTheSettingsScreen) {
    game.Loop.State = GameState::MainMenu;
    frames.Release(kKeyN);
    frames.Run(game);
    EXPECT_EQ(game.Settings.Sounds, 0);
    game.Loop.State = GameState::SettingsScreen;
    frames.Release(kKeyN);
    frames.Run(game);
    EXPECT_EQ(game.Settings.Sounds, 0);
}

// The letter shortcuts follow the keyboard layout: the key labelled M toggles
// the music and the one labelled N the sounds, wherever the layout puts them;
// the key at their QWERTY places does nothing when it gives another character.
// Escape stays where it is on every layout.
TEST_F(FrameLoopTest, LetterKeysGoByTheLayoutsLetters) {
    game.Loop.State = GameState::MainMenu;
    struct Case {
        const char* name;
        int32_t place;  // USB usage number of the key's position
        int32_t symbol;
        int32_t music, sounds;  // after the key, from 1 and 1
    };
    const Case cases[] = {
        {"QWERTY M", 0x10, 'm', 0, 1},
        {"AZERTY M, beside L", 0x33, 'm', 0, 1},
        {"AZERTY comma, at the QWERTY M place", 0x10, ',', 1, 1},
        {"QWERTY N", 0x11, 'n', 1, 0},
        {"Dvorak N, at the QWERTY L place", 0x0f, 'n', 1, 0},
        {"Dvorak B, at the QWERTY N place", 0x11, 'b', 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Settings.Music = kOn;
        game.Settings.Sounds = kOn;
        PushKeyUp(c.place, c.symbol);
        frames.Run(game);
        EXPECT_EQ(game.Settings.Music, c.music);
        EXPECT_EQ(game.Settings.Sounds, c.sounds);
        EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    }
    // Escape by its place, whatever character a layout gives it.
    game.Loop.State = GameState::HelpScreen;
    PushKeyUp(0x29, 0);
    frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
}

#if !defined(_WIN32)
// This starts the Linux program as a POSIX process (HOME, XDG_* and exit statuses);
// the Windows program's own runs are tests/windows/run_wine_e2e.py.
// The real program with no asset archive beside it: a fatal error that says so
// on standard error, exits with 1 and writes neither settings nor progress.
TEST(FatalPath, MissingArchiveExitsOneWithoutWritingFiles) {
    namespace fs = std::filesystem;
    TempDir temp;
    const fs::path dir = temp.Path();
    run_game::CopyProgram(dir, false, false);
    // A preference file beside the program keeps everything in this directory.
    const std::string prefs = "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\n";
    std::ofstream(dir / "Zelvan.prefs", std::ios::binary) << prefs;
    run_game::GameStart start;
    start.Dir = dir;
    start.Arguments = {"/log"};
    start.Environment = run_game::DummyEnvironment(dir / "home");
    const run_game::GameRun run = run_game::RunGame(start);
    ASSERT_FALSE(run.TimedOut);
    ASSERT_TRUE(WIFEXITED(run.Status));
    EXPECT_EQ(WEXITSTATUS(run.Status), 1);
    EXPECT_NE(run.Errors.find("Zelvan::Error: A game file is missing or damaged."),
              std::string::npos)
        << run.Errors;
    EXPECT_FALSE(fs::exists(dir / "Zelvan.save"));
    std::ifstream in(dir / "Zelvan.prefs", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, prefs);
    // The log ends with the font asset line.
    EXPECT_EQ(run_game::LastLogLine(dir), "Load asset (font):\t\tFAILED\r");
}
#endif

}  // namespace

namespace {

TEST_F(FrameLoopTest, MusicKeyByStateGroup) {
    RecordingAudio audio;
    game.Audio = &audio;
    struct Case {
        GameState state;
        std::vector<std::string> calls;  // M pressed with Music 1, then again
        int32_t musicAfterFirst;
    };
    const std::vector<Case> cases = {
        {GameState::MainMenu, {"StopMusic 0", "StartMusic 0"}, 0},
        {GameState::QuitConfirm, {"StopMusic 0", "StartMusic 0"}, 0},
        {GameState::PauseMenu, {"StopMusic 1", "StartMusic 1"}, 0},
        {GameState::LevelFinished, {}, 1},
        {GameState::AllCompleted, {}, 1},
        {GameState::GameOver, {}, 1},
        {GameState::SettingsScreen, {}, 1},
    };
    for (const Case& c : cases) {
        audio.Calls.clear();
        game.Settings.Music = kOn;
        game.Level.LevelTrack = 1;
        game.Loop.State = c.state;
        frames.Release(kKeyM);
        frames.Run(game);
        EXPECT_EQ(game.Settings.Music, c.musicAfterFirst) << int(c.state);
        frames.Release(kKeyM);
        frames.Run(game);
        EXPECT_EQ(audio.Calls, c.calls) << int(c.state);
    }
    game.Audio = nullptr;
}

}  // namespace

namespace {

// A free tile of the board in play: its centre, for a click.
bool FreeTileCentre(const Board& board, int32_t& x, int32_t& y) {
    for (int32_t l = board.MaxLayer; l >= 0; --l)
        for (int32_t c = 0; c <= board.MaxColumn; ++c)
            for (int32_t r = 0; r <= board.MaxRow; ++r) {
                const BoardCell& cell = board.Cell(c, r, l);
                if (cell.Picture == NoPicture || cell.Covered) continue;
                x = (cell.Left + cell.Right) / 2;
                y = (cell.Top + cell.Bottom) / 2;
                return true;
            }
    return false;
}

// Escape, injected as a key release and read by the real frame function, from
// every state that takes it.
TEST_F(FrameLoopTest, EscapeFromEveryStateThroughTheFrameLoop) {
    UpdatePlayLayout(game.Level, game.Layout);
    BuildAllPanels(game);
    struct Case {
        const char* name;
        GameState from;
        int32_t level;  // the level flow's CurrentLevel before Escape
        bool flying;    // a tile is in flight when Escape comes
        GameState to;
        bool quits;
    };
    const std::vector<Case> cases = {
        {"playing", GameState::Playing, 3, false, GameState::PauseMenu, false},
        {"playing, tile in flight", GameState::Playing, 3, true, GameState::PauseMenu, false},
        {"pause", GameState::PauseMenu, 3, false, GameState::Playing, false},
        {"in-game quit", GameState::InGameQuitConfirm, 3, false, GameState::PauseMenu, false},
        {"finished, level 76 next", GameState::LevelFinished, 76, false, GameState::MainMenu,
         false},
        {"finished, all done", GameState::LevelFinished, 77, false, GameState::AllCompleted, false},
        {"all completed", GameState::AllCompleted, 77, false, GameState::MainMenu, false},
        {"game over", GameState::GameOver, 3, false, GameState::MainMenu, false},
        {"main menu", GameState::MainMenu, 1, false, GameState::MainMenu, true},
        {"start menu", GameState::StartMenu, 1, false, GameState::MainMenu, false},
        {"delete", GameState::DeleteConfirm, 1, false, GameState::StartMenu, false},
        {"help", GameState::HelpScreen, 1, false, GameState::MainMenu, false},
        {"credits", GameState::CreditsScreen, 1, false, GameState::MainMenu, false},
        {"settings", GameState::SettingsScreen, 1, false, GameState::MainMenu, false},
        {"quit confirm", GameState::QuitConfirm, 1, false, GameState::MainMenu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Loop.QuitRequested = false;
        game.Loop.State = GameState::MainMenu;
        PlayContext play = PlayOf(game);
        PostRequest(game, StartLevelFromSlot(play, 1));
        ApplyRequests(game);
        ASSERT_EQ(game.Loop.State, GameState::Playing);
        FlyingTile before;
        if (c.flying) {
            int32_t x = 0, y = 0;
            ASSERT_TRUE(FreeTileCentre(game.Level.TheBoard, x, y));
            ClickForState(game, x, y);
            frames.Run(game);  // one frame of flight
            ASSERT_TRUE(game.Level.Flight.Flying);
        }
        game.Level.CurrentLevel = c.level;
        SetGameState(game, c.from);
        frames.Release(kKeyEscape);
        frames.Run(game);
        EXPECT_EQ(game.Loop.State, c.to);
        EXPECT_EQ(game.Loop.QuitRequested, c.quits);
        if (c.flying) {
            // The tile waits in the air while the pause menu is open.
            before = game.Level.Flight;
            for (int i = 0; i < 30; ++i) frames.Run(game);
            EXPECT_TRUE(game.Level.Flight.Flying);
            EXPECT_EQ(game.Level.Flight.X, before.X);
            EXPECT_EQ(game.Level.Flight.FramesLeft, before.FramesLeft);
        }
    }
}

// With motion reduced the star burst of a won level and the finale's are each
// placed by their first frame as they stand a moment in, then stand still, and
// the loop may rest on them; otherwise they move in every frame.
TEST_F(FrameLoopTest, ReducedMotionHoldsTheStarsStill) {
    UpdatePlayLayout(game.Level, game.Layout);
    game.Loop.StartNoticesShown = true;
    const auto stars = [this] {
        const LevelFlow& l = game.Level;
        return std::vector<int64_t>{int64_t(l.StarBurst.size()),
                                    l.StarBurst.empty() ? -1 : l.StarBurst.back().X1,
                                    int64_t(l.Finale.Stars.size()), l.Finale.Frame};
    };
    for (GameState state : {GameState::LevelFinished, GameState::AllCompleted}) {
        for (OnOff reduced : {kOn, kOff}) {
            SCOPED_TRACE(std::to_string(int(state)) + (reduced == kOn ? " reduced" : " moving"));
            game.Loop.State = state;
            game.Settings.ReducedMotion = reduced;
            // As a level's start leaves them.
            game.Level.StarBurst.clear();
            game.Level.SpawnDelay = 0;
            game.Level.StarIndex = 0;
            ResetFinale(game.Level.Finale);
            EXPECT_FALSE(NothingMoves(game, frames.Next(game)));
            PlayContext ctx = PlayOf(game);
            StepPlay(ctx);
            const std::vector<int64_t> first = stars();
            EXPECT_GT(first[state == GameState::LevelFinished ? 0 : 2], 0);
            EXPECT_EQ(NothingMoves(game, frames.Next(game)), reduced == kOn);
            for (int i = 0; i < 5; ++i) StepPlay(ctx);
            EXPECT_EQ(stars() == first, reduced == kOn);
        }
    }
    // The still burst is the moving one as it stands that many frames in.
    game.Loop.State = GameState::AllCompleted;
    game.Settings.ReducedMotion = kOff;
    ResetFinale(game.Level.Finale);
    PlayContext ctx = PlayOf(game);
    for (int i = 0; i < kStillFinaleFrames; ++i) StepPlay(ctx);
    const std::vector<int64_t> moving = stars();
    game.Settings.ReducedMotion = kOn;
    ResetFinale(game.Level.Finale);
    StepPlay(ctx);
    EXPECT_EQ(stars()[2], moving[2]);
    EXPECT_EQ(stars()[3], kStillFinaleFrames);
}

// The landing that loses the level ends play in the frame's step: the Escape
// and F5 of that same frame no longer act on the play it ended, and the next
// frame shows the game-over panel over the full row.
TEST_F(FrameLoopTest, KeysInTheFrameOfALossLeaveTheGameOverPanelStanding) {
    UpdatePlayLayout(game.Level, game.Layout);
    BuildAllPanels(game);
    game.Loop.State = GameState::MainMenu;
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FreeTileCentre(game.Level.TheBoard, x, y));
    ClickForState(game, x, y);
    ASSERT_TRUE(game.Level.Flight.Flying);
    // A row one tile short of full, without a pair of the flying tile's picture.
    SlotBar& bar = game.Level.Slots;
    const PictureRef flying = game.Level.Flight.Picture;
    PictureRef p = 1;
    for (int32_t i = 0; i < bar.LastSlotIndex; ++i, ++p) {
        if (p == flying) ++p;
        bar.Slots[i].Picture = p;
    }
    bar.NextSlot = bar.LastSlotIndex;
    for (int i = 0; i < 20 && game.Level.Flight.FramesLeft > 0; ++i) frames.Run(game);
    ASSERT_EQ(game.Level.Flight.FramesLeft, 0);
    frames.Release(kKeyEscape);
    frames.Release(kKeyF5);
    frames.Run(game);  // the landing
    EXPECT_EQ(game.Loop.State, GameState::GameOver);
    EXPECT_EQ(game.Level.LastLoss, LossReason::RowFull);
    EXPECT_EQ(bar.Slots[bar.LastSlotIndex].Picture, flying);  // no restart
    frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::GameOver);
}

// A window's click is taken with the frame's events, before the frame draws and
// steps; what it asks for is carried out at the frame's end. The screen it leaves
// meanwhile does not step: the stars of a level left stay where they were.
TEST_F(FrameLoopTest, AWindowsClickThatLeavesTheScreenEndsItsFrameOnTheOldOne) {
    UpdatePlayLayout(game.Level, game.Layout);
    BuildAllPanels(game);
    game.Loop.StartNoticesShown = true;
    game.Loop.State = GameState::MainMenu;
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    game.Level.CurrentLevel = 3;
    const auto hoverButton = [this](int32_t k) {
        const ButtonRecord& b = game.Panels.Screens.LevelFinished.Buttons[size_t(k - 1)];
        frames.PointAt((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        // The hover, then a frame that shows it.
        for (int i = 0; i < 3; ++i) frames.Run(game);
        EXPECT_EQ(game.Panels.Screens.LevelFinished.HoverIndex, k);
    };

    // The menu button, the stars moving: they do not move in the click's frame.
    SetGameState(game, GameState::LevelFinished);
    hoverButton(2);
    const std::vector<StarPair> stars = game.Level.StarBurst;
    ASSERT_FALSE(stars.empty());
    frames.ClickRelease();
    frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    ASSERT_EQ(game.Level.StarBurst.size(), stars.size());
    EXPECT_EQ(game.Level.StarBurst.back().X1, stars.back().X1);
    EXPECT_EQ(game.Level.StarBurst.back().Alpha, stars.back().Alpha);

    // The next button, the stars held still: the next level starts at the frame's end.
    game.Settings.ReducedMotion = kOn;
    SetGameState(game, GameState::LevelFinished);
    hoverButton(1);
    frames.ClickRelease();
    frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::Playing);
    EXPECT_EQ(game.Level.CurrentLevel, 3);
    EXPECT_TRUE(game.Level.StarBurst.empty());
}

// The music key in the frame of a full-screen click on the in-game quit's yes: the
// quit to the menu is carried out after the key, so the key turns off the level's
// track and the menu's music does not start with the music off.
TEST_F(FrameLoopTest, TheMusicKeyInTheFrameOfAQuitToTheMenu) {
    RecordingAudio audio;
    game.Audio = &audio;
    UpdatePlayLayout(game.Level, game.Layout);
    BuildAllPanels(game);
    game.Loop.StartNoticesShown = true;
    game.Settings.GameScreen = kFullScreen;
    game.Settings.Music = kOn;
    game.Loop.State = GameState::MainMenu;
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    SetGameState(game, GameState::InGameQuitConfirm);
    ASSERT_TRUE(audio.MusicPlaying(game.Level.LevelTrack));
    const ButtonRecord& yes = game.Panels.Screens.QuitConfirm.Buttons[0];
    frames.PointAt((yes.Left + yes.Right) / 2, (yes.Top + yes.Bottom) / 2);
    for (int i = 0; i < 2; ++i) frames.Run(game);
    ASSERT_EQ(ScreenButtons(game.Panels.Screens, GameState::InGameQuitConfirm)->HoverIndex, 1);
    frames.Release(kKeyM);
    FrameInput in = frames.Next(game);
    in.LeftDown = true;
    RunFrame(game, in);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_EQ(game.Settings.Music, kOff);
    EXPECT_FALSE(audio.MusicPlaying(0));
    EXPECT_FALSE(audio.MusicPlaying(game.Level.LevelTrack));
    game.Audio = nullptr;
}

// Navigation actions of one frame act on the screen they were meant for: the
// action after one that left the screen is not the next screen's.
TEST_F(FrameLoopTest, TheNavigationAfterALeavingActionWaits) {
    RecordingAudio audio;
    game.Audio = &audio;
    game.Settings.Sounds = kOn;
    BuildAllPanels(game);
    game.Loop.StartNoticesShown = true;
    SetGameState(game, GameState::HelpScreen);
    FrameInput in = frames.Next(game);
    in.Navigation = {NavAction::Activate};  // shows the focus on the back button
    RunFrame(game, in);
    ASSERT_TRUE(game.Navigation.FocusShown);
    in = frames.Next(game);
    in.Navigation = {NavAction::Activate, NavAction::Activate};
    RunFrame(game, in);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    // The main menu entered with the keys' focus shown on its first button.
    EXPECT_EQ(game.Panels.Screens.MainMenu.HoverIndex, 1);
    EXPECT_EQ(std::count(audio.Calls.begin(), audio.Calls.end(), "PlayEffect Click"), 1);
    game.Audio = nullptr;
}

// What lets the loop wait for input: only a screen where no frame-counted
// thing runs, and only after two frames in a row without input.
TEST_F(FrameLoopTest, LoopWaitsOnlyWhenNothingMovesForTwoQuietFrames) {
    struct Case {
        const char* name;
        GameState state;
        bool flying;
        int32_t volumeFrames, noticeFrames;
        bool keyHeld, startNotices;
        bool still;
    };
    const std::vector<Case> cases = {
        {"main menu", GameState::MainMenu, false, 0, 0, false, true, true},
        {"settings", GameState::SettingsScreen, false, 0, 0, false, true, true},
        {"level, nothing flying", GameState::Playing, false, 0, 0, false, true, true},
        {"level, tile in flight", GameState::Playing, true, 0, 0, false, true, false},
        {"pause menu, tile in flight", GameState::PauseMenu, true, 0, 0, false, true, true},
        {"game over", GameState::GameOver, false, 0, 0, false, true, true},
        {"star burst", GameState::LevelFinished, false, 0, 0, false, true, false},
        {"finale", GameState::AllCompleted, false, 0, 0, false, true, false},
        {"logo", GameState::StudioLogo, false, 0, 0, false, false, false},
        {"title", GameState::TitleIntro, false, 0, 0, false, false, false},
        {"volume bar", GameState::MainMenu, false, 3, 0, false, true, false},
        {"notice", GameState::MainMenu, false, 0, 3, false, true, false},
        {"volume key held", GameState::MainMenu, false, 0, 0, true, true, false},
        {"start notices still to come", GameState::MainMenu, false, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Loop.State = c.state;
        game.Level.Flight.Flying = c.flying ? 1 : 0;
        game.Notices.VolumeFramesLeft = c.volumeFrames;
        game.Notices.NoticeFramesLeft = c.noticeFrames;
        game.Loop.StartNoticesShown = c.startNotices;
        frames.Hold(kKeyPadPlus, c.keyHeld);
        EXPECT_EQ(NothingMoves(game, frames.Next(game)), c.still);
    }
    frames.Hold(kKeyPadPlus, false);

    // Through the real frame function in the main menu: input of any kind
    // starts the count of quiet frames again.
    game.Loop.State = GameState::MainMenu;
    game.Level.Flight.Flying = 0;
    game.Notices = {};
    game.Loop.StartNoticesShown = true;
    for (int i = 0; i < 3; ++i) frames.Run(game);
    EXPECT_GE(game.Loop.QuietFrames, 2);
    frames.Release(kKeyF5);  // does nothing in the main menu
    frames.Run(game);
    EXPECT_EQ(game.Loop.QuietFrames, 0);
    frames.Run(game);
    EXPECT_EQ(game.Loop.QuietFrames, 1);
    frames.PointAt(10, 10);
    frames.Run(game);
    EXPECT_EQ(game.Loop.QuietFrames, 0);
    frames.ClickRelease();  // taken by the next frame's poll
    frames.Run(game);
    EXPECT_EQ(game.Loop.QuietFrames, 0);
    frames.PointAt(-1, -1);
}

}  // namespace

namespace {

// The display open and shown, every panel built, frames uncapped, and the main
// menu's fruit standing still, so that a screen comes to rest at once.
void OpenShownAndStill(Game& game) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    BuildAllPanels(game);
    ShowGameWindow();
    SetFrameCapEnabled(false);
    game.Loop.StartNoticesShown = true;
    game.Settings.ReducedMotion = kOn;
    UpdatePlayLayout(game.Level, game.Layout);
}

// A key that changes the screen under a resting pointer: the new screen's
// button under it lights up before the loop starts waiting for input, so the
// picture it waits on is the one it would go on drawing.
TEST_F(RealGameTest, TheLoopWaitsOnlyOnThePictureItWouldDrawNext) {
    OpenShownAndStill(game);
    if (HasFatalFailure()) return;
    struct Case {
        const char* name;
        GameState from, to;
        int32_t button;  // of the screen Escape leads to, under the pointer
    };
    const Case cases[] = {
        {"help to the main menu", GameState::HelpScreen, GameState::MainMenu, 1},
        {"play to the pause menu, pointer on Resume", GameState::Playing, GameState::PauseMenu, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGameState(game, GameState::MainMenu);
        if (c.from == GameState::Playing) {
            PlayContext play = PlayOf(game);
            PostRequest(game, StartLevelFromSlot(play, 1));
            ApplyRequests(game);
        }
        SetGameState(game, c.from);
        const ButtonRecord& b =
            ScreenButtons(game.Panels.Screens, c.to)->Buttons[size_t(c.button - 1)];
        frames.PointAt((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        for (int i = 0; i < 10 && game.Loop.QuietFrames < 2; ++i) frames.Run(game);
        ASSERT_GE(game.Loop.QuietFrames, 2) << "the first screen never came to rest";

        frames.Release(kKeyEscape);
        Image shown;
        for (int count = 0;; ++count) {
            ASSERT_LT(count, 10) << "the loop never came to rest";
            frames.Run(game);
            // A frame that waited did so on the picture of the frame before.
            if (game.Loop.QuietFrames >= 2) break;
            ASSERT_TRUE(ReadScreen(shown));
        }
        ASSERT_EQ(game.Loop.State, c.to);
        ASSERT_EQ(ScreenButtons(game.Panels.Screens, c.to)->HoverIndex, c.button);
        for (int i = 0; i < 3; ++i) frames.Run(game);
        Image settled;
        ASSERT_TRUE(ReadScreen(settled));
        EXPECT_TRUE(shown.width == settled.width && shown.rgba == settled.rgba)
            << "the loop waited on a picture without the lit button";
    }
}

// The frame of a window's click on the finished panel's next button draws the panel
// as the frame before it did: the next level starts at the frame's end and shows
// first in the next frame, never under the panel.
TEST_F(RealGameTest, ThePanelClickedAwayDrawsItsLastFrameAsItWas) {
    OpenShownAndStill(game);
    if (HasFatalFailure()) return;
    SetGameState(game, GameState::MainMenu);
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    game.Level.CurrentLevel = 3;
    SetGameState(game, GameState::LevelFinished);
    const ButtonRecord& next = game.Panels.Screens.LevelFinished.Buttons[0];
    frames.PointAt((next.Left + next.Right) / 2, (next.Top + next.Bottom) / 2);
    for (int i = 0; i < 3; ++i) frames.Run(game);
    ASSERT_EQ(game.Panels.Screens.LevelFinished.HoverIndex, 1);
    Image before;
    ASSERT_TRUE(ReadScreen(before));
    frames.ClickRelease();
    frames.Run(game);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    Image clicked;
    ASSERT_TRUE(ReadScreen(clicked));
    EXPECT_TRUE(before.width == clicked.width && before.rgba == clicked.rgba)
        << "the click's frame drew something else than the panel it left";
    frames.Run(game);
    Image level;
    ASSERT_TRUE(ReadScreen(level));
    EXPECT_FALSE(level.rgba == clicked.rgba) << "the next level was not drawn";
}

// A level at rest makes the panels that may come over it, one a frame, so that
// the frame of a win or a loss need not make them; then it waits as before.
TEST_F(RealGameTest, ALevelAtRestMakesTheInGamePanelsAhead) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    ShowGameWindow();
    SetFrameCapEnabled(false);
    game.Loop.StartNoticesShown = true;
    UpdatePlayLayout(game.Level, game.Layout);
    SetGameState(game, GameState::MainMenu);
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    const GameState ahead[] = {GameState::LevelFinished, GameState::GameOver, GameState::PauseMenu,
                               GameState::QuitConfirm};
    for (GameState s : ahead) EXPECT_FALSE(game.Panels.Built[size_t(s)]) << int(s);
    for (int i = 0; i < 20 && game.Loop.QuietFrames < 2 + 4; ++i) frames.Run(game);
    for (GameState s : ahead) EXPECT_TRUE(game.Panels.Built[size_t(s)]) << int(s);
    EXPECT_EQ(game.Loop.State, GameState::Playing);
}

}  // namespace

namespace {

// The main menu's fruit drift a pixel at a time for a while after it opens,
// keeping the loop awake, then stand still and let it rest; with motion
// reduced they stand still from the start. Frames that move no fruit show the
// picture already on screen.
TEST_F(RealGameTest, TheMainMenuDriftsForAWhileThenRests) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    BuildAllPanels(game);
    ShowGameWindow();
    SetFrameCapEnabled(false);
    game.Loop.StartNoticesShown = true;
    frames.PointAt(1, 1);
    const auto& drift = game.Panels.MenuDrift;
    ASSERT_FALSE(drift.Sprites.empty());
    const int32_t stepFrames = DriftStepFrames(game.Layout);

    SetGameState(game, GameState::MainMenu);
    frames.Run(game);
    ASSERT_TRUE(MenuDrifting(game.Panels));
    EXPECT_FALSE(NothingMoves(game, frames.Next(game)));
    const DriftPoint start = DriftSpriteAt(drift.Sprites[0], drift.Frame, stepFrames);
    int32_t moved = 0;
    for (int32_t i = 0; i < 4 * stepFrames; ++i) {
        const DriftPoint before = DriftSpriteAt(drift.Sprites[0], drift.Frame, stepFrames);
        frames.Run(game);
        const DriftPoint after = DriftSpriteAt(drift.Sprites[0], drift.Frame, stepFrames);
        EXPECT_LE(std::abs(after.X - before.X), 1);
        EXPECT_LE(std::abs(after.Y - before.Y), 1);
        moved += after.X != before.X || after.Y != before.Y ? 1 : 0;
        EXPECT_LT(game.Loop.QuietFrames, 2) << "the loop waited while the fruit drift";
    }
    // A step every stepFrames frames, each a pixel.
    EXPECT_EQ(moved, 4);
    const DriftPoint now = DriftSpriteAt(drift.Sprites[0], drift.Frame, stepFrames);
    EXPECT_NE(std::abs(now.X - start.X) + std::abs(now.Y - start.Y), 0);

    // Once the drift is over the menu comes to rest like any other screen.
    for (int32_t i = 0; i < kMenuDriftFrames && MenuDrifting(game.Panels); ++i) frames.Run(game);
    ASSERT_FALSE(MenuDrifting(game.Panels));
    const int64_t settled = drift.Frame;
    for (int i = 0; i < 4; ++i) frames.Run(game);
    EXPECT_GE(game.Loop.QuietFrames, 2);
    EXPECT_EQ(drift.Frame, settled);

    // Back from another screen it drifts again; reduced motion keeps it still.
    SetGameState(game, GameState::HelpScreen);
    frames.Run(game);
    SetGameState(game, GameState::MainMenu);
    EXPECT_TRUE(MenuDrifting(game.Panels));
    game.Settings.ReducedMotion = kOn;
    SetGameState(game, GameState::HelpScreen);
    frames.Run(game);
    SetGameState(game, GameState::MainMenu);
    for (int i = 0; i < 4; ++i) frames.Run(game);
    EXPECT_FALSE(MenuDrifting(game.Panels));
    EXPECT_EQ(drift.Frame, settled);
    EXPECT_GE(game.Loop.QuietFrames, 2);
}

// A title picture that cannot be decoded is simply not drawn: the title
// phase shows the backdrop alone.
TEST_F(RealGameTest, AnUndecodableTitleLeavesTheBackdropAlone) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    SetFrameCapEnabled(false);
    const std::vector<uint8_t> real = game.Looks.Templates.TitlePng.Bytes;
    ASSERT_GT(real.size(), 1000u);
    DrawBackdrop(game.Layout, game.Looks.Pictures.FrontBackdrop);
    Image backdrop;
    ASSERT_TRUE(ReadScreen(backdrop));
    PresentFrame();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"not a picture", std::vector<uint8_t>(real.size(), 0x5a)},
        {"cut short", std::vector<uint8_t>(real.begin(), real.begin() + real.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreePicture(game.Looks.Pictures.Title);
        game.Looks.Pictures.Title = 0;
        game.Looks.Templates.TitlePng.Bytes = c.bytes;
        game.Loop.State = GameState::TitleIntro;
        game.Loop.FrameCounter = 0;
        frames.Run(game);
        EXPECT_EQ(game.Looks.Pictures.Title, 0);
        Image shown;
        ASSERT_TRUE(ReadScreen(shown));
        EXPECT_TRUE(shown.width == backdrop.width && shown.rgba == backdrop.rgba)
            << "something stands in for the title";
    }
}

}  // namespace
