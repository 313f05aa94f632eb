#include "app/display_modes.h"

#include "app/assets.h"
#include "app/fatal_error.h"
#include "app/services.h"
#include "base/archive.h"
#include "base/cursor_file.h"
#include "base/image.h"
#include "platform/display.h"
#include "platform/input.h"
#include "screens/play.h"

namespace zelvan::app {
using namespace zelvan::base;
using namespace zelvan::platform;

namespace {

void LogPairs(const std::vector<LogPair>& pairs) {
    for (const LogPair& p : pairs) LogEntry(p.Label, p.Value);
}

void LoadPointerFile(Game& game) {
    std::vector<uint8_t> bytes;
    if (!ReadDataDirFile(game, "Zelvan.pointer", kMaxPointerFileBytes, bytes)) return;
    CursorImage cursor;
    // A missing or unreadable cursor file leaves the system pointer.
    if (ReadCursorFile(bytes.data(), bytes.size(), cursor))
        SetWindowCursor(cursor.Picture, cursor.HotSpotX, cursor.HotSpotY);
}

// The icon of the desktop entry on the window too; without it the window goes without.
void SetWindowIconFromArchive(Game& game) {
    Archive archive;
    std::vector<uint8_t> bytes;
    Image icon;
    if (OpenArchive(archive, AssetArchivePath(game)) &&
        ReadArchiveEntry(archive, "icon.png", kPictureBufferSize, bytes) &&
        DecodePng(bytes.data(), bytes.size(), false, icon))
        SetGameWindowIcon(icon);
}

}  // namespace

void LoadResolutionTable(Game& game) {
    ReadResolutionTable(game.Resolutions);
}

namespace {
void UseResolution(Game& game, int32_t index) {
    if (index < 0 || index >= kResolutionCount) return;
    const PixelSize size = ParseResolutionText(game.Resolutions[size_t(index)].Text);
    game.ScreenWidth = size.Width;
    game.ScreenHeight = size.Height;
}
}  // namespace

void UseChosenResolution(Game& game) {
    UseResolution(game, game.Settings.Resolution);
}

void FitResolutionToDesktop(Game& game) {
    const int32_t chosen = game.Settings.Resolution;
    if (chosen < 0 || chosen >= kResolutionCount) return;
    const PixelSize desktop{game.Desktop.width, game.Desktop.height};
    const int32_t fitting = LargestFittingResolution(game.Resolutions, chosen, desktop);
    // A window larger than the desktop would put the settings' OK button out of
    // reach. The player's choice stays stored: a larger desktop another day
    // opens it again.
    if (fitting != chosen)
        LogEntry("Resolution (fitted to the desktop):", game.Resolutions[size_t(fitting)].Text);
    UseResolution(game, fitting);
}

WindowStyle WindowStyleOf(ScreenMode mode) {
    switch (mode) {
        case kFullScreen:
            return WindowStyle::FullScreen;
        case kWindowed:
            return WindowStyle::Captioned;
        case kBorderless:
            break;
    }
    return WindowStyle::Borderless;
}

bool CreateDisplay(Game& game) {
    const ScreenMode mode = game.Settings.GameScreen;
    int32_t x = 0, y = 0;
    if (mode == kWindowed) {
        const WindowPosition pos = CentreWindow(game.Desktop.width, game.Desktop.height,
                                                game.ScreenWidth, game.ScreenHeight);
        x = pos.X;
        y = pos.Y;
    }
    if (!CreateGameWindow(WindowStyleOf(mode), x, y, game.ScreenWidth, game.ScreenHeight,
                          WindowTitle()))
        return false;
    SetWindowIconFromArchive(game);
    const bool rendered = CreateGameRenderer();
    // The layout is made for the pixels drawn: on a scaled output (Wayland) the
    // desktop's size is given in points, a fraction of them.
    int32_t width = 0, height = 0;
    if (rendered && RendererOutputSize(width, height)) {
        game.ScreenWidth = width;
        game.ScreenHeight = height;
    }
    if (mode != kFullScreen) LoadPointerFile(game);
    return rendered;
}

bool ReportDisplay(Game& game, bool created) {
    const std::string label = OpeningScreenLabel(WindowStyleOf(game.Settings.GameScreen));
    if (!created) {
        LogEntry(label, "FAILED");
        return false;
    }
    LogEntry(label, "OK");
    LogPairs(OpenedDisplayLog(game.ScreenWidth, game.ScreenHeight));
    return true;
}

bool OpenDisplay(Game& game) {
    return ReportDisplay(game, CreateDisplay(game));
}

void ComputeLayoutForDisplay(Game& game, bool startUp) {
    game.Layout = ComputeLayout(game.ScreenWidth, game.ScreenHeight, game.Desktop.scaleX);
    UpdatePlayLayout(game.Level, game.Layout);
    LogPairs(LayoutLog(game.Layout, startUp));
}

void LogLayoutReport(Game& game) {
    LogPairs(TileSizeLog(game.Layout));
}

ReopenResult ReopenDisplay(Game& game, ScreenMode newMode, int32_t newResolution) {
    CloseDisplay();
    // Closing the display took every picture with it.
    ForgetPictures(game);
    game.Settings.GameScreen = newMode;
    game.Settings.Resolution = newResolution;
    game.Desktop = QueryDesktop();
    if (newMode == kWindowed) {
        FitResolutionToDesktop(game);
    } else {
        game.ScreenWidth = game.Desktop.width;
        game.ScreenHeight = game.Desktop.height;
    }
    if (!OpenDisplay(game)) FatalError(game, FatalKind::Screen, "");
    ComputeLayoutForDisplay(game, false);
    LoadPictures(game);
    // The intro is long over: its logo and title would only take memory.
    GamePictures& pictures = game.Looks.Pictures;
    FreePicture(pictures.StudioLogoPicture);
    FreePicture(pictures.Title);
    pictures.StudioLogoPicture = 0;
    pictures.Title = 0;
    game.Looks.Templates.TitlePng = {};
    return ReopenResult{GameState::MainMenu};
}

void ShowReopenedDisplay(Game& game) {
    LogLayoutReport(game);
    ShowGameWindow();
    if (game.Settings.GameScreen != kFullScreen) {
        SetFullScreenPointerMode(false);
    } else {
        SetFullScreenPointerMode(true);
        game.Loop.PointerX = game.Layout.ScreenWidth / 2;
        game.Loop.PointerY = game.Layout.ScreenHeight / 2;
        WarpPointer(game.Loop.PointerX, game.Loop.PointerY);
        // Full screen reads no focus changes, so there is none to wait for.
        game.Loop.DisplayReopening = false;
    }
    // A click needs a press made on the new display.
    game.Loop.Click.ClickArmed = false;
}

}  // namespace zelvan::app
