// make_seeds: the fuzz targets' first inputs, from archives (their members' packed streams, and the
// small archives whole) and from the encoders' output on small samples.
//
//   make_seeds OUTDIR ARCHIVE...   writes OUTDIR/<target>/<n> files
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "encoders.h"
#include "sample_shapes.h"

namespace fs = std::filesystem;

namespace {

// Builds the seed files by pulling packed member streams out of real archives and by packing small
// samples with the encoders. Each seed starts with the header bytes its fuzz target reads first,
// so the prefixes here must match the way those targets decode them. Both sources end in Seed,
// which needs g_outDir set beforehand and names files from the one counter g_count.
constexpr size_t kStreamMax = 16384;  // a decoder's seed: enough for several blocks
constexpr size_t kArchiveMax = 65536; // the largest archive taken whole

fs::path g_outDir;
int g_count;

// Only the stream is cut to kStreamMax; the prefix is written whole. The counter runs across all
// targets, so numbers within one folder can have gaps.
void Seed(const std::string &target, const std::string &prefix, const std::string &stream)
{
    fs::create_directories(g_outDir / target);
    std::ofstream out(g_outDir / target / std::to_string(++g_count), std::ios::binary);
    out << prefix << stream.substr(0, kStreamMax);
}

// Low byte first, as the targets read it: 3000 is 0x0BB8 and gives B8 0B 00. Bits above the 24th
// are dropped.
std::string Le24(size_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16)};
}

uint32_t Get16(const std::string &s, size_t at)
{
    // The casts stop bytes from 0x80 up from being sign-extended where char is signed.
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}
uint32_t Get32(const std::string &s, size_t at) { return Get16(s, at) | Get16(s, at + 2) << 16; }

// The seed of a ZIP member's packed bytes for the target of its method.
void ZipStream(uint16_t method, uint16_t flags, size_t length, const std::string &data)
{
    // Encryption is tested before the method, since an encrypted stream means nothing to a
    // decoder. The zero prefix is an empty password's length. For reduced members method - 2
    // undoes the target's 2 + byte % 4, so method 5 is stored as 3.
    if (flags & 1)
        Seed("zip_cipher", std::string(1, '\0'), data);
    else if (method == 1)
        Seed("zip_unshrink", "", data);
    else if (method >= 2 && method <= 5)
        Seed("zip_unreduce", std::string(1, static_cast<char>(method - 2)) + Le24(length), data);
    else if (method == 6)
        Seed("zip_explode", std::string(1, static_cast<char>(flags & 6)) + Le24(length), data);
}

void ZipMembers(const std::string &a)
{
    // Looks for local header signatures at every offset instead of following the central
    // directory, so a damaged archive still gives seeds.
    for (size_t at = 0; at + 30 <= a.size(); at++) {
        if (a.compare(at, 4, "PK\x03\x04") != 0)
            continue;
        // The data follows the 30 fixed bytes, the name and the extra field. The check below keeps
        // substr from throwing; a packed size running past the end is simply cut.
        size_t data = at + 30 + Get16(a, at + 26) + Get16(a, at + 28);
        if (data <= a.size())
            ZipStream(static_cast<uint16_t>(Get16(a, at + 8)), static_cast<uint16_t>(Get16(a, at + 6)),
                      Get32(a, at + 22), a.substr(data, Get32(a, at + 18)));
    }
}

void ArcStream(int method, size_t length, const std::string &data)
{
    // The prefixes undo the targets' 5 + byte % 3 and 8 + (byte & 1). Other methods give no seed.
    if (method == 3)
        Seed("arc_unpack", "", data);
    else if (method == 4)
        Seed("arc_squeeze", Le24(length), data);
    else if (method >= 5 && method <= 7)
        Seed("arc_crunch", std::string(1, static_cast<char>(method - 5)), data);
    else if (method == 8 || method == 9)
        Seed("arc_lzw", std::string(1, static_cast<char>(method - 8)), data);
}

void ArcMembers(const std::string &a)
{
    // Stops at the first place without the 0x1A mark or with a method below 2; method 0 ends an
    // ARC archive, and method 1 has a shorter header.
    for (size_t at = 0; at + 29 <= a.size() && a[at] == 0x1A && a[at + 1] >= 2;) {
        size_t packed = Get32(a, at + 15);
        ArcStream(a[at + 1], Get32(a, at + 25), a.substr(at + 29, packed));
        at += 29 + packed;
    }
}

void LzhMembers(const std::string &a)
{
    for (size_t at = 0; at + 22 <= a.size() && a[at] != 0;) {
        // The header's length byte leaves out its own first two bytes, so a value of 32 at offset
        // 0 puts the data at 34.
        size_t packed = Get32(a, at + 7), data = at + 2 + static_cast<uint8_t>(a[at]);
        if (a.compare(at + 2, 5, "-lh1-") == 0 && data <= a.size())
            Seed("lzh_melt", Le24(Get32(a, at + 11) & 0x1FFFF), a.substr(data, packed));
        // Moves on by at least two bytes, so the walk ends even on zero sizes.
        at = data + packed;
    }
}

void FromArchive(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string a = ss.str(), ext = path.extension().string();
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Any extension other than these three is treated as ARC.
    const char *walker = ext == ".zip" ? "zip_archive" : ext == ".lzh" || ext == ".lha" ? "lzh_archive" : "arc_archive";
    // An archive above the limit is not stored whole, but its members are still taken below.
    if (a.size() <= kArchiveMax) {
        fs::create_directories(g_outDir / walker);
        std::ofstream(g_outDir / walker / std::to_string(++g_count), std::ios::binary) << a;
    }
    if (ext == ".zip")
        ZipMembers(a);
    else if (ext == ".lzh" || ext == ".lha")
        LzhMembers(a);
    else
        ArcMembers(a);
}

// Every method's encoder on small samples; an encoder not yet written gives nothing.
void FromEncoders()
{
    using namespace quarn_tools;
    // The last sample needs its explicit length, or the string would end at the embedded NUL after
    // two bytes.
    for (const std::string &s : {quarn_test::SampleText(3000), quarn_test::SampleRuns(2000),
                                 quarn_test::SampleRandom(700), std::string("\x90\x90\x00\x90\x01\x10", 6)}) {
        auto add = [](const std::string &target, const std::string &prefix, const std::string &packed) {
            if (!packed.empty())
                Seed(target, prefix, packed);
        };
        add("zip_unshrink", "", ZipShrink(s));
        for (int factor = 1; factor <= 4; factor++)
            add("zip_unreduce", std::string(1, static_cast<char>(factor - 1)) + Le24(s.size()), ZipReduce(s, factor));
        // Doubling fl moves its two bits to where the target's mask of 6 expects them: fl 3
        // becomes 6, with both options on.
        for (int fl = 0; fl < 4; fl++)
            add("zip_explode", std::string(1, static_cast<char>(fl * 2)) + Le24(s.size()),
                ZipImplode(s, ImplodeOptions{(fl & 1) != 0, (fl & 2) != 0}));
        // The length byte 4 and the password come first, so the target derives its keys from the
        // same password the data was encrypted with.
        add("zip_cipher", std::string("\x04pass", 5), ZipEncrypt(s, "pass", 0, 1));
        add("arc_unpack", "", ArcPack(s));
        add("arc_squeeze", Le24(s.size()), ArcSqueeze(s));
        for (int m = 5; m <= 7; m++)
            add("arc_crunch", std::string(1, static_cast<char>(m - 5)), ArcCrunchOld(s, m));
        add("arc_lzw", std::string(1, '\0'), ArcCrunch(s));
        add("arc_lzw", std::string(1, '\1'), ArcSquash(s));
        add("lzh_melt", Le24(s.size()), LzhFreeze1(s));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_seeds OUTDIR ARCHIVE...\n");
        return 2;
    }
    g_outDir = argv[1];
    for (int i = 2; i < argc; i++)
        FromArchive(argv[i]);
    FromEncoders();
    std::printf("%d seeds in %s\n", g_count, argv[1]);
    return 0;
}
