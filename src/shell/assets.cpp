/*
 * Loads the game's font, sounds and pictures from one archive beside the game. RegisterFont has to
 * run before LoadPictures, which opens the fonts from the path it stores, and the layout must be
 * set by then because picture sizes come from it. An entry that cannot be read ends in AssetError,
 * while most pictures that can be read but not decoded are simply left out. ForgetPictures drops
 * the handles of pictures and fonts so that LoadPictures can fill them again.
 */
#include "shell/assets.h"

#include <cmath>
#include <cstdio>

#include "platform/display.h"
#include "platform/private_temp.h"
#include "settings/files.h"
#include "shell/archive.h"
#include "shell/fatal_error.h"
#include "shell/services.h"

// Each name is both the archive entry to read and the name the sound is loaded under.
const char* const kSoundEntries[9] = {
    "music1.ogg",     "music2.ogg",       "music3.ogg",
    "music4.ogg",     "positive_05.ogg",  "positive_09-1.ogg",
    "coin_5-1.ogg",   "interface_click_1-1.ogg", "negative_03.ogg",
};

namespace {

// Callers go on without a return after this, so they rely on FatalError not coming back.
void AssetError(const std::string& name) { FatalError(FatalKind::Asset, name); }

void LogLoaded(const std::string& name) { LogEntry("Load asset (" + name + "):", "OK"); }

// Uncompresses one entry; false when it is absent, too large or damaged.
bool Uncompress(const Archive& archive, const std::string& name, size_t limit,
                std::vector<uint8_t>& out) {
    return ReadArchiveEntry(archive, name, limit, out);
}

enum class Decode { Alpha, Keyed };

struct PictureEntry {
    const char* name;
    Decode decode;
};

void SetSize(PictureHandle p, int32_t w, int32_t h) { SetPictureDisplaySize(p, w, h); }

}  // namespace

// The name is appended as it is, so the directory has to end with a separator.
std::string AssetArchivePath(const Game& game) { return GameDirectory(game) + "Zelvan.data"; }

bool ReadGameDirFile(const Game& game, const std::string& name, std::vector<uint8_t>& out) {
    std::string bytes;
    // On failure the caller's buffer is left as it was; on success its old contents are replaced.
    if (!ReadWholeFile(GameDirectory(game) + name, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

int32_t FontPixelHeight(int32_t designSize, double verticalScale) {
    const int32_t points = FontPointSize(designSize, verticalScale);
    // Points are 1/72 inch and the display is taken at 96 pixels per inch: 12 points at a scale of
    // 1.5 give 12 * 1.5 * 96 / 72 = 24 pixels.
    return int32_t(std::lround(double(points) * verticalScale * 96.0 / 72.0));
}

// Fonts are opened by file path, so the entry is unpacked into a private temporary directory. The
// path is stored last, once the file has been written.
void RegisterFont(Game& game) {
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError("font");
    std::vector<uint8_t> bytes;
    if (!Uncompress(archive, kFontEntry, kSoundBufferSize, bytes)) AssetError("font");
    const std::string dir = PrivateTempDirectory();
    if (dir.empty()) AssetError("font");
    const std::string path = dir + kFontEntry;
    if (!WriteFileReplacing(path, std::string(bytes.begin(), bytes.end()))) AssetError("font");
    game.FontPath = path;
    LogLoaded(kFontEntry);
}

void LoadSounds(Game& game) {
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError("music and sfx");
    for (const char* name : kSoundEntries) {
        std::vector<uint8_t> bytes;
        if (!Uncompress(archive, name, kSoundBufferSize, bytes)) AssetError(name);
        // The buffer is handed over rather than copied; each sound starts with a new one.
        if (!LoadSoundAsset(game, name, std::move(bytes))) AssetError(name);
        LogLoaded(name);
    }
}

// Frees nothing and only resets the handles. The templates are kept, as they are images in memory
// and not handles.
void ForgetPictures(Game& game) {
    game.Pictures = GamePictures{};
    game.Fonts = GameFonts{};
}

void LoadPictures(Game& game) {
    const LayoutMetrics& m = game.Layout;
    const int32_t T = m.TileSize, B = m.ButtonHeight;
    GamePictures& pics = game.Pictures;
    GameTemplates& tpl = game.Templates;
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError("");

    // Studio logo, fitted to the screen width.
    {
        const std::string entry = StudioLogoEntry(m.AspectRatio);
        LogLine(StudioLogoLogLine(m.AspectRatio));
        std::vector<uint8_t> bytes;
        if (!Uncompress(archive, entry, kLogoBufferSize, bytes)) AssetError(entry);
        Image logo;
        // Unlike the pictures loaded below, a logo that cannot be decoded or fitted is an error.
        if (!DecodePng(bytes.data(), bytes.size(), false, logo)) AssetError("image - ovh");
        Image fitted;
        if (!BuildStudioLogo(logo, m.ScreenWidth, m.ScreenHeight, fitted)) AssetError("image - ovh");
        pics.StudioLogoPicture = CreatePicture(fitted);
        LogLoaded("ovh");
    }

    // A missing entry is an error, but a failed decode only returns false and leaves the decision
    // to the caller. The error name is separate so that a group of files can be reported under one
    // name.
    auto load = [&](const std::string& name, bool keyed, size_t limit, Image& img,
                    const std::string& errorName) -> bool {
        std::vector<uint8_t> bytes;
        if (!Uncompress(archive, name, limit, bytes)) AssetError(errorName);
        // A picture that cannot be decoded is simply absent.
        const bool ok = DecodePng(bytes.data(), bytes.size(), keyed, img);
        LogLoaded(errorName == name ? name : errorName);
        return ok;
    };
    auto picture = [&](const char* name, bool keyed, int32_t w, int32_t h) -> PictureHandle {
        Image img;
        if (!load(name, keyed, kPictureBufferSize, img, name)) return 0;
        PictureHandle p = CreatePicture(img);
        // A width of 0 keeps the picture's own size, as for the pointer.
        if (w > 0) SetSize(p, w, h);
        return p;
    };
    // Templates stay as images because texts are drawn into them later. A failed decode empties
    // the template, so none is left over from an earlier load.
    auto templ = [&](const char* name, bool keyed, Image& out) {
        Image img;
        if (load(name, keyed, kPictureBufferSize, img, name)) out = std::move(img);
        else out = Image{};
    };

    {
        Image title;
        if (load("title.png", false, kTitleBufferSize, title, "title.png")) {
            pics.Title = CreatePicture(title);
            SetSize(pics.Title, m.TitleWidth, m.TitleHeight);
        }
    }
    Image shadow;
    // The result can be ignored: the image is tested for being empty before it is used below.
    load("shadow.png", false, kPictureBufferSize, shadow, "shadow.png");
    pics.Pointer = picture("pointer.png", false, 0, 0);
    pics.MenuBar = picture("gui_menu.png", false, 2 * T, T);
    templ("gui_level.png", false, tpl.GuiLevel);
    templ("gui_time.png", false, tpl.GuiTime);
    // This one serves both as a template and, unchanged, as a picture of its own.
    if (!tpl.GuiTime.Empty()) {
        pics.GuiTimeCopy = CreatePicture(tpl.GuiTime);
        SetSize(pics.GuiTimeCopy, 2 * T, T);
    }
    pics.Slot = picture("slot.png", false, T, T);
    templ("button_long_blue.png", true, tpl.ButtonLongBlue);
    templ("button_long_pink.png", true, tpl.ButtonLongPink);
    pics.DeleteNormal = picture("button_delete_blue.png", true, B, B);
    pics.DeleteHighlight = picture("button_delete_pink.png", true, B, B);
    pics.MenuButtonNormal = picture("button_small_off.png", true, B, B);
    pics.MenuButtonHighlight = picture("button_small_on.png", true, B, B);
    templ("credits.png", false, tpl.Credits);
    templ("quit.png", false, tpl.Quit);
    templ("main_menu.png", false, tpl.MainMenu);
    templ("start_menu.png", false, tpl.StartMenu);
    templ("ingame_menu.png", false, tpl.IngameMenu);
    templ("settings.png", false, tpl.Settings);
    templ("settings_template.png", true, tpl.SettingsRow);
    for (int k = 0; k < 34; ++k) {
        char name[16];
        // Files count from 01 and the array from 0, so index 0 is tiles_01.png and index 33 is
        // tiles_34.png. The longest name takes 13 of the 16 bytes with its terminator.
        std::snprintf(name, sizeof name, "tiles_%02d.png", k + 1);
        Image img;
        // Cleared first so that a tile that fails to decode has no old handle.
        pics.Tiles[k] = 0;
        if (load(name, false, kPictureBufferSize, img, "temps")) {
            pics.Tiles[k] = CreatePicture(img);
            SetSize(pics.Tiles[k], T, T);
        }
    }
    pics.Overlay = picture("overlay.png", false, T, T);
    pics.Star = picture("star.png", false, T / 2, T / 2);

    Image blue, pink;
    // Both backdrops are built from these tiles, so here a failed decode or resize is an error as
    // well.
    auto watermelon = [&](const char* name, Image& out) {
        std::vector<uint8_t> bytes;
        Image img;
        if (!Uncompress(archive, name, kPictureBufferSize, bytes) ||
            !DecodePng(bytes.data(), bytes.size(), false, img))
            AssetError(name);
        if (!ResizeImage(img, m.BackdropTileSize, m.BackdropTileSize, out)) AssetError(name);
    };
    watermelon("watermelon_blue_tile.png", blue);
    watermelon("watermelon_pink_tile.png", pink);
    // The last entry has been read; everything below works on decoded images.
    CloseArchive(archive);

    if (!shadow.Empty()) {
        pics.DimOverlay = CreatePicture(shadow);
        SetSize(pics.DimOverlay, m.ScreenWidth, m.ScreenHeight);
    }
    Image backdrop;
    // The tiles are joined into one screen-sized picture here, so drawing a backdrop needs no
    // tiling.
    if (MakeTiledImage(pink, m.ScreenWidth, m.ScreenHeight, backdrop))
        pics.FrontBackdrop = CreatePicture(backdrop);
    if (MakeTiledImage(blue, m.ScreenWidth, m.ScreenHeight, backdrop))
        pics.GameBackdrop = CreatePicture(backdrop);

    // Font heights follow the desktop's vertical scale, not the layout.
    const double vs = game.Desktop.scaleY;
    GameFonts& f = game.Fonts;
    f.BadgeFont = OpenFontFile(game.FontPath, FontPixelHeight(kBadgeFontSize, vs));
    f.TitleFont = OpenFontFile(game.FontPath, FontPixelHeight(kTitleFontSize, vs));
    f.ButtonFont = OpenFontFile(game.FontPath, FontPixelHeight(kButtonFontSize, vs));
    f.RowFont = OpenFontFile(game.FontPath, FontPixelHeight(kRowFontSize, vs));
    f.BodyFont = OpenFontFile(game.FontPath, FontPixelHeight(kBodyFontSize, vs));
    f.BannerFont = OpenFontFile(game.FontPath, FontPixelHeight(kBannerFontSize, vs));
}
