#pragma once
// Steps the real frame function on input a test makes: each frame starts from
// what the system has (events a test queued with SDL too), with the display
// taken as active, and the pointer, held keys, releases and clicks the test
// adds on top.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/frame_loop.h"
#include "platform/frame_input.h"
#include "platform/input.h"
#include "platform/rooms.h"

struct FrameDriver {
    bool active = true;

    // The pointer from now on; a negative one gives the system's back.
    void PointAt(int32_t x, int32_t y) {
        pointerSet_ = x >= 0 && y >= 0;
        x_ = x;
        y_ = y;
        taken_ += 1;
    }
    void Hold(int32_t key, bool down) {
        held_[size_t(key)] = down;
        taken_ += 1;
    }
    // A key up in the next frame.
    void Release(int32_t key) {
        releases_.push_back(key);
        taken_ += 1;
    }
    // The left button up in the window in the next frame: a click of the window modes.
    void ClickRelease() {
        events_.push_back(zelvan::platform::WindowEvent::LeftButtonReleased);
        taken_ += 1;
    }

    zelvan::platform::FrameInput Next(const zelvan::app::Game& game) {
        using namespace zelvan::platform;
        FrameInput in = ReadFrameInput(game.Settings.GameScreen == 0);
        in.Active = active;
        if (pointerSet_) {
            in.PointerX = x_;
            in.PointerY = y_;
        }
        for (size_t k = 0; k < held_.size(); ++k) in.Held[k] = in.Held[k] || held_[k];
        for (int32_t key : releases_) in.Released[size_t(key)] = true;
        in.Events.insert(in.Events.end(), events_.begin(), events_.end());
        in.Taken += taken_;
        releases_.clear();
        events_.clear();
        taken_ = 0;
        return in;
    }
    // The frame reads and draws in the game's own rooms, whichever were bound before.
    void Run(zelvan::app::Game& game) {
        zelvan::platform::BindRooms(&game.Platform);
        zelvan::app::RunFrame(game, Next(game));
    }

  private:
    bool pointerSet_ = false;
    int32_t x_ = 0, y_ = 0;
    std::array<bool, zelvan::platform::kKeyCodeCount> held_{};
    std::vector<int32_t> releases_;
    std::vector<zelvan::platform::WindowEvent> events_;
    uint32_t taken_ = 0;
};

// Events as the system queues them, for the next frame's read.
inline void PushWindowFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = zelvan::platform::GameWindowSystemId();
    SDL_PushEvent(&e);
}

inline void PushLeftButtonPress() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.windowID = zelvan::platform::GameWindowSystemId();
    SDL_PushEvent(&e);
}

// A key coming up: its place on the keyboard (the USB usage number) and the
// character the layout gives it.
inline void PushKeyUp(int32_t place, int32_t symbol) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.scancode = SDL_Scancode(place);
    e.key.keysym.sym = SDL_Keycode(symbol);
    e.key.windowID = zelvan::platform::GameWindowSystemId();
    SDL_PushEvent(&e);
}
