/* The ARC run-length stage (0x90 repeat marker) and the member loop of packed members. */
#ifndef ARC_RLE_H
#define ARC_RLE_H

#include "unpack.h"

#define RLE_MARKER 0x90

extern BOOL vfRepeatPending; /* a 0x90 was seen; the next byte is its count */
extern BYTE vbRepeatByte;    /* last literal; kept from member to member as the packer did */

/* Decodes one byte of the run-length code and writes what it stands for (CRC-16 mode). */
static inline void put_rle_byte(BYTE b)
{
    if (vfRepeatPending) {
        vfRepeatPending = FALSE;
        if (b == 0)
            put_output_byte(0, RLE_MARKER);
        else
            while (--b) /* the count includes the copy already written */
                put_output_byte(0, vbRepeatByte);
        return;
    }
    if (b == RLE_MARKER) {
        vfRepeatPending = TRUE;
        return;
    }
    vbRepeatByte = b;
    put_output_byte(0, b);
}

/* Every member starts outside a run. */
void reset_rle_stage(void);

/* Method 3: the packed bytes go through the run-length stage alone. */
void arc_unpack_member(void);

#endif
