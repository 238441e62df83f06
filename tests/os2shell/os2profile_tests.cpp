// The os2profile command: the profile as INI text and the program entries as tab-separated lines.
#include "shell_fixture.h"

#include <cstring>

namespace shell_test {
namespace {

using quarn_test::RunProgram;
using quarn_test::RunResult;

// The profile and groups are filled in this process through the Win calls, then the separate
// os2profile program runs on the same prefix and its exit status and whole output are compared.
// Run hands the prefix over as OS2_PREFIX, which is how the child finds the test's data. Texts
// stored in code page 850 must come out as UTF-8.
class Os2ProfileTest : public ShellTest {
protected:
    RunResult Run(std::vector<std::string> args = {})
    {
        return RunProgram(OS2PROFILE_EXE, args, tmp_.path(), {{"OS2_PREFIX", prefix().string()}});
    }
};

TEST_F(Os2ProfileTest, PrintsApplicationsAsSectionsWithKeysInOrder)
{
    WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "C:\\QUARN");
    WinWriteProfileString(NULLHANDLE, "Fonts", "Main", "Sch\x94n");  // ö
    WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Last", "");
    // Overwriting keeps the key's place, so Dir prints before Last with its new value.
    WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "D:\\Q");
    // Bytes that are not text print as # and two hex digits each, here 01 00 ff. No NUL is added
    // to data.
    const char achData[] = {'\x01', '\0', '\xff'};
    WinWriteProfileData(NULLHANDLE, "Fonts", "Blob", (PVOID)achData, sizeof achData);
    // A line break in a value would split its line in the listing, so it prints as hex too, with
    // the string's NUL: 61 0a 62 00.
    WinWriteProfileString(NULLHANDLE, "Fonts", "Lines", "a\nb");

    RunResult r = Run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "[QuarnDraw]\n"
                        "Dir=D:\\Q\n"
                        "Last=\n"
                        "\n"
                        "[Fonts]\n"
                        "Main=Sch\xc3\xb6n\n"
                        "Blob=#0100ff\n"
                        "Lines=#610a6200\n");
}

TEST_F(Os2ProfileTest, PrintsOneLinePerProgramEntry)
{
    HPROGRAM hQuarn = WinCreateGroup(NULLHANDLE, "Quarn", SHE_VISIBLE, 0, 0);
    HPROGRAM hOther = WinCreateGroup(NULLHANDLE, "\x8e" "rger", SHE_VISIBLE, 0, 0);  // Ä
    // The Tool entry is added between the two of Quarn, yet the output lists entries group by
    // group, in the order the groups were made.
    struct {
        HPROGRAM hGroup;
        const char *pszTitle, *pszExe, *pszDir, *pszParams;
    } entries[] = {
        {hQuarn, "QuarnDraw!", "C:\\QUARN\\QUARNDRW.EXE", "C:\\QUARN", ""},
        {hOther, "Tool", "D:\\T.EXE", "D:\\", "-x y"},
        {hQuarn, "Glyphus", "C:\\QUARN\\GLYPHUS.EXE", "C:\\QUARN", "/s"},
    };
    for (const auto &e : entries) {
        PIBSTRUCT pib{};
        std::strcpy(pib.szTitle, e.pszTitle);
        std::strcpy(pib.szExecutable, e.pszExe);
        std::strcpy(pib.szStartupDir, e.pszDir);
        pib.cchProgramParameter = static_cast<USHORT>(std::strlen(e.pszParams) + 1);
        pib.pchProgramParameter = const_cast<PCH>(e.pszParams);
        ASSERT_NE(WinAddProgram(NULLHANDLE, &pib, e.hGroup), NULLHANDLE) << e.pszTitle;
    }
    RunResult r = Run({"--groups"});
    EXPECT_EQ(r.status, 0);
    // Empty parameters still leave their tab, so each line has five fields.
    EXPECT_EQ(r.output, "Quarn\tQuarnDraw!\tC:\\QUARN\\QUARNDRW.EXE\tC:\\QUARN\t\n"
                        "Quarn\tGlyphus\tC:\\QUARN\\GLYPHUS.EXE\tC:\\QUARN\t/s\n"
                        "\xc3\x84rger\tTool\tD:\\T.EXE\tD:\\\t-x y\n");
}

TEST_F(Os2ProfileTest, AMissingDatabasePrintsNothing)
{
    // Both forms of the command are tried, because each reads different data and neither may
    // create the database.
    for (const std::vector<std::string> &args : {std::vector<std::string>{}, std::vector<std::string>{"--groups"}}) {
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, "");
    }
    EXPECT_FALSE(fs::exists(database()));
}

TEST_F(Os2ProfileTest, AnUnknownArgumentIsAUsageError)
{
    RunResult r = Run({"--bogus"});
    // Status 2 sets a wrong call apart from an empty result, which ends with 0.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "usage: os2profile [--groups]\n");
}

}  // namespace
}  // namespace shell_test
