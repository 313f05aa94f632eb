#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/resource.h>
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
#endif

#if defined(__i386__) || defined(__x86_64__)
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#define ZELVAN_HAVE_CPUID 1
#endif

namespace zelvan::platform {

namespace {

#if defined(_WIN32)
std::wstring Widen(const std::string& text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::string Narrow(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

int32_t CountBits32(uint64_t mask) {
    int32_t count = 0;
    for (int i = 0; i < 32; ++i) count += static_cast<int32_t>((mask >> i) & 1u);
    return count;
}
#endif

#if !defined(_WIN32) && defined(__linux__)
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
#if defined(_WIN32)
    std::string out = path;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
#else
    return path;
#endif
}

std::string ExecutablePath() {
#if defined(_WIN32)
    std::wstring buffer(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size()) return std::string();
    buffer.resize(n);
    return Narrow(buffer.c_str());
#elif defined(__APPLE__)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string raw(size, '\0');
    if (_NSGetExecutablePath(raw.data(), &size) != 0) return std::string();
    char* resolved = realpath(raw.c_str(), nullptr);
    if (!resolved) return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
#elif defined(__EMSCRIPTEN__)
    // The page puts the archives beside this name (its loader's folder).
    return "/zelvan/zelvan";
#else
    char* resolved = realpath("/proc/self/exe", nullptr);
    if (!resolved) return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
#endif
}

bool ReadEnvironmentVariable(const std::string& name, std::string& value) {
#if defined(_WIN32)
    std::wstring wname = Widen(name);
    DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n == 0) return false;
    std::wstring buffer(n, L'\0');
    n = GetEnvironmentVariableW(wname.c_str(), buffer.data(), n);
    buffer.resize(n);
    value = Narrow(buffer.c_str());
    return true;
#else
    const char* v = std::getenv(name.c_str());
    if (!v) return false;
    value = v;
    return true;
#endif
}

std::string HomeDirectory() {
#if defined(_WIN32)
    std::string profile;
    if (ReadEnvironmentVariable("USERPROFILE", profile) && !profile.empty()) return profile;
    return std::string();
#else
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
#endif
}

std::string TemporaryDirectory() {
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH + 2];
    DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
    if (n == 0 || n > MAX_PATH + 1) return std::string();
    std::string out = Narrow(buffer);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
#else
    std::string dir;
    if (ReadEnvironmentVariable("TMPDIR", dir) && !dir.empty()) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    return "/tmp";
#endif
}

bool PathExists(const std::string& path) {
#if defined(_WIN32)
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0;
#endif
}

bool IsDirectory(const std::string& path) {
#if defined(_WIN32)
    DWORD a = GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

bool FileSize(const std::string& path, int64_t& size) {
#if defined(_WIN32)
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
#else
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<int64_t>(st.st_size);
    return true;
#endif
}

bool CreateOneDirectory(const std::string& path) {
#if defined(_WIN32)
    return CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
#else
    // Private to the user, as the XDG base directories ask of what a program creates there:
    // nobody else can read the saves and the log, nor open the folder to hold its lock.
    return mkdir(path.c_str(), 0700) == 0;
#endif
}

bool RenameReplacing(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    return MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool DeleteFilePath(const std::string& path) {
#if defined(_WIN32)
    return DeleteFileW(Widen(path).c_str()) != 0;
#else
    return unlink(path.c_str()) == 0;
#endif
}

bool ListDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
#if defined(_WIN32)
    std::wstring pattern = Widen(path);
    if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'/';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    do {
        std::string name = Narrow(data.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return true;
#else
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (struct dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    closedir(dir);
    return true;
#endif
}

bool WriteNewFileExclusive(const std::string& path, const std::string& bytes) {
#if defined(_WIN32)
    HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(h);
    DWORD failure = ok ? 0 : GetLastError();
    if (!CloseHandle(h) && ok) {
        ok = false;
        failure = GetLastError();
    }
    if (!ok) {
        DeleteFileW(Widen(path).c_str());
        SetLastError(failure);
    }
    return ok;
#else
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
#endif
}

std::string LastSystemErrorText() {
#if defined(_WIN32)
    const DWORD code = GetLastError();
    char text[256] = {};
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr) == 0)
        return "system error " + std::to_string(code);
    std::string s(text);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
#else
    return std::strerror(errno);
#endif
}

LocalDateTime CurrentLocalDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
#if defined(_WIN32)
    localtime_s(&t, &now);
#else
    localtime_r(&now, &t);
#endif
    LocalDateTime out;
    out.Year = t.tm_year + 1900;
    out.Month = t.tm_mon + 1;
    out.Day = t.tm_mday;
    out.Hour = t.tm_hour;
    out.Minute = t.tm_min;
    out.Second = t.tm_sec;
    return out;
}

std::string ProcessorBrandString() {
#if defined(ZELVAN_HAVE_CPUID)
    unsigned int regs[12] = {};
#if defined(_MSC_VER)
    int info[4];
    __cpuid(info, static_cast<int>(0x80000000u));
    if (static_cast<unsigned int>(info[0]) >= 0x80000004u) {
        for (unsigned int i = 0; i < 3; ++i) {
            __cpuid(info, static_cast<int>(0x80000002u + i));
            std::memcpy(regs + 4 * i, info, sizeof info);
        }
#else
    if (unsigned(__get_cpuid_max(0x80000000u, nullptr)) >= 0x80000004u) {
        for (unsigned int i = 0; i < 3; ++i) {
            __get_cpuid(0x80000002u + i, &regs[4 * i], &regs[4 * i + 1], &regs[4 * i + 2],
                        &regs[4 * i + 3]);
        }
#endif
        char text[sizeof regs + 1] = {};
        std::memcpy(text, regs, sizeof regs);
        if (text[0] != '\0') return std::string(text);
    }
#endif
#if !defined(_WIN32) && defined(__linux__)
    // Processors without a brand string in CPUID (ARM and others) name themselves here.
    std::FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f) {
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
    }
#endif
    return std::string();
}

int32_t SystemProcessorCount() {
#if defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    return CountBits32(system);
#else
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return 1;
    return static_cast<int32_t>(n > 32 ? 32 : n);
#endif
}

int32_t ProcessProcessorCount() {
#if defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    return CountBits32(process);
#elif defined(__linux__)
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
#if defined(_WIN32)
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#elif defined(__APPLE__)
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
#if defined(_WIN32)
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
#elif defined(__linux__)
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
#if defined(_WIN32)
    return true;
#else
    return false;
#endif
}

int32_t OperatingSystemCode() {
#if defined(_WIN32)
    // GetVersionEx lies to unmanifested programs; the loader's own query does not.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return 200;
    auto query = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (!query) return 200;
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (query(&v) != 0) return 200;
    bool workstation = v.wProductType == VER_NT_WORKSTATION;
    DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && major == 4) {
        if (minor == 0) return 10;
        if (minor == 10) return 30;
        if (minor == 90) return 40;
        return 200;
    }
    if (major == 3 && minor == 51) return 5;
    if (major == 4 && minor == 0) return 20;
    if (major == 5 && minor == 0) return 50;
    if (major == 5 && minor == 1) return 60;
    if (major == 5 && minor == 2) return workstation ? 60 : 65;
    if (major == 6 && minor == 0) return workstation ? 70 : 75;
    if (major == 6 && minor == 1) return workstation ? 80 : 85;
    if (major == 6 && minor == 2) return workstation ? 90 : 95;
    if (major == 6 && minor == 3) return workstation ? 100 : 105;
    if (major == 10 && minor == 0) return v.dwBuildNumber >= 22000 ? 120 : 110;
    return 200;
#else
    return 200;
#endif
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
#if defined(_WIN32)
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(__linux__)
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
#if defined(_WIN32)
    return false;
#else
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
#endif
}

}  // namespace zelvan::platform
