// Block copy, block fill and block checksum over counts where 0 means 65536 bytes.
#include "qualib.h"

static ULONG BlockBytes(USHORT cb) { return cb == 0 ? 65536 : cb; }

VOID LMEMCPY(PVOID pvDest, const void *pvSource, USHORT cb)
{
    PBYTE pbDest = (PBYTE)pvDest;
    const BYTE *pbSource = (const BYTE *)pvSource;
    ULONG cbAll = BlockBytes(cb);
    ULONG ib = 0;
    // Upwards, a word at a time, then the odd byte.
    for (; ib + 1 < cbAll; ib += 2) {
        pbDest[ib] = pbSource[ib];
        pbDest[ib + 1] = pbSource[ib + 1];
    }
    if (ib < cbAll)
        pbDest[ib] = pbSource[ib];
}

VOID lmemset(PVOID pvDest, USHORT cb, USHORT usValue)
{
    PBYTE pbDest = (PBYTE)pvDest;
    ULONG cbAll = BlockBytes(cb);
    for (ULONG ib = 0; ib < cbAll; ++ib)
        pbDest[ib] = LOUCHAR(usValue);
}

USHORT CHECKSUM(const void *pvBlock, USHORT cb)
{
    const BYTE *pbBlock = (const BYTE *)pvBlock;
    ULONG cbAll = BlockBytes(cb);
    BYTE bSum = 0;
    for (ULONG ib = 0; ib < cbAll; ++ib)
        bSum ^= pbBlock[ib];
    return bSum;
}
