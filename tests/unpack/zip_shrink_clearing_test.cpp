// The shrink encoder clears the table's leaves once every code is in use, as the archivers of the time did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_bytes.h"
#include "encoders.h"
#include "reference_decoders.h"
#include "sample_shapes.h"
#include "test_machine.h"

namespace {

using quarn_test::ShrinkStreamCounts;

// The packed data of the first shrunk member of a ZIP file, from its local header.
std::string FirstShrunkMember(const std::string &zip, const std::string &name)
{
    for (size_t at = zip.find("PK\3\4"); at != std::string::npos; at = zip.find("PK\3\4", at + 4)) {
        uint32_t method = quarn_test::GetLe(zip, at + 8, 2), packed = quarn_test::GetLe(zip, at + 18, 4);
        uint32_t nameLength = quarn_test::GetLe(zip, at + 26, 2), extra = quarn_test::GetLe(zip, at + 28, 2);
        if (method == 1 && zip.compare(at + 30, nameLength, name) == 0)
            return zip.substr(at + 30 + nameLength + extra, packed);
    }
    return {};
}

// A shrunk member of the corpus that fills its table: the archiver clears it the moment the last
// code is taken, before any code comes to a full table, and sends no code whose entry hangs from a
// code the clearing freed.
TEST(ZipShrinkClearing, TheArchiversClearedWhenTheTableFilled)
{
    std::string packed = FirstShrunkMember(quarn_test::ReadFile(std::string(QUARN_CORPUS_DIR) + "/HWSHRINK.ZIP"),
                                           "TESTDAT3.TXT");
    ASSERT_FALSE(packed.empty());
    ShrinkStreamCounts counts;
    EXPECT_EQ(quarn_test::ReferenceUnshrink(packed, &counts).size(), 81410u);
    EXPECT_EQ(counts.clearings, 2);
    EXPECT_EQ(counts.mostInUseAtClearing, 8192u - 257u);
    EXPECT_EQ(counts.codesToAFullTable, 0);
    EXPECT_EQ(counts.codesHangingFromFreeCodes, 0);
}

// Data that fill the table again and again, incompressible ones above all (every code a new
// string): each time the encoder clears right after the code that fills it, and the members
// still give their data back.
TEST(ZipShrinkClearing, NoCodeComesToAFullTable)
{
    const std::pair<const char *, std::string> cases[] = {
        {"random bytes", quarn_test::SampleRandom(600000, 7)},
        {"text", quarn_test::SampleText(900000, 4)},
        {"text, then random bytes", quarn_test::SampleText(200000, 5) + quarn_test::SampleRandom(300000, 8)},
    };
    for (const auto &[what, data] : cases) {
        SCOPED_TRACE(what);
        std::string packed = quarn_tools::ZipShrink(data);
        ShrinkStreamCounts counts;
        std::string decoded = quarn_test::ReferenceUnshrink(packed, &counts);
        EXPECT_TRUE(decoded == data);
        EXPECT_GE(counts.clearings, 1);
        EXPECT_EQ(counts.codesToAFullTable, 0);
        EXPECT_EQ(counts.mostInUseAtClearing, 8192u - 257u);
        EXPECT_EQ(counts.codesHangingFromFreeCodes, 0);
    }
}

// A clearing may free the code just sent, which the extractor still takes as the prefix of the next
// entry; that entry's string is then whatever the code is given next, and may loop (a 32 MiB
// member of programs and libraries stopped short so). The encoder keeps such entries but never
// sends them. The corpus's unpacked files, programs and texts, 20 MB: with the entries sent, ten
// such codes went out.
TEST(ZipShrinkClearing, NoEntryHangingFromAFreedCodeIsSent)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(std::string(QUARN_CORPUS_DIR) + "/expected"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string data;
    for (const auto &file : files)
        data += quarn_test::ReadFile(file);
    ASSERT_GT(data.size(), 16u << 20);
    std::string packed = quarn_tools::ZipShrink(data);
    ShrinkStreamCounts counts;
    EXPECT_TRUE(quarn_test::ReferenceUnshrink(packed, &counts) == data);
    EXPECT_GT(counts.clearings, 1000);
    EXPECT_EQ(counts.codesHangingFromFreeCodes, 0);
}

}  // namespace
