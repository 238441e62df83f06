// The unshrink decoder in-process: code strings, widening, partial clearing and a full table.
#include <gtest/gtest.h>

#include "archive_bytes.h"
#include "decoder_harness.h"
#include "zip_bits.h"
#include "zip_unshrink.h"

namespace {

using quarn_test::ZipBits;

// Codes written at the width the decoder reads them, with its escapes.
class ShrinkCodes {
public:
    ShrinkCodes &Code(uint32_t code)
    {
        bits_.Put(code, width_);
        return *this;
    }
    ShrinkCodes &Literals(const std::string &text)
    {
        for (unsigned char c : text)
            Code(c);
        return *this;
    }
    ShrinkCodes &Widen()
    {
        Code(256).Code(1);
        ++width_;
        return *this;
    }
    ShrinkCodes &PartialClear() { return Code(256).Code(2); }
    ShrinkCodes &Pad(uint32_t value, int width)
    {
        bits_.Put(value, width);
        return *this;
    }
    std::string Bytes() const { return bits_.Bytes(); }

private:
    ZipBits bits_;
    int width_ = 9;
};

quarn_test::DecodeResult Unshrink(const std::string &packed)
{
    return quarn_test::RunDecoder(packed, unshrink_member, 0, 0, 1);
}

TEST(ZipUnshrink, DecodesCodeStrings)
{
    struct Case {
        const char *what;
        ShrinkCodes codes;
        std::string expected;
    } cases[] = {
        {"no data, no output", ShrinkCodes(), ""},
        {"a single 9-bit code gives one byte", ShrinkCodes().Literals("A"), "A"},
        {"trailing bits of the last byte never form a code", ShrinkCodes().Literals("A").Pad(0x7F, 7), "A"},
        {"a defined code repeats its string", ShrinkCodes().Literals("AB").Code(257), "ABAB"},
        {"a code used as it is being defined repeats its own first byte",
         ShrinkCodes().Literals("A").Code(257).Code(257), "AAAAA"},
        {"strings chain through earlier codes", ShrinkCodes().Literals("AB").Code(257).Code(258).Code(259),
         "ABABBAABB"},
        {"an escape followed by another value is ignored", ShrinkCodes().Literals("A").Code(256).Code(7).Literals("B"),
         "AB"},
        {"after a widening codes are one bit longer", ShrinkCodes().Literals("A").Widen().Literals("BC").Code(257),
         "ABCAB"},
        {"codes reach 13 bits", ShrinkCodes().Literals("A").Widen().Widen().Widen().Widen().Literals("B").Code(257),
         "ABAB"},
        {"a widening past 13 bits ends the member",
         ShrinkCodes().Literals("A").Widen().Widen().Widen().Widen().Literals("B").Widen().Literals("C"), "AB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = Unshrink(c.codes.Bytes());
        EXPECT_EQ(result.output, c.expected);
        EXPECT_EQ(~result.crc32, quarn_test::Crc32(c.expected));
        EXPECT_EQ(result.endOfInput, -1);
    }
}

// Codes 257 "AB", 258 "BA" and 259 "ABB" exist; the clearing keeps 257, the prefix of 259, and
// frees the rest, which are given out again from the lowest.
TEST(ZipUnshrink, PartialClearingFreesLeavesForReuse)
{
    auto codes = ShrinkCodes().Literals("AB").Code(257).Literals("B").PartialClear();
    codes.Literals("C").Code(258).Code(259).Code(257);
    // After the clearing: "C" defines 258 = "BC", then 258 defines 259 = "CB".
    EXPECT_EQ(Unshrink(codes.Bytes()).output, "ABAB" "B" "C" "BC" "CB" "AB");
}

// A code freed while it is the previous one comes back as its own prefix: the loop must end.
TEST(ZipUnshrink, CodeThatIsItsOwnPrefixEndsTheMember)
{
    auto codes = ShrinkCodes().Literals("AB").Code(257).Code(258).PartialClear().Literals("C").Code(258).Literals("D");
    auto result = Unshrink(codes.Bytes());
    EXPECT_EQ(result.output, "ABABBAC");
    EXPECT_EQ(result.endOfInput, -1);
}

// 7936 literals define every code up to 8191; later ones define nothing until a clearing.
TEST(ZipUnshrink, FullTableTakesNoEntriesUntilCleared)
{
    ShrinkCodes codes;
    std::string literals, expected;
    for (int i = 0; i < 8191 - 257 + 2; ++i)
        literals.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    codes.Literals(literals).Literals("XY").Widen().Widen().Widen().Widen().Code(8191);
    expected = literals + "XY" + literals.substr(literals.size() - 2);
    // Every code holds a literal pair, so the clearing frees them all and "QR" becomes 257.
    codes.Literals("Q").PartialClear().Literals("R").Code(257);
    expected += "QRQR";
    auto result = Unshrink(codes.Bytes());
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(~result.crc32, quarn_test::Crc32(expected));
}

// The run writer, called with the buffer nearly full: the run comes out whole and in order.
void WriteRunAcrossFlush()
{
    static const BYTE abRun[] = "abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < OUTPUT_BUFFER_SIZE - 10; ++i)
        put_output_byte(1, '.');
    put_output_run(1, abRun, 26);
}

TEST(ZipUnshrink, RunCrossesABufferFlush)
{
    auto result = quarn_test::RunDecoder("", WriteRunAcrossFlush);
    std::string expected = std::string(OUTPUT_BUFFER_SIZE - 10, '.') + "abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(output_count, expected.size());
    EXPECT_EQ(output_fill, 16u);
    EXPECT_EQ(~result.crc32, quarn_test::Crc32(expected));
}

}  // namespace
