// The search dialog run in-process on a machine of its own whose drives C: and D: are test folders.
#pragma once

#include "quafile.h"

#include "pm_session.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace finddlg_test {

namespace fs = std::filesystem;
using quarn_test::Automation;
using quarn_test::StepResult;

// The transcript's line for the search dialog shown.
inline const std::string kShown = "show dialog 3 \"Search for a File\"";

// Runs script text (the automation language) step by step.
inline StepResult Steps(Automation &a, const std::string &script)
{
    os2::display::ParsedScript parsed = os2::display::ParseScript(script);
    if (!parsed.error.empty())
        return StepResult{false, parsed.error};
    for (const auto &step : parsed.steps)
        if (StepResult r = os2::display::RunStep(a, step); !r)
            return StepResult{false, "line " + std::to_string(step.line) + ": " + r.failure};
    return StepResult{};
}

// The id of the window with the focus, as the person would see it.
inline USHORT FocusId()
{
    HWND hwnd = WinQueryFocus(HWND_DESKTOP, FALSE);
    return hwnd ? WinQueryWindowUShort(hwnd, QWS_ID) : 0;
}

// Waits until the focus is on control id (the dialog's thread sets it after the step that caused it).
inline StepResult WaitFocus(USHORT id)
{
    for (int i = 0; i < 1000 && FocusId() != id; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (FocusId() == id)
        return StepResult{};
    return StepResult{false, "focus on " + std::to_string(id) + " awaited, on " + std::to_string(FocusId())};
}

inline bool ControlEnabled(USHORT id)
{
    return WinIsWindowEnabled(WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP, FALSE), id));
}

class FindDialog : public quarn_test::PmSession {
protected:
    FindDialog() : PmSession("CD") {}

    void SetUp() override
    {
        PmSession::SetUp();
        ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
        ASSERT_EQ(DosChDir("\\", 0), NO_ERROR);
        ASSERT_EQ(DosQSysInfo(Q_MAX_PATH_LENGTH, reinterpret_cast<PBYTE>(&usMaxPathLen_), sizeof usMaxPathLen_),
                  NO_ERROR);
        szFile_.assign(usMaxPathLen_, '\0');
        szShowSpec_.assign(usMaxPathLen_, '\0');
        szScratch_.assign(usMaxPathLen_ + 3, '\0');
    }

    // Files by host path below a drive folder, each holding its own name.
    static void Files(const fs::path &drive, const std::vector<std::string> &names)
    {
        for (const std::string &name : names)
            quarn_test::WriteFile(drive / name, name);
    }

    // The record as the Open File dialog hands it over, with the caller's open parameters.
    FILEDLGDATA Record(const std::string &showSpec, USHORT fsOpenFlags = 0x0001, USHORT fsOpenMode = 0x0020)
    {
        FILEDLGDATA fdd{};
        snprintf(szShowSpec_.data(), szShowSpec_.size(), "%s", showSpec.c_str());
        fdd.pszTitle = const_cast<PSZ>(kTitle);
        fdd.pszIns = const_cast<PSZ>(szDefOpenIns);
        fdd.pszFile = szFile_.data();
        fdd.phf = &hf_;
        fdd.pusAction = &usAction_;
        fdd.fsOpenFlags = fsOpenFlags;
        fdd.fsOpenMode = fsOpenMode;
        fdd.pszShowSpec = szShowSpec_.data();
        fdd.usMaxPathLen = usMaxPathLen_;
        fdd.pszScratch = szScratch_.data();
        fdd.hmod = Os2RegisterModule(&vresQuafile, FALSE);
        fdd.usSelectFind = 0xFFFF;  // the dialog sets it itself
        fdd.usFocus = IDC_FILENAME;
        return fdd;
    }

    // The search dialog alone, started as the Open File dialog starts it.
    USHORT RunSearch(FILEDLGDATA &fdd, const std::function<StepResult(Automation &)> &person)
    {
        return RunWith(person,
                       [&] { return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, FindDlgProc, fdd.hmod, IDD_FINDDLG, &fdd); });
    }
    USHORT RunSearch(FILEDLGDATA &fdd, const std::string &script)
    {
        return RunSearch(fdd, [&](Automation &a) { return Steps(a, script); });
    }

    static constexpr const char *kTitle = "Caller's Title";

    USHORT usMaxPathLen_ = 0;
    std::vector<char> szFile_, szShowSpec_, szScratch_;
    HFILE hf_ = 0;
    USHORT usAction_ = 0;
};

}  // namespace finddlg_test
