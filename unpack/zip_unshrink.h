/* The decoder of shrunk ZIP members (method 1). */
#ifndef ZIP_UNSHRINK_H
#define ZIP_UNSHRINK_H

#include "unpack.h"

/* Decodes the current member until its packed data ends. A widening past 13 bits or a code
   chain that loops (only corrupt data does either) ends the member at once. */
void unshrink_member(void);

#endif
