#pragma once
#include <string>

namespace zelvan::platform {

// A per-user directory for the game's temporary files that nobody else can
// write to: created with mode 0700 and checked to be a real directory owned
// by this user, so a link planted in a shared /tmp cannot redirect a write.
// Empty when no such directory can be had.
std::string PrivateTempDirectory();

}  // namespace zelvan::platform
