#pragma once
#include <string>

namespace zelvan::platform {

// Reads the whole file into bytes. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file at path with bytes without ever exposing a partial file: the bytes go
// to a new, uniquely named file in the same directory, which is then renamed over the old
// one. On failure the old file is left as it was, false is returned and failure (when
// given) says which step failed and the system's reason.
bool WriteFileReplacing(const std::string& path, const std::string& bytes,
                        std::string* failure = nullptr);

}  // namespace zelvan::platform
