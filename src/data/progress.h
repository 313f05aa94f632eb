#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "platform/files.h"

namespace zelvan::data {
using namespace zelvan::core;
using zelvan::platform::ReadOutcome;

inline constexpr const char* kProgressFileName = "Zelvan.save";
// Four short lines; a larger file is damaged and reads as unreadable.
inline constexpr size_t kMaxProgressFileBytes = 64 * 1024;

// Four lines read as numbers keeping their low 8 bits as a signed value; missing lines 0.
// A leading UTF-8 byte-order mark is skipped.
ProgressSlots ParseProgress(std::string_view bytes);

// The exact bytes SaveProgress stores: four decimal lines, each ended by CR LF.
std::string FormatProgress(const ProgressSlots& slots);

// Reads directory + "Zelvan.save". When it cannot be opened every slot becomes 1 and the
// result is false.
bool LoadProgress(const std::string& directory, ProgressSlots& slots);
// The same, telling a missing file from one that stands there but cannot be read or is
// plainly not a progress file (every slot 1 in both cases; reason says why).
ReadOutcome LoadProgressReporting(const std::string& directory, ProgressSlots& slots,
                                  std::string* reason = nullptr);

// Replaces directory + "Zelvan.save". False when it cannot be written; the previous file
// then stays as it was and failure (when given) tells why.
bool SaveProgress(const std::string& directory, const ProgressSlots& slots,
                  std::string* failure = nullptr);

}  // namespace zelvan::data
