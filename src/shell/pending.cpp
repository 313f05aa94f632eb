// Stand-ins for subsystems that are being wired up.
#include "platform/system.h"
#include "settings/settings_screen.h"
#include "shell/cursor_file.h"
#include "shell/dispatch.h"
#include "shell/screens.h"
#include "shell/services.h"
#include "shell/text.h"

std::string UiText(const std::string&) { return {}; }
void ResetStringTables(Game&) {}
void SetUpLanguage(Game&) {}
void BuildAllPanelsFor(Game& g) { BuildSettingsPanel(g); }

void DrawPanelScreen(Game& g, GameState s) {
    if (s == GameState::SettingsScreen)
        DrawSettingsScreen(g);
    else
        ClearScreen(Colour{40, 60, 120, 255});
}
void UpdateHover(Game& g, GameState s, int32_t x, int32_t y) {
    if (s == GameState::SettingsScreen) UpdateSettingsHover(g, x, y);
}
void HandleClick(Game& g, GameState s) {
    if (s != GameState::SettingsScreen || TheSettingsScreen().HoverIndex == 0) return;
    PlayClickSound(g);
    SettingsClick(g);
}
void EscapeOnScreen(Game& g, GameState s) {
    if (s == GameState::SettingsScreen)
        LeaveSettingsScreen(g);
    else
        g.Loop.State = GameState::MainMenu;
}
void ClearHover(Game&, GameState) {}
void DrawGamePicture(Game&) {}
void ClickInPlaying(Game&, int32_t, int32_t) {}
void UpdateMenuButtonHover(Game&, int32_t, int32_t) {}
void StepFlight(Game&) {}
void UpdateStarBurst(Game&) {}
void RestartLevelKey(Game&) {}

std::string LocaleLanguageIdForUser() { return {}; }
