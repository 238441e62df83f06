// The block decipherer against the cipher's two steps taken byte by byte, from many keys.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "unpack.h"

namespace {

// Keys anywhere (a password's, or any state a member may reach) and blocks of every size up to a
// few hundred bytes, bytes of every value: the block gives what the steps give, keys included.
TEST(ZipCipherBlock, GivesWhatTheStepsGive)
{
    std::mt19937 random(2027);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        ULONG keys[3] = {static_cast<ULONG>(random()), static_cast<ULONG>(random()), static_cast<ULONG>(random())};
        if (round == 0) {
            set_initial_zip_keys("");
            memcpy(keys, initial_zip_keys, sizeof keys);
        }
        std::vector<BYTE> cipher(round < 300 ? round : random() % 20000);
        for (BYTE &b : cipher)
            b = static_cast<BYTE>(round % 3 == 0 ? random() % 4 : random());

        memcpy(zip_keys, keys, sizeof keys);
        std::vector<BYTE> expected = cipher;
        for (BYTE &b : expected) {
            b = static_cast<BYTE>(b ^ decrypt_byte());
            update_keys(b);
        }
        ULONG expectedKeys[3];
        memcpy(expectedKeys, zip_keys, sizeof zip_keys);

        memcpy(zip_keys, keys, sizeof keys);
        std::vector<BYTE> block = cipher;
        decrypt_block(block.data(), static_cast<USHORT>(block.size()));
        ASSERT_EQ(block, expected);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(zip_keys[k], expectedKeys[k]) << k;
    }
}

}  // namespace
