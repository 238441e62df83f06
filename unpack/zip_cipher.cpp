/* The traditional ZIP cipher: key update, keystream byte and the keys a password starts from. */
#include "unpack.h"

ULONG zip_keys[3];
ULONG initial_zip_keys[3];

static inline ULONG crc32_step(ULONG x, BYTE c)
{
    return (x >> 8) ^ crc32_table[(x ^ c) & 0xFF];
}

void update_keys(BYTE c)
{
    zip_keys[0] = crc32_step(zip_keys[0], c);
    zip_keys[1] = (zip_keys[1] + (zip_keys[0] & 0xFF)) * 134775813UL + 1;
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
