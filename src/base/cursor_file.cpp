/*
 * Decodes Windows cursor and icon files into one RGBA picture and a hot spot. ReadCursorFile looks
 * at the leading tag: a RIFF file has its chunks listed to find the first frame, which is itself a
 * complete icon directory, and other data is read as such a directory at once. The directory
 * reader picks one entry and passes its bytes to the PNG or the bitmap reader. All of them work on
 * a Bytes view whose accessors do not check bounds, so a Has test has to come before each read.
 */
#include "base/cursor_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zelvan::base {

namespace {

// A bounds-checked view of little-endian bytes.
struct Bytes {
    const uint8_t* Data = nullptr;
    size_t Size = 0;

    // Subtracting from Size rather than adding offset and length keeps huge values from a file
    // from wrapping round.
    bool Has(size_t offset, size_t length) const {
        return offset <= Size && length <= Size - offset;
    }
    uint16_t U16(size_t o) const { return uint16_t(Data[o] | (Data[o + 1] << 8)); }
    uint32_t U32(size_t o) const {
        return uint32_t(Data[o]) | (uint32_t(Data[o + 1]) << 8) | (uint32_t(Data[o + 2]) << 16) |
               (uint32_t(Data[o + 3]) << 24);
    }
    int32_t I32(size_t o) const { return int32_t(U32(o)); }
    bool Tag(size_t o, const char* tag) const { return std::memcmp(Data + o, tag, 4) == 0; }
    // The caller must have checked the range; offsets in the new view count from its own start.
    Bytes Sub(size_t offset, size_t length) const { return {Data + offset, length}; }
};

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

bool ReadPngImage(Bytes b, Image& out) {
    // Check the declared size before the decoder allocates anything.
    if (!b.Has(0, 24) || !b.Tag(12, "IHDR")) return false;
    // PNG stores its numbers high byte first, so U32 cannot be used here.
    const uint32_t w = (uint32_t(b.Data[16]) << 24) | (uint32_t(b.Data[17]) << 16) |
                       (uint32_t(b.Data[18]) << 8) | b.Data[19];
    const uint32_t h = (uint32_t(b.Data[20]) << 24) | (uint32_t(b.Data[21]) << 16) |
                       (uint32_t(b.Data[22]) << 8) | b.Data[23];
    if (w == 0 || h == 0 || w > uint32_t(kMaxCursorSide) || h > uint32_t(kMaxCursorSide))
        return false;
    return DecodePng(b.Data, b.Size, false, out);
}

// A device-independent bitmap as stored in icon and cursor files: the colour
// ("XOR") bitmap of twice the image height, bottom-up, followed by a 1-bit
// transparency ("AND") mask.
bool ReadDibImage(Bytes b, Image& out) {
    if (!b.Has(0, 40)) return false;
    const uint32_t headerSize = b.U32(0);
    if (headerSize < 40 || !b.Has(0, headerSize)) return false;
    const int32_t width = b.I32(4);
    const int32_t doubledHeight = b.I32(8);
    const uint16_t bitCount = b.U16(14);
    const uint32_t compression = b.U32(16);
    const uint32_t coloursUsed = b.U32(32);
    if (width <= 0 || width > kMaxCursorSide || doubledHeight <= 0 ||
        doubledHeight > 2 * kMaxCursorSide)
        return false;
    // The stored height counts colour and mask rows together: 64 means a 32-row picture. A value
    // of 1 halves to 0 and is rejected next.
    const int32_t height = doubledHeight / 2;
    if (height <= 0) return false;
    if (compression != 0) return false;  // only uncompressed RGB bitmaps
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;

    size_t paletteCount = 0;
    if (bitCount <= 8) {
        const size_t full = size_t(1) << bitCount;
        // Zero colours used means a full palette, such as 16 entries at 4 bits. 24-bit and 32-bit
        // pixels are read with no palette, directly after the header.
        paletteCount = coloursUsed == 0 ? full : coloursUsed;
        if (paletteCount > full) return false;
    }
    const size_t paletteOffset = headerSize;
    const size_t pixelOffset = paletteOffset + paletteCount * 4;
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, rounded up to 8
    // words or 32 bytes. The mask follows the same rule at 1 bit a pixel.
    const size_t stride = (size_t(width) * bitCount + 31) / 32 * 4;
    const size_t maskStride = (size_t(width) + 31) / 32 * 4;
    const size_t maskOffset = pixelOffset + stride * size_t(height);
    if (!b.Has(pixelOffset, stride * size_t(height))) return false;
    // A missing mask is not an error yet, since a 32-bit bitmap with alpha does not need one.
    const bool hasMask = b.Has(maskOffset, maskStride * size_t(height));

    Image img;
    if (!MakeBlankImage(width, height, img)) return false;
    bool anyAlpha = false;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* src = b.Data + pixelOffset + size_t(row) * stride;
        // The first stored row is the bottom one, so it goes to the last row of the image.
        uint8_t* dst = img.Pixel(0, height - 1 - row);
        for (int32_t x = 0; x < width; ++x, dst += 4) {
            uint8_t r, g, bl, a = 255;
            if (bitCount == 32) {
                const uint8_t* p = src + size_t(x) * 4;
                bl = p[0], g = p[1], r = p[2], a = p[3];
                // Some 32-bit bitmaps leave the fourth byte zero throughout; without this flag
                // they would come out wholly transparent.
                anyAlpha = anyAlpha || a != 0;
            } else if (bitCount == 24) {
                const uint8_t* p = src + size_t(x) * 3;
                bl = p[0], g = p[1], r = p[2];
            } else {
                const size_t bit = size_t(x) * bitCount;
                const uint32_t byte = src[bit / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 has shift 4 (the
                // high half of the byte) and pixel 1 has shift 0.
                const uint32_t shift = 8 - bitCount - uint32_t(bit % 8);
                const size_t index = (byte >> shift) & ((1u << bitCount) - 1);
                // A short palette can be overrun by a pixel's index, which would read colours from
                // the pixel data.
                if (index >= paletteCount) return false;
                const uint8_t* p = b.Data + paletteOffset + index * 4;
                bl = p[0], g = p[1], r = p[2];
            }
            dst[0] = r, dst[1] = g, dst[2] = bl, dst[3] = a;
        }
    }

    // A 32-bit bitmap with any alpha carries its own transparency; every other
    // bitmap needs the mask (set bits are transparent).
    const bool useAlpha = bitCount == 32 && anyAlpha;
    if (!useAlpha) {
        if (!hasMask) return false;
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t* mask = b.Data + maskOffset + size_t(row) * maskStride;
            uint8_t* dst = img.Pixel(0, height - 1 - row);
            for (int32_t x = 0; x < width; ++x, dst += 4) {
                // Pixel 10 is bit 5 of byte 1: 10 / 8 is 1, and 7 - 10 % 8 is 5.
                const bool clear = (mask[x / 8] >> (7 - x % 8)) & 1;
                if (clear) {
                    dst[0] = dst[1] = dst[2] = dst[3] = 0;
                } else {
                    dst[3] = 255;
                }
            }
        }
    }
    out = std::move(img);
    return true;
}

// An icon directory with type 2 (cursor, with hot spots) or 1 (icon).
bool ReadIconDirectory(Bytes b, CursorImage& out) {
    if (!b.Has(0, 6)) return false;
    const uint16_t reserved = b.U16(0), type = b.U16(2), count = b.U16(4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
    if (!b.Has(6, size_t(count) * 16)) return false;

    // The entry nearest the usual 32-pixel pointer size, first of equals.
    size_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        // The width is a single byte, in which 0 stands for 256.
        const int32_t w = b.Data[6 + i * 16] == 0 ? 256 : b.Data[6 + i * 16];
        const int32_t distance = std::abs(w - 32);
        // The strict comparison keeps the earlier entry on a tie: 16 and 48 are both 16 away from
        // 32.
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    const size_t entry = 6 + best * 16;
    const uint32_t length = b.U32(entry + 8);
    const uint32_t offset = b.U32(entry + 12);
    // At least 8 bytes are needed for the signature comparison below.
    if (length < 8 || !b.Has(offset, length)) return false;
    const Bytes image = b.Sub(offset, length);

    CursorImage result;
    const bool png = std::memcmp(image.Data, kPngSignature, 8) == 0;
    if (!(png ? ReadPngImage(image, result.Picture) : ReadDibImage(image, result.Picture)))
        return false;
    // In an icon these two fields do not hold a hot spot, so it stays at 0, 0.
    if (type == 2) {
        // A hot spot outside the picture is pulled onto its nearest edge pixel.
        result.HotSpotX = std::min<int32_t>(b.U16(entry + 4), result.Picture.width - 1);
        result.HotSpotY = std::min<int32_t>(b.U16(entry + 6), result.Picture.height - 1);
    }
    out = std::move(result);
    return true;
}

struct Chunk {
    size_t Offset = 0;  // of the chunk's data
    size_t Length = 0;
    // Not null-terminated, so compare it with memcmp over 4 bytes.
    char Id[4]{};
};

// The chunks of a RIFF body; false when a chunk runs past the end.
bool ListChunks(Bytes b, size_t begin, std::vector<Chunk>& chunks) {
    size_t pos = begin;
    while (pos < b.Size) {
        if (!b.Has(pos, 8)) return false;
        Chunk c;
        std::memcpy(c.Id, b.Data + pos, 4);
        c.Length = b.U32(pos + 4);
        c.Offset = pos + 8;
        // Each listed chunk is known to lie inside the view, which lets callers read its data
        // after checking only its Length.
        if (!b.Has(c.Offset, c.Length)) return false;
        chunks.push_back(c);
        pos = c.Offset + c.Length;
        if (c.Length % 2 == 1 && pos < b.Size) ++pos;  // chunks are padded to even sizes
        // Bounds the memory a file made of countless empty chunks can take.
        if (chunks.size() > 65536) return false;
    }
    return true;
}

bool ReadAnimatedCursor(Bytes b, CursorImage& out) {
    const uint32_t riffLength = b.U32(4);
    if (riffLength < 4) return false;
    // The RIFF length is often off by a little in the wild; trust the file end.
    const Bytes body = b.Sub(0, std::min(b.Size, 8 + size_t(riffLength)));
    std::vector<Chunk> chunks;
    // Chunks start at 12, after the RIFF tag, the length and the ACON tag.
    if (!ListChunks(body, 12, chunks)) return false;

    bool haveHeader = false;
    uint32_t flags = 0;
    size_t firstFrame = 0;
    std::vector<Chunk> frames;
    for (const Chunk& c : chunks) {
        if (std::memcmp(c.Id, "anih", 4) == 0) {
            // The flags are the last 4 of the 36 header bytes, at offset 32.
            if (c.Length < 36) return false;
            haveHeader = true;
            flags = body.U32(c.Offset + 32);
        } else if (std::memcmp(c.Id, "seq ", 4) == 0) {
            // The sequence lists frame numbers in playing order, so its first value picks the
            // frame shown first. Without a sequence that is frame 0.
            if (c.Length >= 4) firstFrame = body.U32(c.Offset);
        } else if (std::memcmp(c.Id, "LIST", 4) == 0 && c.Length >= 4 &&
                   body.Tag(c.Offset, "fram") && frames.empty()) {
            std::vector<Chunk> inner;
            // The view is cut at the end of the list but still starts at 0, so the offsets found
            // remain valid in body, where the chosen frame is read later. The 4 skips the list's
            // own tag.
            if (!ListChunks(body.Sub(0, c.Offset + c.Length), c.Offset + 4, inner)) return false;
            for (const Chunk& f : inner)
                if (std::memcmp(f.Id, "icon", 4) == 0) frames.push_back(f);
        }
    }
    // Without the icon flag the frames are raw bitmaps, which we do not read.
    if (!haveHeader || (flags & 1) == 0 || firstFrame >= frames.size()) return false;
    const Chunk& frame = frames[firstFrame];
    return ReadIconDirectory(body.Sub(frame.Offset, frame.Length), out);
}

}  // namespace

bool ReadCursorFile(const uint8_t* data, size_t size, CursorImage& out) {
    if (data == nullptr) return false;
    const Bytes b{data, size};
    // Data too short for a RIFF header falls through to the directory reader, which makes its own
    // length checks.
    if (b.Has(0, 12) && b.Tag(0, "RIFF")) {
        return b.Tag(8, "ACON") && ReadAnimatedCursor(b, out);
    }
    return ReadIconDirectory(b, out);
}

}  // namespace zelvan::base
