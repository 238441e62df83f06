// The explode decoder in-process: tree descriptions, symbol search, literals, matches, windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "archive_bytes.h"
#include "decoder_harness.h"
#include "zip_bits.h"
#include "zip_explode.h"

namespace {

using quarn_test::ZipBits;

// Checks the explode decoder from three sides. ImplodeStream writes small members whose output is
// known, and Explode decodes them. DecodeTreeSymbols stands in for a member decoder to show one
// tree and its symbols directly, with its settings passed in static variables. ModelSymbols works
// out the same result slowly, bit by bit, and random trees compare the two.
const std::string kTree64x6 = "\x03\xF5\xF5\xF5\xF5";  // 64 entries of 6 bits
// The first byte is the number of description bytes less 1. In each further byte the high half is
// the number of entries less 1 and the low half their bit length less 1: 0xF7 is 16 entries of 8
// bits, and 16 such bytes give 256.
const std::string kTree256x8 = "\x0F" + std::string(16, '\xF7');  // 256 entries of 8 bits
// A bit 1 matches nothing in this tree, which is how the tests below force a failed decode.
const std::string kOneEntryTree = std::string(2, '\0');  // one entry of 1 bit: code 0

// An imploded member. With the default trees every code of a tree has the same length, and
// the code of value v among n entries is n - 1 - v, sent most significant bit first.
class ImplodeStream {
public:
    explicit ImplodeStream(USHORT flags, const std::string &literalTree = kTree256x8,
                           const std::string &lengthTree = kTree64x6, const std::string &distanceTree = kTree64x6)
        : flags_(flags)
    {
        // Flag 4 announces a literal tree, which comes before the length and distance trees.
        // Without the flag the literalTree argument is ignored.
        if (flags & 4)
            bits_.PutBytes(literalTree);
        bits_.PutBytes(lengthTree).PutBytes(distanceTree);
    }
    // Correct only for the default literal tree or one with the same codes. 'H' is 72, so its code
    // is 255 - 72 = 183.
    ImplodeStream &Literals(const std::string &text)
    {
        for (unsigned char c : text) {
            bits_.Put(1, 1);
            if (flags_ & 4)
                bits_.PutCode(255 - c, 8);
            else
                bits_.Put(c, 8);
        }
        return *this;
    }
    // Copies length bytes from back bytes behind; back starts at 1. The low distance bits go out
    // plain, the upper 6 through the distance tree. For back 4096 in the small window the distance
    // is 4095: low bits 63, upper part 63, hence code 0.
    ImplodeStream &Match(size_t back, size_t length)
    {
        size_t distance = back - 1, symbol = length - Minimum();
        bits_.Put(0, 1).Put(static_cast<uint32_t>(distance & ((1u << LowBits()) - 1)), LowBits());
        bits_.PutCode(static_cast<uint32_t>(63 - (distance >> LowBits())), 6);
        // Symbol 63 always carries 8 more bits, even when they are 0. Without a literal tree
        // length 65 is symbol 63 plus 0; with one, length 321 is symbol 63 plus 255, the longest
        // match.
        if (symbol < 63)
            bits_.PutCode(static_cast<uint32_t>(63 - symbol), 6);
        else
            bits_.PutCode(0, 6).Put(static_cast<uint32_t>(symbol - 63), 8);
        return *this;
    }
    // For bits that Literals and Match cannot write, such as codes of another tree.
    ZipBits &Raw() { return bits_; }
    std::string Bytes() const { return bits_.Bytes(); }
    USHORT Flags() const { return flags_; }

private:
    // With the 6 upper bits this spans the window: 64 * 64 = 4096 bytes, or 64 * 128 = 8192 with
    // flag 2.
    int LowBits() const { return (flags_ & 2) ? 7 : 6; }
    size_t Minimum() const { return (flags_ & 4) ? 3 : 2; }
    USHORT flags_;
    ZipBits bits_;
};

quarn_test::DecodeResult Explode(const ImplodeStream &stream, size_t length)
{
    return quarn_test::RunDecoder(stream.Bytes(), explode_member, static_cast<ULONG>(length), stream.Flags(), 6);
}

// What a match of count bytes from back bytes behind appends; 0 bytes before the start.
std::string Copied(std::string out, size_t back, size_t count)
{
    // Goes byte by byte, so a copy longer than its distance repeats what it has just written. From
    // "ab" with back 5 and count 4 it appends three 0 bytes until 5 bytes exist, then 'a'.
    for (size_t i = 0; i < count; ++i)
        out.push_back(out.size() < back ? '\0' : out[out.size() - back]);
    return out;
}

std::string Text(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>((i * 37 + i / 11) & 0xFF));
    return s;
}

TEST(ZipExplode, LiteralsAndMatches)
{
    struct Case {
        const char *what;
        ImplodeStream stream;
        std::string expected;
    } cases[] = {
        {"literals as 8 plain bits without a literal tree", ImplodeStream(0).Literals("Hi"), "Hi"},
        {"literals through the literal tree", ImplodeStream(4).Literals("Hi"), "Hi"},
        {"without a literal tree matches are at least 2 bytes", ImplodeStream(0).Literals("ab").Match(2, 2), "abab"},
        {"with a literal tree matches are at least 3 bytes", ImplodeStream(4).Literals("ab").Match(2, 3), "ababa"},
        {"length symbol 63 adds 8 bits: 65 at least", ImplodeStream(0).Literals("a").Match(1, 65),
         std::string(66, 'a')},
        {"length symbol 63 adds 8 bits: 321 at most", ImplodeStream(4).Literals("a").Match(1, 321),
         std::string(322, 'a')},
        {"a match reaching before the start writes 0 bytes, then copies", ImplodeStream(0).Literals("ab").Match(5, 4),
         std::string("ab\0\0\0a", 6)},
        {"4096 bytes back with the small window", ImplodeStream(0).Literals(Text(5000)).Match(4096, 20),
         Copied(Text(5000), 4096, 20)},
        {"8192 bytes back with the large window", ImplodeStream(2).Literals(Text(9000)).Match(8192, 30),
         Copied(Text(9000), 8192, 30)},
        {"8192 bytes back with the large window and a literal tree",
         ImplodeStream(6).Literals(Text(9000)).Match(8192, 3), Copied(Text(9000), 8192, 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = Explode(c.stream, c.expected.size());
        EXPECT_EQ(result.output, c.expected);
        EXPECT_EQ(~result.crc32, quarn_test::Crc32(c.expected));
    }
}

TEST(ZipExplode, MatchCrossingTheLengthIsWrittenInFull)
{
    // The length of 3 is reached inside the match, which still writes its 6 bytes, giving 8. The
    // "z" after it is no longer decoded.
    auto result = Explode(ImplodeStream(0).Literals("ab").Match(2, 6).Literals("z"), 3);
    EXPECT_EQ(result.output, "abababab");
}

// The buffer keeps 8192 bytes across each flush, so matches reach back over it, also while
// they cross it.
TEST(ZipExplode, LargeWindowAcrossBufferFlush)
{
    ImplodeStream stream(2);
    // Leaves 40 bytes of the buffer free, so the match of 100 bytes runs 60 bytes past its end.
    std::string expected = Text(OUTPUT_BUFFER_SIZE - 40);
    stream.Literals(expected).Match(8192, 100);
    expected = Copied(expected, 8192, 100);
    stream.Literals("0123456789").Match(8192, 50).Match(8000, 300);
    expected = Copied(Copied(expected + "0123456789", 8192, 50), 8000, 300);
    for (int i = 0; i < 3; ++i) {  // two more flushes
        stream.Literals(Text(12000)).Match(8191, 320);
        expected = Copied(expected + Text(12000), 8191, 320);
    }
    auto result = Explode(stream, expected.size());
    EXPECT_EQ(result.output.size(), expected.size());
    // A plain comparison, so a failure does not print both long strings.
    EXPECT_TRUE(result.output == expected);
}

// A decode that matches no entry gives 0xFFFF, used as it comes: the byte 0xFF, a length
// taken in 16 bits (0xFFFF + 2 is 1) without extra bits, a distance kept inside the window.
TEST(ZipExplode, FailedDecodesStayInsideTheWindow)
{
    // Longer than 8192 bytes, so the largest distance still lands on known data.
    std::string history = Text(9000);
    struct Case {
        const char *what;
        ImplodeStream stream;
        // In the small window case 0xFFFF shifted by 6 with low bits 0x3F, kept to 13 bits, is
        // 0x1FFF, which reaches 8192 back. In the large one 0xFFFF shifted by 7 with low bits 5
        // gives 0x1F85.
        std::string expected;
    } cases[] = {
        {"literal", [] {
             ImplodeStream s(4, kOneEntryTree);
             s.Raw().Put(1, 1).PutCode(1, 1).Put(1, 1).PutCode(0, 1);
             return s;
         }(),
         std::string("\xFF\0", 2)},
        {"length", [] {
             ImplodeStream s(0, "", kOneEntryTree);
             s.Literals("abc").Raw().Put(0, 1).Put(0, 6).PutCode(63, 6).PutCode(1, 1);
             return s.Literals("d");
         }(),
         "abccd"},
        {"distance, small window", [&] {
             ImplodeStream s(0, "", kTree64x6, kOneEntryTree);
             s.Literals(history).Raw().Put(0, 1).Put(0x3F, 6).PutCode(1, 1).PutCode(63, 6);
             return s;
         }(),
         Copied(history, 0x1FFF + 1, 2)},
        {"distance, large window", [&] {
             ImplodeStream s(2, "", kTree64x6, kOneEntryTree);
             s.Literals(history).Raw().Put(0, 1).Put(5, 7).PutCode(1, 1).PutCode(62, 6);
             return s;
         }(),
         Copied(history, 0x1F85 + 1, 3)},
        {"distance before the start", [] {
             ImplodeStream s(0, "", kTree64x6, kOneEntryTree);
             s.Literals("xy").Raw().Put(0, 1).Put(0, 6).PutCode(1, 1).PutCode(63, 6);
             return s;
         }(),
         std::string("xy\0\0", 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Explode(c.stream, c.expected.size()).output, c.expected);
    }
}

// A description giving more entries than the tree holds ends the member before any output.
TEST(ZipExplode, OversizeTreeDescriptionEndsTheMember)
{
    struct Case {
        const char *what;
        USHORT flags;
        // Each is one entry too many or far more: 16 * 16 + 1 = 257, 4 * 16 + 1 = 65, and 256
        // bytes of 16 entries make 4096.
        std::string literal, length, distance;
    } cases[] = {
        {"257 literal entries", 4, "\x10" + std::string(16, '\xF7') + std::string(1, '\0'), kTree64x6, kTree64x6},
        {"65 length entries", 0, "", std::string("\x04\xF5\xF5\xF5\xF5\x00", 6), kTree64x6},
        {"65 distance entries", 0, "", kTree64x6, std::string("\x04\xF5\xF5\xF5\xF5\x00", 6)},
        {"4096 literal entries", 4, std::string(257, '\xFF'), kTree64x6, kTree64x6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ImplodeStream stream(c.flags, c.literal, c.length, c.distance);
        // Gives a decoder that carried on something to write, so the empty output proves that it
        // stopped.
        stream.Literals("abc");
        auto result = Explode(stream, 3);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.endOfInput, -1);
    }
}

TEST(ZipExplode, LongLiteralDescriptionIsReadInFull)
{
    // 144 entries of 8 bits and 56 pairs of them make 256, the same tree as the default one, so
    // Literals still writes the right codes.
    std::string description = "\xC7" + std::string(144, '\x07') + std::string(56, '\x17');  // 200 bytes
    EXPECT_EQ(Explode(ImplodeStream(4, description).Literals("Hi!").Match(3, 3), 6).output, "Hi!Hi!");
}

// ---- trees and symbol search, through a decoder that reads one tree and its symbols ----

sf_tree sTree;
// Set by DecodeSymbols before each run, because a decoder function takes no arguments.
USHORT sTreeCapacity;
int sSymbolsWanted;  // 0: until the data ends

// Writes the selector as one byte, then each symbol as two bytes, low byte first. Values builds
// the same layout for the expected side.
void DecodeTreeSymbols()
{
    USHORT usSelector = read_sf_tree(&sTree, sTreeCapacity);
    put_output_byte(1, static_cast<BYTE>(usSelector));
    // Selector 0 means the description held too many entries, so there is no tree to decode with.
    if (usSelector == 0)
        return;
    // The end is tested before a symbol is decoded, so the symbol during which the data ran out is
    // still written. ModelSymbols counts in the same way.
    for (int i = 0; sSymbolsWanted == 0 ? end_of_input == 0 : i < sSymbolsWanted; ++i) {
        USHORT usValue = decode_sf_symbol(&sTree);
        put_output_byte(1, static_cast<BYTE>(usValue));
        put_output_byte(1, static_cast<BYTE>(usValue >> 8));
    }
}

std::string Values(USHORT selector, const std::vector<uint16_t> &values)
{
    std::string s(1, static_cast<char>(selector));
    for (uint16_t v : values) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    }
    return s;
}

std::string DecodeSymbols(const std::string &stream, USHORT capacity, int symbols)
{
    sTreeCapacity = capacity;
    sSymbolsWanted = symbols;
    return quarn_test::RunDecoder(stream, DecodeTreeSymbols).output;
}

TEST(ZipExplode, TreeDescriptions)
{
    struct Case {
        const char *what;
        std::string description;
        USHORT capacity, selector;
        // Left empty where the selector alone is checked. In the sorting case 0x21 gives values 0
        // to 2 of 2 bits, 0x00 value 3 of 1 bit and 0x01 value 4 of 2 bits, so value 3 moves to
        // the front.
        std::vector<std::pair<int, int>> entries;  // bit length, value
    } cases[] = {
        {"0x23 is three entries of 4 bits", std::string("\0\x23", 2), 64, 8, {{4, 0}, {4, 1}, {4, 2}}},
        {"64 entries take selector 6", kTree64x6, 64, 6, {}},
        {"sorted by length, then value", std::string("\x02\x21\x00\x01", 4), 64, 8,
         {{1, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 4}}},
        {"a literal tree of 64 entries takes selector 6", kTree64x6, 256, 6, {}},
        {"256 entries", kTree256x8, 256, 8, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = DecodeSymbols(c.description, c.capacity, 0);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(static_cast<USHORT>(out[0]), c.selector);
        // Reads the tree that the run has left in sTree.
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(sTree.aEntry[i].bLength, c.entries[i].first) << "entry " << i;
            EXPECT_EQ(sTree.aEntry[i].usValue, c.entries[i].second) << "entry " << i;
        }
        if (!c.entries.empty()) {
            EXPECT_EQ(sTree.cEntries, c.entries.size());
        }
    }
}

TEST(ZipExplode, SymbolSearch)
{
    struct Case {
        const char *what;
        std::string description;
        // Codes are handed out from the last table entry upwards, starting with 0. For lengths 1,
        // 2, 2 value 2 gets 00, value 1 gets 01 and value 0 gets 1.
        std::string codes;  // bits in the order they arrive
        std::vector<uint16_t> values;
    } cases[] = {
        {"two 1-bit codes: 0 is the higher value", std::string("\0\x10", 2), "0110", {1, 0, 0, 1}},
        {"lengths 1, 2, 2", std::string("\x01\x00\x11", 3), "1" "01" "00" "1", {0, 1, 2, 0}},
        {"a failed search uses up the longest code's bits", std::string("\x01\x00\x02", 3), "111" "000",
         {0xFFFF, 1}},
        {"of equal codes the first in table order wins", std::string("\0\x20", 2), "0" "1", {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ZipBits bits;
        bits.PutBytes(c.description);
        for (char b : c.codes)
            bits.Put(b == '1', 1);
        // Asks for exactly the expected number of symbols, so the 0 bits that fill the last byte
        // are not decoded. No tree here has 64 entries, hence selector 8.
        EXPECT_EQ(DecodeSymbols(bits.Bytes(), 64, static_cast<int>(c.values.size())), Values(8, c.values));
    }
}

// ---- the search as the rules give it, bit by bit, to hold the table decoder against ----

struct ModelBits {
    // A reference, so the string must outlive the reader.
    const std::string &data;
    size_t next = 0;
    uint32_t held = 0;
    int count = 0;
    bool ended = false;

    // Past the end it supplies 0 and sets ended, so a symbol already begun can still be finished.
    int Byte()
    {
        if (next < data.size())
            return static_cast<unsigned char>(data[next++]);
        ended = true;
        return 0;
    }
    // Takes bits lowest first and fetches a byte only when it is needed, so ended is not set too
    // early. With byte 0xB5, Get(3) gives 5 and keeps 0x16 in 5 bits.
    uint32_t Get(int n)
    {
        while (count < n) {
            held |= static_cast<uint32_t>(Byte()) << count;
            count += 8;
        }
        uint32_t v = held & ((1u << n) - 1);
        held >>= n;
        count -= n;
        return v;
    }
};

struct ModelEntry {
    int length, value;
    uint16_t code;
};

// Returns the selector, 0 for too many entries.
int ModelReadTree(ModelBits &in, size_t capacity, std::vector<ModelEntry> &entries)
{
    entries.clear();
    int bytes = in.Byte() + 1, value = 0;
    for (int i = 0; i < bytes; ++i) {
        int b = in.Byte();
        for (int n = (b >> 4) + 1; n > 0; --n)
            entries.push_back({(b & 15) + 1, value++, 0});
        // Checked after each description byte, so the excess is found before the rest is read.
        if (entries.size() > capacity)
            return 0;
    }
    // Must be stable: entries of equal length have to stay in order of value, because the codes
    // depend on the position.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ModelEntry &a, const ModelEntry &b) { return a.length < b.length; });
    // Codes are held at the top of 16 bits and each entry adds the step of the one after it.
    // Lengths 1, 2, 2 give, from the back, 0, 0x4000 and 0x8000. In an overfull tree the sum wraps
    // in 16 bits, which produces equal codes.
    uint16_t code = 0, step = 0;
    int last = 0;
    for (size_t i = entries.size(); i-- > 0;) {
        code = static_cast<uint16_t>(code + step);
        if (entries[i].length != last) {
            last = entries[i].length;
            step = static_cast<uint16_t>(1u << (16 - last));
        }
        // Turned round because the first bit to arrive becomes the lowest in Get: 0x4000 becomes
        // 2, which matches the arriving bits 0, 1.
        uint16_t reversed = 0;
        for (int b = 0; b < 16; ++b)
            if (code & (1u << b))
                reversed = static_cast<uint16_t>(reversed | (0x8000u >> b));
        entries[i].code = reversed;
    }
    return entries.size() == 64 ? 6 : 8;
}

// Needs at least one entry, sorted by length. It adds a bit whenever the entries get longer and
// returns the first match in table order.
uint16_t ModelDecode(ModelBits &in, const std::vector<ModelEntry> &entries)
{
    int held = entries[0].length;
    uint32_t v = in.Get(held);
    for (const ModelEntry &e : entries) {
        while (e.length > held)
            v |= in.Get(1) << held++;
        if (e.length == held && e.code == v)
            return static_cast<uint16_t>(e.value);
    }
    // By now as many bits as the longest code has are used up, as the failed search case above
    // expects.
    return 0xFFFF;
}

std::string ModelSymbols(const std::string &stream, size_t capacity)
{
    ModelBits in{stream};
    std::vector<ModelEntry> entries;
    int selector = ModelReadTree(in, capacity, entries);
    std::vector<uint16_t> values;
    while (selector != 0 && !in.ended)
        values.push_back(ModelDecode(in, entries));
    return Values(static_cast<USHORT>(selector), values);
}

// Random trees, complete, incomplete and overfull, over random bits; long streams cross the
// input buffer, where the decoder must fall back to reading bit by bit.
TEST(ZipExplode, TableDecodeMatchesBitByBitSearch)
{
    std::mt19937 rng(1989);
    for (int round = 0; round < 300; ++round) {
        size_t capacity = round % 2 ? 64 : 256;
        // Changes every two rounds, so each length limit meets both capacities.
        int maxLength = (round / 2) % 3 == 0 ? 4 : (round / 2) % 3 == 1 ? 9 : 16;
        std::string description;
        size_t entries = 0;
        // At most 256 bytes, as the count byte holds the size less 1. The first run of up to 16
        // entries always fits, so the description is never empty.
        while (description.size() < 256) {
            int count = static_cast<int>(rng() % (round % 5 == 0 ? 16 : 4)) + 1;
            // One time in eight an excessive run is kept, so trees that must be refused with
            // selector 0 occur too.
            if (entries + count > capacity && rng() % 8 != 0)
                break;
            entries += count;
            description.push_back(static_cast<char>(((count - 1) << 4) | (rng() % maxLength)));
        }
        std::string stream(1, static_cast<char>(description.size() - 1));
        stream += description;
        size_t dataBytes = round % 50 == 0 ? 40000 : rng() % 600;
        for (size_t i = 0; i < dataBytes; ++i)
            stream.push_back(static_cast<char>(rng()));
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_EQ(DecodeSymbols(stream, static_cast<USHORT>(capacity), 0), ModelSymbols(stream, capacity));
    }
}

}  // namespace
