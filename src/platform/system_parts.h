#pragma once
#include <ctime>
#include <string>

namespace zelvan::platform {

// What system_posix.cpp or system_win32.cpp give the shared code of system.cpp.

// The processor's name as the system describes it, for processors whose CPUID has no brand
// string (ARM and others); "" when the system tells none.
std::string ProcessorNameFromSystem();

// The calendar time of `now` in the local time zone (each system has its own
// thread-safe call for it).
std::tm LocalCalendarTime(std::time_t now);

}  // namespace zelvan::platform
