// Fuzz target: squeezed ARC members; the first three bytes give the unpacked length.
#include "arc_rle.h"
#include "arc_squeeze.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::InputCursor in{data, size};
    ULONG ulLength = in.Byte() | (in.Byte() << 8) | ((ULONG)in.Byte() << 16);
    quarn_fuzz::StartMember(in.data, in.size, ulLength, 0, 4);
    reset_rle_stage();
    reset_squeeze_bits();
    vbRepeatByte = 0;
    arc_unsqueeze_member();
    return 0;
}
