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
    /* Entries beyond a set's count are never loaded; clearing makes them read as 0 in every member. */
    memset(sabFollowers, 0, sizeof sabFollowers);
    for (SHORT sChar = 255; sChar >= 0; sChar--) {
        USHORT cFollowers = zip_read_bits(6);
        sabFollowerCount[sChar] = (BYTE)cFollowers;
        sabIndexBits[sChar] = index_bits(cFollowers);
        for (USHORT i = 0; i < cFollowers; i++)
            sabFollowers[sChar][i] = (BYTE)zip_read_bits(8);
    }
}

static BYTE next_character(BYTE bLast)
{
    if (sabFollowerCount[bLast] == 0 || zip_read_bits(1) != 0)
        return (BYTE)zip_read_bits(8);
    return sabFollowers[bLast][zip_read_bits(sabIndexBits[bLast])];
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

void unreduce_member(void)
{
    USHORT usFactor = member_method - 1;
    BYTE bMask = (BYTE)(0xFF >> usFactor);
    USHORT usState = 0, usLength = 0;
    BYTE bLast = 0, bV = 0;

    read_follower_sets();
    while (end_of_input == 0 && output_count < member_length) {
        BYTE b = next_character(bLast);
        bLast = b;
        switch (usState) {
        case 0:
            if (b == REDUCE_DLE)
                usState = 1;
            else
                put_output_byte(1, b);
            break;
        case 1:
            if (b == 0) {
                put_output_byte(1, REDUCE_DLE);
                usState = 0;
                break;
            }
            bV = b;
            usLength = b & bMask;
            usState = usLength == bMask ? 2 : 3;
            break;
        case 2:
            usLength += b;
            usState = 3;
            break;
        default:
            copy_earlier_output((USHORT)(((bV >> (8 - usFactor)) << 8) + b + 1), (USHORT)(usLength + 3));
            usState = 0;
            break;
        }
    }
}
