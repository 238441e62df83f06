/* The -lh1- decoder: LZSS over a 4096-byte dictionary with an adaptive Huffman code. */
#include "lzh_melt.h"

#include <string.h>

#include "unpack.h"

#define LZH_N 4096                                   /* dictionary size */
#define LZH_F 60                                     /* longest match */
#define LZH_THRESHOLD 2                              /* a match is longer than this */
#define LZH_SYMBOLS (256 - LZH_THRESHOLD + LZH_F)    /* literals, then match lengths 3..60 */
#define LZH_T (2 * LZH_SYMBOLS - 1)                  /* tree nodes */
#define LZH_ROOT (LZH_T - 1)
#define LZH_MAX_FREQ 0x8000

/* The tree is kept in node order sorted by frequency; a child entry of LZH_T or more is the
   leaf of symbol child - LZH_T, any other is the first of two sibling nodes. */
static USHORT sausFreq[LZH_T + 1]; /* the last entry is a sentinel no frequency reaches */
static USHORT sausChild[LZH_T];
static USHORT sausParent[LZH_T + LZH_SYMBOLS]; /* entries from LZH_T on: the leaves' parents */
static BYTE sabDictionary[LZH_N];

/* Bit input, most significant bit first: the next bit is bit 63 of the buffer. The member loop
   works on a copy in locals, which no output byte can alias. */
typedef struct tag_melt_bits {
    unsigned long long ullBuffer;
    USHORT cBits;
} melt_bits;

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

void lzh_reset_bits(void) { sBits = {0, 0}; }

/* Tops the buffer up with the bytes already read, then, where they run out, to more than 24
   bits through the reader; past the member's data the bytes read as 0. */
static void lzh_fill_bits(melt_bits *pBits)
{
    while (pBits->cBits <= 56 && buffered_count != 0) {
        pBits->ullBuffer |= (unsigned long long)input_buffer[read_index++] << (56 - pBits->cBits);
        buffered_count--;
        pBits->cBits += 8;
    }
    while (pBits->cBits <= 24) {
        BYTE b = end_of_input == 0 ? read_member_byte() : 0;
        pBits->ullBuffer |= (unsigned long long)b << (56 - pBits->cBits);
        pBits->cBits += 8;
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
    sausParent[LZH_ROOT] = 0;
}

/* Halves every frequency and builds the tree anew, so that no counter overflows. */
static void lzh_rebuild_tree(void)
{
    USHORT j = 0;
    for (USHORT i = 0; i < LZH_T; i++)
        if (sausChild[i] >= LZH_T) {
            sausFreq[j] = (USHORT)((sausFreq[i] + 1) / 2);
            sausChild[j] = sausChild[i];
            j++;
        }
    for (USHORT i = 0, j = LZH_SYMBOLS; j < LZH_T; i += 2, j++) {
        USHORT f = sausFreq[j] = sausFreq[i] + sausFreq[i + 1];
        USHORT k = j - 1;
        while (sausFreq[k] > f)
            k--;
        k++;
        memmove(&sausFreq[k + 1], &sausFreq[k], (j - k) * sizeof sausFreq[0]);
        sausFreq[k] = f;
        memmove(&sausChild[k + 1], &sausChild[k], (j - k) * sizeof sausChild[0]);
        sausChild[k] = i;
    }
    for (USHORT i = 0; i < LZH_T; i++) {
        USHORT k = sausChild[i];
        sausParent[k] = i;
        if (k < LZH_T)
            sausParent[k + 1] = i;
    }
}

/* The last node from l on whose count is below k, given that l's is: the counts never fall in
   node order, so a search that doubles its step finds the node a walk one by one would. */
static inline USHORT lzh_last_below(USHORT l, USHORT k)
{
    USHORT usStep = 1;
    while (l + usStep < LZH_T && sausFreq[l + usStep] < k) {
        l += usStep;
        usStep <<= 1;
    }
    for (usStep >>= 1; usStep != 0; usStep >>= 1)
        if (l + usStep < LZH_T && sausFreq[l + usStep] < k)
            l += usStep;
    return l;
}

/* Counts one more use of symbol s and moves nodes so the frequencies stay in order. */
static inline void lzh_update_tree(USHORT s)
{
    if (sausFreq[LZH_ROOT] == LZH_MAX_FREQ)
        lzh_rebuild_tree();
    USHORT x = sausParent[s + LZH_T];
    do {
        USHORT k = ++sausFreq[x];
        if (k > sausFreq[x + 1]) {
            USHORT l = lzh_last_below(x + 1, k);
            sausFreq[x] = sausFreq[l];
            sausFreq[l] = k;
            USHORT i = sausChild[x];
            sausParent[i] = l;
            if (i < LZH_T)
                sausParent[i + 1] = l;
            USHORT j = sausChild[l];
            sausChild[l] = i;
            sausParent[j] = x;
            if (j < LZH_T)
                sausParent[j + 1] = x;
            sausChild[x] = j;
            x = l;
        }
        x = sausParent[x];
    } while (x != 0);
}

static inline USHORT lzh_decode_char(melt_bits *pBits)
{
    /* The walk keeps the bits in registers; they go back to *pBits only around a refill. */
    USHORT x = sausChild[LZH_ROOT];
    unsigned long long ullBuffer = pBits->ullBuffer;
    USHORT cBits = pBits->cBits;
    while (x < LZH_T) {
        if (cBits == 0) {
            *pBits = {ullBuffer, cBits};
            lzh_fill_bits(pBits);
            ullBuffer = pBits->ullBuffer;
            cBits = pBits->cBits;
        }
        x = sausChild[x + (ullBuffer >> 63)];
        ullBuffer <<= 1;
        cBits--;
    }
    *pBits = {ullBuffer, cBits};
    x -= LZH_T;
    lzh_update_tree(x);
    return x;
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
    while (ulRemaining != 0) {
        USHORT y = lzh_decode_char(&bits);
        if (y < 256) {
            put_output_byte(0, (BYTE)y);
            sabDictionary[r] = (BYTE)y;
            r = (r + 1) & (LZH_N - 1);
            ulRemaining--;
            continue;
        }
        USHORT i = (USHORT)((r - lzh_decode_position(&bits) - 1) & (LZH_N - 1));
        USHORT cb = y - 256 + LZH_THRESHOLD + 1;
        /* A last match that reaches past the length is still written whole. */
        ulRemaining = cb < ulRemaining ? ulRemaining - cb : 0;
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
