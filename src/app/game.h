#pragma once
// The run-wide state of the game: one instance, alive from start-up to quit,
// changed only from the frame loop.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/level_flow.h"
#include "platform/display.h"
#include "audio/audio.h"
#include "core/ports.h"
#include "data/progress.h"
#include "base/image.h"
#include "ui/layout.h"
#include "ui/panel_state.h"

// Every picture by role; 0 where a picture is absent.
struct GamePictures {
    PictureHandle StudioLogoPicture = 0;
    PictureHandle Title = 0;
    PictureHandle Pointer = 0;
    PictureHandle MenuBar = 0;     // gui_menu.png
    PictureHandle LevelBadge = 0;  // copy of gui_level.png with the level number
    PictureHandle GuiTimeCopy = 0;
    PictureHandle Slot = 0;
    PictureHandle DeleteNormal = 0;  // button_delete_blue.png
    PictureHandle DeleteHighlight = 0;
    PictureHandle MenuButtonNormal = 0;  // button_small_off.png
    PictureHandle MenuButtonHighlight = 0;
    PictureHandle Tiles[34] = {};
    PictureHandle Overlay = 0;
    PictureHandle Star = 0;
    PictureHandle DimOverlay = 0;
    PictureHandle FrontBackdrop = 0;
    PictureHandle GameBackdrop = 0;
};

// A panel template kept as its PNG bytes, a few kB instead of megabytes of
// pixels; it is decoded each time a panel is composed on it. Empty when the
// entry could not be decoded at loading.
struct TemplatePng {
    std::vector<uint8_t> Bytes;
};

// Its pixels, or an empty image.
inline Image DecodedTemplate(const TemplatePng& t) {
    Image img;
    if (!t.Bytes.empty()) DecodePng(t.Bytes.data(), t.Bytes.size(), false, img);
    return img;
}

// Templates kept in main memory: panels and captions are composed on copies.
// The small ones used for many captions and rows stay decoded.
struct GameTemplates {
    Image GuiLevel, GuiTime;
    Image ButtonLongBlue, ButtonLongPink;
    TemplatePng Credits, Quit, MainMenu, StartMenu, IngameMenu, Settings;
    Image SettingsRow;
};

struct GameFonts {
    FontHandle BadgeFont = 0;
    FontHandle TitleFont = 0;
    FontHandle ButtonFont = 0;
    FontHandle RowFont = 0;
    FontHandle BodyFont = 0;
    FontHandle BannerFont = 0;
};

struct FrameLoopState {
    GameState State = GameState::StudioLogo;
    bool QuitRequested = false;
    bool DisplayReopening = false;
    int32_t FrameCounter = 0;
    int32_t TitleAlpha = 255;
    bool ClickArmed = true;
    bool WasInactive = false;
    int32_t PointerX = 0;  // full-screen pointer
    int32_t PointerY = 0;
    bool StopEventsThisFrame = false;  // a reopen switched to full screen
};

struct Game {
    FrameLoopState Loop;
    GameSettings Settings;
    DesktopInfo Desktop;
    int32_t ScreenWidth = 0;  // the size the display is opened at
    int32_t ScreenHeight = 0;
    LayoutMetrics Layout;
    ResolutionTable Resolutions;
    GamePictures Pictures;
    GameTemplates Templates;
    GameFonts Fonts;
    std::string FontPath;  // the registered font file
    ProgressSlots Progress;
    // Music and effects; tests put a recording stand-in here.
    AudioBackend* Audio = nullptr;
    LevelFlow Level;          // the level being played
    PanelState Panels;
};

Game& TheGame();
