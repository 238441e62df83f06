// The archivers' compression methods, each turning a member's bytes into the packed bytes its method stores.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarn_tools {

// ZIP
std::string ZipShrink(std::string_view data);                    // method 1, with partial clearing
std::string ZipReduce(std::string_view data, int factor);        // methods 2 to 5: factor 1 to 4
struct ImplodeOptions {
    bool bigDictionary = true;  // 8K sliding dictionary (general purpose bit 1), else 4K
    bool literalTree = true;    // literals coded by a tree (bit 2), else as 8 raw bits
};
std::string ZipImplode(std::string_view data, ImplodeOptions options);  // method 6
// The traditional cipher: the 12-byte header (its last byte the CRC's high byte) and the packed bytes,
// enciphered with the password.
std::string ZipEncrypt(std::string_view packed, std::string_view password, uint32_t crc32, uint32_t seed);

// ARC
std::string ArcPack(std::string_view data);                 // method 3: runs of one byte coded with 0x90
std::string ArcSqueeze(std::string_view data);              // method 4: runs, then Huffman
std::string ArcCrunchOld(std::string_view data, int method); // methods 5 to 7: the hashed 12-bit LZW
std::string ArcCrunch(std::string_view data);               // method 8: runs, then LZW of 9 to 12 bits
std::string ArcSquash(std::string_view data);               // method 9: LZW of 9 to 13 bits

// LZH
std::string LzhFreeze1(std::string_view data);              // -lh1-: 4K window, adaptive Huffman

}  // namespace quarn_tools
