#pragma once
#include <cstddef>

namespace zelvan::data {

// The bytes of the shipped en_GB.language, built into the program (cmake/EmbedFile.cmake).
extern const unsigned char kBuiltInEnglishFile[];
extern const size_t kBuiltInEnglishFileSize;

}  // namespace zelvan::data
