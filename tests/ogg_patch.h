#pragma once
// Rewrites figures in an Ogg Vorbis stream's pages, as a damaged or hostile file would hold
// them, and seals each changed page with a correct checksum so the reader takes it.
#include <cstddef>
#include <cstdint>
#include <vector>

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, starting at 0, taken
// with the page's own checksum field read as zero.
inline uint32_t OggPageCrc(const uint8_t* page, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Start and size of every page, in stream order.
struct OggPageSpan {
    size_t Start = 0;
    size_t Size = 0;
};

inline std::vector<OggPageSpan> OggPages(const std::vector<uint8_t>& ogg) {
    std::vector<OggPageSpan> pages;
    size_t at = 0;
    while (at + 27 <= ogg.size() && ogg[at] == 'O' && ogg[at + 1] == 'g' && ogg[at + 2] == 'g' &&
           ogg[at + 3] == 'S') {
        const size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) break;
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) body += ogg[at + 27 + s];
        const size_t size = 27 + segments + body;
        if (at + size > ogg.size()) break;
        pages.push_back({at, size});
        at += size;
    }
    return pages;
}

inline void SealOggPage(std::vector<uint8_t>& ogg, const OggPageSpan& page) {
    const uint32_t crc = OggPageCrc(ogg.data() + page.Start, page.Size);
    for (int i = 0; i < 4; ++i) ogg[page.Start + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
}

// The identification header stands alone on the first page: after the 27-byte page header
// and its one-entry segment table come type 1, "vorbis", a 4-byte version, the channel
// count (1 byte) and the sample rate (4 bytes, little-endian).
inline std::vector<uint8_t> WithOggHeader(std::vector<uint8_t> ogg, int channels, uint32_t rate) {
    const std::vector<OggPageSpan> pages = OggPages(ogg);
    if (pages.empty() || pages[0].Size < 28 + 16) return {};
    const size_t header = pages[0].Start + 28;
    if (channels >= 0) ogg[header + 11] = uint8_t(channels);
    for (int i = 0; i < 4; ++i) ogg[header + 12 + size_t(i)] = uint8_t(rate >> (8 * i));
    SealOggPage(ogg, pages[0]);
    return ogg;
}

// The last page's granule position (bytes 6 to 13, little-endian) gives the stream's length
// in frames.
inline std::vector<uint8_t> WithOggLength(std::vector<uint8_t> ogg, uint64_t frames) {
    const std::vector<OggPageSpan> pages = OggPages(ogg);
    if (pages.empty()) return {};
    const OggPageSpan last = pages.back();
    for (int i = 0; i < 8; ++i) ogg[last.Start + 6 + size_t(i)] = uint8_t(frames >> (8 * i));
    SealOggPage(ogg, last);
    return ogg;
}

// The sample rate the stream states.
inline uint32_t OggRate(const std::vector<uint8_t>& ogg) {
    if (ogg.size() < 28 + 16) return 0;
    uint32_t rate = 0;
    for (int i = 0; i < 4; ++i) rate |= uint32_t(ogg[28 + 12 + size_t(i)]) << (8 * i);
    return rate;
}
