// Hash chains over three-byte prefixes (and the last place of every byte pair), with a one-step lazy parse.
#include "zip_lz77.h"

#include <algorithm>

namespace quarn_tools {
namespace {

constexpr int kHashBits = 15;
constexpr uint32_t kChainLimit = 256;  // candidates tried per position
constexpr uint32_t kLongEnough = 64;   // a match this long is taken without looking a byte further
constexpr size_t kRing = 1 << 14;      // chain links kept: twice the largest window

class MatchFinder {
public:
    MatchFinder(std::string_view data, const LzRules &rules)
        : data_(data), rules_(rules), head_(size_t{1} << kHashBits, -1), prev_(kRing, -1),
          pairs_(rules.minLength <= 2 ? 65536 : 0, -1)
    {
    }

    // The longest match at pos, the nearest among equals; length 0 when none is long enough.
    // Only positions inserted so far are candidates.
    LzStep Find(size_t pos) const
    {
        LzStep best{0, 0};
        uint32_t maxLength = static_cast<uint32_t>(std::min<size_t>(rules_.maxLength, data_.size() - pos));
        if (maxLength < rules_.minLength)
            return best;
        if (maxLength >= 3) {
            int32_t candidate = head_[Hash3(pos)];
            for (uint32_t tries = kChainLimit; candidate >= 0 && tries != 0; --tries) {
                uint32_t distance = static_cast<uint32_t>(pos - static_cast<size_t>(candidate));
                if (distance > rules_.window)
                    break;
                uint32_t length = CommonLength(static_cast<size_t>(candidate), pos, maxLength);
                if (length > best.length && length >= rules_.minLength) {
                    best = {length, distance};
                    if (length == maxLength)
                        break;
                }
                candidate = prev_[static_cast<size_t>(candidate) % kRing];
            }
        }
        if (best.length == 0 && !pairs_.empty()) {
            int32_t candidate = pairs_[Pair(pos)];
            if (candidate >= 0) {
                uint32_t distance = static_cast<uint32_t>(pos - static_cast<size_t>(candidate));
                if (distance <= rules_.window)
                    best = {2, distance};
            }
        }
        return best;
    }

    // Makes pos a candidate for the positions after it; every position once, in order.
    void Insert(size_t pos)
    {
        if (pos + 3 <= data_.size()) {
            uint32_t h = Hash3(pos);
            prev_[pos % kRing] = head_[h];
            head_[h] = static_cast<int32_t>(pos);
        }
        if (!pairs_.empty() && pos + 2 <= data_.size())
            pairs_[Pair(pos)] = static_cast<int32_t>(pos);
    }

private:
    uint8_t At(size_t pos) const { return static_cast<uint8_t>(data_[pos]); }
    uint32_t Pair(size_t pos) const { return uint32_t{At(pos)} << 8 | At(pos + 1); }
    uint32_t Hash3(size_t pos) const
    {
        uint32_t v = uint32_t{At(pos)} << 16 | uint32_t{At(pos + 1)} << 8 | At(pos + 2);
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    uint32_t CommonLength(size_t from, size_t pos, uint32_t maxLength) const
    {
        uint32_t n = 0;
        while (n < maxLength && data_[from + n] == data_[pos + n])
            ++n;
        return n;
    }

    std::string_view data_;
    LzRules rules_;
    std::vector<int32_t> head_;   // latest position of each hash, -1 for none
    std::vector<int32_t> prev_;   // the position before, with the same hash, by position modulo kRing
    std::vector<int32_t> pairs_;  // latest position of each byte pair, when two-byte matches count
};

}  // namespace

std::vector<LzStep> ParseLz77(std::string_view data, const LzRules &rules)
{
    MatchFinder finder(data, rules);
    std::vector<LzStep> steps;
    size_t pos = 0;
    while (pos < data.size()) {
        LzStep match = finder.Find(pos);
        finder.Insert(pos);
        // A longer match one byte on is worth a literal here.
        while (match.length != 0 && match.length < kLongEnough && pos + 1 < data.size()) {
            LzStep next = finder.Find(pos + 1);
            if (next.length <= match.length)
                break;
            steps.push_back({0, 0});
            finder.Insert(++pos);
            match = next;
        }
        if (match.length == 0) {
            steps.push_back({0, 0});
            ++pos;
            continue;
        }
        steps.push_back(match);
        for (size_t p = pos + 1; p < pos + match.length; ++p)
            finder.Insert(p);
        pos += match.length;
    }
    return steps;
}

}  // namespace quarn_tools
