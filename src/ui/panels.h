#pragma once
// Composition of every panel and caption button, and the per-frame hover,
// click and drawing of the panel screens.
#include <cstdint>
#include <functional>
#include <string>

#include "app/game.h"
#include "ui/panel_state.h"

// Design geometry of the caption buttons and panel titles.
inline constexpr int32_t kCaptionCentreX = 267;
inline constexpr int32_t kCaptionCentreY = 58;
inline constexpr int32_t kTitleCentreY = 42;

// The caption of a start-menu slot button: newGameText for level 1, otherwise
// levelText with every "#" replaced by the level in decimal.
std::string SlotCaption(int32_t level, const std::string& newGameText,
                        const std::string& levelText);

// Draws text onto canvas with its centre at (centreX, centreY): the top-left
// corner is (centreX - width / 2, centreY - height / 2), halves truncated.
// Scales a composed design-size picture to its on-screen size and makes it a
// picture with that display size; 0 when there is nothing to show.
int32_t FinishPicture(const Image& canvas, int32_t width, int32_t height);
// The normal and highlighted pictures of a long caption button.
CaptionPictures ComposeCaptionPair(const Game& game, const std::string& caption,
                                   Colour hoverColour);
void DrawTextCentredAt(Image& canvas, const Image& text, int32_t centreX, int32_t centreY);
// Horizontally centred on the canvas, top edge at y.
void DrawTextCentredOnRow(Image& canvas, const Image& text, int32_t y);

// Builds every panel, caption pair and button list, freeing what an earlier
// build made. HoverIndex values survive.
void BuildAllPanels(Game& game);
// The pixels of a panel template. While BuildAllPanels runs, the last one
// decoded is kept for the next panel on the same template.
Image PanelTemplatePixels(const TemplatePng& panelTemplate);
void BuildMainMenuPanel(Game& game);
void BuildStartMenuPanel(Game& game);
void BuildDeleteConfirmPanel(Game& game);
void BuildPauseMenuPanel(Game& game);
void BuildHelpPanel(Game& game);
void BuildCreditsPanel(Game& game);
void BuildQuitPanels(Game& game);  // both quit screens
void BuildLevelFinishedPanel(Game& game);
void BuildAllCompletedPanel(Game& game);
void BuildGameOverPanel(Game& game);

// Renders slot's (1..4) start-menu button pair for level; the button keeps its
// place and shows the new caption at once.
void BuildSlotButton(Game& game, int32_t slot, int32_t level);

// After the display has closed every picture is gone: drop the handles
// without freeing them (they may already belong to new pictures).
void ForgetPanelPictures(Game& game);

// A click on a panel screen with an explicit click sound (tests count it):
// nothing when no button is hovered, otherwise the sound and then the action.
// Returns the button acted on, 0 for none.
int32_t HandlePanelClick(Game& game, GameState screen, const std::function<void()>& clickSound);
