// Where the desktop goes when the window cannot be had, and how closing the window ends a program.
#include "../install/install_run.h"
#include "win/input.h"
#include "x_session.h"

#include <os2.h>

#include <future>

namespace {

namespace fs = std::filesystem;
using install_test::InstallRun;

// Sets environment variables (null: unset) for the length of a test, then puts them back.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (const auto &[name, value] : values) {
            const char *pszOld = std::getenv(name);
            saved_.emplace_back(name, pszOld ? std::optional<std::string>(pszOld) : std::nullopt);
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(WindowStart, WithoutADisplayTheDesktopIsHeadlessAndSdlIsNeverLoaded)
{
    ScopedEnvironment env{{"OS2_DISPLAY", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    const std::string maps = quarn_test::ReadFile("/proc/self/maps");
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    WinTerminate(hab);
}

// A window that cannot open leaves the program on its headless desktop: said when the window was
// asked for, silent when it only seemed possible.
TEST(WindowStart, WindowThatCannotOpenFallsBackToHeadless)
{
    const struct {
        const char *pszOs2Display, *pszDisplay;
        bool fSaid;
    } cases[] = {
        {"window", nullptr, true},
        {"window", ":987", true},  // no such X server
        {nullptr, ":987", false},
        {"headless", ":987", false},
    };
    const std::string message = "OS2_DISPLAY=window: no window can be opened (";
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pszOs2Display ? c.pszOs2Display : "(unset)") + " on " +
                     (c.pszDisplay ? c.pszDisplay : "(no display)"));
        InstallRun run;
        const std::string leaks = window_test::LeakCheckOfOurCodeOnly(run.folder("lsan.supp"));
        ScopedEnvironment env{{"OS2_DISPLAY", c.pszOs2Display}, {"DISPLAY", c.pszDisplay}, {"WAYLAND_DISPLAY", nullptr},
                              {"LSAN_OPTIONS", leaks.c_str()}};
        quarn_test::RunResult r = run.Run(install_test::kToCrtDir + "click \"Cancel\"\nwait msgbox \"terminate\"\nclick \"Yes\"\n");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find(message) != std::string::npos, c.fSaid) << r.output;
        std::vector<std::string> lines = run.Transcript();
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 5)),
                  install_test::kIntroContinued);
    }
}

// What closing the window does: a main loop and a message box on another thread both end, as
// they do when PM shuts the program down.
TEST(WindowClose, WmQuitToEveryQueueEndsTheMainLoopAndAModalLoop)
{
    ScopedEnvironment env{{"OS2_DISPLAY", "headless"}};
    auto loopEnded = std::async(std::launch::async, [] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        QMSG qmsg;
        int cMessages = 0;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            ++cMessages;
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return cMessages;
    });
    auto boxEnded = std::async(std::launch::async, [] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        USHORT usAnswer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Go on?", "Closing", 0, MB_YESNO);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return usAnswer;
    });
    // Both wait for a person once the box is up.
    for (int i = 0; i < 500 && WinQueryActiveWindow(HWND_DESKTOP, FALSE) == NULLHANDLE; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const HWND hwndBox = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
    ASSERT_NE(hwndBox, NULLHANDLE);
    os2::win::WaitIdle();

    os2::win::PostQuitToEveryQueue();
    ASSERT_EQ(boxEnded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const USHORT usAnswer = boxEnded.get();
    EXPECT_NE(usAnswer, MBID_YES);  // nobody answered
    EXPECT_NE(usAnswer, MBID_NO);
    ASSERT_EQ(loopEnded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(loopEnded.get(), 0);
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, hwndBox) && WinIsWindowVisible(hwndBox));
}

}  // namespace
