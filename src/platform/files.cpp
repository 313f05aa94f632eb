/*
 * Reads whole files up to a size limit and puts new files in place by renaming. Reading gathers
 * the bytes in a local string, so the caller's string changes on success alone. The two replacing
 * writers share one path: a fresh name beside the target, an exclusive create, then a rename onto
 * the target, with another name tried if the first is taken. The shape of those names is also
 * known to the function that recognises them, so both ends must change together. Failure texts
 * come from the system's last error, which a further call may overwrite, so the order of the calls
 * around them matters.
 */
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/system.h"
#include "platform/web.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace zelvan::platform {

namespace {

// The 16 is also written out in FreshTempName's format string; IsReplacementTempName counts with
// this constant, so the two must agree.
constexpr size_t kTempDigits = 16;
constexpr const char* kTempExtension = ".tmp";

// A fresh name beside path. It carries random bits and is created exclusively, so nobody
// can prepare it in advance.
std::string FreshTempName(const std::string& path) {
    static std::atomic<uint32_t> counter{0};
    std::random_device device;
    // The counter makes two names from one run differ even if the random device repeats its
    // values.
    const uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device() ^ ++counter;
    char suffix[32];
    // Padded with zeros to a fixed length, in lower case: 0x2a gives ".000000000000002a.tmp". That
    // is 21 characters and the terminator, within the 32.
    std::snprintf(suffix, sizeof suffix, ".%016llx%s", static_cast<unsigned long long>(bits),
                  kTempExtension);
    return path + suffix;
}

#if defined(_WIN32)
std::wstring Wide(const std::string& utf8) {
    // Going through u8string makes the path be read as UTF-8, not in the process's code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}
#endif

}  // namespace

bool ReadWholeFile(const std::string& path, size_t limit, std::string& bytes) {
    return ReadWholeFileReporting(path, limit, bytes) == ReadOutcome::Read;
}

ReadOutcome ReadWholeFileReporting(const std::string& path, size_t limit, std::string& bytes,
                                   std::string* reason) {
    std::string data;
    std::string why;
#if defined(_WIN32)
    // Sharing reads alone makes the open fail while another program has the file open for writing;
    // that sharing violation is reported below as Failed, not Unreadable.
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return ReadOutcome::Missing;
        if (reason) *reason = "cannot be opened: " + LastSystemErrorText();
        const bool systems = code == ERROR_TOO_MANY_OPEN_FILES || code == ERROR_NOT_ENOUGH_MEMORY ||
                             code == ERROR_OUTOFMEMORY || code == ERROR_SHARING_VIOLATION ||
                             code == ERROR_LOCK_VIOLATION;
        return systems ? ReadOutcome::Failed : ReadOutcome::Unreadable;
    }
    bool failed = false;
    LARGE_INTEGER size{};
    // The type test turns away pipes and consoles, which can be opened by name too.
    bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size) && size.QuadPart >= 0;
    if (!ok) why = "not a regular file";
    if (ok && static_cast<uint64_t>(size.QuadPart) > limit) {
        ok = false;
        why = "larger than " + std::to_string(limit) + " bytes";
    }
    if (ok) data.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    while (ok) {
        // At the top of the loop data holds at most limit bytes, so at least one byte is asked
        // for. With a limit of 100 and a file of 100 bytes, the first call asks for 101 and gets
        // 100, the second asks for 1 and gets 0, which ends the loop with ok still true.
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, limit + 1 - data.size()));
        DWORD got = 0;
        ok = ReadFile(h, buffer, want, &got, nullptr) != 0;
        // Set for a failed read alone: a file over the limit also clears ok, but ends as
        // Unreadable instead of Failed.
        failed = !ok;
        if (!ok) why = "cannot be read: " + LastSystemErrorText();
        if (!ok || got == 0) break;
        data.append(buffer, got);
        ok = data.size() <= limit;
        if (!ok) why = "larger than " + std::to_string(limit) + " bytes";
    }
    CloseHandle(h);
#else
    // Non-blocking, so that opening a FIFO returns at once; the type test then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = LastSystemErrorText();
        // A link to nothing still stands at the name.
        struct stat own;
        // The text and the code are both taken before lstat, which sets errno anew.
        const int code = errno;
        // open gives ENOENT for a dangling link as well, but lstat looks at the link itself and
        // succeeds, so such a path goes on to the code test and ends as Unreadable.
        if (lstat(path.c_str(), &own) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return ReadOutcome::Missing;
        if (reason) *reason = "cannot be opened: " + why;
        const bool systems = code == EMFILE || code == ENFILE || code == ENOMEM || code == EIO ||
                             code == EAGAIN || code == ENOBUFS || code == EINTR;
        return systems ? ReadOutcome::Failed : ReadOutcome::Unreadable;
    }
    bool failed = false;
    struct stat st {};
    // Asked of the open descriptor, so type and size belong to the file that is read, even if the
    // path is renamed over meanwhile.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
    // A directory opens without error for reading, so it is here that it is turned away.
    if (!ok) why = S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
    if (ok && static_cast<uint64_t>(st.st_size) > limit) {
        ok = false;
        why = "larger than " + std::to_string(limit) + " bytes";
    }
    if (ok) data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    while (ok) {
        // One byte past the limit is asked for, so a file that grew is noticed.
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit + 1 - data.size()));
        // A signal came before any byte was read; ok is still true and the same request is made
        // again.
        if (n < 0 && errno == EINTR) continue;
        ok = n >= 0;
        failed = !ok;
        if (!ok) why = "cannot be read: " + LastSystemErrorText();
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        ok = data.size() <= limit;
        if (!ok) why = "larger than " + std::to_string(limit) + " bytes";
    }
    close(fd);
#endif
    if (!ok) {
        if (reason) *reason = why;
        return failed ? ReadOutcome::Failed : ReadOutcome::Unreadable;
    }
    bytes = std::move(data);
    return ReadOutcome::Read;
}

bool NameTaken(const std::string& path) {
#if defined(_WIN32)
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
#endif
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* failure) {
#if defined(_WIN32)
    // Without MOVEFILE_REPLACE_EXISTING the move fails when to exists.
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0) return true;
#else
#if defined(RENAME_NOREPLACE)
    // Test and rename are one step in the kernel. A taken name gives EEXIST, which skips the
    // fallback below and goes straight to the failure text.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
#else
    // Sends systems without the flag into the fallback below.
    errno = EINVAL;
#endif
    // File systems without the flag: test, then rename; a name taken in between is the
    // one race left, and only the holder of the save folder's lock moves files there.
    if (errno == EINVAL || errno == ENOSYS) {
        if (NameTaken(to)) {
            // Set by hand, since the lstat that found the name succeeded and left no error for the
            // text below.
            errno = EEXIST;
        } else if (std::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
#endif
    if (failure) *failure = LastSystemErrorText();
    return false;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* failure) {
    // Another round is made for a taken name; other failures end the call at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = FreshTempName(path);
        if (PathExists(temp)) continue;
        if (!WriteNewFileExclusive(temp, bytes)) {
            // Kept before PathExists, whose own system call may replace the error.
            const std::string reason = LastSystemErrorText();
            if (PathExists(temp)) continue;  // lost a race for the name
            if (failure) *failure = "cannot write a new file beside " + path + ": " + reason;
            return false;
        }
        if (RenameReplacing(temp, path)) {
            NoteSaveFolderChanged();
            return true;
        }
        if (failure)
            *failure = "cannot rename the new file to " + path + ": " + LastSystemErrorText();
        // Comes after the failure text is built, so that deleting cannot change the error it
        // reports.
        DeleteFilePath(temp);
        return false;
    }
    if (failure) *failure = "no free temporary name beside " + path;
    return false;
}

std::FILE* CreateFileReplacing(const std::string& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = FreshTempName(path);
#if defined(_WIN32)
        // Sharing delete lets the open file be renamed onto its final name.
        HANDLE h =
            CreateFileW(Wide(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return nullptr;
        }
        // From here the descriptor owns the handle: until it exists the handle is closed directly,
        // afterwards through _close or fclose.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            DeleteFileW(Wide(temp).c_str());
            return nullptr;
        }
        std::FILE* file = _fdopen(fd, "wb");
        if (file == nullptr) _close(fd);
#else
        // O_EXCL with O_CREAT also refuses a link standing at the name, even one to nothing.
        const int fd =
            open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        std::FILE* file = fdopen(fd, "wb");
        if (file == nullptr) close(fd);
#endif
        // The rename happens while the file is open and still empty. The old contents are gone
        // from path once this returns, and the caller's writes show there as they are made, unlike
        // with WriteFileReplacing. The caller closes the file.
        if (file == nullptr || !RenameReplacing(temp, path)) {
            if (file != nullptr) std::fclose(file);
            DeleteFilePath(temp);
            return nullptr;
        }
        return file;
    }
    return nullptr;
}

bool IsReplacementTempName(const std::string& name, std::string& target) {
    const size_t extension = std::char_traits<char>::length(kTempExtension);
    const size_t suffix = 1 + kTempDigits + extension;
    // A name that is all suffix is refused too, so target is never empty on success. For
    // "a.sav.0123456789abcdef.tmp", 26 characters less 21 puts the dot at 5 and gives "a.sav".
    if (name.size() <= suffix) return false;
    const size_t dot = name.size() - suffix;
    if (name[dot] != '.' || name.compare(name.size() - extension, extension, kTempExtension) != 0)
        return false;
    for (size_t i = dot + 1; i < dot + 1 + kTempDigits; ++i) {
        const char c = name[i];
        // Capitals are refused, since FreshTempName writes lower case.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    target = name.substr(0, dot);
    return true;
}

}  // namespace zelvan::platform
