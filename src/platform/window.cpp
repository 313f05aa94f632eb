// The game's window and its renderer: creating, showing and closing them.
#include <SDL.h>

#include <cstring>

#include "platform/display.h"
#include "platform/display_rooms.h"
#include "platform/sdl_window.h"

namespace zelvan::platform {

WindowState& TheWindow() {
    return BoundParts().window;
}

bool CreateGameWindow(WindowStyle style, int32_t x, int32_t y, int32_t width, int32_t height,
                      const std::string& title) {
    auto& s = TheWindow();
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
    if (style == WindowStyle::FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (style == WindowStyle::Borderless) flags |= SDL_WINDOW_BORDERLESS;
    s.window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    s.style = style;
    if (!s.window) return false;
    // On a scaled output the window is sized in points: ask for as many points as
    // make the size in pixels. The full-screen window covers the screen whatever.
    const WindowScale w = WindowScaleOf(s.window);
    if (style != WindowStyle::FullScreen && (w.pixelWidth != width || w.pixelHeight != height))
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
    auto& s = TheWindow();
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
    RestartFramePacing();
    StartFrames();
    return true;
}

void PrepareFirstDraw() {
    auto& s = TheWindow();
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
    if (!TheWindow().renderer || SDL_GetRendererOutputSize(TheWindow().renderer, &w, &h) != 0 ||
        w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

std::string RendererName() {
    SDL_RendererInfo info;
    const auto& s = TheWindow();
    if (!s.renderer || SDL_GetRendererInfo(s.renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

std::string RefusedRenderer() {
    return TheWindow().refusedRenderer;
}

bool GameWindowExists() {
    return TheWindow().window != nullptr;
}

void CloseDisplay() {
    auto& s = TheWindow();
    CloseAllFonts();
    ForgetAllPictures();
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

void ForgetCursor() {
    auto& s = TheWindow();
    if (s.cursor) SDL_FreeCursor(s.cursor);
    s.cursor = nullptr;
}

void ShowGameWindow() {
    auto& s = TheWindow();
    if (!s.window) return;
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
    if (s.cursor && s.style != WindowStyle::FullScreen) SDL_SetCursor(s.cursor);
}

void MinimiseGameWindow() {
    TheWindow().minimiseRequests += 1;
    if (TheWindow().window) SDL_MinimizeWindow(TheWindow().window);
}

int32_t MinimiseRequests() {
    return TheWindow().minimiseRequests;
}

bool SetWindowCursor(const Image& image, int32_t hotX, int32_t hotY) {
    auto& s = TheWindow();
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
    auto& s = TheWindow();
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
    return TheWindow().window;
}

bool DisplayIsActive() {
    auto& s = TheWindow();
    if (!s.window) return false;
    Uint32 f = SDL_GetWindowFlags(s.window);
    if (f & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return false;
    return (f & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace zelvan::platform
