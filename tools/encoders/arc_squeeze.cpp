// ARC method 4: the run-length code of method 3, then a Huffman code whose tree leads the data.
#include "encoders.h"
#include "zip_bit_writer.h"

#include <algorithm>
#include <array>
#include <queue>
#include <tuple>
#include <vector>

namespace quarn_tools {
namespace {

constexpr int kSymbols = 257;  // the bytes and the end code
constexpr int kEndCode = 256;
constexpr int kDepthMax = 16;  // unsqueezers of the time kept codes in 16 bits

struct Code {
    uint32_t bits = 0;  // first bit (from the root) lowest
    int length = 0;
};

// The tree as the unpacker reads it: node 0 the root, each node two children, a child below 0
// the leaf of symbol -(child + 1).
struct Tree {
    std::vector<std::array<int16_t, 2>> nodes;
    std::array<Code, kSymbols> codes{};
};

// Huffman tree over the symbols of nonzero weight, nodes numbered from the root breadth first.
Tree BuildTree(const std::array<uint64_t, kSymbols> &weights)
{
    // Heap entries: weight, then height so that equal weights join shallow subtrees first.
    using Entry = std::tuple<uint64_t, int, int>;  // weight, height, item (leaf -(s+1), else pair index)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    for (int s = 0; s < kSymbols; ++s)
        if (weights[s] != 0)
            heap.emplace(weights[s], 0, -(s + 1));
    std::vector<std::array<int, 2>> joined;
    while (heap.size() > 1) {
        auto [w0, h0, a] = heap.top();
        heap.pop();
        auto [w1, h1, b] = heap.top();
        heap.pop();
        joined.push_back({a, b});
        heap.emplace(w0 + w1, std::max(h0, h1) + 1, static_cast<int>(joined.size()) - 1);
    }
    Tree tree;
    if (joined.empty())
        return tree;  // the end code alone: the unpacker's preset node 0 decodes it
    // Breadth first from the root, the last pair joined.
    std::vector<int> order{static_cast<int>(joined.size()) - 1};
    std::vector<Code> at{Code{}};
    for (size_t n = 0; n < order.size(); ++n) {
        std::array<int16_t, 2> node{};
        for (int bit = 0; bit < 2; ++bit) {
            int child = joined[order[n]][bit];
            Code code{at[n].bits | (uint32_t(bit) << at[n].length), at[n].length + 1};
            if (child < 0) {
                node[bit] = static_cast<int16_t>(child);
                tree.codes[-(child + 1)] = code;
            } else {
                node[bit] = static_cast<int16_t>(order.size());
                order.push_back(child);
                at.push_back(code);
            }
        }
        tree.nodes.push_back(node);
    }
    return tree;
}

// Halving the weights (none to 0) flattens the tree until its codes are short enough.
Tree LimitedTree(std::array<uint64_t, kSymbols> weights)
{
    for (;;) {
        Tree tree = BuildTree(weights);
        int deepest = 0;
        for (const Code &c : tree.codes)
            deepest = std::max(deepest, c.length);
        if (deepest <= kDepthMax)
            return tree;
        for (uint64_t &w : weights)
            w = w == 0 ? 0 : (w + 1) / 2;
    }
}

void PutLe16(std::string &out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string ArcSqueeze(std::string_view data)
{
    std::string runs = ArcPack(data);
    std::array<uint64_t, kSymbols> weights{};
    for (unsigned char c : runs)
        ++weights[c];
    weights[kEndCode] = 1;
    Tree tree = LimitedTree(weights);

    std::string out;
    PutLe16(out, static_cast<int>(tree.nodes.size()));
    for (const auto &node : tree.nodes) {
        PutLe16(out, node[0]);
        PutLe16(out, node[1]);
    }
    ZipBitWriter bits;
    for (unsigned char c : runs)
        bits.Put(tree.codes[c].bits, tree.codes[c].length);
    bits.Put(tree.codes[kEndCode].bits, tree.codes[kEndCode].length);
    return out + bits.Finish();
}

}  // namespace quarn_tools
