#pragma once
// The run-wide state of the game: one instance, alive from start-up to quit,
// changed only from the frame loop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/level_flow.h"
#include "core/ports.h"
#include "data/directories.h"
#include "data/languages.h"
#include "data/replay_file.h"
#include "data/save_files.h"
#include "platform/audio_device.h"
#include "platform/display.h"
#include "platform/instance_lock.h"
#include "platform/rooms.h"
#include "screens/keyboard_focus.h"
#include "screens/panels.h"
#include "screens/screen.h"
#include "screens/settings.h"
#include "ui/layout.h"
#include "ui/notices.h"
#include "ui/skin.h"

namespace zelvan::app {
using namespace zelvan::platform;
using namespace zelvan::core;
using namespace zelvan::audio;
using namespace zelvan::data;
using namespace zelvan::ui;
using namespace zelvan::screens;

struct FrameLoopState {
    GameState State = GameState::StudioLogo;
    bool QuitRequested = false;
    // What the frame asked for, carried out in order by the dispatcher at its end.
    std::vector<ScreenRequest> Requests;
    bool DisplayReopening = false;
    int32_t FrameCounter = 0;
    int32_t TitleAlpha = 255;
    ClickDetector Click;  // full-screen presses
    bool WasInactive = false;
    int32_t PointerX = 0;  // full-screen pointer
    int32_t PointerY = 0;
    bool PageResizePending = false;  // the page changed size; laid out again in a menu
    bool WindowShown = false;
    bool VolumeUnsaved = false;      // the keypad changed the volume; written once the key is up
    bool StartNoticesShown = false;  // the notices about the run, once the intro is over
    // Frames in a row that were given no input, in which nothing moved and
    // nothing new was shown: from the second, the loop waits.
    int32_t QuietFrames = 0;
    int32_t CalmFrames = 0;  // frames in a row given no input, whatever moved
    // Start-up shows the logo while it is still loading: whether it did, and
    // since when, so the logo's frames are counted from there.
    bool LogoTimed = false;
    std::chrono::steady_clock::time_point LogoShownAt;
};

// With ZELVAN_BENCH_FRAMES set, frame counts for the benchmark script.
struct BenchFrameCounter {
    bool Checked = false;
    bool Enabled = false;
    bool Drawn = false;  // a picture has been drawn since start-up
    int64_t Presents = 0;
    int64_t Ticks = 0;  // active frames of the loop
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    bool Intervals = false;  // ZELVAN_BENCH_INTERVALS: each frame's time since the last
    std::chrono::steady_clock::time_point LastPresent{};
};

// --record and --replay (app/session.h): the session being written or played.
struct SessionState {
    bool Recording = false;
    bool Replaying = false;
    std::string RecordPath;
    std::string ReplayDir;  // a replay saves here, never into the player's files
    ReplayFile Played;      // the file being replayed
    ReplayFile Recorded;    // the session being recorded
    std::string Mismatch;   // the first way the replay went otherwise; "" while none
    std::optional<ReplayFrames::Reader> NextFrames;  // the replay's frames still to come
    uint32_t Frame = 0;                              // frames run so far
    size_t NextMark = 0;                             // the replay's next mark to check
};

// The sound device and what it plays; the device pulls from the mixer, so
// the mixer is kept at a fixed place for the run.
// Sounds and the studio logo decoded on threads of their own while the display opens
// (app/assets.cpp).
struct EarlyLoads;

// How often a missing sound device is looked for again.
inline constexpr std::chrono::seconds kSoundRetryPeriod{3};

struct AudioOwner {
    std::unique_ptr<GameAudio> Audio;
    AudioDevice Device;  // closed while no device can be had; Audio is then not played
    std::chrono::steady_clock::time_point NextTry;  // of a closed device
    bool StartedSilent = false;                     // no device could be opened at start-up
};

// Every run-wide object of the game: one instance, alive from start-up to
// quit, changed only from the frame loop. The layers below see only the
// records an operation needs.
struct Game {
    // The window, renderer, pictures, fonts, pacing, pointer and controllers of this
    // game: first, so that they are closed last. The platform acts on the rooms bound
    // (BindRooms); a Game made while none are binds its own.
    PlatformRooms Platform;
    FrameLoopState Loop;
    GameSettings Settings;
    Directories Dirs;
    InstanceLock SaveLock;        // held on the save directory for the whole run
    bool AlreadyRunning = false;  // another process holds SaveLock
    Languages Language;           // the pack's languages and the loaded texts
    DesktopInfo Desktop;
    int32_t ScreenWidth = 0;  // the size the display is opened at
    int32_t ScreenHeight = 0;
    LayoutMetrics Layout;
    ResolutionTable Resolutions;
    Skin Looks;
    std::vector<uint8_t> FontBytes;  // the font file, read once: fonts are opened from memory
    ProgressSlots Progress;
    // Save files found at start-up that could not be read: moved aside, or, when they could
    // not be, kept and never written over.
    std::vector<UnreadableSaveFile> UnreadableFiles;
    // Why the latest save of each file failed; "" while none has or after one succeeded.
    std::string PreferencesSaveFailure;
    std::string ProgressSaveFailure;
    AudioOwner Sound;
    // Music and effects; tests put a recording stand-in here.
    AudioBackend* Audio = nullptr;
    SilentAudio NoAudio;  // stands in while Audio is null
    LevelFlow Level;      // the level being played
    PanelState Panels;
    SettingsScreenData SettingsScreen;
    OnScreenNotices Notices;   // the volume bar and the failed-save notice
    KeyNavigation Navigation;  // focus and board cursor of keys and controllers
    BenchFrameCounter Bench;
    SessionState Session;
    std::shared_ptr<EarlyLoads> Early;  // only during start-up
    // What to close when the run ends, in the order the facilities came up;
    // run backwards by the quit path and by a fatal error.
    std::vector<std::function<void()>> Shutdowns;
};

inline AudioBackend& AudioOf(Game& game) {
    return game.Audio ? *game.Audio : game.NoAudio;
}

}  // namespace zelvan::app
