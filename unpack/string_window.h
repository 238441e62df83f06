/* The strings an LZW decoder wrote, kept so that a code's string is copied from where it was last
   written instead of following its chain of prefixes a byte at a time. */
#ifndef STRING_WINDOW_H
#define STRING_WINDOW_H

#include <string.h>

#include "arc_rle.h"
#include "unpack.h"

/* A decoder remembers a code's string (its place in the window and its length) only while the
   code's chain stays what it was: the rules for that are the decoder's. One decoder runs at a
   time, so the window and the table are shared. The window starts with the 256 byte values; the
   decoders' single-byte codes point there, and that part never moves. */
#define STRING_WINDOW_CODES 8192
#define STRING_WINDOW_LONGEST 8192                      /* no decoder writes a longer string */
#define STRING_WINDOW_START 256                         /* where the strings written begin */
#define STRING_WINDOW_KEEP 16384                        /* kept when the window moves on */
#define STRING_WINDOW_SIZE (STRING_WINDOW_START + 65536 + STRING_WINDOW_LONGEST + 16)
#define STRING_AT_BITS 17
#define STRING_AT_MASK ((1UL << STRING_AT_BITS) - 1)

extern BYTE string_window[STRING_WINDOW_SIZE];
extern ULONG string_window_fill; /* bytes in the window */
/* Per code: the string's length above STRING_AT_BITS, its place in the window below; 0: not known.
   One word, so that the common case reads one table. */
extern ULONG known_strings[STRING_WINDOW_CODES];

static inline ULONG known_string(ULONG ulAt, ULONG cb) { return ulAt | (cb << STRING_AT_BITS); }

/* Starts a member: nothing written, no string known. The bytes go out with put_output_run in
   mode sMode, or through the run-length stage *pRle where that is given. */
void start_string_window(SHORT sMode, rle_state *pRle);

/* Forgets the strings of the codes from usFirst on. */
void forget_strings(USHORT usFirst);

/* Writes out what is in the window and not yet written. */
void send_string_window(void);

ULONG move_string_window(void);

/* Makes room for a string of the longest length, by writing the window out and keeping its last
   part; strings in the part let go are forgotten. Gives how far the kept part moved (0 when there
   was room), for the places a decoder holds. */
static inline ULONG make_string_room(void)
{
    if (string_window_fill + STRING_WINDOW_LONGEST + 16 <= STRING_WINDOW_SIZE)
        return 0;
    return move_string_window();
}

/* Codes 0 to 255 stand for their byte values, as in shrink and ARC methods 8 and 9. */
static inline void know_byte_codes(void)
{
    for (ULONG ul = 0; ul < 256; ul++)
        known_strings[ul] = known_string(ul, 1);
}

/* Copies cb bytes of the window from pbFrom, wholly before pbTo; a short string in one move of 16
   bytes, which the window always has room for on both sides. */
static inline void copy_window_bytes(BYTE *pbTo, const BYTE *pbFrom, ULONG cb)
{
    if (cb <= 16)
        copy_16_bytes(pbTo, pbFrom);
    else
        memcpy(pbTo, pbFrom, cb);
}

/* Writes a remembered string (a known_strings entry) at pbTo and sets *pbFirst to its first byte,
   read where it was, not where it is being written; gives its length. */
static inline ULONG copy_known_string(BYTE *pbTo, ULONG ulString, BYTE *pbFirst)
{
    const BYTE *pbFrom = string_window + (ulString & STRING_AT_MASK);
    ULONG cb = ulString >> STRING_AT_BITS;
    *pbFirst = *pbFrom;
    copy_window_bytes(pbTo, pbFrom, cb);
    return cb;
}

/* Writes the cb bytes from ulAt and the byte b after them at pbTo (a code not yet defined: the
   previous string and its first byte); gives the length. */
static inline ULONG copy_string_and_byte(BYTE *pbTo, ULONG ulAt, ULONG cb, BYTE b)
{
    copy_window_bytes(pbTo, string_window + ulAt, cb);
    pbTo[cb] = b;
    return cb + 1;
}

#endif
