#pragma once
// The one dispatcher: what the frame loop calls for the current GameState
// (drawing, per-frame steps, hover, clicks, Escape), routed through one table
// with a record per state to the screen that owns it, and the only place that
// switches states. Screens get the records they need through the contexts
// built here and answer with a request; requests wait in a queue that the
// frame loop carries out at one point, at the end of every frame (ApplyRequests).
#include <array>
#include <cstdint>
#include <vector>

#include "app/game.h"
#include "screens/front_end.h"
#include "screens/intro.h"
#include "screens/play.h"
#include "screens/settings.h"

namespace zelvan::app {
using namespace zelvan::screens;

// Enters a state: a screen with buttons is entered with no button
// highlighted; the settings screen takes a fresh copy of the settings.
void SetGameState(Game& game, GameState state);
// Composes the pictures of the main and start menus and of state's screen where
// they are missing. A screen's pictures are made when it is first entered, not
// at start-up, so screens never shown take no memory.
void BuildPanelsFor(Game& game, GameState state);
// Composes the pictures of the next of the screens the main menu leads to whose
// composing takes long (settings, help, credits) and that are not made yet, once
// the main menu's own are. False when there is none left.
bool BuildNextMenuScreen(Game& game);
// A level at rest does the same for the panels that may come over it, so that
// a win or a loss does not hold up its frame to make them. False once all are made.
bool BuildNextInGamePanel(Game& game);
// Composes again the pictures of every screen built marks (a new language, a
// new display), then those BuildPanelsFor state wants.
void RebuildPanels(Game& game, const std::array<bool, kGameStateCount>& built, GameState state);
// Queues what a screen asked for.
void PostRequest(Game& game, const ScreenRequest& request);
// A queued request leaves the screen (another state, the quit, a level start, a
// reopen, a verb of the level flow): the frame's further input, steps and hover no
// longer act on the screen being left.
bool StateChangePending(const Game& game);
// A queued request reopens the display: the frame's further window events are the
// old window's.
bool ReopenPending(const Game& game);
// Carries out the queued requests in the order they came, each once; what the
// level flow answers one of them with (the screen a level start or a verb leads
// to) is carried out right after it. The frame loop calls it at one point, at
// the end of every frame.
void ApplyRequests(Game& game);

void DrawCurrentState(Game& game);
// The timed intro states, the flight in Playing, the star burst in LevelFinished.
void StepCurrentState(Game& game);
void UpdateHoverForState(Game& game, int32_t x, int32_t y);
void ClickForState(Game& game, int32_t x, int32_t y);
void EscapeForState(Game& game);
void RestartCurrentLevel(Game& game);

// Panel screens (front end and in-game panels, the settings screen included).
void UpdateHover(Game& game, GameState screen, int32_t x, int32_t y);
// A click on the screen's hovered button: nothing when none is hovered,
// otherwise the click sound and then the action, whose request is queued.
// Returns the button acted on, 0 for none.
int32_t HandlePanelClick(Game& game, GameState screen);
// Escape on a screen; its request is queued.
void EscapeOnScreen(Game& game, GameState screen);

// Builds every panel, caption pair and button list, every settings row too,
// freeing what an earlier build made. HoverIndex values survive. With drawn,
// every text composed is noted there.
void BuildAllPanels(Game& game, std::vector<DrawnText>* drawn = nullptr);
// Builds the pictures of one screen (owner: the screen whose build makes them,
// the quit screen for both quit screens).
void BuildScreenPanels(Game& game, PanelBuild& b, GameState owner);
// After the display closed: every panel picture handle is dropped unfreed.
void ForgetPanels(Game& game);

// The narrow views each screen group works on.
PanelBuild PanelBuildOf(Game& game, TemplateCache* cache = nullptr);
FrontEndContext FrontEndOf(Game& game);
PlayContext PlayOf(Game& game);
SettingsContext SettingsOf(Game& game);
IntroContext IntroOf(Game& game);

}  // namespace zelvan::app
