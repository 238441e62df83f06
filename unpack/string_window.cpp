/* The window of written strings shared by the LZW decoders. */
#include "string_window.h"

BYTE string_window[STRING_WINDOW_SIZE];
ULONG string_window_fill;
ULONG known_strings[STRING_WINDOW_CODES];

// Never passes string_window_fill; the bytes between the two are still owed to the output.
static ULONG sulWindowSent; /* bytes of the window already written out */
static SHORT ssMode;
static rle_state *spRle;

void start_string_window(SHORT sMode, rle_state *pRle)
{
    for (ULONG ul = 0; ul < STRING_WINDOW_START; ul++)
        string_window[ul] = (BYTE)ul;
    // Clears the single-byte codes too; know_byte_codes enters them again.
    forget_strings(0);
    // Counting the 256 preset bytes as sent keeps them out of the member's output.
    string_window_fill = sulWindowSent = STRING_WINDOW_START;
    ssMode = sMode;
    spRle = pRle;
}

void forget_strings(USHORT usFirst)
{
    memset(known_strings + usFirst, 0, (STRING_WINDOW_CODES - usFirst) * sizeof known_strings[0]);
}

void send_string_window(void)
{
    while (sulWindowSent < string_window_fill) {
        ULONG cb = string_window_fill - sulWindowSent;
        // The cap also keeps cb within the USHORT that put_output_run takes.
        if (cb > OUTPUT_BUFFER_SIZE)
            cb = OUTPUT_BUFFER_SIZE;
        if (spRle != NULL)
            put_rle_block(spRle, string_window + sulWindowSent, cb);
        else
            put_output_run(ssMode, string_window + sulWindowSent, (USHORT)cb);
        sulWindowSent += cb;
    }
}

ULONG move_string_window(void)
{
    // Must come first, as the move overwrites bytes that may not be written out yet.
    send_string_window();
    // Needs a fill of at least 16640, or the subtraction wraps. A fill of 65800 gives a shift of
    // 49160.
    ULONG ulShift = string_window_fill - STRING_WINDOW_KEEP - STRING_WINDOW_START;
    memmove(string_window + STRING_WINDOW_START, string_window + STRING_WINDOW_START + ulShift, STRING_WINDOW_KEEP);
    /* The single-byte strings point before the part that moves and stay. */
    for (ULONG ul = 0; ul < STRING_WINDOW_CODES; ul++) {
        ULONG ulString = known_strings[ul];
        ULONG ulAt = ulString & STRING_AT_MASK;
        // With that shift, place 50000 becomes 840 and 49000 is forgotten; the length bits survive
        // since the subtraction never borrows from them.
        known_strings[ul] = ulAt < STRING_WINDOW_START ? ulString
                            : ulAt >= STRING_WINDOW_START + ulShift ? ulString - ulShift : 0;
    }
    string_window_fill = sulWindowSent = STRING_WINDOW_START + STRING_WINDOW_KEEP;
    return ulShift;
}
