#include "platform/system.h"

#include <cstring>
#include <ctime>

#include "platform/system_parts.h"

#if defined(__i386__) || defined(__x86_64__)
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#define ZELVAN_HAVE_CPUID 1
#endif

// What every system shares. The rest is in system_posix.cpp or system_win32.cpp, of which
// CMake builds the one for the target.

namespace zelvan::platform {

namespace {

// The brand string of an x86 processor's CPUID; "" elsewhere or when it gives none.
std::string CpuidBrandString() {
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
    return std::string();
}

}  // namespace

std::string ProcessorBrandString() {
    std::string brand = CpuidBrandString();
    if (!brand.empty()) return brand;
    return ProcessorNameFromSystem();
}

LocalDateTime CurrentLocalDateTime() {
    const std::tm t = LocalCalendarTime(std::time(nullptr));
    LocalDateTime out;
    out.Year = t.tm_year + 1900;
    out.Month = t.tm_mon + 1;
    out.Day = t.tm_mday;
    out.Hour = t.tm_hour;
    out.Minute = t.tm_min;
    out.Second = t.tm_sec;
    return out;
}

}  // namespace zelvan::platform
