/* The -lh1- decoder: adaptive Huffman codes over a 4096-byte sliding dictionary. */
#ifndef LZH_MELT_H
#define LZH_MELT_H

/* Empties the decoder's bit input; part of the member state reset. */
void lzh_reset_bits(void);

/* Decodes the current member until member_length bytes are produced (the last match is
   written in full). Missing packed bytes read as 0, so the loop always ends. */
void melt_member(void);

#endif
