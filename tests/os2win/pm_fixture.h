// Test helpers for the window manager: a PM thread per test, message logs and dialog templates.
#pragma once

#include "os2_gpi.h"
#include "os2_resources.h"
#include "os2_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace os2::win {

// A client window procedure that paints the whole window in one RGB colour.
template <ULONG Rgb> MRESULT EXPENTRY SolidClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_PAINT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    WinQueryWindowRect(hwnd, &rcl);
    WinFillRect(hps, &rcl, static_cast<LONG>(Rgb));
    WinEndPaint(hps);
    return nullptr;
}
void InjectChar(USHORT fsKC, USHORT chr, USHORT vkey);
void InjectMouse(USHORT msg, int32_t x, int32_t y, USHORT fsKC);
void WaitIdle();
}  // namespace os2::win

namespace pm_test {

// What windows heard, one line each ("WM_CREATE", "WM_COMMAND 3 focus=3" ...), shared by threads.
class MessageLog {
public:
    void Add(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

MessageLog &Log();

// The lines of the log that begin with one of the prefixes, in order.
std::vector<std::string> LogWith(const std::vector<std::string> &prefixes);

// A thread's anchor block and queue for the length of a test.
class PmThread {
public:
    PmThread();
    ~PmThread();
    HAB hab() const { return hab_; }

private:
    HAB hab_;
    HMQ hmq_;
};

// Runs the messages now in the queue (and the paints they cause).
void Pump();

// The test module: dialog templates, strings, an icon; registered once.
HMODULE TestModule();

// A dialog from the test module run modally with a recording procedure. onStart runs inside the
// modal loop once the dialog has its focus; WM_COMMAND dismisses with the command unless
// onCommand returns true.
struct DialogRun {
    std::function<void(HWND)> onStart;
    std::function<bool(HWND, USHORT)> onCommand;
};
USHORT RunDialog(USHORT id, const DialogRun &run, PVOID pCreate = nullptr, HWND hwndOwner = HWND_DESKTOP);

// Presses a key as the keyboard would: virtual keys with KC_VIRTUALKEY, characters with KC_CHAR.
void PressKey(USHORT vkey, USHORT fsExtra = 0);
void PressChar(char ch, USHORT fsExtra = 0);

std::string IdOfFocus();

// From another thread, as a person would: waits until the frame with this id is active, then
// clicks one of its buttons.
std::thread ClickWhenShown(USHORT idFrame, USHORT idButton);
std::string ReadTranscript();
void ClearTranscript();

// The colour of a pixel of a window as it is on the desktop now, 0xRRGGBB.
ULONG WindowPixel(HWND hwnd, LONG x, LONG y);

// Dialog units in pixels of the system font (x: a quarter of the average width, y: an eighth
// of the height).
LONG DlgX(LONG units);
LONG DlgY(LONG units);

// A window's rectangle on the desktop.
RECTL DesktopRect(HWND hwnd);

// Template ids of the test module.
constexpr USHORT kDlgCreate = 100;   // entry field 11, Create 1 (default), Cancel 2
constexpr USHORT kDlgButtons = 101;  // static "~Name:" + entry 11, buttons ~Alpha 21 (default), ~Beta 22, Help 23
constexpr USHORT kDlgList = 102;     // list box 31 (single), list box 32 (multiple), OK 1
constexpr USHORT kDlgText = 103;     // visible, word-wrapping static 1 with foreground -1, button 2
constexpr USHORT kDlgScreen = 104;   // as kDlgCreate but FS_SCREENALIGN
constexpr USHORT kDlgBare = 105;     // no title bar, a plain border; button 1 at the inner lower left
constexpr USHORT kDlgBelow = 106;    // at (-8, -24), to be placed from its owner; button 1

}  // namespace pm_test
