#pragma once
// The state behind display.h, input.h and nav_input.h for one game: its window and
// renderer, its pictures and frames, its fonts, its frame pacing, its pointer and its
// controllers. Each game owns one; the platform's functions act on the one bound, as a
// drawing library acts on its current context. SDL itself (the video facility, the event
// queue) is one per process and is shared by every game.
#include <memory>

namespace zelvan::platform {

class PlatformRooms {
  public:
    // Bound at once when no rooms are bound, so a program with one game never binds.
    PlatformRooms();
    // Closes what these rooms opened that is still open (renderer, window, pictures,
    // fonts, the pointer picture, controllers) and unbinds them if they are bound.
    ~PlatformRooms();
    PlatformRooms(const PlatformRooms&) = delete;
    PlatformRooms& operator=(const PlatformRooms&) = delete;

    struct Parts;  // inside platform/ only (display_rooms.h)
    Parts& Own() { return *parts_; }

  private:
    std::unique_ptr<Parts> parts_;
};

// The rooms the platform's functions act on from now on; nullptr binds none. Only on the
// thread that draws. A function that needs rooms and finds none stops the program in a
// debug build and, in a release build, says so once on standard error and acts on a
// spare set of its own.
void BindRooms(PlatformRooms* rooms);
PlatformRooms* BoundRooms();

}  // namespace zelvan::platform
