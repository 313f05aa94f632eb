#include "app/assets.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/fatal_error.h"
#include "app/frame_loop.h"
#include "app/services.h"
#include "base/archive.h"
#include "base/threads.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/system.h"
#include "screens/play.h"
#include "ui/backdrop.h"
#include "ui/shown_text.h"

namespace zelvan::app {
using namespace zelvan::base;
using namespace zelvan::platform;

const char* const kSoundEntries[11] = {
    "music1.ogg",      "music2.ogg",        "music3.ogg",    "music4.ogg",
    "positive_05.ogg", "positive_09-1.ogg", "coin_5-1.ogg",  "interface_click_1-1.ogg",
    "negative_03.ogg", "tile_pick.ogg",     "tile_land.ogg",
};

namespace {

// name is the one the log gives; entry is the archive entry that could not be read, or ""
// when the archive itself could not be opened.
[[noreturn]] void AssetError(Game& game, const std::string& name, const std::string& entry) {
    FatalError(game, FatalKind::Asset, name, ArchiveFailureReport(game, entry));
}

void LogLoaded(const std::string& name) {
    LogEntry("Load asset (" + name + "):", "OK");
}

// Uncompresses one entry; false when it is absent, too large or damaged.
bool Uncompress(const Archive& archive, const std::string& name, size_t limit,
                std::vector<uint8_t>& out) {
    return ReadArchiveEntry(archive, name, limit, out);
}

void SetSize(PictureHandle p, int32_t w, int32_t h) {
    SetPictureDisplaySize(p, w, h);
}

}  // namespace

Image TileLightFrom(const Image& overlay) {
    Image light = overlay;
    uint8_t top = 0;
    for (size_t i = 3; i < light.rgba.size(); i += 4) top = std::max(top, light.rgba[i]);
    for (size_t i = 0; i < light.rgba.size(); i += 4) {
        uint8_t* p = &light.rgba[i];
        // Edge pixels keep their share of coverage, so the outline stays smooth.
        const uint8_t a = top ? uint8_t(int(p[3]) * 255 / top) : 0;
        p[0] = p[1] = p[2] = 255;
        p[3] = a;
    }
    return light;
}

std::string AssetArchivePath(const Game& game) {
    return DataDirectory(game) + "Zelvan.data";
}

std::string ArchiveFailureReport(const Game& game, const std::string& entry) {
    const std::string path = NativePath(AssetArchivePath(game));
    std::string report;
    if (!entry.empty()) {
        report = "The archive \"" + path + "\" is damaged: its entry \"" + entry +
                 "\" is missing or damaged.";
    } else if (PathExists(AssetArchivePath(game))) {
        report = "The archive \"" + path + "\" cannot be opened: it is damaged or unreadable.";
    } else {
        report = "The archive \"Zelvan.data\" was not found.";
    }
    // The program's own folder first, then the installed data directory where it was
    // not there (ChooseDataDir).
    report += " Looked for it in:";
    const std::string gameDir = GameDirectory(game);
    const std::string dataDir = DataDirectory(game);
    if (!gameDir.empty()) report += "\n  " + NativePath(gameDir);
    if (!dataDir.empty() && dataDir != gameDir) report += "\n  " + NativePath(dataDir);
    if (gameDir.empty() && dataDir.empty()) report += "\n  the current folder";
    return report;
}

bool ReadDataDirFile(const Game& game, const std::string& name, size_t limit,
                     std::vector<uint8_t>& out) {
    std::string bytes;
    if (!ReadWholeFile(DataDirectory(game) + name, limit, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

int32_t FontPixelHeight(int32_t designSize, double verticalScale) {
    const int32_t points = FontPointSize(designSize, verticalScale);
    return int32_t(std::lround(double(points) * verticalScale * 96.0 / 72.0));
}

void RegisterFont(Game& game) {
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError(game, "font", "");
    // Kept for the run: the fonts are opened from these bytes at every opening
    // of the display, so no font file is ever written.
    if (!Uncompress(archive, kFontEntry, kSoundBufferSize, game.FontBytes))
        AssetError(game, "font", kFontEntry);
    LogLoaded(kFontEntry);
}

// A sound read and decoded ahead; sound is null where that failed.
struct EarlySound {
    bool Done = false;
    std::unique_ptr<MixerSound> Sound;
};

struct EarlyLoads {
    std::mutex Mutex;
    std::condition_variable Changed;
    EarlySound Sounds[std::size(kSoundEntries)];
    size_t NextSound = 0;
    std::vector<std::thread> SoundThreads;

    // The logo as LoadPictures would make it for Entry at Width x Height, in runs;
    // Fitted is false where reading, decoding or fitting failed.
    std::thread LogoThread;
    std::string LogoEntry;
    int32_t Width = 0, Height = 0;
    bool Fitted = false;
    PixelRuns Logo;

    void Join() {
        for (std::thread& t : SoundThreads)
            if (t.joinable()) t.join();
        SoundThreads.clear();
        if (LogoThread.joinable()) LogoThread.join();
    }
};

namespace {

EarlyLoads& EarlyLoadsOf(Game& game) {
    if (!game.Early) {
        game.Early = std::make_shared<EarlyLoads>();
        // A fatal error on the way lets the threads finish first.
        game.Shutdowns.push_back([&game] {
            if (game.Early) game.Early->Join();
            game.Early.reset();
        });
    }
    return *game.Early;
}

void DecodeSoundsAhead(EarlyLoads& early, const std::string& path) {
    // The logo is wanted first, and the display is opened meanwhile: on a
    // machine with few cores these wait.
    LowerThreadPriority();
    Archive archive;
    const bool open = OpenArchive(archive, path);
    for (;;) {
        size_t i = 0;
        {
            std::lock_guard<std::mutex> lock(early.Mutex);
            if (early.NextSound >= std::size(early.Sounds)) return;
            i = early.NextSound++;
        }
        std::unique_ptr<MixerSound> sound;
        std::vector<uint8_t> bytes;
        if (open && Uncompress(archive, kSoundEntries[i], kSoundBufferSize, bytes))
            sound = PrepareSound(kSoundEntries[i], std::move(bytes));
        std::lock_guard<std::mutex> lock(early.Mutex);
        early.Sounds[i].Sound = std::move(sound);
        early.Sounds[i].Done = true;
        early.Changed.notify_all();
    }
}

// The decoded sound i when it was made ahead, otherwise null.
std::unique_ptr<MixerSound> TakeEarlySound(Game& game, size_t i) {
    if (!game.Early || game.Early->SoundThreads.empty()) return nullptr;
    EarlyLoads& early = *game.Early;
    std::unique_lock<std::mutex> lock(early.Mutex);
    early.Changed.wait(lock, [&] { return early.Sounds[i].Done; });
    return std::move(early.Sounds[i].Sound);
}

}  // namespace

void StartLoadingSounds(Game& game) {
    EarlyLoads& early = EarlyLoadsOf(game);
    if (!early.SoundThreads.empty()) return;
    // They have the display's whole opening to finish in: a few threads are
    // enough, and more would only compete with it.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>(cores, 3);
    // Where no thread can be had the sound pass decodes them itself, on this thread.
    const std::string path = AssetArchivePath(game);
    for (size_t t = 0; t < threads; ++t) {
        std::thread thread = TryStartThread([&early, path] { DecodeSoundsAhead(early, path); });
        if (!thread.joinable()) break;
        early.SoundThreads.push_back(std::move(thread));
    }
}

void FinishEarlyLoads(Game& game) {
    if (game.Early) game.Early->Join();
}

void StartLoadingStudioLogo(Game& game) {
    EarlyLoads& early = EarlyLoadsOf(game);
    if (early.LogoThread.joinable()) return;
    const LayoutMetrics m = ComputeLayout(game.ScreenWidth, game.ScreenHeight, game.Desktop.scaleX);
    early.LogoEntry = StudioLogoEntry(m.AspectRatio, m.ScreenWidth);
    early.Width = m.ScreenWidth;
    early.Height = m.ScreenHeight;
    // Where no thread can be had the picture pass makes the logo itself, on this thread.
    early.LogoThread = TryStartThread([&early, path = AssetArchivePath(game)] {
        Archive archive;
        std::vector<uint8_t> bytes;
        if (!OpenArchive(archive, path) ||
            !Uncompress(archive, early.LogoEntry, kLogoBufferSize, bytes))
            return;
        // As the loading pass makes it.
        early.Fitted =
            DecodeStudioLogoRuns(bytes.data(), bytes.size(), early.Width, early.Height, early.Logo);
    });
}

void LoadSounds(Game& game) {
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError(game, "music and sfx", "");
    for (size_t i = 0; i < std::size(kSoundEntries); ++i) {
        const char* name = kSoundEntries[i];
        if (std::unique_ptr<MixerSound> early = TakeEarlySound(game, i)) {
            if (!LoadPreparedSoundAsset(game, name, std::move(early))) AssetError(game, name, name);
        } else {
            std::vector<uint8_t> bytes;
            if (!Uncompress(archive, name, kSoundBufferSize, bytes)) AssetError(game, name, name);
            if (!LoadSoundAsset(game, name, std::move(bytes))) AssetError(game, name, name);
        }
        LogLoaded(name);
    }
    if (game.Early) {
        for (std::thread& t : game.Early->SoundThreads) t.join();
        game.Early->SoundThreads.clear();
    }
}

void ForgetPictures(Game& game) {
    game.Looks.Pictures = GamePictures{};
    game.Looks.Fonts = GameFonts{};
}

namespace {

// How an entry's PNG data become pixels.
enum class Decode {
    Alpha,  // the PNG's own alpha channel
    Keyed,  // black is transparent, everything else opaque
};

// What an entry becomes.
enum class Place {
    Logo,          // StudioLogoPicture, fitted to the screen width
    Picture,       // a picture of GamePictures
    Title,         // the title, kept as its PNG bytes until the intro shows it
    Tile,          // one of the 34 tile pictures
    Template,      // an image of GameTemplates, kept unchanged
    TemplateCopy,  // a template and a picture made from it
    PanelPng,      // a panel template, kept as its PNG bytes
    Held,          // an image the derived pictures are built from afterwards
    BackdropTile,  // one tile of a backdrop, held like the above
};

// The size a picture is drawn at.
enum class Shown {
    Stored,        // its own size
    Title,         // TitleWidth x TitleHeight, grown by the intro (see KeptSize)
    Bar,           // 2T x T
    Tile,          // T x T
    HalfTile,      // T / 2 x T / 2
    Button,        // B x B
    Screen,        // the whole screen
    BackdropTile,  // BackdropTileSize square
    Trophy,        // TrophySide square
    Pointer,       // PointerSize square
    Hand,          // HandSide square
};

// The derived pictures built from held entries, in the order they are built.
enum Held : int32_t { kHeldDimOverlay, kHeldFrontBackdrop, kHeldGameBackdrop, kHeldCount };

struct PictureEntry {
    std::string Name;
    Decode Decoding = Decode::Alpha;
    Place Goes = Place::Picture;
    Shown Size = Shown::Stored;
    size_t Limit = kPictureBufferSize;
    PictureHandle GamePictures::*Picture = nullptr;  // Picture, TemplateCopy, Held, BackdropTile
    Image GameTemplates::*Template = nullptr;        // Template, TemplateCopy
    TemplatePng GameTemplates::*Png = nullptr;       // PanelPng
    int32_t Index = 0;                               // Tile: kind - 1; Held, BackdropTile: a Held
};

// One row of the catalogue for each kind of place.
PictureEntry Row(std::string name, Decode d, Place goes, Shown size) {
    PictureEntry e;
    e.Name = std::move(name);
    e.Decoding = d;
    e.Goes = goes;
    e.Size = size;
    return e;
}

PictureEntry AsLogo(std::string name) {
    PictureEntry e = Row(std::move(name), Decode::Alpha, Place::Logo, Shown::Stored);
    e.Limit = kLogoBufferSize;
    e.Picture = &GamePictures::StudioLogoPicture;
    return e;
}

PictureEntry AsPicture(const char* name, Decode d, PictureHandle GamePictures::*to, Shown size,
                       size_t limit = kPictureBufferSize) {
    PictureEntry e = Row(name, d, Place::Picture, size);
    e.Picture = to;
    e.Limit = limit;
    return e;
}

PictureEntry AsTitle(std::string name) {
    PictureEntry e = Row(std::move(name), Decode::Alpha, Place::Title, Shown::Title);
    e.Limit = kTitleBufferSize;
    return e;
}

PictureEntry AsTile(int32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "tiles_%02d.png", int(index + 1));
    PictureEntry e = Row(name, Decode::Alpha, Place::Tile, Shown::Tile);
    e.Index = index;
    return e;
}

PictureEntry AsTemplate(const char* name, Decode d, Image GameTemplates::*to) {
    PictureEntry e = Row(name, d, Place::Template, Shown::Stored);
    e.Template = to;
    return e;
}

PictureEntry AsTemplateWithCopy(const char* name, Image GameTemplates::*to,
                                PictureHandle GamePictures::*copy, Shown copySize) {
    PictureEntry e = Row(name, Decode::Alpha, Place::TemplateCopy, copySize);
    e.Template = to;
    e.Picture = copy;
    return e;
}

PictureEntry AsPanel(const char* name, TemplatePng GameTemplates::*to) {
    PictureEntry e = Row(name, Decode::Alpha, Place::PanelPng, Shown::Stored);
    e.Png = to;
    return e;
}

// goes is Held or BackdropTile; to is the derived picture, built with size.
PictureEntry AsHeld(const char* name, Place goes, Held held, PictureHandle GamePictures::*to,
                    Shown size) {
    PictureEntry e = Row(name, Decode::Alpha, goes, size);
    e.Picture = to;
    e.Index = held;
    return e;
}

// Every picture entry in loading order.
std::vector<PictureEntry> PictureCatalogue(const LayoutMetrics& m) {
    using GP = GamePictures;
    using GT = GameTemplates;
    constexpr Decode A = Decode::Alpha, K = Decode::Keyed;
    std::vector<PictureEntry> t = {
        AsLogo(StudioLogoEntry(m.AspectRatio, m.ScreenWidth)),
        AsTitle("title.png"),
        AsHeld("shadow.png", Place::Held, kHeldDimOverlay, &GP::DimOverlay, Shown::Screen),
        AsPicture("pointer.png", A, &GP::Pointer, Shown::Pointer),
        AsPicture("gui_menu.png", A, &GP::MenuBar, Shown::Bar),
        AsTemplate("gui_level.png", A, &GT::GuiLevel),
        AsTemplateWithCopy("gui_time.png", &GT::GuiTime, &GP::GuiTimeCopy, Shown::Bar),
        AsPicture("slot.png", A, &GP::Slot, Shown::Tile),
        AsTemplate("button_long_blue.png", K, &GT::ButtonLongBlue),
        AsTemplate("button_long_pink.png", K, &GT::ButtonLongPink),
        AsPicture("button_delete_blue.png", K, &GP::DeleteNormal, Shown::Button),
        AsPicture("button_delete_pink.png", K, &GP::DeleteHighlight, Shown::Button),
        AsPicture("button_small_off.png", K, &GP::MenuButtonNormal, Shown::Button),
        AsPicture("button_small_on.png", K, &GP::MenuButtonHighlight, Shown::Button),
        AsPanel("credits.png", &GT::Credits),
        AsPanel("quit.png", &GT::Quit),
        AsPanel("main_menu.png", &GT::MainMenu),
        AsPanel("start_menu.png", &GT::StartMenu),
        AsPanel("ingame_menu.png", &GT::IngameMenu),
        AsPanel("settings.png", &GT::Settings),
        AsTemplate("settings_template.png", K, &GT::SettingsRow),
    };
    for (int32_t k = 0; k < 34; ++k) t.push_back(AsTile(k));
    t.push_back(AsPicture("overlay.png", A, &GP::Overlay, Shown::Tile));
    t.push_back(AsPicture("star.png", A, &GP::Star, Shown::HalfTile));
    t.push_back(AsPicture("trophy.png", A, &GP::Trophy, Shown::Trophy));
    t.push_back(AsPicture("hand.png", A, &GP::Hand, Shown::Hand));
    t.push_back(AsPicture("help_free.png", A, &GP::HelpFree, Shown::Stored));
    t.push_back(AsPicture("help_triple.png", A, &GP::HelpTriple, Shown::Stored));
    t.push_back(AsHeld("watermelon_blue_tile.png", Place::BackdropTile, kHeldGameBackdrop,
                       &GP::GameBackdrop, Shown::BackdropTile));
    t.push_back(AsHeld("watermelon_pink_tile.png", Place::BackdropTile, kHeldFrontBackdrop,
                       &GP::FrontBackdrop, Shown::BackdropTile));
    return t;
}

PictureHandle& Destination(GamePictures& pics, const PictureEntry& e) {
    return e.Goes == Place::Tile ? pics.Tiles[e.Index] : pics.*e.Picture;
}

struct Extent {
    int32_t Width = 0, Height = 0;  // 0: drawn at the stored size
};

Extent ShownSize(Shown size, const LayoutMetrics& m) {
    const int32_t T = m.TileSize, B = m.ButtonHeight;
    switch (size) {
        case Shown::Stored:
            return {};
        case Shown::Title:
            return {m.TitleWidth, m.TitleHeight};
        case Shown::Bar:
            return {2 * T, T};
        case Shown::Tile:
            return {T, T};
        case Shown::HalfTile:
            return {T / 2, T / 2};
        case Shown::Button:
            return {B, B};
        case Shown::Screen:
            return {m.ScreenWidth, m.ScreenHeight};
        case Shown::BackdropTile:
            return {m.BackdropTileSize, m.BackdropTileSize};
        case Shown::Trophy:
            return {TrophySide(m), TrophySide(m)};
        case Shown::Pointer:
            return {m.PointerSize, m.PointerSize};
        case Shown::Hand:
            return {HandSide(m), HandSide(m)};
    }
    return {};
}

// The size a picture's pixels are reduced to at loading, 0 to keep them. A
// picture drawn smaller is resized here once: the display then keeps a small
// texture and copies it without scaling every frame.
Extent TitleKeptSize(const LayoutMetrics& m) {
    // The title grows while it fades: it is kept at the largest size it is
    // drawn at (49 growth steps between full opacity and gone).
    const int32_t width = m.TitleWidth + 49 * m.TitleGrowth;
    return {width, width * 1274 / 1920};
}

Extent KeptSize(const PictureEntry& e, const LayoutMetrics& m) {
    if (e.Goes != Place::Picture && e.Goes != Place::Tile) return {};
    return ShownSize(e.Size, m);
}

// What the log and a fatal error call an entry.
std::string LogName(const PictureEntry& e) {
    if (e.Goes == Place::Logo) return "ovh";
    if (e.Goes == Place::Tile) return "temps";
    return e.Name;
}

// One picture of the loading pass. Entries are read from the archive first, in
// loading order, then decoded on worker threads; the main thread takes the
// results in the same order, so log lines, fatal errors and picture creation
// happen exactly as a one-by-one pass would do them.
struct PictureJob {
    const PictureEntry* entry = nullptr;
    Extent kept;
    bool read = false;     // the entry was in the archive
    bool decoded = false;  // the picture (logo: the fitted logo; backdrop: the tile) is ready
    std::vector<uint8_t> bytes;
    Image image;
    // The logo, fitted, in runs: its picture at the screen's size is never held whole.
    PixelRuns runs;
};

// Whether a picture of the stored size is reduced to kept at loading.
bool Shrinks(int32_t width, int32_t height, Extent kept) {
    if (kept.Width <= 0 || kept.Height <= 0 || kept.Width > width || kept.Height > height)
        return false;
    return kept.Width != width || kept.Height != height;
}

// Pictures drawn smaller than stored are resampled while they are decoded, so
// no picture is ever held at its stored size only to be shrunk.
bool DecodeAtKeptSize(const uint8_t* data, size_t size, bool keyed, Extent kept, Image& out) {
    int32_t width = 0, height = 0;
    if (PngSize(data, size, width, height) && Shrinks(width, height, kept))
        return DecodePngResized(data, size, keyed, kept.Width, kept.Height, out);
    return DecodePng(data, size, keyed, out);
}

void RunPictureJob(PictureJob& job, const LayoutMetrics& m) {
    if (!job.read) return;
    const Place goes = job.entry->Goes;
    const bool keyed = job.entry->Decoding == Decode::Keyed;
    const uint8_t* data = job.bytes.data();
    const size_t size = job.bytes.size();
    if (goes == Place::PanelPng || goes == Place::Title) {
        // Decoded only to check it; the bytes are what is kept.
        job.decoded = PngDecodes(data, size);
        if (!job.decoded) job.bytes = {};
        return;
    }
    switch (goes) {
        case Place::Logo:
            job.decoded = DecodeStudioLogoRuns(data, size, m.ScreenWidth, m.ScreenHeight, job.runs);
            break;
        case Place::BackdropTile:
            // One tile; the backdrop is drawn as a grid of it.
            job.decoded = DecodePngResized(data, size, keyed, m.BackdropTileSize,
                                           m.BackdropTileSize, job.image);
            break;
        default:
            job.decoded = DecodeAtKeptSize(data, size, keyed, job.kept, job.image);
            break;
    }
    job.bytes = {};
}

// Worker threads decoding the jobs in order. They run at most a window of jobs
// ahead of the one the main thread waits for, so finished pictures waiting for
// their turn do not pile up in memory. The jobs before first are finished
// already (the studio logo, taken before the others are read).
class PictureDecoder {
  public:
    PictureDecoder(std::vector<PictureJob>& jobs, const LayoutMetrics& m, size_t first)
        : jobs_(jobs), metrics_(m), done_(jobs.size(), false), next_(first), taken_(first) {
        for (size_t i = 0; i < first && i < jobs.size(); ++i) done_[i] = true;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t workers = std::min<size_t>({cores, 4, std::max<size_t>(1, jobs.size())});
        window_ = workers;
        for (size_t i = 0; i < workers; ++i) {
            std::thread worker = TryStartThread([this] { Work(); });
            if (!worker.joinable()) break;
            threads_.push_back(std::move(worker));
        }
    }
    ~PictureDecoder() { Stop(); }

    // Blocks until job i is finished; the jobs before it are taken.
    PictureJob& Take(size_t i) {
        // Without a worker every job is decoded here, when it is taken.
        if (threads_.empty()) {
            if (!done_[i]) RunPictureJob(jobs_[i], metrics_);
            done_[i] = true;
            return jobs_[i];
        }
        std::unique_lock<std::mutex> lock(mutex_);
        taken_ = i + 1;
        changed_.notify_all();
        changed_.wait(lock, [&] { return done_[i]; });
        return jobs_[i];
    }

    // Lets the running jobs finish and starts no more (before a fatal exit).
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

  private:
    void Work() {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] {
                    return stopping_ || next_ >= jobs_.size() || next_ < taken_ + window_;
                });
                if (stopping_ || next_ >= jobs_.size()) return;
                i = next_++;
            }
            RunPictureJob(jobs_[i], metrics_);
            std::lock_guard<std::mutex> lock(mutex_);
            done_[i] = true;
            changed_.notify_all();
        }
    }

    std::vector<PictureJob>& jobs_;
    const LayoutMetrics& metrics_;
    std::vector<bool> done_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0, taken_ = 0, window_ = 1;
    bool stopping_ = false;
};

}  // namespace

namespace {

// The asset error a finished job calls for, or empty when there is none.
std::string FailureOf(const PictureJob& job) {
    const PictureEntry& e = *job.entry;
    switch (e.Goes) {
        case Place::Logo:  // its entry was read, or nothing else would have been
            return job.decoded ? "" : "image - ovh";
        case Place::BackdropTile:
            return job.read && job.decoded ? "" : e.Name;
        default:  // data that cannot be decoded just leave the picture absent
            return job.read ? "" : LogName(e);
    }
}

// An image the derived pictures are built from once every entry is in.
struct HeldImage {
    const PictureEntry* entry = nullptr;
    Image image;
};

// Puts a finished job's picture, template or image where its entry says.
void StoreLoaded(Game& game, PictureJob& job, HeldImage (&held)[kHeldCount]) {
    const PictureEntry& e = *job.entry;
    const Extent shown = ShownSize(e.Size, game.Layout);
    GameTemplates& tpl = game.Looks.Templates;
    switch (e.Goes) {
        case Place::Logo:
            Destination(game.Looks.Pictures, e) = CreatePictureFromRuns(std::move(job.runs));
            job.runs = PixelRuns{};
            break;
        case Place::Picture:
        case Place::Tile: {
            PictureHandle p = 0;
            if (job.decoded) {
                p = CreatePicture(job.image);
                if (shown.Width > 0) SetSize(p, shown.Width, shown.Height);
            }
            Destination(game.Looks.Pictures, e) = p;
            // Faint copies of a few tiles drift over the main menu.
            for (size_t k = 0; job.decoded && e.Goes == Place::Tile && k < kDriftKinds.size(); ++k)
                if (kDriftKinds[k] == e.Index)
                    game.Looks.Pictures.DriftTiles[k] =
                        CreatePicture(DriftTileFrom(job.image, DriftSide(game.Layout)));
            // The light on upper-layer tiles has the overlay's shape.
            if (job.decoded && e.Picture == &GamePictures::Overlay) {
                PictureHandle& light = game.Looks.Pictures.TileLight;
                light = CreatePicture(TileLightFrom(job.image));
                SetSize(light, shown.Width, shown.Height);
            }
            break;
        }
        case Place::Template:
        case Place::TemplateCopy: {
            Image& out = tpl.*e.Template;
            out = job.decoded ? std::move(job.image) : Image{};
            if (e.Goes == Place::TemplateCopy && !out.Empty()) {
                Image copy;
                PictureHandle& p = Destination(game.Looks.Pictures, e);
                if (ResizeImage(out, shown.Width, shown.Height, copy)) p = CreatePicture(copy);
                SetSize(p, shown.Width, shown.Height);
            }
            break;
        }
        case Place::PanelPng:
            (tpl.*e.Png).Bytes.clear();
            if (job.decoded) (tpl.*e.Png).Bytes = std::move(job.bytes);
            break;
        case Place::Title:
            game.Looks.Pictures.Title = 0;
            tpl.TitlePng.Bytes.clear();
            if (job.decoded) tpl.TitlePng.Bytes = std::move(job.bytes);
            break;
        case Place::Held:
        case Place::BackdropTile:
            held[e.Index] = {&e, std::move(job.image)};
            break;
    }
    job.image = Image{};
}

}  // namespace

namespace {

// The fitted logo made ahead for this job's entry and screen size, into job.
bool TakeEarlyLogo(Game& game, PictureJob& job, const LayoutMetrics& m) {
    if (!game.Early || !game.Early->LogoThread.joinable()) return false;
    EarlyLoads& early = *game.Early;
    early.LogoThread.join();
    const bool same = early.LogoEntry == job.entry->Name && early.Width == m.ScreenWidth &&
                      early.Height == m.ScreenHeight;
    if (!early.Fitted || !same) {
        early.Logo = PixelRuns{};
        return false;
    }
    job.read = job.decoded = true;
    job.runs = std::move(early.Logo);
    return true;
}

}  // namespace

PixelRuns LoadStudioLogo(Game& game) {
    const LayoutMetrics& m = game.Layout;
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError(game, "", "");
    LogLine(StudioLogoLogLine(m.AspectRatio));

    // The studio logo first and alone: made while the display opened, or here,
    // where its decoding has the cores to itself and its full-size pixels are
    // gone before the others are decoded.
    const std::vector<PictureEntry> catalogue = PictureCatalogue(m);
    PictureJob logo;
    logo.entry = &catalogue[0];
    logo.kept = KeptSize(catalogue[0], m);
    if (!TakeEarlyLogo(game, logo, m)) {
        logo.read = Uncompress(archive, logo.entry->Name, logo.entry->Limit, logo.bytes);
        // Without the logo nothing else is read, as in a one-by-one pass.
        if (!logo.read) AssetError(game, logo.entry->Name, logo.entry->Name);
        RunPictureJob(logo, m);
    }
    CloseArchive(archive);
    if (game.Early) game.Early.reset();
    if (const std::string failure = FailureOf(logo); !failure.empty())
        AssetError(game, failure, logo.entry->Name);
    LogLoaded(LogName(*logo.entry));
    return std::move(logo.runs);
}

void KeepStudioLogo(Game& game, PixelRuns logo) {
    const std::vector<PictureEntry> catalogue = PictureCatalogue(game.Layout);
    Destination(game.Looks.Pictures, catalogue[0]) = CreatePictureFromRuns(std::move(logo));
    BenchStage(game, "logo");
}

void LoadOtherPictures(Game& game) {
    const LayoutMetrics& m = game.Layout;
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError(game, "", "");

    const std::vector<PictureEntry> catalogue = PictureCatalogue(m);
    std::vector<PictureJob> jobs(catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        jobs[i].entry = &catalogue[i];
        jobs[i].kept = KeptSize(catalogue[i], m);
    }
    HeldImage held[kHeldCount];

    // The other entries' bytes are read here, one after another.
    for (size_t i = 1; i < catalogue.size(); ++i)
        jobs[i].read = Uncompress(archive, catalogue[i].Name, catalogue[i].Limit, jobs[i].bytes);
    CloseArchive(archive);

    PictureDecoder decoder(jobs, m, 1);
    for (size_t i = 1; i < jobs.size(); ++i) {
        PictureJob& job = decoder.Take(i);
        if (const std::string failure = FailureOf(job); !failure.empty()) {
            decoder.Stop();
            AssetError(game, failure, job.entry->Name);
        }
        // The backdrop tiles are not logged.
        if (job.entry->Goes != Place::BackdropTile) LogLoaded(LogName(*job.entry));
        StoreLoaded(game, job, held);
    }
    decoder.Stop();
    BenchStage(game, "pictures");

    // The dimming layer and the two backdrops, in this order.
    for (const HeldImage& h : held) {
        if (!h.entry || h.image.Empty()) continue;
        const Extent shown = ShownSize(h.entry->Size, m);
        PictureHandle& p = Destination(game.Looks.Pictures, *h.entry);
        p = CreatePicture(h.image);
        SetSize(p, shown.Width, shown.Height);
    }
    jobs.clear();

    const double vs = game.Desktop.scaleY;
    GameFonts& f = game.Looks.Fonts;
    f.BadgeFont = OpenFontMemory(game.FontBytes, FontPixelHeight(kBadgeFontSize, vs));
    f.TitleFont = OpenFontMemory(game.FontBytes, FontPixelHeight(kTitleFontSize, vs));
    f.ButtonFont = OpenFontMemory(game.FontBytes, FontPixelHeight(kButtonFontSize, vs));
    f.RowFont = OpenFontMemory(game.FontBytes, FontPixelHeight(kRowFontSize, vs));
    f.BodyFont = OpenFontMemory(game.FontBytes, FontPixelHeight(kBodyFontSize, vs));
    f.BannerFont = OpenFontMemory(game.FontBytes, FontPixelHeight(kBannerFontSize, vs));
    auto shown = [&](int32_t designSize) {
        return OpenFontMemoryScaled(game.FontBytes, FontPixelHeight(designSize, vs),
                                    ShownTextScale(m.PanelDesignWidth));
    };
    f.ShownBodyFont = shown(kBodyFontSize);
    f.ShownRoleFont = shown(kCreditRoleFontSize);
    f.ShownNameFont = shown(kCreditNameFontSize);
}

void LoadPictures(Game& game) {
    KeepStudioLogo(game, LoadStudioLogo(game));
    LoadOtherPictures(game);
}

void MakeTitlePicture(Game& game) {
    std::vector<uint8_t> bytes = std::move(game.Looks.Templates.TitlePng.Bytes);
    game.Looks.Templates.TitlePng = {};
    PictureHandle& title = game.Looks.Pictures.Title;
    if (bytes.empty() || title) return;
    // What the frame has drawn so far goes to the renderer first, so it lets
    // go of the pictures freed before the title takes its memory.
    IssueFrameSoFar();
    const LayoutMetrics& m = game.Layout;
    const Extent kept = TitleKeptSize(m);
    int32_t width = 0, height = 0;
    PictureHandle p = 0;
    if (PngSize(bytes.data(), bytes.size(), width, height) && Shrinks(width, height, kept)) {
        // Rows go into the picture as they are decoded: the title is never
        // held in main memory as a whole.
        p = CreateEmptyPicture(kept.Width, kept.Height);
        const RowSink into = [](void* picture, int32_t top, const Image& band) {
            UpdatePictureRows(*static_cast<PictureHandle*>(picture), top, band);
        };
        if (p && !DecodePngResizedInBands(bytes.data(), bytes.size(), false, kept.Width,
                                          kept.Height, into, &p)) {
            FreePicture(p);
            p = 0;
        }
    } else if (Image img; DecodePng(bytes.data(), bytes.size(), false, img)) {
        p = CreatePicture(img);
    }
    title = p;
    const Extent shown = ShownSize(Shown::Title, m);
    if (p) SetSize(p, shown.Width, shown.Height);
}

}  // namespace zelvan::app
