// The installer's shell set up inside a test on a machine of its own: module, queue and hidden status window.
#pragma once

#include "install.h"
#include "pm_session.h"

namespace install_test {

// On a machine of its own with drive C:, makes what the installer's start-up makes, and takes it
// down again. The start message is taken out of the queue unread: the modal loops of the tests
// would run it.
class InstallSession : public quarn_test::PmSession {
protected:
    void SetUp() override
    {
        static const HMODULE hmod = Os2RegisterModule(&vresInstall, TRUE);
        (void)hmod;
        PmSession::SetUp();
        vhab = hab_;
        ASSERT_TRUE(WinRegisterClass(vhab, vszClassName, STATUSWNDPROC, CS_SYNCPAINT, 0));
        ULONG flCreate = FCF_TITLEBAR | FCF_BORDER | FCF_ICON;
        vhwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, vszClassName, vszTitle, 0, 0, IDR_INSTALL,
                                        &vhwndClient);
        ASSERT_NE(vhwndFrame, NULLHANDLE);
        SHORT cx = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        SHORT cy = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        WinSetWindowPos(vhwndFrame, HWND_TOP, (SHORT)(cx / 4), (SHORT)(cy / 2), (SHORT)(cx / 2), (SHORT)(cy / 4),
                        SWP_SIZE | SWP_MOVE | SWP_HIDE | SWP_ACTIVATE);
        QMSG qmsg;
        ASSERT_TRUE(WinPeekMsg(vhab, &qmsg, vhwndClient, WM_STARTINSTALL, WM_STARTINSTALL, PM_REMOVE));
        vszFrom[0] = vszTo[0] = '\0';
    }

    void TearDown() override
    {
        WinDestroyWindow(vhwndFrame);
        PmSession::TearDown();
    }

    // Sizes the frame so that its client is cy pixels high.
    void SizeClient(SHORT x, SHORT y, SHORT cx, SHORT cy)
    {
        RECTL rcl;
        WinSetWindowPos(vhwndFrame, HWND_TOP, x, y, cx, (SHORT)(cy + 40), SWP_SIZE | SWP_MOVE);
        WinQueryWindowRect(vhwndClient, &rcl);
        SHORT cyFrame = (SHORT)(cy + 40 + cy - (rcl.yTop - rcl.yBottom));
        WinSetWindowPos(vhwndFrame, HWND_TOP, x, y, cx, cyFrame, SWP_SIZE | SWP_MOVE);
    }
};

}  // namespace install_test
