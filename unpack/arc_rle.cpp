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
    while (cb != 0) {
        if (!p->fRepeatPending) {
            const BYTE *pbMarker = (const BYTE *)memchr(pb, RLE_MARKER, cb);
            ULONG cbPlain = pbMarker != NULL ? (ULONG)(pbMarker - pb) : cb;
            while (cbPlain != 0) {
                USHORT cbRun = cbPlain > OUTPUT_BUFFER_SIZE ? (USHORT)OUTPUT_BUFFER_SIZE : (USHORT)cbPlain;
                put_output_run(0, pb, cbRun);
                // A marker may follow this run directly, so its last byte has to be kept as the
                // one to repeat.
                p->bRepeatByte = pb[cbRun - 1];
                pb += cbRun;
                cb -= cbRun;
                cbPlain -= cbRun;
            }
            if (cb == 0)
                break;
        }
        put_rle_byte(p, *pb++);
        cb--;
    }
}

void arc_unpack_member(void)
{
    rle_state rle = rle_begin();

    for (;;) {
        BYTE b = read_member_byte();
        if (end_of_input != 0)
            break;
        put_rle_byte(&rle, b);
    }
    rle_end(&rle);
}
