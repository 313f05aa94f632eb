/*
 * Turns the raw bytes of a settings text into groups of key and value entries, looks values up,
 * and builds such bytes for writing. Reading runs from OpenPreferenceFileReporting, which turns
 * away foreign content, through ParsePreferenceText, which settles the encoding and splits the
 * lines, to ParseLine, which adds to the growing PreferenceFile. Lookups return pointers into that
 * structure, and a null from one stage passes through the next to the caller's fallback. Writing
 * appends to one buffer: start with CreatePreferenceWriter, add a group before its entries, then
 * hand the bytes to ClosePreferenceWriter.
 */
#include "data/preference_file.h"

#include <limits>

#include "data/save_files.h"
#include "platform/files.h"

namespace zelvan::data {
using namespace zelvan::platform;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Folds A-Z alone, without the locale; the bytes of UTF-8 letters beyond ASCII pass unchanged, so
// those must match exactly.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

std::string_view TrimStart(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string_view TrimEnd(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

// Every byte is one character of the same code; codes 0x80-0xFF take two UTF-8 bytes.
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes
            // 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

// Files one line under the group opened last, so the order of calls decides where an entry
// belongs. Blank lines and lines starting with ';' leave no trace; a ';' further along stays part
// of the value.
void ParseLine(std::string_view line, PreferenceFile& file) {
    line = TrimStart(line);
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
        std::string_view rest = line.substr(1);
        size_t close = rest.find(']');
        PreferenceGroup group;
        // The name is kept untrimmed, so "[ Settings ]" does not match "Settings". Without a
        // closing bracket the rest of the line is the name; text after the bracket is dropped.
        group.Name = std::string(close == std::string_view::npos ? rest : rest.substr(0, close));
        file.Groups.push_back(std::move(group));
        return;
    }
    // The first '=' splits the line, so "a = b = c" gives key "a" and value "b = c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;  // not an entry: the game never writes one
    PreferenceEntry entry;
    entry.Key = std::string(TrimEnd(line.substr(0, eq)));
    entry.Value = std::string(TrimEnd(TrimStart(line.substr(eq + 1))));
    if (file.Groups.empty()) {
        file.Ungrouped.push_back(std::move(entry));
    } else {
        file.Groups.back().Entries.push_back(std::move(entry));
    }
}

}  // namespace

PreferenceFile ParsePreferenceText(std::string_view bytes) {
    std::string text;
    // substr shortens itself to what is there, so input of fewer than three bytes simply fails the
    // comparison.
    if (bytes.substr(0, kBom.size()) == kBom) {
        text = std::string(bytes.substr(kBom.size()));
    } else {
        text = Latin1ToUtf8(bytes);
    }
    PreferenceFile file;
    // A view into text, which therefore has to outlive the loop; ParseLine copies what it keeps,
    // so the result holds no views.
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            ParseLine(rest, file);
            break;
        }
        ParseLine(rest.substr(0, end), file);
        size_t next = end + 1;
        // Takes CR LF as one line end; a lone CR or a lone LF also ends a line.
        if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
        rest = rest.substr(next);
    }
    return file;
}

bool OpenPreferenceFile(const std::string& path, size_t limit, PreferenceFile& out) {
    return OpenPreferenceFileReporting(path, limit, out) == ReadOutcome::Read;
}

ReadOutcome OpenPreferenceFileReporting(const std::string& path, size_t limit, PreferenceFile& out,
                                        std::string* reason) {
    std::string bytes;
    const ReadOutcome outcome = ReadWholeFileReporting(path, limit, bytes, reason);
    if (outcome != ReadOutcome::Read) return outcome;
    const std::string foreign = ForeignTextReason(bytes);
    if (!foreign.empty()) {
        if (reason) *reason = foreign;
        return ReadOutcome::Unreadable;
    }
    // Assigned only after both checks have passed, which is what leaves out untouched on failure.
    out = ParsePreferenceText(bytes);
    return ReadOutcome::Read;
}

// The pointer leads into file.Groups and lasts only while file lives and its groups are not
// changed. With a repeated group name, entries under the later one are not reached from here.
const PreferenceGroup* FindPreferenceGroup(const PreferenceFile& file, std::string_view name) {
    for (const PreferenceGroup& group : file.Groups) {
        if (SameName(group.Name, name)) return &group;
    }
    return nullptr;
}

const std::string* FindPreferenceValue(const PreferenceGroup* group, std::string_view key) {
    // Accepting null lets the result of FindPreferenceGroup be passed straight in.
    if (group == nullptr) return nullptr;
    for (const PreferenceEntry& entry : group->Entries) {
        if (SameName(entry.Key, key)) return &entry.Value;
    }
    return nullptr;
}

std::string ReadPreferenceText(const PreferenceGroup* group, std::string_view key,
                               const std::string& fallback) {
    const std::string* value = FindPreferenceValue(group, key);
    // The fallback stands for a missing key only; a key with nothing after '=' gives an empty
    // text.
    return value ? *value : fallback;
}

int32_t ReadPreferenceNumber(const PreferenceGroup* group, std::string_view key, int32_t fallback) {
    const std::string* value = FindPreferenceValue(group, key);
    // An entry that is present but holds no digits gives 0, not the fallback.
    return value ? ParsePreferenceNumber(*value) : fallback;
}

std::string ReadPreferenceText(const PreferenceFile& file, std::string_view group,
                               std::string_view key, const std::string& fallback) {
    return ReadPreferenceText(FindPreferenceGroup(file, group), key, fallback);
}

int32_t ReadPreferenceNumber(const PreferenceFile& file, std::string_view group,
                             std::string_view key, int32_t fallback) {
    return ReadPreferenceNumber(FindPreferenceGroup(file, group), key, fallback);
}

int32_t ParsePreferenceNumber(std::string_view text) {
    text = TrimStart(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text = text.substr(1);
    }
    // Accumulate in 64 bits and stop growing past the 32-bit range, so a long digit run
    // cannot overflow; the result then saturates.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // For "99999999999" the tenth digit brings 9999999999, past kLimit, so the eleventh is
        // skipped and the result saturates to 2147483647. kLimit is one above the largest int32_t
        // so that "-2147483648" still comes out exactly.
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

PreferenceWriter CreatePreferenceWriter() {
    PreferenceWriter writer;
    // The mark makes ParsePreferenceText read the file back as UTF-8; without it each byte of a
    // non-ASCII letter would become a character of its own.
    writer.Bytes.append(kBom);
    writer.Bytes.append("\r\n");
    return writer;
}

void AddPreferenceComment(PreferenceWriter& writer, std::string_view text) {
    writer.Bytes.append("; ").append(text).append("\r\n");
}

void AddPreferenceGroup(PreferenceWriter& writer, std::string_view name) {
    writer.Bytes.append("[").append(name).append("]\r\n");
}

// Nothing is escaped: a value must stay on one line, and blanks at its ends are trimmed when it is
// read back.
void AddPreferenceText(PreferenceWriter& writer, std::string_view key, std::string_view value) {
    writer.Bytes.append(key).append(" = ").append(value).append("\r\n");
}

void AddPreferenceNumber(PreferenceWriter& writer, std::string_view key, int32_t value) {
    AddPreferenceText(writer, key, std::to_string(value));
}

bool ClosePreferenceWriter(const PreferenceWriter& writer, const std::string& path) {
    return WriteFileReplacing(path, writer.Bytes);
}

}  // namespace zelvan::data
