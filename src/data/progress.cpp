#include "data/progress.h"

#include "data/save_files.h"
#include "platform/files.h"

namespace zelvan::data {
using namespace zelvan::platform;

namespace {

// Leading spaces and tabs, an optional sign, then digits. Only the low 8 bits of the
// number are kept, so they are accumulated modulo 256 and any digit run stays exact.
int8_t LowByteOfNumber(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    uint32_t low = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        low = (low * 10u + static_cast<uint32_t>(line[i] - '0')) & 0xFFu;
    }
    if (negative) low = (256u - low) & 0xFFu;
    return static_cast<int8_t>(static_cast<uint8_t>(low));
}

}  // namespace

ProgressSlots ParseProgress(std::string_view bytes) {
    // An editor saving "UTF-8 with BOM" puts the mark before line 1; we never write one.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    ProgressSlots slots;
    for (int8_t& level : slots.Levels) {
        size_t end = bytes.find_first_of("\r\n");
        std::string_view line = bytes.substr(0, end);
        level = LowByteOfNumber(line);
        if (end == std::string_view::npos) {
            bytes = std::string_view();
        } else {
            size_t next = end + 1;
            if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
            bytes = bytes.substr(next);
        }
    }
    return slots;
}

std::string FormatProgress(const ProgressSlots& slots) {
    std::string out;
    for (int8_t level : slots.Levels) {
        out += std::to_string(static_cast<int>(level));
        out += "\r\n";
    }
    return out;
}

bool LoadProgress(const std::string& directory, ProgressSlots& slots) {
    return LoadProgressReporting(directory, slots) == ReadOutcome::Read;
}

ReadOutcome LoadProgressReporting(const std::string& directory, ProgressSlots& slots,
                                  std::string* reason) {
    std::string bytes;
    ReadOutcome outcome =
        ReadWholeFileReporting(directory + kProgressFileName, kMaxProgressFileBytes, bytes, reason);
    if (outcome == ReadOutcome::Read) {
        // Lines that are not numbers read as 0, but a file that is no text at all is
        // nobody's progress to overwrite.
        const std::string foreign = ForeignTextReason(bytes);
        if (foreign.empty()) {
            slots = ParseProgress(bytes);
            return outcome;
        }
        if (reason) *reason = foreign;
        outcome = ReadOutcome::Unreadable;
    }
    slots = ProgressSlots{};
    return outcome;
}

bool SaveProgress(const std::string& directory, const ProgressSlots& slots, std::string* failure) {
    return WriteFileReplacing(directory + kProgressFileName, FormatProgress(slots), failure);
}

}  // namespace zelvan::data
