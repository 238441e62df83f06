/* The Huffman decoder of squeezed ARC members: node table, bit reader, member loop. */
#include "arc_squeeze.h"

#include <string.h>

#include "arc_rle.h"

#define SQUEEZE_TABLE_BITS 12 /* walks of up to this many steps from the root are looked up */

/* A child >= 0 is a node index, a child < 0 the leaf of symbol -(child + 1). */
static SHORT sasNodes[SQUEEZE_NODES_MAX][2];
static USHORT susNodes; /* nodes that may be visited: those read, or the preset node 0 */

/* What the walk from the root does with the next SQUEEZE_TABLE_BITS bits: */
#define SLOT_SYMBOL 0   /* reaches the leaf of usTarget after cBits steps */
#define SLOT_END 1      /* meets the end code, a leaf no tree can hold, a bad link or its step limit */
#define SLOT_NODE 2     /* is still at node usTarget after cBits steps */
typedef struct tag_squeeze_slot {
    USHORT usTarget;
    BYTE cBits;
    BYTE bKind;
} squeeze_slot;

static squeeze_slot saSlots[1 << SQUEEZE_TABLE_BITS];

/* Bits not yet used, the first in bit 0: the bytes' bits are taken from the lowest up. The
   member loop keeps a copy in locals, which no output byte can alias. */
typedef struct tag_squeeze_bits {
    unsigned long long ullBits;
    USHORT cBits;
} squeeze_bits;

static squeeze_bits sBits;

void reset_squeeze_bits(void) { sBits = {0, 0}; }

static SHORT read_le16(void)
{
    BYTE bLow = read_member_byte();
    BYTE bHigh = read_member_byte();
    return (SHORT)(bLow | (bHigh << 8));
}

/* A walk from the root meets every node at most once, so it takes at most susNodes steps; one
   that takes more is in a cycle, and ends as a bad link does. */
static squeeze_slot walk_from_root(USHORT usBits)
{
    USHORT usNode = 0;

    for (BYTE cSteps = 0;; cSteps++) {
        if (cSteps == susNodes)
            return {0, cSteps, SLOT_END};
        if (cSteps == SQUEEZE_TABLE_BITS)
            return {usNode, cSteps, SLOT_NODE};
        SHORT sChild = sasNodes[usNode][(usBits >> cSteps) & 1];
        if (sChild < 0) {
            int iSymbol = -(sChild + 1);
            if (iSymbol >= SQUEEZE_END_CODE)
                return {0, (BYTE)(cSteps + 1), SLOT_END};
            return {(USHORT)iSymbol, (BYTE)(cSteps + 1), SLOT_SYMBOL};
        }
        if ((USHORT)sChild >= susNodes)
            return {0, (BYTE)(cSteps + 1), SLOT_END};
        usNode = (USHORT)sChild;
    }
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
    for (USHORT us = 0; us < (1 << SQUEEZE_TABLE_BITS); us++)
        saSlots[us] = walk_from_root(us);
}

/* The next symbol, 0..255, or 256 at the end code or when the tree or the data are bad
   (end_of_input is then -1). */
static inline USHORT decode_squeezed_byte(squeeze_bits *pBits)
{
    USHORT usNode = 0, usSteps = 0;

    /* Only bytes already read are taken ahead, so that the data end where the walk meets them.
       Eight at a time where there are eight: the bytes beyond those counted in cBits are the
       ones the next load puts there again. */
    if (pBits->cBits < SQUEEZE_TABLE_BITS && buffered_count >= 8) {
        unsigned long long ull;
        USHORT cb = (USHORT)((63 - pBits->cBits) >> 3);
        memcpy(&ull, input_buffer + read_index, 8);
        pBits->ullBits |= ull << pBits->cBits;
        read_index += cb;
        buffered_count -= cb;
        pBits->cBits += cb * 8;
    } else if (pBits->cBits < SQUEEZE_TABLE_BITS) {
        while (pBits->cBits <= 56 && buffered_count != 0) {
            pBits->ullBits |= (unsigned long long)input_buffer[read_index++] << pBits->cBits;
            buffered_count--;
            pBits->cBits += 8;
        }
    }
    if (pBits->cBits >= SQUEEZE_TABLE_BITS) {
        const squeeze_slot *pSlot = &saSlots[pBits->ullBits & ((1 << SQUEEZE_TABLE_BITS) - 1)];
        pBits->ullBits >>= pSlot->cBits;
        pBits->cBits -= pSlot->cBits;
        if (pSlot->bKind == SLOT_SYMBOL)
            return pSlot->usTarget;
        if (pSlot->bKind == SLOT_END)
            usSteps = susNodes;
        else {
            usNode = pSlot->usTarget;
            usSteps = pSlot->cBits;
        }
    }
    /* Near the end of the data, and for long codes, the walk goes on one bit at a time. */
    for (; usSteps < susNodes; usSteps++) {
        if (pBits->cBits == 0) {
            pBits->ullBits = read_member_byte();
            if (end_of_input != 0)
                break;
            pBits->cBits = 8;
        }
        SHORT sChild = sasNodes[usNode][pBits->ullBits & 1];
        pBits->ullBits >>= 1;
        pBits->cBits--;
        if (sChild < 0) {
            int iSymbol = -(sChild + 1);
            if (iSymbol < SQUEEZE_END_CODE)
                return (USHORT)iSymbol;
            break;
        }
        if ((USHORT)sChild >= susNodes)
            break;
        usNode = (USHORT)sChild;
    }
    if (end_of_input == 0)
        end_of_input = -1;
    return SQUEEZE_END_CODE;
}

void arc_unsqueeze_member(void)
{
    squeeze_bits bits = sBits;
    rle_state rle = rle_begin();

    read_squeeze_tree();
    /* Some packers write a last run twice and no end code after it: the member ends at the
       length its header gives. */
    while (end_of_input == 0 && output_count < member_length) {
        USHORT usSymbol = decode_squeezed_byte(&bits);
        if (end_of_input != 0)
            break;
        put_rle_byte(&rle, (BYTE)usSymbol);
    }
    sBits = bits;
    rle_end(&rle);
}
