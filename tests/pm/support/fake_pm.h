// A stand-in for the three window calls the support library makes, recording what it was asked.
#pragma once

#include "os2_win.h"

#include <string>
#include <vector>

namespace pm_test {

struct RecordedBox {
    HWND hwndParent;
    HWND hwndOwner;
    std::string text;
    std::string caption;
    USHORT idWindow;
    USHORT flStyle;
};

struct RecordedLoad {
    HAB hab;
    HMODULE hmod;
    USHORT id;
    SHORT cchMax;
};

// Every box shown since the last ClearFakePm, in order.
const std::vector<RecordedBox> &Boxes();
std::vector<std::string> BoxTexts();
const std::vector<RecordedLoad> &Loads();
// What WinQueryActiveWindow answers, and whether it was asked to lock the answer.
void SetActiveWindow(HWND hwnd);
bool ActiveWindowAskedLocked();
// What WinLoadString gives (copied as WinLoadString does: cut to cchMax - 1, terminated).
void SetLoadedString(const std::string &text);
void ClearFakePm();

}  // namespace pm_test
