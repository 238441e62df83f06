/* The variable-width LZW of ARC methods 8 and 9: code groups, string tables, member loop. */
#include "arc_lzw.h"

#include <string.h>

#include "arc_rle.h"
#include "string_window.h"

#define LZW_TABLE_SIZE 8192
#define LZW_FIRST_FREE 257
#define LZW_GROUP_SIZE 13 /* n_bits bytes hold 8 codes; 13 bits at most */

static USHORT sausPrefix[LZW_TABLE_SIZE];
static BYTE sabSuffix[LZW_TABLE_SIZE];
/* A code's string is found from its last byte, so it is laid down from the end of the stack. */
static BYTE string_stack[LZW_TABLE_SIZE];

/* The decoder's state, a local of the member loop that no output byte can alias. */
typedef struct tag_lzw_state {
    BOOL fSquashed;
    USHORT usBits;    /* n_bits, the current code width */
    USHORT usMaxBits;
    USHORT usMaxCode; /* largest code of the current width, or the code limit */
    USHORT usCodeLimit;
    USHORT usFreeEnt;
    BOOL fClear;
    /* Two bytes of slack let every code be taken from three bytes; bytes past the group's end
       never reach a code's bits. */
    BYTE abGroup[LZW_GROUP_SIZE + 2];
    SHORT sBitOffset;
    SHORT sGroupBits; /* bit positions at which a whole code still starts */
    rle_state rle;    /* crunched members only */
} lzw_state;

/* Reads the next group of n_bits bytes; FALSE when no byte is left. */
static BOOL read_code_group(lzw_state *p)
{
    USHORT cb = 0;

    if (p->usFreeEnt > p->usMaxCode) {
        p->usBits++;
        p->usMaxCode = p->usBits == p->usMaxBits ? p->usCodeLimit : (USHORT)((1U << p->usBits) - 1);
    }
    if (p->fClear) {
        p->fClear = FALSE;
        p->usBits = 9;
        p->usMaxCode = 511;
    }
    if (end_of_input == 0 && buffered_count >= p->usBits) { /* the common case, in one move */
        cb = p->usBits;
        memcpy(p->abGroup, input_buffer + read_index, cb);
        read_index += cb;
        buffered_count -= cb;
    }
    while (cb < p->usBits) {
        BYTE b = read_member_byte();
        if (end_of_input != 0)
            break;
        p->abGroup[cb++] = b;
    }
    if (cb == 0)
        return FALSE;
    if (cb < p->usBits) /* a short last group: its missing bits read as 0, not as old bytes */
        memset(p->abGroup + cb, 0, sizeof p->abGroup - cb);
    p->sBitOffset = 0;
    p->sGroupBits = (SHORT)(cb * 8 - (p->usBits - 1));
    return TRUE;
}

/* The next code, least significant bit first; -2 (also in end_of_input) at the end. */
static inline SHORT read_lzw_code(lzw_state *p)
{
    if ((p->fClear || p->sBitOffset >= p->sGroupBits || p->usFreeEnt > p->usMaxCode) && !read_code_group(p)) {
        end_of_input = -2;
        return -2;
    }
    USHORT usByte = (USHORT)p->sBitOffset >> 3;
    ULONG ulBits = p->abGroup[usByte] | ((ULONG)p->abGroup[usByte + 1] << 8) | ((ULONG)p->abGroup[usByte + 2] << 16);
    USHORT usCode = (USHORT)((ulBits >> (p->sBitOffset & 7)) & ((1UL << p->usBits) - 1));
    p->sBitOffset = (SHORT)(p->sBitOffset + p->usBits);
    return (SHORT)(p->fSquashed ? usCode : usCode & 0x0FFF);
}

/* Puts the string of a code on the stack and sets finchar to its first byte. Damaged tables
   can loop; a string longer than the stack ends the member. *pfLasting tells whether the string
   stays the code's until the next clearing: every link of the chain points to an earlier code
   defined since the last clearing, which nothing redefines before the next one. */
static inline BOOL expand_code(USHORT usCode, USHORT usOldCode, USHORT usFreeEnt, BYTE *pbFinChar, USHORT *pcb,
                               BOOL *pfLasting)
{
    USHORT cb = 0;
    BOOL fLasting = usCode < usFreeEnt;

    if (usCode == usFreeEnt) {
        string_stack[LZW_TABLE_SIZE - ++cb] = *pbFinChar;
        usCode = usOldCode;
    }
    while (usCode >= 256) {
        if (cb == LZW_TABLE_SIZE)
            return FALSE;
        string_stack[LZW_TABLE_SIZE - ++cb] = sabSuffix[usCode];
        fLasting = fLasting && usCode < usFreeEnt && sausPrefix[usCode] < usCode;
        usCode = sausPrefix[usCode];
    }
    if (cb == LZW_TABLE_SIZE)
        return FALSE;
    *pbFinChar = sabSuffix[usCode];
    string_stack[LZW_TABLE_SIZE - ++cb] = *pbFinChar;
    *pcb = cb;
    *pfLasting = fLasting;
    return TRUE;
}

static void reset_lzw_tables(lzw_state *p, BOOL fSquashed)
{
    memset(p, 0, sizeof *p);
    p->fSquashed = fSquashed;
    p->usCodeLimit = fSquashed ? 8192 : 4096;
    p->usMaxBits = fSquashed ? 13 : 12;
    p->usBits = 9;
    p->usMaxCode = 511;
    p->usFreeEnt = LZW_FIRST_FREE;
    for (USHORT v = 0; v < 256; v++)
        sabSuffix[v] = (BYTE)v;
}

void lzw_decompress(BOOL fSquashed)
{
    lzw_state s;
    USHORT usOldCode;
    BYTE bFinChar;
    SHORT sCode;
    /* Where the previous code's string was written, and whether it is remembered. */
    ULONG ulOldAt, cbOld;
    BOOL fOldKnown;

    if (!fSquashed)
        (void)read_member_byte(); /* the packer's code width, always 12 */
    reset_lzw_tables(&s, fSquashed);
    s.rle = rle_begin();
    /* Only strings that stay the code's until the next clearing are remembered, and a clearing
       forgets them all. */
    start_string_window(0, fSquashed ? NULL : &s.rle);
    know_byte_codes();
    sCode = read_lzw_code(&s);
    if (end_of_input == -2) {
        rle_end(&s.rle);
        return;
    }
    usOldCode = (USHORT)sCode;
    bFinChar = (BYTE)sCode;
    ulOldAt = string_window_fill;
    cbOld = 1;
    fOldKnown = usOldCode < 256;
    string_window[string_window_fill++] = bFinChar;
    while (end_of_input != -2) {
        sCode = read_lzw_code(&s);
        if (sCode == LZW_CLEAR_CODE) {
            s.usFreeEnt = 256;
            s.fClear = TRUE;
            forget_strings(256);
            sCode = read_lzw_code(&s);
        }
        if (end_of_input == -2)
            break;
        USHORT usCode = (USHORT)sCode;
        if (usCode > s.usFreeEnt) {
            end_of_input = -2;
            break;
        }
        ulOldAt -= make_string_room();
        ULONG ulAt = string_window_fill;
        BYTE *pbTo = string_window + ulAt;
        ULONG cb;
        BOOL fKnown;
        ULONG ulString = known_strings[usCode];
        if (ulString != 0) {
            /* Remembered strings belong to codes below the next free one: a clearing forgets
               them all. */
            cb = copy_known_string(pbTo, ulString, &bFinChar);
            fKnown = TRUE;
        } else if (usCode == s.usFreeEnt && fOldKnown && cbOld < LZW_TABLE_SIZE) {
            /* Not yet defined: the previous string and the first byte of it. */
            cb = copy_string_and_byte(pbTo, ulOldAt, cbOld, bFinChar);
            fKnown = FALSE;
        } else {
            USHORT cbStack;
            if (!expand_code(usCode, usOldCode, s.usFreeEnt, &bFinChar, &cbStack, &fKnown)) {
                end_of_input = -2;
                break;
            }
            cb = cbStack;
            memcpy(pbTo, string_stack + LZW_TABLE_SIZE - cb, cb);
            if (fKnown)
                known_strings[usCode] = known_string(ulAt, cb);
        }
        if (s.usFreeEnt < s.usCodeLimit) {
            ULONG ulNew = s.usFreeEnt;
            sausPrefix[ulNew] = usOldCode;
            sabSuffix[ulNew] = bFinChar;
            /* The previous string and the first byte of this one, which follows it. */
            BOOL fNewKnown = fOldKnown && usOldCode < ulNew && cbOld < LZW_TABLE_SIZE;
            if (fNewKnown)
                known_strings[ulNew] = known_string(ulOldAt, cbOld + 1);
            fKnown = fKnown || (ulNew == usCode && fNewKnown);
            s.usFreeEnt++;
        }
        string_window_fill += cb;
        usOldCode = usCode;
        ulOldAt = ulAt;
        cbOld = cb;
        fOldKnown = fKnown;
    }
    send_string_window();
    rle_end(&s.rle);
}

void arc_lzw_member(void) { lzw_decompress(member_method == 9); }
