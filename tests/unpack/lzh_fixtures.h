// Hand-built LZH archives and bit strings for the LZH tests, and a run of the extractor on them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "archive_bytes.h"
#include "test_machine.h"

namespace quarn_test {

// 9/21/89 14:35:58 as packed DOS values.
constexpr uint16_t kLzhDate = (9 << 9) | (9 << 5) | 21;
constexpr uint16_t kLzhTime = (14 << 11) | (35 << 5) | 29;

// One member of a hand-built archive. Sizes and CRC default to those of a stored `data`.
struct LzhMember {
    std::string name;
    std::string data;
    std::string method = "-lh0-";
    int64_t length = -1;    // uncompressed size; -1: data.size()
    int64_t packed = -1;    // compressed size field; -1: data.size()
    int32_t crc = -1;       // -1: CRC-16 of data
    uint16_t attributes = 0x20;
    std::string extra;      // header bytes after the CRC
    int nameLength = -1;    // the name length byte; -1: name.size()
    int sizeByte = -1;      // the header size byte; -1: the true size
    int checksumDelta = 0;  // added to the true checksum
};

// A level-0 header followed by the member's data.
inline std::string LzhEntry(const LzhMember &m)
{
    std::string h = m.method.substr(0, 5);
    AppendLe(h, static_cast<uint64_t>(m.packed >= 0 ? m.packed : static_cast<int64_t>(m.data.size())), 4);
    AppendLe(h, static_cast<uint64_t>(m.length >= 0 ? m.length : static_cast<int64_t>(m.data.size())), 4);
    AppendLe(h, kLzhTime, 2);
    AppendLe(h, kLzhDate, 2);
    AppendLe(h, m.attributes, 2);
    h.push_back(static_cast<char>(m.nameLength >= 0 ? m.nameLength : static_cast<int>(m.name.size())));
    h += m.name;
    AppendLe(h, static_cast<uint32_t>(m.crc >= 0 ? m.crc : Crc16(m.data)), 2);
    h += m.extra;
    unsigned sum = 0;
    for (unsigned char c : h)
        sum += c;
    std::string entry;
    entry.push_back(static_cast<char>(m.sizeByte >= 0 ? m.sizeByte : static_cast<int>(h.size())));
    entry.push_back(static_cast<char>((sum + m.checksumDelta) & 0xFF));
    return entry + h + m.data;
}

// Members in order, then the final zero byte unless `terminated` is false.
inline std::string LzhArchive(const std::vector<LzhMember> &members, bool terminated = true)
{
    std::string out;
    for (const auto &m : members)
        out += LzhEntry(m);
    if (terminated)
        out.push_back('\0');
    return out;
}

// Packs a string of '0' and '1' most significant bit first, padding the last byte with zeros.
inline std::string PackBits(const std::string &bits)
{
    std::string out((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    return out;
}

// The code of a symbol in the adaptive tree as every member starts it: leaf i sits at node i,
// and nodes 2k and 2k+1 are the children of node 314 + k, up to the root 626.
inline std::string FirstSymbolCode(int symbol)
{
    std::string bits;
    for (int node = symbol; node != 626; node = 314 + node / 2)
        bits.insert(bits.begin(), static_cast<char>('0' + (node & 1)));
    return bits;
}

// The code of a match position: its upper 6 bits as the prefix code, then its lower 6 bits.
inline std::string PositionCode(int position)
{
    static const struct { int from, count, bits; } groups[] = {
        {0, 1, 3}, {1, 3, 4}, {4, 8, 5}, {12, 12, 6}, {24, 24, 7}, {48, 16, 8}};
    int high = position >> 6, index = 0;
    for (const auto &g : groups) {
        int perValue = 1 << (8 - g.bits);
        if (high < g.from + g.count) {
            index += (high - g.from) * perValue;
            std::string bits;
            for (int b = 7; b >= 8 - g.bits; --b)
                bits.push_back(static_cast<char>('0' + ((index >> b) & 1)));
            for (int b = 5; b >= 0; --b)
                bits.push_back(static_cast<char>('0' + ((position >> b) & 1)));
            return bits;
        }
        index += g.count * perValue;
    }
    return {};
}

// Runs the extractor in `dir` with a fresh machine prefix below it.
inline RunResult RunUnpack(const TempDir &dir, const std::vector<std::string> &args)
{
    return RunProgram(UNPACK_EXE, args, dir.path(), {{"OS2_PREFIX", (dir / "prefix").string()}});
}

// The banner and the empty line every run starts with.
inline std::string Banner()
{
    return "Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2 - Ver. 1.7 - 09/21/89\n\n";
}

}  // namespace quarn_test
