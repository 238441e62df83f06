// The unreduce decoder in-process: follower sets, DLE sequences, runs and copies per factor.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "archive_bytes.h"
#include "decoder_harness.h"
#include "zip_bits.h"
#include "zip_unreduce.h"

namespace {

using quarn_test::ZipBits;

constexpr char kDle = '\x90';

// Follower sets for some characters (the rest empty), read from 255 down to 0.
ZipBits FollowerSets(const std::map<int, std::string> &sets)
{
    ZipBits bits;
    for (int c = 255; c >= 0; --c) {
        auto it = sets.find(c);
        std::string set = it == sets.end() ? "" : it->second;
        bits.Put(static_cast<uint32_t>(set.size()), 6).PutBytes(set);
    }
    return bits;
}

// With every follower set empty each character is 8 plain bits: the stream is the characters.
std::string PlainCharacters(const std::string &chars) { return FollowerSets({}).PutBytes(chars).Bytes(); }

quarn_test::DecodeResult Unreduce(const std::string &packed, ULONG length, USHORT method)
{
    return quarn_test::RunDecoder(packed, unreduce_member, length, 0, method);
}

// History with no DLE in it, so that its characters stand for themselves.
std::string History(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        char c = static_cast<char>((i * 31 + i / 7) & 0xFF);
        s.push_back(c == kDle ? 'D' : c);
    }
    return s;
}

// What a copy of count bytes from distance back appends, 0 bytes before the start.
std::string Copied(std::string out, size_t distance, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out.push_back(out.size() < distance ? '\0' : out[out.size() - distance]);
    return out;
}

TEST(ZipUnreduce, ExpandsDleSequences)
{
    struct Case {
        const char *what;
        std::string chars;
        std::string expected;
    } cases[] = {
        {"plain characters", "Hello", "Hello"},
        {"DLE then 0 is one DLE byte", std::string("a\x90\0b", 4), "a\x90" "b"},
        {"a copy from three back", "ABC\x90\x02\x02", "ABCABCAB"},
        {"a copy shorter than its distance repeats the last bytes", std::string("xy\x90\x01\0", 5), "xyyyyy"},
        {"a copy reaching before the start writes 0 bytes, then copies", "AB\x90\x03\x04",
         std::string("AB\0\0\0AB\0", 8)},
        {"a copy entirely before the start", "A\x90\x01\x10", std::string("A\0\0\0\0", 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = Unreduce(PlainCharacters(c.chars), static_cast<ULONG>(c.expected.size()), 2);
        EXPECT_EQ(result.output, c.expected);
        EXPECT_EQ(~result.crc32, quarn_test::Crc32(c.expected));
    }
}

// The length byte V holds the length in its low bits (all set: one more byte adds to it) and
// the distance's high part in the rest, as wide as the factor.
TEST(ZipUnreduce, LengthAndDistanceSplitByFactor)
{
    struct Case {
        USHORT method;
        std::string sequence;  // after the DLE
        size_t distance, count;
    } cases[] = {
        {2, "\x85\x10", 256 + 0x10 + 1, 8},
        {3, "\xC5\x10", 3 * 256 + 0x10 + 1, 8},
        {4, "\xE5\x01", 7 * 256 + 0x01 + 1, 8},
        {5, "\xF5\xFF", 15 * 256 + 0xFF + 1, 8},
        {2, std::string("\x7F\xFF\x00", 3), 1, 127 + 255 + 3},
        {2, std::string("\xFF\x00\x05", 3), 256 + 5 + 1, 127 + 3},
        {3, "\x3F\x10\x20", 0x20 + 1, 63 + 16 + 3},
        {4, "\x1F\x01\x20", 0x20 + 1, 31 + 1 + 3},
        {5, "\x4F\x02\x20", 4 * 256 + 0x20 + 1, 15 + 2 + 3},
        {5, std::string("\x0E\x00", 2), 1, 14 + 3},
    };
    const std::string history = History(5000);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " distance " << c.distance);
        std::string expected = Copied(history, c.distance, c.count);
        auto result = Unreduce(PlainCharacters(history + kDle + c.sequence), static_cast<ULONG>(expected.size()),
                               c.method);
        EXPECT_EQ(result.output.size(), expected.size());
        EXPECT_TRUE(result.output == expected);
    }
}

// Copies read the output buffer as a ring: a copy crossing the flush at 32768 bytes reads the
// bytes just written out.
TEST(ZipUnreduce, CopyReachesBackAcrossBufferFlush)
{
    // Factor 4: V = 0xFF means length 15 + 0xFF with distance bits 15, so 0xFF then reaches 4096 back.
    std::string history = History(OUTPUT_BUFFER_SIZE - 100);
    std::string expected = Copied(Copied(history, 4096, 273), 4096, 273);
    std::string chars = history + kDle + "\xFF\xFF\xFF" + kDle + "\xFF\xFF\xFF";
    auto result = Unreduce(PlainCharacters(chars), static_cast<ULONG>(expected.size()), 5);
    EXPECT_EQ(result.output.size(), expected.size());
    EXPECT_TRUE(result.output == expected);
}

TEST(ZipUnreduce, StopsOnlyBetweenCharacters)
{
    struct Case {
        const char *what;
        std::string chars;
        ULONG length;
        std::string expected;
    } cases[] = {
        {"the length stops the next character", "ABCD", 2, "AB"},
        {"a copy crossing the length is written in full", "AB\x90\x02\x01", 3, "ABABABA"},
        {"the zero bytes after the data still make one character", "AB", 10, std::string("AB\0", 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Unreduce(PlainCharacters(c.chars), c.length, 2).output, c.expected);
    }
}

// A character whose predecessor has followers takes a flag bit: 1 for 8 plain bits, 0 for an
// index into the set. The first predecessor is 0.
TEST(ZipUnreduce, FollowerSetsPredictCharacters)
{
    ZipBits bits = FollowerSets({{0, "abc"}, {'a', "x"}});
    bits.Put(0, 1).Put(2, 2);  // after 0: index 2
    bits.Put('a', 8);          // after 'c': no set
    bits.Put(1, 1).Put('q', 8); // after 'a': a plain character
    bits.Put('a', 8);          // after 'q'
    bits.Put(0, 1).Put(0, 1);  // after 'a': index 0 of a one-entry set, 1 bit
    EXPECT_EQ(Unreduce(bits.Bytes(), 5, 3).output, "caqax");
}

// The index takes as many bits as the set's last index needs (one at least).
TEST(ZipUnreduce, IndexWidthFollowsSetSize)
{
    struct Case {
        size_t size;
        int bits;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {17, 5}, {32, 5}, {33, 6}, {63, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "set of " << c.size);
        std::string set;
        for (size_t i = 0; i < c.size; ++i)
            set.push_back(static_cast<char>(i + 1));
        ZipBits bits = FollowerSets({{0, set}});
        bits.Put(0, 1).Put(static_cast<uint32_t>(c.size - 1), c.bits).Put('Z', 8);
        std::string expected = {static_cast<char>(c.size), 'Z'};
        EXPECT_EQ(Unreduce(bits.Bytes(), 2, 2).output, expected);
    }
}

// Corrupt data: an index at or above the set's size yields 0, whatever an earlier member loaded.
TEST(ZipUnreduce, IndexBeyondSetYieldsZero)
{
    ZipBits full = FollowerSets({{0, std::string(63, 'z')}});
    full.Put(0, 1).Put(62, 6);
    ASSERT_EQ(Unreduce(full.Bytes(), 1, 2).output, "z");

    ZipBits bits = FollowerSets({{0, "abc"}});
    bits.Put(0, 1).Put(3, 2);
    EXPECT_EQ(Unreduce(bits.Bytes(), 1, 2).output, std::string(1, '\0'));
}

}  // namespace
