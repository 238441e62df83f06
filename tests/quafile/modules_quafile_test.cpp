// The library's module: one handle for its name, for loading it, and for finding its dialog templates.
#include "errmsg_session.h"

namespace paths_test {
namespace {

using quarn_test::ZPath;
using QuafileModule = PmTest;

TEST_F(QuafileModule, OneHandleFindsTheLibraryAndItsTemplates)
{
    SetDrives(Drives() + ";Z:=/");
    HMODULE hmod = 0;
    ASSERT_EQ(DosGetModHandle(szDLLName, &hmod), NO_ERROR);
    EXPECT_EQ(Os2RegisterModule(&vresQuafile, FALSE), hmod);
    EXPECT_EQ(Os2QueryModuleResources(hmod), &vresQuafile);
    for (std::string name : {std::string("QUAFILE"), std::string("quafile.dll"), ZPath(QUAFILE_SO)}) {
        HMODULE hmodLoaded = 0;
        CHAR szFail[64] = "";
        ASSERT_EQ(DosLoadModule(szFail, sizeof szFail, name.c_str(), &hmodLoaded), NO_ERROR) << name << szFail;
        EXPECT_EQ(hmodLoaded, hmod) << name;
        PFN pfn = nullptr;
        EXPECT_EQ(DosGetProcAddr(hmodLoaded, "FILEOPENDLG", &pfn), NO_ERROR);
        EXPECT_EQ(reinterpret_cast<void *>(pfn), reinterpret_cast<void *>(&FILEOPENDLG));
        EXPECT_EQ(DosFreeModule(hmodLoaded), NO_ERROR);
    }
    // The handle gives the templates: the search dialog comes up from it.
    HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, hmod, IDD_FINDDLG, NULL);
    ASSERT_NE(hwndDlg, NULLHANDLE);
    EXPECT_NE(WinWindowFromID(hwndDlg, IDC_PATTERN), NULLHANDLE);
    WinDestroyWindow(hwndDlg);
}

}  // namespace
}  // namespace paths_test
