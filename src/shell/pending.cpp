// Stand-ins for subsystems that are being wired up.
#include "platform/system.h"
#include "shell/cursor_file.h"
#include "shell/dispatch.h"
#include "shell/screens.h"
#include "shell/services.h"
#include "shell/text.h"

void BuildAllPanelsFor(Game&) {}

// The state is ignored: every panel screen gets the same opaque fill.
void DrawPanelScreen(Game&, GameState) { ClearScreen(Colour{40, 60, 120, 255}); }
void UpdateHover(Game&, GameState, int32_t, int32_t) {}
void HandleClick(Game&, GameState) {}
// Whatever screen is passed, the state becomes MainMenu, even from an in-game panel.
void EscapeOnScreen(Game& g, GameState) { g.Loop.State = GameState::MainMenu; }
void ClearHover(Game&, GameState) {}

void RebuildSlotButton(Game&, int32_t, int32_t) {}
