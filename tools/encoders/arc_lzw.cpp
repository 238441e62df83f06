// Variable-width LZW with a clear code, written in groups the way the unpacker reads them.
#include "arc_lzw.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quarn_tools {
namespace {

constexpr uint32_t kClearCode = 256;
constexpr uint32_t kFirstFree = 257;
constexpr size_t kCheckGap = 10000;  // input bytes between looks at the ratio once the table is full

// Codes go out in groups of n_bits bytes (eight codes). The writer follows the unpacker's own
// count of table entries, which lags one code behind the packer's, to know when the width grows;
// a wider code or a clear code starts a new group, and the rest of the old one is padding.
class GroupWriter {
public:
    explicit GroupWriter(int maxBits) : maxBits_(maxBits), limit_(1u << maxBits) {}

    void Put(uint32_t code)
    {
        if (fClear_ || used_ == bits_ * 8 || unpackerFree_ > maxCode_)
            StartGroup();
        for (int i = 0; i < bits_; ++i, ++used_)
            if (code >> i & 1)
                group_[used_ / 8] |= static_cast<uint8_t>(1u << (used_ % 8));
        if (fFirst_) {
            fFirst_ = false;  // the first code adds no entry
        } else if (code == kClearCode) {
            unpackerFree_ = kClearCode;  // the code after a clear fills entry 256, which is never read
            fClear_ = true;
        } else if (unpackerFree_ < limit_) {
            ++unpackerFree_;
        }
    }

    size_t Size() const { return out_.size() + (used_ + 7) / 8; }

    // The last group holds only the bytes its codes reach.
    std::string Finish()
    {
        out_.append(group_.begin(), group_.begin() + (used_ + 7) / 8);
        return std::move(out_);
    }

private:
    void StartGroup()
    {
        if (used_ != 0)
            out_.append(group_.begin(), group_.begin() + bits_);
        group_.fill(0);
        used_ = 0;
        if (unpackerFree_ > maxCode_) {
            ++bits_;
            maxCode_ = bits_ == maxBits_ ? limit_ : (1u << bits_) - 1;
        }
        if (fClear_) {
            fClear_ = false;
            bits_ = 9;
            maxCode_ = 511;
        }
    }

    int maxBits_;
    uint32_t limit_;
    int bits_ = 9;
    uint32_t maxCode_ = 511;
    uint32_t unpackerFree_ = kFirstFree;
    bool fFirst_ = true;
    bool fClear_ = false;
    std::array<uint8_t, 13> group_{};
    int used_ = 0;  // bits of the group taken
    std::string out_;
};

// The strings of the table: for a code and a following byte, the code of the longer string.
class StringTable {
public:
    explicit StringTable(uint32_t limit) : limit_(limit), slots_(kSlots) { Clear(); }

    // 0 when the string is not in the table (no string has code 0 as its longer form).
    uint32_t Find(uint32_t prefix, uint8_t c) const
    {
        uint32_t key = prefix << 8 | c;
        for (size_t i = Hash(key);; i = (i + 1) & (kSlots - 1)) {
            if (slots_[i].code == 0 || slots_[i].key == key)
                return slots_[i].code;
        }
    }

    bool Full() const { return free_ == limit_; }

    void Add(uint32_t prefix, uint8_t c)
    {
        uint32_t key = prefix << 8 | c;
        size_t i = Hash(key);
        while (slots_[i].code != 0)
            i = (i + 1) & (kSlots - 1);
        slots_[i] = {key, free_++};
    }

    void Clear()
    {
        slots_.assign(kSlots, Slot{});
        free_ = kFirstFree;
    }

private:
    static constexpr size_t kSlots = 1 << 15;  // four times the largest table
    struct Slot {
        uint32_t key = 0;
        uint32_t code = 0;
    };
    static size_t Hash(uint32_t key) { return (key * 2654435761u) >> 17; }

    uint32_t limit_;
    uint32_t free_ = kFirstFree;
    std::vector<Slot> slots_;
};

}  // namespace

std::string ArcLzwCodes(std::string_view data, int maxBits)
{
    if (data.empty())
        return {};
    GroupWriter out(maxBits);
    StringTable table(1u << maxBits);
    size_t checkpoint = kCheckGap;
    uint64_t ratio = 0;  // input bytes per output byte, times 256, at the last look
    uint32_t ent = static_cast<uint8_t>(data[0]);
    for (size_t i = 1; i < data.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(data[i]);
        uint32_t code = table.Find(ent, c);
        if (code != 0) {
            ent = code;
            continue;
        }
        out.Put(ent);
        if (!table.Full()) {
            table.Add(ent, c);
        } else if (i >= checkpoint) {
            // A full table is dropped once the ratio stops growing: the data has changed.
            checkpoint = i + kCheckGap;
            uint64_t now = uint64_t{i} * 256 / out.Size();
            if (now > ratio) {
                ratio = now;
            } else {
                ratio = 0;
                table.Clear();
                out.Put(kClearCode);
            }
        }
        ent = c;
    }
    out.Put(ent);
    return out.Finish();
}

}  // namespace quarn_tools
