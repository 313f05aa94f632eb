// Binding a game's platform state, and closing what it holds when the game goes.
#include "platform/rooms.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/display_rooms.h"
#include "platform/nav_input.h"

namespace zelvan::platform {

namespace {

PlatformRooms* bound = nullptr;

// Closes what the bound rooms hold. SDL's own end (ShutdownPlatform, or a message box
// that took the video facility down) has already freed its objects: they are only let go.
void CloseBoundRooms() {
    PlatformRooms::Parts& parts = BoundParts();
    if (parts.nav && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) ShutdownControllerFacility();
    if (TTF_WasInit()) CloseAllFonts();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (parts.window.window || parts.window.renderer) {
        CloseDisplay();
    } else {
        ForgetAllPictures();
    }
    ForgetCursor();
}

}  // namespace

PlatformRooms::PlatformRooms() : parts_(std::make_unique<Parts>()) {
    if (!bound) bound = this;
}

PlatformRooms::~PlatformRooms() {
    PlatformRooms* const was = bound;
    bound = this;
    CloseBoundRooms();
    bound = was == this ? nullptr : was;
}

void BindRooms(PlatformRooms* rooms) {
    bound = rooms;
}

PlatformRooms* BoundRooms() {
    return bound;
}

PlatformRooms::Parts& BoundParts() {
    if (bound) return bound->Own();
#ifndef NDEBUG
    std::fprintf(stderr, "Zelvan: a platform call with no game's platform state bound\n");
    std::abort();
#else
    // The state such a call touches is kept apart from every game's.
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "Zelvan: a platform call with no game's platform state bound\n");
    told = true;
    static PlatformRooms::Parts spare;
    return spare;
#endif
}

}  // namespace zelvan::platform
