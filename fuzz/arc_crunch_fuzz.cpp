// Fuzz target: ARC members crunched with the hashed 12-bit LZW; the first byte picks method 5, 6 or 7.
#include "arc_crunch.h"
#include "arc_rle.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::InputCursor in{data, size};
    USHORT usMethod = (USHORT)(5 + in.Byte() % 3);
    quarn_fuzz::StartMember(in.data, in.size, 0, 0, usMethod);
    reset_rle_stage();
    vbRepeatByte = 0;
    arc_uncrunch_member();
    return 0;
}
