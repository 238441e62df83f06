// The ZIP decoders in-process on every corpus member of methods 1 to 6, whole and cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "archive_bytes.h"
#include "corpus_manifest.h"
#include "decoder_harness.h"
#include "sha256.h"
#include "zip_explode.h"
#include "zip_unreduce.h"
#include "zip_unshrink.h"

namespace {

namespace fs = std::filesystem;
namespace corpus = quarn_test::corpus;
using quarn_test::GetLe;
const fs::path kCorpus = QUARN_CORPUS_DIR;

struct Member {
    std::string archive, name;  // name as stored
    USHORT method = 0, flags = 0;
    ULONG length = 0, crc = 0;
    std::string packed, sha256;
};

// Every member of the archive, read through its central directory and local headers.
std::vector<Member> ArchiveMembers(const std::string &archive)
{
    std::string zip = quarn_test::ReadFile(kCorpus / archive);
    std::vector<Member> members;
    // The search runs backward, so the last end record signature counts and equal bytes earlier in
    // the file do not. Without one the list stays empty.
    size_t end = zip.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos)
        return members;
    // The end record holds the directory's offset at byte 16. An entry is 46 fixed bytes plus
    // name, extra field and comment, and the walk stops at the first position without an entry
    // signature.
    for (size_t at = GetLe(zip, end + 16, 4); zip.compare(at, 4, "PK\1\2") == 0;
         at += 46 + GetLe(zip, at + 28, 2) + GetLe(zip, at + 30, 2) + GetLe(zip, at + 32, 2)) {
        size_t local = GetLe(zip, at + 42, 4);
        Member m;
        m.archive = archive;
        m.name = zip.substr(at + 46, GetLe(zip, at + 28, 2));
        // Flags, method, CRC and both sizes come from the local header, so that header must hold
        // the real values; the central entry gives only the name and the offset.
        m.flags = static_cast<USHORT>(GetLe(zip, local + 6, 2));
        m.method = static_cast<USHORT>(GetLe(zip, local + 8, 2));
        m.crc = GetLe(zip, local + 14, 4);
        m.length = GetLe(zip, local + 22, 4);
        // The name and extra lengths are read again here because the local extra field may differ
        // in length from the central one. With a 12-byte name and no extra field the data start at
        // local + 42.
        size_t data = local + 30 + GetLe(zip, local + 26, 2) + GetLe(zip, local + 28, 2);
        m.packed = zip.substr(data, GetLe(zip, local + 18, 4));
        members.push_back(m);
    }
    return members;
}

// Corpus members of the given methods, with the sha256 of their true contents.
std::vector<Member> CorpusMembers(USHORT firstMethod, USHORT lastMethod)
{
    std::vector<Member> found;
    for (const auto &archive : corpus::MembersByArchive("ZIP"))
        for (Member &m : ArchiveMembers(archive.first)) {
            const corpus::ManifestRow *row = corpus::FindMember(m.archive, m.name);
            // Bit 0 of the flags marks an encrypted member, whose packed bytes the decoders could
            // not read directly. Members without a manifest row have no hash to compare with.
            if (m.method >= firstMethod && m.method <= lastMethod && (m.flags & 1) == 0 && row != nullptr) {
                m.sha256 = row->sha256;
                found.push_back(m);
            }
        }
    return found;
}

void (*DecoderFor(USHORT method))(void)
{
    // Any method other than 1 and 6 gets the unreduce decoder, so callers must keep to 1 to 6.
    return method == 1 ? unshrink_member : method == 6 ? explode_member : unreduce_member;
}

// The packed data are passed apart from the member, so a shortened copy can run with the full
// member's length, flags and method.
quarn_test::DecodeResult Decode(const Member &m, const std::string &packed)
{
    return quarn_test::RunDecoder(packed, DecoderFor(m.method), m.length, m.flags, m.method);
}

void ExpectTrueContents(USHORT firstMethod, USHORT lastMethod)
{
    QUARN_SKIP_WITHOUT_CORPUS();
    std::vector<Member> members = CorpusMembers(firstMethod, lastMethod);
    // An empty list would let the loop below pass without decoding anything.
    ASSERT_FALSE(members.empty());
    for (const Member &m : members) {
        SCOPED_TRACE(m.archive + " " + m.name);
        auto result = Decode(m, m.packed);
        EXPECT_EQ(result.output.size(), m.length);
        EXPECT_EQ(quarn_test::Sha256Hex(result.output), m.sha256);
        // The decoder leaves its CRC register uninverted, while the header stores the inverted
        // value.
        EXPECT_EQ(~result.crc32, m.crc);
    }
}

TEST(ZipDecodersCorpus, ShrunkMembers) { ExpectTrueContents(1, 1); }
TEST(ZipDecodersCorpus, ReducedMembers) { ExpectTrueContents(2, 5); }
TEST(ZipDecodersCorpus, ImplodedMembers) { ExpectTrueContents(6, 6); }

// Data cut short: the decoder ends at once, and what it wrote begins with the true contents
// (shrunk members: is exactly a beginning of them, as a code missing bits is never used).
TEST(ZipDecodersCorpus, TruncatedMembersEndCleanly)
{
    QUARN_SKIP_WITHOUT_CORPUS();
    struct Case {
        const char *archive, *name;
    } cases[] = {
        {"HWSHRINK.ZIP", "TESTDAT3.TXT"},
        {"HWREDUCE.ZIP", "TESTDAT3.TXT"},
        {"Zip.reduce1.zip", "TEST.EXE"},
        {"lorem-ipsum-implode.zip", "LOREM.TXT"},
        {"imploding-4Kdict-2trees.zip", "HEADER.TXT"},
    };
    for (const auto &c : cases) {
        std::vector<Member> members = ArchiveMembers(c.archive);
        auto it = std::find_if(members.begin(), members.end(), [&](const Member &m) { return m.name == c.name; });
        ASSERT_NE(it, members.end()) << c.archive;
        // The reference is this decoder's own output for the uncut data, not the manifest's hash.
        std::string whole = Decode(*it, it->packed).output;
        for (size_t cut : {size_t{0}, size_t{1}, it->packed.size() / 3, it->packed.size() - 1}) {
            SCOPED_TRACE(testing::Message() << c.archive << " " << c.name << " cut to " << cut);
            auto result = Decode(*it, it->packed.substr(0, cut));
            EXPECT_TRUE(result.endOfInput == -1 || result.output.size() >= it->length);
            // A copy begun below the length is written in full. The longest for method 2 is 127 +
            // 255 + 3 = 385 bytes.
            EXPECT_LE(result.output.size(), it->length + 385);
            // For other methods than 1, only the cut by one byte compares contents, and only the
            // first half: 1000 packed bytes giving 3000 compare 1500 at cut 999 and none at cut
            // 333.
            size_t sure = it->method == 1 ? result.output.size() : cut + 1 == it->packed.size() ? it->length / 2 : 0;
            EXPECT_TRUE(result.output.compare(0, sure, whole, 0, sure) == 0) << "first " << sure << " bytes differ";
        }
    }
}

}  // namespace
