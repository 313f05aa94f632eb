#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_style.h"

namespace zelvan::ui {
using namespace zelvan::platform;

// ---------------------------------------------------------------------------
// Window resolutions

inline constexpr int32_t kResolutionCount = 10;
inline constexpr int32_t kHighestResolutionIndex = kResolutionCount - 1;

// One selectable window size. The row pictures are display handles that the
// settings screen fills in; 0 means none.
struct ResolutionEntry {
    std::string Text;  // width and height separated by a lower-case "x"
    int32_t NormalRow = 0;
    int32_t HighlightRow = 0;
    int32_t DimRow = 0;
};

using ResolutionTable = std::array<ResolutionEntry, kResolutionCount>;

struct PixelSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// Fills the ten entry texts, smallest first; leaves the row pictures alone.
void ReadResolutionTable(ResolutionTable& table);

// Width and height read from a text such as "1280x720": each side converted
// like C's atoi (blanks, optional sign, digits up to the first other
// character); a side without a number gives 0, a text without "x" has height 0.
PixelSize ParseResolutionText(const std::string& text);

// Whether a window of the entry's size fits on a desktop of this size. A
// desktop of unknown size (0 or less on a side) takes every entry.
bool ResolutionFitsDesktop(const ResolutionEntry& entry, PixelSize desktop);

// The first entry after `index` that fits the desktop, going round to the
// smallest after the largest; an index outside the table steps to the first
// fitting entry. When no entry fits, the smallest (0), the least that overhangs.
int32_t NextFittingResolution(const ResolutionTable& table, int32_t index, PixelSize desktop);

// The largest entry not above `index` that fits the desktop (an index above
// the table counts as its last); the smallest (0) when none of them fits.
int32_t LargestFittingResolution(const ResolutionTable& table, int32_t index, PixelSize desktop);

// ---------------------------------------------------------------------------
// Window title

inline constexpr const char* kStudioWebAddress = "www.marrowgate.example";

// "Zelvan 1.0.0.0 - Marrowgate (" + web address + ")".
std::string WindowTitle(const std::string& webAddress = kStudioWebAddress);

// ---------------------------------------------------------------------------
// Aspect classes and layout metrics

// Aspect classes 0..8: 3:2, 4:3, 5:4, 16:9, 16:10, 17:9, 21:9, 32:9, custom.
inline constexpr int32_t kAspectCustom = 8;

// Classifies width / height by its text with two decimals ("1.78", "2.37").
int32_t ClassifyAspectRatio(int32_t screenWidth, int32_t screenHeight);

// The width the layout is designed for; wide classes keep side margins. A
// custom screen wider than 16:9 is laid out on a 16:9 area of its height.
int32_t DesignWidth(int32_t aspectRatio, int32_t screenWidth, int32_t screenHeight);

// The width the panels and their buttons are laid out for: the design width,
// or on a screen clearly narrower than 16:9 (4:3, 5:4, 16:10) the width of a
// 16:9 screen of its height, so that their text keeps a readable size on the
// extra height; never so wide that the largest panel would leave the screen.
int32_t PanelDesignWidth(int32_t designWidth, int32_t screenWidth, int32_t screenHeight);

struct StarOffset {
    int32_t Dx = 0;
    int32_t Dy = 0;
};

// Every pixel measure derived from the opened display, in the order they are
// computed. All are 32-bit integers except DesktopScale.
struct LayoutMetrics {
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    int32_t AspectRatio = kAspectCustom;
    double DesktopScale = 1.0;
    int32_t DesignWidth = 0;
    int32_t PanelDesignWidth = 0;  // panels and buttons; the board keeps DesignWidth
    int32_t TileSize = 0;
    int32_t RowPitch = 0;
    int32_t LayerLift = 0;
    int32_t LongButtonWidth = 0;
    int32_t ButtonHeight = 0;
    int32_t MainMenuPanelWidth = 0;
    int32_t MainMenuPanelHeight = 0;
    int32_t StartMenuPanelWidth = 0;
    int32_t StartMenuPanelHeight = 0;
    int32_t DeleteConfirmPanelWidth = 0;
    int32_t DeleteConfirmPanelHeight = 0;
    int32_t QuitConfirmPanelWidth = 0;
    int32_t QuitConfirmPanelHeight = 0;
    int32_t LevelFinishedPanelWidth = 0;
    int32_t LevelFinishedPanelHeight = 0;
    int32_t GameOverPanelWidth = 0;
    int32_t GameOverPanelHeight = 0;
    int32_t PauseMenuPanelWidth = 0;
    int32_t PauseMenuPanelHeight = 0;
    int32_t SettingsPanelWidth = 0;
    int32_t SettingsPanelHeight = 0;
    int32_t HelpPanelWidth = 0;
    int32_t HelpPanelHeight = 0;
    int32_t AllCompletedPanelWidth = 0;
    int32_t AllCompletedPanelHeight = 0;
    int32_t CreditsPanelWidth = 0;
    int32_t CreditsPanelHeight = 0;
    int32_t TitleWidth = 0;
    int32_t TitleHeight = 0;
    int32_t TitleX = 0;
    int32_t TitleY = 0;
    int32_t TitleGrowth = 0;
    int32_t LevelBadgeX = 0;
    int32_t LevelBadgeY = 0;
    int32_t MenuBarX = 0;
    int32_t MenuBarY = 0;
    int32_t MenuButtonLeft = 0;
    int32_t MenuButtonTop = 0;
    int32_t MenuButtonRight = 0;
    int32_t MenuButtonBottom = 0;
    int32_t ScreenCentreX = 0;
    int32_t ScreenCentreY = 0;
    int32_t StarHalf = 0;
    int32_t StarStep = 0;
    std::array<StarOffset, 6> StarDrift{};
    int32_t BackdropTileSize = 0;
    // The full-screen pointer's side: half a button, at least 24 and at most
    // the 64 pixels it is drawn at.
    int32_t PointerSize = 0;
};

inline constexpr int32_t kLeastPointerSize = 24;
inline constexpr int32_t kPointerPictureSize = 64;

// Classifies the aspect ratio and fills every field from the display size.
LayoutMetrics ComputeLayout(int32_t screenWidth, int32_t screenHeight, double desktopScale = 1.0);

// Font size in points for a design size S: S / vertical scale, rounded.
int32_t FontPointSize(int32_t designSize, double verticalScale);

// Design sizes of the six fonts.
inline constexpr int32_t kTitleFontSize = 42;
inline constexpr int32_t kButtonFontSize = 50;
inline constexpr int32_t kRowFontSize = 50;
inline constexpr int32_t kBodyFontSize = 30;
inline constexpr int32_t kBannerFontSize = 60;
inline constexpr int32_t kBadgeFontSize = 60;

// ---------------------------------------------------------------------------
// Window placement

struct WindowPosition {
    int32_t X = 0;
    int32_t Y = 0;
};

// Centres a window on the desktop, but never at a negative position: a window
// larger than the desktop starts at its left or top edge.
WindowPosition CentreWindow(int32_t desktopWidth, int32_t desktopHeight, int32_t windowWidth,
                            int32_t windowHeight);

// A physical pixel length in the platform's scaled window units, rounded.
int32_t ScaledWindowLength(int32_t pixels, double scale);

// ---------------------------------------------------------------------------
// Studio logo entry per aspect class

// Archive entry of the studio logo for an aspect class and a screen width: the
// 3840-wide card ("ovh_16x9.png"...), or where the logo is drawn no wider than
// kSmallLogoWidth the same card drawn that wide ("ovh_16x9_1920.png"...), a
// quarter of the pixels to decode on the most common screens.
inline constexpr int32_t kSmallLogoWidth = 1920;
const char* StudioLogoEntry(int32_t aspectRatio, int32_t screenWidth);
// The plain log line written before the logo is read ("AspectRatio:  16:9").
std::string StudioLogoLogLine(int32_t aspectRatio);

// ---------------------------------------------------------------------------
// Log lines, as label/value pairs for LogEntry

struct LogPair {
    std::string Label;
    std::string Value;
};

// "Opening screen (Fullscreen):" / "(Windowed):" / "(Borderless):".
std::string OpeningScreenLabel(WindowStyle style);
// The desktop size at start-up: "ScreenWidth:", "ScreenHeight:".
std::vector<LogPair> DesktopSizeLog(int32_t width, int32_t height);
// After a successful opening: "Screenwidth:", "Screenheight:".
std::vector<LogPair> OpenedDisplayLog(int32_t width, int32_t height);
// "AspectRatio:" with the class, plus "DesktopScale:" at start-up only.
std::vector<LogPair> LayoutLog(const LayoutMetrics& m, bool startUp);
// "TileSize: ", "OffsetX: ", "OffsetY: " after the panels are built.
std::vector<LogPair> TileSizeLog(const LayoutMetrics& m);
// A scale factor as a decimal without trailing zeros: "1", "1.25", "1.5".
std::string FormatDesktopScale(double scale);

}  // namespace zelvan::ui
