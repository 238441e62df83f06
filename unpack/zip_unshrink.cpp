/* Unshrinking: LZW codes of 9 to 13 bits with a widening escape and partial clearing. */
#include "zip_unshrink.h"

#define SHRINK_ESCAPE 256
#define SHRINK_FIRST_FREE 257
#define SHRINK_CODES 8192   /* no entry is added at or above it */
#define SHRINK_MAX_BITS 13
#define SHRINK_FREE 0xFFFF  /* prefix of a code not in use */
#define SHRINK_MARK 0x8000  /* prefix bit that marks a code during a partial clearing */

/* One entry more than the codes: entry 8192 stays free and stops every search for one. */
static USHORT sausPrefix[SHRINK_CODES + 1];
static BYTE sabSuffix[SHRINK_CODES];
static BYTE sabStack[SHRINK_CODES];
static USHORT susCodeSize;
static USHORT susNextFree;

static void reset_shrink_tables(void)
{
    for (USHORT us = 0; us <= SHRINK_CODES; us++)
        sausPrefix[us] = SHRINK_FREE;
    for (USHORT us = 0; us < 256; us++) {
        sausPrefix[us] = 0;
        sabSuffix[us] = (BYTE)us;
    }
    susCodeSize = 9;
    susNextFree = SHRINK_FIRST_FREE;
}

static inline USHORT first_free_from(USHORT usCode)
{
    while (sausPrefix[usCode] != SHRINK_FREE)
        usCode++;
    return usCode;
}

/* Frees the codes below the next free one that no other of them uses as a prefix. */
static void partial_clear(void)
{
    USHORT us;

    for (us = SHRINK_FIRST_FREE; us < susNextFree; us++)
        sausPrefix[us] |= SHRINK_MARK;
    for (us = SHRINK_FIRST_FREE; us < susNextFree; us++) {
        USHORT usParent = sausPrefix[us] & ~SHRINK_MARK;
        if (usParent >= SHRINK_FIRST_FREE && usParent < SHRINK_CODES)
            sausPrefix[usParent] &= ~SHRINK_MARK;
    }
    /* Free codes hold SHRINK_FREE, which has the mark bit too: they stay free. Written without
       a branch, the loop is done many codes at a time. */
    for (us = SHRINK_FIRST_FREE; us < susNextFree; us++)
        sausPrefix[us] = (sausPrefix[us] & SHRINK_MARK) ? SHRINK_FREE : sausPrefix[us];
    susNextFree = first_free_from(SHRINK_FIRST_FREE);
}

/* Acts on the code after an escape; FALSE when it asks for more than 13 bits. */
static BOOL shrink_escape(zip_bits *pBits)
{
    USHORT usCode = zip_take_bits(pBits, susCodeSize);

    if (usCode == 1) {
        if (susCodeSize == SHRINK_MAX_BITS)
            return FALSE;
        susCodeSize++;
    } else if (usCode == 2) {
        partial_clear();
    }
    return TRUE;
}

/* Writes the string of usCode (or of the previous code and the last character, for a code not
   yet defined) and sets *pbLast to its first byte; FALSE when the chain does not end. The chain
   gives the string from its last byte, so it is laid down from the end of the stack. */
static inline BOOL write_code_string(USHORT usCode, USHORT usPrevious, BYTE *pbLast)
{
    BYTE *const pbEnd = sabStack + SHRINK_CODES;
    BYTE *pb = pbEnd;

    if (sausPrefix[usCode] == SHRINK_FREE) {
        *--pb = *pbLast;
        usCode = usPrevious;
    }
    while (usCode >= SHRINK_FIRST_FREE) {
        /* Only a loop of codes or a freed link is longer than the stack or leaves the table. */
        if (usCode >= SHRINK_CODES || pbEnd - pb == SHRINK_CODES - 1)
            return FALSE;
        *--pb = sabSuffix[usCode];
        usCode = sausPrefix[usCode];
    }
    *pbLast = sabSuffix[usCode];
    *--pb = *pbLast;
    put_output_run(1, pb, (USHORT)(pbEnd - pb));
    return TRUE;
}

void unshrink_member(void)
{
    zip_bits bits = {zip_bit_buffer, zip_bit_count};
    USHORT usCode, usPrevious;
    BYTE bLast;

    reset_shrink_tables();
    usCode = zip_take_bits(&bits, 9);
    if (end_of_input != 0)
        return;
    usPrevious = usCode;
    bLast = (BYTE)usCode;
    put_output_byte(1, bLast);
    for (;;) {
        usCode = zip_take_bits(&bits, susCodeSize);
        if (end_of_input != 0)
            return;
        if (usCode == SHRINK_ESCAPE) {
            if (!shrink_escape(&bits))
                break;
            continue;
        }
        if (!write_code_string(usCode, usPrevious, &bLast))
            break;
        if (susNextFree < SHRINK_CODES) {
            sausPrefix[susNextFree] = usPrevious;
            sabSuffix[susNextFree] = bLast;
            susNextFree = first_free_from(susNextFree);
        }
        usPrevious = usCode;
    }
    end_of_input = -1;
}
