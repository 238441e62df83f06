/* The Huffman decoder of squeezed ARC members: node table, bit reader, member loop. */
#include "arc_squeeze.h"

#include "arc_rle.h"

/* A child >= 0 is a node index, a child < 0 the leaf of symbol -(child + 1). */
static SHORT sasNodes[SQUEEZE_NODES_MAX][2];
static USHORT susNodes; /* nodes that may be visited: those read, or the preset node 0 */
static BYTE sbBits;     /* the current byte, shifted as its bits are taken */
static USHORT susBitPos;

void reset_squeeze_bits(void) { susBitPos = 7; }

static SHORT read_le16(void)
{
    BYTE bLow = read_member_byte();
    BYTE bHigh = read_member_byte();
    return (SHORT)(bLow | (bHigh << 8));
}

void read_squeeze_tree(void)
{
    SHORT sCount = read_le16();

    if (sCount < 0 || sCount > SQUEEZE_NODES_MAX) {
        end_of_input = -1;
        return;
    }
    /* An empty tree decodes the end code at once. */
    sasNodes[0][0] = sasNodes[0][1] = -(SQUEEZE_END_CODE + 1);
    for (SHORT i = 0; i < sCount && end_of_input == 0; i++) {
        sasNodes[i][0] = read_le16();
        sasNodes[i][1] = read_le16();
    }
    susNodes = sCount > 0 ? (USHORT)sCount : 1;
}

USHORT decode_squeezed_byte(void)
{
    /* Locals, since every output byte could alias the statics. */
    BYTE bBits = sbBits;
    USHORT usBitPos = susBitPos, usNode = 0, usSymbol = SQUEEZE_END_CODE;

    /* A walk from the root meets every node at most once; more steps than nodes is a cycle. */
    for (USHORT usSteps = 0; usSteps < susNodes; usSteps++) {
        if (++usBitPos == 8) {
            usBitPos = 0;
            bBits = read_member_byte();
            if (end_of_input != 0)
                break;
        } else {
            bBits >>= 1;
        }
        SHORT sChild = sasNodes[usNode][bBits & 1];
        if (sChild < 0) {
            usSymbol = (USHORT)(-(sChild + 1));
            break;
        }
        if ((USHORT)sChild >= susNodes)
            break;
        usNode = (USHORT)sChild;
    }
    sbBits = bBits;
    susBitPos = usBitPos;
    /* The end code, a leaf no tree can hold, a bad link or the end of the data. */
    if (usSymbol >= SQUEEZE_END_CODE) {
        usSymbol = SQUEEZE_END_CODE;
        if (end_of_input == 0)
            end_of_input = -1;
    }
    return usSymbol;
}

void arc_unsqueeze_member(void)
{
    read_squeeze_tree();
    /* Some packers write a last run twice and no end code after it: the member ends at the
       length its header gives. */
    while (end_of_input == 0 && output_count < member_length) {
        USHORT usSymbol = decode_squeezed_byte();
        if (end_of_input != 0)
            break;
        put_rle_byte((BYTE)usSymbol);
    }
}
