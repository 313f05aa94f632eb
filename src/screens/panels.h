#pragma once
// What the panel screens share: every screen's button list and hover, the
// pictures the panels own, where each panel and its buttons sit, and the
// composing and drawing of a panel with caption buttons.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/ports.h"
#include "data/languages.h"
#include "screens/screen.h"
#include "ui/backdrop.h"
#include "ui/buttons.h"
#include "ui/compose.h"
#include "ui/layout.h"
#include "ui/skin.h"

namespace zelvan::screens {
using namespace zelvan::core;
using namespace zelvan::data;
using namespace zelvan::ui;

struct PixelRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Every screen with buttons. The two quit screens share pictures but keep their
// own button lists, positions and hover.
struct PanelScreens {
    ButtonScreen MainMenu;
    ButtonScreen StartMenu;
    ButtonScreen DeleteConfirm;
    ButtonScreen HelpScreen;
    ButtonScreen CreditsScreen;
    ButtonScreen SettingsScreen;
    ButtonScreen QuitConfirm;
    ButtonScreen PauseMenu;
    ButtonScreen InGameQuitConfirm;
    ButtonScreen LevelFinished;
    ButtonScreen AllCompleted;
    ButtonScreen GameOver;
};

// The screen's buttons, or nullptr for a state without a panel.
ButtonScreen* ScreenButtons(PanelScreens& screens, GameState state);
const ButtonScreen* ScreenButtons(const PanelScreens& screens, GameState state);

// Number of buttons of a screen (0 for a state without a panel).
int32_t ButtonCount(GameState state);

// On-screen panel size of a screen from the layout (0 x 0 without a panel).
PixelSize PanelSize(GameState state, const LayoutMetrics& m);

// Start-menu button numbers: slot k (1..4) and its delete button.
inline constexpr int32_t SlotButton(int32_t slot) {
    return 2 * slot - 1;
}
inline constexpr int32_t DeleteButton(int32_t slot) {
    return 2 * slot;
}
inline constexpr int32_t kStartMenuBack = 9;

// Centres the panel of a screen and fills its button list from the layout;
// each button shows its normal picture (0 where none is known yet). HoverIndex
// is left alone. The settings screen places its own rows: for it only the
// panel is placed and the list is left as it is. False for a state without a
// panel.
bool PlaceScreenButtons(GameState state, const LayoutMetrics& m, ButtonScreen& screen);

inline constexpr int32_t kGameStateCount = 15;

struct PanelState {
    PanelScreens Screens;
    // Pictures composed for each screen (panel and caption pairs), by GameState
    // value; freed when that screen is built again. The in-game quit screen
    // shares the quit screen's pictures and owns none.
    std::array<std::vector<int32_t>, kGameStateCount> Owned;
    // Which screens' pictures are built, by GameState value (the quit screen's
    // flag stands for both quit screens).
    std::array<bool, kGameStateCount> Built{};
    // The start-menu slot buttons, re-rendered on their own when a level changes.
    std::array<CaptionPictures, 4> SlotPictures;
    // The level-finished panel's line naming the level just cleared, rendered
    // at every win, at its shown size, and drawn over the panel.
    struct {
        int32_t Picture = 0;
        int32_t Left = 0;
        int32_t Top = 0;
    } ClearedLine;
    // The game-over panel's line saying why the level was lost, rendered at
    // every loss at its shown size and drawn on a box under the panel.
    struct {
        int32_t Picture = 0;
        int32_t Left = 0;
        int32_t Top = 0;
    } ReasonLine;
    // Around the main menu: the game's name in coloured letters above the
    // panel and a soft shadow under it, at their shown sizes.
    struct {
        int32_t Wordmark = 0, WordLeft = 0, WordTop = 0, WordWidth = 0, WordHeight = 0;
        int32_t Shadow = 0, ShadowLeft = 0, ShadowTop = 0;
    } MainMenuArt;
    // The fruit drifting over the main menu's backdrop, placed with the panel,
    // and the frames they have drifted and still will.
    struct {
        std::vector<DriftSprite> Sprites;
        int64_t Frame = 0;
        int32_t FramesLeft = 0;
    } MenuDrift;
    // The size all panel titles share, for the titles it was found for.
    FontHandle TitleFont = 0;
    std::vector<std::string> TitleFontTexts;
};

// The titles of every panel in the language of strings, with the room each
// has on its template's ribbon.
std::vector<FamilyMember> PanelTitles(StringTable& strings);
// Finds the titles' shared size again when the titles have changed (a new
// language) or the fonts have (a reopened display).
void UpdateTitleFont(PanelState& panels, const GameFonts& fonts, StringTable& strings);

// What building a panel reads and writes.
struct PanelBuild {
    PanelState& Panels;
    ComposeKit Kit;
    StringTable& Strings;
};

// One panel with centred caption buttons: composes the panel (with whatever
// extra draws onto it at design size and shown draws at the shown size) and the caption pairs of
// the keys, then places them. Frees what an earlier build of the screen made.
void BuildCentredScreen(PanelBuild& b, GameState screen, const TemplatePng& panelTemplate,
                        const std::string& title, std::initializer_list<const char*> captionKeys,
                        const ExtraText& extra = nullptr, const ShownText& shown = nullptr);

// The caption of a slot's button for its stored level: the new-game text for
// 1, the all-completed title for a slot that won every level, otherwise the
// level text with the level it starts.
std::string SlotButtonCaption(StringTable& strings, int32_t level);

// The size the start menu's captions share: every caption a slot can show for
// a level of the game, and the back button's.
FontHandle StartMenuCaptionFont(PanelBuild& b);

// Renders slot's (1..4) start-menu button pair for level; the button keeps its
// place and shows the new caption at once, in the start menu's caption size.
void BuildSlotButton(PanelBuild& b, int32_t slot, int32_t level);

// After the display has closed every picture is gone: drop the handles
// without freeing them (they may already belong to new pictures).
void ForgetPanelPictures(PanelState& panels);

// The panel picture and its buttons. Buttons are blended too: their templates
// are colour-keyed, and copying them without blending would show the
// keyed-out corners in black.
void DrawPanelAndButtons(const ButtonScreen& screen);

}  // namespace zelvan::screens
