#include "ui/buttons.h"

namespace {

// Button tops as fractions n / d of the panel height. The divisors of the
// confirmation and pause panels (496, 935) are not their templates' heights;
// the buttons sit where those fractions put them.
struct Placement {
    std::vector<int32_t> N;
    int32_t D;
};

const Placement* CentredPlacement(GameState state) {
    static const Placement kMainMenu{{124, 310, 496, 682, 868}, 1054};
    static const Placement kTwoButtons{{124, 310}, 496};
    static const Placement kPause{{202, 441, 680}, 935};
    static const Placement kLargePanel{{930}, 1116};
    static const Placement kCredits{{1054}, 1240};
    switch (state) {
        case GameState::MainMenu:
            return &kMainMenu;
        case GameState::DeleteConfirm:
        case GameState::QuitConfirm:
        case GameState::InGameQuitConfirm:
        case GameState::LevelFinished:
        case GameState::GameOver:
            return &kTwoButtons;
        case GameState::PauseMenu:
            return &kPause;
        case GameState::HelpScreen:
        case GameState::AllCompleted:
            return &kLargePanel;
        case GameState::CreditsScreen:
            return &kCredits;
        default:
            return nullptr;
    }
}

constexpr int32_t kSlotRowN[4] = {124, 310, 496, 682};

}  // namespace

ButtonScreen* ScreenButtons(PanelScreens& s, GameState state) {
    switch (state) {
        case GameState::MainMenu:
            return &s.MainMenu;
        case GameState::StartMenu:
            return &s.StartMenu;
        case GameState::DeleteConfirm:
            return &s.DeleteConfirm;
        case GameState::HelpScreen:
            return &s.HelpScreen;
        case GameState::CreditsScreen:
            return &s.CreditsScreen;
        case GameState::SettingsScreen:
            return &s.SettingsScreen;
        case GameState::QuitConfirm:
            return &s.QuitConfirm;
        case GameState::PauseMenu:
            return &s.PauseMenu;
        case GameState::InGameQuitConfirm:
            return &s.InGameQuitConfirm;
        case GameState::LevelFinished:
            return &s.LevelFinished;
        case GameState::AllCompleted:
            return &s.AllCompleted;
        case GameState::GameOver:
            return &s.GameOver;
        default:
            return nullptr;
    }
}

int32_t ButtonCount(GameState state) {
    switch (state) {
        case GameState::StartMenu:
            return 9;
        case GameState::SettingsScreen:
            return 7;
        default: {
            const Placement* p = CentredPlacement(state);
            return p ? int32_t(p->N.size()) : 0;
        }
    }
}

PixelSize PanelSize(GameState state, const LayoutMetrics& m) {
    switch (state) {
        case GameState::MainMenu:
            return {m.MainMenuPanelWidth, m.MainMenuPanelHeight};
        case GameState::StartMenu:
            return {m.StartMenuPanelWidth, m.StartMenuPanelHeight};
        case GameState::DeleteConfirm:
            return {m.DeleteConfirmPanelWidth, m.DeleteConfirmPanelHeight};
        case GameState::HelpScreen:
            return {m.HelpPanelWidth, m.HelpPanelHeight};
        case GameState::CreditsScreen:
            return {m.CreditsPanelWidth, m.CreditsPanelHeight};
        case GameState::SettingsScreen:
            return {m.SettingsPanelWidth, m.SettingsPanelHeight};
        case GameState::QuitConfirm:
        case GameState::InGameQuitConfirm:
            return {m.QuitConfirmPanelWidth, m.QuitConfirmPanelHeight};
        case GameState::PauseMenu:
            return {m.PauseMenuPanelWidth, m.PauseMenuPanelHeight};
        case GameState::LevelFinished:
            return {m.LevelFinishedPanelWidth, m.LevelFinishedPanelHeight};
        case GameState::AllCompleted:
            return {m.AllCompletedPanelWidth, m.AllCompletedPanelHeight};
        case GameState::GameOver:
            return {m.GameOverPanelWidth, m.GameOverPanelHeight};
        default:
            return {};
    }
}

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
    return panelTop + panelHeight * n / d;
}

ButtonRecord MakeButton(int32_t left, int32_t top, int32_t width, int32_t height, int32_t picture) {
    return {picture, left, top, left + width, top + height};
}

bool PlaceScreenButtons(GameState state, const LayoutMetrics& m, ButtonScreen& s) {
    const int32_t count = ButtonCount(state);
    if (count == 0) return false;
    const PixelSize panel = PanelSize(state, m);
    s.PanelWidth = panel.Width;
    s.PanelHeight = panel.Height;
    s.PanelLeft = CentredPanelLeft(m.ScreenWidth, panel.Width);
    s.PanelTop = CentredPanelTop(m.ScreenHeight, panel.Height);
    if (state == GameState::SettingsScreen) return true;

    const int32_t bw = m.LongButtonWidth;
    const int32_t bh = m.ButtonHeight;
    s.Buttons.assign(size_t(count), ButtonRecord{});
    if (state == GameState::StartMenu) {
        const int32_t slotLeft = s.PanelLeft + s.PanelWidth * 62 / 822;
        const int32_t deleteLeft = s.PanelLeft + s.PanelWidth * 636 / 822;
        for (int32_t slot = 1; slot <= 4; ++slot) {
            const int32_t top = ButtonTopAt(s.PanelTop, s.PanelHeight, kSlotRowN[slot - 1], 1054);
            s.Buttons[size_t(SlotButton(slot) - 1)] = MakeButton(slotLeft, top, bw, bh);
            s.Buttons[size_t(DeleteButton(slot) - 1)] = MakeButton(deleteLeft, top, bh, bh);
        }
        s.Buttons[kStartMenuBack - 1] =
            MakeButton(CentredButtonLeft(s.PanelLeft, s.PanelWidth, bw),
                       ButtonTopAt(s.PanelTop, s.PanelHeight, 868, 1054), bw, bh);
    } else {
        const Placement& p = *CentredPlacement(state);
        const int32_t left = CentredButtonLeft(s.PanelLeft, s.PanelWidth, bw);
        for (size_t k = 0; k < p.N.size(); ++k)
            s.Buttons[k] =
                MakeButton(left, ButtonTopAt(s.PanelTop, s.PanelHeight, p.N[k], p.D), bw, bh);
    }
    SetHighlight(s, 0);
    return true;
}

void SetHighlight(ButtonScreen& s, int32_t index) {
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
