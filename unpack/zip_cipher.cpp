/* The traditional ZIP cipher: key update, keystream byte, the keys a password starts from, and
   the deciphering of a whole block. */
#include "unpack.h"

ULONG zip_keys[3];
ULONG initial_zip_keys[3];

#define KEY1_FACTOR 134775813UL

static inline ULONG crc32_step(ULONG x, BYTE c)
{
    return (x >> 8) ^ crc32_table[(x ^ c) & 0xFF];
}

void update_keys(BYTE c)
{
    zip_keys[0] = crc32_step(zip_keys[0], c);
    zip_keys[1] = (zip_keys[1] + (zip_keys[0] & 0xFF)) * KEY1_FACTOR + 1;
    zip_keys[2] = crc32_step(zip_keys[2], (BYTE)(zip_keys[1] >> 24));
}

BYTE decrypt_byte(void)
{
    ULONG t = (zip_keys[2] & 0xFFFF) | 2;
    /* Unsigned: the 16-bit product of the original overflows an int. */
    return (BYTE)((t * (t ^ 1)) >> 8);
}

void set_initial_zip_keys(const char *pszPassword)
{
    zip_keys[0] = 0x12345678UL;
    zip_keys[1] = 0x23456789UL;
    zip_keys[2] = 0x34567890UL;
    for (const char *p = pszPassword; *p; p++)
        update_keys((BYTE)*p);
    for (int i = 0; i < 3; i++)
        initial_zip_keys[i] = zip_keys[i];
}

/* Each byte's keys wait on the byte before: the keystream byte on key2, the plain byte on it, key0
   on the plain byte, key1 on key0, key2 on key1. The block loop shortens that chain with tables,
   using that a CRC step is linear: T[a ^ b] = T[a] ^ T[b], so a step splits into the part of the
   old register, known early, and the part of the new byte.
   - The keystream byte depends on bits 2 to 15 of key2 only (bit 1 is set, and t and t ^ 1 are
     the same pair whatever bit 0 is); those 14 bits of the next key2 are one lookup (abKey2Bits)
     from key1's top byte, joined to the shifted part of the old key2.
   - key1 needs only the low byte of the new key0, T[plain] & 0xFF with the old part joined, and
     plain = keystream ^ cipher: so T[keystream(bits)] & 0xFF (abKey0Low, by the 14 bits) joined
     to T[cipher] & 0xFF, known early, gives it without waiting for the plain byte.
   The chain is then: key1's top byte, a lookup, the 14 bits, a lookup, a multiply, key1. */
struct cipher_tables {
    ULONG aulCrc[256];
    USHORT ausKey2Bits[256];   /* bits 2 to 15 of the CRC table entry, at 0 */
    BYTE abKey0Low[1 << 14];   /* low byte of the CRC entry of the keystream byte of these bits */
};

/* Made at the first block deciphered, in memory no other run touches: as constant data beside the
   program's own, its pages would be read in with theirs. */
static cipher_tables s_Tables;
static BOOL s_fTablesMade;

static void make_cipher_tables(void)
{
    for (ULONG i = 0; i < 256; i++) {
        ULONG c = i;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320UL : c >> 1;
        s_Tables.aulCrc[i] = c;
        s_Tables.ausKey2Bits[i] = (USHORT)((c >> 2) & 0x3FFF);
    }
    for (ULONG z = 0; z < (1 << 14); z++) {
        ULONG u = (z << 2) | 2;
        BYTE bKey = (BYTE)((u * (u ^ 1)) >> 8);
        s_Tables.abKey0Low[z] = (BYTE)s_Tables.aulCrc[bKey];
    }
    s_fTablesMade = TRUE;
}

void decrypt_block(BYTE *pb, USHORT cb)
{
    if (!s_fTablesMade)
        make_cipher_tables();
    const ULONG *T = s_Tables.aulCrc;
    ULONG k0 = zip_keys[0], k1 = zip_keys[1], k2 = zip_keys[2];
    ULONG ulBits = (k2 >> 2) & 0x3FFF; /* bits 2 to 15 of key2 */

    for (USHORT i = 0; i < cb; i++) {
        ULONG c = pb[i];
        /* The old registers' parts of the two CRC steps. */
        ULONG ulOld0 = (k0 >> 8) ^ T[k0 & 0xFF];
        ULONG ulOld2 = (k2 >> 8) ^ T[k2 & 0xFF];
        ULONG t = k2 | 2;
        BYTE bPlain = (BYTE)(((t * (t ^ 1)) >> 8) ^ c);
        /* Two steps the compiler would otherwise make longer, kept apart by empty statements that
           hide a value's origin: the table byte taken whole into a register (not xored as a byte
           and widened after), and key1 * factor + 1, known early, not folded back into
           (key1 + low) * factor, whose addition would wait on the low byte too. */
        ULONG ulLowBits = s_Tables.abKey0Low[ulBits];
        __asm__("" : "+r"(ulLowBits));
        ULONG ulLow0 = ulLowBits ^ ((ulOld0 ^ T[c]) & 0xFF);
        ULONG ulKey1Part = k1 * KEY1_FACTOR + 1;
        __asm__("" : "+r"(ulKey1Part));
        k1 = ulKey1Part + ulLow0 * KEY1_FACTOR;
        k0 = ulOld0 ^ T[bPlain];
        ULONG ulTop = k1 >> 24;
        k2 = ulOld2 ^ T[ulTop];
        ulBits = ((ulOld2 >> 2) & 0x3FFF) ^ s_Tables.ausKey2Bits[ulTop];
        pb[i] = bPlain;
    }
    zip_keys[0] = k0;
    zip_keys[1] = k1;
    zip_keys[2] = k2;
}
