// Reading, writing and seeking through the file wrappers, the open styles of OpenFile and ChangeDirectory.
#include "pm_fixture.h"

#include <cstring>

namespace pm_test {
namespace {

// Runs the file wrappers on real files in the fixture's temporary folder and compares three
// things: the value returned, the boxes recorded by the fake window calls, and what is left on
// disk. Table-driven tests that expect boxes call ClearFakePm at the start of each row, so a row
// sees only its own. The two helpers supply a read-only handle to misuse and a probe for handles
// left open.
class Files : public PmTest {
protected:
    // A handle that refuses what it is not open for: read-only on a file of ten bytes.
    HFILE OpenForReading(const std::string &leaf)
    {
        WriteFile(tmp_ / leaf, "0123456789");
        HFILE hf = OpenFile(Name(leaf).c_str(), nullptr, OPENFILE_READ);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one. After a failed open the caller still receives
        // OPENFILE_FAILED.
        EXPECT_NE(hf, OPENFILE_FAILED);
        return hf;
    }
    // Nothing has the file open: an open that denies everyone else succeeds.
    bool NoHandleOpenOn(const std::string &leaf)
    {
        HFILE hf = 0;
        USHORT usAction = 0;
        // FILE_OPEN opens existing files only, so a missing file also gives false. The probe
        // closes its own handle at once, or it would block the next open itself.
        if (DosOpen(Name(leaf).c_str(), &hf, &usAction, 0, 0, FILE_OPEN, OPEN_SHARE_DENYREADWRITE | 2, 0))
            return false;
        DosClose(hf);
        return true;
    }
};

TEST_F(Files, ReadWriteAndSeekGiveCountsAndPositions)
{
    HFILE hf = OpenFile(Name("data.bin").c_str(), nullptr, OPENFILE_READWRITE);
    ASSERT_NE(hf, OPENFILE_FAILED);
    EXPECT_EQ(_lwrite(hf, "Hello, world", 12), 12);
    EXPECT_EQ(_llseek(hf, 7, FILE_BEGIN), 7);
    char sz[32] = {};
    // Twelve bytes were written and the position is 7, so 5 of the 32 asked for remain. The zeroed
    // buffer supplies the terminator for the string comparison.
    EXPECT_EQ(_lread(hf, sz, sizeof sz), 5) << "a short read is no failure";
    EXPECT_STREQ(sz, "world");
    EXPECT_EQ(_lread(hf, sz, sizeof sz), 0) << "end of file";
    // Positions in the 12-byte file: 12 - 5 = 7, then 7 + 2 = 9, then 12 - 12 = 0, then 0 + 3 = 3.
    EXPECT_EQ(_llseek(hf, -5, FILE_END), 7);
    EXPECT_EQ(_llseek(hf, 2, FILE_CURRENT), 9);
    // CFileSeek takes the method first.
    EXPECT_EQ(CFileSeek(hf, FILE_END, -12), 0);
    EXPECT_EQ(CFileSeek(hf, FILE_CURRENT, 3), 3);
    // The position is 3 here, so the full text read back below also shows that writing no bytes
    // does not cut the file off at that point.
    EXPECT_EQ(_lwrite(hf, "", 0), 0);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(ReadFile(tmp_ / "data.bin"), "Hello, world");
    EXPECT_TRUE(Boxes().empty());
}

// A failed transfer returns a count that differs from the one asked for, whatever it was.
TEST_F(Files, FailedTransfersShowTheirBoxAndNeverGiveTheCountAsked)
{
    HFILE hfRead = OpenForReading("in.txt");
    const HFILE hfNone = 200;
    // Large enough for the biggest count in the table, 0xFFFF, and static to keep 64 KB off the
    // stack.
    static BYTE ab[65536];
    const struct {
        const char *pszWhat;
        HFILE hf;
        bool fWrite;
        // The failure value is 0xFFFF, except when 0xFFFF bytes were asked for: there it would
        // look like a complete transfer, so 0 comes back instead. The 0xFFFE row checks that the
        // switch happens at 0xFFFF and not one earlier.
        USHORT cb, usResult;
        const char *pszText;
    } cases[] = {
        {"read, no handle", hfNone, false, 10, 0xFFFF, "Error: In DLL, DOS Read failure !"},
        {"read nothing, no handle", hfNone, false, 0, 0xFFFF, "Error: In DLL, DOS Read failure !"},
        {"read 0xFFFE, no handle", hfNone, false, 0xFFFE, 0xFFFF, "Error: In DLL, DOS Read failure !"},
        {"read 0xFFFF, no handle", hfNone, false, 0xFFFF, 0, "Error: In DLL, DOS Read failure !"},
        {"write, no handle", hfNone, true, 10, 0xFFFF, "Error: In DLL, DOS Write failure !"},
        {"write to a read-only handle", hfRead, true, 3, 0xFFFF, "Error: In DLL, DOS Write failure !"},
        {"write 0xFFFF, read-only handle", hfRead, true, 0xFFFF, 0, "Error: In DLL, DOS Write failure !"},
    };
    for (const auto &c : cases) {
        ClearFakePm();
        USHORT us = c.fWrite ? _lwrite(c.hf, ab, c.cb) : _lread(c.hf, ab, c.cb);
        EXPECT_EQ(us, c.usResult) << c.pszWhat;
        EXPECT_NE(us, c.cb) << c.pszWhat;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.pszText}) << c.pszWhat;
    }
    EXPECT_EQ(DosClose(hfRead), NO_ERROR);
    // The refused writes must have left the ten bytes as they were.
    EXPECT_EQ(ReadFile(tmp_ / "in.txt"), "0123456789");
}

TEST_F(Files, FullSegmentTransfersSucceed)
{
    // Size 0 asks for a full segment of 65536 bytes, and the count of 0 given to lmemset below
    // covers all of it. The transfers use 0xFFFF, the largest count a USHORT can hold, one byte
    // less than the segment.
    SEL sel = GlobalAlloc(GLOBAL_ZEROINIT, 0);
    auto *pb = static_cast<PBYTE>(GlobalLock(sel));
    lmemset(pb, 0, 'q');
    HFILE hf = OpenFile(Name("big.bin").c_str(), nullptr, OPENFILE_CREATE);
    // Complete success at this count returns the same number that marks failure at smaller counts,
    // so a result means something only when compared with the count asked for.
    EXPECT_EQ(_lwrite(hf, pb, 0xFFFF), 0xFFFF);
    EXPECT_EQ(_llseek(hf, 0, FILE_BEGIN), 0);
    // Wiping the buffer first makes sure that a 'q' found afterwards came from the file. Index
    // 0xFFFE is the last of the 0xFFFF bytes read.
    lmemset(pb, 0, 0);
    EXPECT_EQ(_lread(hf, pb, 0xFFFF), 0xFFFF);
    EXPECT_EQ(pb[0xFFFE], 'q');
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(GlobalFree(sel), 0);
    EXPECT_TRUE(Boxes().empty());
}

// A failed seek and a seek to 0 give the same result; only the box tells them apart.
TEST_F(Files, FailedSeeksShowTheirBoxAndGiveZero)
{
    HFILE hf = OpenForReading("seek.txt");
    // The rows fail for different reasons: an unopened handle, a method beyond the three known
    // ones, or a target before the start. In the last row, 11 back from the end of ten bytes gives
    // position -1.
    const struct {
        const char *pszWhat;
        HFILE hf;
        USHORT fMethod;
        LONG lDistance;
        bool fCFileSeek;
    } cases[] = {
        {"no handle", 200, FILE_BEGIN, 3, false},
        {"before the start", hf, FILE_BEGIN, -1, false},
        {"no such method", hf, 3, 0, false},
        {"CFileSeek, no handle", 200, FILE_BEGIN, 3, true},
        {"CFileSeek, before the start", hf, FILE_END, -11, true},
    };
    for (const auto &c : cases) {
        ClearFakePm();
        LONG l = c.fCFileSeek ? CFileSeek(c.hf, c.fMethod, c.lDistance) : _llseek(c.hf, c.lDistance, c.fMethod);
        EXPECT_EQ(l, 0) << c.pszWhat;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: CFileSeek Failed."}) << c.pszWhat;
    }
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

// The styles that open: whether a missing file is made, whether an existing one keeps its
// contents, and what the handle may do.
TEST_F(Files, OpenStylesOpenOrCreateAndKeepContents)
{
    const struct {
        USHORT usOperation;
        bool fCreatesMissing, fWrites;
    } cases[] = {
        {OPENFILE_READ, false, false},     {OPENFILE_WRITE, true, true},       {OPENFILE_READWRITE, true, true},
        {OPENFILE_CREATE, true, true},     {OPENFILE_CREATEWRITE, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << std::hex << c.usOperation);
        ClearFakePm();
        // The operation number goes into the file names, so a file made by one row cannot pass for
        // the result of another.
        std::string leaf = "old" + std::to_string(c.usOperation);
        WriteFile(tmp_ / leaf, "kept");
        HFILE hf = OpenFile(Name(leaf).c_str(), nullptr, c.usOperation);
        ASSERT_NE(hf, OPENFILE_FAILED);
        char sz[8] = {};
        // Every style must allow reading, the write styles included. Reading all four bytes also
        // moves the position to the end, so the "!" written next is appended and gives "kept!".
        EXPECT_EQ(_lread(hf, sz, 4), 4);
        EXPECT_STREQ(sz, "kept") << "an existing file is opened, not emptied";
        USHORT cbWritten = 0;
        // DosWrite is called directly because _lwrite would show a box when the read style refuses
        // the write, and the box list must still be empty below.
        EXPECT_EQ(DosWrite(hf, "!", 1, &cbWritten) == NO_ERROR, c.fWrites);
        EXPECT_EQ(DosClose(hf), NO_ERROR);
        EXPECT_EQ(ReadFile(tmp_ / leaf), c.fWrites ? "kept!" : "kept");
        EXPECT_TRUE(Boxes().empty());

        std::string leafNew = "new" + std::to_string(c.usOperation);
        hf = OpenFile(Name(leafNew).c_str(), nullptr, c.usOperation);
        if (c.fCreatesMissing) {
            // Fatal, since closing OPENFILE_FAILED as if it were a handle would only add
            // misleading failures.
            ASSERT_NE(hf, OPENFILE_FAILED);
            EXPECT_EQ(DosClose(hf), NO_ERROR);
            EXPECT_TRUE(std::filesystem::exists(tmp_ / leafNew));
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(hf, OPENFILE_FAILED);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"OpenFile: DosOpen Failed"});
            EXPECT_FALSE(std::filesystem::exists(tmp_ / leafNew));
        }
    }
}

TEST_F(Files, ReadStyleDeniesWritersAndANewReadOnlyFileIsNotMadeByIt)
{
    // This handle has to stay open through both opens below: it is what makes the write open fail,
    // while a second reader is let in.
    HFILE hf = OpenForReading("shared.txt");
    EXPECT_EQ(OpenFile(Name("shared.txt").c_str(), nullptr, OPENFILE_WRITE), OPENFILE_FAILED);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"OpenFile: DosOpen Failed"});
    // Drops the box just checked, so that the empty list at the end speaks for the second reader
    // and the closes.
    ClearFakePm();
    HFILE hfSecond = OpenFile(Name("shared.txt").c_str(), nullptr, OPENFILE_READ);
    EXPECT_NE(hfSecond, OPENFILE_FAILED) << "readers share";
    EXPECT_EQ(DosClose(hfSecond), NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Files, ExistenceTestShowsNoBoxAndLeavesNoHandle)
{
    WriteFile(tmp_ / "here.txt", "x");
    OFSTRUCT of = {};
    // The 1 is an answer and not a handle, so the caller has nothing to close; the probe on the
    // next line confirms that the test kept none open.
    EXPECT_EQ(OpenFile(Name("here.txt").c_str(), &of, OPENFILE_EXIST), 1);
    EXPECT_TRUE(NoHandleOpenOn("here.txt"));
    EXPECT_EQ(OpenFile(Name("gone.txt").c_str(), &of, OPENFILE_EXIST), OPENFILE_FAILED);
    // A missing folder gives the same result as a missing file, although the system tells the two
    // apart.
    EXPECT_EQ(OpenFile(Name("nodir\\gone.txt").c_str(), &of, OPENFILE_EXIST), OPENFILE_FAILED);
    EXPECT_FALSE(std::filesystem::exists(tmp_ / "gone.txt"));
    EXPECT_TRUE(Boxes().empty());
    OFSTRUCT ofUntouched = {};
    EXPECT_EQ(std::memcmp(&of, &ofUntouched, sizeof of), 0) << "the record is not used";
    EXPECT_EQ(sizeof(OFSTRUCT), 136u);
}

// An operation the library does not know: its box, then an open with the read values and a
// sharing mode of 0, which the kernel refuses as OS/2 did, so the open's box follows.
TEST_F(Files, UnsupportedOperationShowsItsBoxAndStillTriesTheOpen)
{
    // The file exists, so the failed opens below cannot be put down to a missing name.
    WriteFile(tmp_ / "odd.txt", "x");
    std::vector<USHORT> operations = {3, 0x0100, 0x2000, 0x4001, 0xFFFF};
    if (!kInstallerBuild)
        operations.push_back(OPENFILE_DELETE);
    for (USHORT usOperation : operations) {
        ClearFakePm();
        EXPECT_EQ(OpenFile(Name("odd.txt").c_str(), nullptr, usOperation), OPENFILE_FAILED) << usOperation;
        EXPECT_EQ(BoxTexts(),
                  (std::vector<std::string>{"OpenFile: option not supported yet", "OpenFile: DosOpen Failed"}))
            << usOperation;
        EXPECT_TRUE(NoHandleOpenOn("odd.txt")) << usOperation;
        EXPECT_EQ(ReadFile(tmp_ / "odd.txt"), "x") << "never deleted nor changed";
    }
}

// The file dialog's build treats 0x0200 as unsupported (above).
#ifdef QUA_INSTALLER_BUILD
TEST_F(Files, DeleteBelongsToTheInstallersBuildAndShowsNoBox)
{
    WriteFile(tmp_ / "QUARNDRW.INI", "x");
    // Success is 0 here, not a handle. The second delete of the same name finds nothing and fails,
    // again without a box.
    EXPECT_EQ(OpenFile(Name("QUARNDRW.INI").c_str(), nullptr, OPENFILE_DELETE), 0);
    EXPECT_FALSE(std::filesystem::exists(tmp_ / "QUARNDRW.INI"));
    EXPECT_EQ(OpenFile(Name("QUARNDRW.INI").c_str(), nullptr, OPENFILE_DELETE), OPENFILE_FAILED);
    // An open file is not deleted.
    HFILE hf = OpenForReading("WIN.INI");
    EXPECT_EQ(OpenFile(Name("WIN.INI").c_str(), nullptr, OPENFILE_DELETE), OPENFILE_FAILED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_TRUE(std::filesystem::exists(tmp_ / "WIN.INI"));
    EXPECT_TRUE(Boxes().empty());
}
#endif

TEST_F(Files, ChangeDirectoryGivesTheSystemsCodeWithoutABox)
{
    std::filesystem::create_directories(tmp_ / "sub");
    const struct {
        std::string name;
        USHORT usResult;
    } cases[] = {
        {Name("sub"), NO_ERROR}, {Name("missing"), ERROR_PATH_NOT_FOUND}, {"bad|name", ERROR_INVALID_NAME}};
    // Only the first row changes the directory. The two failing rows must leave it alone, because
    // the relative open at the end expects to be in "sub" still. Name gives full paths, so the
    // rows do not depend on where the earlier ones ended.
    for (const auto &c : cases)
        EXPECT_EQ(ChangeDirectory(c.name.c_str()), c.usResult) << c.name;
    EXPECT_TRUE(Boxes().empty());
    WriteFile(tmp_ / "sub" / "inner.txt", "in");
    EXPECT_EQ(OpenFile("inner.txt", nullptr, OPENFILE_EXIST), 1) << "relative names follow the new directory";
}

}  // namespace
}  // namespace pm_test
