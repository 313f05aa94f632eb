/*
 * Sizes, places, composes and draws the button panels that the menu and in-game screens share. A
 * build frees the pictures a screen owned, composes the panel and a normal and highlighted picture
 * per caption, and then places the buttons from fractions of the panel. Pictures are plain integer
 * ids: those in Owned belong to a screen, those in SlotPictures to the start menu's slots, and the
 * button records merely point at them. Captions and titles are each measured as a family, so that
 * one long translation shrinks the whole group alike.
 */
#include "screens/panels.h"

#include "core/level_flow.h"
#include "platform/display.h"

namespace zelvan::screens {
using namespace zelvan::platform;

namespace {

// Button tops as fractions n / d of the panel height. The divisors of the
// confirmation and pause panels (496, 935) are not their templates' heights;
// the buttons sit where those fractions put them.
struct Placement {
    // One entry per button, from top to bottom; ButtonCount takes its answer from this length.
    // With D = 496 on a panel 400 high, 124 puts a button 100 below the panel's top and 310 puts
    // it 250 below.
    std::vector<int32_t> N;
    int32_t D;
};

// Covers just the screens with a single centred column of long buttons. The start menu and the
// settings screen get nullptr here and are handled separately by ButtonCount and
// PlaceScreenButtons.
const Placement* CentredPlacement(GameState state) {
    static const Placement kMainMenu{{124, 310, 496, 682, 868}, 1054};
    static const Placement kTwoButtons{{124, 310}, 496};
    // Further apart on the larger panel: the cleared level is named between them.
    static const Placement kFinished{{150, 340}, 496};
    static const Placement kPause{{202, 441, 680}, 935};
    static const Placement kLargePanel{{930}, 1116};
    static const Placement kCredits{{1054}, 1240};
    switch (state) {
        case GameState::MainMenu:
            return &kMainMenu;
        case GameState::DeleteConfirm:
        case GameState::QuitConfirm:
        case GameState::InGameQuitConfirm:
        case GameState::GameOver:
            return &kTwoButtons;
        case GameState::LevelFinished:
            return &kFinished;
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

// The first four rows of the main menu's column, over the same 1054; the back button takes the
// fifth row, 868.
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

const ButtonScreen* ScreenButtons(const PanelScreens& s, GameState state) {
    // The cast selects the overload above; without it this function would call itself without end.
    // That overload only takes an address, and the result is const again here.
    return ScreenButtons(const_cast<PanelScreens&>(s), state);
}

int32_t ButtonCount(GameState state) {
    switch (state) {
        case GameState::StartMenu:
            // Four slot buttons, four delete buttons and the back button. PlaceScreenButtons sizes
            // its list by this number and then fills it through SlotButton, DeleteButton and
            // kStartMenuBack, so they must agree.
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

bool PlaceScreenButtons(GameState state, const LayoutMetrics& m, ButtonScreen& s) {
    const int32_t count = ButtonCount(state);
    // A state without buttons leaves the screen record untouched.
    if (count == 0) return false;
    const PixelSize panel = PanelSize(state, m);
    s.PanelWidth = panel.Width;
    s.PanelHeight = panel.Height;
    s.PanelLeft = CentredPanelLeft(m.ScreenWidth, panel.Width);
    s.PanelTop = CentredPanelTop(m.ScreenHeight, panel.Height);
    // The settings screen gets only its panel rectangle here; its button list and highlight stay
    // as they were.
    if (state == GameState::SettingsScreen) return true;

    const int32_t bw = m.LongButtonWidth;
    const int32_t bh = m.ButtonHeight;
    s.Buttons.assign(size_t(count), ButtonRecord{});
    if (state == GameState::StartMenu) {
        // Multiplying before dividing keeps the fraction alive in integer arithmetic: a panel 411
        // wide puts the slot column 31 and the delete column 318 from its left edge. 62 / 822 on
        // its own would be 0.
        const int32_t slotLeft = s.PanelLeft + s.PanelWidth * 62 / 822;
        const int32_t deleteLeft = s.PanelLeft + s.PanelWidth * 636 / 822;
        for (int32_t slot = 1; slot <= 4; ++slot) {
            const int32_t top = ButtonTopAt(s.PanelTop, s.PanelHeight, kSlotRowN[slot - 1], 1054);
            s.Buttons[size_t(SlotButton(slot) - 1)] = MakeButton(slotLeft, top, bw, bh);
            // A delete button is square, as wide as the buttons are high, and shares its slot's
            // row.
            s.Buttons[size_t(DeleteButton(slot) - 1)] = MakeButton(deleteLeft, top, bh, bh);
        }
        s.Buttons[kStartMenuBack - 1] =
            MakeButton(CentredButtonLeft(s.PanelLeft, s.PanelWidth, bw),
                       ButtonTopAt(s.PanelTop, s.PanelHeight, 868, 1054), bw, bh);
    } else {
        // Not null here: the count was above 0, and the two screens counted without a placement
        // have already been dealt with.
        const Placement& p = *CentredPlacement(state);
        const int32_t left = CentredButtonLeft(s.PanelLeft, s.PanelWidth, bw);
        for (size_t k = 0; k < p.N.size(); ++k)
            s.Buttons[k] =
                MakeButton(left, ButtonTopAt(s.PanelTop, s.PanelHeight, p.N[k], p.D), bw, bh);
    }
    SetHighlight(s, 0);
    return true;
}

namespace {

std::vector<int32_t>& OwnedBy(PanelState& panels, GameState screen) {
    return panels.Owned[size_t(screen)];
}

void FreeOwned(PanelState& panels, GameState screen) {
    // The list is cleared after freeing, so that a second build cannot free the same ids again.
    // The panel and button records still hold the old ids until the build replaces them.
    for (int32_t picture : OwnedBy(panels, screen)) FreePicture(picture);
    OwnedBy(panels, screen).clear();
}

// Zeroes the ids but keeps the list lengths and button rectangles, so BuildSlotButton still finds
// its entries by index afterwards.
void PointAllAtNothing(ButtonScreen& s) {
    s.PanelPicture = 0;
    for (int32_t& p : s.NormalPictures) p = 0;
    for (int32_t& p : s.HighlightPictures) p = 0;
    for (ButtonRecord& b : s.Buttons) b.Picture = 0;
}

}  // namespace

// Works for screens that have a ButtonScreen, as the lookup is dereferenced unchecked. The caption
// keys must follow the buttons' order from top to bottom, because caption k belongs to button k.
void BuildCentredScreen(PanelBuild& b, GameState screen, const TemplatePng& panelTemplate,
                        const std::string& title, std::initializer_list<const char*> captionKeys,
                        const ExtraText& extra, const ShownText& shown) {
    FreeOwned(b.Panels, screen);
    std::vector<int32_t>& owned = OwnedBy(b.Panels, screen);
    ButtonScreen& s = *ScreenButtons(b.Panels.Screens, screen);
    s.PanelPicture =
        ComposePanel(b.Kit, panelTemplate, title, extra, PanelSize(screen, b.Kit.Layout), shown);
    owned.push_back(s.PanelPicture);
    s.NormalPictures.clear();
    s.HighlightPictures.clear();
    // The screen's captions share one size.
    std::vector<std::string> captions;
    // All captions are looked up before the first is composed, since the shared font depends on
    // the whole set.
    for (const char* key : captionKeys) captions.push_back(LookupText(b.Strings, key));
    const FontHandle font = CaptionFamilyFont(b.Kit, captions);
    for (const std::string& caption : captions) {
        const CaptionPictures pair =
            ComposeCaptionPair(b.Kit, caption, kPalette.CaptionHoverColour, font);
        s.NormalPictures.push_back(pair.Normal);
        s.HighlightPictures.push_back(pair.Highlight);
        owned.push_back(pair.Normal);
        owned.push_back(pair.Highlight);
    }
    // Comes last: placement makes new button records from rectangles alone and ends with
    // SetHighlight, so both picture lists have to be filled by then.
    PlaceScreenButtons(screen, b.Kit.Layout, s);
}

std::string SlotButtonCaption(StringTable& strings, int32_t level) {
    // The caption says what choosing the slot does.
    const int32_t shown = ShownSlotLevel(level);
    if (shown == AllLevelsDone) return LookupText(strings, "tCompletedTITLE");
    return SlotCaption(shown, LookupText(strings, "tStartNEW"), LookupText(strings, "tStartLEVEL"));
}

FontHandle StartMenuCaptionFont(PanelBuild& b) {
    // A slot past the last level (won, and the game closed on the panel) is
    // left out: it is rare, and its long caption would shrink every slot's.
    std::vector<std::string> captions{LookupText(b.Strings, "tStartBACK")};
    // Measures every level's caption, not just the four on show, so the font size stays the same
    // when a slot moves on to another level.
    for (int32_t level = 1; level <= LevelCount; ++level)
        captions.push_back(SlotButtonCaption(b.Strings, level));
    return CaptionFamilyFont(b.Kit, captions);
}

void BuildSlotButton(PanelBuild& b, int32_t slot, int32_t level) {
    if (slot < 1 || slot > 4) return;
    CaptionPictures& pair = b.Panels.SlotPictures[size_t(slot - 1)];
    // The slot's old pictures are freed here and not through Owned, as this pair is rebuilt on its
    // own, for example after a delete.
    FreePicture(pair.Normal);
    FreePicture(pair.Highlight);
    const std::string caption = SlotButtonCaption(b.Strings, level);
    // Slot captions keep the normal caption colour on the highlighted picture too.
    // The levels behind the slot, as a bar: none for a new game.
    const int32_t shown = ShownSlotLevel(level);
    // The level on show is not finished yet, so it does not count: level 5 fills 4 of LevelCount,
    // and level 1 gives a total of 0 for no bar.
    const ProgressBar bar{shown - 1, shown > 1 ? LevelCount : 0};
    pair = ComposeCaptionPairWithBar(b.Kit, caption, kPalette.CaptionColour,
                                     StartMenuCaptionFont(b), bar);

    ButtonScreen& s = b.Panels.Screens.StartMenu;
    const size_t k = size_t(SlotButton(slot) - 1);
    // The slots are built before the start menu's panel, so these lists may still be empty; the
    // pair then simply waits in SlotPictures.
    if (k < s.NormalPictures.size()) s.NormalPictures[k] = pair.Normal;
    if (k < s.HighlightPictures.size()) s.HighlightPictures[k] = pair.Highlight;
    // HoverIndex counts from 1 and k from 0. A slot rebuilt under the pointer keeps its
    // highlighted look.
    if (k < s.Buttons.size())
        s.Buttons[k].Picture = s.HoverIndex == int32_t(k + 1) ? pair.Highlight : pair.Normal;
}

std::vector<FamilyMember> PanelTitles(StringTable& strings) {
    // Template widths: the small panels, the start menu, credits, the large panels.
    constexpr int32_t kSmall = 658, kStart = 822, kCredits = 988, kLarge = 1646;
    const struct {
        const char* Key;
        int32_t Width;
    } titles[] = {{"tStartTITLE", kStart},     {"tDeleteTITLE", kSmall},
                  {"tHelpTITLE", kLarge},      {"tCreditsTITLE", kCredits},
                  {"tSettingsTITLE", kLarge},  {"tQuitTITLE", kSmall},
                  {"tInGameTITLE", kSmall},    {"tFinishedSUCCESS", kSmall},
                  {"tCompletedTITLE", kLarge}, {"tGameOverTITLE", kSmall}};
    // The main menu's name is not translated.
    std::vector<FamilyMember> members{{"ZELVAN", TitleRoom(kSmall).Width()}};
    // Each title is paired with the room on its own panel, so a long text on a small panel can
    // decide the size for all of them.
    for (const auto& t : titles)
        members.push_back({LookupText(strings, t.Key), TitleRoom(t.Width).Width()});
    return members;
}

void UpdateTitleFont(PanelState& panels, const GameFonts& fonts, StringTable& strings) {
    const std::vector<FamilyMember> titles = PanelTitles(strings);
    std::vector<std::string> texts;
    for (const FamilyMember& t : titles) texts.push_back(t.Text);
    // Measuring is skipped while the titles read the same as last time; a change of language
    // alters the texts and leads to a new font.
    if (panels.TitleFont && texts == panels.TitleFontTexts) return;
    panels.TitleFont = FamilyFont(fonts, fonts.TitleFont, titles);
    // If no font came back, the texts are forgotten too, so the next call tries again.
    panels.TitleFontTexts = panels.TitleFont ? texts : std::vector<std::string>{};
}

// Drops every id without calling FreePicture, unlike FreeOwned, so it suits only pictures that no
// longer need freeing. Clearing the title font makes UpdateTitleFont choose one again.
void ForgetPanelPictures(PanelState& p) {
    p.TitleFont = 0;
    p.TitleFontTexts.clear();
    for (std::vector<int32_t>& owned : p.Owned) owned.clear();
    p.Built = {};
    p.SlotPictures = {};
    p.ClearedLine = {};
    p.ReasonLine = {};
    p.MainMenuArt = {};
    // Walks the states by their numeric value and skips those without buttons. A button screen
    // added outside MainMenu to GameOver would keep its old ids.
    for (GameState s = GameState::MainMenu; s <= GameState::GameOver; s = GameState(int32_t(s) + 1))
        if (ButtonScreen* screen = ScreenButtons(p.Screens, s)) PointAllAtNothing(*screen);
}

void DrawPanelAndButtons(const ButtonScreen& s) {
    // The panel goes first because the buttons are blended over it; each record already points at
    // its normal or highlighted picture.
    DrawPictureBlended(s.PanelPicture, s.PanelLeft, s.PanelTop);
    for (const ButtonRecord& b : s.Buttons) DrawPictureBlended(b.Picture, b.Left, b.Top);
}

}  // namespace zelvan::screens
