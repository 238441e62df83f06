// The fast LZW, unshrink and -lh1- decoders against plain ones, on streams made to reach every path:
// long runs through the strings they remember and the tables they keep, clearings, codes not yet
// defined, loops, widenings, skewed and random trees, damaged encoder output and plain noise.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "arc_crunch.h"
#include "arc_lzw.h"
#include "arc_rle.h"
#include "archive_bytes.h"
#include "decoder_harness.h"
#include "encoders.h"
#include "sample_shapes.h"
#include "lzh_melt.h"
#include "reference_decoders.h"
#include "zip_bits.h"
#include "zip_unshrink.h"

namespace {

// A stream of shrink codes as an encoder could send them: mostly codes whose strings are whole and
// the one about to be defined, some literals, a widening whenever the codes outgrow the width, clearings now
// and then (every `clearEvery` codes, or with -1 whenever the table fills), and (at `junkPerMille`)
// codes that are free, which bad data holds. The stream follows
// a decoder of its own, so it goes on as far as that decoder does.
std::string ShrinkStream(uint32_t seed, int codes, int clearEvery, int junkPerMille)
{
    std::mt19937 random(seed);
    quarn_test::ZipBits bits;
    quarn_test::ReferenceUnshrinker model;
    std::string scratch;
    for (int i = 0; i < codes; ++i) {
        uint32_t roll = random() % 1000, code = random() % 256;
        if (i != 0 && roll >= 150 && model.NextFree() > 257) {
            for (int tries = 0; tries < 8; ++tries) {
                uint32_t c = 257 + random() % (std::min(model.NextFree(), 8191u) - 257 + 1);
                if ((c == model.NextFree() || model.Defined(c)) && model.Gives(c)) {
                    code = c;
                    break;
                }
            }
        }
        if (roll < static_cast<uint32_t>(junkPerMille))
            code = 257 + random() % ((1u << model.Width()) - 257);
        bits.Put(code, model.Width());
        if (!model.Code(code, scratch))
            break;
        scratch.clear();
        if (model.NextFree() >= (1u << model.Width()) && model.Width() < 13) {
            bits.Put(256, model.Width()).Put(1, model.Width());
            model.Escape(1);
        }
        bool clearNow = clearEvery < 0 ? model.NextFree() == 8192 : clearEvery != 0 && i % clearEvery == clearEvery - 1;
        if (clearNow) {
            bits.Put(256, model.Width()).Put(2, model.Width());
            model.Escape(2);
        }
    }
    return bits.Bytes();
}

std::vector<std::pair<std::string, std::string>> DamagedStreams(const std::function<std::string(const std::string &)> &pack);

std::string Noise(uint32_t seed, size_t size, int oneBitsIn8)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto &b : bytes) {
        int v = 0;
        for (int bit = 0; bit < 8; ++bit)
            v |= (static_cast<int>(random() % 8) < oneBitsIn8) << bit;
        b = static_cast<char>(v);
    }
    return bytes;
}

TEST(ReferenceDecoders, UnshrinkGivesWhatChainsGive)
{
    struct Case {
        const char *what;
        std::string packed;
    } cases[] = {
        {"long stream, never cleared: strings come from far back", ShrinkStream(1, 150000, 0, 0)},
        {"cleared every 3000 codes", ShrinkStream(2, 150000, 3000, 0)},
        {"cleared every 40 codes: remembered strings forgotten often", ShrinkStream(3, 100000, 40, 0)},
        {"cleared at once and then every 7 codes", ShrinkStream(4, 30000, 7, 0)},
        {"free codes now and then", ShrinkStream(8, 200000, 1000, 2)},
        {"cleared whenever the table fills: kept codes keep their strings", ShrinkStream(9, 200000, -1, 0)},
        {"cleared whenever the table fills, free codes now and then", ShrinkStream(10, 200000, -1, 3)},
        {"noise", Noise(5, 200000, 4)},
        {"noise mostly zero bits: literal 0 and low codes", Noise(6, 200000, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = quarn_test::ReferenceUnshrink(c.packed);
        auto result = quarn_test::RunDecoder(c.packed, unshrink_member, 0, 0, 1);
        ASSERT_EQ(result.output.size(), expected.size());
        EXPECT_TRUE(result.output == expected);
        EXPECT_EQ(~result.crc32, quarn_test::Crc32(expected));
    }
}

// The encoder clears a full table, after which the codes kept keep the strings remembered for
// them; damage then sends codes to freed entries and strings through changed chains.
TEST(ReferenceDecoders, UnshrinkOfEncoderOutputAsItIsAndDamaged)
{
    for (const auto &[what, packed] : DamagedStreams([](const std::string &data) { return quarn_tools::ZipShrink(data); })) {
        SCOPED_TRACE(what);
        std::string expected = quarn_test::ReferenceUnshrink(packed);
        auto result = quarn_test::RunDecoder(packed, unshrink_member, 0, 0, 1);
        ASSERT_EQ(result.output.size(), expected.size());
        EXPECT_TRUE(result.output == expected);
    }
}

TEST(ReferenceDecoders, UnshrinkMatchesOnCutStreams)
{
    // Every cut of a stream with clearings and widenings ends where the plain decoder ends.
    std::string packed = ShrinkStream(7, 3000, 500, 0);
    for (size_t size = 0; size < packed.size(); size += 97) {
        SCOPED_TRACE(size);
        std::string cut = packed.substr(0, size);
        EXPECT_EQ(quarn_test::RunDecoder(cut, unshrink_member, 0, 0, 1).output, quarn_test::ReferenceUnshrink(cut));
    }
}

TEST(ReferenceDecoders, MeltGivesWhatTheTreeWalkGives)
{
    struct Case {
        const char *what;
        std::string packed;
        ULONG length;
    } cases[] = {
        {"random bits: the counts grow evenly, many rebuilds", Noise(11, 400000, 4), 2000000},
        {"one bits rare: a few short codes, deep ones below the table", Noise(12, 200000, 1), 2000000},
        {"one bits common: the longest codes, matches", Noise(13, 200000, 7), 1000000},
        {"zero bits only: the same symbol again and again", std::string(50000, '\0'), 600000},
        {"data ends early: the rest reads as zero bits", Noise(14, 3000, 3), 500000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = quarn_test::ReferenceMelt(c.packed, c.length);
        lzh_reset_bits();
        auto result = quarn_test::RunDecoder(c.packed, melt_member, c.length);
        ASSERT_EQ(result.output.size(), expected.size());
        EXPECT_TRUE(result.output == expected);
        EXPECT_EQ(result.crc16, quarn_test::Crc16(expected));
    }
}

// The encoders' output for data of a few kinds, as it is and with bytes changed here and there or
// cut short: damage makes codes that name empty slots, loops and strings running past the limits.
std::vector<std::pair<std::string, std::string>> DamagedStreams(const std::function<std::string(const std::string &)> &pack)
{
    const std::pair<std::string, std::string> data[] = {
        {"text", quarn_test::SampleText(400000)},
        {"random", quarn_test::SampleRandom(100000)},
        {"text, random, text", quarn_test::SampleText(150000) + quarn_test::SampleRandom(60000) + quarn_test::SampleText(150000, 5)},
        {"runs of 0x90 and zeros", std::string(5000, '\x90') + std::string(70000, '\0') + quarn_test::SampleRuns(30000)},
    };
    std::vector<std::pair<std::string, std::string>> streams;
    std::mt19937 random(99);
    for (const auto &[what, bytes] : data) {
        std::string packed = pack(bytes);
        streams.push_back({what, packed});
        for (int changes : {1, 4, 40}) {
            std::string damaged = packed;
            for (int i = 0; i < changes && !damaged.empty(); ++i)
                damaged[random() % damaged.size()] = static_cast<char>(random());
            streams.push_back({what + ", " + std::to_string(changes) + " bytes changed", damaged});
        }
        streams.push_back({what + ", cut", packed.substr(0, packed.size() / 3)});
    }
    return streams;
}

TEST(ReferenceDecoders, ArcLzwGivesWhatChainsGive)
{
    for (int method : {8, 9}) {
        auto pack = [&](const std::string &d) { return method == 8 ? quarn_tools::ArcCrunch(d) : quarn_tools::ArcSquash(d); };
        for (const auto &[what, packed] : DamagedStreams(pack)) {
            SCOPED_TRACE(std::to_string(method) + ": " + what);
            reset_rle_stage();
            std::string expected = quarn_test::ReferenceArcLzw(packed, method == 9, vbRepeatByte);
            auto result = quarn_test::RunDecoder(packed, arc_lzw_member, 0, 0, static_cast<USHORT>(method));
            ASSERT_EQ(result.output.size(), expected.size());
            EXPECT_TRUE(result.output == expected);
            EXPECT_EQ(result.crc16, quarn_test::Crc16(expected));
        }
    }
}

// After a clearing, entry 256 is made of a code from before it (here 258), which is then defined
// anew: every string whose chain passes 256 changes with it, so none of them may be remembered.
TEST(ReferenceDecoders, ArcLzwStringsPassingEntry256AreNotRemembered)
{
    quarn_test::ZipBits before, after;
    before.Put('A', 9).Put('B', 9).Put('C', 9).Put(258, 9).Put(256, 9);
    std::string packed = before.Bytes() + std::string(9 - before.Bytes().size(), '\0');  // a group is 9 bytes
    after.Put(256, 9).Put('X', 9).Put(257, 9).Put(257, 9);  // the last group ends with the data
    packed += after.Bytes();
    // 256 = 258 "BC" + "B"; 257 = 256 + "X"; then 258 becomes "XB", and 257 with it "XBBX".
    const std::string expected = "ABCBC" "BCB" "X" "BCBX" "XBBX";
    EXPECT_EQ(quarn_test::ReferenceArcLzw(packed, true, 0), expected);
    EXPECT_EQ(quarn_test::RunDecoder(packed, arc_lzw_member, 0, 0, 9).output, expected);
}

TEST(ReferenceDecoders, ArcCrunchGivesWhatChainsGive)
{
    for (int method : {5, 6, 7}) {
        auto pack = [&](const std::string &d) { return quarn_tools::ArcCrunchOld(d, method); };
        for (const auto &[what, packed] : DamagedStreams(pack)) {
            SCOPED_TRACE(std::to_string(method) + ": " + what);
            reset_rle_stage();
            std::string expected = quarn_test::ReferenceArcCrunch(packed, method, vbRepeatByte);
            auto result = quarn_test::RunDecoder(packed, arc_uncrunch_member, 0, 0, static_cast<USHORT>(method));
            ASSERT_EQ(result.output.size(), expected.size());
            EXPECT_TRUE(result.output == expected);
            EXPECT_EQ(result.crc16, quarn_test::Crc16(expected));
        }
    }
}

}  // namespace
