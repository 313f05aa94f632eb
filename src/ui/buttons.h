#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/layout.h"

namespace zelvan::ui {

// One on-screen button. Picture is a display handle (0 for none) that the
// display layer fills in; Right and Bottom are edges, not sizes.
struct ButtonRecord {
    int32_t Picture = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// The buttons of one panel screen. Button k (from 1) is Buttons[k - 1]; its
// two finished pictures are NormalPictures[k - 1] and HighlightPictures[k - 1].
struct ButtonScreen {
    std::vector<ButtonRecord> Buttons;
    std::vector<int32_t> NormalPictures;
    std::vector<int32_t> HighlightPictures;
    int32_t HoverIndex = 0;
    int32_t PanelPicture = 0;
    int32_t PanelLeft = 0;
    int32_t PanelTop = 0;
    int32_t PanelWidth = 0;
    int32_t PanelHeight = 0;
};

// Placement helpers, exactly as the panels use them.
int32_t CentredPanelLeft(int32_t screenWidth, int32_t panelWidth);  // W / 2 - w / 2
int32_t CentredPanelTop(int32_t screenHeight, int32_t panelHeight);
int32_t CentredButtonLeft(int32_t panelLeft, int32_t panelWidth, int32_t buttonWidth);
int32_t ButtonTopAt(int32_t panelTop, int32_t panelHeight, int32_t n,
                    int32_t d);  // top + h * n / d
ButtonRecord MakeButton(int32_t left, int32_t top, int32_t width, int32_t height,
                        int32_t picture = 0);

// Every button shows its normal picture, then button index (if it is one of
// this screen's) its highlighted one. Only Picture fields change.
void SetHighlight(ButtonScreen& screen, int32_t index);

// Strict on all four edges: a point on an edge is outside.
bool PointInButton(const ButtonRecord& button, int32_t x, int32_t y);

// Number of the first button under (x, y), 0 for none.
int32_t ButtonAt(const ButtonScreen& screen, int32_t x, int32_t y);

// The per-frame hover update; calls SetHighlight only when the hovered button
// changes, and returns whether it did.
bool UpdateHover(ButtonScreen& screen, int32_t x, int32_t y);

// Entering a screen: no button hovered, all pictures normal.
void EnterButtonScreen(ButtonScreen& screen);

// Full-screen click detection, polled once per frame after the hover update:
// a click is the first frame with the button down after a frame with it up.
struct ClickDetector {
    bool ClickArmed = true;
};
bool PollFullScreenClick(ClickDetector& detector, bool leftButtonDown);

// A detected click (full-screen press, or a window's left-button release) on a
// panel screen acts on the button of the latest hover update: nothing at all
// when none is hovered, otherwise the click sound and then the action.
// Returns the button acted on, 0 for none.
int32_t HandleClick(const ButtonScreen& screen, const std::function<void()>& playClickSound,
                    const std::function<void(int32_t)>& action);

}  // namespace zelvan::ui
