// Fuzz target: imploded ZIP members; the first byte gives the flags (window, literal tree), the
// next three the length.
#include "fuzz_support.h"
#include "zip_explode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::InputCursor in{data, size};
    USHORT fsFlags = (USHORT)(in.Byte() & 6);
    ULONG ulLength = in.Byte() | (in.Byte() << 8) | ((ULONG)in.Byte() << 16);
    quarn_fuzz::StartMember(in.data, in.size, ulLength, fsFlags, 6);
    explode_member();
    return 0;
}
