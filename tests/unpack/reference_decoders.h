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
    // Whether the code's entry was made while its prefix was free: a clearing had freed the code
    // sent before it, so its string is whatever that code is given next, and may loop.
    bool Hangs(uint32_t code) const { return code < kCodes && prefix_[code] != kFree && hangs_[code]; }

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
            hangs_[nextFree_] = previous_ >= kFirstFree && prefix_[previous_] == kFree;
            prefix_[nextFree_] = previous_;
            suffix_[nextFree_] = last_;
            ends_[nextFree_] = Ends(previous_);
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
    // Whether the code's chain ends in a byte value: noted for every code when it is defined (its
    // parent's), and found again for all after a clearing. A chain that runs into a free code is
    // taken as not ending even once that code is defined again: streams only use fewer codes.
    bool Ends(uint32_t code) const { return code < kFirstFree || (code < kCodes && ends_[code]); }
    void FindEnds()
    {
        std::vector<uint8_t> state(kCodes, 0);  // 0 not seen, 1 on the way, 2 done
        ends_.assign(kCodes, false);
        for (uint32_t start = kFirstFree; start < kCodes; ++start) {
            std::vector<uint32_t> chain;
            uint32_t c = start;
            while (c >= kFirstFree && c < kCodes && state[c] == 0 && Defined(c)) {
                state[c] = 1;
                chain.push_back(c);
                c = prefix_[c];
            }
            bool ends = c < kFirstFree || (c < kCodes && state[c] == 2 && ends_[c]);
            for (uint32_t link : chain) {
                ends_[link] = ends;
                state[link] = 2;
            }
        }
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
        FindEnds();
    }
    uint32_t FirstFreeFrom(uint32_t c) const
    {
        while (prefix_[c] != kFree)
            ++c;
        return c;
    }

    std::vector<uint32_t> prefix_;
    std::vector<uint8_t> suffix_;
    std::vector<bool> ends_ = std::vector<bool>(kCodes, false);
    std::vector<bool> hangs_ = std::vector<bool>(kCodes, false);
    int width_ = 9;
    uint32_t nextFree_ = kFirstFree, previous_ = 0;
    uint8_t last_ = 0;
    bool first_ = true;
};

// What a shrunk stream did to its table, for tests of the encoder.
struct ShrinkStreamCounts {
    int clearings = 0;
    uint32_t mostInUseAtClearing = 0;  // codes from 257 on in use when a clearing came
    int codesToAFullTable = 0;         // codes (not escapes) that came while every code was in use
    int codesHangingFromFreeCodes = 0; // codes sent whose entries were made with a free prefix
};

// The whole member from its packed bytes. The bits past the data are missing: a code that needs
// them is never acted on.
inline std::string ReferenceUnshrink(const std::string &packed, ShrinkStreamCounts *counts = nullptr)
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
            if (!read(decoder.Width(), what))
                break;
            if (counts != nullptr && what == 2) {
                uint32_t inUse = 0;
                for (uint32_t c = ReferenceUnshrinker::kFirstFree; c < ReferenceUnshrinker::kCodes; ++c)
                    inUse += decoder.Defined(c) ? 1 : 0;
                ++counts->clearings;
                counts->mostInUseAtClearing = std::max(counts->mostInUseAtClearing, inUse);
            }
            if (!decoder.Escape(what))
                break;
        } else {
            if (counts != nullptr && decoder.NextFree() == ReferenceUnshrinker::kCodes)
                ++counts->codesToAFullTable;
            if (counts != nullptr && decoder.Hangs(code))
                ++counts->codesHangingFromFreeCodes;
            if (!decoder.Code(code, out))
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
    // The member ends at its length, or once its codes have used up the data and 16 zero bits.
    while (out.size() < length && bitPos <= packed.size() * 8 + 16) {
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

// The ARC run-length stage: 0x90 then a count repeats the last byte, 0x90 0 is the marker itself.
// `repeat` is the byte a run at the very start repeats.
inline std::string ReferenceArcRuns(const std::string &in, uint8_t repeat)
{
    std::string out;
    bool pending = false;
    for (unsigned char b : in) {
        if (pending) {
            pending = false;
            if (b == 0)
                out.push_back('\x90');
            else
                out.append(b - 1u, static_cast<char>(repeat));
        } else if (b == 0x90) {
            pending = true;
        } else {
            repeat = b;
            out.push_back(static_cast<char>(b));
        }
    }
    return out;
}

// ARC methods 8 and 9: codes of 9 bits and more in groups of as many bytes as the width (eight
// codes each), the width growing when the next free code outgrows it; code 256 clears the table and
// starts again at 9 bits with entry 256; a code above the next free one, or a string longer than
// 8192 bytes, ends the member. Method 8 (after its first byte, the packer's width) stops at 12 bits
// and goes through the run-length stage; method 9 goes to 13 bits.
inline std::string ReferenceArcLzw(const std::string &packed, bool squashed, uint8_t repeat)
{
    const uint32_t limit = squashed ? 8192 : 4096, maxBits = squashed ? 13 : 12;
    std::vector<uint32_t> prefix(8192, 0);
    std::vector<uint8_t> suffix(8192, 0);
    for (uint32_t c = 0; c < 256; ++c)
        suffix[c] = static_cast<uint8_t>(c);
    size_t pos = squashed ? 0 : 1;
    uint32_t bits = 9, maxCode = 511, freeEnt = 257;
    bool clear = false;
    std::vector<uint8_t> group;
    uint32_t offset = 0, groupBits = 0;
    auto readCode = [&](uint32_t &code) {
        if (clear || offset >= groupBits || freeEnt > maxCode) {
            if (freeEnt > maxCode) {
                ++bits;
                maxCode = bits == maxBits ? limit : (1u << bits) - 1;
            }
            if (clear) {
                clear = false;
                bits = 9;
                maxCode = 511;
            }
            size_t take = std::min<size_t>(bits, packed.size() - std::min(pos, packed.size()));
            if (take == 0)
                return false;
            group.assign(packed.begin() + pos, packed.begin() + pos + take);
            pos += take;
            group.resize(bits + 2, 0);
            offset = 0;
            groupBits = static_cast<uint32_t>(take * 8 - (bits - 1));
        }
        uint32_t v = group[offset / 8] | (group[offset / 8 + 1] << 8) | (group[offset / 8 + 2] << 16);
        code = (v >> (offset % 8)) & ((1u << bits) - 1);
        if (!squashed)
            code &= 0x0FFF;
        offset += bits;
        return true;
    };
    std::string out;
    uint32_t code = 0;
    if (!readCode(code))
        return out;
    uint32_t old = code;
    uint8_t fin = static_cast<uint8_t>(code);
    out.push_back(static_cast<char>(fin));
    for (;;) {
        if (!readCode(code))
            break;
        if (code == 256) {
            freeEnt = 256;
            clear = true;
            if (!readCode(code))
                break;
        }
        if (code > freeEnt)
            break;
        std::string reversed;
        uint32_t c = code;
        if (code == freeEnt) {
            reversed.push_back(static_cast<char>(fin));
            c = old;
        }
        bool ends = true;
        while (c >= 256 && ends) {
            ends = reversed.size() < 8192;
            reversed.push_back(static_cast<char>(suffix[c]));
            c = prefix[c];
        }
        if (!ends || reversed.size() == 8192)
            break;
        fin = suffix[c];
        reversed.push_back(static_cast<char>(fin));
        out.append(reversed.rbegin(), reversed.rend());
        if (freeEnt < limit) {
            prefix[freeEnt] = old;
            suffix[freeEnt] = fin;
            ++freeEnt;
        }
        old = code;
    }
    return squashed ? out : ReferenceArcRuns(out, repeat);
}

// ARC methods 5 to 7: 12-bit codes, two in three bytes, naming slots of a table where each string
// (previous code, last byte) is put by a hash (method 7's own), collisions chained and probed 101
// slots on. A code whose slot is empty is the previous string and its first byte; a string longer
// than 4096 bytes ends the member unwritten. Methods 6 and 7 go through the run-length stage.
inline std::string ReferenceArcCrunch(const std::string &packed, int method, uint8_t repeat)
{
    constexpr uint32_t kNoPred = 0xFFFF, kSlots = 4096, kLimit = 4096;
    struct Entry {
        bool used = false;
        uint8_t follower = 0;
        uint32_t next = 0, pred = 0;
    };
    std::vector<Entry> table(kSlots);
    auto hash = [&](uint32_t pred, uint8_t foll) -> uint32_t {
        uint32_t key = (pred + foll) & 0xFFFF;
        if (method == 7)
            return (key * 15073u) & 0x0FFF;
        key |= 0x0800;
        return ((key * key) >> 6) & 0x0FFF;
    };
    auto add = [&](uint32_t pred, uint8_t foll) {
        uint32_t slot = hash(pred, foll);
        if (table[slot].used) {
            uint32_t last = slot;
            while (table[last].next != 0)
                last = table[last].next;
            slot = (last + 101) & (kSlots - 1);
            while (table[slot].used)
                slot = (slot + 1) & (kSlots - 1);
            table[last].next = slot;
        }
        table[slot] = {true, foll, 0, pred};
    };
    for (uint32_t v = 0; v < 256; ++v)
        add(kNoPred, static_cast<uint8_t>(v));
    uint32_t freeCount = kSlots - 256;
    size_t pos = 0;
    int nibble = -1;
    auto readCode = [&](uint32_t &code) {
        if (pos >= packed.size())
            return false;
        uint8_t b1 = static_cast<uint8_t>(packed[pos++]);
        if (nibble >= 0) {
            code = (static_cast<uint32_t>(nibble) << 8) | b1;
            nibble = -1;
            return true;
        }
        if (pos >= packed.size())
            return false;
        uint8_t b2 = static_cast<uint8_t>(packed[pos++]);
        nibble = b2 & 0x0F;
        code = (static_cast<uint32_t>(b1) << 4) | (b2 >> 4);
        return true;
    };
    std::string out;
    uint32_t code = 0;
    if (readCode(code)) {
        uint32_t old = code;
        uint8_t fin = table[code].follower;
        out.push_back(static_cast<char>(fin));
        while (readCode(code)) {
            std::string reversed;
            uint32_t c = code;
            if (!table[code].used) {
                reversed.push_back(static_cast<char>(fin));
                c = old;
            }
            while (table[c].pred != kNoPred && reversed.size() <= kLimit) {
                reversed.push_back(static_cast<char>(table[c].follower));
                c = table[c].pred;
            }
            if (reversed.size() > kLimit)
                break;
            fin = table[c].follower;
            reversed.push_back(static_cast<char>(fin));
            if (reversed.size() > kLimit)
                break;
            if (freeCount != 0) {
                add(old, fin);
                --freeCount;
            }
            old = code;
            out.append(reversed.rbegin(), reversed.rend());
        }
    }
    return method == 5 ? out : ReferenceArcRuns(out, repeat);
}

}  // namespace quarn_test
