// In-process PM tests: a fresh machine whose drives are test folders, a queue on this thread, a person on another.
#pragma once

#include "test_machine.h"

#include "../../os2/display/automation.h"

#include <os2_host.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quarn_test {

using os2::display::Automation;
using os2::display::StepResult;

// A machine of its own (prefix, drives, transcript in a temporary folder) with PM on the test's
// thread. The variables it sets are put back as they were at the end.
class PmSession : public testing::Test {
protected:
    // The machine's drives by letter ("CD" is C: and D:), each a folder of the temporary one.
    explicit PmSession(std::string letters = "C") : letters_(std::move(letters)) {}

    void SetUp() override
    {
        for (const char *name : kVariables)
            if (const char *value = std::getenv(name))
                saved_.emplace_back(name, value);
        for (char letter : letters_)
            fs::create_directories(drive(letter));
        setenv("OS2_PREFIX", (dir_ / "prefix").c_str(), 1);
        setenv("OS2_TRANSCRIPT", transcript().c_str(), 1);
        SetDrives(Drives());
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
    }

    void TearDown() override
    {
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
        for (const char *name : kVariables)
            unsetenv(name);
        for (const auto &[name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
        Os2ResetMachine();
    }

    fs::path drive(char letter) const { return dir_ / std::string(1, static_cast<char>(std::tolower(letter))); }
    fs::path c() const { return drive('C'); }
    fs::path d() const { return drive('D'); }
    fs::path transcript() const { return dir_ / "transcript.txt"; }

    // The drive list of the folders, "C:=/tmp/.../c;D:=/tmp/.../d".
    std::string Drives() const
    {
        std::string drives;
        for (char letter : letters_)
            drives += (drives.empty() ? "" : ";") + std::string(1, letter) + ":=" + drive(letter).string();
        return drives;
    }
    // Gives the machine other drives (options, more letters): it starts again with them.
    static void SetDrives(const std::string &drives)
    {
        setenv("OS2_DRIVES", drives.c_str(), 1);
        Os2ResetMachine();
    }

    std::vector<std::string> Transcript() const { return ReadLines(transcript()); }

    // Runs `work` on this thread (it shows the windows) while `person` plays the user on another.
    // A failed step, or windows still up 20 seconds after the last step, end the modal loops with
    // WM_QUIT, so that a failure never hangs the test.
    template <typename Work> auto RunWith(const std::function<StepResult(Automation &)> &person, Work work)
    {
        std::atomic<bool> fDone{false};
        StepResult seen;
        std::thread user([&] {
            Automation a;
            a.SetTimeout(20);
            seen = person(a);
            for (int i = 0; seen && !fDone && i < 2000; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (seen && !fDone)
                seen = StepResult{false, "the window is still shown after the last step"};
            while (!fDone) {
                WinPostQueueMsg(hmq_, WM_QUIT, MPVOID, MPVOID);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        auto result = work();
        fDone = true;
        user.join();
        // The quits posted above go; paints are carried out, as taking them validates nothing.
        QMSG qmsg;
        while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
            if (qmsg.msg == WM_PAINT)
                WinDispatchMsg(hab_, &qmsg);
        EXPECT_TRUE(seen) << seen.failure;
        return result;
    }

    // Dispatches what the queue holds, paints included, as the message loop would.
    void Pump() const
    {
        QMSG qmsg;
        while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab_, &qmsg);
    }

    TempDir dir_;
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;

private:
    static constexpr const char *kVariables[] = {"OS2_PREFIX", "OS2_DRIVES", "OS2_TRANSCRIPT"};

    std::string letters_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace quarn_test
