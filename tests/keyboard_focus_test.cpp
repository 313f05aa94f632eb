#include "screens/keyboard_focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/solver.h"
#include "cursor_keys.h"
#include "platform/nav_input.h"
#include "real_display.h"
#include "screens/panels.h"
#include "screens/settings.h"
#include "ui/palette.h"

using namespace zelvan::screens;
using namespace zelvan::platform;

namespace {

std::vector<ButtonRecord> Placed(GameState state, const LayoutMetrics& m) {
    if (state == GameState::SettingsScreen) {
        SettingsScreenData s;
        PlaceButtonRecords(m, s);
        return {s.Buttons.begin(), s.Buttons.end()};
    }
    ButtonScreen s;
    PlaceScreenButtons(state, m, s);
    return s.Buttons;
}

}  // namespace

// Every screen's focus order, from its buttons' places, and where the keys
// start on it: the same on a wide and a narrow screen.
TEST(KeyboardFocus, EveryScreensOrderAndStart) {
    struct Case {
        GameState state;
        std::vector<int32_t> order;
        int32_t start;
    };
    const Case cases[] = {
        {GameState::MainMenu, {1, 2, 3, 4, 5}, 1},
        {GameState::StartMenu, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
        {GameState::DeleteConfirm, {1, 2}, 2},
        {GameState::HelpScreen, {1}, 1},
        {GameState::CreditsScreen, {1}, 1},
        // The motion row sits under the window size, above OK and CANCEL.
        {GameState::SettingsScreen, {1, 2, 3, 4, 5, 8, 6, 7}, 1},
        {GameState::QuitConfirm, {1, 2}, 1},
        {GameState::PauseMenu, {1, 2, 3}, 1},
        {GameState::InGameQuitConfirm, {1, 2}, 1},
        {GameState::LevelFinished, {1, 2}, 1},
        {GameState::AllCompleted, {1}, 1},
        {GameState::GameOver, {1, 2}, 1},
    };
    for (const auto& [w, h] :
         {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{3840, 1600}}) {
        const LayoutMetrics m = ComputeLayout(w, h);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " state " +
                         std::to_string(int(c.state)));
            const std::vector<ButtonRecord> buttons = Placed(c.state, m);
            ASSERT_EQ(buttons.size(), c.order.size());
            EXPECT_EQ(ButtonReadingOrder(buttons), c.order);
            EXPECT_EQ(StartingFocus(c.state, buttons), c.start);
        }
    }
}

// The arrows between the buttons of the screens with more than a column or a
// row: nearest that way, staying put where nothing lies that way; Tab and
// Shift+Tab go round the reading order.
TEST(KeyboardFocus, ArrowsAndTabBetweenButtons) {
    struct Case {
        GameState state;
        int32_t from;
        FocusMove move;
        int32_t to;
    };
    const Case cases[] = {
        {GameState::MainMenu, 1, FocusMove::Down, 2},
        {GameState::MainMenu, 5, FocusMove::Down, 5},
        {GameState::MainMenu, 3, FocusMove::Up, 2},
        {GameState::MainMenu, 3, FocusMove::Left, 3},
        {GameState::MainMenu, 5, FocusMove::Next, 1},
        {GameState::MainMenu, 1, FocusMove::Previous, 5},
        {GameState::MainMenu, 0, FocusMove::Down, 1},
        {GameState::MainMenu, 0, FocusMove::Previous, 5},
        // Slot buttons in a column, each with its delete button on the right.
        {GameState::StartMenu, 1, FocusMove::Down, 3},
        {GameState::StartMenu, 1, FocusMove::Right, 2},
        {GameState::StartMenu, 2, FocusMove::Down, 4},
        {GameState::StartMenu, 4, FocusMove::Left, 3},
        {GameState::StartMenu, 7, FocusMove::Down, 9},
        {GameState::StartMenu, 8, FocusMove::Down, 9},
        {GameState::StartMenu, 9, FocusMove::Up, 7},
        {GameState::StartMenu, 2, FocusMove::Next, 3},
        // Option rows above OK and CANCEL side by side.
        {GameState::SettingsScreen, 5, FocusMove::Down, 8},
        {GameState::SettingsScreen, 8, FocusMove::Down, 6},
        {GameState::SettingsScreen, 6, FocusMove::Right, 7},
        {GameState::SettingsScreen, 7, FocusMove::Left, 6},
        {GameState::SettingsScreen, 7, FocusMove::Up, 8},
        {GameState::SettingsScreen, 1, FocusMove::Up, 1},
        {GameState::DeleteConfirm, 2, FocusMove::Up, 1},
        {GameState::PauseMenu, 3, FocusMove::Up, 2},
    };
    const LayoutMetrics m = ComputeLayout(1920, 1080);
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(int(c.state)) + " from " + std::to_string(c.from) +
                     " move " + std::to_string(int(c.move)));
        EXPECT_EQ(MoveButtonFocus(Placed(c.state, m), c.from, c.move), c.to);
    }
}

// A button that takes no focus (the window size outside window mode) is
// stepped over by arrows and Tab alike.
TEST(KeyboardFocus, UnusableButtonsAreSkipped) {
    const std::vector<ButtonRecord> b =
        Placed(GameState::SettingsScreen, ComputeLayout(1920, 1080));
    const auto usable = [](int32_t k) { return k != kSettingsResolutionRow; };
    EXPECT_EQ(ButtonReadingOrder(b, usable), (std::vector<int32_t>{1, 2, 3, 4, 8, 6, 7}));
    EXPECT_EQ(MoveButtonFocus(b, 4, FocusMove::Down, usable), 8);
    EXPECT_EQ(MoveButtonFocus(b, 4, FocusMove::Next, usable), 8);
    EXPECT_EQ(MoveButtonFocus(b, 8, FocusMove::Up, usable), 4);
    EXPECT_EQ(MoveButtonFocus({}, 0, FocusMove::Down), 0);
}

namespace {

const BoardMetrics kMetrics64 = MakeBoardMetrics(1280, 720, 64);

Board BuildLevel(int32_t level) {
    KindPictureTable kinds;
    for (int32_t i = 0; i < KindPictureCount; ++i) kinds[size_t(i)] = i + 1;
    RecordCursor cursor = OpenRecord(*FindLevelRecord(level));
    const LevelHeader header = ReadLevelHeader(cursor);
    Board board;
    BuildBoard(board, kMetrics64, header, cursor, kinds);
    return board;
}

BoardCursor At(int32_t c, int32_t r, int32_t l) {
    return {true, c, r, l};
}

}  // namespace

// The board cursor on a three-layer board: a step goes to the nearest free
// tile that way, on whatever layer, and never onto a covered one.
TEST(BoardCursor, MovesOverFreeTilesAcrossLayers) {
    // A 3 x 2 bottom layer, one tile on layer 1 over its left four and a
    // tile on layer 2 over that one.
    const int8_t bytes[] = {2, 1, 2, 6, 6, 3,  // header
                            1, 1, 2,           // layer 0, row 0
                            1, 2, 2,           // layer 0, row 1
                            3, 0, 0,           // layer 1
                            0, 0, 0,           //
                            3, 0, 0,           // layer 2
                            0, 0, 0};
    LevelRecord record{bytes, int32_t(sizeof bytes)};
    RecordCursor cells = OpenRecord(record);
    const LevelHeader header = ReadLevelHeader(cells);
    KindPictureTable kinds{};
    for (int32_t i = 0; i < KindPictureCount; ++i) kinds[size_t(i)] = i + 1;
    Board board;
    BuildBoard(board, kMetrics64, header, cells, kinds);
    // Free: (2, 0) and (2, 1) on layer 0, (0, 0) on layer 2; layer 1's tile
    // is covered by layer 2's, and layer 0's left four by layer 1's.
    struct Case {
        BoardCursor from;
        FocusMove move;
        BoardCursor to;
    };
    const Case cases[] = {
        {At(2, 0, 0), FocusMove::Down, At(2, 1, 0)},
        {At(2, 1, 0), FocusMove::Up, At(2, 0, 0)},
        {At(2, 0, 0), FocusMove::Up, At(2, 0, 0)},
        {At(2, 0, 0), FocusMove::Right, At(2, 0, 0)},
        {At(2, 0, 0), FocusMove::Left, At(0, 0, 2)},
        {At(2, 1, 0), FocusMove::Left, At(0, 0, 2)},
        // Both tiles on the right are level with it: the one less far aside.
        {At(0, 0, 2), FocusMove::Right, At(2, 1, 0)},
        {At(0, 0, 2), FocusMove::Down, At(2, 1, 0)},
        {At(0, 0, 2), FocusMove::Left, At(0, 0, 2)},
        // Reading order: layer 2's tile reaches into the height of layer 0's
        // first row and lies left of it; the second row comes after.
        {At(0, 0, 2), FocusMove::Next, At(2, 0, 0)},
        {At(2, 0, 0), FocusMove::Next, At(2, 1, 0)},
        {At(2, 1, 0), FocusMove::Next, At(0, 0, 2)},
        {At(0, 0, 2), FocusMove::Previous, At(2, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.Column) + "," + std::to_string(c.from.Row) + "," +
                     std::to_string(c.from.Layer) + " move " + std::to_string(int(c.move)));
        BoardCursor cursor = c.from;
        ASSERT_TRUE(MoveBoardCursor(board, cursor, c.move));
        EXPECT_TRUE(cursor.Shown);
        EXPECT_EQ(std::tuple(cursor.Column, cursor.Row, cursor.Layer),
                  std::tuple(c.to.Column, c.to.Row, c.to.Layer));
    }
}

// The first key only shows the cursor, on the first free tile in reading
// order; after a pick it goes to the free tile nearest its place, and it hides
// on an empty board.
TEST(BoardCursor, ShowsFirstFollowsPicksAndHides) {
    Board board = BuildLevel(5);
    BoardCursor cursor;
    ASSERT_TRUE(MoveBoardCursor(board, cursor, FocusMove::Left));
    ASSERT_TRUE(cursor.Shown);
    EXPECT_TRUE(CursorOnFreeTile(board, cursor));
    // The layer-1 tile reaches into the height of layer 0's first row, left of (2, 0).
    EXPECT_EQ(std::tuple(cursor.Column, cursor.Row, cursor.Layer), std::tuple(0, 0, 1));

    // Walking with every move never lands on a covered or empty cell.
    for (int i = 0; i < 40; ++i) {
        MoveBoardCursor(board, cursor, FocusMove(i % 6));
        ASSERT_TRUE(CursorOnFreeTile(board, cursor)) << i;
    }

    // Pick the layer-1 tile: the cursor moves to the nearest of the tiles it
    // freed; all four are as near, and the board's first wins.
    cursor = At(0, 0, 1);
    int32_t x = 0, y = 0;
    CellClickPoint(board, 0, 0, 1, x, y);
    PickedTile picked;
    ASSERT_TRUE(PickAt(board, x, y, picked));
    KeepCursorOnFreeTile(board, cursor);
    EXPECT_TRUE(CursorOnFreeTile(board, cursor));
    EXPECT_EQ(cursor.Layer, 0);
    EXPECT_EQ(std::tuple(cursor.Column, cursor.Row), std::tuple(0, 0));

    for (int32_t l = 0; l < BoardLayers; ++l)
        for (int32_t r = 0; r < BoardRows; ++r)
            for (int32_t c = 0; c < BoardColumns; ++c) board.Cell(c, r, l).Picture = NoPicture;
    ComputeCovered(board);
    KeepCursorOnFreeTile(board, cursor);
    EXPECT_FALSE(cursor.Shown);
    EXPECT_FALSE(MoveBoardCursor(board, cursor, FocusMove::Right));
}

// Keys and controller buttons to actions; a held Enter chooses once.
TEST(NavInput, KeysAndButtonsToActions) {
    struct KeyCase {
        int32_t scancode;
        bool shift, repeat;
        int32_t action;
    };
    const KeyCase keys[] = {
        {82, false, false, int32_t(NavAction::Up)},        // up arrow
        {81, false, true, int32_t(NavAction::Down)},       // down arrow, repeating
        {80, false, false, int32_t(NavAction::Left)},      // left arrow
        {79, false, false, int32_t(NavAction::Right)},     // right arrow
        {92, false, false, int32_t(NavAction::Left)},      // keypad 4
        {43, false, false, int32_t(NavAction::Next)},      // Tab
        {43, true, false, int32_t(NavAction::Previous)},   // Shift+Tab
        {40, false, false, int32_t(NavAction::Activate)},  // Return
        {88, false, false, int32_t(NavAction::Activate)},  // keypad Enter
        {44, false, false, int32_t(NavAction::Activate)},  // Space
        {40, false, true, -1},                             // Return held
        {41, false, false, -1},                            // Escape keeps its own way
        {16, false, false, -1},                            // M
    };
    for (const KeyCase& k : keys)
        EXPECT_EQ(NavActionOfKey(k.scancode, k.shift, k.repeat), k.action) << k.scancode;
    struct ButtonCase {
        int32_t button, action;
    };
    const ButtonCase buttons[] = {
        {0, int32_t(NavAction::Activate)},  // A
        {1, int32_t(NavAction::Back)},      // B
        {2, -1},                            // X
        {6, int32_t(NavAction::Pause)},     // Start
        {11, int32_t(NavAction::Up)},
        {12, int32_t(NavAction::Down)},
        {13, int32_t(NavAction::Left)},
        {14, int32_t(NavAction::Right)},
    };
    for (const ButtonCase& b : buttons)
        EXPECT_EQ(NavActionOfControllerButton(b.button), b.action) << b.button;
}

// The stick: one move per push past the threshold, the next only after it
// came back near the middle.
TEST(NavInput, StickPushesOnceUntilItRests) {
    StickAxis axis;
    const std::pair<int32_t, int32_t> steps[] = {
        {0, 0},    {10000, 0}, {20000, 1},   {32767, 0},  {12000, 0}, {20000, 0},
        {7000, 0}, {-5000, 0}, {-16000, -1}, {-30000, 0}, {0, 0},     {16000, 1},
    };
    for (const auto& [value, way] : steps) EXPECT_EQ(StepStickAxis(axis, value), way) << value;
}

// A controller has no Tab: the four directions alone reach every pick of a
// winning order, on flat boards and on three layers, at a small and a large size.
TEST(BoardCursor, TheFourDirectionsReachEveryPick) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{3840, 2160}}) {
        const LayoutMetrics m = ComputeLayout(w, h);
        for (int32_t level : {1, 5, 23, 47, 76}) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(w));
            std::vector<SolverMove> picks;
            ASSERT_TRUE(SolveLevel(*FindLevelRecord(level), picks));
            RecordCursor cells = OpenRecord(*FindLevelRecord(level));
            const LevelHeader header = ReadLevelHeader(cells);
            KindPictureTable kinds{};
            for (int32_t i = 0; i < KindPictureCount; ++i) kinds[size_t(i)] = i + 1;
            auto board = std::make_unique<Board>();
            BuildBoard(*board, MakeBoardMetrics(w, h, m.TileSize), header, cells, kinds);
            EXPECT_FALSE(cursor_keys::KeysToWin(*board, picks, cursor_keys::kPadMoves).empty());
            EXPECT_EQ(board->TileCount, 0);
        }
    }
}

// One of the ring's two bands stands out at least 3:1 from any background.
TEST(FocusRing, ReadsOnEveryBackground) {
    double least = 100;
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                const Colour back{uint8_t(r), uint8_t(g), uint8_t(b), 255};
                least = std::min(least, std::max(ContrastRatio(back, kFocusRingLight),
                                                 ContrastRatio(back, kFocusRingDark)));
            }
    EXPECT_GE(least, 3.0);
}

namespace {
struct FocusRingDrawing : RealGameTest {};
}  // namespace

// The ring lies just outside its rectangle, light band inside, dark outside,
// each `band` pixels, and leaves the inside alone.
TEST_F(FocusRingDrawing, BandsLieJustOutsideTheRectangle) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    const Colour grey{128, 128, 128, 255};
    ClearScreen(grey);
    DrawFocusRing({100, 100, 200, 150}, 3);
    Image shot;
    ASSERT_TRUE(ReadScreen(shot));
    struct Case {
        int32_t x, y;
        Colour expected;
    };
    const Case cases[] = {
        // Across the middle row, left to right.
        {93, 125, grey},
        {94, 125, kFocusRingDark},
        {96, 125, kFocusRingDark},
        {97, 125, kFocusRingLight},
        {99, 125, kFocusRingLight},
        {100, 125, grey},
        {199, 125, grey},
        {200, 125, kFocusRingLight},
        {202, 125, kFocusRingLight},
        {203, 125, kFocusRingDark},
        {205, 125, kFocusRingDark},
        {206, 125, grey},
        // Down the middle column.
        {150, 93, grey},
        {150, 94, kFocusRingDark},
        {150, 97, kFocusRingLight},
        {150, 100, grey},
        {150, 149, grey},
        {150, 150, kFocusRingLight},
        {150, 153, kFocusRingDark},
        {150, 156, grey},
        // The corners are closed.
        {94, 94, kFocusRingDark},
        {97, 97, kFocusRingLight},
        {202, 152, kFocusRingLight},
        {205, 155, kFocusRingDark},
    };
    for (const Case& c : cases) {
        const uint8_t* px = &shot.rgba[(size_t(c.y) * size_t(shot.width) + size_t(c.x)) * 4];
        EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}),
                  (std::array<int, 3>{c.expected.r, c.expected.g, c.expected.b}))
            << c.x << "," << c.y;
    }
}
