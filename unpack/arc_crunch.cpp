/* The hashed 12-bit LZW of crunched ARC members: string table, code reader, member loop. */
#include "arc_crunch.h"

#include <string.h>

#include "arc_rle.h"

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
static USHORT susStackTop; /* bytes on the stack */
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

static void add_table_entry(USHORT usPred, BYTE bFoll)
{
    crunch_entry *pEntry = &saTable[find_table_slot(usPred, bFoll)];
    pEntry->fUsed = 0xFF;
    pEntry->bFollower = bFoll;
    pEntry->usNext = 0;
    pEntry->usPred = usPred;
}

void init_old_crunch(BOOL fNewHash)
{
    sfNewHash = fNewHash;
    memset(saTable, 0, sizeof saTable);
    for (USHORT v = 0; v < 256; v++)
        add_table_entry(CRUNCH_NO_PRED, (BYTE)v);
    susStackTop = 0;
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

/* Puts the string of the next code on the stack. Damaged data can chain entries into loops; the
   stack limit ends them. */
static inline BOOL decode_next_string(void)
{
    SHORT sNewCode = read_12bit_code();
    BYTE *const pbEnd = string_stack + CRUNCH_STACK_SIZE;
    USHORT usCode, cb = 0;

    if (sNewCode < 0)
        return FALSE;
    usCode = (USHORT)sNewCode;
    if (!saTable[usCode].fUsed) {
        /* The entry this step defines: the previous string and its own first byte. */
        pbEnd[-++cb] = sbFinChar;
        usCode = susOldCode;
    }
    while (saTable[usCode].usPred != CRUNCH_NO_PRED) {
        pbEnd[-++cb] = saTable[usCode].bFollower;
        usCode = saTable[usCode].usPred;
        if (cb > CRUNCH_STACK_LIMIT) {
            susStackTop = cb;
            end_of_input = -3;
            return FALSE;
        }
    }
    sbFinChar = saTable[usCode].bFollower;
    pbEnd[-++cb] = sbFinChar;
    susStackTop = cb;
    if (cb > CRUNCH_STACK_LIMIT)
        end_of_input = -3;
    if (susFreeCount != 0) {
        add_table_entry(susOldCode, sbFinChar);
        susFreeCount--;
    }
    susOldCode = (USHORT)sNewCode;
    return TRUE;
}

/* Writes the stack's string, directly for method 5 or through the run-length stage, and empties it. */
static inline void write_crunch_string(BOOL fRunLength, rle_state *pRle)
{
    const BYTE *pb = string_stack + CRUNCH_STACK_SIZE - susStackTop;

    if (fRunLength)
        put_rle_run(pRle, pb, susStackTop);
    else
        put_output_run(0, pb, susStackTop);
    susStackTop = 0;
}

void arc_uncrunch_member(void)
{
    BOOL fRunLength = member_method != 5;
    rle_state rle = rle_begin();
    SHORT sCode;

    init_old_crunch(member_method == 7);
    /* The first code is a single byte and adds no entry. */
    sCode = read_12bit_code();
    if (sCode >= 0) {
        susOldCode = (USHORT)sCode;
        sbFinChar = saTable[susOldCode].bFollower;
        string_stack[CRUNCH_STACK_SIZE - ++susStackTop] = sbFinChar;
        write_crunch_string(fRunLength, &rle);
        /* A string that reached the stack limit with its last byte is not written either. */
        while (decode_next_string() && end_of_input == 0)
            write_crunch_string(fRunLength, &rle);
    }
    rle_end(&rle);
}
