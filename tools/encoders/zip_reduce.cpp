// Reducing: matches written as DLE sequences, then every character coded against its predecessor's followers.
#include "encoders.h"
#include "zip_bit_writer.h"
#include "zip_lz77.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace quarn_tools {
namespace {

constexpr uint8_t kDle = 144;
constexpr uint32_t kMinLength = 3;  // the length a DLE sequence's length field 0 stands for
// A match's three or four characters are mostly outside the follower sets while the literals they
// replace are mostly in them: matches pay from five bytes on (which also keeps V, the byte after
// DLE, from being 0, the DLE byte itself).
constexpr uint32_t kShortestMatch = 5;
constexpr size_t kFollowersMax = 32;

// The DLE sequences of a factor: the low bits of the length byte V hold the length, its high bits
// the distance's high part; the length field at its top value takes one more byte.
struct Factor {
    explicit Factor(int f) : factor(f), mask(0xFF >> f) {}
    int factor;
    uint32_t mask;
    uint32_t Window() const { return 256u << factor; }
    uint32_t MaxLength() const { return mask + 255 + kMinLength; }
};

// The characters the extractor's first stage must produce, DLE sequences and all.
std::string Sequences(std::string_view data, const Factor &f)
{
    LzRules rules{f.Window(), kShortestMatch, f.MaxLength()};
    std::string chars;
    size_t pos = 0;
    for (const LzStep &step : ParseLz77(data, rules)) {
        if (step.length == 0) {
            chars.push_back(data[pos]);
            if (static_cast<uint8_t>(data[pos]) == kDle)
                chars.push_back('\0');
            ++pos;
            continue;
        }
        uint32_t lengthField = std::min(step.length - kMinLength, f.mask);
        uint32_t high = (step.distance - 1) >> 8;
        chars.push_back(static_cast<char>(kDle));
        chars.push_back(static_cast<char>(high << (8 - f.factor) | lengthField));
        if (lengthField == f.mask)
            chars.push_back(static_cast<char>(step.length - kMinLength - f.mask));
        chars.push_back(static_cast<char>((step.distance - 1) & 0xFF));
        pos += step.length;
    }
    return chars;
}

// Index bits for a set of n followers, as the extractor reckons them (1 even for one).
int IndexBits(size_t n)
{
    int bits = 1;
    while ((size_t{1} << bits) < n)
        ++bits;
    return bits;
}

struct FollowerSet {
    std::vector<uint8_t> bytes;
    std::array<int16_t, 256> index;  // place of each byte in the set, -1 outside it
};

// The followers that make one predecessor's characters shortest, the set's own bits counted.
FollowerSet ChooseFollowers(const std::array<uint32_t, 256> &counts)
{
    std::array<uint8_t, 256> order;
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return counts[a] > counts[b]; });
    uint64_t total = std::accumulate(counts.begin(), counts.end(), uint64_t{0});
    size_t bestN = 0;
    uint64_t bestBits = 8 * total, inSet = 0;
    for (size_t n = 1; n <= kFollowersMax && counts[order[n - 1]] != 0; ++n) {
        inSet += counts[order[n - 1]];
        uint64_t bits = 8 * n + inSet * (1 + IndexBits(n)) + (total - inSet) * 9;
        if (bits < bestBits) {
            bestBits = bits;
            bestN = n;
        }
    }
    FollowerSet set;
    set.bytes.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(bestN));
    set.index.fill(-1);
    for (size_t i = 0; i < bestN; ++i)
        set.index[set.bytes[i]] = static_cast<int16_t>(i);
    return set;
}

std::vector<FollowerSet> FollowerSets(const std::string &chars)
{
    std::vector<std::array<uint32_t, 256>> counts(256);
    for (auto &row : counts)
        row.fill(0);
    uint8_t last = 0;
    for (char c : chars) {
        ++counts[last][static_cast<uint8_t>(c)];
        last = static_cast<uint8_t>(c);
    }
    std::vector<FollowerSet> sets;
    for (const auto &row : counts)
        sets.push_back(ChooseFollowers(row));
    return sets;
}

}  // namespace

std::string ZipReduce(std::string_view data, int factor)
{
    if (factor < 1 || factor > 4)
        return {};
    std::string chars = Sequences(data, Factor(factor));
    std::vector<FollowerSet> sets = FollowerSets(chars);
    ZipBitWriter out;
    for (int c = 255; c >= 0; --c) {
        out.Put(static_cast<uint32_t>(sets[c].bytes.size()), 6);
        for (uint8_t b : sets[c].bytes)
            out.Put(b, 8);
    }
    uint8_t last = 0;
    for (char ch : chars) {
        uint8_t c = static_cast<uint8_t>(ch);
        const FollowerSet &set = sets[last];
        if (set.bytes.empty()) {
            out.Put(c, 8);
        } else if (set.index[c] < 0) {
            out.Put(1, 1);
            out.Put(c, 8);
        } else {
            out.Put(0, 1);
            out.Put(static_cast<uint32_t>(set.index[c]), IndexBits(set.bytes.size()));
        }
        last = c;
    }
    return out.Finish();
}

}  // namespace quarn_tools
