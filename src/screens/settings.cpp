/*
 * Drives an options screen from composed pictures: hover and clicks change a working copy, and the
 * button records then get the matching pictures. UpdateSettingsHover sets HoverIndex,
 * SettingsClick and StepSettingsRowBack act on it, and SetSettingsHighlight turns the working copy
 * into the handles DrawSettingsScreen draws. BuildSettingsPanel has to run before
 * ComposeSettingsRows, since it fills the texts, languages and shared font the rows need. Row
 * pictures are made on demand, so ComposeSettingsRows must run again after a step to a value
 * without one. ApplySettings stores sound, motion and language itself and returns a request for a
 * display change.
 */
#include "screens/settings.h"

#include <algorithm>

#include "data/log.h"
#include "platform/display.h"
#include "platform/web.h"
#include "ui/backdrop.h"

namespace zelvan::screens {
using namespace zelvan::platform;
using namespace zelvan::data;
using namespace zelvan::ui;

namespace {

// Design sizes of the templates.
constexpr int32_t kPanelDesignWidth = 1646;
constexpr int32_t kPanelDesignHeight = 1116;
constexpr int32_t kRowDesignHeight = 124;

// Buttons are numbered from 1, so button 8 is at index 7. The number is not checked: callers pass
// 1 to kButtonRecordCount.
ButtonRecord& Button(SettingsScreenData& s, int32_t k) {
    return s.Buttons[size_t(k - 1)];
}

PictureHandle Choose(const SettingsRowPictures& row, bool highlighted) {
    return highlighted ? row.Highlight : row.Normal;
}

// Null for an index outside the table; SetSettingsHighlight then gives the resolution row no
// picture.
const ResolutionEntry* ResolutionAt(const ResolutionTable& resolutions, int32_t index) {
    if (index < 0 || index >= kResolutionCount) return nullptr;
    return &resolutions[size_t(index)];
}

// An empty list leaves CurrentLanguage at 0, which is not below a size of 0, so the row falls back
// to its label alone. The same happens after ForgetSettingsPictures has cleared the row pictures.
const SettingsRowPictures& LanguageRow(const SettingsScreenData& s) {
    if (s.CurrentLanguage >= 0 && size_t(s.CurrentLanguage) < s.LanguageRowPictures.size())
        return s.LanguageRowPictures[size_t(s.CurrentLanguage)];
    return s.LanguageLabelOnly;
}

const SettingsRowPictures& ScreenModeRow(const SettingsScreenData& s, int32_t mode) {
    // Static because a reference to it is returned; both its handles are 0, so a mode out of range
    // shows no picture.
    static const SettingsRowPictures none;
    if (mode < 0 || mode > 2) return none;
    return s.ScreenMode[size_t(mode)];
}

// --- composition --------------------------------------------------------------

// Row geometry in design pixels: the label starts at x 70 and the value ends
// at x 1576, or on a row that steps on click, sits between two small arrows
// that end there. A dimmed row keeps its value in the same place.
constexpr int32_t kRowLabelLeft = 70;
constexpr int32_t kRowRight = 1576;
constexpr int32_t kRowCentreY = 62;
constexpr int32_t kArrowWidth = 26;
constexpr int32_t kArrowHeight = 36;
constexpr int32_t kArrowGap = 16;
// 26 + 16 = 42 pixels are kept on each side of a value.
constexpr int32_t kArrowSpace = kArrowWidth + kArrowGap;
constexpr int32_t kLabelGap = 48;  // least space between the label and the value's arrows

enum class RowLook { Steps, Dimmed, Plain };

// A row's width on the screen.
int32_t RowWidth(const LayoutMetrics& m) {
    // Multiplied before dividing, as the integer quotient of the design sizes would be 0: a panel
    // 823 wide gives 823 * 1482 / 1646 = 741.
    return m.SettingsPanelWidth * kSettingsRowDesignWidth / kPanelDesignWidth;
}

// How wide a row's label and value are together, with the value's arrows.
int32_t RowTextWidth(FontHandle f, const std::string& label, const std::string& value,
                     bool hasValue) {
    // A label of 300 and a value of 200 need 300 + 48 + 84 + 200 = 632. The arrows' space is
    // counted for a dimmed row too, so both looks of a row get the same size.
    return MeasureTextWidth(f, label) +
           (hasValue ? kLabelGap + 2 * kArrowSpace + MeasureTextWidth(f, value) : 0);
}

// Finished picture at its on-screen size; 0 when the display cannot take it.
PictureHandle ComposeRow(const ComposeKit& kit, const std::string& label, const std::string& value,
                         Colour colour, RowLook look, FontHandle family) {
    // Text goes into this row's own Image, not into the template that the next row starts from.
    Image row = kit.Looks.Templates.SettingsRow;
    if (!row.Empty()) {
        const Colour back = kPalette.TextBackColour;
        const TextRoom room{kRowLabelLeft, kRowRight};
        const bool hasValue = look != RowLook::Plain;
        // Every row is drawn in the rows' shared size; one that would still not
        // fit (no shared size was found) is made smaller on its own.
        const FontHandle font = kit.Looks.Fonts.RowFont;
        // A family of 0 means no shared size was passed, and the fit then starts from RowFont.
        const FontHandle fitted =
            FittingFont(kit.Looks.Fonts, family ? family : font, room.Width(),
                        [&](FontHandle f) { return RowTextWidth(f, label, value, hasValue); });
        Image text;
        if (RenderText(fitted, label, colour, &back, row.width - kRowLabelLeft, text)) {
            // Centred on the row's middle line: a text 40 high starts at y 62 - 20 = 42.
            BlitImage(text, row, kRowLabelLeft, kRowCentreY - text.height / 2, BlitMode::Blend);
            NoteDrawnText(kit, {"row label", label, row.width, room, kRowLabelLeft,
                                kRowLabelLeft + text.width, font, fitted});
        }
        // 1576 - 42 = 1534. A value 200 wide then starts at 1334, and its arrows are placed at
        // 1334 - 42 = 1292 and at 1576. A dimmed row leaves out the arrows but not their space.
        const int32_t valueRight = kRowRight - kArrowSpace;
        // The value ends at valueRight and can show at most that much.
        if (hasValue && RenderText(fitted, value, colour, &back, valueRight, text)) {
            const int32_t valueLeft = valueRight - text.width;
            BlitImage(text, row, valueLeft, kRowCentreY - text.height / 2, BlitMode::Blend);
            // The extent noted for the value covers the text alone, and grows to include the
            // arrows only where they are drawn.
            int32_t left = valueLeft, right = valueRight;
            if (look == RowLook::Steps) {
                left = valueLeft - kArrowSpace;
                right = kRowRight;
                DrawStepArrow(row, left, kRowCentreY, kArrowWidth, kArrowHeight, false, colour);
                DrawStepArrow(row, right, kRowCentreY, kArrowWidth, kArrowHeight, true, colour);
            }
            NoteDrawnText(kit, {"row value", value, row.width, room, left, right, font, fitted});
        }
    }
    // The height follows from the scaled width by the template's proportions: 741 wide gives 741 *
    // 124 / 1646 = 55. PlaceButtonRecords uses the same formula, so a row's picture and its
    // clickable area stay the same size; change both together.
    const int32_t w = RowWidth(kit.Layout);
    return FinishPicture(row, w, w * kRowDesignHeight / kPanelDesignWidth);
}

// The two pictures differ in colour only. Text, look and font are the same, so nothing in the row
// moves when the highlight comes and goes.
SettingsRowPictures ComposeRowPair(const ComposeKit& kit, const std::string& label,
                                   const std::string& value, RowLook look, FontHandle family) {
    return {ComposeRow(kit, label, value, kPalette.BodyTextColour, look, family),
            ComposeRow(kit, label, value, kPalette.HighlightTextColour, look, family)};
}

// Repacked as a row pair so that OK and CANCEL go through the same highlight and freeing code as
// the rows.
SettingsRowPictures ComposeButtonPair(const ComposeKit& kit, const std::string& caption,
                                      FontHandle font) {
    const CaptionPictures pair =
        ComposeCaptionPair(kit, caption, kPalette.CaptionHoverColour, font);
    return {pair.Normal, pair.Highlight};
}

// The rows' shared size: every label with every value it can show.
FontHandle RowFamilyFont(const ComposeKit& kit, const SettingsRowTexts& t,
                         const std::vector<SettingsLanguage>& languages,
                         const ResolutionTable& resolutions) {
    // Labels are held by pointer, since the texts outlive this call. Values are held by copy,
    // because UpperCaseText's result would be gone after the statement that made it.
    std::vector<std::pair<const std::string*, std::string>> rows;
    for (const SettingsLanguage& l : languages)
        rows.push_back({&t.Language, UpperCaseText(l.Name)});
    for (const std::string* label : {&t.Music, &t.SoundFx, &t.Motion})
        for (const std::string* value : {&t.On, &t.Off}) rows.push_back({label, *value});
    for (const std::string& mode : t.Modes) rows.push_back({&t.ScreenMode, mode});
    for (const ResolutionEntry& e : resolutions) rows.push_back({&t.Resolution, e.Text});
    const TextRoom room{kRowLabelLeft, kRowRight};
    // The measure for a font is the widest row in it, so a font is accepted only when the longest
    // label and value pair fits the room. A longer text in one language therefore makes all option
    // rows smaller together.
    return FittingFont(kit.Looks.Fonts, kit.Looks.Fonts.RowFont, room.Width(), [&](FontHandle f) {
        int32_t widest = 0;
        for (const auto& [label, value] : rows)
            widest = std::max(widest, RowTextWidth(f, *label, value, true));
        return widest;
    });
}

// The handles are set to 0 as well as freed: ComposeSettingsRows takes a nonzero handle to mean
// that the picture is already there.
void FreePair(SettingsRowPictures& row) {
    FreePicture(row.Normal);
    FreePicture(row.Highlight);
    row = {};
}

// Resolution rows keep their pictures in the resolution table, so that table is cleared here too.
// The button records still hold the freed handles afterwards, and SetSettingsHighlight has to
// replace them before the next draw, as it does at the end of BuildSettingsPanel.
void FreeSettingsPictures(SettingsScreenData& s, ResolutionTable& resolutions) {
    FreePicture(s.Panel);
    s.Panel = 0;
    for (SettingsRowPictures* row :
         {&s.MusicOn, &s.MusicOff, &s.SoundsOn, &s.SoundsOff, &s.MotionOn, &s.MotionOff,
          &s.LanguageLabelOnly, &s.Ok, &s.Cancel})
        FreePair(*row);
    for (SettingsRowPictures& row : s.ScreenMode) FreePair(row);
    for (SettingsRowPictures& row : s.LanguageRowPictures) FreePair(row);
    s.LanguageRowPictures.clear();
    for (ResolutionEntry& e : resolutions) {
        FreePicture(e.NormalRow);
        FreePicture(e.HighlightRow);
        FreePicture(e.DimRow);
        e.NormalRow = e.HighlightRow = e.DimRow = 0;
    }
}

}  // namespace

// --- logic ----------------------------------------------------------------------

void SelectSettingsLanguage(SettingsScreenData& s, const std::string& id) {
    // Size minus one would give -1 here, and an index of 0 is what the other methods expect beside
    // an empty list.
    if (s.Languages.empty()) {
        s.CurrentLanguage = 0;
        return;
    }
    // The fallback is set first and replaced by the first entry that matches.
    s.CurrentLanguage = int32_t(s.Languages.size()) - 1;
    for (size_t i = 0; i < s.Languages.size(); ++i) {
        if (s.Languages[i].Id == id) {
            s.CurrentLanguage = int32_t(i);
            return;
        }
    }
}

// Rewrites the picture of all eight records from the working copy, with button k highlighted; 0
// matches no button and highlights none. It only picks handles and composes nothing, so a value
// whose picture has not been made yet leaves its record at 0 until ComposeSettingsRows runs.
void SetSettingsHighlight(const ResolutionTable& resolutions, SettingsScreenData& s, int32_t k) {
    const PendingSettings& p = s.Pending;
    const ResolutionEntry* res = ResolutionAt(resolutions, p.Resolution);
    const SettingsRowPictures resolutionRow =
        res ? SettingsRowPictures{res->NormalRow, res->HighlightRow} : SettingsRowPictures{};
    // The order is that of the button numbers, not of the rows on the panel: reduced motion is
    // number 8 and comes last, after OK and CANCEL.
    const std::array<SettingsRowPictures, kButtonRecordCount> rows = {
        LanguageRow(s),
        p.Music == 1 ? s.MusicOn : s.MusicOff,
        p.Sounds == 1 ? s.SoundsOn : s.SoundsOff,
        ScreenModeRow(s, p.GameScreen),
        resolutionRow,
        s.Ok,
        s.Cancel,
        p.ReducedMotion == kOn ? s.MotionOn : s.MotionOff,
    };
    for (int32_t b = 1; b <= kButtonRecordCount; ++b)
        Button(s, b).Picture = Choose(rows[size_t(b - 1)], b == k);
    // Window sizes mean nothing outside the window mode.
    if (p.GameScreen != kWindowed)
        Button(s, kSettingsResolutionRow).Picture = res ? res->DimRow : 0;
}

namespace {
// The language list's current entry follows the screen's.
void ShareCurrentLanguage(SettingsContext& ctx) {
    // The index can be shared because BuildSettingsPanel copies the screen's languages from this
    // list in the same order. The size check leaves the list's entry alone if the index lies
    // beyond its end.
    const SettingsScreenData& screen = ctx.Screen;
    if (!screen.Languages.empty() && size_t(screen.CurrentLanguage) < ctx.Languages.Entries.size())
        ctx.Languages.Current = screen.CurrentLanguage;
}
}  // namespace

void LoadPendingSettings(SettingsScreenData& s, const GameSettings& g,
                         const ResolutionTable& resolutions, PixelSize desktop) {
    // With a stored id that is not in the list, the row shows the last language while Pending
    // keeps the stored id. OK then changes no language unless the player steps the row.
    SelectSettingsLanguage(s, g.Language);
    s.Pending.Language = g.Language;
    s.Pending.Music = g.Music;
    s.Pending.Sounds = g.Sounds;
    s.Pending.GameScreen = g.GameScreen;
    s.Pending.ReducedMotion = g.ReducedMotion;
    // Set before the resolution is chosen, as the fit on the next line is against this size.
    s.Desktop = desktop;
    s.Pending.Resolution = LargestFittingResolution(resolutions, g.Resolution, s.Desktop);
}

void OpenSettingsScreen(SettingsContext& ctx) {
    SettingsScreenData& s = ctx.Screen;
    const GameSettings& g = ctx.Settings;
    s.HoverIndex = 0;
    LoadPendingSettings(s, g, ctx.Resolutions, ctx.Desktop);
    // The working copy has to be loaded first, because the pictures are picked from it.
    SetSettingsHighlight(ctx.Resolutions, s, 0);
    ShareCurrentLanguage(ctx);
}

// Hit-tests the records in number order and keeps the first match. The pictures are picked again
// only when the hovered button changes, so moving within one row costs no update.
void UpdateSettingsHover(SettingsContext& ctx, int32_t x, int32_t y) {
    SettingsScreenData& s = ctx.Screen;
    int32_t found = 0;
    for (int32_t k = 1; k <= kButtonRecordCount; ++k) {
        if (PointInButton(Button(s, k), x, y)) {
            found = k;
            break;
        }
    }
    // Counting as no hover also blocks the row for clicks and back steps, since both switch on
    // HoverIndex.
    if (found == kSettingsResolutionRow && s.Pending.GameScreen != kWindowed) found = 0;
    if (found != s.HoverIndex) {
        s.HoverIndex = found;
        SetSettingsHighlight(ctx.Resolutions, s, found);
    }
}

// Acts on the button last hovered, not on a position, so UpdateSettingsHover has to have seen the
// pointer first. Only OK and CANCEL fill the request; a step returns it as constructed and the
// screen stays open.
ScreenRequest SettingsClick(SettingsContext& ctx) {
    SettingsScreenData& s = ctx.Screen;
    PendingSettings& p = s.Pending;
    ScreenRequest r;
    switch (s.HoverIndex) {
        case kSettingsLanguageRow:
            // Without any language file there is nothing to step to.
            if (s.Languages.empty()) break;
            // Wraps at the end: with three languages the index goes 0, 1, 2, 0. The pending id is
            // taken from the new index so that the two stay in step.
            s.CurrentLanguage =
                s.CurrentLanguage + 1 < int32_t(s.Languages.size()) ? s.CurrentLanguage + 1 : 0;
            p.Language = s.Languages[size_t(s.CurrentLanguage)].Id;
            SetSettingsHighlight(ctx.Resolutions, s, kSettingsLanguageRow);
            break;
        case kSettingsMusicRow:
            p.Music = Toggled(p.Music);
            SetSettingsHighlight(ctx.Resolutions, s, kSettingsMusicRow);
            break;
        case kSettingsSoundsRow:
            p.Sounds = Toggled(p.Sounds);
            SetSettingsHighlight(ctx.Resolutions, s, kSettingsSoundsRow);
            break;
        case kSettingsScreenModeRow:
            // Goes up one mode and from kBorderless back to kFullScreen.
            p.GameScreen = p.GameScreen < kBorderless ? ScreenMode(p.GameScreen + 1) : kFullScreen;
            // A page has no window size of its own to offer: full screen or the page.
            if (p.GameScreen == kWindowed && RunsInBrowser()) p.GameScreen = kBorderless;
            SetSettingsHighlight(ctx.Resolutions, s, kSettingsScreenModeRow);
            break;
        case kSettingsResolutionRow:
            p.Resolution = NextFittingResolution(ctx.Resolutions, p.Resolution, s.Desktop);
            SetSettingsHighlight(ctx.Resolutions, s, kSettingsResolutionRow);
            break;
        case kSettingsMotionRow:
            p.ReducedMotion = Toggled(p.ReducedMotion);
            SetSettingsHighlight(ctx.Resolutions, s, kSettingsMotionRow);
            break;
        case kSettingsOk:
            r = ApplySettings(ctx);
            break;
        case kSettingsCancel:
            r = LeaveSettingsScreen(s);
            break;
        default:
            break;
    }
    ShareCurrentLanguage(ctx);
    return r;
}

// Each case changes only the working copy; the pictures and the shared language entry are brought
// up to date once, after the switch. The cases without a step return before that and change
// nothing.
bool StepSettingsRowBack(SettingsContext& ctx) {
    SettingsScreenData& s = ctx.Screen;
    PendingSettings& p = s.Pending;
    switch (s.HoverIndex) {
        case kSettingsLanguageRow: {
            if (s.Languages.empty()) return false;
            const int32_t n = int32_t(s.Languages.size());
            // Adding the count first keeps the remainder from going negative: with three
            // languages, index 0 gives (0 + 3 - 1) % 3 = 2.
            s.CurrentLanguage = (s.CurrentLanguage + n - 1) % n;
            p.Language = s.Languages[size_t(s.CurrentLanguage)].Id;
            break;
        }
        case kSettingsMusicRow:
            // With two values a step back is the same as a step forward.
            p.Music = Toggled(p.Music);
            break;
        case kSettingsSoundsRow:
            p.Sounds = Toggled(p.Sounds);
            break;
        case kSettingsMotionRow:
            p.ReducedMotion = Toggled(p.ReducedMotion);
            break;
        case kSettingsScreenModeRow:
            p.GameScreen = p.GameScreen > kFullScreen ? ScreenMode(p.GameScreen - 1) : kBorderless;
            break;
        case kSettingsResolutionRow: {
            // The fitting entry whose next one is the current: one step back.
            int32_t back = p.Resolution;
            // Stepping is defined forwards only, so the previous entry is found by trying them
            // all. An entry that does not fit may also lead to the current one, and the second
            // test rules it out. When nothing matches, the current entry stays.
            for (int32_t i = 0; i < kResolutionCount; ++i)
                if (NextFittingResolution(ctx.Resolutions, i, s.Desktop) == p.Resolution &&
                    ResolutionFitsDesktop(ctx.Resolutions[size_t(i)], s.Desktop))
                    back = i;
            p.Resolution = back;
            break;
        }
        default:
            return false;
    }
    SetSettingsHighlight(ctx.Resolutions, s, s.HoverIndex);
    ShareCurrentLanguage(ctx);
    return true;
}

// Takes the working copy over in a fixed order: sound and motion first, then whether the display
// must reopen, then the language, which needs that answer. The new mode and size are only passed
// on in the request.
ScreenRequest ApplySettings(SettingsContext& ctx) {
    GameSettings& g = ctx.Settings;
    AudioBackend& audio = ctx.Audio;
    const PendingSettings& p = ctx.Screen.Pending;
    // Kept for the comparison at the end, since the settings are overwritten along the way.
    const GameSettings before = g;
    // Resets only the hover, so the working copy is still intact for the steps below.
    ScreenRequest r = LeaveSettingsScreen(ctx.Screen);
    // Both music blocks run only on a change, so pressing OK with music left on does not restart
    // it. Switching off stops track 0 and the level's track; switching on starts track 0 alone.
    if (g.Music == 1 && p.Music == 0) {
        if (audio.MusicPlaying(0)) audio.StopMusic(0);
        if (audio.MusicPlaying(ctx.LevelTrack)) audio.StopMusic(ctx.LevelTrack);
        g.Music = kOff;
        LogEntry("Music:", "OFF");
    }
    if (g.Music == 0 && p.Music == 1) {
        audio.StartMusic(0);
        g.Music = kOn;
        LogEntry("Music:", "ON");
    }
    g.Sounds = p.Sounds;
    LogEntry("Sounds:", g.Sounds != 0 ? "ON" : "OFF");
    g.ReducedMotion = p.ReducedMotion;

    // The screen opened on the window size in use: the stored one, or the
    // largest that fits the desktop. Only a size the player stepped to
    // replaces the stored choice.
    const bool resolutionStepped =
        p.Resolution != LargestFittingResolution(ctx.Resolutions, g.Resolution, ctx.Screen.Desktop);
    // A new mode always reopens. A new size alone does so only when the window mode was in use and
    // stays in use.
    const bool reopening =
        p.GameScreen != g.GameScreen ||
        (p.GameScreen == kWindowed && g.GameScreen == kWindowed && resolutionStepped);
    // Written in both cases, so an OK without a display change clears the flag.
    ctx.DisplayReopening = reopening;

    if (p.Language != g.Language) {
        // The id is stored whether or not the load succeeds, and so it is also saved.
        g.Language = p.Language;
        const bool loaded = LoadLanguage(ctx.Strings, ctx.LanguagePack, g.Language);
        LogEntry("Load language (" + g.Language + "):", loaded ? "OK" : "FAILED");
        // A reopen builds the panels anyway, in the new language.
        r.RebuildPanels = !reopening;
    }

    // The reopen stores the new mode and size itself. Without a reopen a
    // changed resolution is not taken over: it can differ only while the
    // pending mode is not the window.
    if (reopening) {
        r.Reopen = true;
        r.ReopenMode = p.GameScreen;
        // With entry 4 stored and 2 the largest that fits, an untouched row holds 2 and the
        // request carries 4. Had the player stepped to 1, it would carry 1.
        r.ReopenResolution = resolutionStepped ? p.Resolution : g.Resolution;
    }
    // Written after the reopen has stored the new mode and size.
    r.SavePreferences = reopening || g.Language != before.Language || g.Music != before.Music ||
                        g.Sounds != before.Sounds || g.ReducedMotion != before.ReducedMotion;
    return r;
}

// The working copy is not undone: it is filled anew when the screen opens, so discarding changes
// takes no more than leaving.
ScreenRequest LeaveSettingsScreen(SettingsScreenData& s) {
    s.HoverIndex = 0;
    return EnterRequest(GameState::MainMenu);
}

// Centres the panel on the screen and the rows on the panel. On a screen 1920 wide a panel of 823
// starts at 960 - 411 = 549, and its rows, 741 wide, at 549 + 411 - 370 = 590.
void PlaceButtonRecords(const LayoutMetrics& m, SettingsScreenData& s) {
    const int32_t w = m.SettingsPanelWidth;
    const int32_t h = m.SettingsPanelHeight;
    s.PanelLeft = m.ScreenWidth / 2 - w / 2;
    s.PanelTop = m.ScreenHeight / 2 - h / 2;
    const int32_t rowWidth = RowWidth(m);
    const int32_t rowHeight = rowWidth * kRowDesignHeight / kPanelDesignWidth;
    const int32_t rowLeft = s.PanelLeft + w / 2 - rowWidth / 2;
    // The position comes from the order on the panel and the record from the button number: the
    // sixth row, i = 5, is button 8 with its top at 134 + 5 * 124 = 754 design pixels.
    for (size_t i = 0; i < kSettingsRowsInOrder.size(); ++i) {
        ButtonRecord& b = Button(s, kSettingsRowsInOrder[i]);
        b.Left = rowLeft;
        b.Top = s.PanelTop +
                h * (kSettingsFirstRowTop + int32_t(i) * kSettingsRowPitch) / kPanelDesignHeight;
        b.Right = b.Left + rowWidth;
        b.Bottom = b.Top + rowHeight;
    }
    // Left edges of OK and CANCEL in the panel's design pixels; on a panel 823 wide they become 31
    // and 525.
    const std::array<int32_t, 2> captionLefts = {62, 1050};
    // Buttons 6 and 7 are OK and CANCEL. Their places scale with the panel, but their size comes
    // from the layout's button measures.
    for (int32_t k = 6; k <= 7; ++k) {
        ButtonRecord& b = Button(s, k);
        b.Left = s.PanelLeft + w * captionLefts[size_t(k - 6)] / kPanelDesignWidth;
        b.Top = s.PanelTop + h * 930 / kPanelDesignHeight;
        b.Right = b.Left + m.LongButtonWidth;
        b.Bottom = b.Top + m.ButtonHeight;
    }
}

void BuildSettingsPanel(const ComposeKit& kit, StringTable& strings, const LanguageList& languages,
                        ResolutionTable& resolutions, SettingsScreenData& s) {
    // The language list is complete once start-up has scanned the pack.
    s.Languages.clear();
    for (const LanguageListEntry& e : languages.Entries) s.Languages.push_back({e.Id, e.Name});
    // The old pictures have to go before new handles overwrite them. If the display was closed in
    // between, ForgetSettingsPictures must have run first, as those handles can no longer be
    // freed.
    FreeSettingsPictures(s, resolutions);
    const auto text = [&strings](const char* key) { return LookupText(strings, key); };
    const PixelSize size{kit.Layout.SettingsPanelWidth, kit.Layout.SettingsPanelHeight};
    s.Panel =
        ComposePanel(kit, kit.Looks.Templates.Settings, text("tSettingsTITLE"), nullptr, size);
    // Filled by position, in the order the members are declared. All are strings, so two swapped
    // entries would still compile. The modes are set by index afterwards because they are looked
    // up by mode value.
    s.Texts = {
        text("tSettingsLANGUAGE"),   text("tSettingsMUSIC"),      text("tSettingsSOUNDFX"),
        text("tSettingsSCREENMODE"), text("tSettingsRESOLUTION"), text("tSettingsREDUCEDMOTION"),
        text("tSettingsON"),         text("tSettingsOFF"),        {}};
    s.Texts.Modes[kWindowed] = text("tSettingsWINDOWED");
    s.Texts.Modes[kFullScreen] = text("tSettingsFULLSCREEN");
    s.Texts.Modes[kBorderless] = text("tSettingsBORDERLESS");
    // One empty pair for each language, so that an index into Languages is valid here too.
    s.LanguageRowPictures.assign(s.Languages.size(), SettingsRowPictures{});
    // Needs the texts and languages set above, and has to be ready before any row is composed.
    s.RowFont = RowFamilyFont(kit, s.Texts, s.Languages, resolutions);
    // The two buttons' captions share one size.
    const FontHandle captions =
        CaptionFamilyFont(kit, {text("tSettingsOK"), text("tSettingsCANCEL")});
    s.Ok = ComposeButtonPair(kit, text("tSettingsOK"), captions);
    s.Cancel = ComposeButtonPair(kit, text("tSettingsCANCEL"), captions);

    PlaceButtonRecords(kit.Layout, s);
    // Replaces the freed handles in the records. The option rows get 0 here until
    // ComposeSettingsRows makes their pictures.
    SetSettingsHighlight(resolutions, s, 0);
}

// Goes through every row value and composes those that are shown, or all on request, and still
// lack a picture. Calling it repeatedly is cheap once the shown ones exist.
void ComposeSettingsRows(const ComposeKit& kit, ResolutionTable& resolutions, SettingsScreenData& s,
                         SettingsRows which) {
    const bool every = which == SettingsRows::Every;
    const SettingsRowTexts& t = s.Texts;
    const PendingSettings& p = s.Pending;
    bool composed = false;
    const auto pair = [&](SettingsRowPictures& row, bool shown, const std::string& label,
                          const std::string& value, RowLook look) {
        // A row whose picture could not be made keeps 0 and is tried again on the next call.
        if (row.Normal || !(shown || every)) return;
        row = ComposeRowPair(kit, label, value, look, s.RowFont);
        composed = true;
    };
    // Resolution rows have a third, dim picture, so their handles are composed one at a time.
    const auto one = [&](PictureHandle& picture, bool shown, const std::string& value,
                         Colour colour, RowLook look) {
        if (picture || !(shown || every)) return;
        picture = ComposeRow(kit, t.Resolution, value, colour, look, s.RowFont);
        composed = true;
    };
    // Both sizes are checked because ForgetSettingsPictures empties the pictures but keeps the
    // languages.
    for (size_t i = 0; i < s.LanguageRowPictures.size() && i < s.Languages.size(); ++i)
        pair(s.LanguageRowPictures[i], int32_t(i) == s.CurrentLanguage, t.Language,
             UpperCaseText(s.Languages[i].Name), RowLook::Steps);
    pair(s.LanguageLabelOnly, s.Languages.empty(), t.Language, "", RowLook::Plain);
    pair(s.MusicOn, p.Music == 1, t.Music, t.On, RowLook::Steps);
    // The exact opposite of the test above, so one of the two is shown for any value, matching the
    // choice in SetSettingsHighlight.
    pair(s.MusicOff, p.Music != 1, t.Music, t.Off, RowLook::Steps);
    pair(s.SoundsOn, p.Sounds == 1, t.SoundFx, t.On, RowLook::Steps);
    pair(s.SoundsOff, p.Sounds != 1, t.SoundFx, t.Off, RowLook::Steps);
    pair(s.MotionOn, p.ReducedMotion == kOn, t.Motion, t.On, RowLook::Steps);
    pair(s.MotionOff, p.ReducedMotion != kOn, t.Motion, t.Off, RowLook::Steps);
    for (int32_t mode = 0; mode < 3; ++mode)
        pair(s.ScreenMode[size_t(mode)], p.GameScreen == mode, t.ScreenMode, t.Modes[size_t(mode)],
             RowLook::Steps);
    const bool windowed = p.GameScreen == kWindowed;
    // With one window size that fits the desktop there is nothing to step to.
    int32_t fitting = 0;
    for (const ResolutionEntry& e : resolutions)
        fitting += ResolutionFitsDesktop(e, s.Desktop) ? 1 : 0;
    // The look is fixed when a picture is composed; a picture that exists is not redrawn if the
    // desktop size changes later.
    const RowLook stepLook = fitting > 1 ? RowLook::Steps : RowLook::Dimmed;
    // In window mode the current size needs its normal and highlighted pictures; in the other
    // modes the dim one is enough.
    for (int32_t i = 0; i < kResolutionCount; ++i) {
        ResolutionEntry& e = resolutions[size_t(i)];
        const bool shown = i == p.Resolution;
        one(e.NormalRow, shown && windowed, e.Text, kPalette.BodyTextColour, stepLook);
        one(e.HighlightRow, shown && windowed, e.Text, kPalette.HighlightTextColour, stepLook);
        // Not stepped outside the window mode: no arrows.
        one(e.DimRow, shown && !windowed, e.Text, kPalette.DimTextColour, RowLook::Dimmed);
    }
    // The records still hold the handles from before, so they are picked again with the hover
    // kept.
    if (composed) SetSettingsHighlight(resolutions, s, s.HoverIndex);
}

// Languages and texts stay, but the shared font and the language row pictures are gone, so
// BuildSettingsPanel has to run again before rows are composed. The records are cleared too, or
// the next draw would use dead handles.
void ForgetSettingsPictures(SettingsScreenData& s, ResolutionTable& resolutions) {
    s.Panel = 0;
    s.RowFont = 0;
    for (SettingsRowPictures* row :
         {&s.MusicOn, &s.MusicOff, &s.SoundsOn, &s.SoundsOff, &s.MotionOn, &s.MotionOff,
          &s.LanguageLabelOnly, &s.Ok, &s.Cancel})
        *row = {};
    s.ScreenMode = {};
    s.LanguageRowPictures.clear();
    for (ButtonRecord& b : s.Buttons) b.Picture = 0;
    for (ResolutionEntry& e : resolutions) e.NormalRow = e.HighlightRow = e.DimRow = 0;
}

void DrawSettingsScreen(const SettingsScreenData& s, const Skin& looks,
                        const LayoutMetrics& layout) {
    if (PictureExists(looks.Pictures.FrontBackdrop))
        DrawBackdrop(layout, looks.Pictures.FrontBackdrop);
    // Drawn before the buttons, which lie on top of it.
    DrawPictureBlended(s.Panel, s.PanelLeft, s.PanelTop);
    // The row template is colour-keyed: blending keeps its cut-out corners clear.
    for (const ButtonRecord& b : s.Buttons) DrawPictureBlended(b.Picture, b.Left, b.Top);
}

}  // namespace zelvan::screens
