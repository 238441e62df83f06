/* Unshrinking: LZW codes of 9 to 13 bits with a widening escape and partial clearing. */
#include "zip_unshrink.h"

#include <string.h>

#include "string_window.h"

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
/* The free codes in ascending order, then SHRINK_CODES; spusNextFree points at susNextFree. Codes
   are freed only by a partial clearing, which makes the list again, and taken only as the next
   free one, so the next free code after a new entry is always the next in the list. */
static USHORT sausFreeCodes[SHRINK_CODES - SHRINK_FIRST_FREE + 1];
static const USHORT *spusNextFree;

/* The list of the codes that are free now. */
static void list_free_codes(void)
{
    ULONG n = 0;
    for (ULONG ul = SHRINK_FIRST_FREE; ul < SHRINK_CODES; ul++) {
        sausFreeCodes[n] = (USHORT)ul;
        n += sausPrefix[ul] == SHRINK_FREE;
    }
    sausFreeCodes[n] = SHRINK_CODES;
    spusNextFree = sausFreeCodes;
    susNextFree = sausFreeCodes[0];
}

static void reset_shrink_tables(void)
{
    for (USHORT us = 0; us <= SHRINK_CODES; us++)
        sausPrefix[us] = SHRINK_FREE;
    for (USHORT us = 0; us < 256; us++) {
        sausPrefix[us] = 0;
        sabSuffix[us] = (BYTE)us;
    }
    susCodeSize = 9;
    list_free_codes();
}

/* A code's string is the same from the moment it is known until a partial clearing frees it or
   a link of its chain: only free codes are defined between clearings, and a chain that ends holds
   none. So a string is remembered when a chain gave it, or when a new code is its parent's string
   and one more byte, the parent's string being exactly what was written for it; a clearing
   forgets the strings of the codes it frees, or all of them where a kept chain may lose a link. */
static void start_strings(void)
{
    start_string_window(1, NULL);
    know_byte_codes();
}

/* Frees the codes below the next free one that no other of them uses as a prefix. */
static void partial_clear(void)
{
    USHORT us;
    /* With no code in use from the next free one on, a code that stays keeps its whole chain
       (each link is some kept code's prefix), so its string stays what it was. Otherwise a kept
       code above the next free one may lose a link, and every string is forgotten. */
    BOOL fChainsKept = TRUE;

    for (us = susNextFree; us < SHRINK_CODES && fChainsKept; us++)
        fChainsKept = sausPrefix[us] == SHRINK_FREE;
    for (us = SHRINK_FIRST_FREE; us < susNextFree; us++)
        sausPrefix[us] |= SHRINK_MARK;
    /* A code in use has a prefix below SHRINK_CODES; unmarking one below 257 changes nothing but
       the escape's entry, which is no code and is set free again. */
    for (us = SHRINK_FIRST_FREE; us < susNextFree; us++) {
        USHORT usPrefix = sausPrefix[us];
        if (usPrefix != SHRINK_FREE)
            sausPrefix[usPrefix & ~SHRINK_MARK] &= ~SHRINK_MARK;
    }
    sausPrefix[SHRINK_ESCAPE] = SHRINK_FREE;
    /* Free codes hold SHRINK_FREE, which has the mark bit too: they stay free. Written without
       a branch, the loop is done many codes at a time. */
    for (us = SHRINK_FIRST_FREE; us < susNextFree; us++) {
        BOOL fFreed = (sausPrefix[us] & SHRINK_MARK) != 0;
        sausPrefix[us] = fFreed ? SHRINK_FREE : sausPrefix[us];
        known_strings[us] = fFreed ? 0 : known_strings[us];
    }
    list_free_codes();
    if (!fChainsKept)
        forget_strings(SHRINK_ESCAPE);
}

/* Acts on the code after an escape; FALSE when it asks for more than 13 bits. */
static BOOL shrink_escape(zip_bits *pBits, BOOL *pfCleared)
{
    USHORT usCode = zip_take_bits(pBits, susCodeSize);

    if (usCode == 1) {
        if (susCodeSize == SHRINK_MAX_BITS)
            return FALSE;
        susCodeSize++;
    } else if (usCode == 2) {
        partial_clear();
        *pfCleared = TRUE;
    }
    return TRUE;
}

/* Writes the string of usCode (or of the previous code and the last character, for a code not
   yet defined) at pbTo and sets *pbLast to its first byte; gives its length, 0 when the chain does
   not end. The chain gives the string from its last byte, so it is laid down from the end of the
   stack. */
static USHORT walk_code_string(USHORT usCode, USHORT usPrevious, BYTE *pbLast, BYTE *pbTo)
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
            return 0;
        *--pb = sabSuffix[usCode];
        usCode = sausPrefix[usCode];
    }
    *pbLast = sabSuffix[usCode];
    *--pb = *pbLast;
    memcpy(pbTo, pb, (size_t)(pbEnd - pb));
    return (USHORT)(pbEnd - pb);
}

void unshrink_member(void)
{
    zip_bits bits = {zip_bit_buffer, zip_bit_count};
    USHORT usCode, usPrevious;
    BYTE bLast;
    /* Where the previous code's string was written, and whether that is its chain's string now. */
    ULONG ulPreviousAt;
    ULONG cbPrevious;
    BOOL fPreviousExact;

    reset_shrink_tables();
    start_strings();
    usCode = zip_take_bits(&bits, 9);
    if (end_of_input != 0)
        return;
    usPrevious = usCode;
    bLast = (BYTE)usCode;
    ulPreviousAt = string_window_fill;
    cbPrevious = 1;
    fPreviousExact = usCode < SHRINK_ESCAPE;
    string_window[string_window_fill++] = bLast;
    /* The loop's state in locals; the globals are brought up to date around the calls that use
       them. */
    ULONG ulFill = string_window_fill;
    ULONG ulNextFree = susNextFree;
    const USHORT *pusNextFree = spusNextFree;
    USHORT cCodeBits = susCodeSize;
    for (;;) {
        usCode = zip_take_bits(&bits, cCodeBits);
        if (end_of_input != 0)
            break;
        if (usCode == SHRINK_ESCAPE) {
            BOOL fCleared = FALSE;
            susNextFree = (USHORT)ulNextFree;
            spusNextFree = pusNextFree;
            BOOL fGoOn = shrink_escape(&bits, &fCleared);
            ulNextFree = susNextFree;
            pusNextFree = spusNextFree;
            cCodeBits = susCodeSize;
            if (!fGoOn) {
                end_of_input = -1;
                break;
            }
            /* A clearing may have freed the previous code or a code of its chain. */
            fPreviousExact = fPreviousExact && !fCleared;
            continue;
        }
        string_window_fill = ulFill;
        ulPreviousAt -= make_string_room();
        ulFill = string_window_fill;
        BYTE *pbTo = string_window + ulFill;
        ULONG cb;
        BOOL fExact;
        ULONG ulString = known_strings[usCode];
        if (ulString != 0) {
            /* Known strings belong to defined codes: a clearing, the only way to free one,
               forgets them all. */
            cb = copy_known_string(pbTo, ulString, &bLast);
            fExact = TRUE;
        } else if (sausPrefix[usCode] == SHRINK_FREE && fPreviousExact && cbPrevious < SHRINK_CODES) {
            /* Not yet defined: the previous string and the first byte of it. */
            cb = copy_string_and_byte(pbTo, ulPreviousAt, cbPrevious, bLast);
            fExact = FALSE;
        } else {
            cb = walk_code_string(usCode, usPrevious, &bLast, pbTo);
            if (cb == 0) {
                end_of_input = -1;
                break;
            }
            fExact = sausPrefix[usCode] != SHRINK_FREE;
            if (fExact)
                known_strings[usCode] = known_string(ulFill, cb);
        }
        if (ulNextFree < SHRINK_CODES) {
            ULONG ulNew = ulNextFree;
            sausPrefix[ulNew] = usPrevious;
            sabSuffix[ulNew] = bLast;
            if (fPreviousExact && cbPrevious < SHRINK_CODES) {
                /* The previous string and the first byte of this one, which follows it. */
                known_strings[ulNew] = known_string(ulPreviousAt, cbPrevious + 1);
                fExact = fExact || ulNew == usCode;
            }
            ulNextFree = *++pusNextFree;
        }
        usPrevious = usCode;
        ulPreviousAt = ulFill;
        cbPrevious = cb;
        fPreviousExact = fExact;
        ulFill += cb;
    }
    string_window_fill = ulFill;
    susNextFree = (USHORT)ulNextFree;
    spusNextFree = pusNextFree;
    send_string_window();
}
