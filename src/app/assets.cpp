#include "app/assets.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/display.h"
#include "platform/private_temp.h"
#include "platform/files.h"
#include "base/archive.h"
#include "app/fatal_error.h"
#include "app/frame_loop.h"
#include "app/services.h"

namespace zelvan::app {
using namespace zelvan::base;
using namespace zelvan::platform;

const char* const kSoundEntries[9] = {
    "music1.ogg",      "music2.ogg",        "music3.ogg",   "music4.ogg",
    "positive_05.ogg", "positive_09-1.ogg", "coin_5-1.ogg", "interface_click_1-1.ogg",
    "negative_03.ogg",
};

namespace {

void AssetError(Game& game, const std::string& name) {
    FatalError(game, FatalKind::Asset, name);
}

void LogLoaded(const std::string& name) {
    LogEntry("Load asset (" + name + "):", "OK");
}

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

void SetSize(PictureHandle p, int32_t w, int32_t h) {
    SetPictureDisplaySize(p, w, h);
}

}  // namespace

std::string AssetArchivePath(const Game& game) {
    return GameDirectory(game) + "Zelvan.data";
}

bool ReadGameDirFile(const Game& game, const std::string& name, std::vector<uint8_t>& out) {
    std::string bytes;
    if (!ReadWholeFile(GameDirectory(game) + name, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

int32_t FontPixelHeight(int32_t designSize, double verticalScale) {
    const int32_t points = FontPointSize(designSize, verticalScale);
    return int32_t(std::lround(double(points) * verticalScale * 96.0 / 72.0));
}

void RegisterFont(Game& game) {
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError(game, "font");
    std::vector<uint8_t> bytes;
    if (!Uncompress(archive, kFontEntry, kSoundBufferSize, bytes)) AssetError(game, "font");
    const std::string dir = PrivateTempDirectory();
    if (dir.empty()) AssetError(game, "font");
    const std::string path = dir + kFontEntry;
    if (!WriteFileReplacing(path, std::string(bytes.begin(), bytes.end()))) AssetError(game, "font");
    game.FontPath = path;
    LogLoaded(kFontEntry);
}

void LoadSounds(Game& game) {
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError(game, "music and sfx");
    for (const char* name : kSoundEntries) {
        std::vector<uint8_t> bytes;
        if (!Uncompress(archive, name, kSoundBufferSize, bytes)) AssetError(game, name);
        if (!LoadSoundAsset(game, name, std::move(bytes))) AssetError(game, name);
        LogLoaded(name);
    }
}

void ForgetPictures(Game& game) {
    game.Looks.Pictures = GamePictures{};
    game.Looks.Fonts = GameFonts{};
}

namespace {

// One picture of the loading pass. Entries are read from the archive first, in
// loading order, then decoded on worker threads; the main thread takes the
// results in the same order, so log lines, fatal errors and picture creation
// happen exactly as a one-by-one pass would do them.
struct PictureJob {
    enum class Kind { Logo, Picture, Backdrop };
    Kind kind = Kind::Picture;
    const char* entry = "";
    bool keyed = false;
    bool read = false;     // the entry was in the archive
    bool decoded = false;  // the picture (logo: the fitted logo; backdrop: the tile) is ready
    // The size the picture is drawn at, 0 when drawn at its stored size. A
    // picture drawn smaller is resized here once: the display then keeps a
    // small texture and copies it without scaling every frame.
    int32_t drawnWidth = 0, drawnHeight = 0;
    bool keepBytes = false;  // a panel template: decoded to check it, kept as PNG bytes
    std::vector<uint8_t> bytes;
    Image image;
};

bool ShrinkToDrawnSize(Image& img, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > img.width || height > img.height) return true;
    if (width == img.width && height == img.height) return true;
    return ResizeImage(img, width, height, img);
}

void RunPictureJob(PictureJob& job, const LayoutMetrics& m) {
    if (!job.read) return;
    Image img;
    const bool ok = DecodePng(job.bytes.data(), job.bytes.size(), job.keyed, img);
    if (job.keepBytes) {
        job.decoded = ok;
        if (!ok) job.bytes = {};
        return;
    }
    job.bytes = {};
    switch (job.kind) {
        case PictureJob::Kind::Logo:
            job.decoded = ok && BuildStudioLogo(img, m.ScreenWidth, m.ScreenHeight, job.image);
            break;
        case PictureJob::Kind::Picture:
            job.decoded = ok && ShrinkToDrawnSize(img, job.drawnWidth, job.drawnHeight);
            job.image = std::move(img);
            break;
        case PictureJob::Kind::Backdrop:
            // One tile; the backdrop is drawn as a grid of it.
            job.decoded = ok && ResizeImage(img, m.BackdropTileSize, m.BackdropTileSize, job.image);
            break;
    }
}

// Worker threads decoding the jobs in order. They run at most a window of jobs
// ahead of the one the main thread waits for, so finished pictures waiting for
// their turn do not pile up in memory. The first job (the studio logo, by far
// the largest decode) runs alone: it has the cores to itself and its 33 MB of
// pixels are gone before the others are decoded.
class PictureDecoder {
  public:
    PictureDecoder(std::vector<PictureJob>& jobs, const LayoutMetrics& m)
        : jobs_(jobs), metrics_(m), done_(jobs.size(), false) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t workers = std::min<size_t>({cores, 8, std::max<size_t>(1, jobs.size())});
        window_ = workers;
        for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~PictureDecoder() { Stop(); }

    // Blocks until job i is finished; the jobs before it are taken.
    PictureJob& Take(size_t i) {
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
                    return stopping_ || next_ >= jobs_.size() ||
                           (next_ < taken_ + window_ && (next_ == 0 || done_[0]));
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

void LoadPictures(Game& game, void (*afterLogo)(Game&)) {
    const LayoutMetrics& m = game.Layout;
    const int32_t T = m.TileSize, B = m.ButtonHeight;
    GamePictures& pics = game.Looks.Pictures;
    GameTemplates& tpl = game.Looks.Templates;
    Archive archive;
    if (!OpenArchive(archive, AssetArchivePath(game))) AssetError(game, "");

    const std::string logoEntry = StudioLogoEntry(m.AspectRatio);
    LogLine(StudioLogoLogLine(m.AspectRatio));

    // Loading order; the entries' bytes are read here, one after another.
    std::vector<PictureJob> jobs;
    auto add = [&](PictureJob::Kind kind, const char* entry, bool keyed, size_t limit,
                   int32_t drawnWidth = 0, int32_t drawnHeight = 0) {
        PictureJob job;
        job.kind = kind;
        job.entry = entry;
        job.keyed = keyed;
        job.drawnWidth = drawnWidth;
        job.drawnHeight = drawnHeight;
        job.read = Uncompress(archive, entry, limit, job.bytes);
        jobs.push_back(std::move(job));
    };
    using K = PictureJob::Kind;
    add(K::Logo, logoEntry.c_str(), false, kLogoBufferSize);
    // Without the logo nothing else is read, as in a one-by-one pass.
    if (!jobs[0].read) AssetError(game, logoEntry);
    // The title grows while it fades: it is stored at the largest size it is
    // drawn at (49 growth steps between full opacity and gone).
    const int32_t titleWidth = m.TitleWidth + 49 * m.TitleGrowth;
    add(K::Picture, "title.png", false, kTitleBufferSize, titleWidth, titleWidth * 1274 / 1920);
    struct Entry {
        const char* name;
        bool keyed;
        int32_t drawnWidth, drawnHeight;  // 0: stored size, or a template
    };
    const Entry kPictures[] = {
        {"shadow.png", false, 0, 0},
        {"pointer.png", false, 0, 0},
        {"gui_menu.png", false, 2 * T, T},
        {"gui_level.png", false, 0, 0},
        {"gui_time.png", false, 0, 0},
        {"slot.png", false, T, T},
        {"button_long_blue.png", true, 0, 0},
        {"button_long_pink.png", true, 0, 0},
        {"button_delete_blue.png", true, B, B},
        {"button_delete_pink.png", true, B, B},
        {"button_small_off.png", true, B, B},
        {"button_small_on.png", true, B, B},
        {"credits.png", false, 0, 0},
        {"quit.png", false, 0, 0},
        {"main_menu.png", false, 0, 0},
        {"start_menu.png", false, 0, 0},
        {"ingame_menu.png", false, 0, 0},
        {"settings.png", false, 0, 0},
        {"settings_template.png", true, 0, 0},
    };
    for (const Entry& e : kPictures)
        add(K::Picture, e.name, e.keyed, kPictureBufferSize, e.drawnWidth, e.drawnHeight);
    for (const char* name : {"credits.png", "quit.png", "main_menu.png", "start_menu.png",
                             "ingame_menu.png", "settings.png"})
        for (PictureJob& job : jobs)
            if (job.entry == std::string(name)) job.keepBytes = true;
    char tileNames[34][32];
    for (int k = 0; k < 34; ++k) {
        std::snprintf(tileNames[k], sizeof tileNames[k], "tiles_%02d.png", k + 1);
        add(K::Picture, tileNames[k], false, kPictureBufferSize, T, T);
    }
    add(K::Picture, "overlay.png", false, kPictureBufferSize, T, T);
    add(K::Picture, "star.png", false, kPictureBufferSize, T / 2, T / 2);
    add(K::Backdrop, "watermelon_blue_tile.png", false, kPictureBufferSize);
    add(K::Backdrop, "watermelon_pink_tile.png", false, kPictureBufferSize);
    CloseArchive(archive);

    PictureDecoder decoder(jobs, m);
    size_t next = 0;
    auto fail = [&](const std::string& name) {
        decoder.Stop();
        AssetError(game, name);
    };
    // The next job's image, its log line written; false when it could not be
    // decoded (such a picture is simply absent).
    auto take = [&](Image& out, const std::string& logName) -> bool {
        PictureJob& job = decoder.Take(next++);
        if (!job.read) fail(logName);
        LogLoaded(logName);
        out = std::move(job.image);
        return job.decoded;
    };
    auto picture = [&](int32_t w, int32_t h) -> PictureHandle {
        Image img;
        const std::string name = jobs[next].entry;
        if (!take(img, name)) return 0;
        PictureHandle p = CreatePicture(img);
        if (w > 0) SetSize(p, w, h);
        return p;
    };
    auto templ = [&](Image& out) {
        const std::string name = jobs[next].entry;
        if (!take(out, name)) out = Image{};
    };
    auto templPng = [&](TemplatePng& out) {
        PictureJob& job = jobs[next];
        Image unused;
        out.Bytes.clear();
        if (take(unused, job.entry)) out.Bytes = std::move(job.bytes);
    };

    // Studio logo, fitted to the screen width.
    {
        PictureJob& logo = decoder.Take(next++);
        if (!logo.decoded) fail("image - ovh");
        pics.StudioLogoPicture = CreatePicture(logo.image);
        logo.image = Image{};
        LogLoaded("ovh");
        BenchStage(game, "logo");
        if (afterLogo) afterLogo(game);
    }
    {
        Image title;
        if (take(title, "title.png")) {
            pics.Title = CreatePicture(title);
            SetSize(pics.Title, m.TitleWidth, m.TitleHeight);
        }
    }
    Image shadow;
    take(shadow, "shadow.png");
    pics.Pointer = picture(0, 0);
    pics.MenuBar = picture(2 * T, T);
    templ(tpl.GuiLevel);
    templ(tpl.GuiTime);
    if (!tpl.GuiTime.Empty()) {
        Image copy;
        if (ResizeImage(tpl.GuiTime, 2 * T, T, copy)) pics.GuiTimeCopy = CreatePicture(copy);
        SetSize(pics.GuiTimeCopy, 2 * T, T);
    }
    pics.Slot = picture(T, T);
    templ(tpl.ButtonLongBlue);
    templ(tpl.ButtonLongPink);
    pics.DeleteNormal = picture(B, B);
    pics.DeleteHighlight = picture(B, B);
    pics.MenuButtonNormal = picture(B, B);
    pics.MenuButtonHighlight = picture(B, B);
    templPng(tpl.Credits);
    templPng(tpl.Quit);
    templPng(tpl.MainMenu);
    templPng(tpl.StartMenu);
    templPng(tpl.IngameMenu);
    templPng(tpl.Settings);
    templ(tpl.SettingsRow);
    for (int k = 0; k < 34; ++k) {
        Image img;
        pics.Tiles[k] = 0;
        if (take(img, "temps")) {
            pics.Tiles[k] = CreatePicture(img);
            SetSize(pics.Tiles[k], T, T);
        }
    }
    pics.Overlay = picture(T, T);
    pics.Star = picture(T / 2, T / 2);

    PictureJob& blue = decoder.Take(next++);
    if (!blue.read || !blue.decoded) fail(blue.entry);
    PictureJob& pink = decoder.Take(next++);
    if (!pink.read || !pink.decoded) fail(pink.entry);
    decoder.Stop();
    BenchStage(game, "pictures");

    if (!shadow.Empty()) {
        pics.DimOverlay = CreatePicture(shadow);
        SetSize(pics.DimOverlay, m.ScreenWidth, m.ScreenHeight);
    }
    pics.FrontBackdrop = CreatePicture(pink.image);
    SetSize(pics.FrontBackdrop, m.BackdropTileSize, m.BackdropTileSize);
    pics.GameBackdrop = CreatePicture(blue.image);
    SetSize(pics.GameBackdrop, m.BackdropTileSize, m.BackdropTileSize);
    jobs.clear();

    const double vs = game.Desktop.scaleY;
    GameFonts& f = game.Looks.Fonts;
    f.BadgeFont = OpenFontFile(game.FontPath, FontPixelHeight(kBadgeFontSize, vs));
    f.TitleFont = OpenFontFile(game.FontPath, FontPixelHeight(kTitleFontSize, vs));
    f.ButtonFont = OpenFontFile(game.FontPath, FontPixelHeight(kButtonFontSize, vs));
    f.RowFont = OpenFontFile(game.FontPath, FontPixelHeight(kRowFontSize, vs));
    f.BodyFont = OpenFontFile(game.FontPath, FontPixelHeight(kBodyFontSize, vs));
    f.BannerFont = OpenFontFile(game.FontPath, FontPixelHeight(kBannerFontSize, vs));
}

}  // namespace zelvan::app
