#pragma once
// The parsers of outside input, each behind one entry point that takes arbitrary bytes.
// The fuzzers call them, and the unit tests replay the inputs that once failed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvan::fuzz {

struct FuzzTarget {
    const char* Name;  // also the folder of its seeds and kept inputs
    void (*Run)(const uint8_t* data, size_t size);
    size_t MaxInputBytes;  // what its format could sensibly need, so the fuzzer stays quick
};

const std::vector<FuzzTarget>& FuzzTargets();
// Null when there is no target of that name.
const FuzzTarget* FindFuzzTarget(const std::string& name);

}  // namespace zelvan::fuzz
