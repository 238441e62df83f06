/* The decoder of reduced ZIP members (methods 2 to 5). */
#ifndef ZIP_UNREDUCE_H
#define ZIP_UNREDUCE_H

#include "unpack.h"

/* Decodes the current member with factor member_method - 1 until member_length bytes are
   produced or its data ends. A follower index beyond the loaded set yields byte 0. */
void unreduce_member(void);

#endif
