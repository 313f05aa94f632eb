#include "platform/display.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <thread>

#include "platform/sdl_window.h"
#include "platform/web.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zelvan::platform {

namespace {

struct FontSlot {
    TTF_Font* font = nullptr;
    std::vector<uint8_t> bytes;  // kept alive for fonts opened from memory
    int32_t pixelHeight = 0;
};

// One drawing call of the frame being built. Calls are kept until the frame is
// presented: a frame made of exactly the calls of the one on screen, with the
// same picture contents, is already shown and is not drawn again, so an idle
// menu costs next to nothing even where drawing is done on the processor.
struct DrawCommand {
    enum class Kind : uint8_t { Copy, Fill, Clear };
    Kind kind = Kind::Copy;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    uint8_t alpha = 255;
    SDL_Texture* texture = nullptr;
    uint64_t serial = 0;
    SDL_Rect rect{0, 0, 0, 0};
    SDL_Color colour{0, 0, 0, 0};
    bool still = false;  // a still picture, drawn at its own size from (0, 0)

    bool operator==(const DrawCommand& o) const {
        return kind == o.kind && mode == o.mode && alpha == o.alpha && texture == o.texture &&
               serial == o.serial && rect.x == o.rect.x && rect.y == o.rect.y &&
               rect.w == o.rect.w && rect.h == o.rect.h && colour.r == o.colour.r &&
               colour.g == o.colour.g && colour.b == o.colour.b && colour.a == o.colour.a;
    }
};

struct PictureSlot {
    SDL_Texture* texture = nullptr;
    uint64_t serial = 0;                          // new for every texture and content
    int32_t width = 0, height = 0;                // stored size
    int32_t displayWidth = 0, displayHeight = 0;  // drawn size
    bool still = false;                           // a render target of CreateStillPicture
    bool composed = false;                        // holds the picture of stillCalls
    std::vector<DrawCommand> stillCalls;          // the calls it was composed from
};

struct PlatformState {
    bool videoReady = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string refusedRenderer;  // the processor-drawn OpenGL given up for software
    SDL_Cursor* cursor = nullptr;
    int32_t mode = 1;
    std::vector<PictureSlot> pictures{PictureSlot{}};  // index 0 unused
    std::vector<FontSlot> fonts{FontSlot{}};
    int32_t minimiseRequests = 0;
    uint64_t lastFrame = 0;
    bool frameCap = true;
    uint64_t nextSerial = 1;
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

PlatformState& P() {
    static PlatformState state;
    return state;
}

PictureSlot* Slot(PictureHandle h) {
    auto& p = P().pictures;
    if (h <= 0 || size_t(h) >= p.size() || !p[size_t(h)].texture) return nullptr;
    return &p[size_t(h)];
}

TTF_Font* FontOf(FontHandle h) {
    auto& f = P().fonts;
    if (h <= 0 || size_t(h) >= f.size()) return nullptr;
    return f[size_t(h)].font;
}

bool ToImage(SDL_Surface* surface, Image& out) {
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

// A window's size in the points it is placed and pointed in and in the pixels it
// is drawn in: the same but on a scaled Wayland output. Never 0.
struct WindowScale {
    int pointWidth = 1, pointHeight = 1, pixelWidth = 1, pixelHeight = 1;
};

WindowScale WindowScaleOf(SDL_Window* window) {
    WindowScale w;
    if (!window) return w;
    int pw = 0, ph = 0, lw = 0, lh = 0;
    SDL_GetWindowSize(window, &lw, &lh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    if (lw > 0 && lh > 0 && pw > 0 && ph > 0) w = {lw, lh, pw, ph};
    return w;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool VideoDriverAcceptable(std::string_view driver, std::string_view requested) {
    if (!SameNameIgnoringCase(driver, "offscreen") && !SameNameIgnoringCase(driver, "dummy"))
        return true;
    // SDL takes the request as a comma-separated list of names in any letter case.
    while (!requested.empty()) {
        const size_t comma = requested.find(',');
        if (SameNameIgnoringCase(requested.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) break;
        requested.remove_prefix(comma + 1);
    }
    return false;
}

bool X11TriedFirst(std::string_view requested, std::string_view display) {
    // SDL tries X11 before Wayland unless a driver is asked for; X11 needs a display.
    if (requested.empty()) return !display.empty();
    return SameNameIgnoringCase(requested.substr(0, requested.find(',')), "x11");
}

void PrepareVideoEnvironment() {
#ifdef ZELVAN_APP_ID
    // The window class (X11) and app id (Wayland) name the desktop entry, so docks and
    // software centres match the window to the installed game. A caller's own choice stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", ZELVAN_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZELVAN_APP_ID, 0);
#endif
#ifndef _WIN32
    // The game takes no typed text, so the X input method needs no compose
    // table; reading the locale's own takes ~15 ms of every start. Wayland's
    // keyboard library reports the empty table as an error, so only for X11.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    if (X11TriedFirst(requested ? requested : "", display ? display : ""))
        SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

bool InitVideoFacility() {
    auto& s = P();
    if (s.videoReady) return true;
    // Sizes are physical pixels on scaled desktops.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // When drawing falls back to the software renderer, put its pictures on the
    // window directly: SDL would otherwise upload and draw each whole frame
    // through a second, OpenGL renderer, which costs more than the drawing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Keeping the screen saver off is a blocking call to the session bus at
    // start-up, which can wait for a busy or stuck bus; every click and key
    // keeps the screen awake anyway.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s.videoReady = true;
    return true;
}

bool InitKeyboardFacility() {
    return P().videoReady;
}
bool InitMouseFacility() {
    return P().videoReady;
}

void ShutdownPlatform() {
    CloseDisplay();
    auto& s = P();
    if (s.cursor) SDL_FreeCursor(s.cursor);
    s.cursor = nullptr;
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
    s.videoReady = false;
}

DesktopInfo QueryDesktop() {
    DesktopInfo d;
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) == 0) {
        d.width = m.w;
        d.height = m.h;
    }
    // On a scaled output Wayland measures the desktop in points; its first mode, the
    // output's own, is in pixels, which is what the game draws and fits windows in.
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_DisplayMode native;
    if (driver && SameNameIgnoringCase(driver, "wayland") &&
        SDL_GetDisplayMode(0, 0, &native) == 0 && native.w >= d.width && native.h >= d.height) {
        d.width = native.w;
        d.height = native.h;
    }
    float hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, &vdpi) == 0 && hdpi > 0 && vdpi > 0) {
        d.scaleX = hdpi / 96.0f;
        d.scaleY = vdpi / 96.0f;
    }
    d.displayCount = std::max(0, SDL_GetNumVideoDisplays());
    // In a page the "desktop" is the page itself, in the screen's own pixels, so that
    // the game's window fills it, crisp at any devicePixelRatio.
    int32_t pageWidth = 0, pageHeight = 0;
    if (PageSize(pageWidth, pageHeight)) {
        d.width = pageWidth;
        d.height = pageHeight;
    }
    return d;
}

bool CreateGameWindow(int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height,
                      const std::string& title) {
    auto& s = P();
    // Without an X server SDL falls back to a driver that draws into memory only, and the
    // game would run unseen with its music playing: no window can be shown. Tests ask for
    // one by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the SDL_VIDEODRIVER variable
    if (!driver || !VideoDriverAcceptable(driver, requested ? requested : "")) {
        SDL_SetError("video driver %s shows nothing", driver ? driver : "(none)");
        return false;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mode == 0) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (mode == 2) flags |= SDL_WINDOW_BORDERLESS;
    s.window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    s.mode = mode;
    if (!s.window) return false;
    // On a scaled output the window is sized in points: ask for as many points as
    // make the size in pixels. The full-screen window covers the screen whatever.
    const WindowScale w = WindowScaleOf(s.window);
    if (mode != 0 && (w.pixelWidth != width || w.pixelHeight != height))
        SDL_SetWindowSize(s.window, int(int64_t(width) * w.pointWidth / w.pixelWidth),
                          int(int64_t(height) * w.pointHeight / w.pixelHeight));
    return true;
}

namespace {

// OpenGL drawn on the processor (Mesa's llvmpipe and softpipe, Windows' GDI
// fallback): a frame costs many times what SDL's own software renderer takes,
// and the rasteriser's code and caches cost tens of megabytes.
// The OpenGL renderer string when it is one of these, "" otherwise.
std::string DrawsOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    if (std::strncmp(info.name, "opengl", 6) != 0) return {};
#if defined(_WIN32)
    using GetString = const unsigned char*(__stdcall*)(unsigned int);
#else
    using GetString = const unsigned char* (*)(unsigned int);
#endif
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return {};
    for (const char* soft :
         {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic"})
        if (std::strstr(name, soft)) return name;
    return {};
}

}  // namespace

bool CreateGameRenderer() {
    auto& s = P();
    if (!s.window) return false;
    s.renderer =
        SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Unless a renderer was asked for by name, a processor-drawn OpenGL gives
    // way to the software renderer.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    s.refusedRenderer.clear();
    if (s.renderer && !(asked && *asked)) s.refusedRenderer = DrawsOnTheProcessor(s.renderer);
    if (!s.refusedRenderer.empty()) {
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
    }
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    // A window without a framebuffer of its own (Wayland) takes the software
    // renderer's pictures only through an OpenGL renderer beneath it, which the
    // framebuffer hint forbids: the processor-drawn OpenGL is then the one that opens.
    if (!s.renderer && !s.refusedRenderer.empty()) {
        s.refusedRenderer.clear();
        s.renderer =
            SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!s.renderer) return false;
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    s.lastFrame = SDL_GetPerformanceCounter();
    s.pending.clear();
    s.pendingIssued = false;
    s.shownValid = false;
    s.alwaysRedraw = SDL_getenv("ZELVAN_BENCH_REDRAW") != nullptr;
    SDL_RendererInfo info;
    s.retainsFrame =
        SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    return true;
}

void PrepareFirstDraw() {
    auto& s = P();
    if (!s.renderer) return;
    // Sides that are not powers of two, like the screen's: the renderer may
    // set up such textures differently.
    constexpr int32_t kSide = 3;
    SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       kSide, kSide);
    if (!t) return;
    const std::vector<uint8_t> white(size_t(kSide) * kSide * 4, 255);
    SDL_UpdateTexture(t, nullptr, white.data(), kSide * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(t, 255);
    const SDL_Rect corner{0, 0, kSide, kSide};
    SDL_RenderCopy(s.renderer, t, nullptr, &corner);
    SDL_RenderFlush(s.renderer);
    SDL_DestroyTexture(t);
}

bool RendererOutputSize(int32_t& width, int32_t& height) {
    int w = 0, h = 0;
    if (!P().renderer || SDL_GetRendererOutputSize(P().renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

std::string RendererName() {
    SDL_RendererInfo info;
    const auto& s = P();
    if (!s.renderer || SDL_GetRendererInfo(s.renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

std::string RefusedRenderer() {
    return P().refusedRenderer;
}

bool GameWindowExists() {
    return P().window != nullptr;
}

void CloseDisplay() {
    auto& s = P();
    CloseAllFonts();
    for (auto& pic : s.pictures)
        if (pic.texture) SDL_DestroyTexture(pic.texture);
    s.pictures.assign(1, PictureSlot{});
    s.pending.clear();
    s.shown.clear();
    s.shownValid = false;
    s.composing = 0;
    s.stillBuilt.clear();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    if (s.window) {
        SDL_DestroyWindow(s.window);
    }
    s.window = nullptr;
    // A press on the closed window (the settings' OK) must not fire on the
    // next one, whose pointer may just have been warped onto a button.
    SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
    ForgetPointerPresses();
}

void ShowGameWindow() {
    auto& s = P();
    if (!s.window) return;
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
    if (s.cursor && s.mode != 0) SDL_SetCursor(s.cursor);
}

void MinimiseGameWindow() {
    P().minimiseRequests += 1;
    if (P().window) SDL_MinimizeWindow(P().window);
}

int32_t MinimiseRequests() {
    return P().minimiseRequests;
}

bool SetWindowCursor(const Image& image, int32_t hotX, int32_t hotY) {
    auto& s = P();
    if (image.Empty()) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!cursor) return false;
    if (s.cursor) SDL_FreeCursor(s.cursor);
    s.cursor = cursor;
    return true;
}

bool SetGameWindowIcon(const Image& image) {
    auto& s = P();
    if (!s.window || image.Empty()) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(s.window, surface);  // the window keeps its own copy
    SDL_FreeSurface(surface);
    return true;
}

void SetFullScreenPointerMode(bool on) {
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

SDL_Window* GameSdlWindow() {
    return P().window;
}

void NoteSystemEvent(const SDL_Event& e) {
    auto& s = P();
    switch (e.type) {
        case SDL_WINDOWEVENT:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Exposed, resized, restored...: draw the next frame whatever it is.
            s.shownValid = false;
            // Render targets may have lost their pixels: compose still pictures again.
            if (e.type != SDL_WINDOWEVENT)
                for (PictureSlot& pic : s.pictures) pic.composed = false;
            break;
        default:
            break;
    }
}

bool DisplayIsActive() {
    auto& s = P();
    if (!s.window) return false;
    Uint32 f = SDL_GetWindowFlags(s.window);
    if (f & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return false;
    return (f & SDL_WINDOW_INPUT_FOCUS) != 0;
}

namespace {

void Issue(std::span<const DrawCommand> commands) {
    SDL_Renderer* r = P().renderer;
    for (const DrawCommand& c : commands) {
        switch (c.kind) {
            case DrawCommand::Kind::Copy:
                SDL_SetTextureBlendMode(c.texture, c.mode);
                SDL_SetTextureAlphaMod(c.texture, c.alpha);
                SDL_RenderCopy(r, c.texture, nullptr, &c.rect);
                break;
            case DrawCommand::Kind::Fill:
                SDL_SetRenderDrawBlendMode(r, c.mode);
                SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_RenderFillRect(r, &c.rect);
                break;
            case DrawCommand::Kind::Clear:
                SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_RenderClear(r);
                break;
        }
    }
}

// A frame that starts with the still picture the frame on screen starts with,
// where the window keeps what was presented: only the part the calls after it
// drew over, last time or now, is put back from the still picture before they
// are made again. Every pixel ends as a full redraw would leave it.
bool IssueOverShownStill() {
    auto& s = P();
    if (!s.retainsFrame || !s.shownValid || s.pending.empty() || s.shown.empty()) return false;
    const DrawCommand& still = s.pending.front();
    if (!still.still || !(still == s.shown.front())) return false;
    SDL_Rect damage{0, 0, 0, 0};
    for (const auto* calls : {&s.shown, &s.pending})
        for (size_t i = 1; i < calls->size(); ++i) {
            const DrawCommand& c = (*calls)[i];
            if (c.kind == DrawCommand::Kind::Clear) return false;
            SDL_UnionRect(&damage, &c.rect, &damage);
        }
    if (SDL_IntersectRect(&damage, &still.rect, &damage)) {
        SDL_SetTextureBlendMode(still.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(still.texture, 255);
        SDL_RenderCopy(s.renderer, still.texture, &damage, &damage);
    }
    Issue(std::span<const DrawCommand>(s.pending).subspan(1));
    return true;
}

// Hands the frame built so far to the renderer now: before one of its pictures
// changes or goes away, and before the screen is read back.
void IssuePending() {
    auto& s = P();
    if (s.pendingIssued || !s.renderer) return;
    if (!IssueOverShownStill()) Issue(s.pending);
    s.pendingIssued = true;
}

void Record(const DrawCommand& c) {
    auto& s = P();
    if (s.composing) {
        s.stillBuilt.push_back(c);
        return;
    }
    if (s.pendingIssued) {
        Issue(std::span<const DrawCommand>(&c, 1));
    }
    s.pending.push_back(c);
}

bool Scaled(const DrawCommand& c) {
    if (c.kind != DrawCommand::Kind::Copy || c.still) return false;
    int w = 0, h = 0;
    return SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0 || w != c.rect.w ||
           h != c.rect.h;
}

bool Covers(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Where the window keeps what was presented and the frame differs from the one
// on screen only in a run of calls between a common start and a common end,
// the pixels outside the box those calls cover, before and now, come from the
// same calls in the same order: they are already on screen. A drawing made
// smaller or larger than its picture goes in the box whole, as clipping it
// would place its pixels differently. False where the whole frame is drawn.
bool ChangedBox(SDL_Rect& box) {
    auto& s = P();
    if (s.alwaysRedraw || !s.retainsFrame || !s.shownValid || s.pendingIssued || s.composing ||
        !s.window)
        return false;
    const std::vector<DrawCommand>& was = s.shown;
    const std::vector<DrawCommand>& now = s.pending;
    size_t head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
    size_t tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    box = SDL_Rect{0, 0, 0, 0};
    for (const auto* calls : {&was, &now})
        for (size_t i = head; i + tail < calls->size(); ++i) {
            const DrawCommand& c = (*calls)[i];
            if (c.kind == DrawCommand::Kind::Clear) return false;  // ignores any clip
            SDL_UnionRect(&box, &c.rect, &box);
        }
    for (bool grown = true; grown;) {
        grown = false;
        for (const DrawCommand& c : now)
            if (SDL_HasIntersection(&box, &c.rect) && !Covers(box, c.rect) && Scaled(c)) {
                SDL_UnionRect(&box, &c.rect, &box);
                grown = true;
            }
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) return false;
    const SDL_Rect screen{0, 0, w, h};
    return SDL_IntersectRect(&box, &screen, &box) == SDL_TRUE;
}

// Draws and presents only the changed box of the frame, where that is enough.
bool PresentChangedBox() {
    auto& s = P();
    SDL_Rect box;
    if (!ChangedBox(box)) return false;
    SDL_RenderSetClipRect(s.renderer, &box);
    Issue(s.pending);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_RenderFlush(s.renderer);
    // The window's pixels go to the screen for the box alone.
    if (SDL_UpdateWindowSurfaceRects(s.window, &box, 1) != 0) SDL_RenderPresent(s.renderer);
    return true;
}

}  // namespace

bool PresentFrame() {
    auto& s = P();
    if (!s.renderer) return false;
    // The same calls on the same picture contents give the same pixels, also
    // when they have gone to the renderer already.
    const bool same = s.shownValid && s.pending == s.shown;
    if (!s.alwaysRedraw && same && !s.pendingIssued) {
        // Already on screen; the frame cap paces the loop instead of the
        // vertical blank.
        s.pending.clear();
        return false;
    }
    if (!PresentChangedBox()) {
        IssuePending();
        SDL_RenderPresent(s.renderer);
    }
    s.shown.swap(s.pending);
    s.pending.clear();
    s.pendingIssued = false;
    s.shownValid = true;
    return !same;
}

namespace {
// New memory about to be written whole: its pages taken in one call cost less
// than a fault for each (the window's 8 MB at 1920 x 1080: ~4 ms less).
void TakeNewPages(void* start, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(start) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), uintptr_t(start) + bytes - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}
}  // namespace

bool PresentImageDirectly(const Image& image) {
    auto& s = P();
    if (!s.renderer || !s.retainsFrame || !s.pending.empty() || image.Empty()) return false;
    // The renderer's own window picture: what it draws into and presents.
    SDL_Surface* screen = SDL_GetWindowSurface(s.window);
    if (!screen || screen->w != image.width || screen->h != image.height) return false;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                           image.width, image.height, 32,
                                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!from) return false;
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_RenderFlush(s.renderer);
    TakeNewPages(screen->pixels, size_t(screen->pitch) * size_t(screen->h));
    const bool shown = SDL_BlitSurface(from, nullptr, screen, nullptr) == 0 &&
                       SDL_UpdateWindowSurface(s.window) == 0;
    SDL_FreeSurface(from);
    s.shown.clear();
    s.shownValid = false;
    return shown;
}

void TakeFrameAsShown() {
    auto& s = P();
    s.shown.swap(s.pending);
    s.pending.clear();
    s.pendingIssued = false;
    s.shownValid = true;
}

void SetFrameCapEnabled(bool enabled) {
    P().frameCap = enabled;
}

void WaitForFrameCap() {
    auto& s = P();
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from its animation callback: waiting here would only
    // hold up the page.
    (void)s;
    return;
#endif
    if (!s.frameCap) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / 60;
    uint64_t now = SDL_GetPerformanceCounter();
    uint64_t target = s.lastFrame + period;
    if (now < target) {
#if defined(__linux__)
        // The system's sleep wakes within a few tens of microseconds: sleep to
        // a fifth of a millisecond before the target and wait out only that.
        const uint64_t margin = freq / 5000;
        if (target - now > margin) {
            const auto ns = double(target - now - margin) * 1e9 / double(freq);
            std::this_thread::sleep_for(std::chrono::nanoseconds(int64_t(ns)));
        }
#else
        uint64_t remainingMs = (target - now) * 1000 / freq;
        if (remainingMs > 1) SDL_Delay(Uint32(remainingMs - 1));
#endif
        while (SDL_GetPerformanceCounter() < target) SDL_Delay(0);
        s.lastFrame = target;
    } else {
        // Late frames do not try to catch up.
        s.lastFrame = now;
    }
}

void WaitForEventOrFrames(int32_t frames) {
    auto& s = P();
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from its animation callback, which cannot wait here:
    // the frames are left out instead until an event comes.
    (void)s;
    IdleUntilEventOrFrames(frames);
    return;
#endif
    if (!s.frameCap || frames <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t until = s.lastFrame + uint64_t(frames) * (freq / 60);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= until) return;
    // Rounded down: the frame cap waits out the rest exactly.
    const int timeoutMs = int((until - now) * 1000 / freq);
    if (timeoutMs <= 0) return;
    // Without an event to fill in, SDL only looks: the event stays queued.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
    // The wait leaves the marker that ends a poll round in front of what woke
    // it, so the next poll would stop before that event; drop the marker.
    SDL_FlushEvent(SDL_POLLSENTINEL);
}

void SleepMilliseconds(int32_t ms) {
#ifdef __EMSCRIPTEN__
    // A page cannot sleep without blocking the browser; the next callback comes anyway.
    (void)ms;
    return;
#endif
    SDL_Delay(Uint32(std::max(0, ms)));
}

namespace {
PictureSlot NewSlot(SDL_Texture* texture, int32_t width, int32_t height, bool still) {
    PictureSlot slot;
    slot.texture = texture;
    slot.serial = P().nextSerial++;
    slot.width = slot.displayWidth = width;
    slot.height = slot.displayHeight = height;
    slot.still = still;
    return slot;
}

PictureHandle AddPicture(PictureSlot slot) {
    auto& s = P();
    for (size_t i = 1; i < s.pictures.size(); ++i) {
        if (!s.pictures[i].texture) {
            s.pictures[i] = std::move(slot);
            return PictureHandle(i);
        }
    }
    s.pictures.push_back(std::move(slot));
    return PictureHandle(s.pictures.size() - 1);
}
}  // namespace

PictureHandle CreatePicture(const Image& image) {
    auto& s = P();
    if (!s.renderer || image.Empty()) return 0;
    SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) return 0;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return AddPicture(NewSlot(t, image.width, image.height, false));
}

PictureHandle CreatePictureOfWindow() {
    auto& s = P();
    if (!s.renderer || !s.retainsFrame || !s.pending.empty()) return 0;
    SDL_Surface* screen = SDL_GetWindowSurface(s.window);
    if (!screen || screen->w <= 0 || screen->h <= 0) return 0;
    // In the window's own format: drawn opaque, it puts back the same pixels.
    SDL_Texture* t = SDL_CreateTexture(s.renderer, screen->format->format, SDL_TEXTUREACCESS_STATIC,
                                       screen->w, screen->h);
    if (!t) return 0;
    if (SDL_UpdateTexture(t, nullptr, screen->pixels, screen->pitch) != 0) {
        SDL_DestroyTexture(t);
        return 0;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return AddPicture(NewSlot(t, screen->w, screen->h, false));
}

PictureHandle CreateEmptyPicture(int32_t width, int32_t height) {
    auto& s = P();
    if (!s.renderer || width <= 0 || height <= 0) return 0;
    SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       width, height);
    if (!t) return 0;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return AddPicture(NewSlot(t, width, height, false));
}

void UpdatePictureRows(PictureHandle picture, int32_t top, const Image& rows) {
    PictureSlot* p = Slot(picture);
    if (!p || rows.Empty() || rows.width != p->width || top < 0 || top + rows.height > p->height)
        return;
    // Pixels a drawing of this frame still reads must not change under it.
    IssuePending();
    const SDL_Rect area{0, top, rows.width, rows.height};
    SDL_UpdateTexture(p->texture, &area, rows.rgba.data(), rows.width * 4);
    // New contents: later drawings of it are not those of the frame on screen.
    p->serial = P().nextSerial++;
}

void IssueFrameSoFar() {
    IssuePending();
    if (P().renderer) SDL_RenderFlush(P().renderer);
}

void FreePicture(PictureHandle picture) {
    if (PictureSlot* p = Slot(picture)) {
        IssuePending();
        SDL_DestroyTexture(p->texture);
        *p = PictureSlot{};
    }
}

void SetPictureDisplaySize(PictureHandle picture, int32_t width, int32_t height) {
    if (PictureSlot* p = Slot(picture)) {
        p->displayWidth = width;
        p->displayHeight = height;
    }
}

bool PictureExists(PictureHandle picture) {
    return Slot(picture) != nullptr;
}

namespace {
void Draw(PictureHandle picture, int32_t x, int32_t y, int32_t w, int32_t h, SDL_BlendMode mode,
          uint8_t opacity) {
    PictureSlot* p = Slot(picture);
    if (!p || !P().renderer) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.mode = mode;
    c.alpha = opacity;
    c.texture = p->texture;
    c.serial = p->serial;
    c.rect = SDL_Rect{x, y, w, h};
    Record(c);
}
}  // namespace

void DrawPictureOpaque(PictureHandle picture, int32_t x, int32_t y) {
    if (PictureSlot* p = Slot(picture))
        Draw(picture, x, y, p->displayWidth, p->displayHeight, SDL_BLENDMODE_NONE, 255);
}

void DrawPictureBlended(PictureHandle picture, int32_t x, int32_t y, uint8_t opacity) {
    if (PictureSlot* p = Slot(picture))
        Draw(picture, x, y, p->displayWidth, p->displayHeight, SDL_BLENDMODE_BLEND, opacity);
}

void DrawPictureStretched(PictureHandle picture, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint8_t opacity) {
    Draw(picture, x, y, w, h, SDL_BLENDMODE_BLEND, opacity);
}

void FillScreenRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour c) {
    if (!P().renderer) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Fill;
    d.mode = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    d.rect = SDL_Rect{x, y, w, h};
    d.colour = SDL_Color{c.r, c.g, c.b, c.a};
    Record(d);
}

void ClearScreen(Colour c) {
    if (!P().renderer) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Clear;
    d.colour = SDL_Color{c.r, c.g, c.b, c.a};
    Record(d);
}

namespace {

// A render target of the screen's size. The software renderer blends by pixel
// format, so the target takes the window's own: the calls then give the same
// pixels in it as on the screen.
SDL_Texture* CreateStillTexture(int32_t& width, int32_t& height) {
    auto& s = P();
    SDL_RendererInfo info;
    if (!s.renderer || SDL_GetRendererInfo(s.renderer, &info) != 0 ||
        !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return nullptr;
    if (SDL_GetRendererOutputSize(s.renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return nullptr;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (info.flags & SDL_RENDERER_SOFTWARE) {
        SDL_Surface* surface = s.window ? SDL_GetWindowSurface(s.window) : nullptr;
        if (!surface) return nullptr;
        format = surface->format->format;
    }
    SDL_Texture* t = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// The calls of a still picture that cannot be composed go to the screen.
void RecordAll(const std::vector<DrawCommand>& calls) {
    for (const DrawCommand& c : calls) Record(c);
}

}  // namespace

PictureHandle CreateStillPicture() {
    int32_t w = 0, h = 0;
    SDL_Texture* t = CreateStillTexture(w, h);
    if (!t) return 0;
    return AddPicture(NewSlot(t, w, h, true));
}

void BeginStillPicture(PictureHandle still) {
    auto& s = P();
    const PictureSlot* p = Slot(still);
    if (!s.stillsEnabled || s.composing || !p || !p->still) return;
    s.composing = still;
    s.stillBuilt.clear();
}

void EndStillPicture() {
    auto& s = P();
    const PictureHandle still = s.composing;
    if (!still) return;
    s.composing = 0;
    PictureSlot* p = Slot(still);
    int w = 0, h = 0;
    if (!p || SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) {
        RecordAll(s.stillBuilt);
        return;
    }
    if (w != p->width || h != p->height) {
        // The window changed size under the picture.
        IssuePending();
        SDL_DestroyTexture(p->texture);
        p->texture = CreateStillTexture(w, h);
        p->width = p->displayWidth = w;
        p->height = p->displayHeight = h;
        p->composed = false;
        if (!p->texture) {
            *p = PictureSlot{};
            RecordAll(s.stillBuilt);
            return;
        }
    }
    if (!p->composed || p->stillCalls != s.stillBuilt) {
        // The frame on screen is presented; calls of this frame drawing the old
        // picture go to the renderer before it is drawn over.
        for (const DrawCommand& c : s.pending)
            if (c.texture == p->texture) {
                IssuePending();
                break;
            }
        if (SDL_SetRenderTarget(s.renderer, p->texture) != 0) {
            p->composed = false;
            RecordAll(s.stillBuilt);
            return;
        }
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        Issue(s.stillBuilt);
        SDL_SetRenderTarget(s.renderer, nullptr);
        p->stillCalls.swap(s.stillBuilt);
        p->composed = true;
        p->serial = s.nextSerial++;
    }
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.mode = SDL_BLENDMODE_NONE;
    c.texture = p->texture;
    c.serial = p->serial;
    c.rect = SDL_Rect{0, 0, p->width, p->height};
    c.still = true;
    Record(c);
}

void SetStillPicturesEnabled(bool enabled) {
    P().stillsEnabled = enabled;
}

bool ReadScreen(Image& out) {
    auto* r = P().renderer;
    if (!r) return false;
    // With nothing drawn yet the frame so far is the one presented; the frame
    // to come is still compared with it.
    if (!P().pending.empty()) IssuePending();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    return SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

namespace {
FontHandle AddFont(TTF_Font* font, std::vector<uint8_t> bytes, int32_t pixelHeight) {
    if (!font) return 0;
    auto& f = P().fonts;
    f.push_back(FontSlot{font, std::move(bytes), pixelHeight});
    return FontHandle(f.size() - 1);
}
}  // namespace

FontHandle OpenFontMemory(const std::vector<uint8_t>& bytes, int32_t pixelHeight) {
    if (!TTF_WasInit() || pixelHeight <= 0 || bytes.empty()) return 0;
    // SDL_ttf sizes at 72 DPI, so a point size equals the em height in pixels.
    // FreeType reads the font lazily: each font keeps its own copy of the bytes
    // (moved into its slot, which keeps the buffer where the reader points).
    std::vector<uint8_t> copy = bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(copy.data(), int(copy.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelHeight) : nullptr;
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return AddFont(font, std::move(copy), pixelHeight);
}

FontHandle OpenFontMemoryScaled(const std::vector<uint8_t>& bytes, int32_t pixelHeight,
                                double scale) {
    if (!TTF_WasInit() || pixelHeight <= 0 || !(scale > 0) || bytes.empty()) return 0;
    // The em height is point size x DPI / 72; a small point size at a high DPI
    // gives it in fine steps, so a scaled font is the exact fraction of another.
    constexpr int kPoints = 4;
    const long dpi = std::lround(pixelHeight * scale * 72.0 / kPoints);
    if (dpi < 1) return 0;
    std::vector<uint8_t> copy = bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(copy.data(), int(copy.size()));
    TTF_Font* font = rw ? TTF_OpenFontDPIRW(rw, 1, kPoints, unsigned(dpi), unsigned(dpi)) : nullptr;
    // Glyphs placed at fractions of a pixel: small text keeps even spacing.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    // Its height as the next whole size: no font of that size is smaller.
    return AddFont(font, std::move(copy), int32_t(std::ceil(pixelHeight * scale - 1e-9)));
}

FontHandle OpenFontResized(FontHandle font, int32_t pixelHeight) {
    auto& f = P().fonts;
    if (font <= 0 || size_t(font) >= f.size() || !f[size_t(font)].font) return 0;
    const std::vector<uint8_t> bytes = f[size_t(font)].bytes;  // the slot may move
    const int hinting = TTF_GetFontHinting(f[size_t(font)].font);
    const FontHandle resized = OpenFontMemory(bytes, pixelHeight);
    // A smaller size of a font drawn at its shown size keeps its glyphs at
    // fractions of a pixel too, or small letters would be spaced unevenly.
    if (resized) TTF_SetFontHinting(P().fonts[size_t(resized)].font, hinting);
    return resized;
}

int32_t OpenedFontHeight(FontHandle font) {
    const auto& f = P().fonts;
    if (font <= 0 || size_t(font) >= f.size() || !f[size_t(font)].font) return 0;
    return f[size_t(font)].pixelHeight;
}

void CloseFont(FontHandle h) {
    auto& f = P().fonts;
    if (h <= 0 || size_t(h) >= f.size() || !f[size_t(h)].font) return;
    TTF_CloseFont(f[size_t(h)].font);
    f[size_t(h)] = FontSlot{};
}

void CloseAllFonts() {
    auto& f = P().fonts;
    for (size_t i = 1; i < f.size(); ++i)
        if (f[i].font) TTF_CloseFont(f[i].font);
    f.assign(1, FontSlot{});
}

namespace {

// The longest start of utf8 that the font draws within maxWidth pixels; "" when none.
std::string FittingStart(TTF_Font* font, const std::string& utf8, int32_t maxWidth) {
    int extent = 0, count = 0;
    if (maxWidth <= 0 || TTF_MeasureUTF8(font, utf8.c_str(), maxWidth, &extent, &count) != 0)
        return "";
    // count is in characters: find the byte after the last one that fits.
    size_t end = 0;
    for (int chars = 0; end < utf8.size() && chars < count; ++chars) {
        ++end;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    }
    return utf8.substr(0, end);
}

}  // namespace

bool RenderText(FontHandle font, const std::string& utf8, Colour colour, const Colour* background,
                int32_t maxWidth, Image& out) {
    TTF_Font* f = FontOf(font);
    if (!f || utf8.empty()) return false;
    const std::string text = FittingStart(f, utf8, maxWidth);
    if (text.empty()) return false;
    SDL_Color fg{colour.r, colour.g, colour.b, colour.a};
    SDL_Surface* s = nullptr;
    if (background) {
        SDL_Color bg{background->r, background->g, background->b, 255};
        s = TTF_RenderUTF8_Shaded(f, text.c_str(), fg, bg);
    } else {
        s = TTF_RenderUTF8_Blended(f, text.c_str(), fg);
    }
    bool ok = ToImage(s, out);
    if (s) SDL_FreeSurface(s);
    return ok;
}

int32_t MeasureTextWidth(FontHandle font, const std::string& utf8) {
    TTF_Font* f = FontOf(font);
    int w = 0, h = 0;
    if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

bool ShowMessageBox(const std::string& title, const std::string& text) {
    // A page shows the message in place of the game.
    if (ShowPageMessage(title, text)) return true;
#if !defined(_WIN32) && !defined(__APPLE__)
    // SDL's X11 box centres itself on the first display of the video driver that is up and
    // takes that display's data for X11's. Under any other driver (the memory-only ones that a
    // start without a usable screen falls back to, or Wayland) that reads through a null or a
    // foreign pointer. With no video driver up it centres on the X screen. The box ends the
    // game, so the display has nothing left to keep.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !SameNameIgnoringCase(driver, "x11")) {
        auto& s = P();
        CloseDisplay();
        if (s.cursor) SDL_FreeCursor(s.cursor);
        s.cursor = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s.videoReady = false;
    }
#endif
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

bool ShowMessageBoxBesideVideoStart(const std::string& title, const std::string& text) {
    if (ShowPageMessage(title, text)) return true;
#if !defined(_WIN32) && !defined(__APPLE__)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !SameNameIgnoringCase(driver, "x11")) return false;
#endif
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

std::vector<std::string> PreferredLocales() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    for (SDL_Locale* l = locales; l->language; ++l) {
        std::string id = l->language;
        if (l->country) id += std::string("_") + l->country;
        out.push_back(id);
    }
    SDL_free(locales);
    return out;
}

}  // namespace zelvan::platform
