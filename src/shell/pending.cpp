// Stand-ins for subsystems that are being wired up.
#include "platform/system.h"
#include "shell/cursor_file.h"
#include "shell/dispatch.h"
#include "shell/frame_loop.h"
#include "shell/screens.h"
#include "shell/services.h"
#include "shell/text.h"

void BuildSettingsPanel(Game&) {}
void OpenSettingsScreen(Game& g) { g.Loop.State = GameState::SettingsScreen; }
void DrawSettingsScreen(Game&) {}
void UpdateSettingsHover(Game&, int32_t, int32_t) {}
int32_t SettingsHoverIndex(Game&) { return 0; }
void SettingsClick(Game&) {}
void LeaveSettingsScreen(Game& g) { SetGameState(g, GameState::MainMenu); }
