// The search walk and host links: a link that leads back up, or a second way to a folder, is not
// walked again, so every file is listed once and the search ends.
#include "finddlg_session.h"

#include <algorithm>

namespace finddlg_test {
namespace {

class SearchLinks : public FindDialog {};

TEST_F(SearchLinks, FolderReachedAgainThroughALinkIsNotWalkedTwice)
{
    Files(c(), {"T/A.QDW", "T/U/B.QDW", "C.QDW"});
    fs::create_directory_symlink("..", c() / "T" / "L1");       // T/L1 -> .. : back to the root
    fs::create_directory_symlink("../..", c() / "T" / "U" / "UP");  // two levels up
    fs::create_directory_symlink("T", c() / "SIDE");            // a second way to T
    FILEDLGDATA fdd = Record("*.QDW");
    std::vector<std::string> items;
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = Steps(a, "wait dialog 3\nclick 303\n");
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);
        HWND hwndList = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP, FALSE), IDC_FOUNDLIST);
        SHORT c = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (SHORT i = 0; i < c; ++i) {
            char sz[300] = "";
            WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), MPFROMP(sz));
            items.push_back(sz);
        }
        if (r)
            r = Steps(a, "key Esc\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    for (const char *name : {"   A.QDW", "   B.QDW", "   C.QDW"})
        EXPECT_EQ(std::count(items.begin(), items.end(), name), 1) << name;
    EXPECT_EQ(Transcript(), (std::vector<std::string>{kShown, "close dialog 3 0"}));
}

}  // namespace
}  // namespace finddlg_test
