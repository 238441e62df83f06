/* The -lh1- decoder: LZSS over a 4096-byte dictionary with an adaptive Huffman code. */
#include "lzh_melt.h"

#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "unpack.h"

#define LZH_N 4096                                   /* dictionary size */
#define LZH_F 60                                     /* longest match */
#define LZH_THRESHOLD 2                              /* a match is longer than this */
#define LZH_SYMBOLS (256 - LZH_THRESHOLD + LZH_F)    /* literals, then match lengths 3..60 */
#define LZH_T (2 * LZH_SYMBOLS - 1)                  /* tree nodes */
#define LZH_ROOT (LZH_T - 1)
#define LZH_MAX_FREQ 0x8000

/* The tree is kept in node order sorted by frequency; a child entry of LZH_T or more is the
   leaf of symbol child - LZH_T, any other is the first of two sibling nodes. After the nodes'
   counts: a sentinel no count reaches, then a spare node (LZH_SPARE) counted in place of the path
   steps a short code does not have, and a sentinel above it so that it never moves. */
#define LZH_SPARE (LZH_T + 1)
#define LZH_SEARCH_LANES 8 /* counts the search for a node's new place reads at once */
static USHORT sausFreq[LZH_T + 3 + LZH_SEARCH_LANES];
static USHORT sausChild[LZH_T];
/* Entries from LZH_T on: the leaves' parents; the last is written in place of a leaf's sibling,
   so that a move needs no branch on whether a child is a leaf. */
#define LZH_PARENT_SINK (LZH_T + LZH_SYMBOLS)
static USHORT sausParent[LZH_PARENT_SINK + 1];
static BYTE sabDictionary[LZH_N];

/* Bit input, most significant bit first: the next bit is bit 63 of the buffer. The member loop
   works on a copy in locals, which no output byte can alias. Past the member's data the buffer is
   filled with zero bytes, counted in cPad: while cBits is at least cPad, the codes taken so far
   came from the data. */
typedef struct tag_melt_bits {
    unsigned long long ullBuffer;
    USHORT cBits;
    USHORT cPad;
} melt_bits;

/* Zero bits past the data that a last code may take: an encoder that leaves out the last
   bits of its last code (they read as 0) still decodes. Beyond them the member ends, however
   long its header says it is. */
#define LZH_PAD_BITS 16

static melt_bits sBits;

/* The position code: the next 8 bits index these tables to give the upper 6 bits of the
   position and the length of their code; the lower 6 bits follow the code as they are. */
struct lzh_position_tables {
    BYTE abCode[256];
    BYTE abLength[256];
};

static constexpr lzh_position_tables lzh_build_position_tables()
{
    /* Shorter codes cover more of the 256 indexes: each group is (indexes per value, values). */
    constexpr USHORT ausGroups[6][2] = {{32, 1}, {16, 3}, {8, 8}, {4, 12}, {2, 24}, {1, 16}};
    lzh_position_tables tables = {};
    USHORT iIndex = 0, usValue = 0;
    for (USHORT g = 0; g < 6; g++)
        for (USHORT v = 0; v < ausGroups[g][1]; v++, usValue++)
            for (USHORT k = 0; k < ausGroups[g][0]; k++, iIndex++) {
                tables.abCode[iIndex] = (BYTE)usValue;
                tables.abLength[iIndex] = (BYTE)(3 + g);
            }
    return tables;
}

static constexpr lzh_position_tables s_PositionTables = lzh_build_position_tables();

/* Every member starts from this dictionary, so that the first matches can copy from it. */
struct lzh_initial_dictionary {
    BYTE ab[LZH_N];
};

static constexpr lzh_initial_dictionary lzh_build_initial_dictionary()
{
    lzh_initial_dictionary dict = {};
    USHORT p = 0;
    for (USHORT i = 0; i < 256; i++)
        for (USHORT j = 0; j < 13; j++)
            dict.ab[p++] = (BYTE)i;
    for (USHORT i = 0; i < 256; i++)
        dict.ab[p++] = (BYTE)i;
    for (USHORT i = 0; i < 256; i++)
        dict.ab[p++] = (BYTE)(255 - i);
    for (USHORT i = 0; i < 128; i++)
        dict.ab[p++] = 0;
    while (p < LZH_N)
        dict.ab[p++] = ' ';
    return dict;
}

static constexpr lzh_initial_dictionary s_InitialDictionary = lzh_build_initial_dictionary();

void lzh_reset_bits(void) { sBits = {0, 0, 0}; }

/* Tops the buffer up with the bytes already read, then, where they run out, to more than 24
   bits through the reader; past the member's data the bytes read as 0. At most 63 bits are
   held, so that lzh_top_up may shift by the count. */
static void lzh_fill_bits(melt_bits *pBits)
{
    while (pBits->cBits <= 55 && buffered_count != 0) {
        pBits->ullBuffer |= (unsigned long long)input_buffer[read_index++] << (56 - pBits->cBits);
        buffered_count--;
        pBits->cBits += 8;
    }
    while (pBits->cBits <= 24) {
        BYTE b = end_of_input == 0 ? read_member_byte() : 0;
        if (end_of_input != 0)
            pBits->cPad += 8;
        pBits->ullBuffer |= (unsigned long long)b << (56 - pBits->cBits);
        pBits->cBits += 8;
    }
}

/* Before a symbol with fewer than 40 bits at hand (enough for a long code and a position; the
   walk and the reads still refill where bits run out): at least 56 bits, from eight bytes
   already read taken in one load; the bits below the count then hold the next byte's first
   ones, which the next load puts in the same place again. Near the end of what was read,
   lzh_fill_bits, which gives at least 25. */
static inline void lzh_top_up(melt_bits *pBits)
{
    if (buffered_count >= 8) {
        unsigned long long ull;
        memcpy(&ull, input_buffer + read_index, 8);
        pBits->ullBuffer |= __builtin_bswap64(ull) >> pBits->cBits;
        USHORT cb = (USHORT)((63 - pBits->cBits) >> 3);
        read_index += cb;
        buffered_count -= cb;
        pBits->cBits += cb * 8;
    } else {
        lzh_fill_bits(pBits);
    }
}

/* The next cBits (1 to 8) bits, the first of them the most significant. */
static inline USHORT lzh_read_bits(melt_bits *pBits, USHORT cBits)
{
    if (pBits->cBits < cBits)
        lzh_fill_bits(pBits);
    USHORT usValue = (USHORT)(pBits->ullBuffer >> (64 - cBits));
    pBits->ullBuffer <<= cBits;
    pBits->cBits -= cBits;
    return usValue;
}

/* The first LZH_LOOKUP bits of a code looked up at once. An entry holds the leaf reached within
   those bits, or else the node reached after all of them, with how many bits it took, and the
   nodes passed on the way, deepest first, LZH_SPARE where the code was shorter. The table follows
   the tree: a node that moves while the table reads it (a node less than LZH_LOOKUP deep) has its
   part of the table made again. */
#define LZH_LOOKUP 6
#define LZH_NOT_LOOKED_UP 0xFF
typedef struct tag_lzh_lookup {
    USHORT usNode;                /* the leaf (LZH_T and above) or the node reached */
    USHORT cBits;
    USHORT ausPath[LZH_LOOKUP];   /* ausPath[i]: the node LZH_LOOKUP - i deep */
} lzh_lookup;
static lzh_lookup saLookup[1 << LZH_LOOKUP];
/* For each node the table reads: its depth and the bits leading to it. A node that has since
   moved deeper may keep a stale mark; that only makes its part of the table again for nothing. */
static BYTE sabLookupDepth[LZH_T];
static USHORT sausLookupPrefix[LZH_T];

/* Fills the part of the table under node position p, ulDepth bits deep on the bits ulPrefix;
   pausPath holds the nodes from depth 1 to ulDepth. */
static void lzh_fill_lookup(ULONG p, ULONG ulDepth, ULONG ulPrefix, USHORT *pausPath)
{
    ULONG c = sausChild[p];
    if (ulDepth == LZH_LOOKUP || c >= LZH_T) {
        lzh_lookup entry;
        entry.usNode = (USHORT)(ulDepth == LZH_LOOKUP ? p : c);
        entry.cBits = (USHORT)ulDepth;
        for (ULONG d = 1; d <= LZH_LOOKUP; d++)
            entry.ausPath[LZH_LOOKUP - d] = d <= ulDepth ? pausPath[d] : (USHORT)LZH_SPARE;
        ULONG ulShift = LZH_LOOKUP - ulDepth;
        for (ULONG i = ulPrefix << ulShift; i < ((ulPrefix + 1) << ulShift); i++)
            saLookup[i] = entry;
        if (ulDepth == LZH_LOOKUP)
            return;
    }
    sabLookupDepth[p] = (BYTE)ulDepth;
    sausLookupPrefix[p] = (USHORT)ulPrefix;
    if (c >= LZH_T)
        return;
    pausPath[ulDepth + 1] = (USHORT)c;
    lzh_fill_lookup(c, ulDepth + 1, ulPrefix << 1, pausPath);
    pausPath[ulDepth + 1] = (USHORT)(c + 1);
    lzh_fill_lookup(c + 1, ulDepth + 1, (ulPrefix << 1) | 1, pausPath);
}

/* The table anew for the whole tree. */
static void lzh_build_lookup(void)
{
    USHORT ausPath[LZH_LOOKUP + 1];
    memset(sabLookupDepth, LZH_NOT_LOOKED_UP, sizeof sabLookupDepth);
    lzh_fill_lookup(LZH_ROOT, 0, 0, ausPath);
}

/* Node position p has new children: makes its part of the table again if the table reads it. The
   walk down to it goes by the bits of its mark, which may be stale: then it fills the part of
   whatever node now stands there, correctly too. */
static void lzh_mend_lookup(ULONG p)
{
    ULONG ulDepth = sabLookupDepth[p];
    if (ulDepth >= LZH_LOOKUP)
        return;
    ULONG ulPrefix = sausLookupPrefix[p];
    USHORT ausPath[LZH_LOOKUP + 1];
    ULONG q = LZH_ROOT;
    for (ULONG d = 1; d <= ulDepth; d++) {
        ULONG c = sausChild[q];
        if (c >= LZH_T) {
            /* A leaf above the mark's depth: the part is that leaf's, already right. */
            return;
        }
        q = c + ((ulPrefix >> (ulDepth - d)) & 1);
        ausPath[d] = (USHORT)q;
    }
    lzh_fill_lookup(q, ulDepth, ulPrefix, ausPath);
}

static void lzh_start_tree(void)
{
    for (USHORT i = 0; i < LZH_SYMBOLS; i++) {
        sausFreq[i] = 1;
        sausChild[i] = i + LZH_T;
        sausParent[i + LZH_T] = i;
    }
    for (USHORT i = 0, j = LZH_SYMBOLS; j <= LZH_ROOT; i += 2, j++) {
        sausFreq[j] = sausFreq[i] + sausFreq[i + 1];
        sausChild[j] = i;
        sausParent[i] = sausParent[i + 1] = j;
    }
    sausFreq[LZH_T] = 0xFFFF;
    sausFreq[LZH_SPARE] = 0;
    sausFreq[LZH_SPARE + 1] = 0xFFFF;
    sausParent[LZH_ROOT] = 0;
    lzh_build_lookup();
}

/* Halves every frequency and builds the tree anew, so that no counter overflows. Each new node
   joins the next two in node order and goes after every node whose count is at most its own; the
   leaves stay in order and the new nodes' counts never fall, so the order is a merge of the two:
   at each place the next leaf, unless the next new node's count is below it. */
static void lzh_rebuild_tree(void)
{
    USHORT ausLeafFreq[LZH_SYMBOLS], ausLeaf[LZH_SYMBOLS];
    ULONG cLeaves = 0;
    for (ULONG i = 0; i < LZH_T; i++)
        if (sausChild[i] >= LZH_T) {
            ausLeafFreq[cLeaves] = (USHORT)((sausFreq[i] + 1) / 2);
            ausLeaf[cLeaves] = sausChild[i];
            cLeaves++;
        }
    ULONG iLeaf = 0, iJoined = 0; /* the next leaf; the next new node joins 2 * iJoined and one more */
    for (ULONG p = 0; p < LZH_T; p++) {
        /* A new node whose second child is not placed yet counts more than any node placed here. */
        BOOL fLeaf = iLeaf < LZH_SYMBOLS &&
                     (2 * iJoined + 1 >= p ||
                      ausLeafFreq[iLeaf] <= (ULONG)sausFreq[2 * iJoined] + sausFreq[2 * iJoined + 1]);
        if (fLeaf) {
            sausFreq[p] = ausLeafFreq[iLeaf];
            sausChild[p] = ausLeaf[iLeaf];
            iLeaf++;
        } else {
            sausFreq[p] = (USHORT)(sausFreq[2 * iJoined] + sausFreq[2 * iJoined + 1]);
            sausChild[p] = (USHORT)(2 * iJoined);
            iJoined++;
        }
    }
    for (USHORT i = 0; i < LZH_T; i++) {
        USHORT k = sausChild[i];
        sausParent[k] = i;
        if (k < LZH_T)
            sausParent[k + 1] = i;
    }
    lzh_build_lookup();
}

/* The last node from l on whose count is below k, given that l's is: the counts never fall in
   node order and the sentinel at LZH_T is above every count, so the first count of k or more
   after l ends the search. */
static inline ULONG lzh_last_below(ULONG l, ULONG k)
{
#if defined(__SSE2__)
    /* Eight counts at a time, without a branch on each: the ones below k are a prefix of them. */
    const __m128i vK = _mm_set1_epi16((short)k);
    for (;;) {
        __m128i vCounts = _mm_loadu_si128((const __m128i *)&sausFreq[l + 1]);
        /* k - count, floored at 0, is 0 just where the count is k or more. */
        __m128i vNotBelow = _mm_cmpeq_epi16(_mm_subs_epu16(vK, vCounts), _mm_setzero_si128());
        unsigned uMask = (unsigned)_mm_movemask_epi8(vNotBelow);
        if (uMask != 0)
            return l + ((unsigned)__builtin_ctz(uMask) >> 1);
        l += LZH_SEARCH_LANES;
    }
#else
    while (sausFreq[l + 1] < k)
        l++;
    return l;
#endif
}

/* Counts one more use at node x and its parents, moving nodes so the frequencies stay in order.
   The locals are full-width words: indexes then need no widening at every step. */
__attribute__((always_inline)) static inline void lzh_update_from(ULONG x)
{
    do {
        ULONG k = ++sausFreq[x];
        if (k > sausFreq[x + 1]) {
            ULONG l = lzh_last_below(x + 1, k);
            sausFreq[x] = sausFreq[l];
            sausFreq[l] = (USHORT)k;
            ULONG i = sausChild[x];
            sausParent[i] = (USHORT)l;
            sausParent[i < LZH_T ? i + 1 : LZH_PARENT_SINK] = (USHORT)l;
            ULONG j = sausChild[l];
            sausChild[l] = (USHORT)i;
            sausParent[j] = (USHORT)x;
            sausParent[j < LZH_T ? j + 1 : LZH_PARENT_SINK] = (USHORT)x;
            sausChild[x] = (USHORT)j;
            lzh_mend_lookup(x);
            lzh_mend_lookup(l);
            x = l;
        }
        x = sausParent[x];
    } while (x != 0);
}

/* The count for the symbol just decoded, along the nodes its code passed: first those below the
   table (pausBelow, cBelow of them, shallowest first), then the table entry's. Until a node
   moves, each node's parent is the next one, so no step waits for a parent to be looked up.
   Gives the node that must move, from which the count climbs the rest of the way by the
   parents; else the root, which is counted that way too. */
__attribute__((always_inline)) static inline ULONG lzh_count_along(const USHORT *pausBelow, ULONG cBelow,
                                                                   const lzh_lookup *pEntry)
{
    while (cBelow != 0) {
        ULONG ulNode = pausBelow[--cBelow];
        if ((USHORT)(sausFreq[ulNode] + 1) > sausFreq[ulNode + 1])
            return ulNode;
        sausFreq[ulNode]++;
    }
    for (ULONG i = 0; i < LZH_LOOKUP; i++) {
        ULONG ulNode = pEntry->ausPath[i];
        if ((USHORT)(sausFreq[ulNode] + 1) > sausFreq[ulNode + 1])
            return ulNode;
        sausFreq[ulNode]++;
    }
    return LZH_ROOT;
}

/* The count after a rebuild, which moved every node: from the leaf's new place. */
static void lzh_update_after_rebuild(ULONG ulLeaf) { lzh_update_from(sausParent[ulLeaf]); }

/* Inlined by force: a call would send the bit buffer through memory for every symbol. */
__attribute__((always_inline)) static inline ULONG lzh_decode_char(melt_bits *pBits)
{
    if (pBits->cBits < 40)
        lzh_top_up(pBits);
    /* The walk keeps the bits in registers; they go back to *pBits only around a refill. */
    unsigned long long ullBuffer = pBits->ullBuffer;
    ULONG cBits = pBits->cBits;
    const lzh_lookup *pEntry = &saLookup[ullBuffer >> (64 - LZH_LOOKUP)];
    ULONG x = pEntry->usNode;
    ullBuffer <<= pEntry->cBits;
    cBits -= pEntry->cBits;
    /* Nodes below the table's depth, for the count; no code is longer than the tree has nodes. */
    USHORT ausBelow[LZH_T];
    ULONG cBelow = 0;
    if (x < LZH_T) {
        /* A code longer than the table: on from the node it reached, a bit at a time. */
        x = sausChild[x];
        while (x < LZH_T) {
            if (cBits == 0) {
                pBits->ullBuffer = ullBuffer;
                pBits->cBits = (USHORT)cBits;
                lzh_fill_bits(pBits);
                ullBuffer = pBits->ullBuffer;
                cBits = pBits->cBits;
            }
            x += (ULONG)(ullBuffer >> 63);
            ausBelow[cBelow++] = (USHORT)x;
            x = sausChild[x];
            ullBuffer <<= 1;
            cBits--;
        }
    }
    pBits->ullBuffer = ullBuffer;
    pBits->cBits = (USHORT)cBits;
    if (sausFreq[LZH_ROOT] == LZH_MAX_FREQ) {
        /* The rebuild moves every node: the count starts from the leaf's new place. */
        lzh_rebuild_tree();
        lzh_update_after_rebuild(x);
    } else {
        lzh_update_from(lzh_count_along(ausBelow, cBelow, pEntry));
    }
    return x - LZH_T;
}

static inline USHORT lzh_decode_position(melt_bits *pBits)
{
    USHORT i = lzh_read_bits(pBits, 8);
    USHORT usHigh = (USHORT)(s_PositionTables.abCode[i] << 6);
    USHORT cExtra = s_PositionTables.abLength[i] - 2;
    /* The code's last bits and the plain 6 bits come in one read. */
    i = (USHORT)((i << cExtra) | lzh_read_bits(pBits, cExtra));
    return usHigh | (i & 0x3F);
}

void melt_member(void)
{
    ULONG ulRemaining = member_length;
    USHORT r = LZH_N - LZH_F;
    melt_bits bits = sBits;

    lzh_start_tree();
    memcpy(sabDictionary, s_InitialDictionary.ab, LZH_N);
    /* Decoding ends at the member's length, or where the codes have used up its data. */
    while (ulRemaining != 0 && bits.cBits + LZH_PAD_BITS >= bits.cPad) {
        ULONG y = lzh_decode_char(&bits);
        if (y < 256) {
            put_output_byte(0, (BYTE)y);
            sabDictionary[r] = (BYTE)y;
            r = (r + 1) & (LZH_N - 1);
            ulRemaining--;
            continue;
        }
        USHORT usBack = (USHORT)(lzh_decode_position(&bits) + 1);
        USHORT i = (USHORT)((r - usBack) & (LZH_N - 1));
        USHORT cb = y - 256 + LZH_THRESHOLD + 1;
        /* A last match that reaches past the length is still written whole. */
        ulRemaining = cb < ulRemaining ? ulRemaining - cb : 0;
        if (usBack >= cb && i + cb <= LZH_N && r + cb <= LZH_N && cb < OUTPUT_BUFFER_SIZE - output_fill) {
            /* No byte of the match is one it writes and neither end wraps: two plain copies,
               through the output buffer, which overlaps neither. */
            BYTE *pb = output_buffer + output_fill;
            copy_bytes(pb, sabDictionary + i, cb);
            copy_bytes(sabDictionary + r, pb, cb);
            r = (r + cb) & (LZH_N - 1);
            output_fill = (USHORT)(output_fill + cb);
            output_count += cb;
            continue;
        }
        /* Straight into the output buffer, a flush at a time. */
        do {
            USHORT cbRun = (USHORT)(OUTPUT_BUFFER_SIZE - output_fill);
            if (cb < cbRun)
                cbRun = cb;
            BYTE *pb = output_buffer + output_fill;
            output_fill = (USHORT)(output_fill + cbRun);
            output_count += cbRun;
            cb -= cbRun;
            for (USHORT k = 0; k < cbRun; k++) {
                BYTE b = sabDictionary[i];
                i = (i + 1) & (LZH_N - 1);
                sabDictionary[r] = b;
                r = (r + 1) & (LZH_N - 1);
                pb[k] = b;
            }
            if (output_fill == OUTPUT_BUFFER_SIZE)
                flush_output(0);
        } while (cb != 0);
    }
    sBits = bits;
}
