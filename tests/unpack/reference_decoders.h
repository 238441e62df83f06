// Plain decoders for shrunk ZIP members and -lh1- LZH members, written for clarity and not speed:
// the extractor's fast decoders must give exactly what these give, for good data and bad.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn_test {

// Unshrinking as the format describes it: every code's string found by following its chain of
// prefixes, partial clearing freeing the codes below the next free one that no other of them uses
// as a prefix. A chain that loops, runs into a freed code or is longer than 8192 bytes ends the
// member; so does a widening past 13 bits. Fed code by code, so that a test can also make streams
// with it.
class ReferenceUnshrinker {
public:
    static constexpr uint32_t kFree = 0xFFFF, kNoString = 0x7FFF, kFirstFree = 257, kCodes = 8192;

    ReferenceUnshrinker() : prefix_(kCodes + 1, kFree), suffix_(kCodes, 0)
    {
        for (uint32_t c = 0; c < 256; ++c) {
            prefix_[c] = 0;
            suffix_[c] = static_cast<uint8_t>(c);
        }
    }
    int Width() const { return width_; }
    uint32_t NextFree() const { return nextFree_; }
    bool Defined(uint32_t code) const { return prefix_[code] != kFree; }
    // Whether the code, sent next, gives a string: its chain, or for a free code the previous
    // code's, ends in a byte value, as a good stream's codes all do.
    bool Gives(uint32_t code) const { return Ends(prefix_[code] == kFree ? previous_ : code); }

    // A code that is not the escape; false when the member ends at it.
    bool Code(uint32_t code, std::string &out)
    {
        if (first_) {
            first_ = false;
            previous_ = code;
            last_ = static_cast<uint8_t>(code);
            out.push_back(static_cast<char>(last_));
            return true;
        }
        std::string reversed;
        uint32_t c = code;
        if (prefix_[code] == kFree) {
            reversed.push_back(static_cast<char>(last_));
            c = previous_;
        }
        while (c >= kFirstFree) {
            if (c >= kCodes || reversed.size() == kCodes - 1)
                return false;
            reversed.push_back(static_cast<char>(suffix_[c]));
            c = prefix_[c];
        }
        last_ = suffix_[c];
        reversed.push_back(static_cast<char>(last_));
        out.append(reversed.rbegin(), reversed.rend());
        if (nextFree_ < kCodes) {
            prefix_[nextFree_] = previous_;
            suffix_[nextFree_] = last_;
            nextFree_ = FirstFreeFrom(nextFree_);
        }
        previous_ = code;
        return true;
    }
    // What follows an escape; false when the member ends at it.
    bool Escape(uint32_t what)
    {
        if (what == 1) {
            if (width_ == 13)
                return false;
            ++width_;
        } else if (what == 2) {
            Clear();
        }
        return true;
    }

private:
    bool Ends(uint32_t code) const
    {
        for (uint32_t steps = 0; code >= kFirstFree; ++steps) {
            if (code >= kCodes || steps == kCodes)
                return false;
            code = prefix_[code];
        }
        return true;
    }
    void Clear()
    {
        std::vector<bool> used(kCodes, false);
        for (uint32_t c = kFirstFree; c < nextFree_; ++c)
            if (prefix_[c] != kFree && prefix_[c] >= kFirstFree && prefix_[c] < kCodes)
                used[prefix_[c]] = true;
        // A free code that bad data named as a prefix is taken out of use: it is never given out
        // again and its chain ends nowhere.
        for (uint32_t c = kFirstFree; c < kCodes; ++c)
            if (used[c] && prefix_[c] == kFree)
                prefix_[c] = kNoString;
        for (uint32_t c = kFirstFree; c < nextFree_; ++c)
            if (!used[c])
                prefix_[c] = kFree;
        nextFree_ = FirstFreeFrom(kFirstFree);
    }
    uint32_t FirstFreeFrom(uint32_t c) const
    {
        while (prefix_[c] != kFree)
            ++c;
        return c;
    }

    std::vector<uint32_t> prefix_;
    std::vector<uint8_t> suffix_;
    int width_ = 9;
    uint32_t nextFree_ = kFirstFree, previous_ = 0;
    uint8_t last_ = 0;
    bool first_ = true;
};

// The whole member from its packed bytes. The bits past the data are missing: a code that needs
// them is never acted on.
inline std::string ReferenceUnshrink(const std::string &packed)
{
    uint64_t bitPos = 0;
    const uint64_t bitEnd = packed.size() * 8ull;
    auto read = [&](int width, uint32_t &code) {
        if (bitPos + width > bitEnd)
            return false;
        code = 0;
        for (int i = 0; i < width; ++i, ++bitPos)
            code |= ((static_cast<uint8_t>(packed[bitPos / 8]) >> (bitPos % 8)) & 1u) << i;
        return true;
    };
    ReferenceUnshrinker decoder;
    std::string out;
    uint32_t code = 0;
    if (!read(9, code))
        return out;
    decoder.Code(code, out);
    while (read(decoder.Width(), code)) {
        if (code == 256) {
            uint32_t what = 0;
            if (!read(decoder.Width(), what) || !decoder.Escape(what))
                break;
        } else if (!decoder.Code(code, out)) {
            break;
        }
    }
    return out;
}

// -lh1- melting as the format describes it: an adaptive Huffman code over 314 symbols kept as a
// frequency-ordered tree, walked a bit at a time, counted with a linear search for the node to
// swap with, rebuilt with halved counts when the root reaches 0x8000; positions with their fixed
// upper code and 6 plain bits; a 4096-byte dictionary that starts filled. Missing bits read as 0;
// decoding stops once `length` bytes are out, a last match written whole.
inline std::string ReferenceMelt(const std::string &packed, uint32_t length)
{
    constexpr int N = 4096, F = 60, Symbols = 256 - 2 + F, T = 2 * Symbols - 1, Root = T - 1;
    std::vector<uint32_t> freq(T + 1), child(T), parent(T + Symbols);
    auto start = [&] {
        for (int i = 0; i < Symbols; ++i) {
            freq[i] = 1;
            child[i] = i + T;
            parent[i + T] = i;
        }
        for (int i = 0, j = Symbols; j <= Root; i += 2, ++j) {
            freq[j] = freq[i] + freq[i + 1];
            child[j] = i;
            parent[i] = parent[i + 1] = j;
        }
        freq[T] = 0xFFFF;
        parent[Root] = 0;
    };
    auto rebuild = [&] {
        int j = 0;
        for (int i = 0; i < T; ++i)
            if (child[i] >= static_cast<uint32_t>(T)) {
                freq[j] = (freq[i] + 1) / 2;
                child[j] = child[i];
                ++j;
            }
        for (int i = 0, k = Symbols; k < T; i += 2, ++k) {
            uint32_t f = freq[i] + freq[i + 1];
            int at = k;
            while (at > 0 && freq[at - 1] > f)
                --at;
            for (int m = k; m > at; --m) {
                freq[m] = freq[m - 1];
                child[m] = child[m - 1];
            }
            freq[at] = f;
            child[at] = i;
        }
        for (int i = 0; i < T; ++i) {
            uint32_t k = child[i];
            parent[k] = i;
            if (k < static_cast<uint32_t>(T))
                parent[k + 1] = i;
        }
    };
    auto update = [&](uint32_t symbol) {
        if (freq[Root] == 0x8000)
            rebuild();
        uint32_t x = parent[symbol + T];
        do {
            uint32_t k = ++freq[x];
            if (k > freq[x + 1]) {
                uint32_t l = x + 1;
                while (k > freq[l + 1])
                    ++l;
                std::swap(freq[x], freq[l]);
                uint32_t i = child[x], j = child[l];
                parent[i] = l;
                if (i < static_cast<uint32_t>(T))
                    parent[i + 1] = l;
                child[l] = i;
                parent[j] = x;
                if (j < static_cast<uint32_t>(T))
                    parent[j + 1] = x;
                child[x] = j;
                x = l;
            }
            x = parent[x];
        } while (x != 0);
    };
    uint64_t bitPos = 0;
    auto bit = [&]() -> uint32_t {
        uint64_t at = bitPos++;
        if (at / 8 >= packed.size())
            return 0;
        return (static_cast<uint8_t>(packed[at / 8]) >> (7 - at % 8)) & 1u;
    };
    auto bits = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 1) | bit();
        return v;
    };

    std::vector<uint8_t> dict;
    for (int i = 0; i < 256; ++i)
        dict.insert(dict.end(), 13, static_cast<uint8_t>(i));
    for (int i = 0; i < 256; ++i)
        dict.push_back(static_cast<uint8_t>(i));
    for (int i = 0; i < 256; ++i)
        dict.push_back(static_cast<uint8_t>(255 - i));
    dict.insert(dict.end(), 128, 0);
    dict.resize(N, ' ');

    // Upper 6 bits of a position by the length of their code: (codes per value, values).
    const int groups[6][2] = {{32, 1}, {16, 3}, {8, 8}, {4, 12}, {2, 24}, {1, 16}};
    std::vector<uint32_t> upper(256), codeLength(256);
    for (int g = 0, index = 0, value = 0; g < 6; ++g)
        for (int v = 0; v < groups[g][1]; ++v, ++value)
            for (int k = 0; k < groups[g][0]; ++k, ++index) {
                upper[index] = value;
                codeLength[index] = 3 + g;
            }

    start();
    std::string out;
    uint32_t r = N - F;
    while (out.size() < length) {
        uint32_t x = child[Root];
        while (x < static_cast<uint32_t>(T))
            x = child[x + bit()];
        uint32_t symbol = x - T;
        update(symbol);
        if (symbol < 256) {
            out.push_back(static_cast<char>(symbol));
            dict[r] = static_cast<uint8_t>(symbol);
            r = (r + 1) % N;
            continue;
        }
        uint32_t index = bits(8);
        uint32_t position = (upper[index] << 6) | (((index << (codeLength[index] - 2)) | bits(codeLength[index] - 2)) & 0x3F);
        uint32_t from = (r - position - 1) % N;
        for (uint32_t k = 0; k < symbol - 256 + 3; ++k) {
            uint8_t b = dict[(from + k) % N];
            out.push_back(static_cast<char>(b));
            dict[r] = b;
            r = (r + 1) % N;
        }
    }
    return out;
}

}  // namespace quarn_test
