// The decoders' table-driven paths against plain models of what they stand for, on random trees and
// data: damaged trees, codes longer than the tables, codes that match nothing, data that ends early.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "arc_rle.h"
#include "arc_squeeze.h"
#include "decoder_harness.h"

namespace {

using quarn_test::RunDecoder;

void PutLe16(std::string &s, int v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The squeezed symbols a tree gives, walked one bit at a time (lowest bit of each byte first):
// a walk ends at a leaf, at the end code, at a leaf value over 256, at a link past the nodes, or
// after as many steps as there are nodes (a cycle).
std::string SqueezeModel(const std::vector<std::pair<int, int>> &nodes, const std::string &bits, size_t maxSymbols)
{
    size_t cNodes = nodes.empty() ? 1 : nodes.size();
    std::string out;
    size_t bit = 0;
    while (out.size() < maxSymbols) {
        size_t node = 0;
        int symbol = -1;
        for (size_t steps = 0; steps < cNodes && bit < bits.size() * 8; steps++, bit++) {
            bool one = (static_cast<unsigned char>(bits[bit / 8]) >> (bit % 8)) & 1;
            int child = nodes.empty() ? -257 : (one ? nodes[node].second : nodes[node].first);
            if (child < 0) {
                symbol = -(child + 1);
                bit++;
                break;
            }
            if (static_cast<size_t>(child) >= cNodes)
                break;
            node = static_cast<size_t>(child);
        }
        if (symbol < 0 || symbol >= 256)
            return out;
        out.push_back(static_cast<char>(symbol));
    }
    return out;
}

// The run-length stage: 0x90 and a count repeat the last other byte; 0x90 and 0 is 0x90 itself.
std::string RleModel(const std::string &symbols)
{
    std::string out;
    char last = 0;
    for (size_t i = 0; i < symbols.size(); i++) {
        if (symbols[i] != '\x90') {
            out.push_back(last = symbols[i]);
        } else if (i + 1 < symbols.size()) {
            unsigned char count = static_cast<unsigned char>(symbols[++i]);
            if (count == 0)
                out.push_back('\x90');
            else
                out.append(count - 1u, last);
        }
    }
    return out;
}

TEST(FastPaths, SqueezeTableMatchesTheBitwiseWalk)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 400; round++) {
        // Trees of random shape and depth, some with bad links, cycles and odd leaves.
        int cNodes = static_cast<int>(rng() % 40);
        auto child = [&](int i) {
            unsigned r = rng() % 100;
            if (r < 50)
                return -static_cast<int>(rng() % 256) - 1;
            if (r < 52)
                return -257;                                   // the end code
            if (r < 53)
                return -static_cast<int>(300 + rng() % 30000); // a leaf no tree holds
            if (r < 55)
                return cNodes + static_cast<int>(rng() % 5);   // a link past the nodes
            if (r < 58)
                return static_cast<int>(rng() % (i + 1));      // back to this or an earlier node
            int next = i + 1 + static_cast<int>(rng() % 3);
            return next < cNodes ? next : -static_cast<int>(rng() % 256) - 1;
        };
        std::vector<std::pair<int, int>> nodes;
        for (int i = 0; i < cNodes; i++)
            nodes.emplace_back(child(i), child(i));
        std::string bits;
        for (size_t n = rng() % 3000; n != 0; n--)
            bits.push_back(static_cast<char>(rng()));

        std::string packed;
        PutLe16(packed, cNodes);
        for (const auto &n : nodes) {
            PutLe16(packed, n.first);
            PutLe16(packed, n.second);
        }
        reset_rle_stage();
        reset_squeeze_bits();
        vbRepeatByte = 0;
        auto result = RunDecoder(packed + bits, arc_unsqueeze_member, 0xFFFFFFFF, 0, 4);
        EXPECT_EQ(result.output, RleModel(SqueezeModel(nodes, bits, 1u << 20))) << "round " << round;
        EXPECT_EQ(result.endOfInput, -1);
    }
}

// One step of a scripted decoder: a literal, or a copy from `distance` bytes back.
struct CopyStep {
    USHORT distance;  // 0: a literal
    ULONG count;
    BYTE literal;
};

std::vector<CopyStep> g_steps;
SHORT g_copyMode;

// What a match copy stands for: one byte after another from the buffer, the source moved with
// the window when a flush keeps the last 8192 bytes.
void ByteByByteCopy(SHORT sMode, USHORT usFrom, ULONG ulCount)
{
    USHORT usSrc = usFrom & (OUTPUT_BUFFER_SIZE - 1);
    while (ulCount--) {
        BYTE b = output_buffer[usSrc];
        bool fFlushes = output_fill == OUTPUT_BUFFER_SIZE - 1;
        put_output_byte(sMode, b);
        usSrc = (usSrc + 1) & (OUTPUT_BUFFER_SIZE - 1);
        if (fFlushes && sMode < 0)
            usSrc = (usSrc - (OUTPUT_BUFFER_SIZE - OUTPUT_WINDOW_KEEP)) & (OUTPUT_BUFFER_SIZE - 1);
    }
}

template <void (*Copy)(SHORT, USHORT, ULONG)> void RunSteps()
{
    for (const CopyStep &step : g_steps) {
        if (step.distance == 0)
            put_output_byte(g_copyMode, step.literal);
        else
            Copy(g_copyMode, static_cast<USHORT>(output_fill - step.distance), step.count);
    }
}

TEST(FastPaths, MatchCopiesEqualByteByByteCopies)
{
    std::mt19937 rng(23);
    for (SHORT mode : {1, -1}) {
        g_copyMode = mode;
        for (int round = 0; round < 20; round++) {
            g_steps.clear();
            // Overlapping copies (distance below the count), copies across the buffer's wrap and its
            // flushes, and the longest distances the window keeps; never before the first byte.
            ULONG produced = 0;
            auto distance = [&](ULONG most) {
                return static_cast<USHORT>(1 + rng() % std::min<ULONG>(most, produced));
            };
            for (int i = 0; i < 3000; i++) {
                unsigned r = rng() % 10;
                CopyStep step{0, 1, static_cast<BYTE>(rng())};
                if (produced != 0 && r >= 4)
                    step = {distance(r < 7 ? 8 : 8192), static_cast<ULONG>(1 + rng() % (r < 9 ? 2000 : 70000)), 0};
                g_steps.push_back(step);
                produced += step.count;
            }
            auto expected = RunDecoder("", RunSteps<ByteByByteCopy>);
            auto result = RunDecoder("", RunSteps<zip_copy_match>);
            ASSERT_EQ(result.output.size(), expected.output.size()) << "mode " << mode << " round " << round;
            EXPECT_TRUE(result.output == expected.output) << "mode " << mode << " round " << round;
            EXPECT_EQ(result.crc32, expected.crc32);
        }
    }
}

std::vector<USHORT> g_widths, g_values;
std::vector<SHORT> g_endAfter;

// Reads the widths in turn, half of them through a local copy of the reader as the decoders' loops do.
void ReadWidths()
{
    g_values.clear();
    g_endAfter.clear();
    zip_bits bits = {zip_bit_buffer, zip_bit_count};
    for (size_t i = 0; i < g_widths.size(); i++) {
        if (i % 200 < 100) {
            g_values.push_back(zip_take_bits(&bits, g_widths[i]));
        } else {
            zip_bit_buffer = bits.ulBuffer;
            zip_bit_count = bits.cBits;
            g_values.push_back(zip_read_bits(g_widths[i]));
            bits = {zip_bit_buffer, zip_bit_count};
        }
        g_endAfter.push_back(end_of_input);
    }
}

// The ZIP bit reader: least significant bit first, zeros past the data, and the end of the data
// met by the first read that needs a bit beyond it, however many bytes come at a time.
TEST(FastPaths, ZipBitReaderMatchesReadingBitByBit)
{
    std::mt19937 rng(31);
    for (int round = 0; round < 40; round++) {
        std::string data(rng() % 40000, '\0');
        for (char &c : data)
            c = static_cast<char>(rng());
        g_widths.clear();
        size_t totalBits = 0;
        while (totalBits < data.size() * 8 + 64) {
            g_widths.push_back(static_cast<USHORT>(1 + rng() % 16));
            totalBits += g_widths.back();
        }
        RunDecoder(data, ReadWidths);
        size_t bit = 0;
        for (size_t i = 0; i < g_widths.size(); i++) {
            USHORT expected = 0;
            for (USHORT k = 0; k < g_widths[i]; k++, bit++)
                if (bit < data.size() * 8 && ((static_cast<unsigned char>(data[bit / 8]) >> (bit % 8)) & 1))
                    expected |= static_cast<USHORT>(1u << k);
            ASSERT_EQ(g_values[i], expected) << "round " << round << " read " << i;
            ASSERT_EQ(g_endAfter[i], bit > data.size() * 8 ? -1 : 0) << "round " << round << " read " << i;
        }
    }
}

}  // namespace
