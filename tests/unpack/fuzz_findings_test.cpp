// Inputs the fuzz targets found faults with (kept in tests/fixtures/fuzz/), and what they must give now.
#include <gtest/gtest.h>

#include <chrono>

#include "decoder_harness.h"

namespace {

using quarn_test::ReadFile;
using quarn_test::RunDecoder;

std::string Fixture(const std::string &target, const std::string &name)
{
    return ReadFile(std::string(QUARN_SOURCE_DIR) + "/tests/fixtures/fuzz/" + target + "/" + name);
}

// The keystream byte is the middle byte of a 16-bit product, which as int arithmetic overflowed.
TEST(FuzzFindings, CipherKeystreamOfLargeProducts)
{
    const struct {
        ULONG key2;
        BYTE expected;
    } cases[] = {{0x1234, 0xB5}, {0xFFFF, 0x00}, {0xFFFD, 0x00}, {0x8000, 0x80}, {0xABCD8000, 0x80}, {0, 0}};
    for (const auto &c : cases) {
        zip_keys[2] = c.key2;
        EXPECT_EQ(decrypt_byte(), c.expected) << std::hex << c.key2;
    }
}

TEST(FuzzFindings, CipherOverflowInputDecrypts)
{
    // A password length byte, then three bytes enciphered with the empty password.
    std::string input = Fixture("zip_cipher", "keystream-overflow");
    ASSERT_EQ(input.size(), 4u);
    set_initial_zip_keys("");
    memcpy(zip_keys, initial_zip_keys, sizeof zip_keys);
    auto result = RunDecoder(input.substr(1), copy_stored_crc32, 0, 1);
    EXPECT_EQ(result.output, std::string("\x86\xD3\x20", 3));
    EXPECT_EQ(result.endOfInput, -1);
}

// -lh1- members that claim gigabytes from a few packed bytes (a fuzz input, and the 41-byte archive
// of a report): testing them ends at once with the CRC failure, where it once decoded zero bits
// for minutes.
TEST(FuzzFindings, LzhMembersClaimingGigabytesEndAtTheirData)
{
    for (const char *name : {"lzh-member-claims-2gib", "lzh-8-bytes-claim-4gib"}) {
        SCOPED_TRACE(name);
        quarn_test::TempDir dir;
        quarn_test::WriteFile(dir / "A.LZH", Fixture("zip_archive", name));
        auto start = std::chrono::steady_clock::now();
        quarn_test::RunResult r = quarn_test::RunProgram(
            "/usr/bin/timeout", {"20", UNPACK_EXE, "-t", "A.LZH"}, dir.path(), {{"OS2_PREFIX", (dir / "prefix").string()}});
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
        EXPECT_NE(r.status, 124);
        EXPECT_NE(r.output.find(" - Error!  Fails CRC check\n"), std::string::npos) << r.output;
    }
}

}  // namespace
