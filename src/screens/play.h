#pragma once
// Play: the level flow wired to the panels, the sounds and the game picture,
// and the in-game panels (pause, quit confirmation, level finished, all
// completed, game over).
#include <cstdint>

#include "core/level_flow.h"
#include "core/ports.h"
#include "screens/panels.h"
#include "screens/screen.h"

namespace zelvan::screens {
using namespace zelvan::core;

// The records play reads and changes.
struct PlayContext {
    LevelFlow& Level;
    GameState State;  // the state the action starts from
    const GameSettings& Settings;
    ProgressSlots& Progress;
    AudioBackend& Audio;
    PanelBuild Build;        // slot buttons re-rendered by a win
    GamePictures& Pictures;  // the level badge
};

// Composition, in the order every panel is built.
void BuildPauseMenuPanel(PanelBuild& b);
void BuildAllCompletedPanel(PanelBuild& b);
void BuildLevelFinishedPanel(PanelBuild& b);
void BuildGameOverPanel(PanelBuild& b);
// The side of the all-completed screen's trophy, square, as loaded.
int32_t TrophySide(const LayoutMetrics& layout);
// The side of the first level's pointing hand, square, as loaded and drawn.
int32_t HandSide(const LayoutMetrics& layout);
// Where the trophy stands over the all-completed panel.
PixelRect TrophyPlace(const ButtonScreen& panel);

// The level-finished panel's line naming the cleared level ("tFinishedLEVEL"),
// drawn at its shown size between the panel's two buttons.
void BuildClearedLevelLine(PanelBuild& b, int32_t level);
// The game-over panel's line saying why the level was lost ("tGameOverROWFULL",
// "tGameOverNOTRIPLE"; nothing for LossReason::None), on a box of the text
// colour's background centred under the panel.
void BuildLossReasonLine(PanelBuild& b, LossReason reason);
// The level number drawn on a copy of the badge template, at its drawn size.
void BuildLevelBadge(const ComposeKit& kit, GamePictures& pictures, int32_t level);

// The layout measures play uses, after every layout computation.
void UpdatePlayLayout(LevelFlow& level, const LayoutMetrics& layout);

ScreenRequest StartLevelFromSlot(PlayContext& ctx, int32_t slot);
// A pick, or the menu button, at the moment of the click.
ScreenRequest ClickInPlaying(PlayContext& ctx, int32_t x, int32_t y);
// A button (1-based) of an in-game panel, after the click sound: asks for the verb it
// stands for (none for a button without one).
ScreenRequest InGamePanelAction(GameState screen, int32_t button);
// Escape while playing (the pause menu) or on an in-game panel: asks for its verb.
ScreenRequest InGameEscape(GameState screen);
// Carries out a verb a request asked for: the level flow runs it from ctx.State, the
// pictures its events change are made, and the answer asks for the screen they lead to.
ScreenRequest CarryOutLevelVerb(PlayContext& ctx, LevelVerb verb);
// One frame: the flying tile in Playing, the star burst in LevelFinished, the
// finale in AllCompleted. With motion reduced the first frame of a burst
// moves it this far on at once and later frames leave it still.
inline constexpr int32_t kStillStarBurstFrames = 40;
inline constexpr int32_t kStillFinaleFrames = 80;
ScreenRequest StepPlay(PlayContext& ctx);
// Whether the outcome screen's stars stand still (motion reduced).
bool StarsStandStill(const GameSettings& settings);
// F5: asks for the level to start again, its music going on.
ScreenRequest RestartLevel();

void DrawGamePicture(const LevelFlow& level, const Skin& looks, const LayoutMetrics& layout);
// An in-game panel over the dimmed game picture (with the star burst under
// LevelFinished's, the finale and the trophy under AllCompleted's).
void DrawInGamePanel(const PanelState& panels, const Skin& looks, const LevelFlow& level,
                     GameState screen);
// The game picture, and for any state but Playing the dimming layer and the
// panel over it. The game picture and the dimming are drawn through the still
// picture looks.Pictures.StillGame when there is one. While the tile that ends
// the level flies, StepPlay makes that still picture and this composes in it,
// a band a frame, the game as the landing will leave it.
void DrawInGameScreen(const LevelFlow& level, const PanelState& panels, const Skin& looks,
                      const LayoutMetrics& layout, GameState screen);

}  // namespace zelvan::screens
