#include "screens/front_end.h"

#include "app/frame_loop.h"
#include "app/screens.h"
#include "ui/buttons.h"
#include "ui/panels.h"

namespace {

void MainMenuAction(Game& game, int32_t button) {
    switch (button) {
        case 1:
            SetGameState(game, GameState::StartMenu);
            break;
        case 2:
            OpenSettingsScreen(game);
            break;
        case 3:
            SetGameState(game, GameState::HelpScreen);
            break;
        case 4:
            SetGameState(game, GameState::CreditsScreen);
            break;
        case 5:
            SetGameState(game, GameState::QuitConfirm);
            break;
        default:
            break;
    }
}

void StartMenuAction(Game& game, int32_t button) {
    if (button == kStartMenuBack) {
        SetGameState(game, GameState::MainMenu);
        return;
    }
    if (button < 1 || button > DeleteButton(4)) return;
    const int32_t slot = (button + 1) / 2;
    if (button == SlotButton(slot)) {
        StartLevelFromSlot(game, slot);
        return;
    }
    // A slot below level 1 holds nothing to delete.
    if (game.Progress.Levels[size_t(slot - 1)] < 1) return;
    game.Level.CurrentSlot = slot;
    SetGameState(game, GameState::DeleteConfirm);
}

void DeleteConfirmAction(Game& game, int32_t button) {
    if (button == 1) {
        const int32_t slot = game.Level.CurrentSlot;
        if (slot >= 1 && slot <= 4) {
            game.Progress.Levels[size_t(slot - 1)] = 1;
            BuildSlotButton(game, slot, 1);
        }
        SetGameState(game, GameState::StartMenu);
    } else if (button == 2) {
        SetGameState(game, GameState::StartMenu);
    }
}

}  // namespace

void FrontEndAction(Game& game, GameState screen, int32_t button) {
    switch (screen) {
        case GameState::MainMenu:
            MainMenuAction(game, button);
            break;
        case GameState::StartMenu:
            StartMenuAction(game, button);
            break;
        case GameState::DeleteConfirm:
            DeleteConfirmAction(game, button);
            break;
        case GameState::HelpScreen:
        case GameState::CreditsScreen:
            if (button == 1) SetGameState(game, GameState::MainMenu);
            break;
        case GameState::QuitConfirm:
            if (button == 1)
                game.Loop.QuitRequested = true;
            else if (button == 2)
                SetGameState(game, GameState::MainMenu);
            break;
        default:
            break;
    }
}

void FrontEndEscape(Game& game, GameState screen) {
    switch (screen) {
        case GameState::MainMenu:
            game.Loop.QuitRequested = true;
            break;
        case GameState::StartMenu:
        case GameState::HelpScreen:
        case GameState::CreditsScreen:
        case GameState::QuitConfirm:
            SetGameState(game, GameState::MainMenu);
            break;
        case GameState::DeleteConfirm:
            SetGameState(game, GameState::StartMenu);
            break;
        case GameState::SettingsScreen:
            LeaveSettingsScreen(game);
            break;
        default:
            break;
    }
}
