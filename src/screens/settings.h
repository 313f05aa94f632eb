#pragma once
// The settings screen: six option rows (language, music, sound effects,
// screen mode, window resolution, reduced motion) and OK / CANCEL. Clicks change a working
// copy; only OK takes it over into the game's settings.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ports.h"
#include "data/languages.h"
#include "screens/screen.h"
#include "ui/buttons.h"
#include "ui/compose.h"
#include "ui/layout.h"

namespace zelvan::screens {
using namespace zelvan::core;
using namespace zelvan::data;
using namespace zelvan::ui;

// The working copy, filled from GameSettings whenever the screen opens.
struct PendingSettings {
    std::string Language;
    OnOff Music = kOn;
    OnOff Sounds = kOn;
    ScreenMode GameScreen = kBorderless;
    int32_t Resolution = 1;
    OnOff ReducedMotion = kOff;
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

// The texts of the rows, kept from the panel build: a row's pictures are
// composed only once its value is shown.
struct SettingsRowTexts {
    std::string Language, Music, SoundFx, ScreenMode, Resolution, Motion;
    std::string On, Off;
    std::array<std::string, 3> Modes;  // by GameScreen value
};

inline constexpr int32_t kButtonRecordCount = 8;
// The reduced-motion row came last: it is shown as the sixth row but numbered
// after the two buttons, so they keep their numbers.
enum ButtonRecordNumber : int32_t {
    kSettingsLanguageRow = 1,
    kSettingsMusicRow = 2,
    kSettingsSoundsRow = 3,
    kSettingsScreenModeRow = 4,
    kSettingsResolutionRow = 5,
    kSettingsOk = 6,
    kSettingsCancel = 7,
    kSettingsMotionRow = 8,
};
// The rows from the top, by button number.
inline constexpr std::array<int32_t, 6> kSettingsRowsInOrder = {
    kSettingsLanguageRow,   kSettingsMusicRow,      kSettingsSoundsRow,
    kSettingsScreenModeRow, kSettingsResolutionRow, kSettingsMotionRow};

struct SettingsScreenData {
    PendingSettings Pending;
    std::vector<SettingsLanguage> Languages;  // empty when no language file was found
    int32_t CurrentLanguage = 0;              // index into Languages
    PixelSize Desktop;  // the resolution row offers only windows that fit it; 0 x 0 is unknown

    PictureHandle Panel = 0;
    int32_t PanelLeft = 0;
    int32_t PanelTop = 0;
    SettingsRowPictures MusicOn, MusicOff, SoundsOn, SoundsOff, MotionOn, MotionOff;
    std::array<SettingsRowPictures, 3> ScreenMode;         // by GameScreen value
    std::vector<SettingsRowPictures> LanguageRowPictures;  // parallel to Languages
    SettingsRowPictures LanguageLabelOnly;  // the row without a value, for an empty list
    SettingsRowPictures Ok, Cancel;
    SettingsRowTexts Texts;
    // The one size of every row's label and value in this language: the largest
    // at which the longest of them fits.
    FontHandle RowFont = 0;

    std::array<ButtonRecord, kButtonRecordCount> Buttons;  // button k at [k - 1]
    int32_t HoverIndex = 0;
};

// The records the screen's clicks read and change.
struct SettingsContext {
    SettingsScreenData& Screen;
    GameSettings& Settings;
    const ResolutionTable& Resolutions;
    LanguageList& Languages;  // its current entry follows the screen's
    bool& DisplayReopening;
    int32_t LevelTrack;  // the track an apply may have to stop
    AudioBackend& Audio;
    PixelSize Desktop;  // window sizes larger than this are not offered
    // A language applied is loaded from the pack into the table; a failed load
    // keeps the texts of the previous language.
    StringTable& Strings;
    std::string LanguagePack;
};

// Makes the first language with this id current; the last one when none has it.
void SelectSettingsLanguage(SettingsScreenData& screen, const std::string& id);
void SetSettingsHighlight(const ResolutionTable& resolutions, SettingsScreenData& screen,
                          int32_t k);
// The working copy from the settings in use, the resolution fitted to the desktop.
void LoadPendingSettings(SettingsScreenData& screen, const GameSettings& settings,
                         const ResolutionTable& resolutions, PixelSize desktop);
// Entering the screen: the working copy is filled from the settings in use.
void OpenSettingsScreen(SettingsContext& ctx);
void UpdateSettingsHover(SettingsContext& ctx, int32_t x, int32_t y);
// Run after the click sound.
ScreenRequest SettingsClick(SettingsContext& ctx);
// The hovered option row steps one value back (a click steps forward); false
// for OK, CANCEL, no row, or a language row with nothing to step to.
bool StepSettingsRowBack(SettingsContext& ctx);
ScreenRequest ApplySettings(SettingsContext& ctx);
// CANCEL and Escape.
ScreenRequest LeaveSettingsScreen(SettingsScreenData& screen);
// Panel position and the eight button records from the current layout.

// The rows' place on the panel in design pixels of its template: the rows are
// the row template drawn a little smaller than the panel is wide, so that six
// fit the panel's well with a gap between them.
inline constexpr int32_t kSettingsRowDesignWidth = 1482;
inline constexpr int32_t kSettingsFirstRowTop = 134;
inline constexpr int32_t kSettingsRowPitch = 124;
void PlaceButtonRecords(const LayoutMetrics& layout, SettingsScreenData& screen);

// Composes the panel and the two buttons and keeps the row texts, for the
// languages of the list; no row picture is made yet.
void BuildSettingsPanel(const ComposeKit& kit, StringTable& strings, const LanguageList& languages,
                        ResolutionTable& resolutions, SettingsScreenData& screen);
// Row pictures are 62 near-screen-wide pictures in all; only the few the
// working copy shows are held, and a value gets its pictures when it is first
// stepped to (the resolution rows go into the table). Every composes them all.
enum class SettingsRows { Shown, Every };
void ComposeSettingsRows(const ComposeKit& kit, ResolutionTable& resolutions,
                         SettingsScreenData& screen, SettingsRows which = SettingsRows::Shown);
// Pictures of the closed display are gone: drop their handles unfreed.
void ForgetSettingsPictures(SettingsScreenData& screen, ResolutionTable& resolutions);
void DrawSettingsScreen(const SettingsScreenData& screen, const Skin& looks,
                        const LayoutMetrics& layout);

}  // namespace zelvan::screens
