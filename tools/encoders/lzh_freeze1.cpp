// -lh1-: matches in a 4096-byte window, literals and lengths by an adaptive Huffman code, positions by a fixed one.
#include "encoders.h"
#include "zip_lz77.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quarn_tools {
namespace {

constexpr int kWindow = 4096;
constexpr uint32_t kMatchMax = 60;
constexpr uint32_t kMatchMin = 3;
constexpr int kSymbols = 256 - kMatchMin + 1 + kMatchMax;  // literals, then lengths 3 to 60
constexpr int kNodes = 2 * kSymbols - 1;
constexpr int kRoot = kNodes - 1;
constexpr uint16_t kFrequencyLimit = 0x8000;

// Bits most significant first, the last byte filled up with 0 bits.
class MsbBitWriter {
public:
    void Put(uint32_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            held_ = static_cast<uint8_t>(held_ << 1 | (value >> i & 1));
            if (++count_ == 8) {
                out_.push_back(static_cast<char>(held_));
                held_ = 0;
                count_ = 0;
            }
        }
    }

    std::string Finish()
    {
        if (count_ != 0)
            out_.push_back(static_cast<char>(held_ << (8 - count_)));
        return std::move(out_);
    }

private:
    std::string out_;
    uint8_t held_ = 0;
    int count_ = 0;
};

// The adaptive code both sides keep: nodes in frequency order, sibling pairs side by side. The
// packer updates it exactly as the unpacker does after every symbol.
class AdaptiveTree {
public:
    AdaptiveTree()
    {
        for (int i = 0; i < kSymbols; ++i) {
            freq_[i] = 1;
            child_[i] = static_cast<uint16_t>(i + kNodes);
            parent_[i + kNodes] = static_cast<uint16_t>(i);
        }
        for (int i = 0, j = kSymbols; j < kNodes; i += 2, ++j) {
            freq_[j] = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
            child_[j] = static_cast<uint16_t>(i);
            parent_[i] = parent_[i + 1] = static_cast<uint16_t>(j);
        }
        freq_[kNodes] = 0xFFFF;
        parent_[kRoot] = 0;
    }

    // The symbol's code from the root down, then the tree's update.
    void Put(MsbBitWriter &out, int symbol)
    {
        std::array<uint8_t, kNodes> path;  // bits from the leaf up
        int depth = 0;
        for (int k = parent_[symbol + kNodes]; k != kRoot; k = parent_[k])
            path[depth++] = static_cast<uint8_t>(k - child_[parent_[k]]);
        while (depth != 0)
            out.Put(path[--depth], 1);
        Update(symbol);
    }

private:
    void Update(int symbol)
    {
        if (freq_[kRoot] == kFrequencyLimit)
            Rebuild();
        int x = parent_[symbol + kNodes];
        do {
            uint16_t k = ++freq_[x];
            if (k > freq_[x + 1]) {
                int l = x + 1;
                while (freq_[l + 1] < k)
                    ++l;
                freq_[x] = freq_[l];
                freq_[l] = k;
                int i = child_[x];
                parent_[i] = static_cast<uint16_t>(l);
                if (i < kNodes)
                    parent_[i + 1] = static_cast<uint16_t>(l);
                int j = child_[l];
                child_[l] = static_cast<uint16_t>(i);
                parent_[j] = static_cast<uint16_t>(x);
                if (j < kNodes)
                    parent_[j + 1] = static_cast<uint16_t>(x);
                child_[x] = static_cast<uint16_t>(j);
                x = l;
            }
            x = parent_[x];
        } while (x != 0);
    }

    void Rebuild()
    {
        int j = 0;
        for (int i = 0; i < kNodes; ++i)
            if (child_[i] >= kNodes) {
                freq_[j] = static_cast<uint16_t>((freq_[i] + 1) / 2);
                child_[j] = child_[i];
                ++j;
            }
        for (int i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
            uint16_t f = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
            int k = n - 1;
            while (freq_[k] > f)
                --k;
            ++k;
            for (int m = n; m > k; --m) {
                freq_[m] = freq_[m - 1];
                child_[m] = child_[m - 1];
            }
            freq_[k] = f;
            child_[k] = static_cast<uint16_t>(i);
        }
        for (int i = 0; i < kNodes; ++i) {
            int k = child_[i];
            parent_[k] = static_cast<uint16_t>(i);
            if (k < kNodes)
                parent_[k + 1] = static_cast<uint16_t>(i);
        }
    }

    std::array<uint16_t, kNodes + 1> freq_{};
    std::array<uint16_t, kNodes> child_{};
    std::array<uint16_t, kNodes + kSymbols> parent_{};
};

// The code of a position's upper 6 bits: the unpacker indexes its tables with the next 8 bits,
// and shorter codes cover more of them; each group is (indexes per value, values).
struct PositionCode {
    uint8_t bits;
    uint8_t length;
};

std::array<PositionCode, 64> MakePositionCodes()
{
    static const int kGroups[6][2] = {{32, 1}, {16, 3}, {8, 8}, {4, 12}, {2, 24}, {1, 16}};
    std::array<PositionCode, 64> codes{};
    int index = 0, value = 0;
    for (int g = 0; g < 6; ++g)
        for (int v = 0; v < kGroups[g][1]; ++v, ++value, index += kGroups[g][0]) {
            int length = 3 + g;
            codes[value] = {static_cast<uint8_t>(index >> (8 - length)), static_cast<uint8_t>(length)};
        }
    return codes;
}

}  // namespace

std::string LzhFreeze1(std::string_view data)
{
    static const std::array<PositionCode, 64> kPositionCodes = MakePositionCodes();
    // The window reaches one byte less than its size, so a copy never reads the byte it writes.
    LzRules rules{};
    rules.window = kWindow - 1;
    rules.minLength = kMatchMin;
    rules.maxLength = kMatchMax;
    std::vector<LzStep> steps = ParseLz77(data, rules);
    MsbBitWriter out;
    AdaptiveTree tree;
    size_t pos = 0;
    for (const LzStep &step : steps) {
        if (step.length == 0) {
            tree.Put(out, static_cast<uint8_t>(data[pos++]));
            continue;
        }
        tree.Put(out, static_cast<int>(256 + step.length - kMatchMin));
        uint32_t position = step.distance - 1;
        const PositionCode &code = kPositionCodes[position >> 6];
        out.Put(code.bits, code.length);
        out.Put(position & 0x3F, 6);
        pos += step.length;
    }
    return out.Finish();
}

}  // namespace quarn_tools
