// The Open File dialog shown on the test's thread while a person plays in it on another.
#pragma once

#include "pm_session.h"
#include "quafile.h"

#include <functional>
#include <thread>

namespace opendlg_test {

using quarn_test::Automation;
using quarn_test::StepResult;

// Runs `show` (it shows the Open File dialog) on this thread while `person` plays in the dialog on
// another, then presses Esc, so that the dialog ends whatever the person did. The person's result.
inline StepResult PlayInOpenDialog(const std::function<StepResult(Automation &, HWND)> &person,
                                   const std::function<void()> &show)
{
    StepResult played;
    std::thread thread([&] {
        Automation a;
        a.SetTimeout(10);
        played = a.WaitDialog(IDD_OPENDLG);
        if (played)
            played = person(a, WinQueryActiveWindow(HWND_DESKTOP, FALSE));
        a.Key("Esc");
    });
    show();
    thread.join();
    return played;
}

}  // namespace opendlg_test
