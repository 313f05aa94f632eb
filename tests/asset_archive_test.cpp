// Checks the built archives beside the game: every entry the game reads is
// there, deflated, within the buffer it is read into, and decodes to the size
// and look the drawing code relies on.
#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/image.h"
#include "ui/layout.h"

namespace {

// Both archives are read from the build directory, so they must be built before these tests run.
const std::string kDataPath = std::string(ZELVAN_BINARY_DIR) + "/Zelvan.data";
const std::string kLanguagesPath = std::string(ZELVAN_BINARY_DIR) + "/Zelvan.languages";

// Upper bounds in bytes for an entry's uncompressed size: 15 MiB for sounds and the font, 4 MiB
// for the studio cards, and less for the title and the other pictures.
constexpr uint64_t kSound = 15728640, kLogo = 4194304, kTitle = 304800, kPicture = 204800;

// Selects the checks an entry gets. Alpha pictures are checked for size only, Keyed ones also for
// clean black around the shape, and Opaque ones also for full alpha.
enum class Kind { Font, Sound, Music, Alpha, Keyed, Opaque };

// Width and height are set for pictures only; for fonts and sounds they stay 0 and are not looked
// at.
struct Expected {
    std::string name;
    Kind kind;
    uint64_t limit;
    int width = 0, height = 0;
};

std::vector<Expected> Catalogue() {
    // The studio cards' heights are the width divided by the ratio in the name, rounded to a whole
    // row: 3840 * 9 / 21 = 1645.7 gives 1646, and 3840 * 9 / 17 = 2032.9 gives 2033.
    std::vector<Expected> t = {
        {"TitanOne-Regular.ttf", Kind::Font, kSound},
        {"music1.ogg", Kind::Music, kSound},
        {"music2.ogg", Kind::Music, kSound},
        {"music3.ogg", Kind::Music, kSound},
        {"music4.ogg", Kind::Music, kSound},
        {"positive_05.ogg", Kind::Sound, kSound},
        {"positive_09-1.ogg", Kind::Sound, kSound},
        {"coin_5-1.ogg", Kind::Sound, kSound},
        {"interface_click_1-1.ogg", Kind::Sound, kSound},
        {"negative_03.ogg", Kind::Sound, kSound},
        {"ovh_3x2.png", Kind::Opaque, kLogo, 3840, 2560},
        {"ovh_4x3.png", Kind::Opaque, kLogo, 3840, 2880},
        {"ovh_5x4.png", Kind::Opaque, kLogo, 3840, 3072},
        {"ovh_16x9.png", Kind::Opaque, kLogo, 3840, 2160},
        {"ovh_16x10.png", Kind::Opaque, kLogo, 3840, 2400},
        {"ovh_17x9.png", Kind::Opaque, kLogo, 3840, 2033},
        {"ovh_21x9.png", Kind::Opaque, kLogo, 3840, 1646},
        {"ovh_32x9.png", Kind::Opaque, kLogo, 3840, 1080},
        {"ovh_3x2_1920.png", Kind::Opaque, kLogo, 1920, 1280},
        {"ovh_4x3_1920.png", Kind::Opaque, kLogo, 1920, 1440},
        {"ovh_5x4_1920.png", Kind::Opaque, kLogo, 1920, 1536},
        {"ovh_16x9_1920.png", Kind::Opaque, kLogo, 1920, 1080},
        {"ovh_16x10_1920.png", Kind::Opaque, kLogo, 1920, 1200},
        {"ovh_17x9_1920.png", Kind::Opaque, kLogo, 1920, 1017},
        {"ovh_21x9_1920.png", Kind::Opaque, kLogo, 1920, 823},
        {"ovh_32x9_1920.png", Kind::Opaque, kLogo, 1920, 540},
        {"title.png", Kind::Alpha, kTitle, 1920, 1274},
        {"shadow.png", Kind::Alpha, kPicture, 8, 8},
        {"pointer.png", Kind::Alpha, kPicture, 64, 64},
        {"gui_menu.png", Kind::Alpha, kPicture, 512, 256},
        {"gui_level.png", Kind::Alpha, kPicture, 512, 256},
        {"gui_time.png", Kind::Alpha, kPicture, 512, 256},
        {"slot.png", Kind::Alpha, kPicture, 256, 256},
        {"button_long_blue.png", Kind::Keyed, kPicture, 534, 124},
        {"button_long_pink.png", Kind::Keyed, kPicture, 534, 124},
        {"button_delete_blue.png", Kind::Keyed, kPicture, 124, 124},
        {"button_delete_pink.png", Kind::Keyed, kPicture, 124, 124},
        {"button_small_off.png", Kind::Keyed, kPicture, 124, 124},
        {"button_small_on.png", Kind::Keyed, kPicture, 124, 124},
        {"credits.png", Kind::Alpha, kPicture, 988, 1240},
        {"quit.png", Kind::Alpha, kPicture, 658, 494},
        {"main_menu.png", Kind::Alpha, kPicture, 658, 1054},
        {"start_menu.png", Kind::Alpha, kPicture, 822, 1054},
        {"ingame_menu.png", Kind::Alpha, kPicture, 658, 682},
        {"settings.png", Kind::Alpha, kPicture, 1646, 1116},
        {"settings_template.png", Kind::Keyed, kPicture, 1646, 124},
        {"overlay.png", Kind::Alpha, kPicture, 256, 256},
        {"star.png", Kind::Alpha, kPicture, 128, 128},
        {"trophy.png", Kind::Alpha, kPicture, 512, 512},
        {"hand.png", Kind::Alpha, kPicture, 256, 256},
        {"help_free.png", Kind::Alpha, kPicture, 400, 400},
        {"help_triple.png", Kind::Alpha, kPicture, 400, 400},
        {"watermelon_blue_tile.png", Kind::Opaque, kPicture, 1024, 1024},
        {"watermelon_pink_tile.png", Kind::Opaque, kPicture, 1024, 1024},
    };
    // Tile files are numbered from 1 with two digits, tiles_01.png to tiles_34.png, while an array
    // of them would start at 0.
    for (int i = 1; i <= 34; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tiles_%02d.png", i);
        t.push_back({name, Kind::Alpha, kPicture, 256, 256});
    }
    return t;
}

// Reads through libzip directly instead of the program's own archive code, which also gives the
// tests each entry's compression method. The object owns the handle for its lifetime, so it is
// kept as one local per test and not copied.
struct Archive {
    explicit Archive(const std::string& path) {
        int err = 0;
        // A failed open leaves za null. The tests assert on it before their first read, because
        // Read does not check it.
        za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    }
    ~Archive() {
        // The archive is only read, so it is discarded: that frees the handle without writing
        // anything back.
        if (za) zip_discard(za);
    }
    // Returns false when the entry is absent or unreadable.
    bool Read(const std::string& name, std::vector<uint8_t>& out, zip_stat_t& st) const {
        // Fills st before any data is read; st.size is the uncompressed size, which sizes the
        // buffer below.
        if (zip_stat(za, name.c_str(), 0, &st) != 0) return false;
        zip_file_t* f = zip_fopen(za, name.c_str(), 0);
        if (!f) return false;
        out.resize(st.size);
        const zip_int64_t got = zip_fread(f, out.data(), st.size);
        zip_fclose(f);
        // A short read counts as failure, and so does the -1 that libzip returns on an error.
        return got == zip_int64_t(st.size);
    }
    zip_t* za = nullptr;
};

// Pixels lie row by row from the top, four bytes each in the order red, green, blue, alpha, with
// no padding between rows.
struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Does no bounds check, so callers keep x and y inside the picture. In a 1920-wide picture,
    // (3, 2) starts at byte (2 * 1920 + 3) * 4 = 15372.
    const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

// Uses libpng's simplified reading in two steps: the first call reads the header, and the format
// set after it makes the second convert any colour type to 8-bit RGBA. A picture without
// transparency therefore comes out with alpha 255.
bool DecodePng(const std::vector<uint8_t>& data, Rgba& out) {
    png_image img;
    // libpng expects the struct zeroed and its version set before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return false;
    img.format = PNG_FORMAT_RGBA;
    out.w = int(img.width);
    out.h = int(img.height);
    // Must follow the choice of format, since the size is worked out from it. The row stride of 0
    // in the next call means tightly packed rows, which At relies on.
    out.px.resize(PNG_IMAGE_SIZE(img));
    return png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr) != 0;
}

// Only exact zero counts: a pixel of 1, 0, 0 already belongs to the shape. Alpha plays no part.
bool IsBlack(const uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// Black pixels that no black path connects to the picture's border: once
// colour-keyed they would be holes in the shape.
int InteriorBlackPixels(const Rgba& img) {
    // A flood fill from the border marks the black that lies outside the shape; black left
    // unmarked is enclosed. The explicit stack keeps a large area from exhausting the call stack.
    std::vector<uint8_t> seen(size_t(img.w) * img.h, 0);
    std::vector<std::pair<int, int>> stack;
    // Each border pixel is a starting point. Corners go in twice and coloured pixels go in too;
    // both are dropped when popped.
    for (int x = 0; x < img.w; ++x) stack.push_back({x, 0}), stack.push_back({x, img.h - 1});
    for (int y = 0; y < img.h; ++y) stack.push_back({0, y}), stack.push_back({img.w - 1, y});
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        // Neighbours are pushed without a check, so this must come before the indexing below.
        if (x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
        uint8_t& s = seen[size_t(y) * img.w + x];
        // Pixels are marked when popped, not when pushed, so one may wait on the stack several
        // times but spreads only once.
        if (s || !IsBlack(img.At(x, y))) continue;
        s = 1;
        // Diagonals do not connect: black that touches the outer black only at a corner counts as
        // a hole.
        stack.push_back({x + 1, y});
        stack.push_back({x - 1, y});
        stack.push_back({x, y + 1});
        stack.push_back({x, y - 1});
    }
    int holes = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (IsBlack(img.At(x, y)) && !seen[size_t(y) * img.w + x]) ++holes;
    return holes;
}

// Shape pixels next to the keyed-out black: the silhouette's edge, which must
// not fade to near-black (it would show as a dark rim once keyed).
int DarkEdgePixels(const Rgba& img) {
    int dark = 0;
    // Leaves out the outermost rows and columns, so that the four neighbours exist for each pixel
    // tested.
    for (int y = 1; y + 1 < img.h; ++y)
        for (int x = 1; x + 1 < img.w; ++x) {
            const uint8_t* p = img.At(x, y);
            if (IsBlack(p)) continue;
            const bool edge = IsBlack(img.At(x - 1, y)) || IsBlack(img.At(x + 1, y)) ||
                              IsBlack(img.At(x, y - 1)) || IsBlack(img.At(x, y + 1));
            // Judges by the brightest channel, so a deep but saturated colour passes: 0, 0, 60 is
            // fine, while 40, 40, 40 counts as dark.
            if (edge && std::max({p[0], p[1], p[2]}) < 48) ++dark;
        }
    return dark;
}

struct OggInfo {
    int channels = 0;
    long rate = 0;
    double seconds = 0;
};

// A read position over borrowed bytes; the vector must outlive the decoding.
struct MemoryFile {
    const std::vector<uint8_t>* data;
    size_t pos;
};

bool DecodeOggInfo(const std::vector<uint8_t>& data, OggInfo& info) {
    MemoryFile mf{&data, 0};
    // The seek, tell and close callbacks stay null, so vorbisfile treats the data as a plain
    // stream and leaves mf to this function.
    ov_callbacks cb{};
    cb.read_func = [](void* ptr, size_t size, size_t n, void* src) -> size_t {
        auto* m = static_cast<MemoryFile*>(src);
        // Copies no more than what is left: with 100 bytes remaining and 8192 wanted it gives 100,
        // and after that 0, which vorbisfile takes as the end of the data.
        const size_t want = size * n, left = m->data->size() - m->pos;
        const size_t take = std::min(want, left);
        std::memcpy(ptr, m->data->data() + m->pos, take);
        m->pos += take;
        // As with fread, the result counts items and not bytes; the test for 0 avoids a division
        // by zero.
        return size ? take / size : 0;
    };
    OggVorbis_File vf;
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) != 0) return false;
    // -1 asks for the current stream's header. The values are copied out because vi points into
    // vf, which ov_clear releases.
    const vorbis_info* vi = ov_info(&vf, -1);
    info.channels = vi->channels;
    info.rate = vi->rate;
    // Not seekable through these callbacks: decode to the end to count samples.
    int64_t frames = 0;
    // ov_read_float points this at its own buffer, so nothing is freed here. Its result counts
    // samples per channel, so stereo is not counted twice: 2646000 of them at 44100 a second make
    // 60 seconds.
    float** pcm = nullptr;
    int section = 0;
    long got = 0;
    while ((got = ov_read_float(&vf, &pcm, 4096, &section)) > 0) frames += got;
    ov_clear(&vf);
    info.seconds = double(frames) / double(info.rate);
    // The loop ends on 0 at the end of the stream and on a negative value for an error or a gap,
    // so only 0 means that all of it was decoded.
    return got == 0;
}

class AssetArchiveTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so an unbuilt archive shows as one
    // clear message.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kDataPath)) << kDataPath << " was not built";
    }
};

TEST_F(AssetArchiveTest, EveryEntryIsPresentDeflatedWithinItsBufferAndDecodes) {
    Archive archive(kDataPath);
    ASSERT_NE(archive.za, nullptr);
    for (const Expected& e : Catalogue()) {
        SCOPED_TRACE(e.name);
        std::vector<uint8_t> data;
        zip_stat_t st;
        ASSERT_TRUE(archive.Read(e.name, data, st)) << "missing or unreadable";
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        // The limit applies to the inflated size, since that is what lands in the buffer, and not
        // to the deflated size in the archive.
        EXPECT_LE(st.size, e.limit);
        EXPECT_GT(st.size, 0u);
        switch (e.kind) {
            case Kind::Font:
                // Fatal, because the lines below index into the data.
                ASSERT_GE(data.size(), 4u);
                EXPECT_EQ(data[0], 0);  // TrueType outlines: version 1.0
                EXPECT_EQ(data[1], 1);
                break;
            case Kind::Music:
            case Kind::Sound: {
                OggInfo info;
                ASSERT_TRUE(DecodeOggInfo(data, info));
                EXPECT_EQ(info.channels, 2);
                EXPECT_TRUE(info.rate == 44100 || info.rate == 48000) << info.rate;
                if (e.kind == Kind::Music) {
                    EXPECT_GE(info.seconds, 45.0);
                    EXPECT_LE(info.seconds, 90.0);
                } else {
                    EXPECT_LE(info.seconds, 5.0);
                }
                break;
            }
            // The three picture kinds share the size check; Keyed and Opaque add their own below.
            default: {
                Rgba img;
                ASSERT_TRUE(DecodePng(data, img));
                EXPECT_EQ(img.w, e.width);
                EXPECT_EQ(img.h, e.height);
                if (e.kind == Kind::Keyed) {
                    EXPECT_EQ(InteriorBlackPixels(img), 0) << "black inside the shape";
                    EXPECT_EQ(DarkEdgePixels(img), 0) << "dark fringe around the shape";
                    // Without any black at all both counts above would be 0, so this check also
                    // proves that there is a background to key out.
                    EXPECT_TRUE(IsBlack(img.At(0, 0))) << "corner should be keyed out";
                }
                if (e.kind == Kind::Opaque) {
                    // Sampling every seventh pixel both ways keeps the large cards quick: 3840 x
                    // 2560 needs 549 x 366 samples. The first pixel that is not opaque ends the
                    // test.
                    for (int y = 0; y < img.h; y += 7)
                        for (int x = 0; x < img.w; x += 7) ASSERT_EQ(img.At(x, y)[3], 255);
                }
            }
        }
    }
}

// The 1920-wide studio cards are the 3840-wide ones drawn at half the size:
// each matches its big card averaged over 2 x 2 pixels, so a screen shows the
// same card whichever of the two it reads.
TEST_F(AssetArchiveTest, SmallStudioCardsAreTheBigOnesAtHalfTheSize) {
    Archive archive(kDataPath);
    ASSERT_NE(archive.za, nullptr);
    for (const char* card : {"3x2", "4x3", "5x4", "16x9", "16x10", "17x9", "21x9", "32x9"}) {
        const std::string big = std::string("ovh_") + card + ".png";
        const std::string small = std::string("ovh_") + card + "_1920.png";
        SCOPED_TRACE(small);
        std::vector<uint8_t> data;
        zip_stat_t st;
        Rgba b, s;
        ASSERT_TRUE(archive.Read(big, data, st));
        ASSERT_TRUE(DecodePng(data, b));
        ASSERT_TRUE(archive.Read(small, data, st));
        ASSERT_TRUE(DecodePng(data, s));
        ASSERT_EQ(s.w * 2, b.w);
        // Widths halve exactly, but a rounded height may be one row off: the 17:9 card has 1017
        // rows, and twice that is 2034 against 2033.
        ASSERT_LE(std::abs(s.h * 2 - b.h), 1);
        // The height the game fits the big card to at that width: a 1920-wide
        // screen shows the small card as it is.
        ASSERT_EQ(s.w, zelvan::ui::kSmallLogoWidth);
        EXPECT_EQ(s.h, zelvan::base::FitStudioLogo(b.w, b.h, s.w, s.h).Height);
        double total = 0;
        int far = 0, count = 0;
        // The first condition keeps the 2 x 2 block inside the big card. For the 17:9 card, row
        // 1016 would need big row 2033, one past the last, so it is not compared.
        for (int y = 0; y * 2 + 1 < b.h && y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // Adding 2 before the division by 4 rounds to the nearest level: a sum of 10
                    // gives 3, where plain division would give 2.
                    const int average =
                        (b.At(2 * x, 2 * y)[c] + b.At(2 * x + 1, 2 * y)[c] +
                         b.At(2 * x, 2 * y + 1)[c] + b.At(2 * x + 1, 2 * y + 1)[c] + 2) /
                        4;
                    const int d = std::abs(average - s.At(x, y)[c]);
                    total += d;
                    // Adds 1 for a channel value that is more than 48 levels off. These are
                    // channel values and not pixels, as is count.
                    far += d > 48;
                    ++count;
                }
            }
        // Anti-aliased edges differ by a level or two (the 17:9 card, half a row
        // apart, by more); a card laid out otherwise would differ by the whole
        // contrast of the lettering over large areas.
        EXPECT_LT(total / count, 0.5);
        EXPECT_LT(double(far) / count, 0.002);
    }
}

// Points that the game writes opaque text on: they must be exactly the text
// background colour so the text boxes melt into the picture.
TEST_F(AssetArchiveTest, TextAreasAreInTheTextBackgroundColour) {
    const struct {
        const char* name;
        int x, y;
    } probes[] = {
        {"gui_level.png", 352, 128},        {"gui_level.png", 300, 90},
        {"gui_level.png", 404, 166},        {"gui_time.png", 352, 128},
        {"settings.png", 80, 160},          {"settings.png", 1566, 820},
        {"settings.png", 823, 500},         {"credits.png", 494, 155},
        {"credits.png", 120, 960},          {"credits.png", 868, 200},
        {"settings_template.png", 70, 62},  {"settings_template.png", 1576, 40},
        {"settings_template.png", 823, 86},
    };
    Archive archive(kDataPath);
    ASSERT_NE(archive.za, nullptr);
    for (const auto& p : probes) {
        SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(p.x) + "," +
                     std::to_string(p.y));
        std::vector<uint8_t> data;
        zip_stat_t st;
        Rgba img;
        ASSERT_TRUE(archive.Read(p.name, data, st));
        ASSERT_TRUE(DecodePng(data, img));
        const uint8_t* px = img.At(p.x, p.y);
        EXPECT_EQ(px[0], 49);
        EXPECT_EQ(px[1], 68);
        EXPECT_EQ(px[2], 121);
        // Alpha matters as well: a see-through spot would let the backdrop mix into the colour,
        // while the text's own box stays solid.
        EXPECT_EQ(px[3], 255);
    }
}

TEST_F(AssetArchiveTest, PanelTitleBandIsCentredOnRow42AndButtonsHaveTheirColours) {
    Archive archive(kDataPath);
    ASSERT_NE(archive.za, nullptr);
    // Decoding runs only if the read succeeded, so a partly filled buffer never reaches DecodePng.
    auto load = [&](const std::string& name, Rgba& img) {
        std::vector<uint8_t> data;
        zip_stat_t st;
        return archive.Read(name, data, st) && DecodePng(data, img);
    };
    for (const char* panel : {"main_menu.png", "start_menu.png", "quit.png", "ingame_menu.png",
                              "settings.png", "credits.png"}) {
        SCOPED_TRACE(panel);
        Rgba img;
        ASSERT_TRUE(load(panel, img));
        // The band is opaque and pink across row 42, and symmetric about it.
        const uint8_t* mid = img.At(img.w / 2, 42);
        EXPECT_EQ(mid[3], 255);
        // Pink is tested by the order of the channels and a margin, so the exact shade may change
        // without breaking the test.
        EXPECT_GT(mid[0], mid[2]);
        EXPECT_GT(mid[0], mid[1] + 80);
        // Walks up and down from row 42 as long as red exceeds blue. A blue panel colour such as
        // 49, 68, 121 ends the walk, so top and bottom are the band's first and last rows in the
        // middle column.
        int top = 42, bottom = 42;
        while (top > 0 && img.At(img.w / 2, top - 1)[0] > img.At(img.w / 2, top - 1)[2]) --top;
        while (bottom + 1 < img.h &&
               img.At(img.w / 2, bottom + 1)[0] > img.At(img.w / 2, bottom + 1)[2])
            ++bottom;
        // The middle is a whole-number mean and may be 2 rows off. A band on rows 10 to 75 gives
        // 42 and passes; one on rows 10 to 81 gives 45 and fails.
        EXPECT_LE(std::abs((top + bottom) / 2 - 42), 2) << top << ".." << bottom;
    }
    const struct {
        const char* name;
        bool pink;
    } buttons[] = {{"button_long_blue.png", false},   {"button_long_pink.png", true},
                   {"button_delete_blue.png", false}, {"button_delete_pink.png", true},
                   {"button_small_off.png", false},   {"button_small_on.png", true}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        Rgba img;
        ASSERT_TRUE(load(b.name, img));
        const uint8_t* p = img.At(8, img.h / 2);  // on the face, clear of any icon
        // Wide margins instead of exact colours allow a change of shade but catch a pair whose two
        // files were swapped.
        if (b.pink) {
            EXPECT_GT(p[0], p[2]);
            EXPECT_GT(p[0], p[1] + 100);
        } else {
            EXPECT_GT(p[2], p[0] + 60);
        }
    }
}

TEST_F(AssetArchiveTest, BackdropTilesAreSeamless) {
    Archive archive(kDataPath);
    ASSERT_NE(archive.za, nullptr);
    for (const char* name : {"watermelon_pink_tile.png", "watermelon_blue_tile.png"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> data;
        zip_stat_t st;
        Rgba img;
        ASSERT_TRUE(archive.Read(name, data, st));
        ASSERT_TRUE(DecodePng(data, img));
        // Opposite edges meet when tiled: they must differ no more than two
        // neighbouring columns inside the picture do.
        auto column_diff = [&](int a, int b) {
            // The mean absolute difference per channel value between two columns, so the result
            // stays on the 0 to 255 scale whatever the picture's height. row_diff does the same
            // for two rows.
            double sum = 0;
            for (int y = 0; y < img.h; ++y)
                for (int c = 0; c < 3; ++c) sum += std::abs(img.At(a, y)[c] - img.At(b, y)[c]);
            return sum / (img.h * 3);
        };
        auto row_diff = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < img.w; ++x)
                for (int c = 0; c < 3; ++c) sum += std::abs(img.At(x, a)[c] - img.At(x, b)[c]);
            return sum / (img.w * 3);
        };
        // For a 1024-wide tile this pairs column 1023 with column 0, which touch where one copy
        // ends and the next begins.
        EXPECT_LT(column_diff(img.w - 1, 0), 6.0);
        EXPECT_LT(row_diff(img.h - 1, 0), 6.0);
        // And the edges are not simply blank: the pattern crosses them.
        double edge_activity = 0;
        // Compares the left column with its own top pixel. A column of a single colour sums to 0
        // and fails, though it could pass the seam checks above with ease.
        for (int y = 0; y < img.h; ++y)
            for (int c = 0; c < 3; ++c)
                edge_activity += std::abs(img.At(0, y)[c] - img.At(0, 0)[c]);
        EXPECT_GT(edge_activity, 0.0);
    }
}

TEST_F(AssetArchiveTest, BackdropsAreQuiet) {
    // Behind the board and the panels the pattern must stay faint: the spread
    // of brightness over the tile is small, the odd motif included.
    Archive archive(kDataPath);
    ASSERT_NE(archive.za, nullptr);
    for (const char* name : {"watermelon_pink_tile.png", "watermelon_blue_tile.png"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> data;
        zip_stat_t st;
        Rgba img;
        ASSERT_TRUE(archive.Read(name, data, st));
        ASSERT_TRUE(DecodePng(data, img));
        std::vector<double> luma;
        // Every second pixel both ways is enough for the statistics: a 1024 x 1024 tile gives 512
        // x 512 = 262144 values.
        for (int y = 0; y < img.h; y += 2)
            for (int x = 0; x < img.w; x += 2) {
                const uint8_t* p = img.At(x, y);
                // The usual luma weights add up to 1, so brightness stays on the 0 to 255 scale
                // that the limits below are given in.
                luma.push_back(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
            }
        double mean = 0;
        for (double v : luma) mean += v;
        mean /= double(luma.size());
        double var = 0;
        for (double v : luma) var += (v - mean) * (v - mean);
        std::sort(luma.begin(), luma.end());
        // The 1st and 99th percentiles, which need the sorted order. With 262144 values they are
        // at indices 2621 and 259523, so a few stray pixels cannot decide the result. At least 100
        // values are needed, or the upper index would be past the end.
        const double low = luma[luma.size() / 100], high = luma[luma.size() - luma.size() / 100];
        // The standard deviation judges the tile as a whole, while the percentile range also
        // catches a strong motif that covers only a small part of it.
        EXPECT_LT(std::sqrt(var / double(luma.size())), 5.0);
        EXPECT_LT(high - low, 20.0) << low << ".." << high;
    }
}

// Stands apart from the fixture, whose SetUp demands the other archive.
TEST(LanguageArchiveTest, HoldsEveryLanguageFileDeflatedUnderItsOwnName) {
    ASSERT_TRUE(std::filesystem::exists(kLanguagesPath)) << kLanguagesPath << " was not built";
    std::vector<std::string> expected;
    const std::filesystem::path dir =
        std::filesystem::path(ZELVAN_SOURCE_DIR) / "assets" / "languages";
    // If the directory is absent the expected list stays empty, and then only an archive without
    // entries matches.
    if (std::filesystem::is_directory(dir))
        for (const auto& f : std::filesystem::directory_iterator(dir))
            if (f.path().extension() == ".language")
                expected.push_back(f.path().filename().string());
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    Archive archive(kLanguagesPath);
    ASSERT_NE(archive.za, nullptr) << "not a readable archive";
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.za, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(archive.za, zip_uint64_t(i), 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        names.push_back(st.name);
    }
    std::sort(names.begin(), names.end());
    // Comparing the whole lists catches a missing, extra or doubled entry, and also a name stored
    // with a folder in front of it.
    EXPECT_EQ(names, expected);
}

}  // namespace
