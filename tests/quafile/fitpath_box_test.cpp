// Fitting a path to a static control of the Open File dialog by hiding leading directories, and measuring text.
#include "errmsg_session.h"

#include <cstring>

namespace paths_test {
namespace {

// The Open File dialog from the library's template, with nothing filled in, and its PS.
class FitPathTest : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        ASSERT_EQ(DosGetModHandle(szDLLName, &hmod_), NO_ERROR);
        hwndDlg_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, hmod_, IDD_OPENDLG, NULL);
        ASSERT_NE(hwndDlg_, NULLHANDLE);
        hps_ = WinGetPS(hwndDlg_);
    }
    void TearDown() override
    {
        WinReleasePS(hps_);
        WinDestroyWindow(hwndDlg_);
        PmTest::TearDown();
    }

    LONG Width(const std::string &text) const
    {
        return GetTextExtent(hps_, text.c_str(), static_cast<USHORT>(text.size()));
    }
    void SizeBox(LONG cx) const
    {
        HWND hwnd = WinWindowFromID(hwndDlg_, IDC_CURDIR);
        ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, static_cast<SHORT>(cx), 20, SWP_SIZE));
    }

    HMODULE hmod_ = 0;
    HWND hwndDlg_ = NULLHANDLE;
    HPS hps_ = NULLHANDLE;
};

TEST_F(FitPathTest, HidesLeadingDirectoriesUntilThePathFits)
{
    struct Case {
        const char *pszPath;
        std::string box;    // the box is as wide as this text, plus cxMore pixels
        LONG cxMore;
        const char *pszShown;
    };
    const Case cases[] = {
        {"C:\\DIR1\\DIR2\\FILE", "C:\\DIR1\\DIR2\\FILE", 0, "C:\\DIR1\\DIR2\\FILE"},
        {"C:\\DIR1\\DIR2\\FILE", "C:\\...\\DIR2\\FILE", 0, "C:\\...\\DIR2\\FILE"},
        {"C:\\DIR1\\DIR2\\FILE", "C:\\...\\DIR2\\FILE", -1, "C:\\...\\FILE"},
        // A first directory of fewer than four characters takes the second one along.
        {"C:\\AB\\LONGNAME\\FILE", "C:\\...\\LONGNAME\\FILE", 0, "C:\\...\\FILE"},
        {"D:\\ONE\\TWO\\THREE\\FOUR\\NAME.QDW", "D:\\...\\FOUR\\NAME.QDW", 0, "D:\\...\\FOUR\\NAME.QDW"},
        // Too narrow even for the shortest form: the last name alone, which the static clips.
        {"C:\\DIR1\\LONGFILENAME.QDW", "C:", 0, "LONGFILENAME.QDW"},
        {"C:\\FILE", "", 1, "FILE"},
        {"", "", 0, ""},
    };
    for (const Case &c : cases) {
        LONG cxBox = Width(c.box) + c.cxMore;
        SizeBox(cxBox);
        std::vector<CHAR> ach(CCHMAXPATH, '\0');
        std::strcpy(ach.data(), c.pszPath);
        PSZ pszShown = FitPathToBox(hwndDlg_, IDC_CURDIR, ach.data());
        ASSERT_GE(pszShown, ach.data()) << c.pszPath;
        ASSERT_LE(pszShown, ach.data() + std::strlen(c.pszPath)) << c.pszPath;
        EXPECT_STREQ(pszShown, c.pszShown) << c.pszPath;
        if (std::strcmp(c.pszShown, c.pszPath) == 0)
            EXPECT_EQ(pszShown, ach.data()) << "a path that fits stays where it is";
        else
            EXPECT_GT(Width(c.pszPath), cxBox) << c.pszPath;
    }
}

TEST_F(FitPathTest, TextExtentIsTheWidthOfTheFirstCharacters)
{
    EXPECT_EQ(GetTextExtent(hps_, "", 0), 0);
    EXPECT_EQ(GetTextExtent(hps_, "ABC", 0), 0);
    EXPECT_EQ(GetTextExtent(hps_, "ABC", 2), Width("AB"));
    EXPECT_GT(Width("iii"), 0);
    EXPECT_GT(Width("WWW"), Width("iii"));
    EXPECT_GT(Width("C:\\DIR1\\FILE"), Width("C:\\FILE"));
}

}  // namespace
}  // namespace paths_test
