// Parsing what the user typed: the full path it stands for, and the drive and directory it makes current.
#include "errmsg_session.h"

#include <cstring>

namespace paths_test {
namespace {

constexpr const char *kSearch = "*.QDW";

// The current drive and its current directory, as "C:\WORK".
std::string Current()
{
    USHORT usDisk = 0;
    ULONG ulDrives = 0;
    BYTE ab[CCHMAXPATH];
    USHORT cb = sizeof ab;
    if (DosQCurDisk(&usDisk, &ulDrives) != NO_ERROR || DosQCurDir(usDisk, ab, &cb) != NO_ERROR)
        return "error";
    return std::string(1, static_cast<char>('@' + usDisk)) + ":\\" + reinterpret_cast<char *>(ab);
}

// C: holds \WORK with SUB and NOTE.TXT, and AUTOEXEC.BAT; D: holds \PICS, its current directory.
class ParseFileNameTest : public PmTest {
protected:
    ParseFileNameTest() : PmTest("CD") {}

    void SetUp() override
    {
        PmTest::SetUp();
        fs::create_directories(c() / "WORK" / "SUB");
        quarn_test::WriteFile(c() / "WORK" / "NOTE.TXT", "note");
        quarn_test::WriteFile(c() / "AUTOEXEC.BAT", "rem");
        fs::create_directories(d() / "PICS");
        ASSERT_EQ(DosChDir("D:\\PICS", 0), NO_ERROR);
        ASSERT_EQ(DosQSysInfo(Q_MAX_PATH_LENGTH, reinterpret_cast<PBYTE>(&usMaxPathLen_), sizeof usMaxPathLen_),
                  NO_ERROR);
    }

    // Starts at C:\WORK, parses the source into a buffer of the system's path length and checks
    // that nothing was written past it.
    USHORT Parse(const std::string &startDrive, const char *pszSource, PCSZ pszSearch, std::string &source,
                 std::string &dest)
    {
        EXPECT_EQ(DosChDir("C:\\WORK", 0), NO_ERROR);
        EXPECT_EQ(DosSelectDisk(static_cast<USHORT>(startDrive[0] - '@')), NO_ERROR);
        std::vector<CHAR> achSource(usMaxPathLen_, '\0');
        std::strncpy(achSource.data(), pszSource, achSource.size() - 1);
        std::vector<CHAR> achDest(usMaxPathLen_ + kGuard, '#');
        std::strcpy(achDest.data(), "untouched");
        USHORT rc = ParseFileName(achSource.data(), achDest.data(), pszSearch);
        for (size_t i = usMaxPathLen_; i < achDest.size(); i++)
            EXPECT_EQ(achDest[i], '#') << "written past the buffer at " << i;
        source = achSource.data();
        dest = std::string(achDest.data(), strnlen(achDest.data(), usMaxPathLen_));
        return rc;
    }

    static constexpr size_t kGuard = 16;
    USHORT usMaxPathLen_ = 0;
};

TEST_F(ParseFileNameTest, NavigatesToWhatTheTextNames)
{
    struct Case {
        const char *pszSource;
        USHORT rc;
        const char *pszDest;
        const char *pszSourceAfter;
        const char *pszCurrent;
        const char *pszStart = "C";  // the drive current before
    };
    const Case cases[] = {
        {"SUB", 0, "C:\\WORK\\SUB\\*.QDW", "SUB", "C:\\WORK\\SUB"},
        {"NOTE.TXT", 0, "C:\\WORK\\NOTE.TXT", "NOTE.TXT", "C:\\WORK"},
        {"SUB\\*.TXT", 0, "C:\\WORK\\SUB\\*.TXT", "SUB", "C:\\WORK\\SUB"},
        {"SUB\\", 0, "C:\\WORK\\SUB\\*.QDW", "SUB\\", "C:\\WORK\\SUB"},
        {"\\AUTOEXEC.BAT", 0, "C:\\AUTOEXEC.BAT", "\\AUTOEXEC.BAT", "C:\\"},
        {"\\WORK", 0, "C:\\WORK\\*.QDW", "\\WORK", "C:\\WORK"},
        {"\\", 0, "C:\\*.QDW", "\\", "C:\\"},
        {"", 0, "C:\\WORK\\*.QDW", "", "C:\\WORK"},
        {"*.TXT", 0, "C:\\WORK\\*.TXT", "*.TXT", "C:\\WORK"},
        {"..\\NEW.QDW", 0, "C:\\NEW.QDW", "..", "C:\\"},
        {"D:", 0, "D:\\PICS\\*.QDW", "D:", "D:\\PICS"},
        {"C:SUB\\NEW.QDW", 0, "C:\\WORK\\SUB\\NEW.QDW", "C:SUB", "C:\\WORK\\SUB", "D"},
        // Lower case comes back upper case, in the source and in the result.
        {"sub\\note.txt", 0, "C:\\WORK\\SUB\\NOTE.TXT", "SUB", "C:\\WORK\\SUB"},
        // A missing drive: its error, the current drive and the result untouched.
        {"Q:X.QDW", ERROR_INVALID_DRIVE, "untouched", "Q:X.QDW", "C:\\WORK"},
        // A missing directory: the drive is selected, the source cut at its last "\".
        {"C:\\NONE\\X.QDW", ERROR_PATH_NOT_FOUND, "C:\\", "C:\\NONE", "C:\\WORK", "D"},
        {"A|B", ERROR_INVALID_NAME, "C:\\", "A|B", "C:\\WORK"},
    };
    for (const Case &c : cases) {
        std::string source, dest;
        EXPECT_EQ(Parse(c.pszStart, c.pszSource, kSearch, source, dest), c.rc) << c.pszSource;
        EXPECT_EQ(dest, c.pszDest) << c.pszSource;
        EXPECT_EQ(source, c.pszSourceAfter) << c.pszSource;
        EXPECT_EQ(Current(), c.pszCurrent) << c.pszSource;
    }
}

TEST_F(ParseFileNameTest, ARefusedResultNeverOverrunsTheBuffer)
{
    std::string source, dest;
    // The search pattern would carry the path past the system's length.
    std::string longSearch(usMaxPathLen_, 'Q');
    EXPECT_EQ(Parse("C", "SUB", longSearch.c_str(), source, dest), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(dest, "C:\\WORK\\SUB\\");
    // The longest result that fits: the system's length less its terminator.
    std::string fits(usMaxPathLen_ - 1 - std::strlen("C:\\WORK\\SUB\\"), 'Q');
    EXPECT_EQ(Parse("C", "SUB", fits.c_str(), source, dest), NO_ERROR);
    EXPECT_EQ(dest, "C:\\WORK\\SUB\\" + fits);
    // One more and the result would need the whole buffer and a terminator past it.
    EXPECT_EQ(Parse("C", "SUB", (fits + "Q").c_str(), source, dest), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(dest, "C:\\WORK\\SUB\\");
    // The same limit for a typed file name put after the current directory.
    std::string name(usMaxPathLen_ - 1 - std::strlen("C:\\WORK\\SUB\\"), 'F');
    EXPECT_EQ(Parse("C", ("SUB\\" + name).c_str(), kSearch, source, dest), NO_ERROR);
    EXPECT_EQ(dest, "C:\\WORK\\SUB\\" + name);
    // No pattern at all: the directory alone.
    EXPECT_EQ(Parse("C", "SUB", nullptr, source, dest), NO_ERROR);
    EXPECT_EQ(dest, "C:\\WORK\\SUB\\");
}

}  // namespace
}  // namespace paths_test
