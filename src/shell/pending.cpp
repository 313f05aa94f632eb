// Stand-ins for subsystems that are being wired up.
#include "platform/system.h"
#include "shell/cursor_file.h"
#include "shell/dispatch.h"
#include "shell/frame_loop.h"
#include "shell/screens.h"
#include "shell/services.h"
#include "shell/text.h"

std::string UiText(const std::string&) { return {}; }
void ResetStringTables(Game&) {}
void SetUpLanguage(Game&) {}

void DrawGamePicture(Game&) {}
void ClickInPlaying(Game&, int32_t, int32_t) {}
void UpdateMenuButtonHover(Game&, int32_t, int32_t) {}
void StepFlight(Game&) {}
void UpdateStarBurst(Game&) {}
void RestartLevelKey(Game&) {}

std::string LocaleLanguageIdForUser() { return {}; }

void StartLevelFromSlot(Game&, int32_t) {}
void InGamePanelAction(Game&, GameState, int32_t) {}
void InGameEscape(Game&, GameState) {}
void DrawStarBurst(Game&) {}
