// Code page 850 and UTF-8 at the host boundary: the exported conversions and their limits.
#include "os2.h"
#include "os2_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests the two exported converters in both directions through helpers that lend them a 1024 byte
// buffer. Each returns the length without the terminator, or -1 when the text and its terminator
// do not fit, which the helpers turn into a marker string. A table of pairs fixes single
// characters, and a round trip covers the rest.
std::string ToUtf8(const std::string &cp850)
{
    char out[1024];
    LONG cch = Os2Cp850ToUtf8(cp850.c_str(), out, sizeof out);
    return cch < 0 ? std::string("<overflow>") : std::string(out, static_cast<size_t>(cch));
}

std::string ToCp850(const std::string &utf8)
{
    char out[1024];
    LONG cch = Os2Utf8ToCp850(utf8.c_str(), out, sizeof out);
    return cch < 0 ? std::string("<overflow>") : std::string(out, static_cast<size_t>(cch));
}

struct Pair {
    const char *cp850;
    const char *utf8;
};

// Letters, symbols and box characters of the upper half, each as both encodings.
const Pair kPairs[] = {
    {"\x81", "ü"}, {"\x82", "é"}, {"\x9A", "Ü"}, {"\x90", "É"}, {"\xE1", "ß"}, {"\x9C", "£"},
    {"\x9F", "ƒ"}, {"\xD5", "ı"}, {"\xF2", "‗"}, {"\xFF", "\u00A0"}, {"\xB3", "│"}, {"\xC4", "─"},
    {"\xC9", "╔"}, {"\xBB", "╗"}, {"\xCE", "╬"}, {"\xDB", "█"}, {"\xB0", "░"}, {"\xFE", "■"},
    {"Gr\x81\xE1" "e", "Grüße"}, {"plain ASCII\t\r\n", "plain ASCII\t\r\n"},
};

TEST(CodePage, ConvertsBothWays)
{
    for (const Pair &p : kPairs) {
        EXPECT_EQ(ToUtf8(p.cp850), p.utf8) << p.utf8;
        EXPECT_EQ(ToCp850(p.utf8), p.cp850) << p.utf8;
    }
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // Starts at 1 because a zero byte would end the input. At no more than 3 bytes each, 255
    // characters fit the helper's buffer.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(ToCp850(ToUtf8(all)), all);
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp850("a€b"), "a?b");
    EXPECT_EQ(ToCp850("日本"), "??");
    // Four bytes but one character, so one mark.
    EXPECT_EQ(ToCp850("\xF0\x9F\x98\x80"), "?");
}

TEST(CodePage, TooSmallBufferGivesMinusOneAndEmptyText)
{
    char out[3] = {'x', 'x', 'x'};
    EXPECT_EQ(Os2Cp850ToUtf8("\x81\x81", out, sizeof out), -1);  // needs 5 bytes
    EXPECT_EQ(out[0], '\0');
    // Three letters and the terminator need 4 bytes; "ab" fills the buffer exactly.
    EXPECT_EQ(Os2Utf8ToCp850("abc", out, sizeof out), -1);
    EXPECT_EQ(Os2Utf8ToCp850("ab", out, sizeof out), 2);
    EXPECT_STREQ(out, "ab");
}

}  // namespace
