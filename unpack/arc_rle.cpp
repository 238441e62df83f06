/* The ARC run-length stage: its state and the member loop of packed members. */
#include "arc_rle.h"

BOOL vfRepeatPending;
BYTE vbRepeatByte;

void reset_rle_stage(void) { vfRepeatPending = FALSE; }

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
