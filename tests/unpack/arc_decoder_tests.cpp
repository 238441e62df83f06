// The ARC decoders run in-process on hand-made packed data: run-length stage, squeeze, both LZWs.
#include <gtest/gtest.h>

#include <vector>

#include "arc_crunch.h"
#include "arc_lzw.h"
#include "arc_rle.h"
#include "arc_squeeze.h"
#include "arc_fixture.h"
#include "decoder_harness.h"

namespace {

using quarn_test::arc::CrunchPacker;
using quarn_test::DecodeResult;
using quarn_test::arc::kEnd;
using quarn_test::arc::Leaf;
using quarn_test::arc::Pack9;
using quarn_test::RunDecoder;
using quarn_test::arc::Tree;

// Values are given as ints so that bytes above 0x7F need no cast at each call. The string grows by
// push_back, so zero bytes are kept, whereas a plain string literal converted to std::string would
// stop at the first one.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// One member as the ARC walker starts it: outside a run, squeeze bit reader empty.
DecodeResult DecodeMember(const std::string &packed, void (*decode)(void), USHORT method, ULONG length = 0xFFFFFFFF)
{
    // The decoders keep their state outside any object, so what one member leaves behind is
    // visible to the next. Only these two parts are cleared. The last repeat byte survives, which
    // RepeatByteCarriesIntoTheNextMember relies on.
    reset_rle_stage();
    reset_squeeze_bits();
    // The default length of 0xFFFFFFFF is far above any output in these tests, so it acts as no
    // limit. Tests of the length cut pass their own value.
    return RunDecoder(packed, decode, length, 0, method);
}

// ---- run-length stage ----

struct RleCase {
    const char *what;
    std::string packed;
    std::string expected;
};

// The count after a 0x90 marker includes the byte already written. For 0x41 0x90 0x05 the first A
// goes out as a plain byte and the run adds four more. The largest count, 0xFF, therefore gives
// 255 bytes in all, not 256.
TEST(ArcRunLength, DecodesRepeatsAndEscapedMarkers)
{
    const RleCase cases[] = {
        {"repeat counts the copy written", Bytes({0x41, 0x90, 0x05}), "AAAAA"},
        {"count 1 adds nothing", Bytes({0x41, 0x90, 0x01, 0x42}), "AB"},
        {"count 0 is a literal marker", Bytes({0x41, 0x90, 0x00}), Bytes({0x41, 0x90})},
        {"the marker is never the repeat byte", Bytes({0x41, 0x90, 0x00, 0x90, 0x03}), Bytes({0x41, 0x90, 0x41, 0x41})},
        {"longest run", Bytes({0x5A, 0x90, 0xFF}), std::string(255, 'Z')},
        {"marker as the last byte is dropped", Bytes({0x41, 0x42, 0x90}), "AB"},
        {"plain bytes pass", "hello, world", "hello, world"},
    };
    for (const RleCase &c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult r = DecodeMember(c.packed, arc_unpack_member, 3);
        EXPECT_EQ(r.output, c.expected);
        // The end value is -1 even where the input stops right after a marker, so a run cut short
        // is not told apart from a normal end.
        EXPECT_EQ(r.endOfInput, -1);
    }
}

// A member that opens with a marker repeats the last byte of the member before it. After "xyQ",
// 0x90 0x03 adds two Q, because the count also covers the Q already written in the first member.
TEST(ArcRunLength, RepeatByteCarriesIntoTheNextMember)
{
    DecodeMember("xyQ", arc_unpack_member, 3);
    EXPECT_EQ(DecodeMember(Bytes({0x90, 0x03, 0x21}), arc_unpack_member, 3).output, "QQ!");
    // An escaped marker leaves the repeat byte as it was.
    DecodeMember(Bytes({0x52, 0x90, 0x00}), arc_unpack_member, 3);
    // Count 2 adds one byte. It is R and not 0x90, although the marker was the last byte written
    // by the previous member.
    EXPECT_EQ(DecodeMember(Bytes({0x90, 0x02}), arc_unpack_member, 3).output, "R");
}

TEST(ArcRunLength, RunStartedInOneMemberDoesNotLeakIntoTheNext)
{
    // The first member ends between marker and count. Without the reset in DecodeMember, the 0x05
    // that opens the next one would be taken as the count and expand to four more A instead of
    // passing as a plain byte.
    DecodeMember(Bytes({0x41, 0x90}), arc_unpack_member, 3);
    EXPECT_EQ(DecodeMember(Bytes({0x05, 0x42}), arc_unpack_member, 3).output, Bytes({0x05, 0x42}));
}

// ---- squeeze ----


struct SqueezeCase {
    const char *what;
    std::string packed;
    std::string expected;
};

// Each tree row holds the child for bit 0 and then the child for bit 1; a child that is not a leaf
// is the index of another row. For twoNodes, 0x29 read from its lowest bit is 1, 00, 1, 01, which
// gives C, A, C and the end code.
TEST(ArcSqueeze, DecodesTreesLeastSignificantBitFirst)
{
    // A=0 end=1
    std::string oneNode = Tree({{Leaf('A'), kEnd}});
    // C=1 A=00 end=01
    std::string twoNodes = Tree({{1, Leaf('C')}, {Leaf('A'), kEnd}});
    // A=00 0x90=01 0x04=10 end=11 (bit-0 child first)
    std::string runTree = Tree({{1, 2}, {Leaf('A'), Leaf(0x90)}, {Leaf(0x04), kEnd}});
    // In the run-length case, 0xD8 from its lowest bit is 00, 01, 10, 11: A, 0x90, 0x04, end. The
    // tree yields three symbols and the run-length stage turns them into four A. In the last case
    // all eight bits of 0x00 decode to A, and then the input runs out.
    const SqueezeCase cases[] = {
        {"node count 0 is the end code at once", Bytes({0, 0, 0xFF, 0xFF}), ""},
        {"one node", oneNode + Bytes({0x08}), "AAA"},
        {"two levels", twoNodes + Bytes({0x29}), "CAC"},
        {"codes cross byte boundaries", runTree + Bytes({0x00, 0x0C}), "AAAAA"},
        {"symbols go through the run-length stage", runTree + Bytes({0xD8}), "AAAA"},
        {"data after the end code is ignored", oneNode + Bytes({0x0E, 0x00}), "A"},
        {"data ending before the end code keeps what was decoded", oneNode + Bytes({0x00}), "AAAAAAAA"},
    };
    for (const SqueezeCase &c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult r = DecodeMember(c.packed, arc_unsqueeze_member, 4);
        EXPECT_EQ(r.output, c.expected);
        EXPECT_EQ(r.endOfInput, -1);
    }
}

TEST(ArcSqueeze, OutputStopsAtTheHeaderLength)
{
    // A=0 end=1; eight symbols A and no end code.
    std::string packed = Tree({{Leaf('A'), kEnd}}) + Bytes({0x00});
    // Eight A are available in the packed data, but only three may be written.
    EXPECT_EQ(DecodeMember(packed, arc_unsqueeze_member, 4, 3).output, "AAA");
    // A length of 0 means no output at all; it is not a way to say that the length is unknown.
    EXPECT_EQ(DecodeMember(packed, arc_unsqueeze_member, 4, 0).output, "");
    // A last run written twice, as some packers do: A, 0x90 0x04, 0x90 0x04.
    std::string runTwice = Tree({{1, 2}, {Leaf('A'), Leaf(0x90)}, {Leaf(0x04), kEnd}}) + Bytes({0x98, 0x0D});
    // The first run already fills the four bytes, so the repeated one must add nothing. With no
    // limit each run adds three to the first A: 1 + 3 + 3 = 7.
    EXPECT_EQ(DecodeMember(runTwice, arc_unsqueeze_member, 4, 4).output, "AAAA");
    EXPECT_EQ(DecodeMember(runTwice, arc_unsqueeze_member, 4).output, "AAAAAAA");
}

// Whatever was decoded before the bad branch is reached stays in the output, and the member ends
// as it does at the end of its input. A walk has to be bounded, because a cycle never arrives at a
// leaf.
TEST(ArcSqueeze, BadTreesEndTheMemberInsideTheTable)
{
    std::string zeros(64, '\0');
    std::string ones(64, '\xFF');
    // Bytes 0x02 0x02 make 514, one above the limit, and 0xFF 0xFF is -1 as a signed 16-bit count.
    // Where 0x02 follows a tree, its lowest bit 0 takes the good leaf and the next bit 1 enters
    // the damaged child, hence one byte of output. The long tails of zeros or ones keep bits
    // coming, so a cycle cannot end merely because the input does.
    const SqueezeCase cases[] = {
        {"node count above 513", Bytes({0x02, 0x02}) + zeros, ""},
        {"negative node count", Bytes({0xFF, 0xFF}) + zeros, ""},
        {"tree cut short", Bytes({0x03, 0x00}) + Bytes({0xBE, 0xFF, 0xFF, 0xFE}), ""},
        {"child beyond the nodes read", Tree({{5, kEnd}}) + zeros, ""},
        {"child beyond the table", Tree({{Leaf('A'), 0x7FFF}}) + Bytes({0x02}), "A"},
        {"node pointing at itself", Tree({{0, kEnd}}) + zeros, ""},
        {"two nodes in a cycle", Tree({{1, kEnd}, {0, 0}}) + zeros, ""},
        {"cycle below a good branch", Tree({{Leaf('B'), 1}, {2, 2}, {1, 1}}) + Bytes({0x02}) + ones, "B"},
        {"leaf beyond the end code", Tree({{Leaf('A'), Leaf(300)}}) + Bytes({0x02}), "A"},
        {"most negative leaf", Tree({{Leaf('A'), -32768}}) + Bytes({0x02}), "A"},
    };
    for (const SqueezeCase &c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult r = DecodeMember(c.packed, arc_unsqueeze_member, 4);
        EXPECT_EQ(r.output, c.expected);
        EXPECT_EQ(r.endOfInput, -1);
    }
}

TEST(ArcSqueeze, FullSizeTreeDecodesEveryByteValue)
{
    // A complete tree of 256 byte leaves plus the end code: node i has children 2i+1 and 2i+2.
    // 513 slots in heap order, 256 inner nodes; leaves fill the slots 256..512.
    std::vector<std::pair<int, int>> nodes;
    // Slots below 256 are inner nodes and stay as indices; the others become leaves. Node 127 has
    // children 255, an inner node, and 256, the leaf for symbol 0.
    auto child = [](int slot) { return slot < 256 ? slot : Leaf(slot - 256); };
    for (int i = 0; i < 256; i++)
        nodes.push_back({child(2 * i + 1), child(2 * i + 2)});
    // Slot 256 + s holds symbol s; its path from the root is the slot's binary form after the
    // leading one, bits taken from the top.
    std::string bits;
    auto emit = [&](int symbol) {
        // Numbered from 1, the children of n are 2n and 2n + 1, so each step down appends the bit
        // taken. Symbol 0 sits at 257, binary 100000001, and has the code 00000001. Symbols 255
        // and 256 sit at 512 and 513 and need nine bits.
        int slot = symbol + 256 + 1;  // heap numbering from 1
        int depth = 0;
        // Finds the position of the leading one, which is also the length of the code.
        while ((slot >> (depth + 1)) != 0)
            depth++;
        for (int d = depth - 1; d >= 0; d--)
            bits.push_back(((slot >> d) & 1) ? '1' : '0');
    };
    std::string expected;
    for (int v = 0; v < 256; v++) {
        if (v == 0x90)
            continue;  // would start a run
        emit(v);
        expected.push_back(static_cast<char>(v));
    }
    emit(256);
    std::string packed = Tree(nodes);
    // The first bit of the stream goes into bit 0 of each byte, the order the decoder reads. Here
    // 254 codes of eight bits and two of nine make 2050 bits, so the last byte carries two bits
    // and zero padding after the end code.
    for (size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (size_t b = 0; b < 8 && i + b < bits.size(); b++)
            byte |= (bits[i + b] == '1') << b;
        packed.push_back(static_cast<char>(byte));
    }
    DecodeResult r = DecodeMember(packed, arc_unsqueeze_member, 4);
    EXPECT_EQ(r.output, expected);
}

// ---- hashed 12-bit LZW (methods 5 to 7) ----

TEST(ArcCrunch, HashesPlaceStringsAsThePackerDid)
{
    // A code is the table slot its string was hashed to, so the decoder must compute the same
    // slots as the packer or later codes would name other strings. In the first row 0xFFFF + 0x41
    // wraps to 0x0040 before it is hashed.
    struct HashCase {
        USHORT pred;
        BYTE foll;
        USHORT oldHash, newHash;
    } cases[] = {
        {0xFFFF, 0x41, 0x040, 0x840},  // sums wrap at 16 bits
        {0x0000, 0x00, 0x000, 0x000},
        {0xFFFF, 0x00, 0x800, 0x51F},
        {0x1234, 0x56, 0x149, 0xF4A},
        {0x0000, 0xFF, 0x3B8, 0x61F},
    };
    for (const HashCase &c : cases) {
        // The follower is cast to int because a BYTE would be streamed as a character.
        SCOPED_TRACE(testing::Message() << std::hex << c.pred << "+" << int(c.foll));
        EXPECT_EQ(old_hash(c.pred, c.foll), c.oldHash);
        EXPECT_EQ(new_hash(c.pred, c.foll), c.newHash);
    }
}


// Pseudo-random text over a small alphabet: repeats enough to fill the string table.
std::string SampleText(size_t size, unsigned seed)
{
    static const char alphabet[] = "the quick brown fox jumps over a lazy dog\n";
    std::string s;
    for (size_t i = 0; i < size; i++) {
        // Unsigned overflow wraps by definition, so a given seed produces the same text on every
        // run and platform with 32-bit unsigned.
        seed = seed * 1103515245u + 12345u;
        // The shift drops the low bits, which repeat with short periods in this kind of generator.
        // The -1 keeps the literal's closing zero out of the text.
        s.push_back(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
    }
    return s;
}

TEST(ArcCrunch, RoundTripsThroughBothHashes)
{
    const struct {
        const char *what;
        std::string data;
    } inputs[] = {
        {"one byte", "Q"},
        {"no repeats", "abcdefg"},
        {"code defined by its own step", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {"alternating", "ABABABABABABABABABABAB"},
        {"every byte value", [] {
             std::string s;
             // Since 7 is odd, i * 7 modulo 256 visits each byte value once in every 256 steps, so
             // 512 steps give each value twice. That includes 0x90, which is why this input is not
             // tried with method 7.
             for (int i = 0; i < 512; i++)
                 s.push_back(static_cast<char>(i * 7));
             return s;
         }()},
        {"table fills up", SampleText(60000, 7)},
    };
    for (const auto &in : inputs) {
        SCOPED_TRACE(in.what);
        // Method 5 writes the codes' strings directly.
        DecodeResult r = DecodeMember(CrunchPacker(false).Pack(in.data), arc_uncrunch_member, 5);
        // Comparing inside EXPECT_TRUE and printing just the size keeps a failure from dumping the
        // 60000-byte sample.
        EXPECT_TRUE(r.output == in.data) << "method 5: " << r.output.size() << " bytes";
        EXPECT_EQ(r.endOfInput, -1);
        // Method 7 hashes differently; data without 0x90 pass the run-length stage unchanged.
        if (in.data.find('\x90') == std::string::npos) {
            r = DecodeMember(CrunchPacker(true).Pack(in.data), arc_uncrunch_member, 7);
            EXPECT_TRUE(r.output == in.data) << "method 7: " << r.output.size() << " bytes";
        }
    }
}

TEST(ArcCrunch, MethodsSixAndSevenExpandRuns)
{
    // Unpacked, the first run turns one B into five, and the closing 0x90 0x00 becomes a single
    // literal 0x90.
    std::string runs = "AB" + Bytes({0x90, 0x05}) + "AB" + Bytes({0x90, 0x00});
    std::string expected = "ABBBBBAB" + Bytes({0x90});
    // The method number selects the hash as well as the run-length stage: 6 shares the hash of
    // method 5, while 7 needs the packer's other one.
    EXPECT_EQ(DecodeMember(CrunchPacker(false).Pack(runs), arc_uncrunch_member, 6).output, expected);
    EXPECT_EQ(DecodeMember(CrunchPacker(true).Pack(runs), arc_uncrunch_member, 7).output, expected);
    // Method 5 leaves them as they are.
    EXPECT_EQ(DecodeMember(CrunchPacker(false).Pack(runs), arc_uncrunch_member, 5).output, runs);
}

TEST(ArcCrunch, DamagedStreamsEndTheMember)
{
    // Codes take 12 bits, so a lone trailing byte can never complete one and is dropped. In the
    // loop case the bytes split into 113, 48, 113. The second code stores follower 0xF2 with
    // predecessor 113 in slot 113 itself, so expanding 113 again would never finish. That ends
    // with -3, apart from the -1 of exhausted input.
    const struct {
        const char *what;
        std::string packed;
        std::string expected;
        SHORT endOfInput;
    } cases[] = {
        {"nothing at all", "", "", -1},
        {"input ends inside the first code", Bytes({0x04}), "", -1},
        {"input ends inside a later code", CrunchPacker(false).Pack("AB") + Bytes({0x12}), "AB", -1},
        // Code 113 hashes onto itself with follower 0xF2 (whose single-byte code is 48): taken
        // first while unused, it makes the next entry its own predecessor.
        {"string whose predecessors loop", Bytes({0x07, 0x10, 0x30, 0x07, 0x10}), Bytes({0x00, 0xF2}), -3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult r = DecodeMember(c.packed, arc_uncrunch_member, 5);
        EXPECT_EQ(r.output, c.expected);
        EXPECT_EQ(r.endOfInput, c.endOfInput);
    }
}

// ---- variable-width LZW (methods 8 and 9) ----


struct LzwCase {
    const char *what;
    std::string packed;
    std::string expected;
};

void ExpectLzwCases(const std::vector<LzwCase> &cases, USHORT method)
{
    for (const LzwCase &c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult r = DecodeMember(c.packed, arc_lzw_member, method);
        EXPECT_EQ(r.output, c.expected);
        // The variable-width decoder ends with -2, for damaged streams as well as good ones, so
        // the output is what tells the cases apart.
        EXPECT_EQ(r.endOfInput, -2);
    }
}

TEST(ArcLzw, SquashedCodeStreams)
{
    // Each inner list is a run of 9-bit codes, and a new list starts after a clear. The first free
    // code is 257: in A, B, 257, 259 the codes 257 and 258 become AB and BA, and 259 is used while
    // being defined, as AB plus its own first letter, ABA. By contrast 259 straight after A, B is
    // one past the free code 258, so decoding stops and the C is not written.
    ExpectLzwCases(
        {
            {"empty member", "", ""},
            {"literals", Pack9({{'a', 'b', 'c'}}), "abc"},
            {"known and being-defined codes", Pack9({{'A', 'B', 257, 259}}), "ABABABA"},
            {"clear code then the end", Pack9({{'A', 'B', 256}}), "AB"},
            {"clear code restarts the table and the group", Pack9({{'A', 'B', 257, 256}, {'C', 'D', 257}}),
             "ABABCDCD"},
            {"a clear at a group's last place", Pack9({{'A', 'B', 'C', 'D', 'E', 'F', 'G', 256}, {'H', 'I', 257}}),
             "ABCDEFGHIHI"},
            {"no run-length stage", Pack9({{'A', 0x90, 5}}), Bytes({'A', 0x90, 5})},
            {"code beyond the next free one", Pack9({{'A', 'B', 259, 'C'}}), "AB"},
            {"code beyond the table after a clear", Pack9({{'A', 'B', 257, 256}, {'C', 300}}), "ABABC"},
            // After a clear, 256 read as a code and stale entries can point at each other.
            {"strings that loop", Pack9({{'A', 'B', 257, 256}, {256, 'A', 257}}), "ABABABAA"},
        },
        9);
}

TEST(ArcLzw, CrunchedCodeStreams)
{
    // Method 8 puts one width byte before the codes and sends its output through the run-length
    // stage. The same codes A, 0x90, 5 that method 9 returns untouched therefore become five A
    // here.
    ExpectLzwCases(
        {
            {"only the width byte", Bytes({12}), ""},
            {"short group", Bytes({12}) + Pack9({{'x', 'y', 'z'}}), "xyz"},
            {"runs are expanded", Bytes({12}) + Pack9({{'A', 0x90, 5}}), "AAAAA"},
            {"the width byte is not checked", Bytes({0}) + Pack9({{'o', 'k'}}), "ok"},
            {"clear code then the end", Bytes({12}) + Pack9({{'A', 'B', 256}}), "AB"},
        },
        8);
}

// ---- every decoder on damaged input ----

TEST(ArcDecoders, ArbitraryBytesNeverRunAway)
{
    // One function serves several methods, so the method number is part of each entry: it decides
    // the hash, the run-length stage and whether a width byte is expected.
    const struct {
        const char *name;
        void (*decode)(void);
        USHORT method;
    } decoders[] = {
        {"packed", arc_unpack_member, 3},   {"squeezed", arc_unsqueeze_member, 4},
        {"crunch 5", arc_uncrunch_member, 5}, {"crunch 6", arc_uncrunch_member, 6},
        {"crunch 7", arc_uncrunch_member, 7}, {"crunched", arc_lzw_member, 8},
        {"squashed", arc_lzw_member, 9},
    };
    for (const auto &d : decoders) {
        for (unsigned seed = 1; seed <= 40; seed++) {
            // The noise depends on the seed alone, so the traced name and seed are enough to
            // repeat a failing case.
            SCOPED_TRACE(testing::Message() << d.name << " seed " << seed);
            std::string noise;
            unsigned x = seed * 2654435761u;
            size_t size = (seed * 397) % 5000;
            for (size_t i = 0; i < size; i++) {
                // This xorshift would stay at zero forever if it started there. Seeds 1 to 40
                // times the odd multiplier do not give zero in 32 bits.
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                noise.push_back(static_cast<char>(x));
            }
            // A small node count makes the squeeze tree plausible enough to walk.
            if (d.method == 4 && size >= 2)
                noise[1] = 0;
            DecodeResult r = DecodeMember(noise, d.decode, d.method);
            // The output of noise cannot be predicted, so the check is that the decoder returned
            // and marked the end of its input with a nonzero value. An endless loop would show up
            // as a test that never finishes.
            EXPECT_NE(r.endOfInput, 0);
        }
    }
}

}  // namespace
