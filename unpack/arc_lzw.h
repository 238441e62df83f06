/* The variable-width LZW with clear code of crunched (method 8) and squashed (method 9) ARC members. */
#ifndef ARC_LZW_H
#define ARC_LZW_H

#include "unpack.h"

#define LZW_CLEAR_CODE 256

/* Decodes the whole member: 9 to 12 bit codes and the run-length stage for crunched members,
   9 to 13 bit codes written directly for squashed ones. A damaged stream ends it with
   end_of_input -2, keeping what was decoded before. */
void lzw_decompress(BOOL fSquashed);

/* Methods 8 and 9, chosen by member_method. */
void arc_lzw_member(void);

#endif
