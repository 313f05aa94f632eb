/*
 * Checks button screens along the path from window to action: layout metrics give a screen its
 * panel and button rectangles, the mouse position gives a hovered button number, and a click acts
 * on that number. Buttons are numbered from 1, with 0 for none, while the list is indexed from 0.
 * HandleClick is given no position, so the hover has to be updated before a click is handled.
 * Pictures are plain test numbers, which show the highlighted button without any drawing.
 */
#include "ui/buttons.h"

#include <gtest/gtest.h>

#include "screens/panels.h"

using namespace zelvan::ui;
using namespace zelvan::screens;

namespace {

// One expected placement: window size and state, then the panel's size and corner. The buttons of
// these screens share one left edge, so only their tops are listed, and the length of tops is also
// the expected number of buttons.
struct PanelCase {
    int32_t w, h;
    GameState state;
    int32_t panelWidth, panelHeight, panelLeft, panelTop, buttonLeft;
    std::vector<int32_t> tops;
};

// Gives button k the pictures 100 + k (normal) and 200 + k (highlighted).
void GivePictures(ButtonScreen& s, int32_t count) {
    // Clearing first makes a repeated call replace the pictures instead of adding to them. Normal
    // and highlighted numbers never meet for these short lists: 102 is button 2 at rest, 202 the
    // same button under the mouse.
    s.NormalPictures.clear();
    s.HighlightPictures.clear();
    for (int32_t k = 1; k <= count; ++k) {
        s.NormalPictures.push_back(100 + k);
        s.HighlightPictures.push_back(200 + k);
    }
}

// Takes the pictures in list order, so one comparison checks the highlighted button and that the
// others are back to normal.
std::vector<int32_t> Pictures(const ButtonScreen& s) {
    std::vector<int32_t> p;
    for (const ButtonRecord& b : s.Buttons) p.push_back(b.Picture);
    return p;
}

}  // namespace

// Centring works in whole pixels: the main menu panel at 1920 x 1080 starts at 1920 / 2 - 329 / 2
// = 960 - 164 = 796. Halving the difference, (1920 - 329) / 2, would give 795.
TEST(ButtonPlacement, CentredButtonsPerScreen) {
    const PanelCase cases[] = {
        {1920, 1080, GameState::MainMenu, 329, 527, 796, 277, 827, {339, 432, 525, 618, 711}},
        {1920, 1080, GameState::QuitConfirm, 329, 247, 796, 417, 827, {478, 571}},
        {1920, 1080, GameState::InGameQuitConfirm, 329, 247, 796, 417, 827, {478, 571}},
        {1920, 1080, GameState::DeleteConfirm, 329, 247, 796, 417, 827, {478, 571}},
        // The level-finished panel is the quit template drawn larger, the buttons further apart.
        {1920, 1080, GameState::LevelFinished, 461, 346, 730, 367, 827, {471, 604}},
        {1024, 768, GameState::LevelFinished, 327, 245, 349, 262, 418, {336, 429}},
        {1920, 1080, GameState::GameOver, 329, 247, 796, 417, 827, {478, 571}},
        {1920, 1080, GameState::PauseMenu, 329, 341, 796, 370, 827, {443, 530, 618}},
        {1920, 1080, GameState::HelpScreen, 823, 558, 549, 261, 827, {726}},
        {1920, 1080, GameState::AllCompleted, 823, 558, 549, 261, 827, {726}},
        {1920, 1080, GameState::CreditsScreen, 494, 620, 713, 230, 827, {757}},
        {1024, 576, GameState::MainMenu, 175, 280, 425, 148, 441, {180, 230, 279, 329, 378}},
        {1024, 576, GameState::QuitConfirm, 175, 131, 425, 223, 441, {255, 304}},
        {1024, 576, GameState::PauseMenu, 175, 181, 425, 198, 441, {237, 283, 329}},
        {1024, 576, GameState::CreditsScreen, 263, 330, 381, 123, 441, {403}},
        {2560, 1080, GameState::MainMenu, 334, 535, 1113, 273, 1145, {335, 430, 524, 619, 713}},
        {2560, 1080, GameState::PauseMenu, 334, 346, 1113, 367, 1145, {441, 530, 618}},
        {2560, 1080, GameState::HelpScreen, 838, 568, 861, 256, 1145, {729}},
        {3840, 2160, GameState::MainMenu, 658, 1054, 1591, 553, 1653, {677, 863, 1049, 1235, 1421}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " state " +
                     std::to_string(int(c.state)));
        const LayoutMetrics m = ComputeLayout(c.w, c.h);
        ButtonScreen s;
        ASSERT_TRUE(PlaceScreenButtons(c.state, m, s));
        EXPECT_EQ(s.PanelWidth, c.panelWidth);
        EXPECT_EQ(s.PanelHeight, c.panelHeight);
        EXPECT_EQ(s.PanelLeft, c.panelLeft);
        EXPECT_EQ(s.PanelTop, c.panelTop);
        // A wrong size must end the test here, because the loop below indexes Buttons by the
        // length of tops.
        ASSERT_EQ(s.Buttons.size(), c.tops.size());
        // ButtonCount gives the number from the state alone, without placing anything, so it has
        // to agree with the list for these screens.
        EXPECT_EQ(int32_t(s.Buttons.size()), ButtonCount(c.state));
        for (size_t k = 0; k < c.tops.size(); ++k) {
            const ButtonRecord& b = s.Buttons[k];
            EXPECT_EQ(b.Left, c.buttonLeft) << k;
            EXPECT_EQ(b.Top, c.tops[k]) << k;
            EXPECT_EQ(b.Right, c.buttonLeft + m.LongButtonWidth) << k;
            EXPECT_EQ(b.Bottom, c.tops[k] + m.ButtonHeight) << k;
        }
    }
}

// Each of the four rows pairs a long slot button with a delete button at the same top, and the
// back button has the fifth row to itself. At 1920 x 1080 the rows use the main menu's tops, 339
// to 711, and the back button its left edge, 827, while the panel starts further left, at 755
// instead of 796.
TEST(ButtonPlacement, StartMenuTwoColumns) {
    struct Case {
        int32_t w, h, panelLeft, panelTop, slotLeft, deleteLeft, backLeft;
        std::vector<int32_t> tops;  // rows 1..4, then the back button
    } cases[] = {
        {1920, 1080, 755, 277, 786, 1073, 827, {339, 432, 525, 618, 711}},
        {1024, 576, 403, 148, 419, 572, 441, {180, 230, 279, 329, 378}},
        {2560, 1080, 1071, 273, 1102, 1394, 1145, {335, 430, 524, 619, 713}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const LayoutMetrics m = ComputeLayout(c.w, c.h);
        ButtonScreen s;
        ASSERT_TRUE(PlaceScreenButtons(GameState::StartMenu, m, s));
        // 4 * 2 + 1 buttons; the lookups below need all of them to be there.
        ASSERT_EQ(s.Buttons.size(), 9u);
        EXPECT_EQ(s.PanelLeft, c.panelLeft);
        EXPECT_EQ(s.PanelTop, c.panelTop);
        for (int32_t slot = 1; slot <= 4; ++slot) {
            // SlotButton and DeleteButton return numbers counted from 1, hence the - 1 for the
            // list index.
            const ButtonRecord& play = s.Buttons[size_t(SlotButton(slot) - 1)];
            const ButtonRecord& del = s.Buttons[size_t(DeleteButton(slot) - 1)];
            EXPECT_EQ(play.Left, c.slotLeft);
            EXPECT_EQ(play.Right, c.slotLeft + m.LongButtonWidth);
            EXPECT_EQ(del.Left, c.deleteLeft);
            EXPECT_EQ(del.Right, c.deleteLeft + m.ButtonHeight);  // square
            EXPECT_EQ(play.Top, c.tops[size_t(slot - 1)]);
            EXPECT_EQ(del.Top, play.Top);
            EXPECT_EQ(del.Bottom, play.Top + m.ButtonHeight);
        }
        const ButtonRecord& back = s.Buttons[kStartMenuBack - 1];
        EXPECT_EQ(back.Left, c.backLeft);
        EXPECT_EQ(back.Top, c.tops[4]);
    }
}

TEST(ButtonPlacement, ScreensWithoutListsAndSettingsPanel) {
    const LayoutMetrics m = ComputeLayout(1920, 1080);
    ButtonScreen s;
    // False means that the state has no button panel at all. That differs from true with an empty
    // list, which the settings screen gives below.
    EXPECT_FALSE(PlaceScreenButtons(GameState::Playing, m, s));
    EXPECT_FALSE(PlaceScreenButtons(GameState::StudioLogo, m, s));
    EXPECT_EQ(ButtonCount(GameState::Playing), 0);
    // The settings rows are placed by the settings screen; only the panel here.
    ASSERT_TRUE(PlaceScreenButtons(GameState::SettingsScreen, m, s));
    EXPECT_EQ(s.PanelLeft, 549);
    EXPECT_EQ(s.PanelTop, 261);
    EXPECT_TRUE(s.Buttons.empty());
    // The count is 7 although the list is empty after placement, so code that walks this screen's
    // buttons must go by the list's size, not by ButtonCount.
    EXPECT_EQ(ButtonCount(GameState::SettingsScreen), 7);

    PanelScreens screens;
    EXPECT_EQ(ScreenButtons(screens, GameState::Playing), nullptr);
    // Addresses are compared, so each quit state must lead to its own member and not to a shared
    // one.
    EXPECT_EQ(ScreenButtons(screens, GameState::QuitConfirm), &screens.QuitConfirm);
    EXPECT_EQ(ScreenButtons(screens, GameState::InGameQuitConfirm), &screens.InGameQuitConfirm);
    // The loop goes by the numeric values of GameState, so renumbering the states changes which
    // screens are checked and which one is skipped.
    for (int32_t st = 2; st <= 14; ++st)
        if (st != 9) {
            EXPECT_NE(ScreenButtons(screens, GameState(st)), nullptr) << st;
        }
}

TEST(ButtonHover, EdgesAreOutside) {
    ButtonScreen s;
    // The arguments are left, top, width and height, so the buttons span x 10..40 and 40..70, both
    // y 20..30. At x = 40 the mouse is on an edge of each and inside neither.
    s.Buttons = {MakeButton(10, 20, 30, 10), MakeButton(40, 20, 30, 10)};  // touching at x 40
    GivePictures(s, 2);
    // Puts the normal pictures in place before the first case. That case leaves the hover at 0, so
    // it brings no change that could set them.
    SetHighlight(s, 0);
    struct Case {
        int32_t x, y, hover;
    } cases[] = {
        {10, 25, 0}, {11, 25, 1}, {39, 25, 1}, {40, 25, 0}, {41, 25, 2}, {69, 25, 2},
        {70, 25, 0}, {20, 20, 0}, {20, 21, 1}, {20, 29, 1}, {20, 30, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        // The cases share one screen, so their order matters: 39, 40, 41 goes from button 1
        // through none to button 2, and each step must also undo the highlight of the one before.
        UpdateHover(s, c.x, c.y);
        EXPECT_EQ(s.HoverIndex, c.hover) << c.x << "," << c.y;
        const std::vector<int32_t> expected = {c.hover == 1 ? 201 : 101, c.hover == 2 ? 202 : 102};
        EXPECT_EQ(Pictures(s), expected) << c.x << "," << c.y;
    }
}

TEST(ButtonHover, HighlightOnlyOnChange) {
    const LayoutMetrics m = ComputeLayout(1920, 1080);
    ButtonScreen s;
    // The pictures have to be there before placement, which gives each new button its normal one.
    GivePictures(s, 5);
    ASSERT_TRUE(PlaceScreenButtons(GameState::MainMenu, m, s));
    EXPECT_EQ(Pictures(s), (std::vector<int32_t>{101, 102, 103, 104, 105}));

    EXPECT_TRUE(UpdateHover(s, 900, 350));    // button 1
    EXPECT_FALSE(UpdateHover(s, 1000, 380));  // still inside button 1
    EXPECT_EQ(s.HoverIndex, 1);
    // Moving from one button to the next counts as a single change: button 1 drops back to 101 in
    // the same call that gives button 2 its 202.
    EXPECT_TRUE(UpdateHover(s, 900, 450));  // straight onto button 2
    EXPECT_EQ(s.HoverIndex, 2);
    EXPECT_EQ(Pictures(s), (std::vector<int32_t>{101, 202, 103, 104, 105}));
    EXPECT_TRUE(UpdateHover(s, 5, 5));
    EXPECT_FALSE(UpdateHover(s, 6, 6));
    EXPECT_EQ(s.HoverIndex, 0);
    EXPECT_EQ(Pictures(s), (std::vector<int32_t>{101, 102, 103, 104, 105}));

    // Rebuilding keeps the hover; entering the screen clears it.
    UpdateHover(s, 900, 450);
    ASSERT_TRUE(PlaceScreenButtons(GameState::MainMenu, m, s));
    // Placement resets the pictures but not the hover number, so button 2 is still the hovered one
    // while it shows its normal 102.
    EXPECT_EQ(s.HoverIndex, 2);
    EXPECT_EQ(Pictures(s)[1], 102);
    EnterButtonScreen(s);
    EXPECT_EQ(s.HoverIndex, 0);

    // A number that is no button leaves all normal.
    SetHighlight(s, 6);
    EXPECT_EQ(Pictures(s), (std::vector<int32_t>{101, 102, 103, 104, 105}));
    SetHighlight(s, -1);
    EXPECT_EQ(Pictures(s)[0], 101);
}

TEST(ButtonHover, QuitScreensKeepSeparateHover) {
    const LayoutMetrics m = ComputeLayout(1920, 1080);
    PanelScreens screens;
    // Shared picture pairs, separate lists.
    GivePictures(screens.QuitConfirm, 2);
    GivePictures(screens.InGameQuitConfirm, 2);
    ASSERT_TRUE(PlaceScreenButtons(GameState::QuitConfirm, m, screens.QuitConfirm));
    ASSERT_TRUE(PlaceScreenButtons(GameState::InGameQuitConfirm, m, screens.InGameQuitConfirm));
    // Button 1 lies under this point on both screens, since their layouts are the same at this
    // size. Only the screen passed in may react.
    EXPECT_TRUE(UpdateHover(screens.QuitConfirm, 900, 500));
    EXPECT_EQ(screens.QuitConfirm.HoverIndex, 1);
    EXPECT_EQ(screens.InGameQuitConfirm.HoverIndex, 0);
    EXPECT_EQ(Pictures(screens.QuitConfirm), (std::vector<int32_t>{201, 102}));
    EXPECT_EQ(Pictures(screens.InGameQuitConfirm), (std::vector<int32_t>{101, 102}));
}

TEST(ButtonClick, FullScreenPressAndDrag) {
    const LayoutMetrics m = ComputeLayout(1920, 1080);
    ButtonScreen s;
    // No pictures are set up here: placement and hover also work with empty picture lists, and
    // only button numbers are checked.
    ASSERT_TRUE(PlaceScreenButtons(GameState::MainMenu, m, s));
    ClickDetector detector;
    std::vector<int32_t> acted;
    int32_t sounds = 0;
    // One simulated frame. With the poll before the hover update, the press at (900, 450) would
    // still find button 1 hovered from the frame at (900, 350) and act on 1 instead of 2.
    auto frame = [&](int32_t x, int32_t y, bool down) {
        UpdateHover(s, x, y);  // hover first, then the poll, as in the frame loop
        if (PollFullScreenClick(detector, down))
            HandleClick(
                s, [&] { ++sounds; }, [&](int32_t k) { acted.push_back(k); });
    };

    // Press outside, drag onto button 1 and release there: nothing.
    frame(10, 10, true);
    // The press at (10, 10) was spent while nothing was hovered. The mouse button stays down from
    // there, so reaching button 1 is no new press.
    frame(500, 350, true);
    frame(900, 350, true);
    frame(900, 350, false);
    EXPECT_TRUE(acted.empty());
    EXPECT_EQ(sounds, 0);

    // Press on button 2: acts at once; holding gives no second click.
    frame(900, 450, true);
    EXPECT_EQ(acted, (std::vector<int32_t>{2}));
    // Button 3 is under the mouse now, but the button has been held since the press on 2. Only the
    // release and new press further down let 3 act.
    frame(900, 550, true);
    frame(900, 550, true);
    EXPECT_EQ(acted.size(), 1u);
    frame(900, 550, false);
    frame(900, 550, true);
    EXPECT_EQ(acted, (std::vector<int32_t>{2, 3}));
    // One sound for each click that acted; the press outside made none.
    EXPECT_EQ(sounds, 2);
}

TEST(ButtonClick, WindowReleaseActsOnHoveredButton) {
    const LayoutMetrics m = ComputeLayout(1280, 720);
    ButtonScreen s;
    ASSERT_TRUE(PlaceScreenButtons(GameState::QuitConfirm, m, s));
    int32_t sounds = 0, action = 0;
    auto release = [&] {
        // HandleClick returns the number of the button acted on, or 0 when none is hovered.
        return HandleClick(
            s, [&] { ++sounds; }, [&](int32_t k) { action = k; });
    };
    // Pressed outside, released over button 2: the release acts on it.
    UpdateHover(s, 0, 0);
    // Edges do not count as inside, so one pixel in from the corner is the first point that hits.
    // Only the hover at the release matters, not where the press began.
    UpdateHover(s, s.Buttons[1].Left + 1, s.Buttons[1].Top + 1);
    EXPECT_EQ(release(), 2);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(sounds, 1);
    // Released over nothing: no sound, no action.
    UpdateHover(s, s.Buttons[1].Right, s.Buttons[1].Top + 1);
    // Still 2 from the release before, so it is cleared to show that the next one leaves it alone.
    action = 0;
    EXPECT_EQ(release(), 0);
    EXPECT_EQ(action, 0);
    EXPECT_EQ(sounds, 1);
}
