#include "app/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/display.h"
#include "platform/files.h"
#include "base/bmp.h"
#include "app/dispatch.h"
#include "app/screens.h"
#include "app/services.h"

namespace {

void HandleWindowEvent(Game& game, WindowEvent event) {
    const int32_t mode = game.Settings.GameScreen;
    switch (event) {
        case WindowEvent::LeftButtonReleased: {
            int32_t x = 0, y = 0;
            WindowPointerPosition(x, y);
            ClickForState(game, x, y);
            break;
        }
        case WindowEvent::Activated:
        case WindowEvent::Restored:
            ResumeStateMusic(game);
            break;
        case WindowEvent::Minimised:
            if (mode == 1) PauseStateMusic(game);
            break;
        case WindowEvent::Deactivated:
            if (mode == 2) {
                PauseStateMusic(game);
                if (game.Loop.DisplayReopening)
                    game.Loop.DisplayReopening = false;
                else
                    MinimiseGameWindow();
            }
            break;
        case WindowEvent::Repaint:
            PresentFrame();
            break;
        case WindowEvent::Close:
            game.Loop.QuitRequested = true;
            break;
        case WindowEvent::None:
            break;
    }
}

}  // namespace

void DrawStudioLogo(Game& game) {
    if (PictureExists(game.Pictures.StudioLogoPicture))
        DrawPictureOpaque(game.Pictures.StudioLogoPicture, 0, 0);
    else
        ClearScreen(Colour{255, 255, 255, 255});
}

void DrawBackdrop(const Game& game, PictureHandle tile) {
    const int32_t size = game.Layout.BackdropTileSize;
    const TileCounts n =
        BackdropTileCounts(game.Layout.ScreenWidth, game.Layout.ScreenHeight, size);
    for (int32_t r = 0; r < n.Rows; ++r)
        for (int32_t c = 0; c < n.Columns; ++c) DrawPictureOpaque(tile, c * size, r * size);
}

void DrawTitleIntro(Game& game) {
    if (PictureExists(game.Pictures.FrontBackdrop))
        DrawBackdrop(game, game.Pictures.FrontBackdrop);
    else
        ClearScreen(Colour{233, 38, 130, 255});
    const uint8_t alpha = uint8_t(std::clamp(game.Loop.TitleAlpha, 0, 255));
    if (PictureExists(game.Pictures.Title))
        DrawPictureStretched(game.Pictures.Title, game.Layout.TitleX, game.Layout.TitleY,
                             game.Layout.TitleWidth, game.Layout.TitleHeight, alpha);
    else
        FillScreenRect(game.Layout.TitleX, game.Layout.TitleY, game.Layout.TitleWidth,
                       game.Layout.TitleHeight, Colour{49, 68, 121, alpha});
}

namespace {

void AdvanceTimedStates(Game& game) {
    FrameLoopState& loop = game.Loop;
    if (loop.State == GameState::StudioLogo) {
        loop.FrameCounter += 1;
        if (loop.FrameCounter > 100) {
            loop.State = GameState::TitleIntro;
            FreePicture(game.Pictures.StudioLogoPicture);
            game.Pictures.StudioLogoPicture = 0;
            loop.FrameCounter = 0;
        }
    } else if (loop.State == GameState::TitleIntro) {
        if (loop.TitleAlpha == 255) {
            loop.FrameCounter += 1;
            if (loop.FrameCounter > 200) {
                loop.FrameCounter = 0;
                loop.TitleAlpha = 250;
            }
        } else {
            loop.TitleAlpha -= 5;
            if (loop.TitleAlpha == 0) {
                FreePicture(game.Pictures.Title);
                game.Pictures.Title = 0;
                SetGameState(game, GameState::MainMenu);
            } else {
                game.Layout.TitleWidth += game.Layout.TitleGrowth;
                game.Layout.TitleHeight = game.Layout.TitleWidth * 1274 / 1920;
                game.Layout.TitleX = game.Layout.ScreenWidth / 2 - game.Layout.TitleWidth / 2;
                game.Layout.TitleY = game.Layout.ScreenHeight / 2 - game.Layout.TitleHeight / 2;
            }
        }
    }
}

void ReadKeys(Game& game) {
    SnapshotKeyboard();
    const GameState s = game.Loop.State;
    if (KeyReleased(kKeyF2)) TakeScreenshot(game);
    if (KeyReleased(kKeyF5) && s == GameState::Playing) RestartCurrentLevel(game);
    if (KeyReleased(kKeyM) && s != GameState::SettingsScreen) ToggleMusicKey(game);
    if (KeyReleased(kKeyN) && s != GameState::SettingsScreen)
        game.Settings.Sounds = 1 - game.Settings.Sounds;
    if (KeyReleased(kKeyEscape)) EscapeForState(game);
    if (KeyHeld(kKeyPadPlus) && game.Settings.MusicVolume < 100) {
        game.Settings.MusicVolume += 1;
        ApplyVolumeForSettings(game);
    }
    if (KeyHeld(kKeyPadMinus) && game.Settings.MusicVolume > 0) {
        game.Settings.MusicVolume -= 1;
        ApplyVolumeForSettings(game);
    }
}

}  // namespace

namespace {

// Frame counts for the benchmark script (bench/game_bench.py), only with
// ZELVAN_BENCH_FRAMES set: "zelvan-bench first-frame" after the first present of
// a drawn picture, "zelvan-bench frames N" after every 60th present, and
// "zelvan-bench tick N" after every fifth active frame of the loop, so scripts
// driving the game can wait in game frames rather than in seconds.
struct BenchFrameCounter {
    bool Checked = false;
    bool Enabled = false;
    bool Drawn = false;  // a picture has been drawn since start-up
    int64_t Presents = 0;
    int64_t Ticks = 0;  // active frames of the loop
};
BenchFrameCounter gBenchFrames;

bool BenchEnabled() {
    BenchFrameCounter& bench = gBenchFrames;
    if (!bench.Checked) {
        bench.Checked = true;
        bench.Enabled = std::getenv("ZELVAN_BENCH_FRAMES") != nullptr;
    }
    return bench.Enabled;
}

// VmHWM of /proc/self/status in kB, 0 where there is none.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void CountBenchFrame() {
    BenchFrameCounter& bench = gBenchFrames;
    if (!BenchEnabled() || !bench.Drawn) return;
    bench.Presents += 1;
    if (bench.Presents == 1) std::fprintf(stderr, "zelvan-bench first-frame\n");
    if (bench.Presents % 60 == 0)
        std::fprintf(stderr, "zelvan-bench frames %lld\n", static_cast<long long>(bench.Presents));
    std::fflush(stderr);
}

void CountBenchTick() {
    BenchFrameCounter& bench = gBenchFrames;
    if (!BenchEnabled()) return;
    bench.Ticks += 1;
    if (bench.Ticks % 5 == 0) {
        std::fprintf(stderr, "zelvan-bench tick %lld\n", static_cast<long long>(bench.Ticks));
        std::fflush(stderr);
    }
}

}  // namespace

void BenchStage(const char* name) {
    if (!BenchEnabled()) return;
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::fprintf(stderr, "zelvan-bench stage %s %lld %ld\n", name, static_cast<long long>(ms),
                 PeakResidentKb());
    std::fflush(stderr);
}

void PresentStudioLogoEarly(Game& game) {
    DrawStudioLogo(game);
    PresentFrame();
    gBenchFrames.Drawn = true;
    CountBenchFrame();
    DrawStudioLogo(game);
}

void RunFrame(Game& game) {
    FrameLoopState& loop = game.Loop;
    const bool fullScreen = game.Settings.GameScreen == 0;
    loop.StopEventsThisFrame = false;
    if (!fullScreen) {
        WindowEvent event;
        while (!loop.StopEventsThisFrame && PollWindowEvent(event)) HandleWindowEvent(game, event);
    } else if (PumpEventsFullScreen()) {
        // The system is closing the program (log-out): quit the normal way so
        // settings and progress are saved.
        loop.QuitRequested = true;
    }

    PresentFrame();
    CountBenchFrame();
    WaitForFrameCap();

    if (!DisplayIsActive()) {
        if (!loop.WasInactive) PauseStateMusic(game);
        loop.WasInactive = true;
        if (fullScreen) SetFullScreenPointerMode(false);
        SleepMilliseconds(100);
        return;
    }
    if (loop.WasInactive) {
        loop.WasInactive = false;
        if (fullScreen) {
            ResumeStateMusic(game);
            SetFullScreenPointerMode(true);
        }
    }

    DrawCurrentState(game);
    gBenchFrames.Drawn = true;
    int32_t x = 0, y = 0;
    if (fullScreen) {
        // The full-screen window covers the screen, so the pointer's place in
        // it is the screen position, kept on the screen.
        WindowPointerPosition(x, y);
        loop.PointerX = std::clamp(x, 0, std::max(0, game.Layout.ScreenWidth - 1));
        loop.PointerY = std::clamp(y, 0, std::max(0, game.Layout.ScreenHeight - 1));
        x = loop.PointerX;
        y = loop.PointerY;
        if (loop.State != GameState::StudioLogo && loop.State != GameState::TitleIntro)
            DrawPictureBlended(game.Pictures.Pointer, x, y);
    } else {
        WindowPointerPosition(x, y);
    }
    AdvanceTimedStates(game);
    StepCurrentState(game);
    UpdateHoverForState(game, x, y);
    if (fullScreen) {
        // One click per press, at the moment of pressing.
        if (!LeftButtonDown()) {
            loop.ClickArmed = true;
        } else if (loop.ClickArmed) {
            loop.ClickArmed = false;
            ClickForState(game, x, y);
        }
    }
    ReadKeys(game);
    CountBenchTick();
}

void RunFrameLoop(Game& game) {
    while (!game.Loop.QuitRequested) RunFrame(game);
}

void TakeScreenshot(Game& game) {
    Image screen;
    bool ok = ReadScreen(screen);
    if (ok) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &now);
#else
        localtime_r(&now, &local);
#endif
        const std::string name =
            ScreenshotFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec);
        const std::vector<uint8_t> bmp = EncodeBmp(screen);
        ok = WriteFileReplacing(SaveDirectory(game) + name, std::string(bmp.begin(), bmp.end()));
    }
    LogEntry("Saving screenshot:", ok ? "OK" : "FAILED");
}

void ToggleMusicKey(Game& game) {
    const GameState s = game.Loop.State;
    // The outcome screens keep the music as it is.
    if (s == GameState::LevelFinished || s == GameState::AllCompleted || s == GameState::GameOver)
        return;
    const bool inLevel =
        s == GameState::Playing || s == GameState::PauseMenu || s == GameState::InGameQuitConfirm;
    if (game.Settings.Music == 1) {
        FadeOutMusicOfGroup(game, inLevel);
        game.Settings.Music = 0;
    } else {
        StartMusicOfGroup(game, inLevel);
        game.Settings.Music = 1;
    }
}
