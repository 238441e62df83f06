// The block CRCs against the sums taken one bit at a time, over every path: short tails, 8-byte
// steps, 16- and 64-byte folds and what is left after them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "unpack.h"

namespace {

// Checks crc32_update and crc16_update against a plain reference that shifts out one bit at a
// time, lowest bit first, and inverts nothing before or after. Both tests give the two sides the
// same bytes and the same starting register, so a mismatch points at how the block routines split
// the data.
ULONG BitwiseCrc(ULONG ulCrc, ULONG ulPoly, const std::string &data)
{
    for (unsigned char c : data) {
        ulCrc ^= c;
        for (int k = 0; k < 8; k++)
            ulCrc = (ulCrc & 1) ? (ulCrc >> 1) ^ ulPoly : ulCrc >> 1;
    }
    return ulCrc;
}

TEST(Crc, BlockSumsEqualTheBitwiseSums)
{
    std::mt19937 rng(5);
    for (size_t size : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 129u, 200u, 4099u,
                        32768u, 100001u}) {
        std::string data(size, '\0');
        for (char &c : data)
            c = static_cast<char>(rng());
        const BYTE *pb = reinterpret_cast<const BYTE *>(data.data());
        for (ULONG ulStart : {0x00000000UL, 0xFFFFFFFFUL, 0x89ABCDEFUL}) {
            EXPECT_EQ(crc32_update(ulStart, pb, size), BitwiseCrc(ulStart, 0xEDB88320UL, data)) << size;
            // The CRC-16 register holds 16 bits, so 0x89ABCDEF starts as 0xCDEF on both sides.
            USHORT usStart = static_cast<USHORT>(ulStart);
            EXPECT_EQ(crc16_update(usStart, pb, size), BitwiseCrc(usStart, 0xA001UL, data)) << size;
        }
    }
}

TEST(Crc, UnalignedBlocks)
{
    std::string data(300, '\0');
    for (size_t i = 0; i < data.size(); i++)
        data[i] = static_cast<char>(i * 31 + 7);
    // The offset moves the block's start while the length shrinks with it, from 299 bytes down to
    // 285.
    for (size_t offset = 1; offset < 16; offset++) {
        std::string part = data.substr(offset);
        const BYTE *pb = reinterpret_cast<const BYTE *>(data.data()) + offset;
        EXPECT_EQ(crc32_update(0xFFFFFFFFUL, pb, part.size()), BitwiseCrc(0xFFFFFFFFUL, 0xEDB88320UL, part));
        EXPECT_EQ(crc16_update(0, pb, part.size()), BitwiseCrc(0, 0xA001UL, part));
    }
}

// The published check values of both CRCs: the sums of "123456789".
TEST(Crc, StandardCheckValues)
{
    const std::string check = "123456789";
    const BYTE *pb = reinterpret_cast<const BYTE *>(check.data());
    EXPECT_EQ(crc32_update(0xFFFFFFFFUL, pb, check.size()) ^ 0xFFFFFFFFUL, 0xCBF43926UL);  // CRC-32
    EXPECT_EQ(crc16_update(0, pb, check.size()), 0xBB3D);                               // CRC-16/ARC
    // In two pieces the register carries over.
    EXPECT_EQ(crc16_update(crc16_update(0, pb, 4), pb + 4, check.size() - 4), 0xBB3D);
    EXPECT_EQ(crc32_update(crc32_update(0xFFFFFFFFUL, pb, 5), pb + 5, check.size() - 5) ^ 0xFFFFFFFFUL, 0xCBF43926UL);
}

}  // namespace
