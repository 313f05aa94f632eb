/*
 * Turns SDL's event queue and its present keyboard and mouse state into one FrameInput a call. The
 * queue is drained first, each event adding its releases, navigation, button presses and window
 * events; held keys and the pointer are sampled afterwards, because SDL brings those states up to
 * date as events are pumped. The left button's state is what this code carries from one frame to
 * the next, in the bound rooms. Pointer positions are scaled from window points to pixels on
 * reading, and back again when the pointer is moved.
 */
#include "platform/input.h"

#include <array>
#include <cstdint>

#include "platform/display.h"
#include "platform/display_rooms.h"
#include "platform/nav_events.h"
#include "platform/nav_input.h"
#include "platform/sdl_window.h"
#include "platform/web.h"

namespace zelvan::platform {

struct PointerState {
    // Follows the button's events across frames, where leftPressed lasts until the next
    // ReadFrameInput.
    bool leftDown = false;
    bool leftPressed = false;  // a press since the last frame, however short
};

void RoomEnd::operator()(PointerState* s) const {
    delete s;
}

namespace {

PointerState& Pointer() {
    return BoundPart(&PlatformRooms::Parts::pointer);
}

// Set-1 codes of the letters at their QWERTY places: a letter is known by the
// character the layout gives its key, so each shortcut is where its label is (M
// on a French keyboard is beside L).
constexpr std::array<int32_t, 26> kLetterCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a to m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n to z
};

// code indexes FrameInput's Released and Held, so it must stay below kKeyCodeCount. No code stands
// twice in this table or in the letters' one: the later of two would overwrite the earlier in
// Held.
struct PlacedKey {
    SDL_Scancode place;
    int32_t code;
};

// Every other key goes by its place on the keyboard.
constexpr PlacedKey kPlacedKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1},    {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},         {SDL_SCANCODE_4, 5},           {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},         {SDL_SCANCODE_7, 8},           {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},        {SDL_SCANCODE_0, 11},          {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},   {SDL_SCANCODE_BACKSPACE, 14},  {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_RETURN, 28},   {SDL_SCANCODE_LCTRL, 29},      {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_RSHIFT, 54},   {SDL_SCANCODE_LALT, 56},       {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F2, 60},         {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},       {SDL_SCANCODE_F5, 63},         {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},       {SDL_SCANCODE_F8, 66},         {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},      {SDL_SCANCODE_KP_7, 71},       {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},     {SDL_SCANCODE_KP_MINUS, 74},   {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},     {SDL_SCANCODE_KP_6, 77},       {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},     {SDL_SCANCODE_KP_2, 80},       {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},     {SDL_SCANCODE_KP_PERIOD, 83},  {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},      {SDL_SCANCODE_KP_ENTER, 0x9c}, {SDL_SCANCODE_RCTRL, 0x9d},
    {SDL_SCANCODE_RALT, 0xb8},   {SDL_SCANCODE_HOME, 0xc7},     {SDL_SCANCODE_UP, 0xc8},
    {SDL_SCANCODE_PAGEUP, 0xc9}, {SDL_SCANCODE_LEFT, 0xcb},     {SDL_SCANCODE_RIGHT, 0xcd},
    {SDL_SCANCODE_END, 0xcf},    {SDL_SCANCODE_DOWN, 0xd0},     {SDL_SCANCODE_PAGEDOWN, 0xd1},
    {SDL_SCANCODE_INSERT, 0xd2}, {SDL_SCANCODE_DELETE, 0xd3},
};

WindowEvent WindowEventOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the last window can bring both this and SDL_WINDOWEVENT_CLOSE, so one frame
            // may hold two Close events.
            return WindowEvent::Close;
        case SDL_MOUSEBUTTONUP:
            return e.button.button == SDL_BUTTON_LEFT ? WindowEvent::LeftButtonReleased
                                                      : WindowEvent::None;
        case SDL_WINDOWEVENT: {
            // A reopen closes the old window with its own last events (hidden,
            // focus lost) still queued: they are not the game window's.
            SDL_Window* window = GameSdlWindow();
            // With no game window there is no id to compare, and the event is let through.
            if (window && e.window.windowID != SDL_GetWindowID(window)) return WindowEvent::None;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return WindowEvent::Activated;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return WindowEvent::Deactivated;
                case SDL_WINDOWEVENT_MINIMIZED:
                    return WindowEvent::Minimised;
                case SDL_WINDOWEVENT_RESTORED:
                    return WindowEvent::Restored;
                case SDL_WINDOWEVENT_EXPOSED:
                    return WindowEvent::Repaint;
                case SDL_WINDOWEVENT_CLOSE:
                    return WindowEvent::Close;
                default:
                    return WindowEvent::None;
            }
        }
        default:
            return WindowEvent::None;
    }
}

void TakeEvent(const SDL_Event& e, bool fullScreen, FrameInput& in) {
    NoteSystemEvent(e);
    // Counted before any filtering, so events that add nothing else to the frame still show that
    // something came.
    in.Taken += 1;
    TakeNavEvent(e, in);
    PointerState& p = Pointer();
    switch (e.type) {
        case SDL_KEYUP: {
            const int32_t key = KeyOfSystemKey(int32_t(e.key.keysym.scancode), e.key.keysym.sym);
            // KeyOfSystemKey gives -1 for a key in neither table, which must not become an index.
            if (key >= 0) in.Released[size_t(key)] = true;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                p.leftDown = true;
                p.leftPressed = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // leftPressed stays set, so a press and release within one frame are still seen as a
            // press.
            if (e.button.button == SDL_BUTTON_LEFT) p.leftDown = false;
            break;
        default:
            break;
    }
    // Keys, navigation and the button are recorded by now, so what full screen drops below is the
    // entry in Events. The test there is on the event's type, not on Close, as a window's own
    // close request maps to Close too.
    const WindowEvent w = WindowEventOf(e);
    if (w == WindowEvent::None) return;
    // Full screen: only the system's own request to close (log-out), so settings
    // and progress are saved the normal way.
    if (fullScreen && e.type != SDL_QUIT) return;
    in.Events.push_back(w);
}

}  // namespace

void ForgetPointerPresses() {
    // A button still held down now reads as up until its next press arrives.
    Pointer() = PointerState{};
}

int32_t KeyOfSystemKey(int32_t place, int32_t symbol) {
    // The letter is looked at before the place. The key a French layout labels M has the symbol
    // SDLK_m, so index 12 gives 50, which is kKeyM, wherever the key sits.
    if (symbol >= SDLK_a && symbol <= SDLK_z) return kLetterCodes[size_t(symbol - SDLK_a)];
    for (const PlacedKey& k : kPlacedKeys)
        if (int32_t(k.place) == place) return k.code;
    return -1;
}

FrameInput ReadFrameInput(bool fullScreen) {
    FrameInput in;
    StepTestController();
    SDL_Event e;
    while (SDL_PollEvent(&e)) TakeEvent(e, fullScreen, in);
    // This does not come through SDL's queue, so it is added to Taken by hand; otherwise a loop
    // waiting while Taken is 0 could miss it.
    if (TakePageResized()) {
        in.Events.push_back(WindowEvent::PageResized);
        in.Taken += 1;
    }

    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    // Scan code 0 is SDL's unknown key, which SDL_GetScancodeFromKey returns for a letter the
    // layout lacks; such a letter counts as up.
    const auto down = [&](SDL_Scancode c) { return c > 0 && int(c) < n && keys[c] != 0; };
    for (const PlacedKey& k : kPlacedKeys) in.Held[size_t(k.code)] = down(k.place);
    for (int32_t letter = 0; letter < 26; ++letter)
        in.Held[size_t(kLetterCodes[size_t(letter)])] =
            down(SDL_GetScancodeFromKey(SDLK_a + letter));

    SDL_Window* window = GameSdlWindow();
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    const WindowScale w = WindowScaleOf(window);
    // Multiplied before dividing, in 64 bits, to keep the fraction of the scale: at 1200 pixels to
    // 800 points, 101 gives 151, where 1200 / 800 alone would round to 1. The sizes divided by
    // must not be zero, even when there is no window.
    in.PointerX = int32_t(int64_t(mx) * w.pixelWidth / w.pointWidth);
    in.PointerY = int32_t(int64_t(my) * w.pixelHeight / w.pointHeight);

    PointerState& p = Pointer();
    // A click that began and ended since the last call gives leftDown false and leftPressed true,
    // so LeftDown is true for this frame and false in the next.
    in.LeftDown = p.leftDown || p.leftPressed;
    p.leftPressed = false;
    in.Active = DisplayIsActive();
    return in;
}

void WarpPointer(int32_t x, int32_t y) {
    SDL_Window* window = GameSdlWindow();
    if (!window) return;
    const WindowScale w = WindowScaleOf(window);
    // The inverse of the scaling in ReadFrameInput, also rounded down, so a position may read back
    // slightly lower: at 1200 pixels to 800 points, 151 warps to 100 and reads as 150.
    SDL_WarpMouseInWindow(window, int(int64_t(x) * w.pointWidth / w.pixelWidth),
                          int(int64_t(y) * w.pointHeight / w.pixelHeight));
}

uint32_t GameWindowSystemId() {
    SDL_Window* window = GameSdlWindow();
    // SDL numbers its windows from 1, so 0 means there is none.
    return window ? SDL_GetWindowID(window) : 0;
}

}  // namespace zelvan::platform
