// The member reader and writer: bounds, truncation, CRCs, the window mode, the cipher, output files, -n.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "archive_builders.h"
#include "decoder_harness.h"
#include "unpack.h"
#include "unpack_sandbox.h"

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

time_t MtimeOf(const fs::path &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

// -n over a file already there, for each kind: only one older than the member is replaced. The
// existing file's time is set on the host, seconds from the member's date and time.
TEST(MemberIo, NewerOnlyReplacesOnlyAnOlderFile)
{
    ScopedTimeZone zone;
    const time_t member = LocalTime(build::kDosDate, build::kDosTime);
    const struct {
        const char *what;
        time_t offset;  // of the existing file's last-write time from the member's
        bool replaced;
    } cases[] = {
        {"a day older", -86400, true},
        {"same date, two seconds older", -2, true},
        {"same date and time", 0, false},
        {"same date, two seconds newer", 2, false},
        {"a day newer", 86400, false},
    };
    const std::vector<build::Member> members = {{"F.TXT", "the member's contents\n"}};
    const struct {
        const char *archive;
        std::string bytes;
    } kinds[] = {{"A.ZIP", build::Zip(members)}, {"A.LZH", build::Lzh(members)}, {"A.ARC", build::Arc(members)}};
    for (const auto &kind : kinds) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind.archive) + ", existing file " + c.what);
            UnpackSandbox box;
            WriteFile(box.Work() / kind.archive, kind.bytes);
            const fs::path file = box.Work() / "F.TXT";
            WriteFile(file, "the file already there\n");
            const struct timespec times[2] = {{member + c.offset, 0}, {member + c.offset, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
            RunResult r = box.Run({"-n", kind.archive});
            if (c.replaced) {
                EXPECT_NE(r.output.find("Extracting  F.TXT - ok\n"), std::string::npos) << r.output;
                EXPECT_EQ(ReadFile(file), members[0].data);
                EXPECT_EQ(MtimeOf(file), member);
            } else {
                EXPECT_NE(r.output.find("\n            F.TXT - not overwritten\n"), std::string::npos) << r.output;
                EXPECT_EQ(r.output.find("Extracting"), std::string::npos) << r.output;
                EXPECT_EQ(ReadFile(file), "the file already there\n");
                EXPECT_EQ(MtimeOf(file), member + c.offset);
            }
        }
    }
}

// Under -d a folder name the host cannot hold (90 box-drawing characters of code page 850 are 270
// bytes of UTF-8, over the 255 of a host name) is taken as a missing folder: the folders before it
// are made, the member cannot be, and the walk goes on.
TEST(MemberIo, FolderNameTooLongForTheHostIsTakenAsAMissingFolder)
{
    const std::string tooLong(90, '\xC4');
    UnpackSandbox box;
    WriteFile(box.Work() / "A.ZIP", build::Zip({{"NEW\\" + tooLong + "\\F.TXT", "lost\n"}, {"NEXT\\G.TXT", "kept\n"}}));
    RunResult r = box.Run({"-d", "A.ZIP"});
    EXPECT_NE(r.output.find("\nUnable to create output file NEW\\"), std::string::npos) << r.output;
    ASSERT_TRUE(fs::is_directory(box.Work() / "NEW")) << r.output;
    EXPECT_TRUE(fs::is_empty(box.Work() / "NEW"));
    EXPECT_EQ(ReadFile(box.Work() / "NEXT" / "G.TXT"), "kept\n") << r.output;
}

// A one-member ARC or LZH archive of `data` whose stored CRC-16 is that of the data xor `crcFlip`.
std::string Crc16Archive(bool arc, const std::string &data, uint16_t crcFlip)
{
    const std::string name = "F.TXT";
    const std::vector<build::Member> members = {{name, data}};
    std::string bytes = arc ? build::Arc(members) : build::Lzh(members);
    const size_t at = arc ? 23 : 22 + name.size();  // the CRC field of the one header
    PutLe(bytes, at, GetLe(bytes, at, 2) ^ crcFlip, 2);
    if (!arc) {
        unsigned sum = 0;
        for (size_t i = 2; i < 2u + static_cast<unsigned char>(bytes[0]); i++)
            sum += static_cast<unsigned char>(bytes[i]);
        bytes[1] = static_cast<char>(sum & 0xFF);
    }
    return bytes;
}

// The CRC-16 verdict of ARC and LZH members turns on a single bit: of the data, or of either byte
// of the stored CRC.
TEST(MemberIo, Crc16VerdictTurnsOnOneBit)
{
    const std::string data = "CRC-16 guards every bit of this member.";
    const struct {
        const char *what;
        size_t byte;   // data byte whose bit is flipped after the CRC was taken (npos: none)
        int bit;
        uint16_t crcFlip;
        bool ok;
    } cases[] = {
        {"as stored", std::string::npos, 0, 0, true},
        {"lowest bit of the first byte", 0, 0, 0, false},
        {"highest bit of the last byte", data.size() - 1, 7, 0, false},
        {"a bit in the middle", data.size() / 2, 3, 0, false},
        {"lowest bit of the stored CRC", std::string::npos, 0, 0x0001, false},
        {"highest bit of the stored CRC", std::string::npos, 0, 0x8000, false},
    };
    for (bool arc : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(arc ? "ARC, " : "LZH, ") + c.what);
            std::string bytes = Crc16Archive(arc, data, c.crcFlip);
            if (c.byte != std::string::npos) {
                size_t at = bytes.find(data) + c.byte;
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << c.bit));
            }
            UnpackSandbox box;
            const char *archive = arc ? "A.ARC" : "A.LZH";
            WriteFile(box.Work() / archive, bytes);
            RunResult tested = box.Run({"-t", archive});
            EXPECT_NE(tested.output.find(c.ok ? "Testing F.TXT - ok\n" : "Testing F.TXT - Error!  Fails CRC check\n"),
                      std::string::npos)
                << tested.output;
            RunResult extracted = box.Run({archive});
            EXPECT_NE(extracted.output.find(c.ok ? "Extracting  F.TXT - ok\n"
                                                 : "Extracting  F.TXT - Warning!  Fails CRC check\n"),
                      std::string::npos)
                << extracted.output;
        }
    }
}

}  // namespace
