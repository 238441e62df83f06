// Hand-built ARC archives and runs of the extractor on them, for the ARC tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arc_crunch.h"
#include "archive_bytes.h"
#include "test_machine.h"

namespace quarn_test::arc {

struct ArcMember {
    int method = 2;
    std::string name;         // up to 13 bytes; the field is NUL-padded
    std::string data;         // the packed bytes
    std::string content;      // what they decode to (for the CRC and the length)
    uint16_t date = 0x1335;   // 9/21/89
    uint16_t time = 0x7477;   // 14:35:46
    int64_t packedSize = -1;  // the data size unless set
    int64_t crc = -1;         // CRC of content unless set
};

// A stored member: its data are its content.
inline ArcMember Stored(const std::string &name, const std::string &content)
{
    ArcMember m;
    m.name = name;
    m.data = content;
    m.content = content;
    return m;
}

inline std::string ArcHeader(const ArcMember &m)
{
    std::string h;
    h.push_back('\x1A');
    h.push_back(static_cast<char>(m.method));
    std::string field = m.name.substr(0, 13);
    field.resize(13, '\0');
    h += field;
    AppendLe(h, static_cast<uint32_t>(m.packedSize >= 0 ? m.packedSize : static_cast<int64_t>(m.data.size())), 4);
    AppendLe(h, m.date, 2);
    AppendLe(h, m.time, 2);
    AppendLe(h, static_cast<uint32_t>(m.crc >= 0 ? m.crc : Crc16(m.content)), 2);
    AppendLe(h, static_cast<uint32_t>(m.content.size()), 4);
    return h;
}

// Headers and data of the members in order, then the end marker.
inline std::string ArcArchive(const std::vector<ArcMember> &members, const std::string &prefix = "")
{
    std::string out = prefix;
    for (const ArcMember &m : members)
        out += ArcHeader(m) + m.data;
    out += std::string("\x1A\x00", 2);
    return out;
}

// ---- packed data made by hand ----

// Node records as stored: count, then per node the bit-0 child and the bit-1 child.
inline std::string Tree(const std::vector<std::pair<int, int>> &nodes)
{
    std::string s;
    AppendLe(s, static_cast<uint32_t>(nodes.size()), 2);
    for (auto [zero, one] : nodes) {
        AppendLe(s, static_cast<uint16_t>(zero), 2);
        AppendLe(s, static_cast<uint16_t>(one), 2);
    }
    return s;
}

inline int Leaf(int symbol) { return -(symbol + 1); }
constexpr int kEnd = -257;

// The packer's side of methods 5 to 7: the same table, codes being the entries' places.
class CrunchPacker {
public:
    explicit CrunchPacker(bool newHash) : newHash_(newHash)
    {
        for (int v = 0; v < 256; v++)
            codes_[{0xFFFF, v}] = Add(0xFFFF, static_cast<BYTE>(v));
    }

    std::string Pack(const std::string &data)
    {
        std::vector<int> out;
        if (data.empty())
            return "";
        int w = codes_[{0xFFFF, static_cast<BYTE>(data[0])}];
        for (size_t i = 1; i < data.size(); i++) {
            BYTE c = static_cast<BYTE>(data[i]);
            auto it = codes_.find({w, c});
            if (it != codes_.end()) {
                w = it->second;
                continue;
            }
            out.push_back(w);
            if (free_ > 0) {
                codes_[{w, c}] = Add(static_cast<USHORT>(w), c);
                free_--;
            }
            w = codes_[{0xFFFF, c}];
        }
        out.push_back(w);
        return Pack12(out);
    }

    static std::string Pack12(const std::vector<int> &codes)
    {
        std::string s;
        for (size_t i = 0; i < codes.size(); i += 2) {
            s.push_back(static_cast<char>(codes[i] >> 4));
            if (i + 1 < codes.size()) {
                s.push_back(static_cast<char>(((codes[i] & 0xF) << 4) | (codes[i + 1] >> 8)));
                s.push_back(static_cast<char>(codes[i + 1] & 0xFF));
            } else {
                s.push_back(static_cast<char>((codes[i] & 0xF) << 4));
            }
        }
        return s;
    }

private:
    int Add(USHORT pred, BYTE foll)
    {
        int h = newHash_ ? new_hash(pred, foll) : old_hash(pred, foll);
        if (used_[h]) {
            int e = h;
            while (next_[e])
                e = next_[e];
            int s = (e + 101) & 0xFFF;
            while (used_[s])
                s = (s + 1) & 0xFFF;
            next_[e] = s;
            h = s;
        }
        used_[h] = true;
        return h;
    }

    bool newHash_;
    bool used_[4096] = {};
    int next_[4096] = {};
    int free_ = 4096 - 256;
    std::map<std::pair<int, int>, int> codes_;
};

// Codes of 9 bits, least significant bit first, in groups of 8 codes (9 bytes); a group given
// with fewer codes is padded to its full size unless it is the last.
inline std::string Pack9(const std::vector<std::vector<int>> &groups)
{
    std::string s;
    for (size_t g = 0; g < groups.size(); g++) {
        uint64_t acc = 0;
        int bits = 0;
        std::string group;
        for (int code : groups[g]) {
            acc |= static_cast<uint64_t>(code) << bits;
            bits += 9;
            while (bits >= 8) {
                group.push_back(static_cast<char>(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            group.push_back(static_cast<char>(acc & 0xFF));
        if (g + 1 < groups.size())
            group.resize(9, '\0');
        s += group;
    }
    return s;
}

// A scratch machine with an output folder "out"; runs the extractor in it.
class ArcBench {
public:
    ArcBench() { fs::create_directories(dir_ / "out"); }

    const TempDir &dir() const { return dir_; }
    fs::path Out(const std::string &name) const { return dir_ / "out" / name; }

    void Write(const std::string &name, const std::string &bytes) const { WriteFile(dir_ / name, bytes); }

    // Runs the extractor with a time limit, so that a walk that never ends fails the test.
    RunResult Run(const std::vector<std::string> &args) const
    {
        std::vector<std::string> all = {"20", UNPACK_EXE};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram("/usr/bin/timeout", all, dir_.path(), {{"OS2_PREFIX", (prefix_ / "os2").string()}});
    }

private:
    TempDir dir_;
    TempDir prefix_;
};

// What the extractor prints before the first archive.
inline const std::string kBanner =
    "Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2 - Ver. 1.7 - 09/21/89\n\n";

}  // namespace quarn_test::arc
