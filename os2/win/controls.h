// The window procedures of the system classes, and what the controls share.
#pragma once

#include "os2_win.h"

#include <string>

namespace os2::win {

MRESULT EXPENTRY FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY StaticWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ButtonWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Frames: the FS_* styles that frame-creation flags give, and the frame controls they ask for.
ULONG FrameStyleFromFlags(ULONG flCreateFlags);
void CreateFrameControls(HWND hwndFrame, ULONG flCreateFlags);
LONG FrameBorderWidth(ULONG flStyle);
RECTL FrameRectAround(const RECTL &rclInner, ULONG flStyle, ULONG flCreateFlags);

// The owner gets WM_CONTROL (id, code) with the control's handle in mp2, as PM sends it.
void NotifyOwner(HWND hwnd, USHORT usCode);

// Stores a window's text as WinQueryWindowText returns it, and repaints the window.
void StoreWindowText(HWND hwnd, const std::string &text);
std::string WindowText(HWND hwnd);
ULONG WindowStyle(HWND hwnd);
USHORT WindowId(HWND hwnd);

// The character after '~' in a text, upper-cased, or 0.
char MnemonicOf(const std::string &text);

}  // namespace os2::win
