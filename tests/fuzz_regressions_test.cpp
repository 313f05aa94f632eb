// Replays every input that once made a fuzzer fail (tests/fuzz/TARGET/), through the
// same entry point the fuzzer drives: a fault that comes back fails here, under the
// sanitizers, without a fuzzing run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/targets.h"

using namespace zelvan::fuzz;

// libvorbisfile 1.3.7 itself loses 8 bytes opening some chained streams with a damaged
// link, even when ov_clear follows; tests/fuzz/ogg/vorbisfile-chain-leak is one.
// libvorbis is named too: the quick unwinder may stop inside it (no frame pointers), and
// the game calls it only through libvorbisfile.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

#if defined(__SANITIZE_ADDRESS__)
#define ZELVAN_SEES_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVAN_SEES_ALLOCATIONS 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

// The fuzzers stop at one allocation over 1024 MiB (fuzz/run.sh, -malloc_limit_mb), which
// the system's allocator here would simply grant: the sanitizer's hook sees it instead.
constexpr size_t kFuzzerMallocLimit = size_t(1024) << 20;
std::atomic<size_t> largestAllocation{0};

#if defined(ZELVAN_SEES_ALLOCATIONS)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
void OnMalloc(const volatile void*, size_t size) {
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
void OnFree(const volatile void*) {}
const bool kHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#endif

const fs::path kKept = fs::path(ZELVAN_SOURCE_DIR) / "tests/fuzz";

TEST(FuzzRegressions, EveryKeptInputPasses) {
    for (const auto& folder : fs::directory_iterator(kKept)) {
        if (!folder.is_directory()) continue;
        const std::string name = folder.path().filename().string();
        const FuzzTarget* target = FindFuzzTarget(name);
        ASSERT_NE(target, nullptr) << "tests/fuzz/" << name << " names no fuzz target";
        for (const auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            largestAllocation = 0;
            target->Run(bytes.data(), bytes.size());
            EXPECT_LE(largestAllocation.load(), kFuzzerMallocLimit);
        }
    }
}

}  // namespace
