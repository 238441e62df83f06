// Fuzz target: crunched (method 8) and squashed (method 9) ARC members; the first byte picks one.
#include "arc_lzw.h"
#include "arc_rle.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::InputCursor in{data, size};
    USHORT usMethod = (USHORT)(8 + (in.Byte() & 1));
    quarn_fuzz::StartMember(in.data, in.size, 0, 0, usMethod);
    reset_rle_stage();
    vbRepeatByte = 0;
    arc_lzw_member();
    return 0;
}
