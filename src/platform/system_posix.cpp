// The POSIX side of platform/system.h: Linux, the BSDs, macOS and the web build.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/system.h"
#include "platform/system_parts.h"

#if defined(__linux__)
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#include <sys/sysctl.h>
#endif

namespace zelvan::platform {

namespace {

#if defined(__linux__)
// A value such as "MemAvailable:   123456 kB" from /proc/meminfo, in bytes.
bool MemInfoBytes(const char* label, uint64_t& bytes) {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return false;
    char line[256];
    bool found = false;
    size_t len = std::strlen(label);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, label, len) == 0 && line[len] == ':') {
            unsigned long long kib = 0;
            if (std::sscanf(line + len + 1, "%llu", &kib) == 1) {
                bytes = static_cast<uint64_t>(kib) * 1024u;
                found = true;
            }
            break;
        }
    }
    std::fclose(f);
    return found;
}
#endif

}  // namespace

std::string NativePath(const std::string& path) {
    return path;
}

std::string ExecutablePath() {
#if defined(__EMSCRIPTEN__)
    // The page puts the archives beside this name (its loader's folder).
    return "/zelvan/zelvan";
#else
#if defined(__APPLE__)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string raw(size, '\0');
    if (_NSGetExecutablePath(raw.data(), &size) != 0) return std::string();
    char* resolved = realpath(raw.c_str(), nullptr);
#else
    char* resolved = realpath("/proc/self/exe", nullptr);
#endif
    if (!resolved) return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
#endif
}

bool ReadEnvironmentVariable(const std::string& name, std::string& value) {
    const char* v = std::getenv(name.c_str());
    if (!v) return false;
    value = v;
    return true;
}

std::string HomeDirectory() {
    std::string home;
    if (ReadEnvironmentVariable("HOME", home) && !home.empty()) return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] != '\0') {
        return std::string(found->pw_dir);
    }
    return std::string();
}

UserDataConvention SystemUserDataConvention() {
    // The XDG base directories: a relative XDG_DATA_HOME is invalid and ignored.
    return UserDataConvention{"XDG_DATA_HOME", true, ".local/share/"};
}

std::string TemporaryDirectory() {
    std::string dir;
    if (ReadEnvironmentVariable("TMPDIR", dir) && !dir.empty()) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    return "/tmp";
}

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSize(const std::string& path, int64_t& size) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<int64_t>(st.st_size);
    return true;
}

bool CreateOneDirectory(const std::string& path) {
    // Private to the user, as the XDG base directories ask of what a program creates there:
    // nobody else can read the saves and the log, nor open the folder to hold its lock.
    return mkdir(path.c_str(), 0700) == 0;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool DeleteFilePath(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool ListDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (struct dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    closedir(dir);
    return true;
}

bool WriteNewFileExclusive(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    // The error that failed the write is the one to report, not the clean-up's.
    int failure = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        unlink(path.c_str());
        errno = failure;
    }
    return ok;
}

std::string LastSystemErrorText() {
    return std::strerror(errno);
}

std::tm LocalCalendarTime(std::time_t now) {
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

std::string ProcessorNameFromSystem() {
#if defined(__linux__)
    std::FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (!f) return std::string();
    char line[512];
    std::string found;
    while (found.empty() && std::fgets(line, sizeof line, f)) {
        for (const char* label : {"model name", "Hardware", "cpu model", "Processor"}) {
            size_t len = std::strlen(label);
            if (std::strncmp(line, label, len) != 0) continue;
            const char* colon = std::strchr(line + len, ':');
            if (!colon) continue;
            found = colon + 1;
            while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) {
                found.pop_back();
            }
            break;
        }
    }
    std::fclose(f);
    return found;
#else
    return std::string();
#endif
}

int32_t SystemProcessorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return 1;
    return static_cast<int32_t>(n > 32 ? 32 : n);
}

int32_t ProcessProcessorCount() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int32_t count = 0;
    for (int i = 0; i < 32; ++i) count += CPU_ISSET(i, &set) ? 1 : 0;
    return count > 0 ? count : 1;
#else
    return SystemProcessorCount();
#endif
}

uint64_t TotalPhysicalMemory() {
#if defined(__APPLE__)
    uint64_t bytes = 0;
    size_t len = sizeof bytes;
    return sysctlbyname("hw.memsize", &bytes, &len, nullptr, 0) == 0 ? bytes : 0;
#else
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
#endif
}

uint64_t FreePhysicalMemory() {
#if defined(__linux__)
    // "Available" counts reclaimable caches too, as the system's own figure does.
    uint64_t bytes = 0;
    if (MemInfoBytes("MemAvailable", bytes)) return bytes;
    struct sysinfo info;
    if (sysinfo(&info) != 0) return 0;
    return static_cast<uint64_t>(info.freeram) * info.mem_unit;
#else
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
#endif
}

bool GameIsUnpackedFolder() {
    return false;
}

int32_t OperatingSystemCode() {
    return 200;
}

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // A fixed threshold: glibc otherwise raises it after the first large block
    // is freed, and later pictures then stay in the heap after they are freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // Every thread that allocates (picture decoding, the renderer's own)
    // would otherwise get a heap of its own, each keeping what it once used.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void LowerThreadPriority() {
#if defined(__linux__)
    // Linux keeps a nice value per thread, named by its thread id.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

void FailWritesPastTheFileSizeLimit() {
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool OpenFileLimitReached(int64_t& limit) {
    limit = 0;
    // Opening an archive or a file takes a descriptor or two; where two cannot be had, that
    // is what stopped the game, not a damaged file.
    const int first = dup(2);
    const int firstError = errno;
    const int second = first >= 0 ? dup(2) : -1;
    const int secondError = errno;
    if (first >= 0) close(first);
    if (second >= 0) close(second);
    const auto exhausted = [](int e) { return e == EMFILE || e == ENFILE; };
    if (!(first < 0 && exhausted(firstError)) && !(second < 0 && exhausted(secondError)))
        return false;
    struct rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        limit = static_cast<int64_t>(files.rlim_cur);
    return true;
}

}  // namespace zelvan::platform
