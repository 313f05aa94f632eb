// The video facility, frame pacing, the message box and the locales. The window
// is in window.cpp, pictures and frames in pictures.cpp, fonts and text in
// text.cpp, the events and input in input.cpp.
#include "platform/display.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/display_rooms.h"
#include "platform/web.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zelvan::platform {

// The video facility and the pacing of the frames.
struct PlatformState {
    bool videoReady = false;
    uint64_t lastFrame = 0;
    bool frameCap = true;
    bool sliceAsked = false;
};

void RoomEnd::operator()(PlatformState* s) const {
    delete s;
}

namespace {

PlatformState& P() {
    return BoundPart(&PlatformRooms::Parts::display);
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

bool VideoShowsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && !VideoDriverAcceptable(driver, "");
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
    ForgetCursor();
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

void RestartFramePacing() {
    P().lastFrame = SDL_GetPerformanceCounter();
}

void SetFrameCapEnabled(bool enabled) {
    P().frameCap = enabled;
}

namespace {

#if defined(__linux__)
// The kernel's sched_attr (linux/sched/types.h), which glibc does not declare.
struct ThreadSchedAttr {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};
#endif

// The thread that waits for the frame's moment runs in short slices: on cores
// that other programs keep busy, the kernel then lets it in soon after its
// sleep ends instead of at the end of a busy program's longer slice. It asks
// for no more of the processor than before, and no privilege is needed; a
// kernel that does not know custom slices refuses and nothing changes.
void AskForShortSlices() {
#if defined(__linux__)
    constexpr uint64_t kSliceNs = 300000;
    ThreadSchedAttr attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = int32_t(getpriority(PRIO_PROCESS, 0));
    attr.runtime = kSliceNs;
    syscall(SYS_sched_setattr, 0, &attr, 0u);
#endif
}

}  // namespace

void WaitForFrameCap() {
    auto& s = P();
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from its animation callback: waiting here would only
    // hold up the page.
    (void)s;
    return;
#endif
    if (!s.frameCap) return;
    if (!s.sliceAsked) {
        s.sliceAsked = true;
        AskForShortSlices();
    }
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
        ForgetCursor();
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
