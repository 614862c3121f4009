// The libFuzzer entry of one target; QUIRE_FUZZ_TARGET names its namespace.
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QUIRE_FUZZ_TARGET::fuzzOne(data, size);
    return 0;
}
