#pragma once
#include <cstdint>
#include <string>

namespace zelvan::platform {

enum class LockResult {
    Taken,          // this process now holds the lock
    HeldElsewhere,  // another process holds it
    Unavailable,    // the lock file cannot be opened (missing or read-only directory)
};

// A lock on a file that is kept open for as long as the lock is held. The system drops it
// when the process ends in any way, so a crash leaves nothing to clean up.
struct InstanceLock {
    intptr_t Handle = -1;
};

// Creates the file when missing (never through a link) and locks it without waiting.
// The file's contents are never written.
LockResult TakeInstanceLock(const std::string& path, InstanceLock& lock);
void ReleaseInstanceLock(InstanceLock& lock);

}  // namespace zelvan::platform
