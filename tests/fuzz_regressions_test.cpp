// Replays every input that once made a fuzzer fail (tests/fuzz/TARGET/), through the
// same entry point the fuzzer drives: a fault that comes back fails here, under the
// sanitizers, without a fuzzing run.
#include <gtest/gtest.h>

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

namespace {

namespace fs = std::filesystem;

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
            target->Run(bytes.data(), bytes.size());
        }
    }
}

}  // namespace
