#pragma once
// The front end: main menu, start menu with the four progress slots, delete
// confirmation, help, credits and the quit confirmation.
#include <cstdint>
#include <vector>

#include "core/ports.h"
#include "screens/panels.h"
#include "screens/screen.h"

namespace zelvan::screens {
using namespace zelvan::core;

// The records the front end's actions read and change.
struct FrontEndContext {
    PanelBuild Build;  // the slot button a delete re-renders
    ProgressSlots& Progress;
    int32_t& CurrentSlot;  // the progress slot chosen in the start menu, 1..4
};

// Composition, in the order every panel is built.
void BuildMainMenuPanel(PanelBuild& b);
void BuildStartMenuPanel(PanelBuild& b);  // after the four slot buttons
void BuildCreditsPanel(PanelBuild& b);
void BuildHelpPanel(PanelBuild& b);
void BuildDeleteConfirmPanel(PanelBuild& b);
void BuildQuitPanels(PanelBuild& b);  // the front-end and in-game quit screens

// The body text of the help and credits panels, placed on the panel picture as
// it is shown (drawn at that size, not scaled).
void LayOutHelpText(PanelBuild& b, const ShownScale& scale, std::vector<ShownPiece>& pieces);
void LayOutCreditLines(PanelBuild& b, const ShownScale& scale, std::vector<ShownPiece>& pieces);

// Where the help screen's two pictures stand: the free and the covered tile
// left of the panel, the vanishing triple right of it.
PixelRect HelpPicturePlace(const ButtonScreen& help, const LayoutMetrics& layout, bool right);

// The main menu's fruit drift for a while once the menu opens, counting
// frames, then stand still; with motion reduced they stand still at once.
void StartMenuDrift(PanelState& panels);
void StepMenuDrift(PanelState& panels, bool reducedMotion);
bool MenuDrifting(const PanelState& panels);

void DrawFrontEnd(const PanelState& panels, const Skin& looks, const LayoutMetrics& layout,
                  GameState screen);
// The action of a front-end screen's button (1-based), run after the click sound.
ScreenRequest FrontEndAction(FrontEndContext& ctx, GameState screen, int32_t button);
// Escape on a front-end screen, per screen; never plays the click sound.
ScreenRequest FrontEndEscape(GameState screen);

}  // namespace zelvan::screens
