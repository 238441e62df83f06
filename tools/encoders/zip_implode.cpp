// Imploding: a sliding-dictionary parse coded with two or three Shannon-Fano trees sent before the data.
#include "encoders.h"
#include "zip_bit_writer.h"
#include "zip_lz77.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

namespace quarn_tools {
namespace {

// The limit also fits the stream and the code builder: a length of 1 to 16 less one fills the low
// four bits of a description byte, and codes are built left-aligned in 16 bits.
constexpr int kMaxCodeBits = 16;
constexpr uint32_t kLengthExtra = 63;  // the length symbol followed by 8 more bits
// Length symbols run from 0 to 63, and so do distance symbols, as the window is 64 times the span
// of the low bits.
constexpr size_t kSmallTree = 64;
constexpr size_t kLiteralTree = 256;

// How the two options shape a match. With 7 low bits the window is 64 << 7 = 8192, and distance
// 1000 is stored as 999: symbol 7 and low bits 103. The longest match, 3 + 63 + 255 = 321 with a
// literal tree, just fits the 8 extra bits.
struct Layout {
    explicit Layout(ImplodeOptions o)
        : literalTree(o.literalTree), lowBits(o.bigDictionary ? 7 : 6), minLength(o.literalTree ? 3 : 2)
    {
    }
    bool literalTree;
    int lowBits;
    uint32_t minLength;
    uint32_t Window() const { return 64u << lowBits; }
    uint32_t MaxLength() const { return minLength + kLengthExtra + 255; }
    uint32_t LengthSymbol(uint32_t length) const { return std::min(length - minLength, kLengthExtra); }
    uint32_t DistanceSymbol(uint32_t distance) const { return (distance - 1) >> lowBits; }
};

// Bit lengths of an optimal prefix code of at most 16 bits for every symbol, the unused ones
// included (the extractor's tables hold every symbol), by package-merge. The code is complete, as
// the extractor's assignment of codes needs.
std::vector<int> CodeLengths(const std::vector<uint64_t> &weights)
{
    size_t n = weights.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weights[a] < weights[b]; });
    struct Item {
        uint64_t weight;
        // An item takes a symbol's leaf at most once per level, so a count never passes 16 and a
        // byte holds it.
        std::vector<uint8_t> uses;  // how often each symbol lies under the item
    };
    std::vector<Item> leaves;
    for (size_t s : order) {
        Item leaf{weights[s], std::vector<uint8_t>(n, 0)};
        leaf.uses[s] = 1;
        leaves.push_back(std::move(leaf));
    }
    std::vector<Item> list = leaves;
    // Each round pairs neighbours of the sorted list, dropping an odd last item, and merges the
    // pairs with fresh leaves. The sums come out in order, as the merge requires.
    for (int level = 1; level < kMaxCodeBits; ++level) {
        std::vector<Item> packages;
        for (size_t i = 0; i + 1 < list.size(); i += 2) {
            Item p{list[i].weight + list[i + 1].weight, list[i].uses};
            for (size_t s = 0; s < n; ++s)
                p.uses[s] = static_cast<uint8_t>(p.uses[s] + list[i + 1].uses[s]);
            packages.push_back(std::move(p));
        }
        list.clear();
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(list),
                   [](const Item &a, const Item &b) { return a.weight < b.weight; });
    }
    std::vector<int> lengths(n, 0);
    // The 2n - 2 lightest items make the code complete, and a symbol's length is how often it lies
    // under them. With 64 weights all 0, every symbol gets 6 bits.
    for (size_t i = 0; i < 2 * n - 2; ++i)
        for (size_t s = 0; s < n; ++s)
            lengths[s] += list[i].uses[s];
    return lengths;
}

// One tree: its symbols' bit lengths and their codes as the extractor assigns them, bit-reversed
// for the least-significant-first stream.
class SfTree {
public:
    explicit SfTree(const std::vector<uint64_t> &weights) : lengths_(CodeLengths(weights)), codes_(weights.size())
    {
        std::vector<size_t> order(lengths_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lengths_[a] < lengths_[b]; });
        uint32_t code = 0, step = 0;
        int lastLength = 0;
        // Codes are handed out from the longest to the shortest, and among equal lengths from the
        // highest symbol down. Each symbol adds the step of the one before it: lengths 1, 2, 2
        // give symbol 2 code 0x0000, symbol 1 0x4000 and symbol 0 0x8000, which reversed are 0, 2
        // and 1.
        for (size_t i = order.size(); i-- != 0;) {
            int length = lengths_[order[i]];
            code = (code + step) & 0xFFFF;
            if (length != lastLength) {
                lastLength = length;
                step = 1u << (16 - length);
            }
            codes_[order[i]] = Reverse16(code);
        }
    }

    void PutSymbol(ZipBitWriter &out, uint32_t symbol) const { out.Put(codes_[symbol], lengths_[symbol]); }
    int Length(uint32_t symbol) const { return lengths_[symbol]; }

    // Runs of equal lengths in symbol order, up to 16 a byte, after the count of bytes less one.
    void PutDescription(ZipBitWriter &out) const
    {
        std::vector<uint8_t> desc;
        for (size_t s = 0; s < lengths_.size();) {
            size_t run = 1;
            while (run < 16 && s + run < lengths_.size() && lengths_[s + run] == lengths_[s])
                ++run;
            // The high four bits hold the run less one, the low four the length less one.
            // Sixty-four lengths of 6 become four bytes 0xF5, after a count byte of 3.
            desc.push_back(static_cast<uint8_t>((run - 1) << 4 | (lengths_[s] - 1)));
            s += run;
        }
        out.Put(static_cast<uint32_t>(desc.size() - 1), 8);
        for (uint8_t b : desc)
            out.Put(b, 8);
    }

private:
    static uint32_t Reverse16(uint32_t v)
    {
        uint32_t r = 0;
        for (int i = 0; i < 16; ++i)
            r |= ((v >> i) & 1) << (15 - i);
        return r;
    }
    std::vector<int> lengths_;
    std::vector<uint32_t> codes_;
};

// Symbol counts from which the trees are built, not the trees themselves.
struct Trees {
    std::vector<uint64_t> literal = std::vector<uint64_t>(kLiteralTree, 0);
    std::vector<uint64_t> length = std::vector<uint64_t>(kSmallTree, 0);
    std::vector<uint64_t> distance = std::vector<uint64_t>(kSmallTree, 0);
};

// Walks the steps just as ZipImplode does when writing; both must use the same symbols, or the
// codes no longer suit the data.
Trees Counts(std::string_view data, const std::vector<LzStep> &steps, const Layout &layout)
{
    Trees counts;
    size_t pos = 0;
    for (const LzStep &step : steps) {
        if (step.length == 0) {
            ++counts.literal[static_cast<uint8_t>(data[pos++])];
            continue;
        }
        ++counts.length[layout.LengthSymbol(step.length)];
        ++counts.distance[layout.DistanceSymbol(step.distance)];
        pos += step.length;
    }
    return counts;
}

}  // namespace

std::string ZipImplode(std::string_view data, ImplodeOptions options)
{
    Layout layout(options);
    LzRules rules{layout.Window(), layout.minLength, layout.MaxLength()};
    std::vector<LzStep> steps = ParseLz77(data, rules);
    Trees counts = Counts(data, steps, layout);
    // The literal tree is built in either case, but is written and used only when the layout asks
    // for it.
    SfTree literals(counts.literal), lengths(counts.length), distances(counts.distance);

    ZipBitWriter out;
    if (layout.literalTree)
        literals.PutDescription(out);
    lengths.PutDescription(out);
    distances.PutDescription(out);
    size_t pos = 0;
    for (const LzStep &step : steps) {
        if (step.length == 0) {
            out.Put(1, 1);
            uint8_t c = static_cast<uint8_t>(data[pos++]);
            if (layout.literalTree)
                literals.PutSymbol(out, c);
            else
                out.Put(c, 8);
            continue;
        }
        out.Put(0, 1);
        // Low distance bits go before the distance symbol, and the length comes last. Distance
        // 1000 and length 70 with 7 low bits and a literal tree give flag 0, 103, distance symbol
        // 7, length symbol 63 and extra byte 4.
        out.Put(step.distance - 1, layout.lowBits);
        distances.PutSymbol(out, layout.DistanceSymbol(step.distance));
        uint32_t symbol = layout.LengthSymbol(step.length);
        lengths.PutSymbol(out, symbol);
        // The extra byte follows symbol 63 even when it is 0, as for length 66 with a minimum of
        // 3.
        if (symbol == kLengthExtra)
            out.Put(step.length - layout.minLength - kLengthExtra, 8);
        pos += step.length;
    }
    return out.Finish();
}

}  // namespace quarn_tools
