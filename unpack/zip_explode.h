/* The decoder of imploded ZIP members (method 6) and its Shannon-Fano trees. */
#ifndef ZIP_EXPLODE_H
#define ZIP_EXPLODE_H

#include "unpack.h"

#define SF_ENTRIES_MAX 256   /* literal tree; the length and distance trees hold 64 */
#define SF_TABLE_BITS_MAX 12 /* codes up to this long are found by one lookup */
#define SF_NONE 0xFFFF       /* no entry matches */

typedef struct tag_sf_entry {
    BYTE bLength;   /* bit length, 1 to 16 */
    USHORT usValue; /* symbol value */
    USHORT usCode;  /* the code bit-reversed, as the bits arrive */
} sf_entry;

typedef struct tag_sf_slot {
    BYTE bLength;   /* 0: no code this short matches; usValue is then the first longer candidate */
    USHORT usValue; /* symbol value, or an entry index, or SF_NONE */
} sf_slot;

typedef struct tag_sf_tree {
    USHORT cEntries;
    USHORT usMaxLength;  /* bit length of the last entry: the bits a failed search uses up */
    USHORT usTableMask;
    sf_entry aEntry[SF_ENTRIES_MAX]; /* sorted by bit length, then value */
    USHORT ausNext[SF_ENTRIES_MAX];  /* next longer candidate with the same low table bits */
    sf_slot aSlot[1 << SF_TABLE_BITS_MAX];
} sf_tree;

/* Reads one tree description from whole bytes of the member data and builds the tree. Returns
   the size selector, 6 for a tree of exactly 64 entries and 8 otherwise, or 0 when the
   description gives more than cMaxEntries entries (nothing beyond them is written). */
USHORT read_sf_tree(sf_tree *pTree, USHORT cMaxEntries);

/* The value of the first entry, in table order, whose code comes next in the bits, or SF_NONE
   after the longest code's bits have been used up. */
USHORT decode_sf_symbol(const sf_tree *pTree);

/* Decodes the current member until member_length bytes are produced or its data ends. */
void explode_member(void);

#endif
