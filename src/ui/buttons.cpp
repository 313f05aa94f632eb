/*
 * Places a panel's buttons and turns pointer positions into highlights and clicks. UpdateHover
 * records the button under the pointer in HoverIndex; HandleClick later acts on that stored number
 * without testing positions again, so the hover update has to come first. Button numbers start at
 * 1, and 0 stands for none.
 */
#include "ui/buttons.h"

namespace zelvan::ui {

int32_t CentredPanelLeft(int32_t screenWidth, int32_t panelWidth) {
    return screenWidth / 2 - panelWidth / 2;
}

int32_t CentredPanelTop(int32_t screenHeight, int32_t panelHeight) {
    return screenHeight / 2 - panelHeight / 2;
}

int32_t CentredButtonLeft(int32_t panelLeft, int32_t panelWidth, int32_t buttonWidth) {
    return panelLeft + panelWidth / 2 - buttonWidth / 2;
}

int32_t ButtonTopAt(int32_t panelTop, int32_t panelHeight, int32_t n, int32_t d) {
    // Multiplying before dividing keeps precision: height 200 at 2/3 gives 133, not 132. d must
    // not be 0.
    return panelTop + panelHeight * n / d;
}

ButtonRecord MakeButton(int32_t left, int32_t top, int32_t width, int32_t height, int32_t picture) {
    return {picture, left, top, left + width, top + height};
}

void SetHighlight(ButtonScreen& s, int32_t index) {
    // Resetting all buttons first removes the previous highlight without knowing which it was; a
    // missing picture becomes handle 0.
    for (size_t k = 0; k < s.Buttons.size(); ++k)
        s.Buttons[k].Picture = k < s.NormalPictures.size() ? s.NormalPictures[k] : 0;
    if (index >= 1 && size_t(index) <= s.Buttons.size()) {
        const size_t k = size_t(index - 1);
        s.Buttons[k].Picture = k < s.HighlightPictures.size() ? s.HighlightPictures[k] : 0;
    }
}

bool PointInButton(const ButtonRecord& b, int32_t x, int32_t y) {
    return b.Left < x && x < b.Right && b.Top < y && y < b.Bottom;
}

int32_t ButtonAt(const ButtonScreen& s, int32_t x, int32_t y) {
    for (size_t k = 0; k < s.Buttons.size(); ++k)
        if (PointInButton(s.Buttons[k], x, y)) return int32_t(k + 1);
    return 0;
}

bool UpdateHover(ButtonScreen& s, int32_t x, int32_t y) {
    const int32_t found = ButtonAt(s, x, y);
    if (found == s.HoverIndex) return false;
    s.HoverIndex = found;
    SetHighlight(s, found);
    return true;
}

void EnterButtonScreen(ButtonScreen& s) {
    s.HoverIndex = 0;
    SetHighlight(s, 0);
}

bool PollFullScreenClick(ClickDetector& d, bool leftButtonDown) {
    if (!leftButtonDown) {
        d.ClickArmed = true;
        return false;
    }
    if (!d.ClickArmed) return false;
    // Disarming here makes a held button count once, until a release arms it again.
    d.ClickArmed = false;
    return true;
}

int32_t HandleClick(const ButtonScreen& s, const std::function<void()>& playClickSound,
                    const std::function<void(int32_t)>& action) {
    const int32_t k = s.HoverIndex;
    if (k == 0) return 0;
    if (playClickSound) playClickSound();
    if (action) action(k);
    return k;
}

}  // namespace zelvan::ui
