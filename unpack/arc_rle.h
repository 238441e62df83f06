/* The ARC run-length stage (0x90 repeat marker) and the member loop of packed members. */
#ifndef ARC_RLE_H
#define ARC_RLE_H

#include <string.h>

#include "unpack.h"

#define RLE_MARKER 0x90

extern BOOL vfRepeatPending; /* a 0x90 was seen; the next byte is its count */
extern BYTE vbRepeatByte;    /* last literal; kept from member to member as the packer did */

/* A member loop's copy of the two, in locals that no output byte can alias: taken by
   rle_begin, given back by rle_end. */
typedef struct tag_rle_state {
    BOOL fRepeatPending;
    BYTE bRepeatByte;
} rle_state;

static inline rle_state rle_begin(void) { return {vfRepeatPending, vbRepeatByte}; }

static inline void rle_end(const rle_state *p)
{
    vfRepeatPending = p->fRepeatPending;
    vbRepeatByte = p->bRepeatByte;
}

/* Writes cb (at most 254) copies of b (CRC-16 mode). */
static inline void put_rle_repeat(BYTE b, USHORT cb)
{
    if (cb < OUTPUT_BUFFER_SIZE - output_fill) {
        memset(output_buffer + output_fill, b, cb);
        output_fill = (USHORT)(output_fill + cb);
        output_count += cb;
        return;
    }
    while (cb--)
        put_output_byte(0, b);
}

/* Decodes one byte of the run-length code and writes what it stands for (CRC-16 mode). */
static inline void put_rle_byte(rle_state *p, BYTE b)
{
    if (p->fRepeatPending) {
        p->fRepeatPending = FALSE;
        if (b == 0)
            put_output_byte(0, RLE_MARKER);
        else /* the count includes the copy already written */
            put_rle_repeat(p->bRepeatByte, (USHORT)(b - 1));
        return;
    }
    if (b == RLE_MARKER) {
        p->fRepeatPending = TRUE;
        return;
    }
    p->bRepeatByte = b;
    put_output_byte(0, b);
}

/* Writes a long stretch of decoded bytes through the stage: the parts between markers go out as
   runs. */
void put_rle_block(rle_state *p, const BYTE *pb, ULONG cb);

/* Every member starts outside a run. */
void reset_rle_stage(void);

/* Method 3: the packed bytes go through the run-length stage alone. */
void arc_unpack_member(void);

#endif
