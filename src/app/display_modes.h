#pragma once
#include "app/game.h"

namespace zelvan::app {

void LoadResolutionTable(Game& game);
// Windowed mode: the display size becomes the chosen resolution entry.
void UseChosenResolution(Game& game);
// Windowed mode, at start-up and at a reopen: the display size becomes the chosen
// entry, or, where that is larger than the desktop (Game::Desktop), the largest
// one that fits, and the log names the size used. Settings.Resolution keeps the
// choice.
void FitResolutionToDesktop(Game& game);
// Opens the display in Settings.GameScreen at ScreenWidth x ScreenHeight and
// logs the result. Reads "Zelvan.pointer" whenever a window was created.
bool OpenDisplay(Game& game);
// The window that shows a screen mode.
WindowStyle WindowStyleOf(ScreenMode mode);
// OpenDisplay in two halves, so start-up can log what it did meanwhile first:
// CreateDisplay opens without a log line, ReportDisplay logs its result.
bool CreateDisplay(Game& game);
bool ReportDisplay(Game& game, bool created);
void ComputeLayoutForDisplay(Game& game, bool startUp);
void LogLayoutReport(Game& game);
// What a reopen did, for the dispatcher to go on from.
struct ReopenResult {
    GameState Show = GameState::MainMenu;  // the state the new display opens on
};
// A reopen up to its panels: close, new mode and size (newResolution is
// stored; the window opens at the largest size that fits), open, layout,
// pictures. A failure is fatal. The panels and the state are the dispatcher's,
// which then calls ShowReopenedDisplay.
ReopenResult ReopenDisplay(Game& game, ScreenMode newMode, int32_t newResolution);
// The rest of a reopen once the panels are made: the layout's log lines, the
// window shown, the pointer of the new mode.
void ShowReopenedDisplay(Game& game);

}  // namespace zelvan::app
