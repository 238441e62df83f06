// The automation tests' harness: a dialog of the test's own run on this thread while steps play on another.
#pragma once

#include "display/automation.h"
#include "os2_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace automation_test {

using os2::display::Automation;
using os2::display::StepResult;

#define EXPECT_STEP(step)                                                                                         \
    do {                                                                                                          \
        StepResult r_ = (step);                                                                                   \
        EXPECT_TRUE(r_.ok) << #step << ": " << r_.failure;                                                        \
    } while (0)

// A message queue on the test's thread for each test; the steps give up after 5 seconds. Run shows
// the dialog idDlg of module() with pfnDlgProc; the module is asked for once PM is up.
class AutomationDialogTest : public testing::Test {
protected:
    AutomationDialogTest(PFNWP pfnDlgProc, HMODULE (*module)(), USHORT idDlg, int graceTicks)
        : pfnDlgProc_(pfnDlgProc), module_(module), idDlg_(idDlg), graceTicks_(graceTicks)
    {
    }

    void SetUp() override
    {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
        automation_.SetTimeout(5);
    }
    void TearDown() override
    {
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    // The dialog's result once steps, run on their own thread, have ended it. Steps that leave
    // it open fail the test rather than hang it: after graceTicks of 50 ms the person presses
    // Esc until it closes.
    USHORT Run(const std::function<void(Automation &)> &steps)
    {
        std::atomic<bool> fEnded = false;
        std::thread person([&] {
            steps(automation_);
            for (int i = 0; !fEnded; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (i >= graceTicks_ && !fEnded) {
                    ADD_FAILURE() << "the steps left the dialog open";
                    automation_.Key("Esc");
                }
            }
        });
        USHORT result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, pfnDlgProc_, module_(), idDlg_, nullptr);
        fEnded = true;
        person.join();
        return result;
    }

    Automation automation_;

private:
    PFNWP pfnDlgProc_;
    HMODULE (*module_)();
    USHORT idDlg_;
    int graceTicks_;
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
};

}  // namespace automation_test
