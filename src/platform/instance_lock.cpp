#include "platform/instance_lock.h"

#include "platform/web.h"

#if defined(_WIN32)
#include <windows.h>

#include <cwctype>
#include <string>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zelvan::platform {

#if defined(_WIN32)

namespace {

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

}  // namespace

LockResult TakeInstanceLock(const std::string& folder, InstanceLock& lock, const std::string&) {
    // The folder's final path names it however it was spelt; a named mutex of this
    // session keyed by it is the lock, so no file in the folder takes part.
    HANDLE dir = CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE) return LockResult::Unavailable;
    wchar_t path[4096];
    const DWORD length = GetFinalPathNameByHandleW(dir, path, 4096, FILE_NAME_NORMALIZED);
    CloseHandle(dir);
    if (length == 0 || length >= 4096) return LockResult::Unavailable;
    // FNV-1a over the case-folded path: mutex names may not hold "\".
    uint64_t hash = 1469598103934665603ull;
    for (DWORD i = 0; i < length; ++i) {
        hash ^= static_cast<uint64_t>(std::towlower(path[i]));
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    swprintf(name, 64, L"Local\\Zelvan-%016llx", static_cast<unsigned long long>(hash));
    HANDLE h = CreateMutexW(nullptr, FALSE, name);
    if (h == nullptr) return LockResult::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        return LockResult::HeldElsewhere;
    }
    lock.Handle = reinterpret_cast<intptr_t>(h);
    return LockResult::Taken;
}

void ReleaseInstanceLock(InstanceLock& lock) {
    if (lock.Handle == -1) return;
    CloseHandle(reinterpret_cast<HANDLE>(lock.Handle));
    lock.Handle = -1;
}

#else

namespace {

// flock without waiting; Unavailable when the system will not lock this kind of file.
LockResult LockDescriptor(int fd, InstanceLock& lock) {
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? LockResult::HeldElsewhere : LockResult::Unavailable;
    }
    lock.Handle = fd;
    return LockResult::Taken;
}

LockResult LockFileIn(const std::string& folder, const std::string& name, InstanceLock& lock) {
    // O_NOFOLLOW: a planted link must not make the game create or lock another file;
    // O_NONBLOCK: nor may a planted FIFO hold the start-up.
    const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return LockResult::Unavailable;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return LockResult::Unavailable;
    }
    return LockDescriptor(fd, lock);
}

}  // namespace

LockResult TakeInstanceLock(const std::string& folder, InstanceLock& lock,
                            const std::string& fallbackName) {
    // In a page flock always succeeds: the lock between tabs is the browser's, taken by
    // the page before the game starts.
    if (AnotherTabHoldsTheGame()) return LockResult::HeldElsewhere;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LockResult::Unavailable;
    const LockResult result = LockDescriptor(fd, lock);
    // Some network file systems lock only files opened for writing, which a folder never is.
    if (result == LockResult::Unavailable && !fallbackName.empty())
        return LockFileIn(folder, fallbackName, lock);
    return result;
}

void ReleaseInstanceLock(InstanceLock& lock) {
    if (lock.Handle < 0) return;
    close(static_cast<int>(lock.Handle));
    lock.Handle = -1;
}

#endif

}  // namespace zelvan::platform
