// The bit stream of the ZIP methods: fields packed least significant bit first, bytes in order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace quarn_tools {

class ZipBitWriter {
public:
    // Appends the low `width` bits of value (width at most 24), lowest first.
    void Put(uint32_t value, int width)
    {
        held_ |= (value & ((1u << width) - 1)) << count_;
        count_ += width;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<char>(held_ & 0xFF));
            held_ >>= 8;
            count_ -= 8;
        }
    }

    // Bits written so far, the part byte included.
    uint64_t BitCount() const { return bytes_.size() * 8 + count_; }

    // The stream, its last byte filled up with 0 bits.
    std::string Finish()
    {
        if (count_ > 0)
            bytes_.push_back(static_cast<char>(held_ & 0xFF));
        held_ = 0;
        count_ = 0;
        return std::move(bytes_);
    }

private:
    std::string bytes_;
    uint32_t held_ = 0;
    int count_ = 0;
};

}  // namespace quarn_tools
