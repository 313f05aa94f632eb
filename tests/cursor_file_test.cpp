/*
 * Builds cursor files byte by byte in memory and hands them to ReadCursorFile, so the tests need
 * no sample files. The bitmap and PNG helpers make the image data, CurFile puts a directory in
 * front of it, and AniFile wraps whole cursor files as frames of a RIFF container. The tests
 * compare the decoded pixels and hot spots with the values written. Truncated and patched files
 * must be refused, while randomly altered ones may be read as long as the picture stays within its
 * limits.
 */
#include "base/cursor_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <random>

using namespace zelvan::base;

namespace {

// Appends fields in file order; each call returns the writer so that they chain. U8 keeps the low
// byte only, which makes the wider fields little-endian: U16(0x0128) appends 28 01.
struct Writer {
    std::vector<uint8_t> b;
    Writer& U8(uint32_t v) {
        b.push_back(uint8_t(v));
        return *this;
    }
    Writer& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Writer& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    // Copies exactly four bytes, so a shorter id needs padding, as in "seq " with its space.
    Writer& Tag(const char* t) {
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    Writer& Add(const std::vector<uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// The members stand in the byte order of a 32-bit bitmap pixel, so {0, 0, 255, 255} is opaque red.
struct Bgra {
    uint8_t b, g, r, a;
};

// The height is written doubled because a cursor's bitmap counts its colour rows and its mask rows
// together. A coloursUsed of 0 means the full palette of the bit depth, such as two entries for 1
// bit.
std::vector<uint8_t> DibHeader(int32_t w, int32_t h, uint16_t bits, uint32_t coloursUsed = 0) {
    Writer d;
    d.U32(40).U32(uint32_t(w)).U32(uint32_t(h * 2)).U16(1).U16(bits).U32(0).U32(0);
    d.U32(0).U32(0).U32(coloursUsed).U32(0);
    return d.b;
}

// Mask rows are given top-down as strings, '1' transparent.
std::vector<uint8_t> AndMask(const std::vector<std::string>& rows) {
    // Bitmaps store their bottom row first, so the rows are taken from last to first. The loop
    // tests r before lowering it, which lets the unsigned counter handle row 0 and then stop.
    Writer m;
    for (size_t r = rows.size(); r-- > 0;) {
        const std::string& row = rows[r];
        // Each row is padded to a multiple of 32 bits: 3 pixels take (3 + 31) / 32 * 4 = 4 bytes,
        // 33 pixels take 8.
        const size_t stride = (row.size() + 31) / 32 * 4;
        std::vector<uint8_t> bytes(stride, 0);
        // The leftmost pixel is the highest bit of its byte, so "001" gives 0x20.
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == '1') bytes[x / 8] |= uint8_t(0x80 >> (x % 8));
        m.Add(bytes);
    }
    return m.b;
}

// A 32-bit bitmap; pixels top-down.
std::vector<uint8_t> Dib32(int32_t w, int32_t h, const std::vector<Bgra>& px,
                           const std::vector<std::string>& mask) {
    Writer d;
    d.Add(DibHeader(w, h, 32));
    for (int32_t y = h - 1; y >= 0; --y)
        for (int32_t x = 0; x < w; ++x) {
            const Bgra& p = px[size_t(y * w + x)];
            d.U8(p.b).U8(p.g).U8(p.r).U8(p.a);
        }
    return d.Add(AndMask(mask)).b;
}

struct Entry {
    uint8_t w, h;
    uint16_t hotX, hotY;
    std::vector<uint8_t> image;
};

// Type 2 is a cursor, 1 an icon. Image offsets count from the start of the file, past the 6-byte
// header and 16 bytes for each entry: a single image starts at 22, the first of two at 38.
std::vector<uint8_t> CurFile(const std::vector<Entry>& entries, uint16_t type = 2) {
    Writer f;
    f.U16(0).U16(type).U16(uint16_t(entries.size()));
    uint32_t offset = 6 + 16 * uint32_t(entries.size());
    for (const Entry& e : entries) {
        f.U8(e.w).U8(e.h).U8(0).U8(0).U16(e.hotX).U16(e.hotY);
        f.U32(uint32_t(e.image.size())).U32(offset);
        offset += uint32_t(e.image.size());
    }
    for (const Entry& e : entries) f.Add(e.image);
    return f.b;
}

std::vector<uint8_t> OnePixelCursor(Bgra colour, uint16_t hot = 0) {
    return CurFile({{1, 1, hot, hot, Dib32(1, 1, {colour}, {"0"})}});
}

// The length field holds the size without padding, yet odd data is followed by one zero byte. The
// 3-byte "junk" chunk therefore declares 3 and takes 8 + 4 = 12 bytes.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& data) {
    Writer c;
    c.Tag(id).U32(uint32_t(data.size())).Add(data);
    if (data.size() % 2) c.U8(0);
    return c.b;
}

// The "junk" chunk makes the reader step over an id it has no use for, including its padding byte.
// A flags value of 1 says that the frames are complete icon or cursor files. An empty seq leaves
// the sequence chunk out, and the step count then equals the frame count.
std::vector<uint8_t> AniFile(const std::vector<std::vector<uint8_t>>& frames,
                             const std::vector<uint32_t>& seq, uint32_t flags = 1) {
    Writer anih;
    anih.U32(36)
        .U32(uint32_t(frames.size()))
        .U32(uint32_t(seq.empty() ? frames.size() : seq.size()));
    anih.U32(0).U32(0).U32(0).U32(0).U32(10).U32(flags);
    Writer list;
    list.Tag("fram");
    for (const auto& f : frames) list.Add(Chunk("icon", f));
    Writer body;
    body.Tag("ACON").Add(Chunk("anih", anih.b)).Add(Chunk("junk", {1, 2, 3}));
    if (!seq.empty()) {
        Writer s;
        for (uint32_t v : seq) s.U32(v);
        body.Add(Chunk("seq ", s.b));
    }
    body.Add(Chunk("LIST", list.b));
    Writer riff;
    riff.Tag("RIFF").U32(uint32_t(body.b.size())).Add(body.b);
    return riff.b;
}

std::vector<uint8_t> Png(int32_t w, int32_t h, const std::vector<uint8_t>& rgba) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(w);
    png.height = uint32_t(h);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size needed; the second call writes the file and
    // sets size to the bytes really used.
    png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

using Px = std::vector<uint8_t>;
// Returns the four bytes by value, so that one EXPECT_EQ compares the whole pixel in RGBA order.
Px At(const CursorImage& c, int32_t x, int32_t y) {
    const uint8_t* p = c.Picture.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

bool Read(const std::vector<uint8_t>& bytes, CursorImage& out) {
    return ReadCursorFile(bytes.data(), bytes.size(), out);
}

}  // namespace

TEST(CursorFile, Static32BitWithAlpha) {
    // Red, green and blue sit in different corners, so a flipped row order or swapped red and blue
    // channels would fail. The mask calls every pixel transparent, so the opaque ones can come
    // only from the alpha channel.
    const std::vector<uint8_t> file =
        CurFile({{2, 2, 1, 0,
                  Dib32(2, 2, {{0, 0, 255, 255}, {0, 255, 0, 128}, {255, 0, 0, 255}, {9, 9, 9, 0}},
                        {"11", "11"})}});
    CursorImage c;
    ASSERT_TRUE(Read(file, c));
    ASSERT_EQ(c.Picture.width, 2);
    ASSERT_EQ(c.Picture.height, 2);
    EXPECT_EQ(c.HotSpotX, 1);
    EXPECT_EQ(c.HotSpotY, 0);
    // Stored bottom-up; the alpha channel wins over the mask.
    EXPECT_EQ(At(c, 0, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(c, 1, 0), (Px{0, 255, 0, 128}));
    EXPECT_EQ(At(c, 0, 1), (Px{0, 0, 255, 255}));
    // Only the alpha is checked here; the colour under a fully transparent pixel is left open.
    EXPECT_EQ(At(c, 1, 1)[3], 0);
}

TEST(CursorFile, MaskedBitmaps) {
    // 32 bits without any alpha: the mask decides.
    CursorImage c;
    ASSERT_TRUE(
        Read(CurFile({{2, 1, 0, 0, Dib32(2, 1, {{1, 2, 3, 0}, {4, 5, 6, 0}}, {"01"})}}), c));
    EXPECT_EQ(At(c, 0, 0), (Px{3, 2, 1, 255}));
    // A masked pixel is cleared completely: its stored colour 4, 5, 6 must not remain under the
    // zero alpha.
    EXPECT_EQ(At(c, 1, 0), (Px{0, 0, 0, 0}));

    // 1 bit, 3 x 2, with its rows padded to four bytes.
    Writer one;
    one.Add(DibHeader(3, 2, 1)).U32(0x00000000).U32(0x00ffffff);  // black, white
    one.U8(0b01000000).U8(0).U8(0).U8(0);                         // bottom row: 0 1 0
    one.U8(0b10100000).U8(0).U8(0).U8(0);                         // top row: 1 0 1
    // The mask wins over the colour: the top row 1 0 1 under "001" reads white, black, clear,
    // although its last pixel is stored white.
    one.Add(AndMask({"001", "100"}));
    ASSERT_TRUE(Read(CurFile({{3, 2, 2, 1, one.b}}), c));
    EXPECT_EQ(At(c, 0, 0), (Px{255, 255, 255, 255}));
    EXPECT_EQ(At(c, 1, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(At(c, 2, 0), (Px{0, 0, 0, 0}));
    EXPECT_EQ(At(c, 0, 1), (Px{0, 0, 0, 0}));
    EXPECT_EQ(At(c, 1, 1), (Px{255, 255, 255, 255}));
    EXPECT_EQ(c.HotSpotX, 2);
    EXPECT_EQ(c.HotSpotY, 1);

    // 8 bits with a three-colour palette; 24 bits.
    Writer eight;
    // Only three palette entries are stored, so the pixels start at 40 + 12 and not after a full
    // table of 256. Each entry lies in the file as blue, green, red, zero.
    eight.Add(DibHeader(2, 1, 8, 3)).U32(0).U32(0x00112233).U32(0x00445566);
    eight.U8(2).U8(1).U8(0).U8(0).Add(AndMask({"00"}));
    ASSERT_TRUE(Read(CurFile({{2, 1, 0, 0, eight.b}}), c));
    EXPECT_EQ(At(c, 0, 0), (Px{0x44, 0x55, 0x66, 255}));
    EXPECT_EQ(At(c, 1, 0), (Px{0x11, 0x22, 0x33, 255}));

    // One pixel takes three bytes, and the fourth pads the row.
    Writer rgb;
    rgb.Add(DibHeader(1, 1, 24)).U8(10).U8(20).U8(30).U8(0).Add(AndMask({"0"}));
    ASSERT_TRUE(Read(CurFile({{1, 1, 0, 0, rgb.b}}), c));
    EXPECT_EQ(At(c, 0, 0), (Px{30, 20, 10, 255}));

    // A palette index beyond the palette is damage.
    eight.b[40 + 12] = 3;
    // Byte 40 + 12 is the first pixel. It now holds 3, one past the last palette index, 2.
    EXPECT_FALSE(Read(CurFile({{2, 1, 0, 0, eight.b}}), c));
}

TEST(CursorFile, PngImageSizeChoiceAndHotSpot) {
    std::vector<uint8_t> rgba(4 * 3 * 4, 0);
    rgba[0] = 200, rgba[3] = 255;
    CursorImage c;
    ASSERT_TRUE(Read(CurFile({{4, 3, 2, 2, Png(4, 3, rgba)}}), c));
    EXPECT_EQ(c.Picture.width, 4);
    EXPECT_EQ(c.Picture.height, 3);
    EXPECT_EQ(At(c, 0, 0), (Px{200, 0, 0, 255}));
    EXPECT_EQ(c.HotSpotX, 2);

    // Of several sizes the one nearest 32 pixels.
    auto sized = [](uint8_t w, uint8_t red) {
        // The directory declares w by w while the bitmap is always 1 x 1, so the choice can rest
        // only on the directory. The red value tells which entry was taken.
        return Entry{w, w, 0, 0, Dib32(1, 1, {{0, 0, red, 255}}, {"0"})};
    };
    ASSERT_TRUE(Read(CurFile({sized(16, 1), sized(48, 2), sized(32, 3)}), c));
    EXPECT_EQ(At(c, 0, 0)[0], 3);
    // A directory width of 0 stands for 256, which is 224 away from 32. The sizes 48 and 16 are
    // both 16 away, and 48 is expected to win.
    ASSERT_TRUE(Read(CurFile({sized(0, 1), sized(48, 2), sized(16, 4)}), c));
    EXPECT_EQ(At(c, 0, 0)[0], 2);

    // A hot spot beyond the picture lands on its last pixel; an icon has none.
    ASSERT_TRUE(Read(OnePixelCursor({0, 0, 0, 255}, 40), c));
    EXPECT_EQ(c.HotSpotX, 0);
    EXPECT_EQ(c.HotSpotY, 0);
    // In an icon's entry these two fields hold colour planes and bit depth, so the fives are no
    // hot spot.
    ASSERT_TRUE(Read(CurFile({{1, 1, 5, 5, Dib32(1, 1, {{0, 0, 0, 255}}, {"0"})}}, 1), c));
    EXPECT_EQ(c.HotSpotX, 0);
}

TEST(CursorFile, AnimatedCursorFirstFrame) {
    const auto red = OnePixelCursor({0, 0, 255, 255});
    const auto green = OnePixelCursor({0, 255, 0, 255});
    CursorImage c;
    ASSERT_TRUE(Read(AniFile({red, green}, {}), c));
    EXPECT_EQ(At(c, 0, 0), (Px{255, 0, 0, 255}));
    // With a sequence the first frame shown is the sequence's first.
    ASSERT_TRUE(Read(AniFile({red, green}, {1, 0}), c));
    EXPECT_EQ(At(c, 0, 0), (Px{0, 255, 0, 255}));

    EXPECT_FALSE(Read(AniFile({red, green}, {}, 0), c));  // raw frames
    EXPECT_FALSE(Read(AniFile({}, {}), c));
    // The sequence asks for frame 2 where frame 0 is the only one.
    EXPECT_FALSE(Read(AniFile({red}, {2}), c));
}

TEST(CursorFile, DamagedInputRejected) {
    const std::vector<uint8_t> cur =
        CurFile({{2, 2, 0, 0, Dib32(2, 2, {{1, 1, 1, 255}, {}, {}, {}}, {"00", "00"})}});
    const std::vector<uint8_t> ani = AniFile({cur}, {});
    CursorImage c;
    ASSERT_TRUE(Read(cur, c));
    ASSERT_TRUE(Read(ani, c));
    for (size_t n = 0; n < cur.size(); ++n)
        EXPECT_FALSE(ReadCursorFile(cur.data(), n, c)) << "cur truncated to " << n;
    // Shorter than the LIST chunk it declares: any cut inside the frames.
    for (size_t n = 12; n < ani.size(); ++n)
        EXPECT_FALSE(ReadCursorFile(ani.data(), n, c)) << "ani truncated to " << n;

    // Overwrites bytes in a fresh copy of the good file, keeping its length, so each case differs
    // from a readable file in one field only.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = cur;
        std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
        return f;
    };
    // The bitmap header follows the 6-byte file header and one 16-byte entry. Within it the width
    // is at 4, the doubled height at 8, the bit depth at 14 and the compression at 16.
    const size_t dib = 22;
    const std::vector<std::vector<uint8_t>> bad = {
        patched(4, {0, 0}),                          // no entries
        patched(4, {9, 0}),                          // more entries than the file holds
        patched(2, {3, 0}),                          // not an icon or cursor
        patched(18, {0xf0, 0xff, 0xff, 0xff}),       // image offset past the end
        patched(14, {0xff, 0xff, 0xff, 0xff}),       // image length past the end
        patched(dib + 4, {0, 0, 0, 0}),              // zero width
        patched(dib + 4, {0xe8, 0x03, 0, 0}),        // 1000 wide
        patched(dib + 8, {0xfc, 0xff, 0xff, 0xff}),  // negative height
        patched(dib + 14, {7, 0}),                   // no such bit depth
        patched(dib + 16, {1, 0, 0, 0}),             // compressed
        patched(dib, {0xff, 0xff, 0, 0}),            // header longer than the image
        {0x52, 0x49, 0x46, 0x46, 4, 0, 0, 0, 'A', 'V', 'I', ' '},
    };
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(Read(bad[i], c)) << "case " << i;

    // A PNG cursor declaring a 100000-pixel side is refused before decoding.
    std::vector<uint8_t> png = Png(1, 1, {0, 0, 0, 255});
    // The PNG width is a big-endian number at byte 16, after the 8-byte signature and the length
    // and type of the first chunk: 00 01 86 a0 is 100000.
    png[16] = 0, png[17] = 1, png[18] = 0x86, png[19] = 0xa0;
    EXPECT_FALSE(Read(CurFile({{1, 1, 0, 0, png}}), c));

    // A chunk in the animated cursor running past the end.
    std::vector<uint8_t> longChunk = ani;
    longChunk[16] = 0xff, longChunk[17] = 0xff;  // "anih" length
    EXPECT_FALSE(Read(longChunk, c));
    EXPECT_FALSE(ReadCursorFile(nullptr, 0, c));
}

TEST(CursorFile, RandomCorruptionNeverCrashes) {
    std::vector<uint8_t> rgba(4 * 4 * 4, 90);
    // The first seed leads through the RIFF chunks and the sequence, the second through the mask,
    // as its pixels have no alpha.
    const std::vector<std::vector<uint8_t>> seeds = {
        AniFile({CurFile({{4, 4, 1, 1, Png(4, 4, rgba)}}), OnePixelCursor({1, 2, 3, 4})}, {1}),
        CurFile({{3, 2, 0, 0, Dib32(3, 2, std::vector<Bgra>(6, {5, 6, 7, 0}), {"010", "101"})}}),
    };
    // The fixed seed repeats the same corruptions on every run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    CursorImage c;
    for (const auto& seed : seeds) {
        for (int i = 0; i < 3000; ++i) {
            std::vector<uint8_t> f = seed;
            const int flips = 1 + int(rng() % 4);
            for (int k = 0; k < flips; ++k) f[rng() % f.size()] = uint8_t(rng());
            // Changed bytes may still form a readable file, so success is allowed, but the picture
            // must then be non-empty, within the size limit and contain the hot spot's column.
            if (ReadCursorFile(f.data(), f.size(), c)) {
                ASSERT_FALSE(c.Picture.Empty());
                ASSERT_LE(c.Picture.width, kMaxCursorSide);
                ASSERT_LT(c.HotSpotX, c.Picture.width);
            }
        }
    }
}
