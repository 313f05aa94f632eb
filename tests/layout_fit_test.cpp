// Every level's board, the slot row and the HUD must stay on screen at every
// window size the game offers and at the wide and narrow desktops players have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/level_catalogue.h"
#include "core/slot_bar.h"
#include "ui/layout.h"

using namespace zelvan::core;
using namespace zelvan::ui;

namespace {

struct ScreenSize {
    int32_t Width, Height;
};

std::string SizeText(const ScreenSize& s) {
    return std::to_string(s.Width) + "x" + std::to_string(s.Height);
}

// The screens the check covers: the resolution table, then desktops beyond it.
std::vector<ScreenSize> CheckedScreens() {
    ResolutionTable table;
    ReadResolutionTable(table);
    std::vector<ScreenSize> screens;
    for (const ResolutionEntry& e : table) {
        const PixelSize s = ParseResolutionText(e.Text);
        screens.push_back({s.Width, s.Height});
    }
    // Wider than every aspect class: the layout must shrink to the height.
    screens.push_back({3840, 1600});
    screens.push_back({2400, 1080});
    screens.push_back({5760, 1080});
    // Narrow classes: the full width sets the tile size.
    screens.push_back({1280, 1024});
    screens.push_back({1024, 768});
    screens.push_back({1080, 1920});  // a portrait desktop: custom, full width
    return screens;
}

// What is on screen once a level has started, as the play screen lays it out.
struct PlayScreen {
    LayoutMetrics Layout;
    ::Board Board;
    ::SlotBar Slots;
};

PlayScreen StartLevelOn(const ScreenSize& size, int32_t level) {
    PlayScreen p;
    p.Layout = ComputeLayout(size.Width, size.Height);
    const LayoutMetrics& m = p.Layout;
    const BoardMetrics metrics = MakeBoardMetrics(m.ScreenWidth, m.ScreenHeight, m.TileSize);
    RecordCursor cursor = OpenRecord(*FindLevelRecord(level));
    const LevelHeader header = ReadLevelHeader(cursor);
    KindPictureTable kinds;
    for (int32_t i = 0; i < KindPictureCount; ++i) kinds[i] = i + 1;
    FlyingTile flight;
    PrepareSlotBar(p.Slots, flight, metrics, header.LastSlotIndex, header.TripleCount);
    BuildBoard(p.Board, metrics, header, cursor, kinds);
    return p;
}

bool Inside(int32_t left, int32_t top, int32_t width, int32_t height, int32_t right,
            int32_t bottom) {
    return left >= 0 && top >= 0 && left + width <= right && top + height <= bottom;
}

}  // namespace

TEST(LayoutFit, EveryTileAboveTheSlotRowOnEveryScreen) {
    for (const ScreenSize& size : CheckedScreens()) {
        SCOPED_TRACE(SizeText(size));
        std::string failures;  // the first tile off screen of each level
        int32_t failedLevels = 0;
        for (int32_t level = 1; level <= LevelCount; ++level) {
            const PlayScreen p = StartLevelOn(size, level);
            const int32_t T = p.Layout.TileSize;
            const int32_t slotTop = p.Slots.Slots[0].Top;
            std::string first;
            for (int32_t l = 0; l <= p.Board.MaxLayer && first.empty(); ++l) {
                for (int32_t r = 0; r <= p.Board.MaxRow && first.empty(); ++r) {
                    for (int32_t c = 0; c <= p.Board.MaxColumn && first.empty(); ++c) {
                        const BoardCell& cell = p.Board.Cell(c, r, l);
                        if (cell.Picture == NoPicture) continue;
                        // The picture is a whole tile high, below its click area.
                        if (!Inside(cell.Left, cell.Top, T, T, size.Width, slotTop))
                            first = " level " + std::to_string(level) + " tile at (" +
                                    std::to_string(cell.Left) + ", " + std::to_string(cell.Top) +
                                    ")";
                    }
                }
            }
            if (first.empty()) continue;
            ++failedLevels;
            failures += first;
        }
        EXPECT_EQ(failedLevels, 0)
            << "tile size " << ComputeLayout(size.Width, size.Height).TileSize << ":" << failures;
    }
}

TEST(LayoutFit, SlotRowAndHudOnEveryScreen) {
    for (const ScreenSize& size : CheckedScreens()) {
        SCOPED_TRACE(SizeText(size));
        for (int32_t level = 1; level <= LevelCount; ++level) {
            const PlayScreen p = StartLevelOn(size, level);
            const LayoutMetrics& m = p.Layout;
            const int32_t T = m.TileSize;
            EXPECT_GT(T, 0);
            for (int32_t i = 0; i <= p.Slots.LastSlotIndex; ++i) {
                const SlotRecord& slot = p.Slots.Slots[i];
                EXPECT_TRUE(Inside(slot.Left, slot.Top, T, T, m.ScreenWidth, m.ScreenHeight))
                    << "level " << level << " slot " << i;
            }
            // Level badge and menu bar are both two tiles wide and one high.
            EXPECT_TRUE(
                Inside(m.LevelBadgeX, m.LevelBadgeY, 2 * T, T, m.ScreenWidth, m.ScreenHeight));
            EXPECT_TRUE(Inside(m.MenuBarX, m.MenuBarY, 2 * T, T, m.ScreenWidth, m.ScreenHeight));
            // The slot row lies between the two.
            const SlotRecord& last = p.Slots.Slots[p.Slots.LastSlotIndex];
            EXPECT_GE(p.Slots.Slots[0].Left, m.LevelBadgeX + 2 * T) << "level " << level;
            EXPECT_LE(last.Left + T, m.MenuBarX) << "level " << level;
        }
    }
}

// --- window sizes on the desktop -------------------------------------------------

TEST(LayoutFit, WindowSizesThatFitTheDesktop) {
    ResolutionTable table;
    ReadResolutionTable(table);
    struct Case {
        PixelSize desktop;
        int32_t index, next, largest;
    } cases[] = {
        // 1920 x 1080 takes entries 0 to 4.
        {{1920, 1080}, 3, 4, 3},
        {{1920, 1080}, 4, 0, 4},  // the larger sizes are skipped on the way round
        {{1920, 1080}, 9, 0, 4},
        {{1920, 1080}, 6, 0, 4},
        {{1920, 1080}, -1, 0, 0},
        {{1920, 1080}, 12, 0, 4},
        // Exactly the desktop's size fits; one pixel more does not.
        {{1366, 768}, 1, 2, 1},
        {{1366, 768}, 2, 0, 2},
        {{1365, 768}, 1, 0, 1},
        {{1365, 768}, 9, 0, 1},
        // Both sides count: wide but not tall, tall but not wide.
        {{2560, 1080}, 4, 0, 4},
        {{1920, 1200}, 5, 0, 4},
        {{1024, 768}, 0, 0, 0},
        {{1024, 768}, 9, 0, 0},
        {{3840, 2160}, 8, 9, 8},
        {{3840, 2160}, 9, 0, 9},
        // Nothing fits: the smallest window is the least that overhangs.
        {{800, 600}, 0, 0, 0},
        {{800, 600}, 5, 0, 0},
        // A desktop of unknown size takes every size.
        {{0, 0}, 8, 9, 8},
        {{0, 0}, 9, 0, 9},
        {{1920, 0}, 9, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.Width) + "x" + std::to_string(c.desktop.Height) +
                     " index " + std::to_string(c.index));
        EXPECT_EQ(NextFittingResolution(table, c.index, c.desktop), c.next);
        EXPECT_EQ(LargestFittingResolution(table, c.index, c.desktop), c.largest);
    }
}
