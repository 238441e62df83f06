/* The Huffman decoder of squeezed ARC members (method 4). */
#ifndef ARC_SQUEEZE_H
#define ARC_SQUEEZE_H

#include "unpack.h"

#define SQUEEZE_NODES_MAX 513
#define SQUEEZE_END_CODE 256

/* Empties the bit reader, so that the first bit comes from a fresh byte. */
void reset_squeeze_bits(void);
/* Reads the node table; a count outside 0..513 ends the member (end_of_input -1). */
void read_squeeze_tree(void);

/* Method 4: tree, then symbols through the run-length stage, up to member_length bytes. */
void arc_unsqueeze_member(void);

#endif
