#include "platform/files.h"

#include <atomic>
#include <cstdio>
#include <random>

#include "platform/system.h"

namespace zelvan::platform {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string data;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        data.append(buffer, n);
        if (n < sizeof buffer) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    if (!ok) return false;
    bytes = std::move(data);
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* failure) {
    // The new file's name carries random bits and is created exclusively, so nobody can
    // prepare it in advance; a name already taken simply means another try.
    static std::atomic<uint32_t> counter{0};
    std::random_device device;
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device() ^ ++counter;
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(bits));
        std::string temp = path + suffix;
        if (PathExists(temp)) continue;
        if (!WriteNewFileExclusive(temp, bytes)) {
            const std::string reason = LastSystemErrorText();
            if (PathExists(temp)) continue;  // lost a race for the name
            if (failure) *failure = "cannot write a new file beside " + path + ": " + reason;
            return false;
        }
        if (RenameReplacing(temp, path)) return true;
        if (failure)
            *failure = "cannot rename the new file to " + path + ": " + LastSystemErrorText();
        DeleteFilePath(temp);
        return false;
    }
    if (failure) *failure = "no free temporary name beside " + path;
    return false;
}

}  // namespace zelvan::platform
