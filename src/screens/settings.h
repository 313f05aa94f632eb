#pragma once
// The settings screen: five option rows (language, music, sound effects,
// screen mode, window resolution) and OK / CANCEL. Clicks change a working
// copy; only OK takes it over into the game's settings.
//
// Every operation comes in two forms: one on an explicit SettingsScreenData
// with the side effects passed in (tests drive these without a display), and
// a Game& form for the frame loop that uses the run's one instance.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "app/game.h"
#include "ui/buttons.h"

// The working copy, filled from GameSettings whenever the screen opens.
struct PendingSettings {
    std::string Language;
    int32_t Music = 1;
    int32_t Sounds = 1;
    int32_t GameScreen = 2;
    int32_t Resolution = 1;
};

// One language the screen can step to, in the language list's order.
struct SettingsLanguage {
    std::string Id;
    std::string Name;
};

struct SettingsRowPictures {
    PictureHandle Normal = 0;
    PictureHandle Highlight = 0;
};

inline constexpr int32_t kButtonRecordCount = 7;
enum ButtonRecordNumber : int32_t {
    kSettingsLanguageRow = 1,
    kSettingsMusicRow = 2,
    kSettingsSoundsRow = 3,
    kSettingsScreenModeRow = 4,
    kSettingsResolutionRow = 5,
    kSettingsOk = 6,
    kSettingsCancel = 7,
};

struct SettingsScreenData {
    PendingSettings Pending;
    std::vector<SettingsLanguage> Languages;  // empty when no language file was found
    int32_t CurrentLanguage = 0;              // index into Languages
    PixelSize Desktop;  // the resolution row offers only windows that fit it; 0 x 0 is unknown

    PictureHandle Panel = 0;
    int32_t PanelLeft = 0;
    int32_t PanelTop = 0;
    SettingsRowPictures MusicOn, MusicOff, SoundsOn, SoundsOff;
    std::array<SettingsRowPictures, 3> ScreenMode;         // by GameScreen value
    std::vector<SettingsRowPictures> LanguageRowPictures;  // parallel to Languages
    SettingsRowPictures LanguageLabelOnly;  // the row without a value, for an empty list
    SettingsRowPictures Ok, Cancel;

    std::array<ButtonRecord, kButtonRecordCount> Buttons;  // button k at [k - 1]
    int32_t HoverIndex = 0;
};

// What an apply may do beyond the settings themselves.
struct SettingsActions {
    // Loads the language file of the id into the string table.
    std::function<bool(Game&, const std::string& id)> LoadLanguage;
    std::function<void(Game&)> BuildAllPanels;
    // Closes the display and opens it again in the mode and window size, with
    // every picture, font and panel rebuilt.
    std::function<void(Game&, int32_t mode, int32_t resolution)> ReopenDisplay;
};

// --- logic on explicit state ------------------------------------------------
// Makes the first language with this id current; the last one when none has it.
void SelectSettingsLanguage(SettingsScreenData& screen, const std::string& id);
void SetSettingsHighlight(Game& game, SettingsScreenData& screen, int32_t k);
void OpenSettingsScreen(Game& game, SettingsScreenData& screen);
void UpdateSettingsHover(Game& game, SettingsScreenData& screen, int32_t x, int32_t y);
void SettingsClick(Game& game, SettingsScreenData& screen, AudioBackend& audio,
                   const SettingsActions& actions);
void ApplySettings(Game& game, SettingsScreenData& screen, AudioBackend& audio,
                   const SettingsActions& actions);
void LeaveSettingsScreen(Game& game, SettingsScreenData& screen);
// Panel position and the seven button records from the current layout.
void PlaceButtonRecords(const LayoutMetrics& layout, SettingsScreenData& screen);

// --- the run's instance -------------------------------------------------------
SettingsScreenData& TheSettingsScreen();
// Defaults: LoadLanguage from the pack beside the program, BuildAllPanelsFor
// and ReopenDisplay of the shell.
SettingsActions& TheSettingsActions();

void BuildSettingsPanel(Game& game, SettingsScreenData& screen);
// Takes the game's language list, then builds.
void BuildSettingsPanel(Game& game);
// Pictures of the closed display are gone: drop their handles unfreed.
void ForgetSettingsPictures(Game& game, SettingsScreenData& screen);
void DrawSettingsScreen(Game& game);
void OpenSettingsScreen(Game& game);
void UpdateSettingsHover(Game& game, int32_t x, int32_t y);
int32_t SettingsHoverIndex(Game& game);
// Run after the click sound.
void SettingsClick(Game& game);
// CANCEL and Escape.
void LeaveSettingsScreen(Game& game);
