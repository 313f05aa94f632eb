/*
 * Checks the built-in level catalogue against its own rules and against a few fixed levels.
 * FindLevelRecord turns a level number into a record, a span of bytes inside one shared block;
 * OpenRecord and ReadLevelHeader take the six header bytes off its front, and each byte after them
 * is a cell, holding a kind or 0 for empty. The helpers decode a record into a header, into counts
 * per kind or into text, and the tests compare these with fixed numbers.
 */
#include "core/level_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace zelvan::core;

namespace {

// Dereferences the lookup unchecked, so the level must lie in 1..LevelCount; FindLevelRecord gives
// nullptr outside it.
LevelHeader HeaderOf(int32_t level) {
    RecordCursor cursor = OpenRecord(*FindLevelRecord(level));
    return ReadLevelHeader(cursor);
}

// Walks the raw bytes after the header, so tiles of all layers are counted together: the cells 1 2
// 1 2 2 1 of level 1 give {1: 3, 2: 3}. The map sorts its keys, which lets the invariant test read
// the lowest and highest kind off its ends.
std::map<int32_t, int32_t> KindCounts(const LevelRecord& record) {
    std::map<int32_t, int32_t> counts;
    for (int32_t i = LevelHeaderSize; i < record.Size; ++i) {
        if (record.Bytes[i] != 0) ++counts[record.Bytes[i]];
    }
    return counts;
}

// One layer written as rows separated by '/', '.' empty, a..z kinds 1..26, A..G 27..33.
std::string LayerText(const LevelRecord& record, int32_t layer) {
    const LevelHeader h = [&] {
        RecordCursor c = OpenRecord(record);
        return ReadLevelHeader(c);
    }();
    std::string text;
    for (int32_t r = 0; r <= h.MaxRow; ++r) {
        if (r > 0) text += '/';
        for (int32_t c = 0; c <= h.MaxColumn; ++c) {
            const int8_t v = RecordCell(record, c, r, layer);
            text += v == 0 ? '.' : v <= 26 ? char('a' + v - 1) : char('A' + v - 27);
        }
    }
    return text;
}

}  // namespace

TEST(LevelCatalogue, BlockHoldsEveryRecordBackToBack) {
    // The 76 records hold 76 x 6 = 456 header bytes, and with 11134 cell bytes that makes 11590.
    // Resizing, adding or removing a level changes these totals.
    EXPECT_EQ(LevelCatalogueBytes().size(), 11590u);
    int32_t offset = 0;
    int32_t cellBytes = 0;
    for (int32_t n = 1; n <= LevelCount; ++n) {
        const LevelRecord* record = FindLevelRecord(n);
        ASSERT_NE(record, nullptr) << "level " << n;
        // Compares addresses, not contents: a record must start exactly where the one before it
        // ended, so a gap or overlap shows up at the first level it affects.
        EXPECT_EQ(record->Bytes, LevelCatalogueBytes().data() + offset) << "level " << n;
        const LevelHeader h = HeaderOf(n);
        EXPECT_EQ(record->Size,
                  LevelHeaderSize + (h.MaxColumn + 1) * (h.MaxRow + 1) * (h.MaxLayer + 1))
            << "level " << n;
        offset += record->Size;
        cellBytes += record->Size - LevelHeaderSize;
    }
    EXPECT_EQ(offset, 11590);
    EXPECT_EQ(cellBytes, 11134);
}

TEST(LevelCatalogue, NumbersOutsideTheCatalogueHaveNoRecord) {
    for (int32_t n : {-1, 0, 77, 78, 127, 1000}) {
        EXPECT_EQ(FindLevelRecord(n), nullptr) << n;
        EXPECT_EQ(LevelMusicTrack(n), 0) << n;
    }
}

TEST(LevelCatalogue, EveryRecordKeepsTheLevelInvariants) {
    for (int32_t n = 1; n <= LevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelRecord& record = *FindLevelRecord(n);
        const LevelHeader h = HeaderOf(n);
        // 1 and 2: tile count, three per triple, matches the filled cells.
        EXPECT_EQ(h.TileCount, 3 * h.TripleCount);
        int32_t filled = 0;
        for (int32_t i = LevelHeaderSize; i < record.Size; ++i) filled += record.Bytes[i] != 0;
        EXPECT_EQ(filled, h.TileCount);
        // 3 and 4: kinds 1..K without a gap, each 3 or 6 times.
        const auto counts = KindCounts(record);
        ASSERT_FALSE(counts.empty());
        const int32_t kinds = counts.rbegin()->first;
        EXPECT_GE(kinds, 2);
        EXPECT_LE(kinds, 33);
        // With 1 as the lowest kind, having as many kinds as the highest number means none is
        // skipped: kinds 1, 2 and 4 would give a size of 3 against a highest of 4.
        EXPECT_EQ(static_cast<int32_t>(counts.size()), kinds);
        EXPECT_EQ(counts.begin()->first, 1);
        for (const auto& [kind, count] : counts) {
            EXPECT_TRUE(count == 3 || count == 6) << "kind " << kind << " x" << count;
        }
        // 5: extent.
        EXPECT_GE(h.MaxLayer, 0);
        EXPECT_LE(h.MaxLayer, 2);
        EXPECT_LE(h.MaxColumn, 13);
        EXPECT_LE(h.MaxRow, 5);
        EXPECT_GE(h.LastSlotIndex, 2);
        EXPECT_LE(h.LastSlotIndex, 9);
        // 6: nothing floats.
        for (int32_t l = 1; l <= h.MaxLayer; ++l) {
            for (int32_t r = 0; r <= h.MaxRow; ++r) {
                for (int32_t c = 0; c <= h.MaxColumn; ++c) {
                    if (RecordCell(record, c, r, l) == 0) continue;
                    // One filled cell out of four in the layer below is enough: the tile's own
                    // column and row and the next of each. On the last column or row the + 1 goes
                    // past the extent, so RecordCell has to accept such positions.
                    const bool resting = RecordCell(record, c, r, l - 1) ||
                                         RecordCell(record, c + 1, r, l - 1) ||
                                         RecordCell(record, c, r + 1, l - 1) ||
                                         RecordCell(record, c + 1, r + 1, l - 1);
                    EXPECT_TRUE(resting) << "layer " << l << " row " << r << " column " << c;
                }
            }
        }
    }
}

TEST(LevelCatalogue, LevelOneDecodes) {
    const LevelRecord& record = *FindLevelRecord(1);
    // Six header bytes, then two rows of three cells. The first three bytes are highest indexes,
    // not counts, so 2, 1, 0 stand for 3 columns, 2 rows and 1 layer, and the size is 6 + 3 x 2 x
    // 1 = 12.
    const int8_t expected[] = {2, 1, 0, 2, 6, 3, 1, 2, 1, 2, 2, 1};
    ASSERT_EQ(record.Size, 12);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(record.Bytes[i], expected[i]) << i;
    EXPECT_EQ(LevelMusicTrack(1), 1);

    // The reader hands out the header in order and then the cells.
    RecordCursor cursor = OpenRecord(record);
    const LevelHeader h = ReadLevelHeader(cursor);
    EXPECT_EQ(h.MaxColumn, 2);
    EXPECT_EQ(h.MaxRow, 1);
    EXPECT_EQ(h.MaxLayer, 0);
    EXPECT_EQ(h.TripleCount, 2);
    EXPECT_EQ(h.TileCount, 6);
    EXPECT_EQ(h.LastSlotIndex, 3);
    EXPECT_EQ(cursor.Next, record.Bytes + LevelHeaderSize);
    for (int32_t i = 6; i < 12; ++i) EXPECT_EQ(ReadRecordByte(cursor), expected[i]);
    // A read at the end gives 0, the same value as an empty cell, and leaves the cursor in place,
    // so a caller has to count cells instead of waiting for 0.
    EXPECT_EQ(ReadRecordByte(cursor), 0);  // nothing follows the last cell
    EXPECT_EQ(cursor.Next, record.Bytes + record.Size);
}

TEST(LevelCatalogue, LayersReadBackAsDesigned) {
    struct Case {
        int32_t level;
        int32_t layer;
        const char* text;
    };
    const Case cases[] = {
        {4, 0, "acb./.dca/bad./.cdb"},
        {5, 1, "a../..."},
        {50, 0,
         "..kr.....ky../.Awez...qfnA./sfjwoy.jsxjzo/rzoqgf.vAnepv/.nrex...ixsy./..ck.....cm.."},
        {75, 2,
         "f....to....e../d....ub....k../q....yn....f../j....ca....a../............../"
         ".............."},
        {76, 1, ".jpgednp.../.kfbqihar../tanhmclge../locserkd.../.iqgbqof.../..........."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerText(*FindLevelRecord(c.level), c.layer), c.text) << "level " << c.level;
    }
}

TEST(LevelCatalogue, LevelFourHasThreeSlotsAndHoles) {
    for (int32_t n = 1; n <= LevelCount; ++n) {
        EXPECT_EQ(HeaderOf(n).LastSlotIndex == 2, n == 4) << "level " << n;
    }
    const LevelRecord& record = *FindLevelRecord(4);
    // Arguments run column, row, layer. Row 1 of level 4 reads ".dca", hence 0, 4, 3, 1; with
    // column and row swapped the values would be 3, 4, 1, 3.
    EXPECT_EQ(RecordCell(record, 0, 1, 0), 0);
    EXPECT_EQ(RecordCell(record, 1, 1, 0), 4);
    EXPECT_EQ(RecordCell(record, 2, 1, 0), 3);
    EXPECT_EQ(RecordCell(record, 3, 1, 0), 1);
}

TEST(LevelCatalogue, ExtentsAndLayers) {
    for (int32_t n = 1; n <= LevelCount; ++n) {
        const LevelHeader h = HeaderOf(n);
        EXPECT_EQ(h.MaxLayer == 0, n <= 4) << "level " << n;
        const bool largest = n == 42 || (n >= 67 && n <= 75);
        // 252 cells are 14 columns x 6 rows x 3 layers, the largest extent the invariants allow.
        EXPECT_EQ(FindLevelRecord(n)->Size == LevelHeaderSize + 252, largest) << "level " << n;
    }
    EXPECT_EQ(HeaderOf(31).MaxLayer, 2);
    EXPECT_EQ(HeaderOf(32).MaxLayer, 1);
    EXPECT_EQ(HeaderOf(33).MaxLayer, 2);
    const LevelHeader h42 = HeaderOf(42);
    EXPECT_EQ(h42.MaxColumn, 13);
    EXPECT_EQ(h42.MaxRow, 5);
    EXPECT_EQ(h42.MaxLayer, 2);
}

TEST(LevelCatalogue, KindMixes) {
    struct Case {
        int32_t level;
        int32_t kindsOfThree;
        int32_t kindsOfSix;
    };
    // The tiles add up as 3 x the first count + 6 x the second: level 64 has 26 x 3 + 4 x 6 = 102
    // tiles of 30 kinds, and level 76 has 20 x 6 = 120, the 40 triples checked below.
    const Case cases[] = {{37, 0, 10}, {41, 0, 11}, {56, 0, 15}, {57, 0, 15},
                          {64, 26, 4}, {76, 0, 20}, {1, 2, 0},   {63, 33, 0}};
    for (const Case& c : cases) {
        int32_t three = 0, six = 0;
        for (const auto& [kind, count] : KindCounts(*FindLevelRecord(c.level))) {
            three += count == 3;
            six += count == 6;
        }
        EXPECT_EQ(three, c.kindsOfThree) << "level " << c.level;
        EXPECT_EQ(six, c.kindsOfSix) << "level " << c.level;
    }
    const LevelHeader h76 = HeaderOf(76);
    EXPECT_EQ(h76.TripleCount, 40);
    EXPECT_EQ(h76.TileCount, 120);
}

TEST(LevelCatalogue, MusicTracksCycle) {
    // The samples follow (level - 1) % 3 + 1: level 74 gives 73 % 3 + 1 = 2, and level 4 is back
    // at track 1.
    const int32_t expected[][2] = {{1, 1}, {2, 2},  {3, 3},  {4, 1},
                                   {5, 2}, {74, 2}, {75, 3}, {76, 1}};
    for (const auto& [level, track] : expected) EXPECT_EQ(LevelMusicTrack(level), track) << level;
    EXPECT_STREQ(LevelTrackAsset(1), "music2.ogg");
    EXPECT_STREQ(LevelTrackAsset(2), "music3.ogg");
    EXPECT_STREQ(LevelTrackAsset(3), "music4.ogg");
    EXPECT_EQ(LevelTrackAsset(0), nullptr);
    EXPECT_EQ(LevelTrackAsset(4), nullptr);
}
