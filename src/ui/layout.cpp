/*
 * Turns a display size into the pixel measures the screens are laid out with, and answers related
 * questions about window sizes, window placement, logo cards and log lines. ComputeLayout leads:
 * it classifies the aspect ratio, takes the design width from that class and the panel width from
 * the design width, then scales tiles, panels and buttons from those two widths. Resolution texts
 * are parsed anew for each fitting test, so the table's text is the one source of a window's size.
 * The functions share no changing state; results depend on the arguments and the constant tables.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelvan::ui {

namespace {

constexpr const char* kResolutionTexts[kResolutionCount] = {
    "1024x576",  "1280x720",  "1366x768",  "1600x900",  "1920x1080",
    "2048x1152", "2560x1440", "2880x1620", "3200x1800", "3840x2160",
};

// atoi without its undefined overflow: saturates at the int32 range.
int32_t ReadInteger(const std::string& text, size_t begin, size_t end) {
    size_t i = begin;
    while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                       text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at one past INT32_MAX lets a minus sign still reach INT32_MIN, while
        // the clamps below bring a positive one back to INT32_MAX. Capping after every digit also
        // keeps value * 10 well inside 64 bits, however long the text is.
        if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return int32_t(value);
}

struct AspectClassText {
    const char* Text;
    int32_t Class;
};

constexpr AspectClassText kAspectTexts[] = {
    {"1.50", 0}, {"1.33", 1}, {"1.25", 2}, {"1.77", 3}, {"1.78", 3}, {"1.60", 4}, {"1.89", 5},
    {"1.90", 5}, {"2.37", 6}, {"2.38", 6}, {"2.39", 6}, {"3.55", 7}, {"3.56", 7},
};

struct LogoEntry {
    const char* Name;
    const char* Entry;
    const char* Smaller;  // the same card kSmallLogoWidth wide
};

// Indexed by aspect class, so the rows must stay in class order with custom last. Custom has no
// card of its own and borrows the 16:9 one.
constexpr LogoEntry kLogoEntries[kAspectCustom + 1] = {
    {"3:2", "ovh_3x2.png", "ovh_3x2_1920.png"},       {"4:3", "ovh_4x3.png", "ovh_4x3_1920.png"},
    {"5:4", "ovh_5x4.png", "ovh_5x4_1920.png"},       {"16:9", "ovh_16x9.png", "ovh_16x9_1920.png"},
    {"16:10", "ovh_16x10.png", "ovh_16x10_1920.png"}, {"17:9", "ovh_17x9.png", "ovh_17x9_1920.png"},
    {"21:9", "ovh_21x9.png", "ovh_21x9_1920.png"},    {"32:9", "ovh_32x9.png", "ovh_32x9_1920.png"},
    {"custom", "ovh_16x9.png", "ovh_16x9_1920.png"},
};

int32_t ClampedClass(int32_t aspectRatio) {
    return aspectRatio < 0 || aspectRatio > kAspectCustom ? kAspectCustom : aspectRatio;
}

}  // namespace

void ReadResolutionTable(ResolutionTable& table) {
    for (int32_t i = 0; i < kResolutionCount; ++i) table[i].Text = kResolutionTexts[i];
}

PixelSize ParseResolutionText(const std::string& text) {
    size_t x = text.find('x');
    if (x == std::string::npos) return {ReadInteger(text, 0, text.size()), 0};
    return {ReadInteger(text, 0, x), ReadInteger(text, x + 1, text.size())};
}

bool ResolutionFitsDesktop(const ResolutionEntry& entry, PixelSize desktop) {
    if (desktop.Width <= 0 || desktop.Height <= 0) return true;
    const PixelSize size = ParseResolutionText(entry.Text);
    return size.Width <= desktop.Width && size.Height <= desktop.Height;
}

int32_t NextFittingResolution(const ResolutionTable& table, int32_t index, PixelSize desktop) {
    // Starting one past the current entry makes that entry the last of the ten tried, so it is
    // returned again when it alone fits. From index 9 the start is 10, which the modulo below
    // brings round to 0.
    const int32_t start = index >= 0 && index < kResolutionCount ? index + 1 : 0;
    for (int32_t k = 0; k < kResolutionCount; ++k) {
        const int32_t i = (start + k) % kResolutionCount;
        if (ResolutionFitsDesktop(table[size_t(i)], desktop)) return i;
    }
    return 0;
}

int32_t LargestFittingResolution(const ResolutionTable& table, int32_t index, PixelSize desktop) {
    // A negative index skips the loop and gives 0.
    for (int32_t i = index < kResolutionCount ? index : kHighestResolutionIndex; i >= 0; --i)
        if (ResolutionFitsDesktop(table[size_t(i)], desktop)) return i;
    return 0;
}

std::string WindowTitle(const std::string& webAddress) {
    return "Zelvan 1.0.0.0 - Marrowgate (" + webAddress + ")";
}

int32_t ClassifyAspectRatio(int32_t screenWidth, int32_t screenHeight) {
    // Keeps the division below from producing infinity or NaN.
    if (screenHeight == 0) return kAspectCustom;
    char text[64];
    // Rounds rather than cuts: 3440 / 1440 = 2.3889 gives "2.39", class 6. The table is written
    // with a decimal point, so the match relies on a numeric locale that prints one.
    std::snprintf(text, sizeof text, "%.2f", double(screenWidth) / double(screenHeight));
    for (const AspectClassText& a : kAspectTexts)
        if (std::string(text) == a.Text) return a.Class;
    return kAspectCustom;
}

int32_t DesignWidth(int32_t aspectRatio, int32_t screenWidth, int32_t screenHeight) {
    const int32_t w = screenWidth;
    switch (aspectRatio) {
        case 5:
            // Rounded down at the division: 4096 gives 4096 - 240 = 3856.
            return w - w / 17;
        case 6:
            // Sixteen of 21 parts remain, close to 16:9 of the height: 2560 x 1080 gives 2560 -
            // 121 * 5 = 1955.
            return w - (w / 21) * 5;
        case 7:
            return w / 2;
        case kAspectCustom: {
            // The wide classes above all come down to a 16:9 area of the screen's height;
            // a screen wider than any of them does the same, or the tallest boards would
            // run off the top and into the slot row.
            const int64_t sixteenNinths = int64_t(screenHeight) * 16 / 9;
            // The height test matters because a height of 0 would otherwise give a design width of
            // 0. For 2160 x 1080 the result is 1920.
            return screenHeight > 0 && sixteenNinths < w ? int32_t(sixteenNinths) : w;
        }
        default:
            return w;
    }
}

int32_t PanelDesignWidth(int32_t designWidth, int32_t screenWidth, int32_t screenHeight) {
    const int64_t sixteenNinths = int64_t(screenHeight) * 16 / 9;
    // Within 2 % of 16:9 (1360 x 768 and the like) the screen counts as 16:9.
    if (sixteenNinths * 100 <= int64_t(screenWidth) * 102) return designWidth;
    // The settings panel, the widest (1646 of 3840), keeps a tenth of the
    // screen's width free.
    const int64_t widest = int64_t(screenWidth) * 3840 * 9 / (1646 * 10);
    // On 1280 x 1024 the 16:9 width is 1820 and the limit 2687, so panels use 1820 while the board
    // keeps 1280. The limit takes effect on upright screens: 1080 x 1920 would ask for 3413 but
    // gets 2267, making the settings panel 971 pixels wide.
    return int32_t(std::max<int64_t>(designWidth, std::min(sixteenNinths, widest)));
}

// The order of steps matters, since later fields read earlier ones. At 1920 x 1080 both widths are
// 1920, the tile is 128, the row pitch 112, the layer lift 16 and a button 267 x 62.
// Multiplication comes before division throughout the 3840-based scaling, because 534 / 3840 alone
// would be 0 in integers.
LayoutMetrics ComputeLayout(int32_t screenWidth, int32_t screenHeight, double desktopScale) {
    LayoutMetrics m;
    const int32_t W = screenWidth;
    const int32_t H = screenHeight;
    m.ScreenWidth = W;
    m.ScreenHeight = H;
    m.AspectRatio = ClassifyAspectRatio(W, H);
    m.DesktopScale = desktopScale;
    m.DesignWidth = DesignWidth(m.AspectRatio, W, H);
    const int32_t D = m.DesignWidth;
    m.PanelDesignWidth = PanelDesignWidth(D, W, H);
    const int32_t P = m.PanelDesignWidth;
    m.TileSize = D / 15;
    const int32_t T = m.TileSize;
    m.RowPitch = T * 224 / 256;
    // Taken as the remainder, so pitch and lift add up to exactly one tile whatever the rounding
    // of the pitch.
    m.LayerLift = T - m.RowPitch;
    m.LongButtonWidth = P * 534 / 3840;
    // Heights follow from the already rounded width, not from P, so each picture keeps its own
    // proportions.
    m.ButtonHeight = m.LongButtonWidth * 124 / 534;
    m.MainMenuPanelWidth = P * 658 / 3840;
    m.MainMenuPanelHeight = m.MainMenuPanelWidth * 1054 / 658;
    m.StartMenuPanelWidth = P * 822 / 3840;
    m.StartMenuPanelHeight = m.StartMenuPanelWidth * 1054 / 822;
    m.DeleteConfirmPanelWidth = P * 658 / 3840;
    m.DeleteConfirmPanelHeight = m.DeleteConfirmPanelWidth * 494 / 658;
    m.QuitConfirmPanelWidth = P * 658 / 3840;
    m.QuitConfirmPanelHeight = m.QuitConfirmPanelWidth * 494 / 658;
    // The quit template drawn larger, for the moment a level is won.
    m.LevelFinishedPanelWidth = P * 922 / 3840;
    // The proportions stay those of the 658 x 494 template although the width is 922: at P = 1920
    // the panel is 461 x 346.
    m.LevelFinishedPanelHeight = m.LevelFinishedPanelWidth * 494 / 658;
    m.GameOverPanelWidth = P * 658 / 3840;
    m.GameOverPanelHeight = m.GameOverPanelWidth * 494 / 658;
    m.PauseMenuPanelWidth = P * 658 / 3840;
    m.PauseMenuPanelHeight = m.PauseMenuPanelWidth * 682 / 658;
    m.SettingsPanelWidth = P * 1646 / 3840;
    m.SettingsPanelHeight = m.SettingsPanelWidth * 1116 / 1646;
    m.HelpPanelWidth = P * 1646 / 3840;
    m.HelpPanelHeight = m.HelpPanelWidth * 1116 / 1646;
    m.AllCompletedPanelWidth = P * 1646 / 3840;
    m.AllCompletedPanelHeight = m.AllCompletedPanelWidth * 1116 / 1646;
    m.CreditsPanelWidth = P * 988 / 3840;
    m.CreditsPanelHeight = m.CreditsPanelWidth * 1240 / 988;
    // The title scales with the board's width D, unlike the panels, and so does not grow on narrow
    // screens.
    m.TitleWidth = D * 1920 / 3840;
    m.TitleHeight = m.TitleWidth * 1274 / 1920;
    m.TitleX = W / 2 - m.TitleWidth / 2;
    m.TitleY = H / 2 - m.TitleHeight / 2;
    m.TitleGrowth = T / 8;
    m.LevelBadgeX = T / 4;
    m.LevelBadgeY = H - T - T / 4;
    m.MenuBarX = W - (T + T) - T / 4;
    m.MenuBarY = H - T - T / 4;
    // The bar is two tiles wide and the button sits centred in its second tile. At 1920 x 1080 the
    // bar starts at 1632, so the button runs from 1632 + 128 + 33 = 1793 to 1855.
    m.MenuButtonLeft = m.MenuBarX + T + (T / 2 - m.ButtonHeight / 2);
    m.MenuButtonTop = m.MenuBarY + (T / 2 - m.ButtonHeight / 2);
    m.MenuButtonRight = m.MenuButtonLeft + m.ButtonHeight;
    m.MenuButtonBottom = m.MenuButtonTop + m.ButtonHeight;
    m.ScreenCentreX = W / 2;
    m.ScreenCentreY = H / 2;
    m.StarHalf = T / 4;
    m.StarStep = T / 8;
    const int32_t s = m.StarStep;
    // The offsets turn from mostly rightwards to mostly downwards, and the last one stands still.
    // With a step of 16 they are (16,2), (16,8), (16,16), (8,16), (2,16) and (0,0).
    m.StarDrift = {{{s, s / 8}, {s, s / 2}, {s, s}, {s / 2, s}, {s / 8, s}, {0, 0}}};
    m.BackdropTileSize = T * 4;
    // A 62-pixel button gives 31; at 1024 x 576 the button is 32 high, and its half, 16, is raised
    // to 24.
    m.PointerSize = std::clamp(m.ButtonHeight / 2, kLeastPointerSize, kPointerPictureSize);
    return m;
}

int32_t FontPointSize(int32_t designSize, double verticalScale) {
    // Written as a negated comparison so that NaN is caught along with zero and negative scales.
    if (!(verticalScale > 0)) verticalScale = 1.0;
    return int32_t(std::lround(double(designSize) / verticalScale));
}

WindowPosition CentreWindow(int32_t desktopWidth, int32_t desktopHeight, int32_t windowWidth,
                            int32_t windowHeight) {
    WindowPosition p;
    p.X = windowWidth < desktopWidth ? (desktopWidth - windowWidth) / 2 : 0;
    p.Y = windowHeight < desktopHeight ? (desktopHeight - windowHeight) / 2 : 0;
    return p;
}

int32_t ScaledWindowLength(int32_t pixels, double scale) {
    if (!(scale > 0)) scale = 1.0;
    return int32_t(std::lround(double(pixels) / scale));
}

const char* StudioLogoEntry(int32_t aspectRatio, int32_t screenWidth) {
    const LogoEntry& e = kLogoEntries[ClampedClass(aspectRatio)];
    // A screen exactly kSmallLogoWidth wide already takes the smaller card, which then needs no
    // scaling up.
    return screenWidth <= kSmallLogoWidth ? e.Smaller : e.Entry;
}

std::string StudioLogoLogLine(int32_t aspectRatio) {
    return std::string("AspectRatio:  ") + kLogoEntries[ClampedClass(aspectRatio)].Name;
}

std::string OpeningScreenLabel(WindowStyle style) {
    switch (style) {
        case WindowStyle::FullScreen:
            return "Opening screen (Fullscreen):";
        case WindowStyle::Captioned:
            return "Opening screen (Windowed):";
        case WindowStyle::Borderless:
            // Leaves the switch for the shared return, so a value outside the enumeration also
            // gets this label.
            break;
    }
    return "Opening screen (Borderless):";
}

std::vector<LogPair> DesktopSizeLog(int32_t width, int32_t height) {
    return {{"ScreenWidth:", std::to_string(width)}, {"ScreenHeight:", std::to_string(height)}};
}

std::vector<LogPair> OpenedDisplayLog(int32_t width, int32_t height) {
    // Differs from DesktopSizeLog's labels only by a lower-case letter, which tells the two sizes
    // apart in the log.
    return {{"Screenwidth:", std::to_string(width)}, {"Screenheight:", std::to_string(height)}};
}

std::vector<LogPair> LayoutLog(const LayoutMetrics& m, bool startUp) {
    std::vector<LogPair> lines{{"AspectRatio:", std::to_string(m.AspectRatio)}};
    if (startUp) lines.push_back({"DesktopScale:", FormatDesktopScale(m.DesktopScale)});
    return lines;
}

std::vector<LogPair> TileSizeLog(const LayoutMetrics& m) {
    // Nothing computes board offsets at this point; both are reported as 0.
    return {{"TileSize: ", std::to_string(m.TileSize)}, {"OffsetX: ", "0"}, {"OffsetY: ", "0"}};
}

std::string FormatDesktopScale(double scale) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", scale);
    std::string s = text;
    // "1.2500" becomes "1.25", and "10.0000" first becomes "10." and then "10". The point stops
    // the loop before it can eat zeros of the whole part; a text without a point, such as "inf",
    // is left alone.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace zelvan::ui
