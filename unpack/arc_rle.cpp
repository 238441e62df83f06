/* The ARC run-length stage: its state and the member loop of packed members. */
#include "arc_rle.h"

#include <string.h>

// Turns run-length coded bytes into output, one at a time or in blocks whose marker-free parts go
// out whole; the state passed between calls lets a marker end one block and its count begin the
// next.
BOOL vfRepeatPending;
BYTE vbRepeatByte;

void reset_rle_stage(void) { vfRepeatPending = FALSE; }

void put_rle_block(rle_state *p, const BYTE *pb, ULONG cb)
{
    const BYTE *const pbEnd = pb + cb;

    if (pb != pbEnd && p->fRepeatPending)
        put_rle_byte(p, *pb++);
    while (pb != pbEnd) {
        /* The plain stretch up to the next marker goes out whole. */
        const BYTE *pbMarker = (const BYTE *)memchr(pb, RLE_MARKER, (size_t)(pbEnd - pb));
        if (pbMarker == NULL)
            pbMarker = pbEnd;
        if (pbMarker != pb)
            p->bRepeatByte = pbMarker[-1];
        while (pb != pbMarker) {
            ULONG cbRun = (ULONG)(pbMarker - pb);
            if (cbRun > OUTPUT_BUFFER_SIZE)
                cbRun = OUTPUT_BUFFER_SIZE;
            put_output_run(0, pb, (USHORT)cbRun);
            pb += cbRun;
        }
        if (pb == pbEnd)
            break;
        /* A marker and its count; a count in the next block waits for it. */
        if (++pb == pbEnd) {
            p->fRepeatPending = TRUE;
            break;
        }
        BYTE bCount = *pb++;
        if (bCount == 0)
            put_output_byte(0, RLE_MARKER);
        else
            put_rle_repeat(p->bRepeatByte, (USHORT)(bCount - 1));
    }
}

/* The packed bytes go through the stage a block at a time, as they were read. */
void arc_unpack_member(void)
{
    rle_state rle = rle_begin();

    for (;;) {
        if (buffered_count == 0 && refill_input() == 0) {
            end_of_input = -1;
            break;
        }
        const BYTE *pb = input_buffer + read_index;
        USHORT cb = buffered_count;
        read_index += cb;
        buffered_count = 0;
        put_rle_block(&rle, pb, cb);
    }
    rle_end(&rle);
}
