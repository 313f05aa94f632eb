/*
 * Builds the pictures and button lists of the panel screens and serves those screens each frame by
 * drawing them, tracking hover and passing on clicks and the escape key. A build copies a
 * design-size template, draws the title, extra text or caption on it, scales the result once and
 * stores the picture handle in the Game record's Panels. Handles in Owned belong to one screen and
 * are freed when it is rebuilt; the slot buttons' pairs live in SlotPictures and are freed by
 * BuildSlotButton. A picture depends on the layout and language at build time, so panels have to
 * be built before they are drawn and again when either changes. The settings screen is handed to
 * its own functions throughout.
 */
#include "ui/panels.h"

#include <vector>

#include "platform/display.h"
#include "ui/layout.h"
#include "app/screens.h"
#include "app/services.h"
#include "app/text.h"
#include "screens/front_end.h"
#include "base/tagged_text.h"

namespace {

// Indexed by the numeric value of the state with no range check, so each screen passed here needs
// a value below kGameStateCount.
std::vector<int32_t>& OwnedBy(Game& game, GameState screen) {
    return game.Panels.Owned[size_t(screen)];
}

// Leaves the screen's ButtonScreen still naming the freed pictures, so the caller has to give it
// new ones before it is drawn again.
void FreeOwned(Game& game, GameState screen) {
    for (int32_t picture : OwnedBy(game, screen)) FreePicture(picture);
    OwnedBy(game, screen).clear();
}

// The template decoded last during BuildAllPanels; panels on one template are
// built one after another, so each is decoded once per build.
struct TemplateCache {
    // False outside BuildAllPanels; PanelTemplatePixels then decodes on each call and stores
    // nothing.
    bool On = false;
    // Compared by address, not by content; null until the first template of a build has been
    // decoded.
    const TemplatePng* Key = nullptr;
    Image Pixels;
};
TemplateCache gTemplateCache;

using ExtraText = void (*)(const Game& game, Image& canvas);

// Works in design pixels up to the last step, so the title and whatever extra draws shrink
// together with the template. Returns 0 when the template has no pixels; a title that cannot be
// rendered only leaves the panel untitled.
int32_t ComposePanel(const Game& game, GameState screen, const TemplatePng& panelTemplate,
                     const std::string& title, ExtraText extra) {
    Image canvas = PanelTemplatePixels(panelTemplate);
    if (canvas.Empty()) return 0;
    Image text;
    if (RenderText(game.Fonts.TitleFont, title, kPalette.PanelTitleColour, nullptr, text))
        DrawTextCentredAt(canvas, text, canvas.width / 2, kTitleCentreY);
    if (extra) extra(game, canvas);
    // The size comes from the current layout, which is why a layout change needs the panels built
    // again.
    const PixelSize size = PanelSize(screen, game.Layout);
    return FinishPicture(canvas, size.Width, size.Height);
}

// One panel with centred caption buttons: compose, then place.
void BuildCentredScreen(Game& game, GameState screen, const TemplatePng& panelTemplate,
                        const std::string& title, std::initializer_list<const char*> captionKeys,
                        ExtraText extra = nullptr) {
    // The old pictures go first, while Owned still lists exactly what the previous build made; the
    // new handles are then added to the emptied list.
    FreeOwned(game, screen);
    std::vector<int32_t>& owned = OwnedBy(game, screen);
    ButtonScreen& s = *ScreenButtons(game.Panels.Screens, screen);
    s.PanelPicture = ComposePanel(game, screen, panelTemplate, title, extra);
    owned.push_back(s.PanelPicture);
    s.NormalPictures.clear();
    s.HighlightPictures.clear();
    // The order of the keys is the order of the buttons: the first caption becomes button 1, the
    // number that clicks later report. A pair is added even when its handles are 0, so a failed
    // picture never shifts the buttons after it.
    for (const char* key : captionKeys) {
        const CaptionPictures pair =
            ComposeCaptionPair(game, UiText(key), kPalette.CaptionHoverColour);
        s.NormalPictures.push_back(pair.Normal);
        s.HighlightPictures.push_back(pair.Highlight);
        owned.push_back(pair.Normal);
        owned.push_back(pair.Highlight);
    }
    // Comes last because it is handed the finished picture lists.
    PlaceScreenButtons(screen, game.Layout, s);
}

// Draws one line of body text with the opaque text box behind it.
void DrawBoxedLine(const Game& game, Image& canvas, const std::string& line, int32_t y) {
    Image text;
    if (RenderText(game.Fonts.BodyFont, line, kPalette.BodyTextColour, &kPalette.TextBackColour,
                   text))
        DrawTextCentredOnRow(canvas, text, y);
}

// Three paragraphs, each placed from where the one before it ended, so a translation that wraps
// onto more lines pushes the later ones down instead of overlapping them.
void DrawHelpText(const Game& game, Image& canvas) {
    const FontHandle font = game.Fonts.BodyFont;
    const MeasureTextFunction measure = [font](const std::string& piece) {
        return MeasureTextWidth(font, piece);
    };
    // Marked words are drawn in the highlight colour: in the box colour they
    // would vanish into the box behind them.
    const DrawTextFunction draw = [&](const std::string& piece, int32_t x, int32_t y,
                                      bool highlighted) {
        Image text;
        const Colour colour = highlighted ? kPalette.HighlightTextColour : kPalette.BodyTextColour;
        if (RenderText(font, piece, colour, &kPalette.TextBackColour, text))
            BlitImage(text, canvas, x, y, BlitMode::Blend);
    };
    // kGap counts from the top of a paragraph's last line, not from its bottom. With lines at 155,
    // 211 and 267 the next paragraph starts at 267 + 70 = 337, which is 14 more than a plain line
    // step of 56.
    constexpr int32_t kLeft = 80, kRight = 1566, kLineHeight = 56, kGap = 70;
    int32_t y =
        DrawTaggedText(kLeft, 155, kRight, kLineHeight, UiText("tHelpTEXT00"), measure, draw);
    y = DrawTaggedText(kLeft, y + kGap, kRight, kLineHeight, UiText("tHelpTEXT01"), measure, draw);
    DrawTaggedText(kLeft, y + kGap, kRight, kLineHeight, UiText("tHelpTEXT02"), measure, draw);
}

// One row of the credits. Exactly one of Key and Text is set; DrawCreditLines tests Key alone, so
// a row with neither would build a string from a null pointer.
struct CreditLine {
    int32_t Y;
    const char* Key;   // a localised role label, or nullptr
    const char* Text;  // a fixed text when Key is nullptr
};

// Rows are placed by hand in design pixels. Inside a role group they are 52 apart, as at 216, 268
// and 320, and the next group starts 70 lower, at 390. A new row means moving every row below it.
constexpr CreditLine kCreditLines[] = {
    {155, nullptr, "Zelvan 1.0.0.0"},
    {216, "tCreditsLEVELDESIGN", nullptr},
    {268, "tCreditsCODE", nullptr},
    {320, nullptr, "Orvenhall Team"},
    {390, "tCreditsGFX", nullptr},
    {442, nullptr, "Twemoji (CC-BY 4.0), Orvenhall Team"},
    {512, "tCreditsMUSICSFX", nullptr},
    {564, nullptr, "Orvenhall Sound Workshop"},
    {634, "tCreditsFONT", nullptr},
    {686, nullptr, "Rodrigo Fuenzalida (Titan One)"},
    {766, nullptr, "\xC2\xA9 2026 Orvenhall Team"},
    {818, nullptr, "Orvenhall"},
    {870, nullptr, "Marrowgate Ltd."},
    {922, nullptr, kStudioWebAddress},
};

void DrawCreditLines(const Game& game, Image& canvas) {
    for (const CreditLine& line : kCreditLines)
        DrawBoxedLine(game, canvas, line.Key ? UiText(line.Key) : std::string(line.Text), line.Y);
}

// These lines use the banner font and no background box, unlike the credits and help text; a line
// that cannot be rendered is left out and the others keep their rows.
void DrawCompletedLines(const Game& game, Image& canvas) {
    static constexpr struct {
        int32_t Y;
        const char* Key;
    } kLines[] = {{202, "tCompletedCONGRATS"},
                  {402, "tCompletedTEXT1"},
                  {522, "tCompletedTEXT2"},
                  {642, "tCompletedTEXT3"}};
    for (const auto& line : kLines) {
        Image text;
        if (RenderText(game.Fonts.BannerFont, UiText(line.Key), kPalette.BodyTextColour, nullptr,
                       text))
            DrawTextCentredOnRow(canvas, text, line.Y);
    }
}

// Zeroes the handles but keeps the lengths of the lists, the button places and the hover, so index
// checks against these lists give the same result as before.
void PointAllAtNothing(ButtonScreen& s) {
    s.PanelPicture = 0;
    for (int32_t& p : s.NormalPictures) p = 0;
    for (int32_t& p : s.HighlightPictures) p = 0;
    for (ButtonRecord& b : s.Buttons) b.Picture = 0;
}

}  // namespace

// Scales a finished design-size canvas to its on-screen size and hands it to
// the display.
int32_t FinishPicture(const Image& canvas, int32_t width, int32_t height) {
    // A failed template or an unset size ends here as 0, the value the panel and button records
    // use for no picture.
    if (canvas.Empty() || width <= 0 || height <= 0) return 0;
    Image scaled;
    if (!ResizeImage(canvas, width, height, scaled)) return 0;
    const int32_t picture = CreatePicture(scaled);
    if (picture) SetPictureDisplaySize(picture, width, height);
    return picture;
}

static int32_t ComposeCaption(const Game& game, const Image& buttonTemplate,
                              const std::string& caption, Colour colour) {
    if (buttonTemplate.Empty()) return 0;
    // Draws on its own copy, since the same template serves every other caption.
    Image canvas = buttonTemplate;
    Image text;
    // A missing caption, or one the font cannot render, leaves a plain button.
    if (RenderText(game.Fonts.ButtonFont, caption, colour, nullptr, text))
        DrawTextCentredAt(canvas, text, kCaptionCentreX, kCaptionCentreY);
    return FinishPicture(canvas, game.Layout.LongButtonWidth, game.Layout.ButtonHeight);
}

CaptionPictures ComposeCaptionPair(const Game& game, const std::string& caption,
                                   Colour hoverColour) {
    // Both pictures carry the same caption and size, so swapping one for the other on hover
    // changes only the look of the button.
    return {ComposeCaption(game, game.Templates.ButtonLongBlue, caption, kPalette.CaptionColour),
            ComposeCaption(game, game.Templates.ButtonLongPink, caption, hoverColour)};
}

// For level 12 the text "Level #" gives "Level 12". Level 1 never reaches the replacement, so a
// slot at level 1 reads as a new game.
std::string SlotCaption(int32_t level, const std::string& newGameText,
                        const std::string& levelText) {
    if (level == 1) return newGameText;
    const std::string number = std::to_string(level);
    std::string caption;
    for (char c : levelText) {
        if (c == '#')
            caption += number;
        else
            caption += c;
    }
    return caption;
}

// A text 301 wide centred at 267 starts at 267 - 150 = 117, since the half is truncated.
void DrawTextCentredAt(Image& canvas, const Image& text, int32_t centreX, int32_t centreY) {
    BlitImage(text, canvas, centreX - text.width / 2, centreY - text.height / 2, BlitMode::Blend);
}

void DrawTextCentredOnRow(Image& canvas, const Image& text, int32_t y) {
    BlitImage(text, canvas, canvas.width / 2 - text.width / 2, y, BlitMode::Blend);
}

void BuildMainMenuPanel(Game& game) {
    // The game's name is not translated.
    BuildCentredScreen(game, GameState::MainMenu, game.Templates.MainMenu, "ZELVAN",
                       {"tMenuSTART", "tMenuSETTINGS", "tMenuHELP", "tMenuCREDITS", "tMenuQUIT"});
}

void BuildSlotButton(Game& game, int32_t slot, int32_t level) {
    // slot - 1 indexes an array of four, so any other number is ignored before it is used.
    if (slot < 1 || slot > 4) return;
    CaptionPictures& pair = game.Panels.SlotPictures[size_t(slot - 1)];
    // The pair is in no Owned list, so this is where its old pictures are freed; rebuilding the
    // start menu leaves them alone.
    FreePicture(pair.Normal);
    FreePicture(pair.Highlight);
    const std::string caption = SlotCaption(level, UiText("tStartNEW"), UiText("tStartLEVEL"));
    // Slot captions keep the normal caption colour on the highlighted picture too.
    pair = ComposeCaptionPair(game, caption, kPalette.CaptionColour);

    // The start menu holds copies of the two handles, which now name freed pictures, so they are
    // replaced here without rebuilding the panel. During the first build these lists are still
    // empty and the size checks skip them; BuildStartMenuPanel copies the pair afterwards.
    ButtonScreen& s = game.Panels.Screens.StartMenu;
    const size_t k = size_t(SlotButton(slot) - 1);
    if (k < s.NormalPictures.size()) s.NormalPictures[k] = pair.Normal;
    if (k < s.HighlightPictures.size()) s.HighlightPictures[k] = pair.Highlight;
    // HoverIndex counts from 1 and k from 0, so a button under the pointer stays highlighted while
    // its caption changes.
    if (k < s.Buttons.size())
        s.Buttons[k].Picture = s.HoverIndex == int32_t(k + 1) ? pair.Highlight : pair.Normal;
}

void BuildStartMenuPanel(Game& game) {
    const GameState screen = GameState::StartMenu;
    FreeOwned(game, screen);
    std::vector<int32_t>& owned = OwnedBy(game, screen);
    ButtonScreen& s = game.Panels.Screens.StartMenu;
    // Only this panel and the back button's pair go into owned. The slot pairs and the shared
    // delete pictures are borrowed; listing them too would free them while they are still in use.
    s.PanelPicture =
        ComposePanel(game, screen, game.Templates.StartMenu, UiText("tStartTITLE"), nullptr);
    owned.push_back(s.PanelPicture);
    // Sized up front because the slot, delete and back buttons are filled in by button number
    // rather than in order.
    s.NormalPictures.assign(size_t(ButtonCount(screen)), 0);
    s.HighlightPictures.assign(size_t(ButtonCount(screen)), 0);
    for (int32_t slot = 1; slot <= 4; ++slot) {
        const CaptionPictures& pair = game.Panels.SlotPictures[size_t(slot - 1)];
        s.NormalPictures[size_t(SlotButton(slot) - 1)] = pair.Normal;
        s.HighlightPictures[size_t(SlotButton(slot) - 1)] = pair.Highlight;
        // The delete buttons show the loaded pictures as they are.
        s.NormalPictures[size_t(DeleteButton(slot) - 1)] = game.Pictures.DeleteNormal;
        s.HighlightPictures[size_t(DeleteButton(slot) - 1)] = game.Pictures.DeleteHighlight;
    }
    const CaptionPictures back =
        ComposeCaptionPair(game, UiText("tStartBACK"), kPalette.CaptionHoverColour);
    s.NormalPictures[kStartMenuBack - 1] = back.Normal;
    s.HighlightPictures[kStartMenuBack - 1] = back.Highlight;
    owned.push_back(back.Normal);
    owned.push_back(back.Highlight);
    PlaceScreenButtons(screen, game.Layout, s);
}

void BuildDeleteConfirmPanel(Game& game) {
    BuildCentredScreen(game, GameState::DeleteConfirm, game.Templates.Quit, UiText("tDeleteTITLE"),
                       {"tDeleteYES", "tDeleteCANCEL"});
}

void BuildPauseMenuPanel(Game& game) {
    BuildCentredScreen(game, GameState::PauseMenu, game.Templates.IngameMenu,
                       UiText("tInGameTITLE"), {"tInGameRESUME", "tInGameRESTART", "tInGameQUIT"});
}

void BuildHelpPanel(Game& game) {
    BuildCentredScreen(game, GameState::HelpScreen, game.Templates.Settings, UiText("tHelpTITLE"),
                       {"tHelpBACK"}, DrawHelpText);
}

void BuildCreditsPanel(Game& game) {
    BuildCentredScreen(game, GameState::CreditsScreen, game.Templates.Credits,
                       UiText("tCreditsTITLE"), {"tCreditsBACK"}, DrawCreditLines);
}

void BuildQuitPanels(Game& game) {
    BuildCentredScreen(game, GameState::QuitConfirm, game.Templates.Quit, UiText("tQuitTITLE"),
                       {"tQuitYES", "tQuitNO"});
    // Same pictures, own list, position and hover.
    const ButtonScreen& quit = game.Panels.Screens.QuitConfirm;
    // The in-game screen borrows the handles that QuitConfirm owns, so both are set in one
    // function: rebuilding the first alone would leave the second naming freed pictures.
    ButtonScreen& inGame = game.Panels.Screens.InGameQuitConfirm;
    inGame.PanelPicture = quit.PanelPicture;
    inGame.NormalPictures = quit.NormalPictures;
    inGame.HighlightPictures = quit.HighlightPictures;
    PlaceScreenButtons(GameState::InGameQuitConfirm, game.Layout, inGame);
}

void BuildLevelFinishedPanel(Game& game) {
    BuildCentredScreen(game, GameState::LevelFinished, game.Templates.Quit,
                       UiText("tFinishedSUCCESS"), {"tFinishedNEXT", "tFinishedMENU"});
}

void BuildAllCompletedPanel(Game& game) {
    BuildCentredScreen(game, GameState::AllCompleted, game.Templates.Settings,
                       UiText("tCompletedTITLE"), {"tCompletedMENU"}, DrawCompletedLines);
}

void BuildGameOverPanel(Game& game) {
    BuildCentredScreen(game, GameState::GameOver, game.Templates.Quit, UiText("tGameOverTITLE"),
                       {"tGameOverRETRY", "tGameOverMENU"});
}

// Returns the pixels by value, so the caller can draw on them while the kept ones stay clean for
// the next panel.
Image PanelTemplatePixels(const TemplatePng& panelTemplate) {
    TemplateCache& cache = gTemplateCache;
    if (!cache.On) return DecodedTemplate(panelTemplate);
    // Only one template is held. Going from A to B and back to A decodes A twice, which is why
    // BuildAllPanels keeps panels of one template together; the order affects the cost, not the
    // result.
    if (cache.Key != &panelTemplate) {
        cache.Pixels = DecodedTemplate(panelTemplate);
        cache.Key = &panelTemplate;
    }
    return cache.Pixels;
}

void BuildAllPanels(Game& game) {
    gTemplateCache.On = true;
    // Grouped by template: main menu, start menu, in-game menu, credits, then
    // the settings template, then the quit template.
    BuildMainMenuPanel(game);
    // The slot pairs must exist before BuildStartMenuPanel copies their handles into its lists.
    for (int32_t slot = 1; slot <= 4; ++slot)
        BuildSlotButton(game, slot, game.Progress.Levels[size_t(slot - 1)]);
    BuildStartMenuPanel(game);
    BuildPauseMenuPanel(game);
    BuildCreditsPanel(game);
    BuildHelpPanel(game);
    BuildSettingsPanel(game);
    BuildAllCompletedPanel(game);
    BuildDeleteConfirmPanel(game);
    BuildQuitPanels(game);
    BuildLevelFinishedPanel(game);
    BuildGameOverPanel(game);
    // Releases the kept pixels and turns the cache off, so a panel rebuilt alone later decodes its
    // template itself.
    gTemplateCache = TemplateCache{};
}

void BuildAllPanelsFor(Game& game) {
    BuildAllPanels(game);
}

void ForgetPanelPictures(Game& game) {
    PanelState& p = game.Panels;
    // Clearing the lists without freeing matters for the next build, which frees whatever is still
    // listed here and would otherwise close pictures that have since been given the same handles.
    for (std::vector<int32_t>& owned : p.Owned) owned.clear();
    p.SlotPictures = {};
    // Steps through the states by value, so it covers only screens numbered from MainMenu to
    // GameOver; states without a button list are skipped.
    for (GameState s = GameState::MainMenu; s <= GameState::GameOver; s = GameState(int32_t(s) + 1))
        if (ButtonScreen* screen = ScreenButtons(p.Screens, s)) PointAllAtNothing(*screen);
}

// --- per frame ---------------------------------------------------------------

void DrawPanelScreen(Game& game, GameState screen) {
    if (screen == GameState::SettingsScreen) {
        DrawSettingsScreen(game);
        return;
    }
    const ButtonScreen* s = ScreenButtons(game.Panels.Screens, screen);
    if (!s) return;
    // Front-end screens paint a full backdrop, while in-game panels only dim what has already been
    // drawn this frame. The star burst goes between the dimming and the panel, so the panel covers
    // its middle.
    if (IsFrontEndState(screen)) {
        DrawBackdrop(game, game.Pictures.FrontBackdrop);
    } else {
        DrawPictureBlended(game.Pictures.DimOverlay, 0, 0);
        if (screen == GameState::LevelFinished) DrawStarBurst(game);
    }
    DrawPictureBlended(s->PanelPicture, s->PanelLeft, s->PanelTop);
    // Buttons are blended too: their templates are colour-keyed, and copying
    // them without blending would show the keyed-out corners in black.
    for (const ButtonRecord& b : s->Buttons) DrawPictureBlended(b.Picture, b.Left, b.Top);
}

// The coordinates are passed on unchanged and compared with the button places of the current
// layout; a screen without a button list is ignored.
void UpdateHover(Game& game, GameState screen, int32_t x, int32_t y) {
    if (screen == GameState::SettingsScreen) {
        UpdateSettingsHover(game, x, y);
        return;
    }
    if (ButtonScreen* s = ScreenButtons(game.Panels.Screens, screen)) UpdateHover(*s, x, y);
}

int32_t HandlePanelClick(Game& game, GameState screen, const std::function<void()>& clickSound) {
    if (screen == GameState::SettingsScreen) {
        // Read before SettingsClick runs, so the returned number is the button that was hovered at
        // the click, whatever the action then changes.
        const int32_t k = SettingsHoverIndex(game);
        if (k == 0) return 0;
        if (clickSound) clickSound();
        SettingsClick(game);
        return k;
    }
    const ButtonScreen* s = ScreenButtons(game.Panels.Screens, screen);
    if (!s) return 0;
    // The click position is not passed in: the button is the one the last UpdateHover left
    // hovered, so hover has to be up to date first. The screen is captured by value, so the action
    // gets the screen that was clicked even if the game changes state meanwhile.
    return HandleClick(*s, clickSound, [&game, screen](int32_t k) {
        if (IsFrontEndState(screen))
            FrontEndAction(game, screen, k);
        else
            InGamePanelAction(game, screen, k);
    });
}

void HandleClick(Game& game, GameState screen) {
    HandlePanelClick(game, screen, [&game] { PlayClickSound(game); });
}

void ClearHover(Game& game, GameState screen) {
    // The settings screen clears its own hover when it opens.
    if (screen == GameState::SettingsScreen) return;
    if (ButtonScreen* s = ScreenButtons(game.Panels.Screens, screen)) EnterButtonScreen(*s);
}

// While playing, and in states that are neither front-end nor game states, nothing happens here.
void EscapeOnScreen(Game& game, GameState screen) {
    if (IsFrontEndState(screen))
        FrontEndEscape(game, screen);
    else if (IsGameState(screen) && screen != GameState::Playing)
        InGameEscape(game, screen);
}
