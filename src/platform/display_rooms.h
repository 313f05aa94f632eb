#pragma once
// What the files behind display.h share inside platform/: the state of the window
// and of the frames, and the calls one of them makes into another. Each file has
// its own part of the bound PlatformRooms (platform/rooms.h): window.cpp the window
// and renderer, pictures.cpp the pictures and the frames drawn from them, text.cpp
// the fonts, display.cpp the video facility and frame pacing, input.cpp the pointer,
// nav_input.cpp the controllers.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/rooms.h"

namespace zelvan::platform {

// One drawing call of the frame being built. Calls are kept until the frame is
// presented: a frame made of exactly the calls of the one on screen, with the
// same picture contents, is already shown and is not drawn again, so an idle
// menu costs next to nothing even where drawing is done on the processor.
struct DrawCommand {
    enum class Kind : uint8_t { Copy, Fill, Clear };
    Kind kind = Kind::Copy;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    uint8_t alpha = 255;
    PictureHandle picture = 0;
    uint64_t serial = 0;
    SDL_Rect rect{0, 0, 0, 0};
    SDL_Color colour{0, 0, 0, 0};
    bool still = false;  // a still picture, drawn at its own size from (0, 0)

    bool operator==(const DrawCommand& o) const {
        return kind == o.kind && mode == o.mode && alpha == o.alpha && picture == o.picture &&
               serial == o.serial && rect.x == o.rect.x && rect.y == o.rect.y &&
               rect.w == o.rect.w && rect.h == o.rect.h && colour.r == o.colour.r &&
               colour.g == o.colour.g && colour.b == o.colour.b && colour.a == o.colour.a;
    }
};

struct PictureSlot {
    SDL_Texture* texture = nullptr;  // null while the picture is kept as runs alone
    uint64_t serial = 0;             // new for every picture and content
    // Panels, buttons and text are mostly flat colour: their pixels are kept as
    // runs of equal pixels (count, value), a quarter of the size or less, and the
    // texture is made only when the picture is drawn and dropped once it has
    // not been drawn for a while. Empty for pictures kept as textures alone.
    std::vector<uint32_t> runs;
    uint32_t format = SDL_PIXELFORMAT_RGBA32;     // of the runs' pixels
    uint64_t lastDrawn = 0;                       // the frame it was last drawn in
    int32_t width = 0, height = 0;                // stored size
    int32_t displayWidth = 0, displayHeight = 0;  // drawn size
    bool still = false;                           // a render target of CreateStillPicture
    bool composed = false;                        // holds the picture of stillCalls
    int32_t bandsDone = 0;                        // bands of stillCalls composed ahead so far
    std::vector<DrawCommand> stillCalls;          // the calls it was composed from
};

// The window, its renderer and what belongs to them (window.cpp).
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string refusedRenderer;  // the processor-drawn OpenGL given up for software
    SDL_Cursor* cursor = nullptr;
    WindowStyle style = WindowStyle::Captioned;
    int32_t minimiseRequests = 0;
};
WindowState& TheWindow();
// Frees the window's pointer picture (window.cpp).
void ForgetCursor();

// The pictures and the frames drawn from them (pictures.cpp).
struct FrameState {
    std::vector<PictureSlot> pictures{PictureSlot{}};  // index 0 unused
    uint64_t nextSerial = 1;
    uint64_t frames = 0;  // DrawFrame calls, for dropping textures not drawn lately
    enum class Show : uint8_t { Nothing, Box, Whole };
    Show toShow = Show::Nothing;          // what DrawFrame drew for ShowFrame to present
    std::vector<SDL_Rect> showBoxes;      // where a Box frame changed
    std::vector<DrawCommand> boxCalls;    // the calls reaching into one of them
    std::vector<DrawCommand> pending;     // the frame being built
    bool pendingIssued = false;           // pending has already gone to the renderer
    std::vector<DrawCommand> shown;       // the frame on screen
    bool shownValid = false;              // false once the window may have lost it
    bool alwaysRedraw = false;            // ZELVAN_BENCH_REDRAW: measure full drawing
    bool retainsFrame = false;            // the window keeps the presented pixels (software)
    PictureHandle composing = 0;          // the still picture whose calls are being made
    std::vector<DrawCommand> stillBuilt;  // its calls in this frame
    bool stillsEnabled = true;
};
FrameState& TheFrames();

// The parts only their own file reads, made there on first use.
struct PlatformState;  // display.cpp
struct FontState;      // text.cpp
struct PointerState;   // input.cpp
struct NavState;       // nav_input.cpp
// Each is deleted in its own file, where its fields are known.
struct RoomEnd {
    void operator()(PlatformState* s) const;
    void operator()(FontState* s) const;
    void operator()(PointerState* s) const;
    void operator()(NavState* s) const;
};
template <class T>
using RoomPart = std::unique_ptr<T, RoomEnd>;

struct PlatformRooms::Parts {
    WindowState window;
    FrameState frames;
    RoomPart<PlatformState> display;
    RoomPart<FontState> fonts;
    RoomPart<PointerState> pointer;
    RoomPart<NavState> nav;
};

// The parts of the bound rooms (see BindRooms on none bound).
PlatformRooms::Parts& BoundParts();
// The part of the bound rooms a file keeps, made the first time it is asked for.
template <class T>
T& BoundPart(RoomPart<T> PlatformRooms::Parts::*part) {
    RoomPart<T>& p = BoundParts().*part;
    if (!p) p.reset(new T{});
    return *p;
}

// A renderer has just been made: nothing of it is on screen yet (pictures.cpp).
void StartFrames();
// The renderer is about to go: every picture goes with it (pictures.cpp).
void ForgetAllPictures();
// The next frame is paced from now (display.cpp).
void RestartFramePacing();

}  // namespace zelvan::platform
