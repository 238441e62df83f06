// Bit streams for the ZIP decoders' tests: fields packed least significant bit first.
#pragma once

#include <cstdint>
#include <string>

namespace quarn_test {

class ZipBits {
public:
    // Appends the low `width` bits of value, lowest first, as the decoders read numbers.
    ZipBits &Put(uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            PutBit((value >> i) & 1);
        return *this;
    }
    // Appends a Shannon-Fano code, whose bits arrive most significant first.
    ZipBits &PutCode(uint32_t code, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            PutBit((code >> i) & 1);
        return *this;
    }
    ZipBits &PutBytes(const std::string &bytes)
    {
        for (unsigned char c : bytes)
            Put(c, 8);
        return *this;
    }
    // The stream so far, its last byte filled up with 0 bits.
    const std::string &Bytes() const { return bytes_; }

private:
    void PutBit(uint32_t bit)
    {
        if (bits_ % 8 == 0)
            bytes_.push_back('\0');
        if (bit)
            bytes_.back() = static_cast<char>(bytes_.back() | (1 << (bits_ % 8)));
        ++bits_;
    }
    std::string bytes_;
    size_t bits_ = 0;
};

}  // namespace quarn_test
