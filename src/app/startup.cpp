#include "app/startup.h"

#include "platform/display.h"
#include "platform/system.h"
#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/fatal_error.h"
#include "app/frame_loop.h"
#include "app/services.h"

namespace {

// Each start-up step is its own function, called in a fixed order.

void InitPlatformFacilities(Game&) {
    // Strings, PNG and Ogg decoding, the archive reader and files need no
    // set-up; windows, drawing and fonts come up in InitInputAndSound.
    ReturnLargeBlocksWhenFreed();
}

void CreateEmptyTables(Game& game) {
    ResetStringTables(game);
}

void SetDefaults(Game& game) {
    game.Loop = FrameLoopState{};
    game.Settings = GameSettings{};
    ResetGameData(game);
}

void ReadResolutionTable(Game& game) {
    LoadResolutionTable(game);
}

void DirectoriesPreferencesAndLog(Game& game, const std::vector<std::string>& args) {
    SetUpDirectoriesAndPreferences(game, args);
}

void ScanAndLoadLanguage(Game& game) {
    SetUpLanguage(game);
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
        {"InitSound:", "Sound", [](Game& g) { return InitSoundFacility(g); }},
    };
    for (const Facility& f : kFacilities) {
        if (!f.init(game)) {
            LogEntry(f.label, "FAILED");
            FatalError(FatalKind::Subsystem, f.name);
        }
        LogEntry(f.label, "OK");
    }
}

void TakeDisplaySize(Game& game) {
    game.Desktop = QueryDesktop();
    game.ScreenWidth = game.Desktop.width;
    game.ScreenHeight = game.Desktop.height;
    LogEntry("ScreenWidth:", std::to_string(game.ScreenWidth));
    LogEntry("ScreenHeight:", std::to_string(game.ScreenHeight));
    if (game.Settings.GameScreen == 1) {
        FitResolutionToDesktop(game);
        UseChosenResolution(game);
    }
}

void LoadFontAndSounds(Game& game) {
    RegisterFont(game);
    LoadSounds(game);
}

void OpenTheDisplay(Game& game) {
    if (!OpenDisplay(game)) FatalError(FatalKind::Screen, "");
}

void ComputeTheLayout(Game& game) {
    ComputeLayoutForDisplay(game, true);
}

void ReadProgress(Game& game) {
    LoadProgressFile(game);
}

bool gWindowShown = false;

void ShowWindowWithCursor(Game& game) {
    if (gWindowShown) return;
    gWindowShown = true;
    // The full-screen display is a window too, created hidden like the others.
    ShowGameWindow();
    if (game.Settings.GameScreen == 0) {
        SetFullScreenPointerMode(true);
        WarpPointer(0, 0);
    }
}

// The window is shown with the logo on it while the rest is still loading.
void ShowStudioLogo(Game& game) {
    ShowWindowWithCursor(game);
    PresentStudioLogoEarly(game);
}

void LoadPicturesAndFonts(Game& game) {
    LoadPictures(game, ShowStudioLogo);
}

void BuildPanels(Game& game) {
    BuildAllPanelsFor(game);
}

void ReportLayout(Game& game) {
    LogLayoutReport(game);
}

void SetFrameRateAndFiltering(Game&) {
    // The 60-per-second cap lives in the loop driver and every picture is
    // created with bilinear filtering.
}

void StartMenuMusic(Game& game) {
    if (game.Settings.Music == 1) StartMenuMusicLooping(game);
}

}  // namespace

Game& TheGame() {
    static Game game;
    return game;
}

void StartUp(Game& game, const std::vector<std::string>& args) {
    BenchStage("start");
    InitPlatformFacilities(game);
    CreateEmptyTables(game);
    SetDefaults(game);
    ReadResolutionTable(game);
    DirectoriesPreferencesAndLog(game, args);
    BenchStage("DirectoriesPreferencesAndLog");
    ScanAndLoadLanguage(game);
    InitInputAndSound(game);
    TakeDisplaySize(game);
    LoadFontAndSounds(game);
    BenchStage("LoadFontAndSounds");
    OpenTheDisplay(game);
    BenchStage("OpenTheDisplay");
    ComputeTheLayout(game);
    ReadProgress(game);
    LoadPicturesAndFonts(game);
    BenchStage("LoadPicturesAndFonts");
    BuildPanels(game);
    BenchStage("BuildPanels");
    ReportLayout(game);
    SetFrameRateAndFiltering(game);
    ShowWindowWithCursor(game);
    BenchStage("ShowWindowWithCursor");
    StartMenuMusic(game);
    game.Loop.State = GameState::StudioLogo;
}

void QuitGame(Game& game) {
    SavePreferencesFile(game);
    SaveProgressFile(game);
    ShutdownServices(game);
    ShutdownPlatform();
}

int RunGame(const std::vector<std::string>& args) {
    Game& game = TheGame();
    StartUp(game, args);
    RunFrameLoop(game);
    QuitGame(game);
    return 0;
}
