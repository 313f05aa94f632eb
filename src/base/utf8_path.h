#pragma once
#include <filesystem>
#include <string>

namespace zelvan::base {

// The game keeps every path as UTF-8 text. A std::filesystem::path made from a plain
// string would read it in the system's narrow code page on Windows, so paths pass
// through these two instead (on Linux both are plain copies).
inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace zelvan::base
