// RewriteIniFile: lines naming the default directory, pieces of a long line, and failures that keep the original.
#include "install_session.h"
#include "test_machine.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace install_test {
namespace {

namespace fs = std::filesystem;
using quarn_test::ReadFile;
using quarn_test::WriteFile;
using namespace std::string_literals;

// Drive C: is a folder of the test's own; the target directory is C:\APPS unless a test says so.
class IniRewrite : public InstallSession {
protected:
    // The status window has to be visible before RewriteAnsweringTheBox can press a button in it,
    // so it is shown here for the whole fixture, including the tests that expect no box.
    void SetUp() override
    {
        InstallSession::SetUp();
        // The status window is up while the worker rewrites: the library's boxes stand on it.
        WinShowWindow(vhwndFrame, TRUE);
    }
    // vProgEntries is a global that outlives the test, so the default directory is put back.
    // Without this a later test in the same process would start with the last target set here.
    void TearDown() override
    {
        InstallSession::TearDown();
        std::strcpy(vProgEntries[0].szWorkDir, "C:\\QUARN");
    }

    // The options go on the end of the existing drive list text, so ",readonly" applies to the
    // entry that stands last in it.
    void UseDriveC(const std::string &options) { SetDrives(Drives() + options); }
    // Makes C:\NAME with the INI file and makes it the target.
    fs::path Target(const std::string &name, const std::string &ini)
    {
        // The file is written through the host folder, not through the emulated drive, so it can
        // be prepared whatever options the drive is given.
        fs::path target = c() / name;
        WriteFile(target / "QUARNDRW.INI", ini);
        // snprintf cuts a path that does not fit CCHFIELD bytes with its terminator and gives no
        // sign of it here; a test near that limit has to check the length itself.
        std::snprintf(vProgEntries[0].szWorkDir, CCHFIELD, "C:\\%s", name.c_str());
        return target;
    }
    // The order of directory_iterator is unspecified, so the names are sorted before they are
    // compared with a fixed list.
    static std::vector<std::string> Names(const fs::path &folder)
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the rewrite while a person answers the library's error box with OK.
    USHORT RewriteAnsweringTheBox()
    {
        // The box stands inside the active window, the status window, so its button is pressed there.
        return RunWith([](quarn_test::Automation &a) { return a.Click("OK"); },
                       [] { return RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"); });
    }
};

// One INI file before and after the rewrite. The strings are std::string and not char pointers
// because one case holds NUL bytes.
struct Lines {
    const char *what;
    std::string before;
    std::string after;  // for the target C:\APPS
};

// Without this overload googletest would print the struct as raw bytes when a case fails.
void PrintTo(const Lines &l, std::ostream *os) { *os << l.what; }

// 149 bytes fill one piece of a long line exactly, so whatever follows them is read as the next
// piece.
const std::string kA149(149, 'a');

// Takes the target directory and the status window from IniRewrite and adds one Lines value per
// case.
class IniLines : public IniRewrite, public testing::WithParamInterface<Lines> {};

// Checks the contents and the folder listing together: a rewrite that left QUARNINI.TMP behind
// would still have the right INI text.
TEST_P(IniLines, AreRewrittenIntoTheIniFileAndNoTemporaryFileIsLeft)
{
    fs::path target = Target("APPS", GetParam().before);
    // The failure tests below expect 1 as well, so the result does not tell success from failure;
    // the files do.
    EXPECT_EQ(RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"), 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), GetParam().after);
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

// A piece that holds the lower-case name is cut at the name and ended with the target and CR LF;
// the rest of that piece is dropped. InTheFirstPieceSplitsTheLine: 10 + 8 bytes leave room for 131
// of the 140 b's in the 149-byte piece, so those 131 are lost and the remaining 9 come out as a
// line of their own. SplitBetweenTwoPiecesIsNotFound: 145 a's leave room for only the four
// characters "c:\q", so neither piece holds the whole name.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLines,
    testing::Values(
        Lines{"Named", "[Q]\r\nDir=c:\\quarn\r\nPath=c:\\quarn\\fonts\r\nX=1\r\n",
              "[Q]\r\nDir=C:\\APPS\r\nPath=C:\\APPS\r\nX=1\r\n"},
        Lines{"TwiceOnALine", "A=c:\\quarn;c:\\quarn\\x\r\nB\r\n", "A=C:\\APPS\r\nB\r\n"},
        Lines{"OtherLetterCases", "A=C:\\QUARN\r\nB=c:\\Quarn\r\nC=C:\\quarn\r\n",
              "A=C:\\QUARN\r\nB=c:\\Quarn\r\nC=C:\\quarn\r\n"},
        Lines{"LongerNameThatBeginsWithIt", "D=c:\\quarnx\\data\r\n", "D=C:\\APPS\r\n"},
        Lines{"LastLineWithoutLineEnd", "A=1\r\nB=c:\\quarn", "A=1\r\nB=C:\\APPS\r\n"},
        Lines{"LastLineWithoutLineEndUnnamed", "A=1\r\nB=2", "A=1\r\nB=2"},
        Lines{"LineFeedsAloneBecomeCrLfOnlyWhereRewritten", "A=c:\\quarn\nB=2\n", "A=C:\\APPS\r\nB=2\n"},
        Lines{"NulBytesAreKept", "A\0B=c:\\quarn\r\nC\0D\r\n"s, "A\0B=C:\\APPS\r\nC\0D\r\n"s},
        Lines{"EmptyFile", "", ""},
        Lines{"PieceOf149BytesThenItsLineEnd", kA149 + "\r\nc:\\quarn\r\n", kA149 + "\r\nC:\\APPS\r\n"},
        Lines{"SplitBetweenTwoPiecesIsNotFound", std::string(145, 'a') + "c:\\quarn\r\n",
              std::string(145, 'a') + "c:\\quarn\r\n"},
        Lines{"InTheFirstPieceSplitsTheLine", std::string(10, 'a') + "c:\\quarn" + std::string(140, 'b') + "\r\n",
              std::string(10, 'a') + "C:\\APPS\r\n" + std::string(9, 'b') + "\r\n"},
        Lines{"InTheSecondPiece", kA149 + "=c:\\quarn\r\n", kA149 + "=C:\\APPS\r\n"}),
    [](const testing::TestParamInfo<Lines> &info) { return std::string(info.param.what); });

// The line read has 130 + 8 + 2 = 140 bytes and fits one piece, so the name is found. The line
// written has 130 + 3 + 120 + 2 = 255 bytes, far more than a piece.
TEST_F(IniRewrite, RewrittenLineLongerThanTheLineBufferIsWrittenWhole)
{
    std::string name(120, 'L');
    std::string prefix(130, 'p');
    fs::path target = Target(name, prefix + "c:\\quarn\r\n");
    EXPECT_EQ(RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"), 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), prefix + "C:\\" + name + "\r\n");
}

// The old temporary file has 500 bytes and the new text only 13. If it were overwritten without
// being emptied, 487 x's would end up behind the new line in the INI file.
TEST_F(IniRewrite, TemporaryFileLeftByAnEarlierRunIsEmptiedFirst)
{
    fs::path target = Target("APPS", "Dir=c:\\quarn\r\n");
    WriteFile(target / "QUARNINI.TMP", std::string(500, 'x'));
    EXPECT_EQ(RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"), 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), "Dir=C:\\APPS\r\n");
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

// A temporary file left by an earlier run that is still open elsewhere can be neither removed nor
// emptied: it is not written into, the INI file stays as it was, and no box is shown.
TEST_F(IniRewrite, TemporaryFileThatCannotBeEmptiedIsNotUsed)
{
    fs::path target = Target("APPS", "Dir=c:\\quarn\r\n");
    const std::string leftover(500, 'x');
    WriteFile(target / "QUARNINI.TMP", leftover);
    HFILE hf = 0;
    USHORT usAction = 0;
    ASSERT_EQ(DosOpen("C:\\APPS\\QUARNINI.TMP", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE,
                      0),
              NO_ERROR);
    EXPECT_EQ(RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"), 1);
    DosClose(hf);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), "Dir=c:\\quarn\r\n");
    EXPECT_EQ(ReadFile(target / "QUARNINI.TMP"), leftover);
    EXPECT_EQ(Names(target), (std::vector<std::string>{"QUARNDRW.INI", "QUARNINI.TMP"}));
}

// 3021 bytes, well over the 1 KB limit set below. It names the default directory, so a rewrite
// that wrongly replaced the file would show as a changed line.
const std::string kOriginal = "[Q]\r\nDir=c:\\quarn\r\n" + std::string(3000, 'z') + "\r\n";

TEST_F(IniRewrite, FailingWriteKeepsTheOriginalAndRemovesTheTemporaryFile)
{
    fs::path target = Target("APPS", kOriginal);
    // Files may grow to 1 KB only: the copy's writes fail part of the way.
    struct rlimit rlBefore;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &rlBefore), 0);
    struct rlimit rlSmall = rlBefore;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlSmall.rlim_cur = 1024;
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error that RewriteIniFile can see.
    void (*pfnBefore)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &rlSmall), 0);
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // that the checks and other output do not run under the 1 KB limit.
    USHORT usResult = RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP");
    setrlimit(RLIMIT_FSIZE, &rlBefore);
    signal(SIGXFSZ, pfnBefore);
    EXPECT_EQ(usResult, 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), kOriginal);
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

TEST_F(IniRewrite, FailingReadKeepsTheOriginalAndRemovesTheTemporaryFile)
{
    // A file whose reading fails at its start: the process's own memory at address 0. The link
    // leads out of C:, where it names no file, so the folder is taken on Z:, the host root.
    fs::path target = c() / "APPS";
    fs::create_directories(target);
    fs::create_symlink("/proc/self/mem", target / "QUARNDRW.INI");
    SetDrives(Drives() + ";Z:=/");
    std::snprintf(vProgEntries[0].szWorkDir, CCHFIELD, "%s", quarn_test::ZPath(target).c_str());
    EXPECT_EQ(RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"), 1);
    EXPECT_TRUE(fs::is_symlink(target / "QUARNDRW.INI"));
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

TEST_F(IniRewrite, AFifoAsTheIniFileIsRefusedAtOnceAndKeptAsItIs)
{
    // A FIFO is no file: opening it never waits for a writer, and the library's box says that the
    // file cannot be opened.
    fs::path target = c() / "APPS";
    fs::create_directories(target);
    ASSERT_EQ(mkfifo((target / "QUARNDRW.INI").c_str(), 0600), 0);
    std::strcpy(vProgEntries[0].szWorkDir, "C:\\APPS");
    EXPECT_EQ(RewriteAnsweringTheBox(), 1);
    EXPECT_TRUE(fs::is_fifo(target / "QUARNDRW.INI")) << "the INI file was replaced";
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

TEST_F(IniRewrite, IniFileThatCannotBeDeletedIsKeptAndTheTemporaryFileRemoved)
{
    fs::path target = Target("APPS", kOriginal);
    // The file stays readable, so the copy is made and it is the replacing that fails. The host
    // alone would go by the folder's permissions; on OS/2 a read-only file cannot be deleted.
    fs::permissions(target / "QUARNDRW.INI", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"), 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), kOriginal);
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

// The INI file is already in place when the drive becomes read-only, so what cannot be done is
// making the temporary file. The box is modal, hence the helper that presses OK.
TEST_F(IniRewrite, ReadOnlyTargetShowsTheOpenBoxAndKeepsTheOriginal)
{
    fs::path target = Target("APPS", kOriginal);
    UseDriveC(",readonly");
    EXPECT_EQ(RewriteAnsweringTheBox(), 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), kOriginal);
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

// The empty listing shows that no temporary file is left when there is no INI file to read.
TEST_F(IniRewrite, MissingIniFileShowsTheOpenBoxAndMakesNothing)
{
    fs::path target = c() / "APPS";
    fs::create_directories(target);
    std::strcpy(vProgEntries[0].szWorkDir, "C:\\APPS");
    EXPECT_EQ(RewriteAnsweringTheBox(), 1);
    EXPECT_TRUE(Names(target).empty());
}

TEST_F(IniRewrite, TargetWhoseIniPathDoesNotFitItsBufferShowsTheOpenBoxAndLeavesTheFile)
{
    // 3 + 134 characters, a backslash and QUARNDRW.INI: 150 characters, one more than the buffer holds.
    std::string name(134, 'N');
    fs::path target = Target(name, kOriginal);
    // Makes sure that Target() did not cut the path: 3 + 134 characters have to arrive whole for
    // the INI path to be one too long.
    ASSERT_EQ(std::strlen(vProgEntries[0].szWorkDir), 137u);
    EXPECT_EQ(RewriteAnsweringTheBox(), 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), kOriginal);
    EXPECT_EQ(Names(target), std::vector<std::string>{"QUARNDRW.INI"});
}

TEST_F(IniRewrite, LongestTargetWhosePathsFitIsRewritten)
{
    // 3 + 133 characters, a backslash and 12 for the file name give 149, which with the terminator
    // fills the 150-byte buffer. QUARNINI.TMP is as long as QUARNDRW.INI, so both paths fit.
    std::string name(133, 'N');
    fs::path target = Target(name, "Dir=c:\\quarn\r\n");
    EXPECT_EQ(RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"), 1);
    EXPECT_EQ(ReadFile(target / "QUARNDRW.INI"), "Dir=C:\\" + name + "\r\n");
}

}  // namespace
}  // namespace install_test
