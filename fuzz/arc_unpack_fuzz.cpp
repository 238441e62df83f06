// Fuzz target: packed ARC members (the run-length stage alone).
#include "arc_rle.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::StartMember(data, size, 0, 0, 3);
    reset_rle_stage();
    vbRepeatByte = 0;
    arc_unpack_member();
    return 0;
}
