#include "platform/web.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#ifdef __EMSCRIPTEN__
extern "C" void zelvan_web_keep_runtime();
#endif

namespace zelvan::platform {

#ifdef __EMSCRIPTEN__

namespace {

struct PageLoop {
    std::function<bool()> Frame;
    std::function<int()> Finish;
    bool Idle = false;  // the browser's loop is paused until an event or the timer
    bool Stopped = false;
    long Timer = 0;
    long ResizeTimer = 0;  // waits for the page's size to hold still
    bool Resized = false;
};

PageLoop& Loop() {
    static PageLoop loop;
    return loop;
}

// No frame runs after this, nor a wake-up.
void StopPageLoop() {
    PageLoop& loop = Loop();
    if (loop.Idle) emscripten_clear_timeout(loop.Timer);
    loop.Idle = false;
    loop.Stopped = true;
    emscripten_cancel_main_loop();
}

void RunPageFrame() {
    PageLoop& loop = Loop();
    if (loop.Stopped) return;
    if (loop.Frame()) return;
    StopPageLoop();
    const int status = loop.Finish ? loop.Finish() : 0;
    // What quitting leaves in a page: the save flushed and a word where the game was.
    EM_ASM({ Module.zelvanEnded($0); }, status);
}

void Wake() {
    PageLoop& loop = Loop();
    if (!loop.Idle || loop.Stopped) return;
    loop.Idle = false;
    emscripten_clear_timeout(loop.Timer);
    emscripten_resume_main_loop();
}

void WakeAfterWait(void*) {
    Loop().Timer = 0;
    Wake();
}

// SDL calls this as each event is queued (from the page's own event handlers).
int WakeOnEvent(void*, SDL_Event*) {
    Wake();
    return 0;
}

// How long the page's size must hold still before the game lays itself out again: a
// reopen is far too slow to follow every step of a drag.
constexpr double kResizeSettleMs = 250.0;

void ResizeSettled(void*) {
    PageLoop& loop = Loop();
    loop.ResizeTimer = 0;
    loop.Resized = true;
    Wake();
}

EM_BOOL NotePageResize(int, const EmscriptenUiEvent*, void*) {
    PageLoop& loop = Loop();
    if (loop.ResizeTimer) emscripten_clear_timeout(loop.ResizeTimer);
    loop.ResizeTimer = emscripten_set_timeout(ResizeSettled, kResizeSettleMs, nullptr);
    return EM_FALSE;
}

}  // namespace

int RunMainLoop(const std::function<bool()>& frame, const std::function<int()>& finish) {
    zelvan_web_keep_runtime();
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    // A change of devicePixelRatio (zoom, another screen) comes as a resize too.
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE,
                                   NotePageResize);
    Loop().Frame = frame;
    Loop().Finish = finish;
    // 0: the browser's own rate (its animation callback); the call does not return, the
    // thread goes back to the browser between frames.
    emscripten_set_main_loop(RunPageFrame, 0, 1);
    return 0;
}

void IdleUntilEventOrFrames(int32_t frames) {
    PageLoop& loop = Loop();
    if (frames <= 0 || loop.Idle) return;
    // Not even the browser's animation callback runs while the game waits.
    loop.Idle = true;
    emscripten_pause_main_loop();
    loop.Timer = emscripten_set_timeout(WakeAfterWait, frames * 1000.0 / 60.0, nullptr);
}

bool RunsInBrowser() {
    return true;
}

void NoteSaveFolderChanged() {
    EM_ASM({ Module.zelvanSaveChanged(); });
}

bool AnotherTabHoldsTheGame() {
    return EM_ASM_INT({ return Module.zelvanOtherTab ? 1 : 0; }) != 0;
}

void OfferDownload(const std::string& name, const std::vector<uint8_t>& bytes,
                   const std::string& mimeType) {
    EM_ASM(
        { Module.zelvanDownload(UTF8ToString($0), HEAPU8.slice($1, $1 + $2), UTF8ToString($3)); },
        name.c_str(), bytes.data(), bytes.size(), mimeType.c_str());
}

bool ShowPageMessage(const std::string& title, const std::string& text) {
    // The message ends the game: the exit that follows would not stop the browser's loop.
    StopPageLoop();
    EM_ASM({ Module.zelvanMessage(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(),
           text.c_str());
    return true;
}

bool TakePageResized() {
    const bool resized = Loop().Resized;
    Loop().Resized = false;
    return resized;
}

bool PageSize(int32_t& width, int32_t& height) {
    // The page shows the game scaled to fit while it waits for a new layout; the canvas
    // fills the page again before it is measured.
    EM_ASM({
        if (Module.canvas) {
            Module.canvas.style.width = '';
            Module.canvas.style.height = '';
        }
    });
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = int32_t(w * ratio + 0.5);
    height = int32_t(h * ratio + 0.5);
    return width > 0 && height > 0;
}

#else

int RunMainLoop(const std::function<bool()>& frame, const std::function<int()>& finish) {
    while (frame()) {
    }
    return finish ? finish() : 0;
}

void IdleUntilEventOrFrames(int32_t) {}

bool RunsInBrowser() {
    return false;
}

void NoteSaveFolderChanged() {}

bool AnotherTabHoldsTheGame() {
    return false;
}

void OfferDownload(const std::string&, const std::vector<uint8_t>&, const std::string&) {}

bool ShowPageMessage(const std::string&, const std::string&) {
    return false;
}

bool TakePageResized() {
    return false;
}

bool PageSize(int32_t&, int32_t&) {
    return false;
}

#endif

}  // namespace zelvan::platform
