/*
 * Builds, lays out, draws and handles the screens around the game: main menu, save slots, delete
 * and quit questions, help and credits. The Build functions compose pictures and button places
 * into the shared PanelState, and DrawFrontEnd later only reads them. A button press or Escape
 * becomes a ScreenRequest, which the caller carries out, so no handler here changes the screen
 * itself. The main menu must be built in order, since its art is placed from the panel's position
 * and its drifting fruit from both.
 */
#include "screens/front_end.h"

#include <algorithm>
#include <string>

#include "base/tagged_text.h"
#include "platform/display.h"
#include "ui/backdrop.h"
#include "ui/notices.h"

namespace zelvan::screens {
using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::ui;

namespace {

// Button numbers follow the order of the captions given in BuildMainMenuPanel, so the two must
// change together. An unknown number gives an empty request. Quitting by button asks first, unlike
// Escape on this screen.
ScreenRequest MainMenuAction(int32_t button) {
    switch (button) {
        case 1:
            return EnterRequest(GameState::StartMenu);
        case 2:
            return EnterRequest(GameState::SettingsScreen);
        case 3:
            return EnterRequest(GameState::HelpScreen);
        case 4:
            return EnterRequest(GameState::CreditsScreen);
        case 5:
            return EnterRequest(GameState::QuitConfirm);
        default:
            return {};
    }
}

// Turns a button of the slot screen into a start, a delete question or a step back. The range
// check comes before Levels is indexed, so slot - 1 stays within 0 to 3.
ScreenRequest StartMenuAction(FrontEndContext& ctx, int32_t button) {
    if (button == kStartMenuBack) return EnterRequest(GameState::MainMenu);
    if (button < 1 || button > DeleteButton(4)) return {};
    // Each slot owns two neighbouring numbers, which integer division folds together: buttons 1
    // and 2 give slot 1, buttons 7 and 8 give slot 4. What is not the slot's start button is then
    // its delete button.
    const int32_t slot = (button + 1) / 2;
    if (button == SlotButton(slot)) {
        ScreenRequest r;
        r.StartSlot = slot;
        return r;
    }
    // A slot below level 1 holds nothing to delete.
    if (ctx.Progress.Levels[size_t(slot - 1)] < 1) return {};
    // The confirm screen's own buttons do not say which slot is meant; DeleteConfirmAction reads
    // it from here.
    ctx.CurrentSlot = slot;
    return EnterRequest(GameState::DeleteConfirm);
}

// Button 1 resets the slot remembered in CurrentSlot to level 1, button 2 leaves it alone, and
// both return to the slot screen. A CurrentSlot outside 1 to 4 deletes nothing but still goes
// back.
ScreenRequest DeleteConfirmAction(FrontEndContext& ctx, int32_t button) {
    if (button == 1) {
        const int32_t slot = ctx.CurrentSlot;
        ScreenRequest r = EnterRequest(GameState::StartMenu);
        if (slot >= 1 && slot <= 4) {
            int8_t& level = ctx.Progress.Levels[size_t(slot - 1)];
            // Must be read before the level is overwritten on the next line: a slot at level 7
            // asks for a save, while one already at level 1 has not changed and needs none.
            r.SaveProgress = level != 1;
            level = 1;
            // The button's pictures show the old level until they are rebuilt.
            BuildSlotButton(ctx.Build, slot, 1);
        }
        return r;
    }
    if (button == 2) return EnterRequest(GameState::StartMenu);
    return {};
}

}  // namespace

// Stacks three translated paragraphs. Positions are in the template's design units, and scale
// turns them into shown pixels.
void LayOutHelpText(PanelBuild& b, const ShownScale& scale, std::vector<ShownPiece>& pieces) {
    // Marked words are drawn in the highlight colour: in the box colour they
    // would vanish into the box behind them.
    const TaggedStyle style{b.Kit.Looks.Fonts.BodyFont, b.Kit.Looks.Fonts.ShownBodyFont,
                            kPalette.BodyTextColour, kPalette.HighlightTextColour};
    constexpr int32_t kLeft = 80, kRight = 1566, kLineHeight = 56, kGap = 70;
    // The y returned for one paragraph places the next, so a longer translation pushes the rest
    // down. If this call returned 323, the second paragraph would start at 393. AddSaturating
    // keeps an extreme y from overflowing.
    int32_t y = LayOutShownTaggedText(scale, style, kLeft, 155, kRight, kLineHeight,
                                      LookupText(b.Strings, "tHelpTEXT00"), pieces);
    y = LayOutShownTaggedText(scale, style, kLeft, AddSaturating(y, kGap), kRight, kLineHeight,
                              LookupText(b.Strings, "tHelpTEXT01"), pieces);
    LayOutShownTaggedText(scale, style, kLeft, AddSaturating(y, kGap), kRight, kLineHeight,
                          LookupText(b.Strings, "tHelpTEXT02"), pieces);
}

namespace {

// Selects the font and ink of a line in LayOutCreditLines.
enum class CreditKind { Heading, Role, Name, Legal };

// Exactly one of Key and Text must be set: with both null, LayOutCreditLines would build a string
// from a null pointer.
struct CreditLine {
    int32_t Y;
    CreditKind Kind;
    const char* Key;   // a localised role label, or nullptr
    const char* Text;  // a fixed text when Key is nullptr
};

// Y is a fixed design coordinate, not a running position, so inserting a line means moving those
// below it by hand. Lines of one block lie 52 apart and a new role starts 70 below the last name,
// as in 320, 390, 442. The roles at 216 and 268 share the name at 320.
constexpr CreditLine kCreditLines[] = {
    {155, CreditKind::Heading, nullptr, "Zelvan 1.0.0.0"},
    {216, CreditKind::Role, "tCreditsLEVELDESIGN", nullptr},
    {268, CreditKind::Role, "tCreditsCODE", nullptr},
    {320, CreditKind::Name, nullptr, "Orvenhall Team"},
    {390, CreditKind::Role, "tCreditsGFX", nullptr},
    {442, CreditKind::Name, nullptr, "Twemoji (CC-BY 4.0), Orvenhall Team"},
    {512, CreditKind::Role, "tCreditsMUSICSFX", nullptr},
    {564, CreditKind::Name, nullptr, "MuseScore General (MIT), Orvenhall"},
    {634, CreditKind::Role, "tCreditsFONT", nullptr},
    {686, CreditKind::Name, nullptr, "Rodrigo Fuenzalida"},
    {766, CreditKind::Legal, nullptr, "\xC2\xA9 2026 Orvenhall Team"},
    {818, CreditKind::Legal, nullptr, "Orvenhall"},
    {870, CreditKind::Legal, nullptr, "Marrowgate Ltd."},
    {922, CreditKind::Legal, nullptr, kStudioWebAddress},
};

// Roles are small and coloured, names large and white, so the eye reads
// "who did what" as pairs; the version heads the list in gold and the rights
// block closes it quietly.
constexpr Colour kCreditHeadingInk = kPalette.CreditHeadingColour;
constexpr Colour kCreditRoleInk = kPalette.CreditRoleColour;
constexpr Colour kCreditLegalInk = kPalette.CreditLegalColour;

}  // namespace

// Turns the table into placed pieces of text without drawing them; BuildShownTextScreen draws the
// collected pieces onto the panel.
void LayOutCreditLines(PanelBuild& b, const ShownScale& scale, std::vector<ShownPiece>& pieces) {
    const GameFonts& fonts = b.Kit.Looks.Fonts;
    for (const CreditLine& line : kCreditLines) {
        const std::string text =
            line.Key ? LookupText(b.Strings, line.Key) : std::string(line.Text);
        // These defaults are the look of a Name line; a Heading changes only the ink, and the
        // other kinds change both.
        FontHandle font = fonts.ShownNameFont;
        Colour ink = kPalette.BodyTextColour;
        switch (line.Kind) {
            case CreditKind::Heading:
                ink = kCreditHeadingInk;
                break;
            case CreditKind::Role:
                font = fonts.ShownRoleFont;
                ink = kCreditRoleInk;
                break;
            case CreditKind::Name:
                break;
            case CreditKind::Legal:
                font = fonts.ShownRoleFont;
                ink = kCreditLegalInk;
                break;
        }
        // A line too long for the text well steps its font down until it fits.
        const TextRoom design = WellRoom(scale.DesignWidth);
        // The well is known in design units but the fonts are measured in shown pixels, so both
        // edges are scaled before the width is compared.
        const TextRoom room{scale.X(design.Left), scale.X(design.Right)};
        const FontHandle fitted = FittingFont(fonts, font, text, room.Width());
        // Centred with the fitted font, not the wanted one, as the line's width depends on it.
        const ShownPiece piece = CentredShownLine(scale, fitted, ink, text, line.Y);
        // Noted in shown pixels, under the template's design width.
        NoteDrawnText(b.Kit, {"line", text, scale.DesignWidth, room, piece.X,
                              piece.X + MeasureTextWidth(fitted, text), font, fitted});
        pieces.push_back(piece);
    }
}

namespace {

// The letters of the title picture's name, in its order of colours.
const std::vector<Colour> kWordmarkInks = {{236, 60, 84, 255},  {248, 146, 40, 255},
                                           {250, 206, 44, 255}, {102, 192, 60, 255},
                                           {70, 156, 238, 255}, {168, 88, 226, 255}};

// The name above the main menu and the shadow under it, made at the size they
// are shown; decoration only, clear of every button.
void BuildMainMenuArt(PanelBuild& b) {
    // The old pictures are freed before art is reset, because the reset drops their handles. Each
    // early return below then leaves a zero Wordmark, which DrawMainMenuArt takes as no name and
    // no fruit.
    auto& art = b.Panels.MainMenuArt;
    FreePicture(art.Wordmark);
    FreePicture(art.Shadow);
    art = {};
    const ButtonScreen& s = b.Panels.Screens.MainMenu;
    const LayoutMetrics& m = b.Kit.Layout;
    if (s.PanelWidth <= 0) return;
    // The panel's body in its template: x 10 to 648, y 38 to 1038, corners of 46.
    const int32_t bodyLeft = s.PanelWidth * 10 / 658, bodyTop = s.PanelHeight * 38 / 1054;
    // How far the shadow's soft edge reaches. PlaceMainMenuDrift repeats this formula and must
    // change with it.
    const int32_t spread = std::max(4, s.PanelWidth / 14);
    // The template's measures are scaled to the shown panel. At 658 by 1054 the body is 638 wide
    // and 1000 high (1054 - 38 - 16), with corners of 46 and a spread of 47.
    const Image shadow = ComposeSoftShadow(s.PanelWidth - 2 * bodyLeft,
                                           s.PanelHeight - bodyTop - s.PanelHeight * 16 / 1054,
                                           s.PanelWidth * 46 / 658, spread, 110);
    if (!shadow.Empty()) {
        art.Shadow = CreatePicture(shadow);
        // Moving back by the spread lines the shadow up with the body; the added quarter, and half
        // on the next line, shift it right and down. With a spread of 47 it starts 26 left of the
        // panel's edge and 14 below its top.
        art.ShadowLeft = s.PanelLeft + bodyLeft - spread + spread / 4;
        art.ShadowTop = s.PanelTop + bodyTop - spread + spread / 2;
    }
    // The name fills most of the room above the panel, never more than half
    // the panel's width high.
    const int32_t room = s.PanelTop - m.ButtonHeight / 4;
    // With a room of 200 above a panel 658 wide this is min(150, 329) = 150, and the font is
    // opened at 112. A panel close to the top makes room small or negative, and the check below
    // then leaves the name out.
    const int32_t height = std::min(room * 3 / 4, s.PanelWidth / 2);
    if (height < 16) return;
    const FontHandle font = OpenFontResized(b.Kit.Looks.Fonts.BannerFont, height * 3 / 4);
    const Image word =
        ComposeWordmark(font, "ZELVAN", kWordmarkInks, {255, 255, 255, 255}, {26, 36, 78, 200});
    // The resized font serves only this one picture, so it is closed before the empty check and
    // neither path keeps it open.
    CloseFont(font);
    if (word.Empty()) return;
    art.Wordmark = CreatePicture(word);
    art.WordWidth = word.width;
    art.WordHeight = word.height;
    art.WordLeft = m.ScreenWidth / 2 - word.width / 2;
    // The name's bottom edge rests a quarter of a button's height above the panel; a name too tall
    // for that starts at the screen's top.
    art.WordTop = std::max(0, s.PanelTop - m.ButtonHeight / 4 - word.height);
}

// The fruit beside the name, as DrawMainMenuArt places them.
struct NameFruit {
    // Both fruit share Side and Top; the small tilt between them is added when they are drawn.
    int32_t Side = 0, Top = 0, LeftX = 0, RightX = 0;
};
// Derives the fruit from the name's box, so drawing and the drift's clear area agree. A name 600
// by 100 at (400, 50) gives Side 75, Top 63, LeftX 316 and RightX 1009, a gap of 9 on either side.
NameFruit NameFruitOf(const decltype(PanelState::MainMenuArt)& art) {
    NameFruit f;
    f.Side = art.WordHeight * 3 / 4;
    f.Top = art.WordTop + art.WordHeight / 2 - f.Side / 2;
    f.LeftX = art.WordLeft - f.Side - f.Side / 8;
    f.RightX = art.WordLeft + art.WordWidth + f.Side / 8;
    return f;
}

// The drifting fruit keep clear of the panel with its shadow, of the name
// with its fruit and of the band at the top where notices show.
void PlaceMainMenuDrift(PanelBuild& b) {
    const auto& art = b.Panels.MainMenuArt;
    const ButtonScreen& s = b.Panels.Screens.MainMenu;
    const LayoutMetrics& m = b.Kit.Layout;
    // The second box spans the screen's whole width, from the top edge to one tile below the
    // notices' top.
    std::vector<DriftBox> keepOut{{s.PanelLeft, s.PanelTop, s.PanelWidth, s.PanelHeight},
                                  {0, 0, m.ScreenWidth, NoticeTop(m) + m.TileSize}};
    if (art.Shadow) {
        const int32_t spread = std::max(4, s.PanelWidth / 14);
        keepOut.push_back(
            {art.ShadowLeft, art.ShadowTop, s.PanelWidth + 2 * spread, s.PanelHeight + 2 * spread});
    }
    if (art.Wordmark) {
        const NameFruit f = NameFruitOf(art);
        // DrawMainMenuArt draws one fruit a tenth of its side lower and the other a tenth higher,
        // so the box allows for that tenth both above and below.
        const int32_t top = std::min(art.WordTop, f.Top - f.Side / 10);
        const int32_t bottom = std::max(art.WordTop + art.WordHeight, f.Top + f.Side + f.Side / 10);
        keepOut.push_back({f.LeftX, top, f.RightX + f.Side - f.LeftX, bottom - top});
    }
    b.Panels.MenuDrift.Sprites = PlaceMenuDrift(b.Kit.Layout, keepOut);
}

}  // namespace

void BuildMainMenuPanel(PanelBuild& b) {
    // The game's name is not translated.
    BuildCentredScreen(b, GameState::MainMenu, b.Kit.Looks.Templates.MainMenu, "ZELVAN",
                       {"tMenuSTART", "tMenuSETTINGS", "tMenuHELP", "tMenuCREDITS", "tMenuQUIT"});
    // Needs the panel's position from the screen built above, and must precede the drift, which
    // reads the art's boxes.
    BuildMainMenuArt(b);
    PlaceMainMenuDrift(b);
}

// Refills the countdown only. Frame is kept, so the fruit move on from where they stopped instead
// of jumping back.
void StartMenuDrift(PanelState& panels) {
    panels.MenuDrift.FramesLeft = kMenuDriftFrames;
}

// Advances the drift by one frame while the countdown lasts. Reduced motion ends the countdown at
// once; the fruit are still drawn, resting at the current Frame.
void StepMenuDrift(PanelState& panels, bool reducedMotion) {
    auto& drift = panels.MenuDrift;
    if (reducedMotion || drift.Sprites.empty()) drift.FramesLeft = 0;
    if (drift.FramesLeft <= 0) return;
    --drift.FramesLeft;
    ++drift.Frame;
}

// The sprites are checked too, since StartMenuDrift fills the countdown even when no fruit found a
// place.
bool MenuDrifting(const PanelState& panels) {
    return panels.MenuDrift.FramesLeft > 0 && !panels.MenuDrift.Sprites.empty();
}

void BuildStartMenuPanel(PanelBuild& b) {
    const GameState screen = GameState::StartMenu;
    const Skin& looks = b.Kit.Looks;
    // Owned lists just what this function composes: the panel and the two Back pictures. The slot
    // pictures and the delete pictures are borrowed from SlotPictures and the skin, so adding them
    // here would free them while still in use there.
    for (int32_t picture : b.Panels.Owned[size_t(screen)]) FreePicture(picture);
    std::vector<int32_t>& owned = b.Panels.Owned[size_t(screen)];
    owned.clear();
    ButtonScreen& s = b.Panels.Screens.StartMenu;
    s.PanelPicture =
        ComposePanel(b.Kit, looks.Templates.StartMenu, LookupText(b.Strings, "tStartTITLE"),
                     nullptr, PanelSize(screen, b.Kit.Layout));
    owned.push_back(s.PanelPicture);
    // Button numbers start at 1 and the lists at 0, hence the - 1 at each index below.
    s.NormalPictures.assign(size_t(ButtonCount(screen)), 0);
    s.HighlightPictures.assign(size_t(ButtonCount(screen)), 0);
    for (int32_t slot = 1; slot <= 4; ++slot) {
        const CaptionPictures& pair = b.Panels.SlotPictures[size_t(slot - 1)];
        s.NormalPictures[size_t(SlotButton(slot) - 1)] = pair.Normal;
        s.HighlightPictures[size_t(SlotButton(slot) - 1)] = pair.Highlight;
        // The delete buttons show the loaded pictures as they are.
        s.NormalPictures[size_t(DeleteButton(slot) - 1)] = looks.Pictures.DeleteNormal;
        s.HighlightPictures[size_t(DeleteButton(slot) - 1)] = looks.Pictures.DeleteHighlight;
    }
    const CaptionPictures back =
        ComposeCaptionPair(b.Kit, LookupText(b.Strings, "tStartBACK"), kPalette.CaptionHoverColour,
                           StartMenuCaptionFont(b));
    s.NormalPictures[kStartMenuBack - 1] = back.Normal;
    s.HighlightPictures[kStartMenuBack - 1] = back.Highlight;
    owned.push_back(back.Normal);
    owned.push_back(back.Highlight);
    PlaceScreenButtons(screen, b.Kit.Layout, s);
}

void BuildDeleteConfirmPanel(PanelBuild& b) {
    // Borrows the quit question's template. The caption order gives button 1 to the deletion and
    // button 2 to cancelling, as DeleteConfirmAction expects.
    BuildCentredScreen(b, GameState::DeleteConfirm, b.Kit.Looks.Templates.Quit,
                       LookupText(b.Strings, "tDeleteTITLE"), {"tDeleteYES", "tDeleteCANCEL"});
}

namespace {

using LayOutText = void (*)(PanelBuild&, const ShownScale&, std::vector<ShownPiece>&);

// A panel with one back button whose body text is laid out by layOut and drawn
// at the size the panel is shown.
void BuildShownTextScreen(PanelBuild& b, GameState screen, const TemplatePng& panelTemplate,
                          const char* titleKey, const char* backKey, LayOutText layOut) {
    // The callback paints the body text onto the panel's canvas at its shown scale. It holds b by
    // reference, so it must not outlive this call's PanelBuild.
    BuildCentredScreen(b, screen, panelTemplate, LookupText(b.Strings, titleKey), {backKey},
                       nullptr, [&b, layOut](Image& canvas, const ShownScale& scale) {
                           std::vector<ShownPiece> pieces;
                           layOut(b, scale, pieces);
                           DrawShownPieces(canvas, pieces, &kPalette.TextBackColour);
                       });
}

}  // namespace

void BuildHelpPanel(PanelBuild& b) {
    BuildShownTextScreen(b, GameState::HelpScreen, b.Kit.Looks.Templates.Settings, "tHelpTITLE",
                         "tHelpBACK", LayOutHelpText);
}

void BuildCreditsPanel(PanelBuild& b) {
    BuildShownTextScreen(b, GameState::CreditsScreen, b.Kit.Looks.Templates.Credits,
                         "tCreditsTITLE", "tCreditsBACK", LayOutCreditLines);
}

void BuildQuitPanels(PanelBuild& b) {
    BuildCentredScreen(b, GameState::QuitConfirm, b.Kit.Looks.Templates.Quit,
                       LookupText(b.Strings, "tQuitTITLE"), {"tQuitYES", "tQuitNO"});
    // Same pictures, own list, position and hover.
    const ButtonScreen& quit = b.Panels.Screens.QuitConfirm;
    // The handles are copied, not the pictures, so the in-game question must be refreshed whenever
    // the quit screen is rebuilt, and freeing one screen's pictures would take them from the
    // other.
    ButtonScreen& inGame = b.Panels.Screens.InGameQuitConfirm;
    inGame.PanelPicture = quit.PanelPicture;
    inGame.NormalPictures = quit.NormalPictures;
    inGame.HighlightPictures = quit.HighlightPictures;
    PlaceScreenButtons(GameState::InGameQuitConfirm, b.Kit.Layout, inGame);
}

PixelRect HelpPicturePlace(const ButtonScreen& help, const LayoutMetrics& m, bool right) {
    // Square, in the middle of the room beside the panel, never onto it.
    const int32_t room = help.PanelLeft;
    // The smallest limit wins: with 400 pixels beside a panel 1000 high and tiles of 80, min(320,
    // 500, 240) gives 240. The four fifths leave a margin on both sides of the picture.
    const int32_t side = std::min({room * 4 / 5, help.PanelHeight / 2, m.TileSize * 3});
    if (side <= 0) return {};
    const int32_t top = help.PanelTop + help.PanelHeight / 2 - side / 2;
    // The room on the right is taken to equal that on the left, which holds for a centred panel.
    // With the numbers above, the left picture starts at 200 - 120 = 80 and the right one 80 past
    // the panel's edge.
    const int32_t left =
        right ? help.PanelLeft + help.PanelWidth + room / 2 - side / 2 : room / 2 - side / 2;
    return {left, top, side, side};
}

namespace {

void DrawMenuDrift(const PanelState& panels, const Skin& looks, const LayoutMetrics& layout) {
    const auto& drift = panels.MenuDrift;
    const int32_t stepFrames = DriftStepFrames(layout);
    for (const DriftSprite& sprite : drift.Sprites) {
        if (sprite.Kind < 0 || sprite.Kind >= int32_t(std::size(looks.Pictures.DriftTiles)))
            continue;
        // The position is worked out afresh from the sprite and the shared Frame, so drawing
        // changes no state and may be repeated freely.
        const DriftPoint p = DriftSpriteAt(sprite, drift.Frame, stepFrames);
        DrawPictureBlended(looks.Pictures.DriftTiles[sprite.Kind], p.X, p.Y);
    }
}

// The shadow goes first, as it lies under the rest, and is drawn even when there is no name.
void DrawMainMenuArt(const PanelState& panels, const Skin& looks) {
    const auto& art = panels.MainMenuArt;
    DrawPictureBlended(art.Shadow, art.ShadowLeft, art.ShadowTop);
    if (!art.Wordmark) return;
    // A fruit tile on either side of the name, as on the title picture.
    const NameFruit f = NameFruitOf(art);
    DrawPictureStretched(looks.Pictures.Tiles[0], f.LeftX, f.Top + f.Side / 10, f.Side, f.Side);
    DrawPictureStretched(looks.Pictures.Tiles[7], f.RightX, f.Top - f.Side / 10, f.Side, f.Side);
    DrawPictureBlended(art.Wordmark, art.WordLeft, art.WordTop);
}

}  // namespace

// Draws back to front: backdrop, drifting fruit, art, then the panel, which covers the middle of
// its own shadow. A screen without buttons in PanelState draws nothing, not even the backdrop.
void DrawFrontEnd(const PanelState& panels, const Skin& looks, const LayoutMetrics& layout,
                  GameState screen) {
    const ButtonScreen* s = ScreenButtons(panels.Screens, screen);
    if (!s) return;
    DrawBackdrop(layout, looks.Pictures.FrontBackdrop);
    if (screen == GameState::MainMenu) {
        DrawMenuDrift(panels, looks, layout);
        DrawMainMenuArt(panels, looks);
    }
    DrawPanelAndButtons(*s);
    if (screen == GameState::HelpScreen) {
        const PixelRect free = HelpPicturePlace(*s, layout, false);
        const PixelRect triple = HelpPicturePlace(*s, layout, true);
        DrawPictureStretched(looks.Pictures.HelpFree, free.Left, free.Top, free.Width, free.Height);
        DrawPictureStretched(looks.Pictures.HelpTriple, triple.Left, triple.Top, triple.Width,
                             triple.Height);
    }
}

// Routes a press to its screen's handler. Only the slot and delete screens use ctx; for the others
// the button number alone decides, and an unknown one gives an empty request.
ScreenRequest FrontEndAction(FrontEndContext& ctx, GameState screen, int32_t button) {
    switch (screen) {
        case GameState::MainMenu:
            return MainMenuAction(button);
        case GameState::StartMenu:
            return StartMenuAction(ctx, button);
        case GameState::DeleteConfirm:
            return DeleteConfirmAction(ctx, button);
        case GameState::HelpScreen:
        case GameState::CreditsScreen:
            if (button == 1) return EnterRequest(GameState::MainMenu);
            return {};
        case GameState::QuitConfirm:
            if (button == 1) {
                ScreenRequest r;
                r.Quit = true;
                return r;
            }
            if (button == 2) return EnterRequest(GameState::MainMenu);
            return {};
        default:
            return {};
    }
}

// Goes one step back. The main menu has nothing behind it and quits without asking, the quit
// question is answered as if by No, and the delete question is left with the slot untouched.
ScreenRequest FrontEndEscape(GameState screen) {
    switch (screen) {
        case GameState::MainMenu: {
            ScreenRequest r;
            r.Quit = true;
            return r;
        }
        case GameState::StartMenu:
        case GameState::HelpScreen:
        case GameState::CreditsScreen:
        case GameState::QuitConfirm:
            return EnterRequest(GameState::MainMenu);
        case GameState::DeleteConfirm:
            return EnterRequest(GameState::StartMenu);
        default:
            return {};
    }
}

}  // namespace zelvan::screens
