// Fuzz target: whole archives through the driver in test mode (built twice, seeded with ZIP or ARC archives).
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::TestArchive(data, size);
    return 0;
}
