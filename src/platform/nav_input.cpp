/*
 * Turns SDL key, controller button and left stick events into the frame's navigation actions, and
 * keeps the set of open controllers in step with what is plugged in. InitControllerFacility opens
 * the devices present; from then on TakeNavEvent maps each event it is handed, and opens or closes
 * devices as they come and go. Pure mapping functions pick the action, with -1 for none, and Add
 * appends it to FrameInput. A scripted virtual controller drives SDL itself, so its presses take
 * the same event path as real ones. All of it shares one NavState.
 */
#include "platform/nav_input.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display_rooms.h"
#include "platform/nav_events.h"

namespace zelvan::platform {

// The virtual controller of ZELVAN_TEST_CONTROLLER.
struct TestController {
    // Empty turns scripting off: StepTestController then returns at once.
    std::string path;
    std::streamoff read = 0;  // bytes of the file taken so far
    // SDL's device index, -1 while nothing is attached; it is what the detach call takes.
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    std::vector<std::pair<int, int>> releases;  // button, frames until it goes up
};

struct NavState {
    bool ready = false;
    // Keyed by instance id, which stays with a device while it is connected; device indices shift
    // as others come and go.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // One state per controller and axis, so a stick held on one does not block moves from another.
    std::map<SDL_JoystickID, StickAxis> stickX, stickY;
    TestController test;
};

// Frees memory only. The maps hold plain SDL pointers, so controllers still open are closed by
// ShutdownControllerFacility, not here.
void RoomEnd::operator()(NavState* s) const {
    delete s;
}

namespace {

// A push past this gives a move; back under the lower mark the stick is free
// for the next one, so a stick resting near the threshold does not stutter.
constexpr int32_t kStickPush = 16000;
constexpr int32_t kStickRest = 8000;

NavState& N() {
    return BoundPart(&PlatformRooms::Parts::nav);
}

void Add(FrameInput& in, NavAction action, bool fromController) {
    in.Navigation.push_back(action);
    // Set but not cleared here: a frame with both a key and a button ends as true, whichever came
    // first.
    if (fromController) in.FromController = true;
}

// Takes a device index, as SDL's added event gives it, and files the controller under its instance
// id.
void OpenController(int32_t deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    auto& open = N().controllers;
    // The facility's start and its added event may both announce one device.
    if (open.count(id)) {
        // SDL counts opens of one device, so this gives back the second open and leaves the stored
        // controller usable.
        SDL_GameControllerClose(c);
        return;
    }
    open[id] = c;
}

// Takes an instance id, as SDL's removed event gives it. An id that was not opened here is
// ignored. The stick states go too, so no push outlives its controller.
void CloseController(SDL_JoystickID id) {
    auto& open = N().controllers;
    const auto it = open.find(id);
    if (it == open.end()) return;
    SDL_GameControllerClose(it->second);
    open.erase(it);
    N().stickX.erase(id);
    N().stickY.erase(id);
}

TestController& T() {
    return N().test;
}

int ButtonNamed(const std::string& name) {
    static const std::pair<const char*, SDL_GameControllerButton> kNames[] = {
        {"a", SDL_CONTROLLER_BUTTON_A},
        {"b", SDL_CONTROLLER_BUTTON_B},
        {"start", SDL_CONTROLLER_BUTTON_START},
        {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    for (const auto& [n, b] : kNames)
        if (name == n) return b;
    return -1;
}

// Runs one script line. A verb that does not fit the present state, such as a second attach or a
// press before any attach, does nothing.
void RunTestControllerLine(const std::string& line) {
    TestController& t = T();
    std::istringstream words(line);
    std::string verb, what;
    int value = 0;
    words >> verb >> what >> value;
    if (verb == "attach" && t.device < 0) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Zelvan test controller";
        t.device = SDL_JoystickAttachVirtualEx(&desc);
        // Opened because SDL's virtual button and axis setters take a joystick, not an index.
        if (t.device >= 0) t.joystick = SDL_JoystickOpen(t.device);
    } else if (verb == "detach" && t.device >= 0) {
        if (t.joystick) SDL_JoystickClose(t.joystick);
        SDL_JoystickDetachVirtual(t.device);
        t.joystick = nullptr;
        t.device = -1;
        // Releases still due belong to the joystick just closed and must not reach the next one
        // attached.
        t.releases.clear();
    } else if (verb == "press" && t.joystick && ButtonNamed(what) >= 0) {
        SDL_JoystickSetVirtualButton(t.joystick, ButtonNamed(what), 1);
        t.releases.push_back({ButtonNamed(what), 2});
    } else if (verb == "stick" && t.joystick) {
        const int axis = what == "x" ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
        SDL_JoystickSetVirtualAxis(t.joystick, axis, Sint16(value));
    }
}

}  // namespace

// Counts down releases before reading new lines, so a press is not shortened by the step that
// makes it: set to 2, it falls to 1 on the next step and is let go on the one after.
void StepTestController() {
    TestController& t = T();
    if (t.path.empty()) return;
    for (auto it = t.releases.begin(); it != t.releases.end();) {
        if (--it->second > 0) {
            ++it;
            continue;
        }
        if (t.joystick) SDL_JoystickSetVirtualButton(t.joystick, it->first, 0);
        it = t.releases.erase(it);
    }
    // Whole lines appended since the last frame.
    std::ifstream file(t.path, std::ios::binary);
    if (!file) return;
    file.seekg(t.read);
    std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t at = 0;
    for (size_t end; (end = rest.find('\n', at)) != std::string::npos; at = end + 1)
        RunTestControllerLine(rest.substr(at, end - at));
    // Moves past the last newline only. With "attach\npre" in the file, 7 bytes are taken and
    // "pre" is read again next frame, once its line is complete.
    t.read += std::streamoff(at);
}

// Works from scancodes, which are key positions, so neither the keyboard layout nor Num Lock
// changes the result.
int32_t NavActionOfKey(int32_t scancode, bool shift, bool repeat) {
    switch (scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_KP_8:
            return int32_t(NavAction::Up);
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_KP_2:
            return int32_t(NavAction::Down);
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_KP_4:
            return int32_t(NavAction::Left);
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_KP_6:
            return int32_t(NavAction::Right);
        case SDL_SCANCODE_TAB:
            return int32_t(shift ? NavAction::Previous : NavAction::Next);
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
            // A held key chooses once.
            return repeat ? -1 : int32_t(NavAction::Activate);
        default:
            return -1;
    }
}

int32_t NavActionOfControllerButton(int32_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return int32_t(NavAction::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return int32_t(NavAction::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return int32_t(NavAction::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return int32_t(NavAction::Right);
        case SDL_CONTROLLER_BUTTON_A:
            return int32_t(NavAction::Activate);
        case SDL_CONTROLLER_BUTTON_B:
            return int32_t(NavAction::Back);
        case SDL_CONTROLLER_BUTTON_START:
            return int32_t(NavAction::Pause);
        default:
            return -1;
    }
}

// Gives a move only on the reading that leaves the free state. Readings 17000, 12000, 17000, 7000,
// 17000 return 1, 0, 0, 0, 1: 12000 is not yet under the rest mark, while 7000 frees the axis
// without giving a move itself.
int32_t StepStickAxis(StickAxis& axis, int32_t value) {
    const int32_t way = value >= kStickPush ? 1 : value <= -kStickPush ? -1 : 0;
    if (axis.Pushed != 0) {
        if (value > -kStickRest && value < kStickRest) axis.Pushed = 0;
        return 0;
    }
    axis.Pushed = int8_t(way);
    return way;
}

void TakeNavEvent(const SDL_Event& e, FrameInput& in) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            const int32_t a = NavActionOfKey(
                e.key.keysym.scancode, (e.key.keysym.mod & KMOD_SHIFT) != 0, e.key.repeat != 0);
            if (a >= 0) Add(in, NavAction(a), false);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const int32_t a = NavActionOfControllerButton(e.cbutton.button);
            if (a >= 0) Add(in, NavAction(a), true);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Only the left stick moves; the right one and the triggers do nothing.
            const bool across = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (!across && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            // The first motion of a controller creates its entry, with the stick free.
            StickAxis& axis = (across ? N().stickX : N().stickY)[e.caxis.which];
            const int32_t way = StepStickAxis(axis, e.caxis.value);
            if (way != 0)
                Add(in,
                    across ? (way < 0 ? NavAction::Left : NavAction::Right)
                           : (way < 0 ? NavAction::Up : NavAction::Down),
                    true);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Before the start and after the shutdown, an added event still in the queue must not
            // open a device.
            if (N().ready) OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            break;
        default:
            break;
    }
}

bool InitControllerFacility() {
    auto& s = N();
    // A repeated call must not start SDL's counted subsystem again, as the shutdown quits it once.
    if (s.ready) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    s.ready = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    if (const char* script = std::getenv("ZELVAN_TEST_CONTROLLER")) T().path = script;
    return true;
}

void ShutdownControllerFacility() {
    auto& s = N();
    if (!s.ready) return;
    // The virtual device goes while the subsystem still runs. Clearing its state also resets the
    // read position, so a later start runs the script from its beginning.
    RunTestControllerLine("detach");
    T() = TestController{};
    for (auto& [id, c] : s.controllers) SDL_GameControllerClose(c);
    s.controllers.clear();
    s.stickX.clear();
    s.stickY.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.ready = false;
}

int32_t OpenControllerCount() {
    return int32_t(N().controllers.size());
}

void HidePointer(bool hidden) {
    SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace zelvan::platform
