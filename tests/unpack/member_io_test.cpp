// The member reader and writer: bounds, truncation, CRCs, the window mode, the cipher, output files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decoder_harness.h"
#include "unpack.h"

using namespace quarn_test;

namespace {

SHORT g_mode;

void CopyDecoder()
{
    for (;;) {
        BYTE b = read_member_byte();
        if (end_of_input)
            return;
        put_output_byte(g_mode, b);
    }
}

std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

TEST(MemberIo, CopiesEveryByteOnceInEachMode)
{
    for (SHORT mode : {0, 1, -1}) {
        for (size_t size : {0u, 1u, 16384u, 16385u, 32768u, 32769u, 57344u, 100000u}) {
            g_mode = mode;
            std::string data = Pattern(size);
            DecodeResult r = RunDecoder(data, CopyDecoder);
            EXPECT_EQ(r.output, data) << "mode " << mode << " size " << size;
            EXPECT_EQ(r.endOfInput, -1);
        }
    }
}

TEST(MemberIo, StoredCopyMatchesTheByteWriter)
{
    for (size_t size : {0u, 5u, 16384u, 32767u, 32768u, 40000u, 100001u}) {
        std::string data = Pattern(size);
        g_mode = 0;
        DecodeResult bytewise16 = RunDecoder(data, CopyDecoder);
        DecodeResult block16 = RunDecoder(data, copy_stored_crc16);
        g_mode = 1;
        DecodeResult bytewise32 = RunDecoder(data, CopyDecoder);
        DecodeResult block32 = RunDecoder(data, copy_stored_crc32);
        EXPECT_EQ(block16.output, data) << size;
        EXPECT_EQ(block32.output, data) << size;
        EXPECT_EQ(block16.crc16, bytewise16.crc16) << size;
        EXPECT_EQ(block32.crc32, bytewise32.crc32) << size;
        EXPECT_EQ(block32.endOfInput, -1);
    }
}

TEST(MemberIo, CrcsMatchTheStandardCheckValues)
{
    g_mode = 0;
    EXPECT_EQ(RunDecoder("123456789", CopyDecoder).crc16, 0xBB3D);  // CRC-16/ARC check value
    g_mode = 1;
    EXPECT_EQ(~RunDecoder("123456789", CopyDecoder).crc32, 0xCBF43926u);  // CRC-32 check value
}

TEST(MemberIo, ReaderStopsAtThePackedSize)
{
    // The member is 5 bytes of a longer file: the reader must not hand out what follows.
    static BYTE in[INPUT_BUFFER_SIZE], out[OUTPUT_BUFFER_SIZE];
    TempDir dir;
    WriteFile(dir / "a.bin", "HELLOWORLD");
    USHORT action;
    ASSERT_EQ(DosOpen((dir / "a.bin").c_str(), &archive_handle, &action, 0, 0, FILE_OPEN, OPEN_SHARE_DENYNONE, 0), 0);
    input_buffer = in;
    output_buffer = out;
    buffered_count = 0;
    packed_remaining = 5;
    end_of_input = 0;
    member_flags = 0;
    std::string got;
    for (;;) {
        BYTE b = read_member_byte();
        if (end_of_input)
            break;
        got.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(got, "HELLO");
    // A lying packed size past the end of the file ends the member with what was there.
    ULONG pos = 0;
    ASSERT_EQ(DosChgFilePtr(archive_handle, 0, FILE_BEGIN, &pos), 0);
    packed_remaining = 1000000;
    end_of_input = 0;
    got.clear();
    for (;;) {
        BYTE b = read_member_byte();
        if (end_of_input)
            break;
        got.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(got, "HELLOWORLD");
    DosClose(archive_handle);
}

TEST(MemberIo, CopyMatchAcrossTheWindowFlush)
{
    // Window mode keeps 8192 bytes of history across every flush of the buffer.
    static BYTE out[OUTPUT_BUFFER_SIZE];
    output_buffer = out;
    run_mode = 'T';
    output_fill = 0;
    output_crc_mark = 0;
    output_count = 0;
    crc32_register = 0xFFFFFFFF;
    std::string expected;
    for (int i = 0; i < 8000; i++) {
        BYTE b = static_cast<BYTE>(i * 13);
        put_output_byte(-1, b);
        expected.push_back(static_cast<char>(b));
    }
    // Repeat the last 8000 bytes until well past two flushes.
    for (int round = 0; round < 10; round++) {
        USHORT from = static_cast<USHORT>(output_fill - 8000);
        zip_copy_match(-1, from, 8000);
        expected += expected.substr(expected.size() - 8000);
    }
    EXPECT_EQ(output_count, expected.size());
    ASSERT_GE(output_fill, 8000);
    EXPECT_EQ(std::memcmp(out + output_fill - 8000, expected.data() + expected.size() - 8000, 8000), 0);
}

TEST(MemberIo, CipherRoundTrip)
{
    // Encrypt with the same key schedule, then let the reader decrypt it.
    std::string plain = "The quick brown fox jumps over the lazy dog, 40 times over." + Pattern(40000);
    set_initial_zip_keys("Secret");
    std::string cipher = plain;
    for (auto &c : cipher) {
        BYTE p = static_cast<BYTE>(c);
        c = static_cast<char>(p ^ decrypt_byte());
        update_keys(p);
    }
    ASSERT_NE(cipher, plain);
    for (int i = 0; i < 3; i++)
        zip_keys[i] = initial_zip_keys[i];
    g_mode = 1;
    EXPECT_EQ(RunDecoder(cipher, CopyDecoder, 0, 1).output, plain);
}

}  // namespace
