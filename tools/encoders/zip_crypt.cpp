// The traditional ZIP cipher: three keys stirred by the password and the plain bytes, a 12-byte header first.
#include "encoders.h"

#include <array>

namespace quarn_tools {
namespace {

constexpr size_t kHeaderBytes = 12;

class ZipCipher {
public:
    explicit ZipCipher(std::string_view password)
    {
        for (char c : password)
            Update(static_cast<uint8_t>(c));
    }

    char Encipher(uint8_t plain)
    {
        uint32_t t = (keys_[2] & 0xFFFF) | 2;
        uint8_t mask = static_cast<uint8_t>((t * (t ^ 1)) >> 8);
        Update(plain);
        return static_cast<char>(plain ^ mask);
    }

private:
    static uint32_t CrcStep(uint32_t crc, uint8_t c)
    {
        static const std::array<uint32_t, 256> kTable = [] {
            std::array<uint32_t, 256> table{};
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t v = n;
                for (int k = 0; k < 8; ++k)
                    v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
                table[n] = v;
            }
            return table;
        }();
        return kTable[(crc ^ c) & 0xFF] ^ (crc >> 8);
    }

    void Update(uint8_t plain)
    {
        keys_[0] = CrcStep(keys_[0], plain);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = CrcStep(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
    }

    std::array<uint32_t, 3> keys_{0x12345678u, 0x23456789u, 0x34567890u};
};

}  // namespace

std::string ZipEncrypt(std::string_view packed, std::string_view password, uint32_t crc32, uint32_t seed)
{
    // Ten bytes that only need to differ between members, then the CRC's two high bytes, by
    // which an extractor knows the password.
    uint8_t header[kHeaderBytes];
    uint32_t state = seed ^ 0x9E3779B9u;
    if (state == 0)
        state = 1;  // the one state the generator never leaves
    for (size_t i = 0; i < kHeaderBytes - 2; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        header[i] = static_cast<uint8_t>(state >> 24);
    }
    header[10] = static_cast<uint8_t>(crc32 >> 16);
    header[11] = static_cast<uint8_t>(crc32 >> 24);

    ZipCipher cipher(password);
    std::string out;
    out.reserve(kHeaderBytes + packed.size());
    for (uint8_t b : header)
        out.push_back(cipher.Encipher(b));
    for (char c : packed)
        out.push_back(cipher.Encipher(static_cast<uint8_t>(c)));
    return out;
}

}  // namespace quarn_tools
