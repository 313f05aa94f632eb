#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zelvan::data {
using zelvan::platform::ReadOutcome;

// The text format shared by "Zelvan.prefs" and the ".language" files: groups in square
// brackets holding "key = value" entries. Texts are held as UTF-8 after reading.

struct PreferenceEntry {
    std::string Key;
    std::string Value;
};

struct PreferenceGroup {
    std::string Name;
    std::vector<PreferenceEntry> Entries;  // file order, duplicates kept
};

struct PreferenceFile {
    std::vector<PreferenceEntry> Ungrouped;  // entries before the first group line
    std::vector<PreferenceGroup> Groups;     // file order, duplicate names kept
};

// Parses raw file bytes: UTF-8 after a byte-order mark, otherwise ISO 8859-1.
PreferenceFile ParsePreferenceText(std::string_view bytes);

// Reads and parses a regular file of at most limit bytes. False (and out untouched) when
// the file cannot be opened, is no regular file, is larger, or is plainly no text of ours
// (UTF-16, NUL bytes).
bool OpenPreferenceFile(const std::string& path, size_t limit, PreferenceFile& out);
// The same, telling a missing file from one that stands but cannot be read; reason (when
// given) says why for the latter.
ReadOutcome OpenPreferenceFileReporting(const std::string& path, size_t limit, PreferenceFile& out,
                                        std::string* reason = nullptr);

// The first group of that name (A-Z compared without case), or nullptr.
const PreferenceGroup* FindPreferenceGroup(const PreferenceFile& file, std::string_view name);

// The value of the first entry with that key (A-Z without case); nullptr when missing.
const std::string* FindPreferenceValue(const PreferenceGroup* group, std::string_view key);

// Lookups that give the caller's default for a missing group or key.
std::string ReadPreferenceText(const PreferenceGroup* group, std::string_view key,
                               const std::string& fallback);
int32_t ReadPreferenceNumber(const PreferenceGroup* group, std::string_view key, int32_t fallback);
std::string ReadPreferenceText(const PreferenceFile& file, std::string_view group,
                               std::string_view key, const std::string& fallback);
int32_t ReadPreferenceNumber(const PreferenceFile& file, std::string_view group,
                             std::string_view key, int32_t fallback);

// Optional leading spaces/tabs, optional sign, then digits up to the first non-digit;
// no digits gives 0. Values beyond the 32-bit range saturate.
int32_t ParsePreferenceNumber(std::string_view text);

// Builds the exact bytes of a preference file: BOM, CR LF, then one CR LF line per item.
struct PreferenceWriter {
    std::string Bytes;
};

PreferenceWriter CreatePreferenceWriter();
void AddPreferenceComment(PreferenceWriter& writer, std::string_view text);
void AddPreferenceGroup(PreferenceWriter& writer, std::string_view name);
void AddPreferenceText(PreferenceWriter& writer, std::string_view key, std::string_view value);
void AddPreferenceNumber(PreferenceWriter& writer, std::string_view key, int32_t value);
// Writes the bytes to path, replacing any existing file safely. False when it cannot.
bool ClosePreferenceWriter(const PreferenceWriter& writer, const std::string& path);

}  // namespace zelvan::data
