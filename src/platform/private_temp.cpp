/*
 * Picks and creates the per-user folder for temporary files, returning its path with a trailing
 * separator; on POSIX the base is XDG_RUNTIME_DIR, else TMPDIR, else /tmp, and Usable must accept
 * the result.
 */
#include "platform/private_temp.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

std::string PrivateTempDirectory() {
    // The per-user temporary folder is private on Windows already.
    char buf[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buf, buf);
    if (n == 0 || n > MAX_PATH) return {};
    std::string dir(buf, n);
    dir += "Zelvan\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}
#else
#include <sys/stat.h>
#include <unistd.h>

namespace zelvan::platform {

namespace {
bool Usable(const std::string& dir) {
    struct stat st;
    // lstat does not follow a symbolic link, so a link fails the directory test below. Mode 0750
    // fails too: 0750 & 077 is 050.
    if (lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}
}  // namespace

std::string PrivateTempDirectory() {
    std::string base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        base = runtime;
    } else if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        base = tmp;
    } else {
        base = "/tmp";
    }
    if (base.back() != '/') base += '/';
    const std::string dir = base + "zelvan-" + std::to_string(geteuid()) + "/";
    // A failed mkdir is normal on later runs, when the directory already exists.
    if (mkdir(dir.c_str(), 0700) != 0 && !Usable(dir)) return {};
    if (!Usable(dir)) return {};
    return dir;
}
#endif

}  // namespace zelvan::platform
