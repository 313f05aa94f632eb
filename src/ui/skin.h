#pragma once
// The looks of the game: every picture by role, the panel templates and the
// six fonts, all owned by the open display.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/image.h"
#include "platform/display.h"

namespace zelvan::ui {
using namespace zelvan::base;
using namespace zelvan::platform;

// Every picture by role; 0 where a picture is absent.
struct GamePictures {
    PictureHandle StudioLogoPicture = 0;
    PictureHandle Title = 0;
    PictureHandle Pointer = 0;
    PictureHandle MenuBar = 0;     // gui_menu.png
    PictureHandle LevelBadge = 0;  // copy of gui_level.png with the level number
    PictureHandle GuiTimeCopy = 0;
    PictureHandle Slot = 0;
    PictureHandle DeleteNormal = 0;  // button_delete_blue.png
    PictureHandle DeleteHighlight = 0;
    PictureHandle MenuButtonNormal = 0;  // button_small_off.png
    PictureHandle MenuButtonHighlight = 0;
    PictureHandle Tiles[34] = {};
    PictureHandle Overlay = 0;
    PictureHandle TileLight = 0;       // white silhouette of a tile, from overlay.png
    PictureHandle DriftTiles[6] = {};  // the main menu's drifting fruit, faint (kDriftKinds)
    PictureHandle Star = 0;
    PictureHandle Trophy = 0;      // trophy.png, over the all-completed panel
    PictureHandle Hand = 0;        // hand.png, the first level's pointing hand
    PictureHandle HelpFree = 0;    // help_free.png, beside the help panel
    PictureHandle HelpTriple = 0;  // help_triple.png
    PictureHandle DimOverlay = 0;
    PictureHandle FrontBackdrop = 0;
    PictureHandle GameBackdrop = 0;
    PictureHandle Notice = 0;     // the on-screen notice, made when first drawn
    PictureHandle StillGame = 0;  // the game under an in-game panel, composed once
};

// A panel template kept as its PNG bytes, a few kB instead of megabytes of
// pixels; it is decoded each time a panel is composed on it. Empty when the
// entry could not be decoded at loading.
struct TemplatePng {
    std::vector<uint8_t> Bytes;
};

// Its pixels, or an empty image.
inline Image DecodedTemplate(const TemplatePng& t) {
    Image img;
    if (!t.Bytes.empty()) DecodePng(t.Bytes.data(), t.Bytes.size(), false, img);
    return img;
}

// Templates kept in main memory: panels and captions are composed on copies.
// The small ones used for many captions and rows stay decoded.
struct GameTemplates {
    Image GuiLevel, GuiTime;
    Image ButtonLongBlue, ButtonLongPink;
    TemplatePng Credits, Quit, MainMenu, StartMenu, IngameMenu, Settings;
    Image SettingsRow;
    // The title, kept as its PNG bytes until the title intro makes its picture,
    // so it never shares memory with the studio logo.
    TemplatePng TitlePng;
};

struct GameFonts {
    FontHandle BadgeFont = 0;
    FontHandle TitleFont = 0;
    FontHandle ButtonFont = 0;
    FontHandle RowFont = 0;
    FontHandle BodyFont = 0;
    FontHandle BannerFont = 0;
    // Smaller sizes of these fonts, by (font, pixel height), for texts that
    // would not fit their picture otherwise. Opened on first use while panels
    // are composed and kept until the display closes, as the fonts are.
    mutable std::map<std::pair<FontHandle, int32_t>, FontHandle> Smaller;
    // The same face at the pixel size text is shown at, for text drawn straight
    // onto a scaled panel (help, credits, the cleared level).
    FontHandle ShownBodyFont = 0;
    FontHandle ShownRoleFont = 0;
    FontHandle ShownNameFont = 0;
};

struct Skin {
    GamePictures Pictures;
    GameTemplates Templates;
    GameFonts Fonts;
};

}  // namespace zelvan::ui
