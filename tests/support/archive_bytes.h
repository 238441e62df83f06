// Little-endian fields and the two CRCs archives carry, for tests that build or read archives by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn_test {

// Appends the low `bytes` bytes of `value`, lowest first.
inline void AppendLe(std::string &out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Overwrites the `bytes` bytes at `at` with the low bytes of `value`, lowest first.
inline void PutLe(std::string &s, size_t at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The `bytes`-byte field at `at`, lowest byte first; bytes past the end read as 0.
inline uint32_t GetLe(const std::string &s, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | (at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0);
    return v;
}

// One byte into a CRC-32 register (reflected polynomial 0xEDB88320), bit by bit, independent of
// the extractor's table.
inline uint32_t Crc32Update(uint32_t crc, unsigned char c)
{
    crc ^= c;
    for (int k = 0; k < 8; ++k)
        crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    return crc;
}

// The CRC-32 of ZIP members.
inline uint32_t Crc32(const std::string &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data)
        crc = Crc32Update(crc, c);
    return ~crc;
}

// The CRC-16 of ARC and LZH members: reflected polynomial 0xA001, starting at 0, bit by bit.
inline uint16_t Crc16(const std::string &data)
{
    uint16_t crc = 0;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

}  // namespace quarn_test
