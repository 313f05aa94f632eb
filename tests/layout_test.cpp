/*
 * Pins the arithmetic behind the window and screen layout to exact expected numbers. The tests
 * follow the path a screen size takes: a resolution text becomes a pixel size, the size gets an
 * aspect class from 0 to 8, the class gives a design width, and ComputeLayout turns that into
 * tile, panel, title and HUD measures. Further tests cover window placement, scaling, log texts
 * and the logo choice. Each test builds its own inputs and shares no state, so they run in any
 * order. Most expected lengths are results of truncating integer steps, so reordering a
 * multiplication and a division in the layout code can show up here as a difference of one pixel.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zelvan::ui;

TEST(LayoutResolution, TableTextsAndSizes) {
    ResolutionTable table;
    ReadResolutionTable(table);
    // Sized by kResolutionCount, so raising that constant without adding a row leaves {0, 0} at
    // the end and the new table entry is compared with 0x0. The rows must stand in table order,
    // because the loop pairs them by index.
    const PixelSize expected[kResolutionCount] = {
        {1024, 576},  {1280, 720},  {1366, 768},  {1600, 900},  {1920, 1080},
        {2048, 1152}, {2560, 1440}, {2880, 1620}, {3200, 1800}, {3840, 2160},
    };
    for (int32_t i = 0; i < kResolutionCount; ++i) {
        PixelSize s = ParseResolutionText(table[i].Text);
        EXPECT_EQ(s.Width, expected[i].Width) << i;
        EXPECT_EQ(s.Height, expected[i].Height) << i;
        // Every built-in size is 16:9.
        EXPECT_EQ(ClassifyAspectRatio(s.Width, s.Height), 3) << table[i].Text;
    }
    EXPECT_EQ(kHighestResolutionIndex, 9);
}

// Each side of the x is read as atoi would read it: leading blanks are skipped, a sign is kept,
// and reading stops at the first other character, so "12a0x7b" gives 12 and 7. A missing side or a
// missing x gives 0 for that side, and a number too large for the type stops at INT32_MAX.
// Negative results pass through, so the parser does no range check of its own.
TEST(LayoutResolution, TextParsingLikeAtoi) {
    struct Case {
        const char* text;
        int32_t w, h;
    } cases[] = {
        {"1280x720", 1280, 720},
        {"  800x 600", 800, 600},
        {"+640x-480", 640, -480},
        {"x720", 0, 720},
        {"1280x", 1280, 0},
        {"12a0x7b", 12, 7},
        {"1280", 1280, 0},
        {"", 0, 0},
        {"99999999999x1", INT32_MAX, 1},
    };
    for (const Case& c : cases) {
        PixelSize s = ParseResolutionText(c.text);
        EXPECT_EQ(s.Width, c.w) << c.text;
        EXPECT_EQ(s.Height, c.h) << c.text;
    }
}

// Classes go by the ratio to two decimals, and one class can take several: 1360x768 is 1.77 and
// 1366x768 is 1.78, both class 3. The design width is the full width up to class 4. Class 6 drops
// five of 21 parts, dividing first: 3440 / 21 = 163, and 3440 - 163 * 5 = 2625. Class 7 halves the
// width. Class 8 takes the smaller of the width and 16/9 of the height, so 3840x1600 gives 2844
// and 1000x1000 stays 1000. A height of 0 must not be divided by; it yields class 8 and keeps the
// width.
TEST(LayoutAspect, ClassesByTwoDecimalText) {
    struct Case {
        int32_t w, h, cls, design;
    } cases[] = {
        {1920, 1080, 3, 1920}, {1366, 768, 3, 1366},
        {1360, 768, 3, 1360},  {1440, 960, 0, 1440},
        {1024, 768, 1, 1024},  {1280, 1024, 2, 1280},
        {1920, 1200, 4, 1920}, {2048, 1080, 5, 1928},
        {2560, 1080, 6, 1955}, {3440, 1440, 6, 3440 - 163 * 5},
        {5120, 1440, 7, 2560}, {3840, 1600, 8, 2844},
        {2400, 1080, 8, 1920}, {5760, 1080, 8, 1920},
        {1000, 1000, 8, 1000}, {800, 0, 8, 800},
    };
    for (const Case& c : cases) {
        int32_t cls = ClassifyAspectRatio(c.w, c.h);
        EXPECT_EQ(cls, c.cls) << c.w << "x" << c.h;
        EXPECT_EQ(DesignWidth(cls, c.w, c.h), c.design) << c.w << "x" << c.h;
    }
}

// At this size the links between fields can be checked by hand. The tile is 1920 / 15 = 128, and
// row pitch and layer lift add up to it. Badge and menu bar keep a quarter tile, 32, from the
// screen edges: 1920 - 2 * 128 - 32 = 1632 and 1080 - 128 - 32 = 920.
TEST(LayoutMetricsTest, FullHdEveryNamedField) {
    LayoutMetrics m = ComputeLayout(1920, 1080, 1.0);
    EXPECT_EQ(m.AspectRatio, 3);
    EXPECT_EQ(m.DesignWidth, 1920);
    EXPECT_EQ(m.TileSize, 128);
    EXPECT_EQ(m.RowPitch, 112);
    EXPECT_EQ(m.LayerLift, 16);
    EXPECT_EQ(m.LongButtonWidth, 267);
    EXPECT_EQ(m.ButtonHeight, 62);
    EXPECT_EQ(m.MainMenuPanelWidth, 329);
    EXPECT_EQ(m.MainMenuPanelHeight, 527);
    EXPECT_EQ(m.PauseMenuPanelWidth, 329);
    EXPECT_EQ(m.PauseMenuPanelHeight, 341);
    EXPECT_EQ(m.SettingsPanelWidth, 823);
    EXPECT_EQ(m.SettingsPanelHeight, 558);
    EXPECT_EQ(m.HelpPanelWidth, 823);
    EXPECT_EQ(m.AllCompletedPanelHeight, 558);
    EXPECT_EQ(m.CreditsPanelWidth, 494);
    EXPECT_EQ(m.CreditsPanelHeight, 620);
    EXPECT_EQ(m.StartMenuPanelWidth, 411);
    // Panel heights follow from the width already truncated, not from the screen: 411 * 1054 / 822
    // = 527.
    EXPECT_EQ(m.StartMenuPanelHeight, 411 * 1054 / 822);
    EXPECT_EQ(m.QuitConfirmPanelWidth, 329);
    EXPECT_EQ(m.QuitConfirmPanelHeight, 329 * 494 / 658);
    EXPECT_EQ(m.TitleWidth, 960);
    EXPECT_EQ(m.TitleHeight, 637);
    EXPECT_EQ(m.TitleX, 480);
    EXPECT_EQ(m.TitleY, 222);
    EXPECT_EQ(m.TitleGrowth, 16);
    EXPECT_EQ(m.LevelBadgeX, 32);
    EXPECT_EQ(m.LevelBadgeY, 920);
    EXPECT_EQ(m.MenuBarX, 1632);
    EXPECT_EQ(m.MenuBarY, 920);
    // The menu button is a square of ButtonHeight, 62, inside the two-tile bar. Its margin is (128
    // - 62) / 2 = 33 above, below and to the right: 1632 + 256 - 33 = 1855.
    EXPECT_EQ(m.MenuButtonLeft, 1793);
    EXPECT_EQ(m.MenuButtonTop, 953);
    EXPECT_EQ(m.MenuButtonRight, 1855);
    EXPECT_EQ(m.MenuButtonBottom, 1015);
    EXPECT_EQ(m.ScreenCentreX, 960);
    EXPECT_EQ(m.ScreenCentreY, 540);
    EXPECT_EQ(m.StarHalf, 32);
    EXPECT_EQ(m.StarStep, 16);
    const StarOffset drift[6] = {{16, 2}, {16, 8}, {16, 16}, {8, 16}, {2, 16}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m.StarDrift[i].Dx, drift[i].Dx) << i;
        EXPECT_EQ(m.StarDrift[i].Dy, drift[i].Dy) << i;
    }
    EXPECT_EQ(m.BackdropTileSize, 512);
}

// At a design width of 3840 the panels and buttons come out at their unscaled design sizes, which
// are the ratios smaller screens are derived from. The desktop scale of 1.5 is only carried along:
// the lengths are still exactly twice those of the 1920 test where that one did not truncate.
TEST(LayoutMetricsTest, DesignSizeReproducedAt4k) {
    LayoutMetrics m = ComputeLayout(3840, 2160, 1.5);
    EXPECT_EQ(m.DesignWidth, 3840);
    EXPECT_EQ(m.LongButtonWidth, 534);
    EXPECT_EQ(m.ButtonHeight, 124);
    EXPECT_EQ(m.MainMenuPanelWidth, 658);
    EXPECT_EQ(m.MainMenuPanelHeight, 1054);
    EXPECT_EQ(m.StartMenuPanelWidth, 822);
    EXPECT_EQ(m.StartMenuPanelHeight, 1054);
    EXPECT_EQ(m.PauseMenuPanelHeight, 682);
    EXPECT_EQ(m.SettingsPanelWidth, 1646);
    EXPECT_EQ(m.SettingsPanelHeight, 1116);
    EXPECT_EQ(m.CreditsPanelWidth, 988);
    EXPECT_EQ(m.CreditsPanelHeight, 1240);
    EXPECT_EQ(m.TitleWidth, 1920);
    EXPECT_EQ(m.TitleHeight, 1274);
    EXPECT_DOUBLE_EQ(m.DesktopScale, 1.5);
}

TEST(LayoutMetricsTest, OtherScreens) {
    struct Case {
        // Layer lift is what the truncated row pitch leaves of the tile, while title growth is an
        // eighth of the tile, so they can differ: for a tile of 68, pitch is 68 * 7 / 8 = 59, lift
        // is 9 and growth is 8. menuBarX counts from the full screen width, not the design width:
        // 2560 - 2 * 130 - 32 = 2268.
        int32_t w, h, cls, design, tile, rowPitch, layerLift, buttonHeight, growth, menuBarX;
    } cases[] = {
        // Smallest table entry: every halving and product truncates.
        {1024, 576, 3, 1024, 68, 59, 9, 32, 8, 871},
        // Wide screens: the layout narrows, the HUD keeps the full width.
        {2560, 1080, 6, 1955, 130, 113, 17, 62, 16, 2268},
        {5120, 1440, 7, 2560, 170, 148, 22, 82, 21, 4738},
        {2048, 1080, 5, 1928, 128, 112, 16, 62, 16, 1760},
        // Wider than every class: laid out on the 16:9 area of its height.
        {3840, 1600, 8, 2844, 189, 165, 24, 91, 23, 3415},
        {1366, 768, 3, 1366, 91, 79, 12, 43, 11, 1162},
        {1360, 768, 3, 1360, 90, 78, 12, 43, 11, 1158},
    };
    for (const Case& c : cases) {
        LayoutMetrics m = ComputeLayout(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(m.AspectRatio, c.cls);
        EXPECT_EQ(m.DesignWidth, c.design);
        EXPECT_EQ(m.TileSize, c.tile);
        EXPECT_EQ(m.RowPitch, c.rowPitch);
        EXPECT_EQ(m.LayerLift, c.layerLift);
        EXPECT_EQ(m.ButtonHeight, c.buttonHeight);
        EXPECT_EQ(m.TitleGrowth, c.growth);
        EXPECT_EQ(m.MenuBarX, c.menuBarX);
        EXPECT_EQ(m.BackdropTileSize, c.tile * 4);
    }
    // 1024 x 576 button height spelled out: 142 * 124 / 534 = 32.
    EXPECT_EQ(ComputeLayout(1024, 576).LongButtonWidth, 142);
}

// Screens clearly narrower than 16:9 lay out their panels and buttons for the
// width of a 16:9 screen of their height (no wider than keeps a tenth of the
// width beside the settings panel); the board keeps the tile size of the full
// width, and 16:9 and wider screens are laid out as before.
TEST(LayoutMetricsTest, NarrowScreensGetPanelsOfTheirHeight) {
    // design sets the tile and panel sets the buttons and panels, so the two must not be swapped.
    // For 1024x768 the tile is 1024 / 15 = 68, but panels use 768 * 16 / 9 = 1365. On 1080x1920
    // that rule would give 3413; the cap cuts it to 2267, which makes the settings panel 971 wide,
    // just under nine tenths of 1080.
    struct Case {
        int32_t w, h, design, panel, tile, longButton, buttonHeight, mainMenuW, mainMenuH,
            settingsW;
    } cases[] = {
        {1024, 768, 1024, 1365, 68, 189, 43, 233, 373, 585},
        {1280, 1024, 1280, 1820, 85, 253, 58, 311, 498, 780},
        {1440, 960, 1440, 1706, 96, 237, 55, 292, 467, 731},    // 3:2
        {1920, 1200, 1920, 2133, 128, 296, 68, 365, 584, 914},  // 16:10
        // Tall: the settings panel keeps a tenth of the width free.
        {1080, 1920, 1080, 2267, 72, 315, 73, 388, 621, 971},
        // 16:9 within 2 %, and wider: as designed.
        {1920, 1080, 1920, 1920, 128, 267, 62, 329, 527, 823},
        {1360, 768, 1360, 1360, 90, 189, 43, 233, 373, 582},
        {2560, 1080, 1955, 1955, 130, 271, 62, 334, 535, 838},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const LayoutMetrics m = ComputeLayout(c.w, c.h);
        EXPECT_EQ(m.DesignWidth, c.design);
        EXPECT_EQ(m.PanelDesignWidth, c.panel);
        EXPECT_EQ(m.TileSize, c.tile);
        EXPECT_EQ(m.LongButtonWidth, c.longButton);
        EXPECT_EQ(m.ButtonHeight, c.buttonHeight);
        EXPECT_EQ(m.MainMenuPanelWidth, c.mainMenuW);
        EXPECT_EQ(m.MainMenuPanelHeight, c.mainMenuH);
        EXPECT_EQ(m.SettingsPanelWidth, c.settingsW);
        // Half the button height, held to the limits: 43 / 2 = 21 is raised to 24, while 73 / 2 =
        // 36 stays.
        EXPECT_EQ(m.PointerSize, std::clamp(c.buttonHeight / 2, 24, 64));
        // Every panel on the screen.
        EXPECT_LE(m.SettingsPanelWidth, m.ScreenWidth);
        EXPECT_LE(m.CreditsPanelHeight, m.ScreenHeight);
        EXPECT_LE(m.MainMenuPanelHeight, m.ScreenHeight);
    }
}

// The full-screen pointer grows with the buttons, between 24 and 64 pixels.
TEST(LayoutMetricsTest, PointerScalesWithTheButtons) {
    // Both limits are reached: 1024x576 has buttons 32 high, whose half, 16, is raised to 24, and
    // 7680x4320 has 248, whose half, 124, is cut to 64.
    const struct {
        int32_t w, h, pointer;
    } cases[] = {{1024, 576, 24},  {1024, 768, 24},  {1920, 1080, 31},
                 {2560, 1440, 41}, {3840, 2160, 62}, {7680, 4320, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(ComputeLayout(c.w, c.h).PointerSize, c.pointer) << c.w << "x" << c.h;
}

// The width 1002 is chosen for its odd title width of 501. With 1024 the title is 512 wide and
// both formulas give 256, so a changed order of halving would go unnoticed.
TEST(LayoutMetricsTest, HalvingsTakenSeparately) {
    // W/2 - TW/2 differs from (W - TW)/2 when the title width is odd.
    LayoutMetrics m = ComputeLayout(1002, 564);
    EXPECT_EQ(m.TitleWidth, 501);
    EXPECT_EQ(m.TitleX, 251);  // 501 - 250, not (1002 - 501) / 2 = 250
}

// Each axis is held at 0 on its own, so a window too wide for the desktop is still centred
// vertically: 2048x1000 on 1920x1080 lands at 0, 40. Without the limit, its left edge would be at
// -64.
TEST(LayoutWindow, CentringNeverNegative) {
    struct Case {
        int32_t dw, dh, ww, wh, x, y;
    } cases[] = {
        {1920, 1080, 1280, 720, 320, 180}, {1920, 1080, 1920, 1080, 0, 0},
        {1920, 1080, 3840, 2160, 0, 0},    {1920, 1080, 1366, 768, 277, 156},
        {1920, 1080, 2048, 1000, 0, 40},   {1280, 1024, 1024, 1152, 128, 0},
    };
    for (const Case& c : cases) {
        WindowPosition p = CentreWindow(c.dw, c.dh, c.ww, c.wh);
        EXPECT_EQ(p.X, c.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(p.Y, c.y) << c.ww << "x" << c.wh;
    }
}

TEST(LayoutWindow, ScaledLengthsAndFonts) {
    // Unlike the layout lengths, this division is not truncated: 1366 / 1.5 is 910.67 and gives
    // 911. A scale of 0 returns the length unchanged instead of dividing by it.
    EXPECT_EQ(ScaledWindowLength(1920, 1.25), 1536);
    EXPECT_EQ(ScaledWindowLength(1366, 1.5), 911);
    EXPECT_EQ(ScaledWindowLength(1280, 0.0), 1280);
    EXPECT_EQ(FontPointSize(kTitleFontSize, 1.0), 42);
    EXPECT_EQ(FontPointSize(kButtonFontSize, 1.5), 33);
    EXPECT_EQ(FontPointSize(kBodyFontSize, 1.25), 24);
    EXPECT_EQ(FontPointSize(kBannerFontSize, 1.75), 34);
}

TEST(LayoutLogText, LabelsAndValues) {
    EXPECT_EQ(WindowTitle("example.org"), "Zelvan 1.0.0.0 - Marrowgate (example.org)");
    EXPECT_EQ(OpeningScreenLabel(WindowStyle::FullScreen), "Opening screen (Fullscreen):");
    EXPECT_EQ(OpeningScreenLabel(WindowStyle::Captioned), "Opening screen (Windowed):");
    EXPECT_EQ(OpeningScreenLabel(WindowStyle::Borderless), "Opening screen (Borderless):");
    EXPECT_EQ(FormatDesktopScale(1.0), "1");
    EXPECT_EQ(FormatDesktopScale(1.25), "1.25");
    EXPECT_EQ(FormatDesktopScale(1.5), "1.5");
    EXPECT_EQ(FormatDesktopScale(2.0), "2");

    LayoutMetrics m = ComputeLayout(1920, 1080, 1.25);
    std::vector<LogPair> start = LayoutLog(m, true);
    // ASSERT rather than EXPECT, because the lines below index the vector and must not run if it
    // is shorter.
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[0].Label, "AspectRatio:");
    EXPECT_EQ(start[0].Value, "3");
    EXPECT_EQ(start[1].Label, "DesktopScale:");
    EXPECT_EQ(start[1].Value, "1.25");
    EXPECT_EQ(LayoutLog(m, false).size(), 1u);  // a reopen writes no scale line

    std::vector<LogPair> tiles = TileSizeLog(m);
    ASSERT_EQ(tiles.size(), 3u);
    // Labels are compared character for character: these end in a blank, while the layout labels
    // above do not. The desktop and opened-display labels further down also differ in case,
    // ScreenWidth against Screenwidth, so they cannot share one constant.
    EXPECT_EQ(tiles[0].Label, "TileSize: ");
    EXPECT_EQ(tiles[0].Value, "128");
    EXPECT_EQ(tiles[1].Label, "OffsetX: ");
    EXPECT_EQ(tiles[2].Label, "OffsetY: ");
    EXPECT_EQ(tiles[2].Value, "0");

    std::vector<LogPair> desk = DesktopSizeLog(2560, 1440);
    EXPECT_EQ(desk[0].Label, "ScreenWidth:");
    EXPECT_EQ(desk[1].Label, "ScreenHeight:");
    std::vector<LogPair> opened = OpenedDisplayLog(1280, 720);
    EXPECT_EQ(opened[0].Label, "Screenwidth:");
    EXPECT_EQ(opened[0].Value, "1280");
    EXPECT_EQ(opened[1].Label, "Screenheight:");
}

// The entry depends on class and width, the log line on class alone. Widths up to 1920 take the
// _1920 picture and 1921 already takes the larger one, as the 16:9 rows show. Custom screens
// borrow the 16:9 pictures but still log "custom", and the width limit applies to them too, so
// 1080x1920 gets the _1920 one.
TEST(LayoutLogText, StudioLogoPerClassAndWidth) {
    struct Case {
        int32_t width, height;
        const char* entry;
        const char* logLine;
    };
    const Case cases[] = {
        {3840, 2160, "ovh_16x9.png", "AspectRatio:  16:9"},
        {2560, 1440, "ovh_16x9.png", "AspectRatio:  16:9"},
        {1921, 1080, "ovh_16x9.png", "AspectRatio:  16:9"},
        {1920, 1080, "ovh_16x9_1920.png", "AspectRatio:  16:9"},
        {1280, 720, "ovh_16x9_1920.png", "AspectRatio:  16:9"},
        {2560, 1080, "ovh_21x9.png", "AspectRatio:  21:9"},
        {1920, 1200, "ovh_16x10_1920.png", "AspectRatio:  16:10"},
        {1280, 1024, "ovh_5x4_1920.png", "AspectRatio:  5:4"},
        {3840, 1080, "ovh_32x9.png", "AspectRatio:  32:9"},
        {3840, 1600, "ovh_16x9.png", "AspectRatio:  custom"},
        {1080, 1920, "ovh_16x9_1920.png", "AspectRatio:  custom"},
    };
    for (const Case& c : cases) {
        const int32_t aspect = ClassifyAspectRatio(c.width, c.height);
        // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(StudioLogoEntry(aspect, c.width), c.entry) << c.width << "x" << c.height;
        EXPECT_EQ(StudioLogoLogLine(aspect), c.logLine) << c.width << "x" << c.height;
    }
}
