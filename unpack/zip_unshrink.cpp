/* Unshrinking: LZW codes of 9 to 13 bits with a widening escape and partial clearing. */
#include "zip_unshrink.h"

#include <string.h>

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

/* The strings written, kept so that a code's string can be copied from where it was last written
   instead of following its chain a byte at a time. A code's string is the same from the moment it
   is known until the next partial clearing: only free codes are defined between clearings, and a
   chain that ends holds none. So a string is remembered (its place in the window and its length)
   when a chain gave it, or when a new code is its parent's string and one more byte, the parent's
   string being exactly what was written for it; every clearing forgets them all. The window starts
   with the 256 byte values, the strings of the codes below 256, which stay. */
#define SHRINK_HISTORY_START 256                          /* where the strings written start */
#define SHRINK_WINDOW_KEEP 16384                          /* kept when the window moves on */
#define SHRINK_WINDOW_SIZE (SHRINK_HISTORY_START + 65536 + SHRINK_CODES) /* room for the longest */
static BYTE sabWindow[SHRINK_WINDOW_SIZE];
static ULONG sulWindowFill;                               /* bytes in the window */
static ULONG sulWindowSent;                               /* of them, given to the output */
/* Per code: the string's length above SHRINK_AT_BITS, its place in the window below; 0: not known.
   One word, so that the common case reads one table. */
#define SHRINK_AT_BITS 17
#define SHRINK_AT_MASK ((1UL << SHRINK_AT_BITS) - 1)
static ULONG saulString[SHRINK_CODES];

static void forget_strings(void)
{
    memset(saulString + SHRINK_ESCAPE, 0, (SHRINK_CODES - SHRINK_ESCAPE) * sizeof saulString[0]);
}

static void start_window(void)
{
    for (ULONG ul = 0; ul < SHRINK_ESCAPE; ul++) {
        sabWindow[ul] = (BYTE)ul;
        saulString[ul] = ul | (1UL << SHRINK_AT_BITS);
    }
    forget_strings();
    sulWindowFill = sulWindowSent = SHRINK_HISTORY_START;
}

/* Copies a known string (it lies wholly before pbTo); one that is short in one move of 16 bytes,
   which the window always has room for on both sides. */
static inline void copy_string(BYTE *pbTo, const BYTE *pbFrom, USHORT cb)
{
    if (cb <= 16) {
        BYTE ab[16];
        memcpy(ab, pbFrom, 16);
        memcpy(pbTo, ab, 16);
    } else {
        memcpy(pbTo, pbFrom, cb);
    }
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
    forget_strings();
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

/* Gives the window's bytes not yet written to the output. */
static void send_window(void)
{
    while (sulWindowSent < sulWindowFill) {
        ULONG cb = sulWindowFill - sulWindowSent;
        if (cb > OUTPUT_BUFFER_SIZE)
            cb = OUTPUT_BUFFER_SIZE;
        put_output_run(1, sabWindow + sulWindowSent, (USHORT)cb);
        sulWindowSent += cb;
    }
}

/* Makes room for a string of the longest length: sends the window and keeps its last part at its
   start; strings that were in the part let go are forgotten. Gives how far the kept part moved. */
static ULONG move_window(void)
{
    send_window();
    ULONG ulShift = sulWindowFill - SHRINK_WINDOW_KEEP - SHRINK_HISTORY_START;
    memmove(sabWindow + SHRINK_HISTORY_START, sabWindow + SHRINK_HISTORY_START + ulShift, SHRINK_WINDOW_KEEP);
    for (ULONG ul = SHRINK_FIRST_FREE; ul < SHRINK_CODES; ul++) {
        ULONG ulString = saulString[ul];
        saulString[ul] = (ulString & SHRINK_AT_MASK) >= SHRINK_HISTORY_START + ulShift ? ulString - ulShift : 0;
    }
    sulWindowFill = sulWindowSent = SHRINK_HISTORY_START + SHRINK_WINDOW_KEEP;
    return ulShift;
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
    start_window();
    usCode = zip_take_bits(&bits, 9);
    if (end_of_input != 0)
        return;
    usPrevious = usCode;
    bLast = (BYTE)usCode;
    ulPreviousAt = sulWindowFill;
    cbPrevious = 1;
    fPreviousExact = usCode < SHRINK_ESCAPE;
    sabWindow[sulWindowFill++] = bLast;
    /* The loop's state in locals; the globals are brought up to date around the calls that use
       them. */
    ULONG ulFill = sulWindowFill;
    ULONG ulNextFree = susNextFree;
    USHORT cCodeBits = susCodeSize;
    for (;;) {
        usCode = zip_take_bits(&bits, cCodeBits);
        if (end_of_input != 0)
            break;
        if (usCode == SHRINK_ESCAPE) {
            BOOL fCleared = FALSE;
            susNextFree = (USHORT)ulNextFree;
            BOOL fGoOn = shrink_escape(&bits, &fCleared);
            ulNextFree = susNextFree;
            cCodeBits = susCodeSize;
            if (!fGoOn) {
                end_of_input = -1;
                break;
            }
            /* A clearing may have freed the previous code or a code of its chain. */
            fPreviousExact = fPreviousExact && !fCleared;
            continue;
        }
        if (ulFill + SHRINK_CODES > SHRINK_WINDOW_SIZE) {
            sulWindowFill = ulFill;
            ulPreviousAt -= move_window();
            ulFill = sulWindowFill;
        }
        BYTE *pbTo = sabWindow + ulFill;
        ULONG cb;
        BOOL fExact;
        ULONG ulString = saulString[usCode];
        if (ulString != 0) {
            /* Known strings belong to defined codes: a clearing, the only way to free one,
               forgets them all. */
            const BYTE *pbFrom = sabWindow + (ulString & SHRINK_AT_MASK);
            cb = ulString >> SHRINK_AT_BITS;
            bLast = *pbFrom;
            copy_string(pbTo, pbFrom, (USHORT)cb);
            fExact = TRUE;
        } else if (sausPrefix[usCode] == SHRINK_FREE && fPreviousExact && cbPrevious < SHRINK_CODES) {
            /* Not yet defined: the previous string and the first byte of it. */
            copy_string(pbTo, sabWindow + ulPreviousAt, (USHORT)cbPrevious);
            pbTo[cbPrevious] = bLast;
            cb = cbPrevious + 1;
            fExact = FALSE;
        } else {
            cb = walk_code_string(usCode, usPrevious, &bLast, pbTo);
            if (cb == 0) {
                end_of_input = -1;
                break;
            }
            fExact = sausPrefix[usCode] != SHRINK_FREE;
            if (fExact)
                saulString[usCode] = ulFill | (cb << SHRINK_AT_BITS);
        }
        if (ulNextFree < SHRINK_CODES) {
            ULONG ulNew = ulNextFree;
            sausPrefix[ulNew] = usPrevious;
            sabSuffix[ulNew] = bLast;
            if (fPreviousExact && cbPrevious < SHRINK_CODES) {
                /* The previous string and the first byte of this one, which follows it. */
                saulString[ulNew] = ulPreviousAt | ((cbPrevious + 1) << SHRINK_AT_BITS);
                fExact = fExact || ulNew == usCode;
            }
            ulNextFree = first_free_from((USHORT)ulNew);
        }
        usPrevious = usCode;
        ulPreviousAt = ulFill;
        cbPrevious = cb;
        fPreviousExact = fExact;
        ulFill += cb;
    }
    sulWindowFill = ulFill;
    susNextFree = (USHORT)ulNextFree;
    send_window();
}
