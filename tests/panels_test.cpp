/*
 * Drives the game's button panels without a display. Most tests make a fresh Game, set its state,
 * point at a button and click or press Escape, then check the state, hover, slot and saved levels
 * that result. Pointing comes first, because a click carries no coordinates and acts on the hover
 * index held by the current screen. Clicks and Escape may leave their change as a request, so
 * ApplyRequests runs before the state is checked. The first two tests need no Game and check slot
 * captions and the centring of text on plain images.
 */
#include "screens/panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/dispatch.h"

using namespace zelvan::screens;
using namespace zelvan::app;

namespace {

// A game with every button list placed for 1920 x 1080 and no display: the
// pictures stay 0, the geometry and the state logic are real.
std::unique_ptr<Game> MakeGame() {
    auto game = std::make_unique<Game>();
    // The layout must be set before BuildAllPanels, which takes its sizes from the game; at 1920 x
    // 1080 the first main menu button gets its corner at (827, 339), as
    // PlacesEveryListWithoutADisplayAndKeepsHover checks.
    game->Layout = ComputeLayout(1920, 1080);
    game->Loop.State = GameState::MainMenu;
    BuildAllPanels(*game);
    return game;
}

// The pointer from ScreenButtons is dereferenced without a check, so s must be a state that has a
// button list. Tests that meet SettingsScreen or Playing step round this call for them.
ButtonScreen& Screen(Game& game, GameState s) {
    return *ScreenButtons(game.Panels.Screens, s);
}

// Moves the pointer into the middle of a button of the current screen.
void HoverButton(Game& game, int32_t k) {
    // Buttons are numbered from 1 and a HoverIndex of 0 means none, so button k sits at index k -
    // 1 and k must be at least 1. The state is read from the game, so a test sets Loop.State
    // before calling this.
    const GameState s = game.Loop.State;
    const ButtonRecord& b = Screen(game, s).Buttons[size_t(k - 1)];
    UpdateHover(game, s, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    // ASSERT_EQ returns from the function it stands in, which must therefore be void. A failure
    // here ends this helper but not the test that called it.
    ASSERT_EQ(Screen(game, s).HoverIndex, k);
}

// What one click did: how many click effects were played, and the number of the button that acted,
// with 0 for none.
struct ClickResult {
    int32_t sounds = 0;
    int32_t acted = 0;
};

ClickResult Click(Game& game) {
    ClickResult r;
    RecordingAudio audio;
    // The recorder lives only as long as this call, so the game's pointer to it is cleared again
    // before it goes out of scope.
    game.Audio = &audio;
    r.acted = HandlePanelClick(game, game.Loop.State);
    game.Audio = nullptr;
    r.sounds = int32_t(std::count(audio.Calls.begin(), audio.Calls.end(), "PlayEffect Click"));
    // Applied after the recorder is detached, so sounds holds only what the click handler itself
    // played. Without this step a requested state change would not yet show in Loop.State.
    ApplyRequests(game);
    return r;
}

}  // namespace

// Level 1 takes the new-game text whatever the pattern is. Other levels replace each # with the
// number, so "# / #" with 3 gives "3 / 3"; a pattern without # comes back unchanged, and 0 or a
// negative level is written as it stands.
TEST(SlotCaption, Cases) {
    const struct {
        int32_t level;
        const char* levelText;
        const char* expected;
    } cases[] = {
        {1, "Level #", "New game"},
        {0, "Level #", "Level 0"},
        {77, "Level #", "Level 77"},
        {-56, "Level #", "Level -56"},
        {12, "Level", "Level"},
        {3, "# / #", "3 / 3"},
        {2, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotCaption(c.level, "New game", c.levelText), c.expected) << c.level;
}

TEST(PanelText, CentringTruncatesEachHalf) {
    Image canvas;
    ASSERT_TRUE(MakeBlankImage(21, 11, canvas));
    Image text;
    ASSERT_TRUE(MakeBlankImage(5, 3, text));
    // Every byte of the text is 255, alpha included, while the blank canvas has alpha 0. Reading
    // alpha, byte 3 of a pixel, thus tells where the text landed.
    for (size_t i = 0; i < text.rgba.size(); ++i) text.rgba[i] = 255;
    DrawTextCentredAt(canvas, text, 10, 5);  // corner at (10 - 2, 5 - 1)
    // The 5 x 3 text covers x 8 to 12 and y 4 to 6. The checks take two opposite corners inside it
    // and the pixels just beyond its left, right, top and bottom edges.
    EXPECT_EQ(canvas.Pixel(7, 4)[3], 0);
    EXPECT_EQ(canvas.Pixel(8, 4)[3], 255);
    EXPECT_EQ(canvas.Pixel(12, 6)[3], 255);
    EXPECT_EQ(canvas.Pixel(13, 6)[3], 0);
    EXPECT_EQ(canvas.Pixel(8, 3)[3], 0);
    EXPECT_EQ(canvas.Pixel(8, 7)[3], 0);

    Image row;
    ASSERT_TRUE(MakeBlankImage(21, 11, row));
    // Unlike the call above, the last argument is the top edge and not the middle, so the text
    // fills rows 6 to 8 and row 5 stays empty.
    DrawTextCentredOnRow(row, text, 6);  // x = 21 / 2 - 5 / 2 = 8, top edge at 6
    EXPECT_EQ(row.Pixel(8, 6)[3], 255);
    EXPECT_EQ(row.Pixel(7, 6)[3], 0);
    EXPECT_EQ(row.Pixel(8, 5)[3], 0);
    EXPECT_EQ(row.Pixel(12, 8)[3], 255);
}

TEST(PanelBuild, PlacesEveryListWithoutADisplayAndKeepsHover) {
    // Playing and SettingsScreen are left out of this list, as Screen is not used for them. For
    // the rest, the number of placed buttons must agree with ButtonCount.
    auto game = MakeGame();
    for (GameState s : {GameState::MainMenu, GameState::StartMenu, GameState::DeleteConfirm,
                        GameState::HelpScreen, GameState::CreditsScreen, GameState::QuitConfirm,
                        GameState::PauseMenu, GameState::InGameQuitConfirm,
                        GameState::LevelFinished, GameState::AllCompleted, GameState::GameOver})
        EXPECT_EQ(int32_t(Screen(*game, s).Buttons.size()), ButtonCount(s)) << int(s);
    EXPECT_EQ(Screen(*game, GameState::MainMenu).Buttons[0].Left, 827);
    EXPECT_EQ(Screen(*game, GameState::MainMenu).Buttons[0].Top, 339);

    // Building the panels a second time places the buttons anew but must leave the hover where it
    // was.
    Screen(*game, GameState::MainMenu).HoverIndex = 2;
    BuildAllPanels(*game);
    EXPECT_EQ(Screen(*game, GameState::MainMenu).HoverIndex, 2);
}

// The two quit questions hold a HoverIndex each. Pointing at button 1 of the first leaves the
// second at 0, and pointing at button 2 of the second leaves the first at 1.
TEST(PanelHover, QuitScreensKeepSeparateHover) {
    auto game = MakeGame();
    game->Loop.State = GameState::QuitConfirm;
    HoverButton(*game, 1);
    EXPECT_EQ(Screen(*game, GameState::InGameQuitConfirm).HoverIndex, 0);
    game->Loop.State = GameState::InGameQuitConfirm;
    HoverButton(*game, 2);
    EXPECT_EQ(Screen(*game, GameState::QuitConfirm).HoverIndex, 1);
}

// Each row clicks one button in a fresh game. Both answers on DeleteConfirm lead back to
// StartMenu; what the first one does to the slot is checked in DeleteConfirmedResetsTheChosenSlot.
// Button 1 of QuitConfirm is absent because it asks for the quit and has its own test.
TEST(FrontEnd, ButtonTransitionsClearTheTargetsHover) {
    const struct {
        GameState from;
        int32_t button;
        GameState to;
    } cases[] = {
        {GameState::MainMenu, 1, GameState::StartMenu},
        {GameState::MainMenu, 2, GameState::SettingsScreen},
        {GameState::MainMenu, 3, GameState::HelpScreen},
        {GameState::MainMenu, 4, GameState::CreditsScreen},
        {GameState::MainMenu, 5, GameState::QuitConfirm},
        {GameState::StartMenu, 9, GameState::MainMenu},
        {GameState::StartMenu, 2, GameState::DeleteConfirm},  // slot 1 holds level 1
        {GameState::DeleteConfirm, 1, GameState::StartMenu},
        {GameState::DeleteConfirm, 2, GameState::StartMenu},
        {GameState::HelpScreen, 1, GameState::MainMenu},
        {GameState::CreditsScreen, 1, GameState::MainMenu},
        {GameState::QuitConfirm, 2, GameState::MainMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.from)) + " button " + std::to_string(c.button));
        auto game = MakeGame();
        game->Loop.State = c.from;
        // The target starts with a hover of 1, so the 0 expected at the end can only come from the
        // transition. SettingsScreen is skipped here and below because it has no list for Screen
        // to return.
        if (c.to != GameState::SettingsScreen) Screen(*game, c.to).HoverIndex = 1;
        HoverButton(*game, c.button);
        const ClickResult r = Click(*game);
        EXPECT_EQ(r.sounds, 1);
        EXPECT_EQ(r.acted, c.button);
        EXPECT_EQ(game->Loop.State, c.to);
        EXPECT_FALSE(game->Loop.QuitRequested);
        if (c.to != GameState::SettingsScreen) {
            EXPECT_EQ(Screen(*game, c.to).HoverIndex, 0);
        }
    }
}

TEST(FrontEnd, QuitYesRequestsTheQuit) {
    auto game = MakeGame();
    game->Loop.State = GameState::QuitConfirm;
    HoverButton(*game, 1);
    EXPECT_EQ(Click(*game).sounds, 1);
    EXPECT_TRUE(game->Loop.QuitRequested);
}

TEST(FrontEnd, ClickWithoutHoverDoesNothing) {
    auto game = MakeGame();
    // The point (0, 0) lies on no button, which leaves the hover at 0. The click must then be
    // silent and report no button.
    UpdateHover(*game, GameState::MainMenu, 0, 0);
    const ClickResult r = Click(*game);
    EXPECT_EQ(r.sounds, 0);
    EXPECT_EQ(r.acted, 0);
    EXPECT_EQ(game->Loop.State, GameState::MainMenu);
}

// A slot is offered for deletion from level 1 upwards. For 0 and -56 the button still clicks, but
// the confirm screen does not open and CurrentSlot keeps its 4 instead of becoming 2.
TEST(FrontEnd, DeleteOfASlotBelowOneOnlyClicks) {
    for (int8_t level : {int8_t(0), int8_t(-56)}) {
        auto game = MakeGame();
        // Slots count from 1 and Levels from 0, so slot 2 is Levels[1].
        game->Progress.Levels[1] = level;
        game->Level.CurrentSlot = 4;
        game->Loop.State = GameState::StartMenu;
        HoverButton(*game, DeleteButton(2));
        const ClickResult r = Click(*game);
        EXPECT_EQ(r.sounds, 1);
        EXPECT_EQ(game->Loop.State, GameState::StartMenu);
        EXPECT_EQ(game->Level.CurrentSlot, 4);
        EXPECT_EQ(game->Progress.Levels[1], level);
    }
}

// Deleting takes two clicks. The first stores the slot in CurrentSlot and opens the question; the
// second, on button 1, sets that slot's level back to 1. From {5, 77, 9, 3} with slot 2 this gives
// {5, 1, 9, 3}, the other three untouched.
TEST(FrontEnd, DeleteConfirmedResetsTheChosenSlot) {
    auto game = MakeGame();
    game->Progress.Levels = {5, 77, 9, 3};
    game->Loop.State = GameState::StartMenu;
    HoverButton(*game, DeleteButton(2));
    Click(*game);
    ASSERT_EQ(game->Loop.State, GameState::DeleteConfirm);
    EXPECT_EQ(game->Level.CurrentSlot, 2);
    HoverButton(*game, 1);
    Click(*game);
    EXPECT_EQ(game->Loop.State, GameState::StartMenu);
    EXPECT_EQ(game->Progress.Levels, (std::array<int8_t, 4>{5, 1, 9, 3}));
}

TEST(FrontEnd, SlotButtonChoosesTheSlot) {
    auto game = MakeGame();
    game->Loop.State = GameState::StartMenu;
    // Choosing a slot fills CurrentSlot, the same field the delete button fills above. Its value
    // is the slot number from 1, not an index.
    HoverButton(*game, SlotButton(3));
    EXPECT_EQ(Click(*game).sounds, 1);
    EXPECT_EQ(game->Level.CurrentSlot, 3);
}

// Escape goes one step back: from DeleteConfirm to StartMenu, and from the other screens in the
// table to MainMenu. SettingsScreen can stand here as a source because only the target is passed
// to Screen.
TEST(FrontEnd, EscapePerScreen) {
    const struct {
        GameState from;
        GameState to;
    } cases[] = {
        {GameState::StartMenu, GameState::MainMenu},
        {GameState::DeleteConfirm, GameState::StartMenu},
        {GameState::HelpScreen, GameState::MainMenu},
        {GameState::CreditsScreen, GameState::MainMenu},
        {GameState::SettingsScreen, GameState::MainMenu},
        {GameState::QuitConfirm, GameState::MainMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.from));
        auto game = MakeGame();
        game->Loop.State = c.from;
        Screen(*game, c.to).HoverIndex = 1;
        EscapeOnScreen(*game, c.from);
        ApplyRequests(*game);
        EXPECT_EQ(game->Loop.State, c.to);
        EXPECT_EQ(Screen(*game, c.to).HoverIndex, 0);
        EXPECT_FALSE(game->Loop.QuitRequested);
    }
    // The main menu has no screen to go back to, so Escape there asks for the quit instead.
    auto game = MakeGame();
    EscapeOnScreen(*game, GameState::MainMenu);
    ApplyRequests(*game);
    EXPECT_TRUE(game->Loop.QuitRequested);
}

TEST(PanelHover, EnteringEveryScreenClearsItsHover) {
    auto game = MakeGame();
    // The walk relies on the states having consecutive values from MainMenu to GameOver. On the
    // first pass the game is already in MainMenu, so entering the current state again must clear
    // the hover too.
    for (int32_t v = int32_t(GameState::MainMenu); v <= int32_t(GameState::GameOver); ++v) {
        const GameState s = GameState(v);
        if (s == GameState::Playing || s == GameState::SettingsScreen) continue;
        SCOPED_TRACE(v);
        ButtonScreen& screen = Screen(*game, s);
        const size_t n = screen.Buttons.size();
        // Without a display the pictures are all 0 and could not be told apart, so each button
        // gets made-up numbers: 100 + k for normal, 200 + k for highlighted.
        screen.NormalPictures.assign(n, 0);
        screen.HighlightPictures.assign(n, 0);
        for (size_t k = 0; k < n; ++k) {
            screen.NormalPictures[k] = int32_t(100 + k);
            screen.HighlightPictures[k] = int32_t(200 + k);
        }
        screen.HoverIndex = 1;
        // Puts button 1 in its highlighted picture. Clearing HoverIndex alone would leave that
        // picture showing, so the loop below expects every button back at 100 + k.
        SetHighlight(screen, 1);
        SetGameState(*game, s);
        EXPECT_EQ(game->Loop.State, s);
        EXPECT_EQ(screen.HoverIndex, 0);
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(screen.Buttons[k].Picture, int32_t(100 + k));
    }
}

// Each button of the in-game panels and Escape (button 0), after a won level
// (the next one is CurrentLevel) or after the last one (77).
TEST(InGame, ButtonAndEscapeTransitions) {
    // On LevelFinished the level outweighs the button: with 77 both buttons and Escape lead to
    // AllCompleted, while with 5 button 1 plays on and the others go to MainMenu.
    const struct {
        GameState from;
        int32_t button;
        int32_t level;
        GameState to;
    } cases[] = {
        {GameState::Playing, 0, 5, GameState::PauseMenu},
        {GameState::PauseMenu, 1, 5, GameState::Playing},
        {GameState::PauseMenu, 2, 5, GameState::Playing},
        {GameState::PauseMenu, 3, 5, GameState::InGameQuitConfirm},
        {GameState::PauseMenu, 0, 5, GameState::Playing},
        {GameState::InGameQuitConfirm, 1, 5, GameState::MainMenu},
        {GameState::InGameQuitConfirm, 2, 5, GameState::PauseMenu},
        {GameState::InGameQuitConfirm, 0, 5, GameState::PauseMenu},
        {GameState::LevelFinished, 1, 5, GameState::Playing},
        {GameState::LevelFinished, 1, 77, GameState::AllCompleted},
        {GameState::LevelFinished, 2, 5, GameState::MainMenu},
        {GameState::LevelFinished, 2, 77, GameState::AllCompleted},
        {GameState::LevelFinished, 0, 5, GameState::MainMenu},
        {GameState::LevelFinished, 0, 77, GameState::AllCompleted},
        {GameState::AllCompleted, 1, 77, GameState::MainMenu},
        {GameState::AllCompleted, 0, 77, GameState::MainMenu},
        {GameState::GameOver, 1, 5, GameState::Playing},
        {GameState::GameOver, 2, 5, GameState::MainMenu},
        {GameState::GameOver, 0, 5, GameState::MainMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.from)) + " button " + std::to_string(c.button) +
                     " level " + std::to_string(c.level));
        auto game = MakeGame();
        // The slot in play holds the same level as CurrentLevel, and the other slots hold 3, so a
        // write to the second slot by mistake would show in the last check.
        game->Progress.Levels = {int8_t(c.level), 3, 3, 3};
        game->Level.CurrentSlot = 1;
        game->Level.CurrentLevel = c.level;
        game->Loop.State = c.from;
        if (c.button == 0) {
            // Escape does not pass through Click, so its requests have to be applied here.
            EscapeOnScreen(*game, c.from);
            ApplyRequests(*game);
        } else {
            HoverButton(*game, c.button);
            EXPECT_EQ(Click(*game).acted, c.button);
        }
        EXPECT_EQ(game->Loop.State, c.to);
        // CurrentLevel already names the level to play, so going on from LevelFinished with 5 must
        // start 5 and not count up to 6.
        if (c.to == GameState::Playing) {
            EXPECT_EQ(game->Level.CurrentLevel, c.level);
        }
        // Leaving the all-completed screen starts the slot again; nothing else changes it.
        EXPECT_EQ(game->Progress.Levels[0], c.from == GameState::AllCompleted ? 1 : c.level);
        EXPECT_EQ(game->Progress.Levels[1], 3);
    }
}
