/* The hashed 12-bit LZW of crunched ARC members (methods 5 to 7). */
#ifndef ARC_CRUNCH_H
#define ARC_CRUNCH_H

#include "unpack.h"

#define CRUNCH_TABLE_SIZE 4096
#define CRUNCH_NO_PRED 0xFFFF

/* The two hashes that place a string (predecessor code, follower byte) in the table. */
USHORT old_hash(USHORT usPred, BYTE bFoll);
USHORT new_hash(USHORT usPred, BYTE bFoll);

/* Clears the table and enters the 256 single bytes; fNewHash selects the hash of method 7. */
void init_old_crunch(BOOL fNewHash);

/* Methods 5 to 7, chosen by member_method: 5 writes directly, 6 and 7 through the
   run-length stage; 7 uses the second hash. */
void arc_uncrunch_member(void);

#endif
