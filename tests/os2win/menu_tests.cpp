// The system menu: its items, what MM_DELETEITEM takes away, and the close it still gives.
#include "pm_fixture.h"

using namespace pm_test;

namespace {

const SHORT kCommands[] = {static_cast<SHORT>(SC_RESTORE), static_cast<SHORT>(SC_MOVE),
                           static_cast<SHORT>(SC_SIZE),    static_cast<SHORT>(SC_MINIMIZE),
                           static_cast<SHORT>(SC_MAXIMIZE), static_cast<SHORT>(SC_CLOSE)};

bool IsValid(HWND hwndMenu, SHORT id, BOOL fSubmenus = TRUE)
{
    return SHORT1FROMMR(WinSendMsg(hwndMenu, MM_ISITEMVALID, MPFROM2SHORT(id, fSubmenus), nullptr)) != 0;
}

std::vector<SHORT> ValidCommands(HWND hwndMenu)
{
    std::vector<SHORT> valid;
    for (SHORT id : kCommands)
        if (IsValid(hwndMenu, id))
            valid.push_back(id);
    return valid;
}

}  // namespace

// What a dialog procedure does to a dialog's system menu in WM_INITDLG, as the installer does.
TEST(Menu, DeletingSystemMenuItemsLeavesMoveAndClose)
{
    PmThread pm;
    HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, TestModule(), kDlgCreate, nullptr);
    HWND hwndMenu = WinWindowFromID(hwndDlg, FID_SYSMENU);
    ASSERT_NE(hwndMenu, NULLHANDLE);
    EXPECT_EQ(ValidCommands(hwndMenu), std::vector<SHORT>(std::begin(kCommands), std::end(kCommands)));
    // The commands sit in the submenu of the one top-level item.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 1);
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwndMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr))),
              static_cast<SHORT>(SC_SYSMENU));
    EXPECT_FALSE(IsValid(hwndMenu, static_cast<SHORT>(SC_CLOSE), FALSE));

    // Without the submenu flag nothing is found and nothing goes.
    WinSendMsg(hwndMenu, MM_DELETEITEM, MPFROM2SHORT(SC_RESTORE, FALSE), nullptr);
    EXPECT_TRUE(IsValid(hwndMenu, static_cast<SHORT>(SC_RESTORE)));
    for (USHORT id : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        WinSendMsg(hwndMenu, MM_DELETEITEM, MPFROM2SHORT(id, TRUE), nullptr);
    EXPECT_EQ(ValidCommands(hwndMenu), (std::vector<SHORT>{static_cast<SHORT>(SC_MOVE), static_cast<SHORT>(SC_CLOSE)}));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 1);
    // Deleting again is harmless.
    WinSendMsg(hwndMenu, MM_DELETEITEM, MPFROM2SHORT(SC_SIZE, TRUE), nullptr);
    EXPECT_EQ(ValidCommands(hwndMenu).size(), 2u);
    WinDestroyWindow(hwndDlg);
}

// A double-click on the system menu closes the dialog (Cancel) while SC_CLOSE is there.
TEST(Menu, DoubleClickOnTheSystemMenuClosesTheDialog)
{
    PmThread pm;
    USHORT us = RunDialog(kDlgCreate, {[](HWND hwndDlg) {
                              HWND hwndMenu = WinWindowFromID(hwndDlg, FID_SYSMENU);
                              for (USHORT id : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
                                  WinSendMsg(hwndMenu, MM_DELETEITEM, MPFROM2SHORT(id, TRUE), nullptr);
                              WinSendMsg(hwndMenu, WM_BUTTON1DBLCLK, MPFROM2SHORT(2, 2), nullptr);
                          },
                          nullptr});
    EXPECT_EQ(us, DID_CANCEL);
}
