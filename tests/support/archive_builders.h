// Small byte-by-byte builders of stored ZIP, LZH and ARC archives, for tests that need odd member names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_bytes.h"

namespace quarn_test::build {

// 21 September 1989, 14:35:58, as packed DOS values.
constexpr uint16_t kDosDate = (9 << 9) | (9 << 5) | 21;
constexpr uint16_t kDosTime = (14 << 11) | (35 << 5) | 29;

// The longest name a level-0 LZH header holds (header size 82, less 24 bytes of fields) and the
// bytes of an ARC name field.
constexpr size_t kLzhNameMax = 58;
constexpr size_t kArcNameField = 13;

struct Member {
    std::string name;  // bytes as stored
    std::string data;  // stored as it is
};

// Local headers with the data, the central directory, the end record; method 0, no flags.
inline std::string Zip(const std::vector<Member> &members)
{
    std::string out, central;
    for (const Member &m : members) {
        uint32_t offset = static_cast<uint32_t>(out.size()), crc = Crc32(m.data);
        uint32_t size = static_cast<uint32_t>(m.data.size()), cbName = static_cast<uint32_t>(m.name.size());
        out += "PK\3\4";
        AppendLe(out, 10, 2);  // version needed
        AppendLe(out, 0, 2);   // flags
        AppendLe(out, 0, 2);   // method
        AppendLe(out, kDosTime, 2);
        AppendLe(out, kDosDate, 2);
        AppendLe(out, crc, 4);
        AppendLe(out, size, 4);
        AppendLe(out, size, 4);
        AppendLe(out, cbName, 2);
        AppendLe(out, 0, 2);  // extra field
        out += m.name + m.data;
        central += "PK\1\2";
        AppendLe(central, 10, 2);  // made by
        AppendLe(central, 10, 2);  // needed
        AppendLe(central, 0, 2);
        AppendLe(central, 0, 2);
        AppendLe(central, kDosTime, 2);
        AppendLe(central, kDosDate, 2);
        AppendLe(central, crc, 4);
        AppendLe(central, size, 4);
        AppendLe(central, size, 4);
        AppendLe(central, cbName, 2);
        AppendLe(central, 0, 2);  // extra field
        AppendLe(central, 0, 2);  // comment
        AppendLe(central, 0, 2);  // disk
        AppendLe(central, 0, 2);  // internal attributes
        AppendLe(central, 0, 4);  // external attributes: a normal file
        AppendLe(central, offset, 4);
        central += m.name;
    }
    uint32_t centralAt = static_cast<uint32_t>(out.size());
    out += central + "PK\5\6";
    AppendLe(out, 0, 4);  // disks
    AppendLe(out, static_cast<uint32_t>(members.size()), 2);
    AppendLe(out, static_cast<uint32_t>(members.size()), 2);
    AppendLe(out, static_cast<uint32_t>(central.size()), 4);
    AppendLe(out, centralAt, 4);
    AppendLe(out, 0, 2);  // comment
    return out;
}

// Level-0 "-lh0-" headers with the data, then the final zero byte. Names longer than
// kLzhNameMax make a header the walk refuses.
inline std::string Lzh(const std::vector<Member> &members)
{
    std::string out;
    for (const Member &m : members) {
        std::string h = "-lh0-";
        AppendLe(h, static_cast<uint32_t>(m.data.size()), 4);
        AppendLe(h, static_cast<uint32_t>(m.data.size()), 4);
        AppendLe(h, kDosTime, 2);
        AppendLe(h, kDosDate, 2);
        AppendLe(h, 0x20, 2);  // attributes: archive
        h.push_back(static_cast<char>(m.name.size()));
        h += m.name;
        AppendLe(h, Crc16(m.data), 2);
        unsigned sum = 0;
        for (unsigned char c : h)
            sum += c;
        out.push_back(static_cast<char>(h.size()));
        out.push_back(static_cast<char>(sum & 0xFF));
        out += h + m.data;
    }
    out.push_back('\0');
    return out;
}

// Method 2 (stored) headers with the data, then the end marker; names are cut to the field.
inline std::string Arc(const std::vector<Member> &members)
{
    std::string out;
    for (const Member &m : members) {
        std::string field = m.name.substr(0, kArcNameField);
        field.resize(kArcNameField, '\0');
        out += "\x1A\x02" + field;
        AppendLe(out, static_cast<uint32_t>(m.data.size()), 4);
        AppendLe(out, kDosDate, 2);
        AppendLe(out, kDosTime, 2);
        AppendLe(out, Crc16(m.data), 2);
        AppendLe(out, static_cast<uint32_t>(m.data.size()), 4);
        out += m.data;
    }
    out += std::string("\x1A\x00", 2);
    return out;
}

}  // namespace quarn_test::build
