// Fuzz target: the traditional ZIP cipher over a stored member; the first byte gives the length of
// the password that follows it.
#include <string.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::InputCursor in{data, size};
    char szPassword[32];
    USHORT cch = (USHORT)(in.Byte() % sizeof szPassword);
    if (cch > in.size)
        cch = (USHORT)in.size;
    memcpy(szPassword, in.data, cch);
    szPassword[cch] = '\0';
    in.data += cch;
    in.size -= cch;
    set_initial_zip_keys(szPassword);
    memcpy(zip_keys, initial_zip_keys, sizeof zip_keys);
    quarn_fuzz::StartMember(in.data, in.size, 0, 1, 0);
    copy_stored_crc32();
    return 0;
}
