// Test FAT images: made with mkfs.fat and mtools, then read or damaged byte by byte.
#pragma once

#include "test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kernel_test {

inline std::string Tool(const std::string &name)
{
    for (const char *dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"})
        if (std::filesystem::exists(std::string(dir) + name))
            return std::string(dir) + name;
    return name;
}

// Runs a tool directly (no shell) and fails the test when it does not succeed.
inline void RunTool(const std::string &name, const std::vector<std::string> &args)
{
    quarn_test::RunResult r =
        quarn_test::RunProgram(Tool(name), args, std::filesystem::temp_directory_path(), {{"MTOOLS_SKIP_CHECK", "1"}});
    ASSERT_EQ(r.status, 0) << name << ": " << r.output;
}

// A fresh image: FAT12 as a 1.44 MB diskette, or FAT16 with one sector per cluster.
inline void MakeImage(const std::string &path, int fatBits, const std::string &label)
{
    std::vector<std::string> args{"-C", "-F", std::to_string(fatBits)};
    if (fatBits == 16)
        args.insert(args.end(), {"-s", "1"});
    if (!label.empty())
        args.insert(args.end(), {"-n", label});
    args.insert(args.end(), {path, fatBits == 12 ? "1440" : "8192"});
    RunTool("mkfs.fat", args);
}

// Copies a host file in, keeping its time; dest is like "::/SUB/NAME.TXT".
inline void PutFile(const std::string &image, const std::string &host, const std::string &dest)
{
    RunTool("mcopy", {"-i", image, "-m", host, dest});
}

inline void MakeDir(const std::string &image, const std::string &dest) { RunTool("mmd", {"-i", image, dest}); }

// The layout of an image as its boot sector tells it, and byte patches for damaging it.
struct ImageBytes {
    std::string path;
    std::vector<uint8_t> bytes;

    explicit ImageBytes(const std::string &p) : path(p)
    {
        std::string s = quarn_test::ReadFile(p);
        bytes.assign(s.begin(), s.end());
    }
    void Save() const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    unsigned Word(size_t off) const { return bytes[off] | bytes[off + 1] << 8; }
    void SetWord(size_t off, unsigned w)
    {
        bytes[off] = static_cast<uint8_t>(w);
        bytes[off + 1] = static_cast<uint8_t>(w >> 8);
    }
    size_t Sector() const { return Word(11); }
    size_t FatOffset() const { return Word(14) * Sector(); }
    size_t RootOffset() const { return FatOffset() + bytes[16] * Word(22) * Sector(); }
    size_t DataOffset() const { return RootOffset() + Word(17) * 32; }
    size_t ClusterSize() const { return Sector() * bytes[13]; }
    bool Fat12() const
    {
        size_t cSectors = Word(19) ? Word(19) : Word(32) | size_t(Word(34)) << 16;
        return (cSectors - DataOffset() / Sector()) / bytes[13] < 4085;
    }
    // The root entry whose 11-byte name starts with prefix.
    size_t RootEntry(const std::string &prefix) const
    {
        for (size_t off = RootOffset(); off < DataOffset(); off += 32)
            if (std::string(reinterpret_cast<const char *>(&bytes[off]), prefix.size()) == prefix)
                return off;
        ADD_FAILURE() << "no root entry " << prefix;
        return RootOffset();
    }
    unsigned Fat(unsigned n) const
    {
        if (!Fat12())
            return Word(FatOffset() + n * 2);
        unsigned w = Word(FatOffset() + n + n / 2);
        return n & 1 ? w >> 4 : w & 0xFFF;
    }
    void SetFat(unsigned n, unsigned v)
    {
        if (!Fat12())
            return SetWord(FatOffset() + n * 2, v);
        size_t off = FatOffset() + n + n / 2;
        unsigned w = Word(off);
        SetWord(off, n & 1 ? (w & 0x000F) | v << 4 : (w & 0xF000) | (v & 0xFFF));
    }
};

}  // namespace kernel_test
