// The -lh1- decoder in-process: the initial dictionary, the first codes, lengths and short data.
#include <gtest/gtest.h>

#include "decoder_harness.h"
#include "lzh_fixtures.h"
#include "lzh_melt.h"

namespace {

using quarn_test::FirstSymbolCode;
using quarn_test::PackBits;
using quarn_test::PositionCode;

quarn_test::DecodeResult Melt(const std::string &packed, ULONG length)
{
    lzh_reset_bits();
    return quarn_test::RunDecoder(packed, melt_member, length);
}

TEST(LzhMelt, EmptyMemberReadsNothing)
{
    auto result = Melt("\xff\xff\xff", 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.endOfInput, 0);
    EXPECT_EQ(packed_remaining, 3u);  // not one byte was fetched
    EXPECT_EQ(buffered_count, 0u);
    EXPECT_EQ(result.crc16, 0u);
}

TEST(LzhMelt, FirstLiteral)
{
    auto result = Melt(PackBits(FirstSymbolCode('Q')), 1);
    EXPECT_EQ(result.output, "Q");
    EXPECT_EQ(result.crc16, quarn_test::Crc16("Q"));
}

// A first symbol that is a match copies from the dictionary every member starts with:
// 13 copies of each byte value, 0..255, 255..0, 128 zeros, 128 blanks; the first byte is
// written at 4036 and a position p copies from 4035 - p.
TEST(LzhMelt, FirstMatchCopiesFromInitialDictionary)
{
    struct Case {
        const char *what;
        int position;
        int length;
        std::string expected;
    } cases[] = {
        {"position 0 is the blank just before the first byte", 0, 3, "   "},
        {"thirteen copies of each value, in order", 4035 - (13 * 'A' + 10), 5, "AAABB"},
        {"ascending run", 4035 - (3328 + 'H'), 3, "HIJ"},
        {"descending run", 4035 - (3584 + 255 - 'A'), 3, "A@?"},
        {"zeros then blanks", 4035 - 3966, 4, std::string("\0\0  ", 4)},
        {"wraps from the end of the dictionary to its start", 4037, 4, std::string("  \0\0", 4)},
        {"longest match", 0, 60, std::string(60, ' ')},
        {"longest position code: the byte about to be replaced", 4095, 3, "   "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bits = FirstSymbolCode(253 + c.length) + PositionCode(c.position);
        auto result = Melt(PackBits(bits), static_cast<ULONG>(c.length));
        EXPECT_EQ(result.output, c.expected);
        EXPECT_EQ(result.crc16, quarn_test::Crc16(c.expected));
    }
}

TEST(LzhMelt, LastMatchIsWrittenWhole)
{
    // The header asks for 4 bytes; the one match holds 10 and all of them are written.
    auto result = Melt(PackBits(FirstSymbolCode(253 + 10) + PositionCode(0)), 4);
    EXPECT_EQ(result.output, std::string(10, ' '));
}

// Data that end before the length do not go on as zero bits for ever: once the codes have taken
// the data and 16 bits more, the member ends short (its CRC then tells).
TEST(LzhMelt, ShortDataEndsShortOfTheLength)
{
    struct Case {
        const char *what;
        std::string packed;
        ULONG length;
        std::string decoded;  // what the data hold
    } cases[] = {
        {"no data at all", "", 5000, ""},
        {"one literal, then nothing", PackBits(FirstSymbolCode('Q')), 70000, "Q"},
        {"a match, then nothing", PackBits(FirstSymbolCode(253 + 60) + PositionCode(0)), 1u << 30, std::string(60, ' ')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = Melt(c.packed, c.length);
        // 16 zero bits hold two codes at most (no code of the first tree is shorter than 8).
        EXPECT_LE(result.output.size(), c.decoded.size() + 2 * 60);
        EXPECT_EQ(result.output.substr(0, c.decoded.size()), c.decoded);
        EXPECT_EQ(result.endOfInput, -1);
    }
}

TEST(LzhMelt, EveryMemberStartsAfresh)
{
    // The same stream twice gives the same bytes: tree, dictionary and bits are reset.
    std::string packed = PackBits(FirstSymbolCode('Q') + FirstSymbolCode(256) + "1111");
    auto first = Melt(packed, 2000);
    auto second = Melt(packed, 2000);
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.crc16, second.crc16);
}

}  // namespace
