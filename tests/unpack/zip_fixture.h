// Hand-built ZIP archives for the extractor's tests (own cipher) and runs of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive_bytes.h"
#include "test_machine.h"

namespace quarn_test {

// The traditional cipher as the format's public description gives it, for encrypting fixtures.
class ZipCipher {
public:
    explicit ZipCipher(const std::string &password)
    {
        for (unsigned char c : password)
            Update(c);
    }
    std::string Encrypt(const std::string &plain)
    {
        std::string out;
        for (unsigned char p : plain) {
            out.push_back(static_cast<char>(p ^ StreamByte()));
            Update(p);
        }
        return out;
    }

private:
    void Update(unsigned char c)
    {
        keys_[0] = Crc32Update(keys_[0], c);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc32Update(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
    }
    unsigned char StreamByte() const
    {
        uint16_t t = static_cast<uint16_t>((keys_[2] & 0xFFFF) | 2);
        return static_cast<unsigned char>(static_cast<uint16_t>(t * (t ^ 1)) >> 8);
    }
    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// One member as it is to be written; the defaults make a plain stored member.
struct ZipEntry {
    std::string name{};
    std::string data{};  // member data as packed (the plain bytes when a password is set)
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t time = (13 << 11) | (45 << 5) | 15;  // 13:45:30
    uint16_t date = (9 << 9) | (9 << 5) | 21;     // 09/21/89
    std::optional<uint32_t> crc{};                // default: CRC-32 of data
    std::optional<uint32_t> length{};             // default: data.size()
    std::string localExtra{}, centralExtra{}, centralComment{};
    uint32_t attributes = 0x20;
    std::string password{};  // non-empty: encrypted with the traditional cipher, flags bit 0 set
    std::string headerPlain = std::string(10, 'H');  // first 10 bytes of the encryption header
};

struct ZipImage {
    std::string bytes;
    std::vector<size_t> local;    // offset of every local header
    std::vector<size_t> central;  // offset of every central directory entry
    size_t end = 0;               // offset of the end record
};

inline ZipImage BuildZip(const std::vector<ZipEntry> &entries, const std::string &comment = "")
{
    ZipImage z;
    std::vector<std::string> packed;
    for (const ZipEntry &e : entries) {
        uint32_t crc = e.crc.value_or(Crc32(e.data));
        std::string data = e.data;
        if (!e.password.empty()) {
            std::string header = e.headerPlain;
            header.push_back(static_cast<char>((crc >> 16) & 0xFF));
            header.push_back(static_cast<char>(crc >> 24));
            data = ZipCipher(e.password).Encrypt(header + e.data);
        }
        z.local.push_back(z.bytes.size());
        z.bytes += "PK\3\4";
        AppendLe(z.bytes, 10, 2);
        AppendLe(z.bytes, e.flags | (e.password.empty() ? 0 : 1), 2);
        AppendLe(z.bytes, e.method, 2);
        AppendLe(z.bytes, e.time, 2);
        AppendLe(z.bytes, e.date, 2);
        AppendLe(z.bytes, crc, 4);
        AppendLe(z.bytes, static_cast<uint32_t>(data.size()), 4);
        AppendLe(z.bytes, e.length.value_or(static_cast<uint32_t>(e.data.size())), 4);
        AppendLe(z.bytes, static_cast<uint32_t>(e.name.size()), 2);
        AppendLe(z.bytes, static_cast<uint32_t>(e.localExtra.size()), 2);
        z.bytes += e.name + e.localExtra + data;
        packed.push_back(data);
    }
    size_t centralStart = z.bytes.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry &e = entries[i];
        z.central.push_back(z.bytes.size());
        z.bytes += "PK\1\2";
        AppendLe(z.bytes, 10, 2);  // made by
        AppendLe(z.bytes, 10, 2);  // needed
        // The central copies of flags, method, sizes and CRC are never used: make them differ.
        AppendLe(z.bytes, 0xFFFF, 2);
        AppendLe(z.bytes, 0xFFFF, 2);
        AppendLe(z.bytes, 0, 2);
        AppendLe(z.bytes, 0, 2);
        AppendLe(z.bytes, 0xDEADBEEF, 4);
        AppendLe(z.bytes, 0xFFFFFFFF, 4);
        AppendLe(z.bytes, 0xFFFFFFFF, 4);
        AppendLe(z.bytes, static_cast<uint32_t>(e.name.size()), 2);
        AppendLe(z.bytes, static_cast<uint32_t>(e.centralExtra.size()), 2);
        AppendLe(z.bytes, static_cast<uint32_t>(e.centralComment.size()), 2);
        AppendLe(z.bytes, 0, 2);  // disk
        AppendLe(z.bytes, 0, 2);  // internal attributes
        AppendLe(z.bytes, e.attributes, 4);
        AppendLe(z.bytes, static_cast<uint32_t>(z.local[i]), 4);
        z.bytes += e.name + e.centralExtra + e.centralComment;
    }
    z.end = z.bytes.size();
    z.bytes += "PK\5\6";
    AppendLe(z.bytes, 0, 4);
    AppendLe(z.bytes, static_cast<uint32_t>(entries.size()), 2);
    AppendLe(z.bytes, static_cast<uint32_t>(entries.size()), 2);
    AppendLe(z.bytes, static_cast<uint32_t>(z.end - centralStart), 4);
    AppendLe(z.bytes, static_cast<uint32_t>(centralStart), 4);
    AppendLe(z.bytes, static_cast<uint32_t>(comment.size()), 2);
    z.bytes += comment;
    return z;
}

inline const char *UnpackBanner()
{
    return "Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2 - Ver. 1.7 - 09/21/89\n\n";
}

// A folder with an emulated machine of its own, where archives are written and unpack runs;
// its work folder holds an empty out/ to extract into.
class UnpackBench {
public:
    UnpackBench() { fs::create_directories(dir_ / "work" / "out"); }

    fs::path Root() const { return dir_.path(); }  // holds only work/ and prefix/
    fs::path Work() const { return dir_ / "work"; }
    void Put(const std::string &name, const std::string &bytes) const { WriteFile(Work() / name, bytes); }

    // Runs unpack in the work folder; the result's output has the banner removed.
    RunResult Run(const std::vector<std::string> &args) const
    {
        RunResult r = RunProgram(UNPACK_EXE, args, Work(), {{"OS2_PREFIX", (dir_ / "prefix").string()}});
        const std::string banner = UnpackBanner();
        if (r.output.compare(0, banner.size(), banner) == 0)
            r.output.erase(0, banner.size());
        return r;
    }

private:
    TempDir dir_;
};

}  // namespace quarn_test
