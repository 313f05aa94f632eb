#include "app/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "app/dispatch.h"
#include "app/navigation.h"
#include "app/services.h"
#include "base/bmp.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/web.h"

namespace zelvan::app {
using namespace zelvan::base;
using namespace zelvan::platform;

namespace {

void HandleWindowEvent(Game& game, WindowEvent event, const FrameInput& input) {
    const int32_t mode = game.Settings.GameScreen;
    switch (event) {
        case WindowEvent::LeftButtonReleased:
            PointerClicks(game, input.PointerX, input.PointerY);
            ClickForState(game, input.PointerX, input.PointerY);
            break;
        case WindowEvent::Activated:
        case WindowEvent::Restored:
            ResumeStateMusic(game);
            break;
        case WindowEvent::Minimised:
            if (mode == 1) PauseStateMusic(game);
            break;
        case WindowEvent::Deactivated: {
            // After a reopen the new window's first loss only pauses the music (the
            // closed window's own loss is not the new window's and never gets here).
            const bool firstAfterReopen = game.Loop.DisplayReopening;
            game.Loop.DisplayReopening = false;
            if (mode == 2) {
                PauseStateMusic(game);
                if (!firstAfterReopen) MinimiseGameWindow();
            }
            break;
        }
        case WindowEvent::Repaint:
            PresentFrame();
            break;
        case WindowEvent::Close:
            game.Loop.QuitRequested = true;
            break;
        case WindowEvent::PageResized:
            game.Loop.PageResizePending = true;
            break;
        case WindowEvent::None:
            break;
    }
}

// The frame's window events, in order. Full screen takes none but a close, and
// neither does a window once a click of this frame has asked for a reopen: the
// events after it are the old window's.
void TakeWindowEvents(Game& game, const FrameInput& input) {
    const bool fullScreen = game.Settings.GameScreen == kFullScreen;
    for (const WindowEvent event : input.Events) {
        if (fullScreen || ReopenPending(game)) {
            // The system is closing the program (log-out): quit the normal way so
            // settings and progress are saved.
            if (event == WindowEvent::Close) game.Loop.QuitRequested = true;
            continue;
        }
        HandleWindowEvent(game, event, input);
    }
}

// A page that changed size gets the layout of a window of its new size, through the same
// reopen as a change of mode. A level in play and the settings' unconfirmed choices are
// not thrown away for it: the game stays scaled to the page until the player is back in
// a menu. Asked for last in the frame, and not over a change of screen the frame asked
// for, so the menu it finds is the one the reopen leaves.
void FollowPageSize(Game& game) {
    FrameLoopState& loop = game.Loop;
    if (!loop.PageResizePending || game.Settings.GameScreen == 0) return;
    if (!IsFrontEndState(loop.State) || loop.State == GameState::SettingsScreen) return;
    if (StateChangePending(game)) return;
    loop.PageResizePending = false;
    ScreenRequest r;
    r.Reopen = true;
    r.ReopenMode = game.Settings.GameScreen;
    r.ReopenResolution = game.Settings.Resolution;
    PostRequest(game, r);
}

}  // namespace

namespace {

void ReadKeys(Game& game, const FrameInput& input) {
    const GameState s = game.Loop.State;
    if (input.KeyReleased(kKeyF2)) TakeScreenshot(game);
    if (input.KeyReleased(kKeyF5) && s == GameState::Playing) RestartCurrentLevel(game);
    if (input.KeyReleased(kKeyM) && s != GameState::SettingsScreen && ToggleMusicKey(game))
        SavePreferencesFile(game);
    if (input.KeyReleased(kKeyN) && s != GameState::SettingsScreen) {
        game.Settings.Sounds = Toggled(game.Settings.Sounds);
        SavePreferencesFile(game);
    }
    if (input.KeyReleased(kKeyEscape)) EscapeForState(game);
    const bool plus = input.KeyHeld(kKeyPadPlus), minus = input.KeyHeld(kKeyPadMinus);
    if (plus && game.Settings.MusicVolume < 100) {
        game.Settings.MusicVolume += 1;
        ApplyVolumeForSettings(game);
        game.Loop.VolumeUnsaved = true;
    }
    if (minus && game.Settings.MusicVolume > 0) {
        game.Settings.MusicVolume -= 1;
        ApplyVolumeForSettings(game);
        game.Loop.VolumeUnsaved = true;
    }
    // The bar shows while a volume key is down and a moment after; the file is
    // written once, when the keys are up again, not in every frame of the hold.
    if (plus || minus) {
        ShowVolumeBar(game.Notices);
    } else if (game.Loop.VolumeUnsaved) {
        game.Loop.VolumeUnsaved = false;
        SavePreferencesFile(game);
    }
}

}  // namespace

namespace {

// Frame counts for the benchmark script (bench/game_bench.py), only with
// ZELVAN_BENCH_FRAMES set: "zelvan-bench first-frame" after the first present of
// a drawn picture with "zelvan-bench renderer NAME" (and, when software took
// the place of an OpenGL drawn on the processor, " in place of OpenGL on" and
// its name), "zelvan-bench frames N" after every 60th present (and with
// ZELVAN_BENCH_INTERVALS also set, "zelvan-bench interval US" after each, the
// microseconds since the one before), and
// "zelvan-bench tick N" after every fifth active frame of the loop, so scripts
// driving the game can wait in game frames rather than in seconds.
bool BenchEnabled(BenchFrameCounter& bench) {
    if (!bench.Checked) {
        bench.Checked = true;
        bench.Enabled = std::getenv("ZELVAN_BENCH_FRAMES") != nullptr;
        bench.Intervals = bench.Enabled && std::getenv("ZELVAN_BENCH_INTERVALS") != nullptr;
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

void CountBenchFrame(BenchFrameCounter& bench) {
    if (!BenchEnabled(bench) || !bench.Drawn) return;
    bench.Presents += 1;
    if (bench.Presents == 1) {
        std::fprintf(stderr, "zelvan-bench first-frame\n");
        const std::string refused = RefusedRenderer();
        std::fprintf(stderr, "zelvan-bench renderer %s%s%s\n", RendererName().c_str(),
                     refused.empty() ? "" : " in place of OpenGL on ", refused.c_str());
    }
    if (bench.Presents % 60 == 0)
        std::fprintf(stderr, "zelvan-bench frames %lld\n", static_cast<long long>(bench.Presents));
    if (bench.Intervals) {
        // Frame pacing: microseconds from the last frame's present to this one's.
        const auto now = std::chrono::steady_clock::now();
        if (bench.Presents > 1)
            std::fprintf(
                stderr, "zelvan-bench interval %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(now - bench.LastPresent)
                        .count()));
        bench.LastPresent = now;
    }
    std::fflush(stderr);
}

// The studio logo's early present, before the loop's own frames.
void CountFirstFrame(BenchFrameCounter& bench) {
    bench.Drawn = true;
    CountBenchFrame(bench);
}

void CountBenchTick(BenchFrameCounter& bench) {
    if (!BenchEnabled(bench)) return;
    bench.Ticks += 1;
    if (bench.Ticks % 5 == 0) {
        std::fprintf(stderr, "zelvan-bench tick %lld\n", static_cast<long long>(bench.Ticks));
        std::fflush(stderr);
    }
}

}  // namespace

void BenchStage(Game& game, const char* name) {
    if (!BenchEnabled(game.Bench)) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - game.Bench.Start)
                        .count();
    std::fprintf(stderr, "zelvan-bench stage %s %lld %ld\n", name, static_cast<long long>(ms),
                 PeakResidentKb());
    std::fflush(stderr);
}

bool NothingMoves(const Game& game, const FrameInput& input) {
    const FrameLoopState& loop = game.Loop;
    if (!loop.StartNoticesShown || loop.WasInactive || loop.VolumeUnsaved || loop.QuitRequested)
        return false;
    if (game.Notices.VolumeFramesLeft > 0 || game.Notices.NoticeFramesLeft > 0) return false;
    // A held volume key changes the volume in every frame.
    if (input.KeyHeld(kKeyPadPlus) || input.KeyHeld(kKeyPadMinus)) return false;
    switch (loop.State) {
        case GameState::MainMenu:
            return !MenuDrifting(game.Panels);
        case GameState::StartMenu:
        case GameState::DeleteConfirm:
        case GameState::HelpScreen:
        case GameState::CreditsScreen:
        case GameState::SettingsScreen:
        case GameState::QuitConfirm:
        case GameState::PauseMenu:
        case GameState::InGameQuitConfirm:
        case GameState::GameOver:
            return true;
        case GameState::Playing:
            return game.Level.Flight.Flying == 0;
        // With motion reduced the stars stand still once their first frame has placed them.
        case GameState::LevelFinished:
            return StarsStandStill(game.Settings) && !game.Level.StarBurst.empty();
        case GameState::AllCompleted:
            return StarsStandStill(game.Settings) && game.Level.Finale.Frame > 0;
        default:  // the logo, the title, the star burst, the finale
            return false;
    }
}

namespace {

// A second: with nothing moving, the loop looks again that often even when no
// event comes. Whatever changes the picture comes as an event or keeps it moving.
constexpr int32_t kIdleWaitFrames = 60;

// A frame shows what the frame before it drew; what that one changed after
// drawing (its steps, hover and keys) shows only in the next. So the loop waits
// for an event instead of drawing only after two frames in a row that were
// given no input, in which nothing moved and whose present showed nothing new:
// a change of state, hover or picture, and whatever it leads to, keeps the
// loop awake until a frame draws what the one before did. With the frame
// counts for scripts on, it waits one frame at most, so they keep coming 60
// times a second.
void WaitWhileNothingMoves(Game& game, const FrameInput& input, bool shownNew) {
    FrameLoopState& loop = game.Loop;
    const bool calm = input.Taken == 0;
    const bool quiet = calm && !shownNew && NothingMoves(game, input);
    loop.QuietFrames = quiet ? loop.QuietFrames + 1 : 0;
    loop.CalmFrames = calm ? loop.CalmFrames + 1 : 0;
    // The main menu left alone composes the screens it leads to, one a frame instead
    // of a wait, so that their first visit does not pause to make them; its
    // drifting fruit do not hold that back.
    const bool menuAlone =
        loop.State == GameState::MainMenu &&
        (loop.QuietFrames >= 2 || (loop.CalmFrames >= 2 && MenuDrifting(game.Panels)));
    if (menuAlone && BuildNextMenuScreen(game)) return;
    if (loop.QuietFrames < 2) return;
    if (loop.State == GameState::Playing && BuildNextInGamePanel(game)) return;
    // A replay's frames come from its file: no event would end the wait.
    if (game.Session.Replaying) return;
    WaitForEventOrFrames(BenchEnabled(game.Bench) ? 1 : kIdleWaitFrames);
}

}  // namespace

namespace {

void NoteLogoShown(FrameLoopState& loop) {
    loop.LogoTimed = true;
    loop.LogoShownAt = std::chrono::steady_clock::now();
}

// The logo stays 101 frames from its first present. Start-up shows it while it
// is still loading, and the title is made while it is up; neither counts
// frames. So each logo frame counts at least one frame for each sixtieth of a
// second since that present: the frames that passed while the game was busy.
void CatchUpLogoFrames(FrameLoopState& loop) {
    if (!loop.LogoTimed || loop.State != GameState::StudioLogo) return;
    const auto shown = std::chrono::steady_clock::now() - loop.LogoShownAt;
    const int64_t periods =
        std::chrono::duration_cast<std::chrono::microseconds>(shown).count() * 60 / 1000000;
    // This frame's present showed it once more.
    const int32_t passed = int32_t(std::clamp<int64_t>(periods + 1, 0, 100));
    loop.FrameCounter = std::max(loop.FrameCounter, passed);
}

}  // namespace

bool PresentStudioLogoImage(Game& game, const PixelRuns& logo) {
    if (!PresentRunsDirectly(logo)) return false;
    NoteLogoShown(game.Loop);
    CountFirstFrame(game.Bench);
    return true;
}

void PresentStudioLogoEarly(Game& game, bool onScreen) {
    DrawStudioLogo(game.Looks.Pictures);
    if (onScreen) {
        TakeFrameAsShown();
    } else {
        PresentFrame();
        NoteLogoShown(game.Loop);
        CountFirstFrame(game.Bench);
    }
    DrawStudioLogo(game.Looks.Pictures);
}

void RunFrame(Game& game) {
    RunFrame(game, ReadFrameInput(game.Settings.GameScreen == 0));
}

namespace {

// A frame up to its requests: its events, the present, and while the display is
// active the draw, step, hover, full-screen click, keys and navigation. Once a
// request that leaves the screen waits (a window's click took it before the draw),
// the screen being left draws its last frame but neither steps nor takes hover.
void RunFrameUntilRequests(Game& game, const FrameInput& input) {
    FrameLoopState& loop = game.Loop;
    const bool fullScreen = game.Settings.GameScreen == kFullScreen;
    // The window's clicks are taken with its events, at once; what they ask for
    // waits, with everything else the frame asks for, for the end of the frame.
    TakeWindowEvents(game, input);
    KeepSoundDevice(game);

    // Drawn first and shown once the frame is due, so frames reach the screen
    // evenly spaced however long each took to draw.
    const bool shownNew = DrawFrame();
    WaitWhileNothingMoves(game, input, shownNew);
    WaitForFrameCap();
    ShowFrame();
    CountBenchFrame(game.Bench);

    if (!input.Active) {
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

    CatchUpLogoFrames(loop);
    DrawCurrentState(game);
    DrawNavigation(game);
    // What the player should know about this run waits until the intro is over.
    if (!loop.StartNoticesShown && loop.State != GameState::StudioLogo &&
        loop.State != GameState::TitleIntro) {
        loop.StartNoticesShown = true;
        ShowStartUpNotices(game);
    }
    // The notice's text is looked up only while its picture is still to be made.
    const bool noticeToMake = game.Notices.NoticeFramesLeft > 0 && game.Looks.Pictures.Notice == 0;
    DrawNotices(game.Notices, game.Looks, game.Layout, game.Settings.MusicVolume,
                noticeToMake ? NoticeTextWithDetail(UiText(game, game.Notices.NoticeKey),
                                                    game.Notices.NoticeDetail)
                             : std::string());
    game.Bench.Drawn = true;
    int32_t x = input.PointerX, y = input.PointerY;
    if (fullScreen) {
        // The full-screen window covers the screen, so the pointer's place in
        // it is the screen position, kept on the screen.
        loop.PointerX = std::clamp(x, 0, std::max(0, game.Layout.ScreenWidth - 1));
        loop.PointerY = std::clamp(y, 0, std::max(0, game.Layout.ScreenHeight - 1));
        x = loop.PointerX;
        y = loop.PointerY;
        if (loop.State != GameState::StudioLogo && loop.State != GameState::TitleIntro &&
            !game.Navigation.PointerHidden)
            DrawPictureBlended(game.Looks.Pictures.Pointer, x, y);
    }
    // A level quit, a level started again: nothing moves on, sounds or is saved
    // for the screen that is being left.
    if (!StateChangePending(game)) StepCurrentState(game);
    if (PointerDecidesHover(game, x, y) && !StateChangePending(game))
        UpdateHoverForState(game, x, y);
    if (fullScreen) {
        // One click per press, at the moment of pressing.
        if (PollFullScreenClick(loop.Click, input.LeftDown)) {
            PointerClicks(game, x, y);
            ClickForState(game, x, y);
        }
    }
    StepNotices(game.Notices, game.Looks.Pictures);
    ReadKeys(game, input);
    ApplyNavigation(game, input);
    CountBenchTick(game.Bench);
}

}  // namespace

void RunFrame(Game& game, const FrameInput& input) {
    RunFrameUntilRequests(game, input);
    FollowPageSize(game);
    // The one point of the frame where requests are carried out: whatever asked
    // (a click of either mode, a step, a key, a navigation action), the next
    // frame draws the state it leads to.
    ApplyRequests(game);
    FollowRequestsWithFocus(game);
}

void RunFrameLoop(Game& game) {
    while (!game.Loop.QuitRequested) RunFrame(game);
}

void TakeScreenshot(Game& game) {
    if (!CanSave(game)) return;
    Image screen;
    bool ok = ReadScreen(screen);
    if (ok) {
        const LocalDateTime t = CurrentLocalDateTime();
        const std::string name =
            ScreenshotFileName(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
        const std::vector<uint8_t> bmp = EncodeBmp(screen);
        ok = WriteFileReplacing(SaveDirectory(game) + name, std::string(bmp.begin(), bmp.end()));
        // A page's save folder is out of the player's reach: the browser offers the picture.
        if (ok) OfferDownload(name, bmp, "image/bmp");
    }
    LogEntry("Saving screenshot:", ok ? "OK" : "FAILED");
}

bool ToggleMusicKey(Game& game) {
    const GameState s = game.Loop.State;
    // The outcome screens keep the music as it is.
    if (s == GameState::LevelFinished || s == GameState::AllCompleted || s == GameState::GameOver)
        return false;
    const bool inLevel =
        s == GameState::Playing || s == GameState::PauseMenu || s == GameState::InGameQuitConfirm;
    if (game.Settings.Music == 1) {
        FadeOutMusicOfGroup(game, inLevel);
        game.Settings.Music = kOff;
    } else {
        StartMusicOfGroup(game, inLevel);
        game.Settings.Music = kOn;
    }
    return true;
}

}  // namespace zelvan::app
