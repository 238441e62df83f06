// What the dialog manager's parts share: dialog frames, the default button and focus moves.
#pragma once

#include "os2_win.h"

namespace os2::win {

void MakeDialog(HWND hwndDlg, PFNWP pfnDlgProc);  // the frame becomes a dialog run by the procedure
HWND DefaultButtonOf(HWND hwndDlg);
bool IsEntryField(HWND hwnd);
void DialogSetFocus(HWND hwnd);  // focus as the dialog manager gives it
HWND FirstTabStop(HWND hwndDlg);

}  // namespace os2::win
