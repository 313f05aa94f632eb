#pragma once
// What the player and the system did in one frame, as plain data. The platform
// fills one at the start of every frame (platform/input.h); the frame loop and
// the screens read only that, so a test or a replay can hand the loop frames of
// its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvan::platform {

// Keys by their scan codes of the standard set 1; a key of the extended set (the
// arrows, the keypad's Enter) is 0x80 plus its code after the E0 prefix. Escape,
// the function keys and the keypad are read where they are on the keyboard; the
// letters by the letter the keyboard layout gives a key, wherever that key is.
enum : int32_t {
    kKeyEscape = 1,
    kKeyTab = 15,
    kKeyReturn = 28,
    kKeySpace = 57,
    kKeyF2 = 60,
    kKeyF5 = 63,
    kKeyM = 50,
    kKeyN = 49,
    kKeyPadMinus = 74,
    kKeyPadPlus = 78,
    kKeyPadEnter = 0x9c,
    kKeyUp = 0xc8,
    kKeyLeft = 0xcb,
    kKeyRight = 0xcd,
    kKeyDown = 0xd0,
};
inline constexpr int32_t kKeyCodeCount = 256;

// The window's own events, in the order the system gave them. Windowed and
// borderless only; full screen reads none but a close.
enum class WindowEvent : uint8_t {
    None,
    LeftButtonReleased,  // a click in the window modes, at the frame's pointer
    Activated,
    Deactivated,
    Minimised,
    Restored,
    Repaint,
    Close,        // also the system closing the program (log-out), in every mode
    PageResized,  // a web page's size settled at a new value; never on the desktop
};

// Moving and choosing without a mouse: keys pressed (auto-repeat included)
// and game-controller buttons and stick (platform/nav_input.h maps them).
enum class NavAction : uint8_t {
    Up,
    Down,
    Left,
    Right,
    Next,      // Tab
    Previous,  // Shift+Tab
    Activate,  // Enter, Space, controller A
    Back,      // controller B (the keyboard's Escape is a released key)
    Pause,     // controller Start
};

struct FrameInput {
    std::vector<WindowEvent> Events;
    // Navigation since the last frame, in order; FromController when a game
    // controller gave any of it.
    std::vector<NavAction> Navigation;
    bool FromController = false;
    // The pointer inside the window's client area, in pixels (full screen: the
    // screen position, not yet kept on the screen).
    int32_t PointerX = 0;
    int32_t PointerY = 0;
    // The left button is down now, or went down since the last frame however
    // briefly: full screen clicks on the press.
    bool LeftDown = false;
    // Full screen: the last presentation reached the screen; the window modes:
    // the game window has the input focus and is neither hidden nor minimised.
    bool Active = false;
    std::array<bool, kKeyCodeCount> Released{};  // went up since the last frame
    std::array<bool, kKeyCodeCount> Held{};      // down now
    // Events of every kind the system gave since the last frame (pointer motion
    // too): 0 when nothing came, so a loop at rest may wait.
    uint32_t Taken = 0;

    bool KeyReleased(int32_t key) const {
        return key >= 0 && key < kKeyCodeCount && Released[std::size_t(key)];
    }
    bool KeyHeld(int32_t key) const {
        return key >= 0 && key < kKeyCodeCount && Held[std::size_t(key)];
    }
};

// What lasts into the next frame when nothing new comes: the pointer, the
// button down, the held keys and the activity; no events, releases or presses.
inline FrameInput ContinuedInput(const FrameInput& last) {
    FrameInput next;
    next.PointerX = last.PointerX;
    next.PointerY = last.PointerY;
    next.Active = last.Active;
    next.Held = last.Held;
    return next;
}

}  // namespace zelvan::platform
