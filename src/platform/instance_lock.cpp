#include "platform/instance_lock.h"

#if defined(_WIN32)
#include <windows.h>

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

LockResult TakeInstanceLock(const std::string& path, InstanceLock& lock) {
    // Paths are UTF-8 inside the game.
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (n <= 0) return LockResult::Unavailable;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
    // No sharing: a second open fails while the first handle lives.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION ? LockResult::HeldElsewhere
                                                         : LockResult::Unavailable;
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

LockResult TakeInstanceLock(const std::string& path, InstanceLock& lock) {
    // O_NOFOLLOW: a planted link must not make the game create or lock another file;
    // O_NONBLOCK: nor may a planted FIFO hold the start-up.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return LockResult::Unavailable;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return LockResult::Unavailable;
    }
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

void ReleaseInstanceLock(InstanceLock& lock) {
    if (lock.Handle < 0) return;
    close(static_cast<int>(lock.Handle));
    lock.Handle = -1;
}

#endif

}  // namespace zelvan::platform
