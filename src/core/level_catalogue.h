#pragma once
#include <cstdint>
#include <span>

namespace zelvan::core {

// The 76 built-in levels. A record is a byte string: six header bytes
// (MaxColumn, MaxRow, MaxLayer, TripleCount, TileCount, LastSlotIndex) and then
// one byte per cell, layer 0 first, row 0 first within a layer, column 0
// first within a row. Cell bytes: 0 empty, 1..33 a tile kind.

constexpr int32_t LevelCount = 76;
constexpr int32_t LevelHeaderSize = 6;

struct LevelRecord {
    const int8_t* Bytes = nullptr;  // header, then the cells
    int32_t Size = 0;               // header + cells, in bytes
};

// Record of level 1..LevelCount; nullptr for any other number.
const LevelRecord* FindLevelRecord(int32_t level);

// Every record back to back in level order (the built-in block).
std::span<const int8_t> LevelCatalogueBytes();

// Music track of a level: 1, 2 or 3; 0 for a number outside 1..LevelCount.
int32_t LevelMusicTrack(int32_t level);

// Asset name of a level music track 1..3 ("music2.ogg" .. "music4.ogg"); nullptr otherwise.
const char* LevelTrackAsset(int32_t track);

// Reading a record: a cursor that hands out one byte per read.
struct RecordCursor {
    const int8_t* Next = nullptr;
    const int8_t* End = nullptr;
};

struct LevelHeader {
    int8_t MaxColumn = 0;
    int8_t MaxRow = 0;
    int8_t MaxLayer = 0;
    int8_t TripleCount = 0;
    int8_t TileCount = 0;
    int8_t LastSlotIndex = 0;
};

// A cursor on the record's first byte.
RecordCursor OpenRecord(const LevelRecord& record);
// The next byte; 0 once the record is used up (never read past its end).
int8_t ReadRecordByte(RecordCursor& cursor);
// Reads the six header fields in record order; the cursor then stands on the first cell.
LevelHeader ReadLevelHeader(RecordCursor& cursor);

// Cell (column, row, layer) of a record, for checks and tools; 0 outside the level's extent.
int8_t RecordCell(const LevelRecord& record, int32_t column, int32_t row, int32_t layer);

}  // namespace zelvan::core
