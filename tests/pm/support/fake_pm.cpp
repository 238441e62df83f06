// The recording stand-in for WinMessageBox, WinQueryActiveWindow and WinLoadString.
#include "fake_pm.h"

#include <algorithm>
#include <cstring>

namespace pm_test {
namespace {

// Replaces three window calls with versions that record their arguments or hand back a preset
// answer, while the pm_test functions let a test set and read that state. The state lasts as long
// as the process, so it carries over from one test to the next until ClearFakePm resets it.
std::vector<RecordedBox> vBoxes;
std::vector<RecordedLoad> vLoads;
HWND vhwndActive = NULLHANDLE;
bool vfAskedLocked = false;
std::string vLoaded;

}  // namespace

const std::vector<RecordedBox> &Boxes() { return vBoxes; }

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const auto &box : vBoxes)
        texts.push_back(box.text);
    return texts;
}

const std::vector<RecordedLoad> &Loads() { return vLoads; }
void SetActiveWindow(HWND hwnd) { vhwndActive = hwnd; }
bool ActiveWindowAskedLocked() { return vfAskedLocked; }
void SetLoadedString(const std::string &text) { vLoaded = text; }

void ClearFakePm()
{
    vBoxes.clear();
    vLoads.clear();
    vhwndActive = NULLHANDLE;
    vfAskedLocked = false;
    vLoaded.clear();
}

}  // namespace pm_test

using namespace pm_test;

extern "C" {

USHORT APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow,
                              USHORT flStyle)
{
    // Text and caption are copied into strings, so a record outlives the caller's buffers; neither
    // pointer may be null.
    vBoxes.push_back({hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle});
    return MBID_OK;
}

HWND APIENTRY WinQueryActiveWindow(HWND /* hwndDesktop */, BOOL fLock)
{
    vfAskedLocked = fLock != FALSE;
    return vhwndActive;
}

SHORT APIENTRY WinLoadString(HAB hab, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer)
{
    vLoads.push_back({hab, hmod, id, cchMax});
    // Without this return a cchMax of 0 would make cchMax - 1 a huge size_t. The request is
    // already recorded by then.
    if (cchMax <= 0)
        return 0;
    size_t cch = std::min(vLoaded.size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(pchBuffer, vLoaded.data(), cch);
    pchBuffer[cch] = '\0';
    return static_cast<SHORT>(cch);
}
}
