// Fuzz target: -lh1- members; the first three bytes give the unpacked length (up to 128 KiB, so that
// the tree is rebuilt at least once).
#include "fuzz_support.h"
#include "lzh_melt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::InputCursor in{data, size};
    ULONG ulLength = (in.Byte() | (in.Byte() << 8) | ((ULONG)in.Byte() << 16)) & 0x1FFFF;
    quarn_fuzz::StartMember(in.data, in.size, ulLength, 0, 1);
    lzh_reset_bits();
    melt_member();
    return 0;
}
