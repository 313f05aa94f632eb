#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// libzip's archive handle.
struct zip;

namespace zelvan::base {

// A read-only zip archive, opened from a file or from bytes in memory. Entries are only
// ever read into memory: nothing here writes a file named after an entry.
struct Archive {
    zip* Handle = nullptr;
    std::vector<uint8_t> Memory;  // the archive bytes when opened from memory

    Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    Archive(Archive&& other) noexcept;
    Archive& operator=(Archive&& other) noexcept;
    ~Archive();
};

struct ArchiveEntry {
    int64_t Index = -1;        // for ReadArchiveEntry
    std::string Name;          // exactly as stored, "/" separated
    uint64_t Size = 0;         // uncompressed size as the archive states it
    bool IsDirectory = false;  // a name ending in "/"
};

// Opening fails for a missing, empty, truncated or otherwise inconsistent archive.
// Opening again closes what the archive held before.
bool OpenArchive(Archive& archive, const std::string& path);
bool OpenArchiveFromMemory(Archive& archive, std::vector<uint8_t> bytes);
void CloseArchive(Archive& archive);
bool ArchiveIsOpen(const Archive& archive);

// Every entry in archive order; empty when the archive is not open.
std::vector<ArchiveEntry> ListArchiveEntries(const Archive& archive);

// Index of the entry with exactly that name (letter case matters), or -1.
int64_t FindArchiveEntry(const Archive& archive, const std::string& name);

// Uncompresses one entry into out. Fails, leaving out empty, when the entry does not exist,
// is larger than limit bytes, or is damaged (inflate or checksum error, short data).
bool ReadArchiveEntry(const Archive& archive, int64_t index, size_t limit,
                      std::vector<uint8_t>& out);
bool ReadArchiveEntry(const Archive& archive, const std::string& name, size_t limit,
                      std::vector<uint8_t>& out);

}  // namespace zelvan::base
