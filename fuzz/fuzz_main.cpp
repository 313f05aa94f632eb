// One libFuzzer program per target; ZELVAN_FUZZ_TARGET names it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

// libvorbisfile 1.3.7 itself loses 8 bytes opening some chained streams with a damaged
// link, even when ov_clear follows (seen with a plain C program on the same input);
// nothing the game can mend. The game reaches libvorbis only through libvorbisfile, but
// the quick unwinder stops inside libvorbis (no frame pointers there), so a lost header
// allocation may show libvorbis frames alone: both libraries are named.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zelvan::fuzz::FuzzTarget* target = [] {
        const zelvan::fuzz::FuzzTarget* t = zelvan::fuzz::FindFuzzTarget(ZELVAN_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", ZELVAN_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    target->Run(data, size);
    return 0;
}
