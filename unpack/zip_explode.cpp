/* Exploding: Shannon-Fano coded literals, lengths and distances over an 8192-byte window. */
#include "zip_explode.h"

#define SF_LENGTH_EXTRA 63 /* length symbol followed by 8 more bits */
#define SF_SMALL_TREE 64
#define WINDOW_MASK 0x1FFF /* distances never reach beyond the 8192 bytes the buffer keeps */

static sf_tree sLiteralTree, sLengthTree, sDistanceTree;

static USHORT reverse_bits16(USHORT us)
{
    us = (USHORT)(((us >> 1) & 0x5555) | ((us & 0x5555) << 1));
    us = (USHORT)(((us >> 2) & 0x3333) | ((us & 0x3333) << 2));
    us = (USHORT)(((us >> 4) & 0x0F0F) | ((us & 0x0F0F) << 4));
    return (USHORT)((us >> 8) | (us << 8));
}

/* Appends the described entries sorted by bit length (values ascend within each length);
   FALSE when they would not fit. */
static BOOL read_sf_entries(sf_tree *pTree, USHORT cMaxEntries)
{
    BYTE abDesc[256];
    USHORT acPerLength[17] = {0}, ausStart[17];
    USHORT cDesc = (USHORT)(read_member_byte() + 1), cEntries = 0, usValue = 0;

    for (USHORT i = 0; i < cDesc; i++) {
        abDesc[i] = read_member_byte();
        cEntries += (USHORT)((abDesc[i] >> 4) + 1);
        if (cEntries > cMaxEntries)
            return FALSE;
        acPerLength[(abDesc[i] & 0x0F) + 1] += (USHORT)((abDesc[i] >> 4) + 1);
    }
    ausStart[1] = 0;
    for (USHORT usLen = 1; usLen < 16; usLen++)
        ausStart[usLen + 1] = (USHORT)(ausStart[usLen] + acPerLength[usLen]);
    for (USHORT i = 0; i < cDesc; i++) {
        BYTE bLen = (BYTE)((abDesc[i] & 0x0F) + 1);
        for (USHORT n = (USHORT)((abDesc[i] >> 4) + 1); n != 0; n--) {
            sf_entry *pEntry = &pTree->aEntry[ausStart[bLen]++];
            pEntry->bLength = bLen;
            pEntry->usValue = usValue++;
        }
    }
    pTree->cEntries = cEntries;
    return TRUE;
}

/* Codes are given from the last entry to the first, each step the weight of the length before. */
static void assign_sf_codes(sf_tree *pTree)
{
    USHORT usCode = 0, usStep = 0;
    BYTE bLastLength = 0;

    for (USHORT i = pTree->cEntries; i-- != 0;) {
        sf_entry *pEntry = &pTree->aEntry[i];
        usCode = (USHORT)(usCode + usStep);
        if (pEntry->bLength != bLastLength) {
            bLastLength = pEntry->bLength;
            usStep = (USHORT)(1U << (16 - bLastLength));
        }
        pEntry->usCode = reverse_bits16(usCode);
    }
}

/* A code with bits above its length can never equal the bits read. */
static BOOL sf_code_usable(const sf_entry *pEntry) { return ((ULONG)pEntry->usCode >> pEntry->bLength) == 0; }

/* Each slot answers for the bits that index it: the first short entry whose code they start
   with, else the chain of longer entries that share them, in table order. */
static void build_sf_table(sf_tree *pTree)
{
    USHORT usBits = pTree->usMaxLength < SF_TABLE_BITS_MAX ? pTree->usMaxLength : SF_TABLE_BITS_MAX;
    USHORT cSlots = (USHORT)(1U << usBits), i;

    pTree->usTableMask = (USHORT)(cSlots - 1);
    for (USHORT us = 0; us < cSlots; us++) {
        pTree->aSlot[us].bLength = 0;
        pTree->aSlot[us].usValue = SF_NONE;
    }
    /* An earlier entry whose code starts this one's covers every slot of it, so a filled first
       slot means the entry is hidden, and each slot is written at most once. */
    for (i = 0; i < pTree->cEntries && pTree->aEntry[i].bLength <= usBits; i++) {
        const sf_entry *pEntry = &pTree->aEntry[i];
        if (!sf_code_usable(pEntry) || pTree->aSlot[pEntry->usCode].bLength != 0)
            continue;
        for (ULONG ul = pEntry->usCode; ul < cSlots; ul += 1UL << pEntry->bLength) {
            pTree->aSlot[ul].bLength = pEntry->bLength;
            pTree->aSlot[ul].usValue = pEntry->usValue;
        }
    }
    for (USHORT j = pTree->cEntries; j-- > i;) {
        const sf_entry *pEntry = &pTree->aEntry[j];
        sf_slot *pSlot = &pTree->aSlot[pEntry->usCode & pTree->usTableMask];
        if (!sf_code_usable(pEntry) || pSlot->bLength != 0)
            continue;
        pTree->ausNext[j] = pSlot->usValue;
        pSlot->usValue = j;
    }
}

USHORT read_sf_tree(sf_tree *pTree, USHORT cMaxEntries)
{
    if (!read_sf_entries(pTree, cMaxEntries))
        return 0;
    pTree->usMaxLength = pTree->aEntry[pTree->cEntries - 1].bLength;
    assign_sf_codes(pTree);
    build_sf_table(pTree);
    return pTree->cEntries == SF_SMALL_TREE ? 6 : 8;
}

/* The search the table stands for, bit by bit; used where the bits are not all at hand. */
static USHORT search_sf_tree(const sf_tree *pTree, zip_bits *pBits)
{
    USHORT usHeld = pTree->aEntry[0].bLength;
    ULONG ulBits = zip_take_bits(pBits, usHeld);

    for (USHORT i = 0; i < pTree->cEntries; i++) {
        const sf_entry *pEntry = &pTree->aEntry[i];
        while (pEntry->bLength > usHeld)
            ulBits |= (ULONG)zip_take_bits(pBits, 1) << usHeld++;
        if (pEntry->usCode == ulBits)
            return pEntry->usValue;
    }
    return SF_NONE;
}

static inline void drop_bits(zip_bits *pBits, USHORT n)
{
    pBits->ulBuffer >>= n;
    pBits->cBits -= n;
}

static inline USHORT decode_sf_bits(const sf_tree *pTree, zip_bits *pBits)
{
    const sf_slot *pSlot;

    if (pBits->cBits < pTree->usMaxLength) {
        /* Take only bytes already read, so the member's end is met where the search meets it. */
        while (pBits->cBits <= 24 && buffered_count != 0) {
            pBits->ulBuffer |= (ULONG)input_buffer[read_index++] << pBits->cBits;
            buffered_count--;
            pBits->cBits += 8;
        }
        if (pBits->cBits < pTree->usMaxLength)
            return search_sf_tree(pTree, pBits);
    }
    pSlot = &pTree->aSlot[pBits->ulBuffer & pTree->usTableMask];
    if (pSlot->bLength != 0) {
        drop_bits(pBits, pSlot->bLength);
        return pSlot->usValue;
    }
    for (USHORT i = pSlot->usValue; i != SF_NONE; i = pTree->ausNext[i]) {
        const sf_entry *pEntry = &pTree->aEntry[i];
        if (pEntry->usCode == (pBits->ulBuffer & ((1UL << pEntry->bLength) - 1))) {
            drop_bits(pBits, pEntry->bLength);
            return pEntry->usValue;
        }
    }
    drop_bits(pBits, pTree->usMaxLength);
    return SF_NONE;
}

USHORT decode_sf_symbol(const sf_tree *pTree)
{
    zip_bits bits = {zip_bit_buffer, zip_bit_count};
    USHORT usValue = decode_sf_bits(pTree, &bits);
    zip_bit_buffer = bits.ulBuffer;
    zip_bit_count = bits.cBits;
    return usValue;
}

/* One match: a failed decode's value is used as it comes, the length in 16 bits and the
   distance within the window; what lies before the member start reads as 0. */
static void explode_match(zip_bits *pBits, USHORT usLowBits, USHORT usMinimum)
{
    USHORT usDistance = zip_take_bits(pBits, usLowBits);
    USHORT usSymbol, usLength;
    LONG lSource;

    usDistance = (USHORT)((usDistance | (decode_sf_bits(&sDistanceTree, pBits) << usLowBits)) & WINDOW_MASK);
    usSymbol = decode_sf_bits(&sLengthTree, pBits);
    usLength = (USHORT)(usSymbol + usMinimum);
    if (usSymbol == SF_LENGTH_EXTRA)
        usLength = (USHORT)(usLength + zip_take_bits(pBits, 8));
    lSource = (LONG)output_fill - usDistance - 1;
    for (; lSource < 0 && usLength != 0; lSource++, usLength--)
        put_output_byte(-1, 0);
    if (usLength != 0)
        zip_copy_match(-1, (USHORT)lSource, usLength);
}

void explode_member(void)
{
    BOOL fLiteralTree = (member_flags & 4) != 0;
    USHORT usLowBits = (member_flags & 2) ? 7 : 6;
    USHORT usMinimum = fLiteralTree ? 3 : 2;

    /* A description with more entries than its tree holds is corrupt: the member ends. */
    if ((fLiteralTree && read_sf_tree(&sLiteralTree, SF_ENTRIES_MAX) == 0) ||
        read_sf_tree(&sLengthTree, SF_SMALL_TREE) == 0 || read_sf_tree(&sDistanceTree, SF_SMALL_TREE) == 0) {
        end_of_input = -1;
        return;
    }
    zip_bits bits = {zip_bit_buffer, zip_bit_count};
    while (end_of_input == 0 && output_count < member_length) {
        if (zip_take_bits(&bits, 1) == 0)
            explode_match(&bits, usLowBits, usMinimum);
        else if (fLiteralTree)
            put_output_byte(-1, (BYTE)decode_sf_bits(&sLiteralTree, &bits));
        else
            put_output_byte(-1, (BYTE)zip_take_bits(&bits, 8));
    }
    zip_bit_buffer = bits.ulBuffer;
    zip_bit_count = bits.cBits;
}
