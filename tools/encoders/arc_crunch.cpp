// ARC methods 5 to 8: the hashed 12-bit LZW of the first crunchers, and the 9-to-12-bit LZW of method 8.
#include "arc_lzw.h"
#include "encoders.h"

#include <cstdint>
#include <vector>

namespace quarn_tools {
namespace {

constexpr uint32_t kTableSize = 4096;
constexpr uint32_t kFreeStart = kTableSize - 256;
constexpr uint16_t kNoPred = 0xFFFF;
constexpr uint16_t kNone = 0xFFFF;  // no code for a string yet
constexpr uint32_t kProbeStep = 101;
constexpr char kMaxBits = 12;       // method 8 leads with the code width it used

// The table of methods 5 to 7. A string's code is the slot the hash and its probe give it, so the
// packer must place every entry exactly where the unpacker will.
class HashedTable {
public:
    explicit HashedTable(bool fNewHash) : fNewHash_(fNewHash), codes_(kTableSize * 256, kNone)
    {
        for (uint32_t v = 0; v < 256; ++v)
            Add(kNoPred, static_cast<uint8_t>(v));
    }

    // The code of the string of code pred followed by foll; kNone when it has none.
    uint16_t Find(uint16_t pred, uint8_t foll) const
    {
        return codes_[pred * 256u + foll];
    }

    uint16_t Root(uint8_t c) const { return roots_[c]; }

    bool Full() const { return free_ == 0; }

    void Add(uint16_t pred, uint8_t foll)
    {
        uint16_t slot = FindSlot(pred, foll);
        entries_[slot] = {true, 0};
        if (pred == kNoPred) {
            roots_[foll] = slot;
        } else {
            codes_[pred * 256u + foll] = slot;
            --free_;
        }
    }

private:
    uint16_t Hash(uint16_t pred, uint8_t foll) const
    {
        uint16_t sum = static_cast<uint16_t>(pred + foll);
        if (fNewHash_)
            return static_cast<uint16_t>((sum * 15073u) & 0x0FFF);
        uint32_t key = sum | 0x0800u;
        return static_cast<uint16_t>(((key * key) >> 6) & 0x0FFF);
    }

    // The hash's slot, or past the end of its chain the first free slot from 101 on.
    uint16_t FindSlot(uint16_t pred, uint8_t foll)
    {
        uint16_t h = Hash(pred, foll);
        if (!entries_[h].fUsed)
            return h;
        uint16_t last = h;
        while (entries_[last].next != 0)
            last = entries_[last].next;
        uint16_t slot = (last + kProbeStep) & (kTableSize - 1);
        while (entries_[slot].fUsed)
            slot = (slot + 1) & (kTableSize - 1);
        entries_[last].next = slot;
        return slot;
    }

    struct Entry {
        bool fUsed = false;
        uint16_t next = 0;
    };
    bool fNewHash_;
    Entry entries_[kTableSize];
    uint16_t roots_[256] = {};
    std::vector<uint16_t> codes_;  // by predecessor code and follower
    uint32_t free_ = kFreeStart;
};

// Two 12-bit codes in three bytes, high bits first; an odd last code takes two bytes.
class TwelveBitWriter {
public:
    void Put(uint16_t code)
    {
        if (fHalf_) {
            out_.back() = static_cast<char>(out_.back() | (code >> 8));
            out_.push_back(static_cast<char>(code & 0xFF));
        } else {
            out_.push_back(static_cast<char>(code >> 4));
            out_.push_back(static_cast<char>((code & 0x0F) << 4));
        }
        fHalf_ = !fHalf_;
    }

    std::string Finish() { return std::move(out_); }

private:
    std::string out_;
    bool fHalf_ = false;
};

std::string HashedLzw(std::string_view data, bool fNewHash)
{
    TwelveBitWriter out;
    if (data.empty())
        return {};
    HashedTable table(fNewHash);
    uint16_t ent = table.Root(static_cast<uint8_t>(data[0]));
    for (size_t i = 1; i < data.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(data[i]);
        uint16_t code = table.Find(ent, c);
        if (code != kNone) {
            ent = code;
            continue;
        }
        out.Put(ent);
        if (!table.Full())
            table.Add(ent, c);
        ent = table.Root(c);
    }
    out.Put(ent);
    return out.Finish();
}

}  // namespace

std::string ArcCrunchOld(std::string_view data, int method)
{
    if (method == 5)
        return HashedLzw(data, false);
    return HashedLzw(ArcPack(data), method == 7);
}

std::string ArcCrunch(std::string_view data)
{
    return std::string(1, kMaxBits) + ArcLzwCodes(ArcPack(data), 12);
}

}  // namespace quarn_tools
