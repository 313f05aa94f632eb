#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ports.h"

namespace zelvan::data {
using namespace zelvan::core;

inline constexpr const char* kProgressFileName = "Zelvan.save";
// Four short lines; a larger file is damaged and reads as unreadable.
inline constexpr size_t kMaxProgressFileBytes = 64 * 1024;

// Four lines read as numbers keeping their low 8 bits as a signed value; missing lines 0.
ProgressSlots ParseProgress(std::string_view bytes);

// The exact bytes SaveProgress stores: four decimal lines, each ended by CR LF.
std::string FormatProgress(const ProgressSlots& slots);

// Reads directory + "Zelvan.save". When it cannot be opened every slot becomes 1 and the
// result is false.
bool LoadProgress(const std::string& directory, ProgressSlots& slots);

// Replaces directory + "Zelvan.save". False when it cannot be written; the previous file
// then stays as it was and failure (when given) tells why.
bool SaveProgress(const std::string& directory, const ProgressSlots& slots,
                  std::string* failure = nullptr);

}  // namespace zelvan::data
