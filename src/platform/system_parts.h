#pragma once
#include <string>

namespace zelvan::platform {

// What system_posix.cpp or system_win32.cpp give the shared code of system.cpp.

// The processor's name as the system describes it, for processors whose CPUID has no brand
// string (ARM and others); "" when the system tells none.
std::string ProcessorNameFromSystem();

}  // namespace zelvan::platform
