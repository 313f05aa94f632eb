#include "app/startup.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/fatal_error.h"
#include "app/frame_loop.h"
#include "app/services.h"
#include "app/session.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/nav_input.h"
#include "platform/system.h"
#include "platform/web.h"

namespace zelvan::app {
using namespace zelvan::platform;

namespace {

// Each start-up step is its own function, called in a fixed order.

void InitPlatformFacilities(Game& game) {
    // Strings, PNG and Ogg decoding, the archive reader and files need no
    // set-up; windows, drawing and fonts come up in InitInputAndSound. The
    // platform goes down last, after everything that came up on it.
    ReturnLargeBlocksWhenFreed();
    // A save past the file-size limit then fails and is reported like a full disk.
    FailWritesPastTheFileSizeLimit();
    // While this is the only thread.
    PrepareVideoEnvironment();
    game.Shutdowns.push_back([] { ShutdownPlatform(); });
}

void CreateEmptyTables(Game& game) {
    game.Language = Languages{};
}

void SetDefaults(Game& game) {
    game.Loop = FrameLoopState{};
    game.Settings = GameSettings{};
    ResetGameData(game);
}

void ReadResolutionTable(Game& game) {
    LoadResolutionTable(game);
}

// The sounds and the studio logo are decoded on threads of their own while the
// language, the other facilities and the display come up; the passes that take
// them log and fail in the same order as before. The sounds need only the data
// directory; they start once the video facility is up, as no other thread may run
// while it comes up, and not for a copy about to leave to the one already running.
void DirectoriesPreferencesAndLog(Game& game, const std::vector<std::string>& args) {
    const int32_t displays = SetUpDirectoriesAndPreferences(game);
    if (!game.AlreadyRunning) StartLoadingSounds(game);
    StartRunLog(game, args, displays);
}

void ScanAndLoadLanguage(Game& game) {
    SetUpLanguage(game);
    // Another copy plays on the same files: leave them to it.
    if (game.AlreadyRunning) FatalError(game, FatalKind::AlreadyRunning, "");
}

void InitInputAndSound(Game& game) {
    struct Facility {
        const char* label;
        const char* name;
        bool (*init)(Game&);
    };
    static const Facility kFacilities[] = {
        {"InitSprite:", "Sprite", [](Game&) { return InitVideoFacility(); }},
        {"InitKeyboard:", "Keyboard", [](Game&) { return InitKeyboardFacility(); }},
        {"InitMouse:", "Mouse", [](Game&) { return InitMouseFacility(); }},
    };
    for (const Facility& f : kFacilities) {
        if (!f.init(game)) {
            LogEntry(f.label, "FAILED");
            FatalError(game, FatalKind::Subsystem, f.name);
        }
        LogEntry(f.label, "OK");
    }
    // Controllers are a choice, not a need: without them the mouse and keys play.
    if (InitControllerFacility()) game.Shutdowns.push_back([] { ShutdownControllerFacility(); });
    // A machine without speakers (no card, no sound server, a remote session) plays silently.
    std::string failure;
    if (InitSoundFacility(game, &failure)) {
        LogEntry("InitSound:", "OK");
        return;
    }
    LogEntry("InitSound:", "FAILED");
    LogLine("No sound device (" + failure + "): playing without sound");
    std::fprintf(stderr, "Zelvan: no sound device (%s); playing without sound.\n", failure.c_str());
}

void TakeDisplaySize(Game& game) {
    game.Desktop = QueryDesktop();
    game.ScreenWidth = game.Desktop.width;
    game.ScreenHeight = game.Desktop.height;
    LogEntry("ScreenWidth:", std::to_string(game.ScreenWidth));
    LogEntry("ScreenHeight:", std::to_string(game.ScreenHeight));
    if (game.Settings.GameScreen == kWindowed) FitResolutionToDesktop(game);
}

void LoadFontAndSounds(Game& game) {
    StartLoadingStudioLogo(game);
    RegisterFont(game);
}

// The sounds' log lines come before the display's, so they are taken in between.
void OpenTheDisplay(Game& game) {
    const bool created = CreateDisplay(game);
    // While the logo is still being decoded.
    if (created) PrepareFirstDraw();
    LoadSounds(game);
    if (!ReportDisplay(game, created)) FatalError(game, FatalKind::Screen, "");
}

void ComputeTheLayout(Game& game) {
    ComputeLayoutForDisplay(game, true);
}

void ReadProgress(Game& game) {
    LoadProgressFile(game);
}

void ShowWindowWithCursor(Game& game) {
    if (game.Loop.WindowShown) return;
    game.Loop.WindowShown = true;
    // The full-screen display is a window too, created hidden like the others.
    ShowGameWindow();
    if (game.Settings.GameScreen == kFullScreen) {
        SetFullScreenPointerMode(true);
        WarpPointer(0, 0);
    }
}

void LoadPicturesAndFonts(Game& game) {
    const bool onScreen = ShowStudioLogoAsLoaded(game);
    PresentStudioLogoEarly(game, onScreen);
    LoadOtherPictures(game);
    ReturnFreeMemory();
}

void BuildPanels(Game& game) {
    BuildPanelsFor(game, GameState::MainMenu);
    // Composing left free blocks all over the heap.
    ReturnFreeMemory();
}

void ReportLayout(Game& game) {
    LogLayoutReport(game);
}

void SetFrameRateAndFiltering(Game&) {
    // The 60-per-second cap lives in the loop driver and every picture is
    // created with bilinear filtering.
}

void StartMenuMusic(Game& game) {
    if (game.Settings.Music == kOn) StartMenuMusicLooping(game);
}

}  // namespace

bool ShowStudioLogoAsLoaded(Game& game) {
    base::PixelRuns logo = LoadStudioLogo(game);
    // The window is shown with the logo on it while the rest is still loading;
    // then the runs become its picture.
    ShowWindowWithCursor(game);
    const bool onScreen = PresentStudioLogoImage(game, logo);
    KeepStudioLogo(game, std::move(logo));
    return onScreen;
}

void StartUp(Game& game, const std::vector<std::string>& args) {
    BenchStage(game, "start");
    InitPlatformFacilities(game);
    CreateEmptyTables(game);
    SetDefaults(game);
    ReadResolutionTable(game);
    DirectoriesPreferencesAndLog(game, args);
    UseRecordedSettings(game);
    BenchStage(game, "DirectoriesPreferencesAndLog");
    ScanAndLoadLanguage(game);
    InitInputAndSound(game);
    TakeDisplaySize(game);
    LoadFontAndSounds(game);
    BenchStage(game, "LoadFontAndSounds");
    OpenTheDisplay(game);
    BenchStage(game, "OpenTheDisplay");
    ComputeTheLayout(game);
    ReadProgress(game);
    UseRecordedProgress(game);
    LoadPicturesAndFonts(game);
    BenchStage(game, "LoadPicturesAndFonts");
    BuildPanels(game);
    BenchStage(game, "BuildPanels");
    ReportLayout(game);
    SetFrameRateAndFiltering(game);
    ShowWindowWithCursor(game);
    BenchStage(game, "ShowWindowWithCursor");
    StartMenuMusic(game);
    game.Loop.State = GameState::StudioLogo;
}

int QuitGame(Game& game) {
    SavePreferencesFile(game);
    SaveProgressFile(game);
    ShutdownServices(game);
    // A player who quits from a terminal or a script learns that the run's changes are lost.
    int status = 0;
    for (const auto& [what, failure] : {std::pair{"settings", &game.PreferencesSaveFailure},
                                        std::pair{"progress", &game.ProgressSaveFailure}}) {
        if (failure->empty()) continue;
        std::fprintf(stderr, "Zelvan: quitting with the %s unsaved: %s\n", what, failure->c_str());
        status = 1;
    }
    return status;
}

int RunGame(const std::vector<std::string>& args) {
    // The one instance of the run's objects; large, so not on the stack. In a web page the
    // frames run from the browser after this returns, so the finishing step keeps it.
    auto owned = std::make_shared<Game>();
    Game& game = *owned;
    if (!PrepareSession(game, ReadSessionOptions(args))) return 2;
    StartUp(game, args);
    if (!BeginSession(game)) {
        ShutdownServices(game);
        return 2;
    }
    const bool session = game.Session.Recording || game.Session.Replaying;
    return RunMainLoop(
        [&game, session] {
            if (session) {
                RunSessionFrame(game);
            } else {
                RunFrame(game);
            }
            return !game.Loop.QuitRequested;
        },
        [owned] { return EndSession(*owned, QuitGame(*owned)); });
}

}  // namespace zelvan::app
