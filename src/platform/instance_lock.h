#pragma once
#include <cstdint>
#include <string>

namespace zelvan::platform {

enum class LockResult {
    Taken,          // this process now holds the lock
    HeldElsewhere,  // another process holds it
    Unavailable,    // the folder cannot be locked (it is missing, or the system refuses)
};

// A lock held for as long as its handle stays open. The system drops it when the process
// ends in any way, so a crash leaves nothing to clean up.
struct InstanceLock {
    intptr_t Handle = -1;
};

// Locks the save folder itself, without waiting: one holder per folder, however its path is
// spelt. Nothing is created in the folder, so nothing planted there (a directory, a FIFO,
// another user's file under any name) can stop the lock or take it. Where the system cannot
// lock the folder itself, the file folder + fallbackName is locked instead (created when
// missing, never through a link, its contents never written).
LockResult TakeInstanceLock(const std::string& folder, InstanceLock& lock,
                            const std::string& fallbackName = "Zelvan.lock");
void ReleaseInstanceLock(InstanceLock& lock);

}  // namespace zelvan::platform
