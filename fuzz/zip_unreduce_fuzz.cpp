// Fuzz target: reduced ZIP members; the first byte picks the factor, the next three the length.
#include "fuzz_support.h"
#include "zip_unreduce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::InputCursor in{data, size};
    USHORT usMethod = (USHORT)(2 + in.Byte() % 4);
    ULONG ulLength = in.Byte() | (in.Byte() << 8) | ((ULONG)in.Byte() << 16);
    quarn_fuzz::StartMember(in.data, in.size, ulLength, 0, usMethod);
    unreduce_member();
    return 0;
}
