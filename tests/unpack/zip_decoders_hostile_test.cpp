// The ZIP decoders on random data: they end, stay inside their buffers and bound their output.
#include <gtest/gtest.h>

#include <random>

#include "decoder_harness.h"
#include "zip_explode.h"
#include "zip_unreduce.h"
#include "zip_unshrink.h"

namespace {

// Runs each decoder on 64 KiB of random bytes and checks that it comes to an end with a limited
// amount of output. Some cases put a valid beginning before the noise, so that decoding gets past
// the tables. The generator is seeded with 1 to 4, so a failing case can be repeated from its
// trace.
std::string RandomBytes(std::mt19937 &rng, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>(rng()));
    return s;
}

TEST(ZipDecodersHostile, RandomDataEndsWithBoundedOutput)
{
    // Literal tree (17 bytes), then length and distance tree (5 bytes each). The two-tree case
    // drops the first with substr(17).
    const std::string kTrees = std::string("\x0F") + std::string(16, '\xF7') + "\x03\xF5\xF5\xF5\xF5" +
                               "\x03\xF5\xF5\xF5\xF5";
    struct Case {
        const char *what;
        void (*decode)(void);
        USHORT method, flags;
        // For the empty follower sets: 256 counts of 6 bits, all 0, fill 192 bytes.
        std::string prefix;  // before the random bytes
        size_t overrun;      // how far the last copy may pass the length
    } cases[] = {
        {"unshrink", unshrink_member, 1, 0, "", 0},
        {"unreduce factor 1", unreduce_member, 2, 0, "", 385},
        {"unreduce factor 4", unreduce_member, 5, 0, "", 385},
        {"unreduce, empty follower sets", unreduce_member, 3, 0, std::string(192, '\0'), 385},
        {"explode, random trees", explode_member, 6, 6, "", 321},
        {"explode, 2 trees, small window", explode_member, 6, 0, kTrees.substr(17), 320},
        {"explode, 3 trees, large window", explode_member, 6, 6, kTrees, 321},
    };
    const ULONG kLength = 300000;
    for (const auto &c : cases) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << c.what << " seed " << seed);
            std::mt19937 rng(seed);
            auto result = quarn_test::RunDecoder(c.prefix + RandomBytes(rng, 1 << 16), c.decode, kLength, c.flags,
                                                 c.method);
            // Unshrink must use up its input; the others may also stop by reaching the length.
            if (c.method == 1) {
                EXPECT_EQ(result.endOfInput, -1);
            } else {
                EXPECT_TRUE(result.endOfInput == -1 || result.output.size() >= kLength);
                EXPECT_LE(result.output.size(), kLength + c.overrun);
            }
        }
    }
}

}  // namespace
