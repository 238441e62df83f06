/* Unreducing: characters predicted from follower sets, then DLE sequences expanded into copies. */
#include "zip_unreduce.h"

#include <string.h>

#define REDUCE_DLE 144
#define FOLLOWERS_MAX 64

static BYTE sabFollowerCount[256];
static BYTE sabIndexBits[256];
static BYTE sabFollowers[256][FOLLOWERS_MAX];

/* Bits of an index into a set of cFollowers entries (1 even for a set of one). */
static BYTE index_bits(USHORT cFollowers)
{
    BYTE bBits = 1;
    while ((1U << bBits) < cFollowers)
        bBits++;
    return bBits;
}

static void read_follower_sets(void)
{
    /* Entries past a set's count come from no data: an index that points there (and, through the
       repetition below, its copies) reads 0 in every member, as cleared here. */
    memset(sabFollowers, 0, sizeof sabFollowers);
    for (SHORT sChar = 255; sChar >= 0; sChar--) {
        USHORT cFollowers = zip_read_bits(6);
        sabFollowerCount[sChar] = (BYTE)cFollowers;
        sabIndexBits[sChar] = index_bits(cFollowers);
        for (USHORT i = 0; i < cFollowers; i++)
            sabFollowers[sChar][i] = (BYTE)zip_read_bits(8);
        /* The set repeated to fill its row, so that the next 6 bits, whatever the set's index
           width, pick the entry its index bits would: no width waits to be looked up first. */
        USHORT cIndexes = (USHORT)(1U << sabIndexBits[sChar]);
        for (USHORT i = cIndexes; i < FOLLOWERS_MAX; i++)
            sabFollowers[sChar][i] = sabFollowers[sChar][i & (cIndexes - 1)];
    }
}

static inline BYTE next_character(zip_bits *p, BYTE bLast)
{
    /* With 9 bits at hand no path reads more, so they are taken from the buffer directly; bytes
       already read top it up four at a time, as zip_take_bits would. */
    if (p->cBits < 9 && buffered_count >= 4)
        zip_load_four_bytes(p);
    if (p->cBits >= 9) {
        ULONG ul = p->ulBuffer;
        USHORT cb = 8;
        BYTE b = (BYTE)ul;
        if (sabFollowerCount[bLast] != 0) {
            BYTE bFollower = sabFollowers[bLast][(ul >> 1) & (FOLLOWERS_MAX - 1)];
            b = (ul & 1) != 0 ? (BYTE)(ul >> 1) : bFollower;
            cb = (ul & 1) != 0 ? 9 : (USHORT)(sabIndexBits[bLast] + 1);
        }
        p->ulBuffer = ul >> cb;
        p->cBits -= cb;
        return b;
    }
    if (sabFollowerCount[bLast] == 0 || zip_take_bits(p, 1) != 0)
        return (BYTE)zip_take_bits(p, 8);
    return sabFollowers[bLast][zip_take_bits(p, sabIndexBits[bLast])];
}

/* Repeats usCount bytes from usDistance back; what lies before the member start reads as 0. */
static void copy_earlier_output(USHORT usDistance, USHORT usCount)
{
    while (usCount != 0 && output_count < usDistance) {
        put_output_byte(1, 0);
        usCount--;
    }
    if (usCount != 0)
        zip_copy_match(1, (USHORT)((output_count - usDistance) & (OUTPUT_BUFFER_SIZE - 1)), usCount);
}

/* Writes the literals that come next straight into the output buffer, up to its end, the
   member's end, the end of the data or a DLE (read, not written); gives the last one read. */
static BYTE put_literals(zip_bits *p, BYTE bLast)
{
    ULONG cbRoom = OUTPUT_BUFFER_SIZE - output_fill;
    if (member_length - output_count < cbRoom)
        cbRoom = member_length - output_count;
    BYTE *const pbStart = output_buffer + output_fill;
    BYTE *const pbEnd = pbStart + cbRoom;
    BYTE *pb = pbStart;
    do {
        bLast = next_character(p, bLast);
        if (bLast == REDUCE_DLE)
            break;
        *pb++ = bLast;
    } while (pb != pbEnd && end_of_input == 0);
    output_fill = (USHORT)(output_fill + (pb - pbStart));
    output_count += (ULONG)(pb - pbStart);
    if (output_fill == OUTPUT_BUFFER_SIZE)
        flush_output(1);
    return bLast;
}

void unreduce_member(void)
{
    USHORT usFactor = member_method - 1;
    BYTE bMask = (BYTE)(0xFF >> usFactor);
    BYTE bLast = 0;
    zip_bits bits;

    read_follower_sets();
    bits = {zip_bit_buffer, zip_bit_count};
    while (end_of_input == 0 && output_count < member_length) {
        BYTE b = bLast = put_literals(&bits, bLast);
        if (b != REDUCE_DLE)
            continue;
        /* A DLE sequence: 0 stands for DLE itself, else a length (with a second byte when it is
           all ones) and the distance. Data that end inside it end it after the byte read last. */
        if (end_of_input != 0)
            break;
        BYTE bV = bLast = next_character(&bits, bLast);
        if (bV == 0) {
            put_output_byte(1, REDUCE_DLE);
            continue;
        }
        USHORT usLength = bV & bMask;
        if (end_of_input != 0)
            break;
        if (usLength == bMask) {
            usLength += bLast = next_character(&bits, bLast);
            if (end_of_input != 0)
                break;
        }
        b = bLast = next_character(&bits, bLast);
        copy_earlier_output((USHORT)(((bV >> (8 - usFactor)) << 8) + b + 1), (USHORT)(usLength + 3));
    }
    zip_bit_buffer = bits.ulBuffer;
    zip_bit_count = bits.cBits;
}
