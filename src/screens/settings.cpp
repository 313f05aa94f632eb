#include "screens/settings.h"

#include <algorithm>

#include "platform/display.h"
#include "data/languages.h"
#include "data/log.h"
#include "app/display_modes.h"
#include "app/frame_loop.h"
#include "app/screens.h"
#include "app/services.h"
#include "app/text.h"
#include "ui/panels.h"

namespace {

// Design sizes of the templates.
constexpr int32_t kPanelDesignWidth = 1646;
constexpr int32_t kPanelDesignHeight = 1116;
constexpr int32_t kRowDesignHeight = 124;

ButtonRecord& Button(SettingsScreenData& s, int32_t k) {
    return s.Buttons[size_t(k - 1)];
}

PictureHandle Choose(const SettingsRowPictures& row, bool highlighted) {
    return highlighted ? row.Highlight : row.Normal;
}

const ResolutionEntry* ResolutionAt(const Game& game, int32_t index) {
    if (index < 0 || index >= kResolutionCount) return nullptr;
    return &game.Resolutions[size_t(index)];
}

const SettingsRowPictures& LanguageRow(const SettingsScreenData& s) {
    if (s.CurrentLanguage >= 0 && size_t(s.CurrentLanguage) < s.LanguageRowPictures.size())
        return s.LanguageRowPictures[size_t(s.CurrentLanguage)];
    return s.LanguageLabelOnly;
}

const SettingsRowPictures& ScreenModeRow(const SettingsScreenData& s, int32_t mode) {
    static const SettingsRowPictures none;
    if (mode < 0 || mode > 2) return none;
    return s.ScreenMode[size_t(mode)];
}

AudioBackend& AudioOf(Game& game) {
    static SilentAudio silent;
    return game.Audio ? *game.Audio : silent;
}

// --- composition --------------------------------------------------------------

// Finished picture at its on-screen size; 0 when the display cannot take it.
PictureHandle ComposeRow(const Game& game, const std::string& label, const std::string& value,
                         Colour colour) {
    Image row = game.Templates.SettingsRow;
    if (!row.Empty()) {
        const Colour back = kPalette.TextBackColour;
        Image text;
        if (RenderText(game.Fonts.RowFont, label, colour, &back, text))
            BlitImage(text, row, 70, 62 - text.height / 2, BlitMode::Blend);
        if (RenderText(game.Fonts.RowFont, value, colour, &back, text))
            BlitImage(text, row, 1576 - text.width, 62 - text.height / 2, BlitMode::Blend);
    }
    const int32_t w = game.Layout.SettingsPanelWidth;
    return FinishPicture(row, w, w * kRowDesignHeight / kPanelDesignWidth);
}

SettingsRowPictures ComposeRowPair(const Game& game, const std::string& labelKey,
                                   const std::string& value) {
    const std::string label = UiText(labelKey);
    return {ComposeRow(game, label, value, kPalette.BodyTextColour),
            ComposeRow(game, label, value, kPalette.HighlightTextColour)};
}

SettingsRowPictures ComposeCaptionPair(const Game& game, const std::string& key) {
    const CaptionPictures pair = ComposeCaptionPair(game, UiText(key), kPalette.CaptionHoverColour);
    return {pair.Normal, pair.Highlight};
}

PictureHandle ComposePanel(const Game& game) {
    Image panel = PanelTemplatePixels(game.Templates.Settings);
    Image text;
    if (!panel.Empty() && RenderText(game.Fonts.TitleFont, UiText("tSettingsTITLE"),
                                     kPalette.PanelTitleColour, nullptr, text))
        BlitImage(text, panel, panel.width / 2 - text.width / 2, 42 - text.height / 2,
                  BlitMode::Blend);
    return FinishPicture(panel, game.Layout.SettingsPanelWidth, game.Layout.SettingsPanelHeight);
}

void FreePair(SettingsRowPictures& row) {
    FreePicture(row.Normal);
    FreePicture(row.Highlight);
    row = {};
}

void FreeSettingsPictures(Game& game, SettingsScreenData& s) {
    FreePicture(s.Panel);
    s.Panel = 0;
    for (SettingsRowPictures* row : {&s.MusicOn, &s.MusicOff, &s.SoundsOn, &s.SoundsOff,
                                     &s.LanguageLabelOnly, &s.Ok, &s.Cancel})
        FreePair(*row);
    for (SettingsRowPictures& row : s.ScreenMode) FreePair(row);
    for (SettingsRowPictures& row : s.LanguageRowPictures) FreePair(row);
    s.LanguageRowPictures.clear();
    for (ResolutionEntry& e : game.Resolutions) {
        FreePicture(e.NormalRow);
        FreePicture(e.HighlightRow);
        FreePicture(e.DimRow);
        e.NormalRow = e.HighlightRow = e.DimRow = 0;
    }
}

}  // namespace

// --- logic ----------------------------------------------------------------------

void SelectSettingsLanguage(SettingsScreenData& s, const std::string& id) {
    if (s.Languages.empty()) {
        s.CurrentLanguage = 0;
        return;
    }
    s.CurrentLanguage = int32_t(s.Languages.size()) - 1;
    for (size_t i = 0; i < s.Languages.size(); ++i) {
        if (s.Languages[i].Id == id) {
            s.CurrentLanguage = int32_t(i);
            return;
        }
    }
}

void SetSettingsHighlight(Game& game, SettingsScreenData& s, int32_t k) {
    const PendingSettings& p = s.Pending;
    const ResolutionEntry* res = ResolutionAt(game, p.Resolution);
    const SettingsRowPictures resolutionRow =
        res ? SettingsRowPictures{res->NormalRow, res->HighlightRow} : SettingsRowPictures{};
    const std::array<SettingsRowPictures, kButtonRecordCount> rows = {
        LanguageRow(s),
        p.Music == 1 ? s.MusicOn : s.MusicOff,
        p.Sounds == 1 ? s.SoundsOn : s.SoundsOff,
        ScreenModeRow(s, p.GameScreen),
        resolutionRow,
        s.Ok,
        s.Cancel,
    };
    for (int32_t b = 1; b <= kButtonRecordCount; ++b)
        Button(s, b).Picture = Choose(rows[size_t(b - 1)], b == k);
    // Window sizes mean nothing outside the window mode.
    if (p.GameScreen != kWindowed)
        Button(s, kSettingsResolutionRow).Picture = res ? res->DimRow : 0;
}

void OpenSettingsScreen(Game& game, SettingsScreenData& s) {
    s.HoverIndex = 0;
    SelectSettingsLanguage(s, game.Settings.Language);
    s.Pending.Language = game.Settings.Language;
    s.Pending.Music = game.Settings.Music;
    s.Pending.Sounds = game.Settings.Sounds;
    s.Pending.GameScreen = game.Settings.GameScreen;
    s.Desktop = {game.Desktop.width, game.Desktop.height};
    s.Pending.Resolution =
        LargestFittingResolution(game.Resolutions, game.Settings.Resolution, s.Desktop);
    SetSettingsHighlight(game, s, 0);
    game.Loop.State = GameState::SettingsScreen;
}

void UpdateSettingsHover(Game& game, SettingsScreenData& s, int32_t x, int32_t y) {
    int32_t found = 0;
    for (int32_t k = 1; k <= kButtonRecordCount; ++k) {
        if (PointInButton(Button(s, k), x, y)) {
            found = k;
            break;
        }
    }
    if (found == kSettingsResolutionRow && s.Pending.GameScreen != kWindowed) found = 0;
    if (found != s.HoverIndex) {
        s.HoverIndex = found;
        SetSettingsHighlight(game, s, found);
    }
}

void SettingsClick(Game& game, SettingsScreenData& s, AudioBackend& audio,
                   const SettingsActions& actions) {
    PendingSettings& p = s.Pending;
    switch (s.HoverIndex) {
        case kSettingsLanguageRow:
            // Without any language file there is nothing to step to.
            if (s.Languages.empty()) break;
            s.CurrentLanguage =
                s.CurrentLanguage + 1 < int32_t(s.Languages.size()) ? s.CurrentLanguage + 1 : 0;
            p.Language = s.Languages[size_t(s.CurrentLanguage)].Id;
            SetSettingsHighlight(game, s, kSettingsLanguageRow);
            break;
        case kSettingsMusicRow:
            p.Music = 1 - p.Music;
            SetSettingsHighlight(game, s, kSettingsMusicRow);
            break;
        case kSettingsSoundsRow:
            p.Sounds = 1 - p.Sounds;
            SetSettingsHighlight(game, s, kSettingsSoundsRow);
            break;
        case kSettingsScreenModeRow:
            p.GameScreen = p.GameScreen < 2 ? p.GameScreen + 1 : 0;
            SetSettingsHighlight(game, s, kSettingsScreenModeRow);
            break;
        case kSettingsResolutionRow:
            p.Resolution = NextFittingResolution(game.Resolutions, p.Resolution, s.Desktop);
            SetSettingsHighlight(game, s, kSettingsResolutionRow);
            break;
        case kSettingsOk:
            ApplySettings(game, s, audio, actions);
            break;
        case kSettingsCancel:
            LeaveSettingsScreen(game, s);
            break;
        default:
            break;
    }
}

void ApplySettings(Game& game, SettingsScreenData& s, AudioBackend& audio,
                   const SettingsActions& actions) {
    GameSettings& g = game.Settings;
    const PendingSettings& p = s.Pending;
    if (g.Music == 1 && p.Music == 0) {
        if (MusicPlaying(audio, 0)) StopMusic(audio, 0);
        if (MusicPlaying(audio, game.Level.LevelTrack)) StopMusic(audio, game.Level.LevelTrack);
        g.Music = 0;
        LogEntry("Music:", "OFF");
    }
    if (g.Music == 0 && p.Music == 1) {
        StartMusic(audio, 0);
        g.Music = 1;
        LogEntry("Music:", "ON");
    }
    g.Sounds = p.Sounds;
    LogEntry("Sounds:", g.Sounds != 0 ? "ON" : "OFF");

    const bool reopening =
        p.GameScreen != g.GameScreen ||
        (p.GameScreen == kWindowed && g.GameScreen == kWindowed && p.Resolution != g.Resolution);
    game.Loop.DisplayReopening = reopening;

    if (p.Language != g.Language) {
        g.Language = p.Language;
        const bool loaded = actions.LoadLanguage && actions.LoadLanguage(game, g.Language);
        LogEntry("Load language (" + g.Language + "):", loaded ? "OK" : "FAILED");
        // A reopen builds the panels anyway, in the new language.
        if (!reopening && actions.BuildAllPanels) actions.BuildAllPanels(game);
    }

    if (reopening) {
        // The reopen stores the new mode and size itself.
        if (actions.ReopenDisplay) {
            actions.ReopenDisplay(game, p.GameScreen, p.Resolution);
        } else {
            g.GameScreen = p.GameScreen;
            g.Resolution = p.Resolution;
        }
    }
    // Without a reopen a changed resolution is not taken over: it can differ
    // only while the pending mode is not the window.
    LeaveSettingsScreen(game, s);
}

void LeaveSettingsScreen(Game& game, SettingsScreenData& s) {
    s.HoverIndex = 0;
    SetGameState(game, GameState::MainMenu);
}

void PlaceButtonRecords(const LayoutMetrics& m, SettingsScreenData& s) {
    const int32_t w = m.SettingsPanelWidth;
    const int32_t h = m.SettingsPanelHeight;
    s.PanelLeft = m.ScreenWidth / 2 - w / 2;
    s.PanelTop = m.ScreenHeight / 2 - h / 2;
    const int32_t rowWidth = w;
    const int32_t rowHeight = w * kRowDesignHeight / kPanelDesignWidth;
    const int32_t rowLeft = s.PanelLeft + w / 2 - rowWidth / 2;
    const std::array<int32_t, 5> rowTops = {158, 295, 432, 569, 706};
    for (int32_t k = 1; k <= 5; ++k) {
        ButtonRecord& b = Button(s, k);
        b.Left = rowLeft;
        b.Top = s.PanelTop + h * rowTops[size_t(k - 1)] / kPanelDesignHeight;
        b.Right = b.Left + rowWidth;
        b.Bottom = b.Top + rowHeight;
    }
    const std::array<int32_t, 2> captionLefts = {62, 1050};
    for (int32_t k = 6; k <= 7; ++k) {
        ButtonRecord& b = Button(s, k);
        b.Left = s.PanelLeft + w * captionLefts[size_t(k - 6)] / kPanelDesignWidth;
        b.Top = s.PanelTop + h * 930 / kPanelDesignHeight;
        b.Right = b.Left + m.LongButtonWidth;
        b.Bottom = b.Top + m.ButtonHeight;
    }
}

// --- the run's instance ---------------------------------------------------------

SettingsScreenData& TheSettingsScreen() {
    static SettingsScreenData screen;
    return screen;
}

SettingsActions& TheSettingsActions() {
    static SettingsActions actions{
        [](Game& game, const std::string& id) {
            // A failed load keeps the texts of the previous language.
            return LoadLanguage(GameLanguages.Strings, GameDirectory(game) + "Zelvan.languages",
                                id);
        },
        [](Game& game) { BuildAllPanelsFor(game); },
        [](Game& game, int32_t mode, int32_t resolution) {
            // Closing the display takes every picture with it.
            ForgetSettingsPictures(game, TheSettingsScreen());
            ReopenDisplay(game, mode, resolution);
        },
    };
    return actions;
}

void BuildSettingsPanel(Game& game, SettingsScreenData& s) {
    FreeSettingsPictures(game, s);
    s.Panel = ComposePanel(game);
    s.MusicOn = ComposeRowPair(game, "tSettingsMUSIC", UiText("tSettingsON"));
    s.MusicOff = ComposeRowPair(game, "tSettingsMUSIC", UiText("tSettingsOFF"));
    s.SoundsOn = ComposeRowPair(game, "tSettingsSOUNDFX", UiText("tSettingsON"));
    s.SoundsOff = ComposeRowPair(game, "tSettingsSOUNDFX", UiText("tSettingsOFF"));
    s.ScreenMode[kWindowed] =
        ComposeRowPair(game, "tSettingsSCREENMODE", UiText("tSettingsWINDOWED"));
    s.ScreenMode[kFullScreen] =
        ComposeRowPair(game, "tSettingsSCREENMODE", UiText("tSettingsFULLSCREEN"));
    s.ScreenMode[kBorderless] =
        ComposeRowPair(game, "tSettingsSCREENMODE", UiText("tSettingsBORDERLESS"));
    const std::string resolutionLabel = UiText("tSettingsRESOLUTION");
    for (ResolutionEntry& e : game.Resolutions) {
        e.NormalRow = ComposeRow(game, resolutionLabel, e.Text, kPalette.BodyTextColour);
        e.HighlightRow = ComposeRow(game, resolutionLabel, e.Text, kPalette.HighlightTextColour);
        e.DimRow = ComposeRow(game, resolutionLabel, e.Text, kPalette.DimTextColour);
    }
    for (const SettingsLanguage& language : s.Languages)
        s.LanguageRowPictures.push_back(
            ComposeRowPair(game, "tSettingsLANGUAGE", UpperCaseText(language.Name)));
    s.LanguageLabelOnly = ComposeRowPair(game, "tSettingsLANGUAGE", "");
    s.Ok = ComposeCaptionPair(game, "tSettingsOK");
    s.Cancel = ComposeCaptionPair(game, "tSettingsCANCEL");

    PlaceButtonRecords(game.Layout, s);
    Button(s, kSettingsLanguageRow).Picture = s.LanguageRowPictures.empty()
                                                  ? s.LanguageLabelOnly.Normal
                                                  : s.LanguageRowPictures[0].Normal;
    Button(s, kSettingsMusicRow).Picture = s.MusicOn.Normal;
    Button(s, kSettingsSoundsRow).Picture = s.SoundsOn.Normal;
    Button(s, kSettingsScreenModeRow).Picture = s.ScreenMode[kWindowed].Normal;
    Button(s, kSettingsResolutionRow).Picture = game.Resolutions[0].NormalRow;
    Button(s, kSettingsOk).Picture = s.Ok.Normal;
    Button(s, kSettingsCancel).Picture = s.Cancel.Normal;
}

void BuildSettingsPanel(Game& game) {
    // The language list is complete once start-up has scanned the pack.
    SettingsScreenData& screen = TheSettingsScreen();
    screen.Languages.clear();
    for (const LanguageListEntry& e : GameLanguages.List.Entries)
        screen.Languages.push_back({e.Id, e.Name});
    BuildSettingsPanel(game, screen);
}

void ForgetSettingsPictures(Game& game, SettingsScreenData& s) {
    s.Panel = 0;
    for (SettingsRowPictures* row : {&s.MusicOn, &s.MusicOff, &s.SoundsOn, &s.SoundsOff,
                                     &s.LanguageLabelOnly, &s.Ok, &s.Cancel})
        *row = {};
    s.ScreenMode = {};
    s.LanguageRowPictures.clear();
    for (ButtonRecord& b : s.Buttons) b.Picture = 0;
    for (ResolutionEntry& e : game.Resolutions) e.NormalRow = e.HighlightRow = e.DimRow = 0;
}

void DrawSettingsScreen(Game& game) {
    const SettingsScreenData& s = TheSettingsScreen();
    if (PictureExists(game.Pictures.FrontBackdrop)) DrawBackdrop(game, game.Pictures.FrontBackdrop);
    DrawPictureBlended(s.Panel, s.PanelLeft, s.PanelTop);
    // The row template is colour-keyed: blending keeps its cut-out corners clear.
    for (const ButtonRecord& b : s.Buttons) DrawPictureBlended(b.Picture, b.Left, b.Top);
}

namespace {
// The language list's current entry follows the screen's.
void ShareCurrentLanguage(const SettingsScreenData& screen) {
    if (!screen.Languages.empty() &&
        size_t(screen.CurrentLanguage) < GameLanguages.List.Entries.size())
        GameLanguages.List.Current = screen.CurrentLanguage;
}
}  // namespace

void OpenSettingsScreen(Game& game) {
    OpenSettingsScreen(game, TheSettingsScreen());
    ShareCurrentLanguage(TheSettingsScreen());
}

void UpdateSettingsHover(Game& game, int32_t x, int32_t y) {
    UpdateSettingsHover(game, TheSettingsScreen(), x, y);
}

int32_t SettingsHoverIndex(Game&) {
    return TheSettingsScreen().HoverIndex;
}

void SettingsClick(Game& game) {
    SettingsClick(game, TheSettingsScreen(), AudioOf(game), TheSettingsActions());
    ShareCurrentLanguage(TheSettingsScreen());
}

void LeaveSettingsScreen(Game& game) {
    LeaveSettingsScreen(game, TheSettingsScreen());
}
