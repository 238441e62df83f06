/* The CRC-16/ARC and CRC-32 tables, computed by the compiler into constant data. */
#include "unpack.h"

static constexpr ULONG crc_entry(ULONG ulPoly, ULONG i)
{
    for (int k = 0; k < 8; k++)
        i = (i & 1) ? (i >> 1) ^ ulPoly : i >> 1;
    return i;
}

#define C16(i) (USHORT) crc_entry(0xA001UL, i)
#define C32(i) crc_entry(0xEDB88320UL, i)
#define R4(F, i) F(i), F(i + 1), F(i + 2), F(i + 3)
#define R16(F, i) R4(F, i), R4(F, i + 4), R4(F, i + 8), R4(F, i + 12)
#define R64(F, i) R16(F, i), R16(F, i + 16), R16(F, i + 32), R16(F, i + 48)
#define R256(F) R64(F, 0), R64(F, 64), R64(F, 128), R64(F, 192)

extern const USHORT crc16_table[256] = {R256(C16)};
extern const ULONG crc32_table[256] = {R256(C32)};
