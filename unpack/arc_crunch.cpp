/* The hashed 12-bit LZW of crunched ARC members: string table, code reader, member loop. */
#include "arc_crunch.h"

#include <string.h>

#include "arc_rle.h"
#include "string_window.h"

#define CRUNCH_FREE_START (CRUNCH_TABLE_SIZE - 256)
#define CRUNCH_STACK_SIZE 8192
#define CRUNCH_STACK_LIMIT 4096 /* longer strings only come from damaged data */
#define CRUNCH_PROBE_STEP 101

typedef struct tag_crunch_entry {
    BYTE fUsed;
    BYTE bFollower;
    USHORT usNext; /* next entry of the same collision chain, 0 for none */
    USHORT usPred; /* code of the string without its last byte */
} crunch_entry;

static crunch_entry saTable[CRUNCH_TABLE_SIZE];
/* A code's string is found from its last byte, so it is laid down from the end of the stack. */
static BYTE string_stack[CRUNCH_STACK_SIZE];
static BOOL sfNewHash;
static USHORT susOldCode;
static BYTE sbFinChar;
static USHORT susFreeCount;
static SHORT ssNibble; /* low half of the last byte pair, -1 for none */

USHORT old_hash(USHORT usPred, BYTE bFoll)
{
    ULONG ulKey = (USHORT)(usPred + bFoll) | 0x0800;
    return (USHORT)(((ulKey * ulKey) >> 6) & 0x0FFF);
}

USHORT new_hash(USHORT usPred, BYTE bFoll)
{
    return (USHORT)(((USHORT)(usPred + bFoll) * 15073UL) & 0x0FFF);
}

static USHORT find_table_slot(USHORT usPred, BYTE bFoll)
{
    USHORT usHash = sfNewHash ? new_hash(usPred, bFoll) : old_hash(usPred, bFoll);
    USHORT usLast = usHash, usSlot;

    if (!saTable[usHash].fUsed)
        return usHash;
    /* Chains only link to entries taken later, so they end. */
    while (saTable[usLast].usNext != 0)
        usLast = saTable[usLast].usNext;
    /* Entries are only added while one is free, so the probe ends too. */
    usSlot = (usLast + CRUNCH_PROBE_STEP) & (CRUNCH_TABLE_SIZE - 1);
    while (saTable[usSlot].fUsed)
        usSlot = (usSlot + 1) & (CRUNCH_TABLE_SIZE - 1);
    saTable[usLast].usNext = usSlot;
    return usSlot;
}

/* Gives the slot the entry was put in. */
static USHORT add_table_entry(USHORT usPred, BYTE bFoll)
{
    USHORT usSlot = find_table_slot(usPred, bFoll);
    crunch_entry *pEntry = &saTable[usSlot];
    pEntry->fUsed = 0xFF;
    pEntry->bFollower = bFoll;
    pEntry->usNext = 0;
    pEntry->usPred = usPred;
    return usSlot;
}

void init_old_crunch(BOOL fNewHash)
{
    sfNewHash = fNewHash;
    memset(saTable, 0, sizeof saTable);
    for (USHORT v = 0; v < 256; v++)
        add_table_entry(CRUNCH_NO_PRED, (BYTE)v);
    ssNibble = -1;
    susFreeCount = CRUNCH_FREE_START;
}

/* Two codes in three bytes, high bits first. */
static inline SHORT read_12bit_code(void)
{
    BYTE b1 = read_member_byte();
    if (end_of_input != 0)
        return -1;
    if (ssNibble < 0) {
        BYTE b2 = read_member_byte();
        if (end_of_input != 0)
            return -1;
        ssNibble = b2 & 0x0F;
        return (SHORT)((b1 << 4) | (b2 >> 4));
    }
    SHORT sCode = (SHORT)((ssNibble << 8) | b1);
    ssNibble = -1;
    return sCode;
}

/* Puts the string of usCode on the stack (for a code not in use: the previous string and its own
   first byte) and sets finchar to its first byte; gives its length, 0 when it is longer than the
   stack limit (damaged data can chain entries into loops). *pfLasting tells whether every entry
   of the chain is in use: entries in use never change, so the string stays the code's. */
static inline USHORT walk_crunch_string(USHORT usCode, BOOL *pfLasting)
{
    BYTE *const pbEnd = string_stack + CRUNCH_STACK_SIZE;
    USHORT cb = 0;
    BOOL fLasting = saTable[usCode].fUsed != 0;

    if (!saTable[usCode].fUsed) {
        pbEnd[-++cb] = sbFinChar;
        usCode = susOldCode;
    }
    while (saTable[usCode].usPred != CRUNCH_NO_PRED) {
        fLasting = fLasting && saTable[usCode].fUsed;
        pbEnd[-++cb] = saTable[usCode].bFollower;
        usCode = saTable[usCode].usPred;
        if (cb > CRUNCH_STACK_LIMIT)
            return 0;
    }
    fLasting = fLasting && saTable[usCode].fUsed;
    sbFinChar = saTable[usCode].bFollower;
    pbEnd[-++cb] = sbFinChar;
    *pfLasting = fLasting;
    return cb > CRUNCH_STACK_LIMIT ? 0 : cb;
}

void arc_uncrunch_member(void)
{
    rle_state rle = rle_begin();
    SHORT sCode;
    /* Where the previous code's string was written, and whether it is remembered. */
    ULONG ulOldAt, cbOld;
    BOOL fOldKnown;

    init_old_crunch(member_method == 7);
    /* Strings of entries in use are remembered: an entry in use keeps its string. */
    start_string_window(0, member_method != 5 ? &rle : NULL);
    for (ULONG ul = 0; ul < CRUNCH_TABLE_SIZE; ul++)
        if (saTable[ul].fUsed)
            known_strings[ul] = known_string(saTable[ul].bFollower, 1);
    /* The first code is a single byte and adds no entry. */
    sCode = read_12bit_code();
    if (sCode >= 0) {
        susOldCode = (USHORT)sCode;
        sbFinChar = saTable[susOldCode].bFollower;
        ulOldAt = string_window_fill;
        cbOld = 1;
        fOldKnown = known_strings[susOldCode] != 0;
        string_window[string_window_fill++] = sbFinChar;
        for (;;) {
            sCode = read_12bit_code();
            if (sCode < 0)
                break;
            USHORT usCode = (USHORT)sCode;
            ulOldAt -= make_string_room();
            ULONG ulAt = string_window_fill;
            BYTE *pbTo = string_window + ulAt;
            ULONG cb, ulString = known_strings[usCode];
            if (ulString != 0) {
                cb = copy_known_string(pbTo, ulString, &sbFinChar);
            } else if (!saTable[usCode].fUsed && fOldKnown && cbOld < CRUNCH_STACK_LIMIT) {
                /* The entry this step defines: the previous string and its own first byte. */
                cb = copy_string_and_byte(pbTo, ulOldAt, cbOld, sbFinChar);
            } else {
                BOOL fLasting;
                cb = walk_crunch_string(usCode, &fLasting);
                if (cb == 0) {
                    /* A string that reached the stack limit is not written. */
                    end_of_input = -3;
                    break;
                }
                memcpy(pbTo, string_stack + CRUNCH_STACK_SIZE - cb, cb);
                if (fLasting)
                    known_strings[usCode] = known_string(ulAt, cb);
            }
            if (susFreeCount != 0) {
                USHORT usSlot = add_table_entry(susOldCode, sbFinChar);
                /* The previous string and the first byte of this one, which follows it. */
                if (fOldKnown && cbOld < CRUNCH_STACK_LIMIT)
                    known_strings[usSlot] = known_string(ulOldAt, cbOld + 1);
                susFreeCount--;
            }
            string_window_fill += cb;
            susOldCode = usCode;
            ulOldAt = ulAt;
            cbOld = cb;
            fOldKnown = known_strings[usCode] != 0;
        }
    }
    send_string_window();
    rle_end(&rle);
}
