// Shrinking: LZW codes of 9 to 13 bits, widened by escape, the table's leaves freed whenever it fills.
#include "encoders.h"
#include "zip_bit_writer.h"

#include <vector>

namespace quarn_tools {
namespace {

constexpr uint16_t kEscape = 256;
constexpr uint16_t kWiden = 1;
constexpr uint16_t kClearLeaves = 2;
constexpr uint16_t kFirstFree = 257;
constexpr uint16_t kCodes = 8192;  // no entry is added at or above it
constexpr uint16_t kFree = 0xFFFF;
constexpr uint16_t kMark = 0x8000;
constexpr uint16_t kNoChild = 0;   // no code below 257 is ever a child

// The table is kept exactly as the extractor keeps it, prefix and suffix per code, so that every
// partial clearing frees the same codes on both sides; the child index finds a string's extensions.
class Shrinker {
public:
    explicit Shrinker(std::string_view data) : data_(data), prefix_(kCodes + 1, kFree), suffix_(kCodes),
                                               child_(size_t{kCodes} * 256, kNoChild)
    {
        for (uint16_t c = 0; c < 256; ++c) {
            prefix_[c] = 0;
            suffix_[c] = static_cast<uint8_t>(c);
        }
    }

    std::string Run()
    {
        size_t pos = 0;
        while (pos < data_.size()) {
            uint16_t code = LongestString(pos);
            PutCode(code);
            if (clearDue_ && pos < data_.size()) {
                PutCode(kEscape);
                PutCode(kClearLeaves);
                ClearLeaves();
            }
            // The extractor adds this entry only when it reads the next code, after any clearing.
            if (pos < data_.size() && nextFree_ < kCodes)
                AddEntry(code, static_cast<uint8_t>(data_[pos]));
        }
        return out_.Finish();
    }

private:
    uint16_t &Child(uint16_t code, uint8_t c) { return child_[size_t{code} * 256 + c]; }

    // The code of the longest string in the table at pos; pos moves past it.
    uint16_t LongestString(size_t &pos)
    {
        uint16_t code = static_cast<uint8_t>(data_[pos++]);
        while (pos < data_.size()) {
            uint16_t next = Child(code, static_cast<uint8_t>(data_[pos]));
            if (next == kNoChild)
                break;
            code = next;
            ++pos;
        }
        return code;
    }

    void PutCode(uint16_t code)
    {
        while (code >> codeSize_ != 0) {
            out_.Put(kEscape, codeSize_);
            out_.Put(kWiden, codeSize_);
            ++codeSize_;
        }
        out_.Put(code, codeSize_);
    }

    // An entry that fills the table asks for a clearing right after the next code, the code that
    // fills it on the extractor's side: no stream goes on with every code in use, which some
    // readers refuse (the archivers of the time cleared there too).
    // A clearing can free the code just sent, which the extractor still takes as the prefix of
    // the next entry: that entry then hangs from a free code (from itself, when it lands there),
    // whose string changes once the code is given out again and may loop. It is kept in the table
    // as the extractor keeps it, but never sent.
    void AddEntry(uint16_t prefix, uint8_t c)
    {
        bool sendable = prefix < kFirstFree || prefix_[prefix] != kFree;
        prefix_[nextFree_] = prefix;
        suffix_[nextFree_] = c;
        if (sendable)
            Child(prefix, c) = nextFree_;
        while (prefix_[nextFree_] != kFree)
            ++nextFree_;
        if (nextFree_ == kCodes)
            clearDue_ = true;
    }

    // Frees the codes below the next free one that none of them uses as a prefix, as the
    // extractor does on the escape; their own place in the child index goes with them.
    void ClearLeaves()
    {
        for (uint16_t c = kFirstFree; c < nextFree_; ++c)
            prefix_[c] |= kMark;
        for (uint16_t c = kFirstFree; c < nextFree_; ++c) {
            uint16_t parent = prefix_[c] & ~kMark;
            if (parent >= kFirstFree && parent < kCodes)
                prefix_[parent] &= ~kMark;
        }
        for (uint16_t c = kFirstFree; c < nextFree_; ++c) {
            if (!(prefix_[c] & kMark))
                continue;
            uint16_t &slot = Child(prefix_[c] & ~kMark, suffix_[c]);
            if (slot == c)
                slot = kNoChild;
            prefix_[c] = kFree;
        }
        nextFree_ = kFirstFree;
        while (prefix_[nextFree_] != kFree)
            ++nextFree_;
        clearDue_ = false;
    }

    std::string_view data_;
    std::vector<uint16_t> prefix_;  // kFree marks a free code; entry 8192 stays free
    std::vector<uint8_t> suffix_;
    std::vector<uint16_t> child_;   // code of (prefix, byte), or kNoChild
    ZipBitWriter out_;
    int codeSize_ = 9;
    uint16_t nextFree_ = kFirstFree;
    bool clearDue_ = false;
};

}  // namespace

std::string ZipShrink(std::string_view data)
{
    return Shrinker(data).Run();
}

}  // namespace quarn_tools
