#pragma once
#include "app/game.h"
#include "platform/frame_input.h"

namespace zelvan::app {

// One iteration of the frame loop, on the input the platform has for it.
void RunFrame(Game& game);
// One iteration on the given input: tests and replays hand the loop frames of
// their own and step it without real time passing.
void RunFrame(Game& game, const platform::FrameInput& input);
// The loop driver: iterations until QuitRequested.
void RunFrameLoop(Game& game);
// True when no frame-counted thing runs: a panel or the settings screen, or a
// level with no tile in flight, with no notice, volume bar or volume key held.
// The next frame then draws what the last one did unless input arrives.
bool NothingMoves(const Game& game, const platform::FrameInput& input);

// Start-up shows the logo as soon as it is loaded: presents it once and leaves
// it drawn for the loop's first present, so the screen keeps it; the loop
// counts the logo's 101 frames from that first present. Where the window takes
// the decoded runs as they are, they are presented before the picture is made;
// PresentStudioLogoEarly, with the picture, presents it otherwise.
bool PresentStudioLogoImage(Game& game, const base::PixelRuns& logo);
void PresentStudioLogoEarly(Game& game, bool onScreen);
void TakeScreenshot(Game& game);
// M: false where the key changes nothing (the outcome screens).
bool ToggleMusicKey(Game& game);
// With ZELVAN_BENCH_FRAMES set: "zelvan-bench stage NAME MS HWM_KB" on stderr,
// milliseconds since the first stage and the peak resident memory so far.
void BenchStage(Game& game, const char* name);

}  // namespace zelvan::app
