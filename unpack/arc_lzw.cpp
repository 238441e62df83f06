/* The variable-width LZW of ARC methods 8 and 9: code groups, string tables, member loop. */
#include "arc_lzw.h"

#include <string.h>

#include "arc_rle.h"

#define LZW_TABLE_SIZE 8192
#define LZW_FIRST_FREE 257
#define LZW_GROUP_SIZE 13 /* n_bits bytes hold 8 codes; 13 bits at most */

static USHORT sausPrefix[LZW_TABLE_SIZE];
static BYTE sabSuffix[LZW_TABLE_SIZE];
static BYTE string_stack[LZW_TABLE_SIZE];
static BOOL sfSquashed;
static USHORT susBits;      /* n_bits, the current code width */
static USHORT susMaxBits;
static USHORT susMaxCode;   /* largest code of the current width, or the code limit */
static USHORT susCodeLimit;
static USHORT susFreeEnt;
static BOOL sfClear;
/* Two bytes of slack let every code be taken from three bytes; bytes past the group's end
   never reach a code's bits. */
static BYTE sabGroup[LZW_GROUP_SIZE + 2];
static SHORT ssBitOffset;
static SHORT ssGroupBits;   /* bit positions at which a whole code still starts */

/* Reads the next group of n_bits bytes; FALSE when no byte is left. */
static BOOL read_code_group(void)
{
    USHORT cb = 0;

    if (susFreeEnt > susMaxCode) {
        susBits++;
        susMaxCode = susBits == susMaxBits ? susCodeLimit : (USHORT)((1U << susBits) - 1);
    }
    if (sfClear) {
        sfClear = FALSE;
        susBits = 9;
        susMaxCode = 511;
    }
    while (cb < susBits) {
        BYTE b = read_member_byte();
        if (end_of_input != 0)
            break;
        sabGroup[cb++] = b;
    }
    if (cb == 0)
        return FALSE;
    if (cb < susBits) /* a short last group: its missing bits read as 0, not as old bytes */
        memset(sabGroup + cb, 0, sizeof sabGroup - cb);
    ssBitOffset = 0;
    ssGroupBits = (SHORT)(cb * 8 - (susBits - 1));
    return TRUE;
}

/* The next code, least significant bit first; -2 (also in end_of_input) at the end. */
static SHORT read_lzw_code(void)
{
    if ((sfClear || ssBitOffset >= ssGroupBits || susFreeEnt > susMaxCode) && !read_code_group()) {
        end_of_input = -2;
        return -2;
    }
    USHORT usByte = (USHORT)ssBitOffset >> 3;
    ULONG ulBits = sabGroup[usByte] | ((ULONG)sabGroup[usByte + 1] << 8) | ((ULONG)sabGroup[usByte + 2] << 16);
    USHORT usCode = (USHORT)((ulBits >> (ssBitOffset & 7)) & ((1UL << susBits) - 1));
    ssBitOffset = (SHORT)(ssBitOffset + susBits);
    return (SHORT)(sfSquashed ? usCode : usCode & 0x0FFF);
}

/* Writes the stack from the top down, so the string comes out in order. */
static void write_string_stack(USHORT usTop)
{
    if (sfSquashed)
        while (usTop != 0)
            put_output_byte(0, string_stack[--usTop]);
    else
        while (usTop != 0)
            put_rle_byte(string_stack[--usTop]);
}

/* Puts the string of a code on the stack, last byte first, and sets finchar to its first
   byte. Damaged tables can loop; a string longer than the stack ends the member. */
static BOOL expand_code(USHORT usCode, USHORT usOldCode, BYTE *pbFinChar, USHORT *pusTop)
{
    USHORT usTop = 0;

    if (usCode == susFreeEnt) {
        string_stack[usTop++] = *pbFinChar;
        usCode = usOldCode;
    }
    while (usCode >= 256) {
        if (usTop == LZW_TABLE_SIZE)
            return FALSE;
        string_stack[usTop++] = sabSuffix[usCode];
        usCode = sausPrefix[usCode];
    }
    if (usTop == LZW_TABLE_SIZE)
        return FALSE;
    *pbFinChar = sabSuffix[usCode];
    string_stack[usTop++] = *pbFinChar;
    *pusTop = usTop;
    return TRUE;
}

static void reset_lzw_tables(BOOL fSquashed)
{
    sfSquashed = fSquashed;
    sfClear = FALSE;
    susCodeLimit = fSquashed ? 8192 : 4096;
    susMaxBits = fSquashed ? 13 : 12;
    susBits = 9;
    susMaxCode = 511;
    susFreeEnt = LZW_FIRST_FREE;
    ssBitOffset = ssGroupBits = 0;
    for (USHORT v = 0; v < 256; v++)
        sabSuffix[v] = (BYTE)v;
}

void lzw_decompress(BOOL fSquashed)
{
    USHORT usOldCode, usTop;
    BYTE bFinChar;
    SHORT sCode;

    if (!fSquashed)
        (void)read_member_byte(); /* the packer's code width, always 12 */
    reset_lzw_tables(fSquashed);
    sCode = read_lzw_code();
    if (end_of_input == -2)
        return;
    usOldCode = (USHORT)sCode;
    bFinChar = string_stack[0] = (BYTE)sCode;
    write_string_stack(1);
    while (end_of_input != -2) {
        sCode = read_lzw_code();
        if (sCode == LZW_CLEAR_CODE) {
            susFreeEnt = 256;
            sfClear = TRUE;
            sCode = read_lzw_code();
        }
        if (end_of_input == -2)
            break;
        if ((USHORT)sCode > susFreeEnt || !expand_code((USHORT)sCode, usOldCode, &bFinChar, &usTop)) {
            end_of_input = -2;
            break;
        }
        write_string_stack(usTop);
        if (susFreeEnt < susCodeLimit) {
            sausPrefix[susFreeEnt] = usOldCode;
            sabSuffix[susFreeEnt] = bFinChar;
            susFreeEnt++;
        }
        usOldCode = (USHORT)sCode;
    }
}

void arc_lzw_member(void) { lzw_decompress(member_method == 9); }
