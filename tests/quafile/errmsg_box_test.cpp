// The error message box: the table's sentences, the icons, unknown codes by their classification, the semaphore.
#include "errmsg_session.h"

#include "display/transcript.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace paths_test {
namespace {

// Calls ErrMessageBox while a script passed to RunWith waits for the box and presses its button,
// then checks the result, the transcript and ulSem. Codes in the table show their sentence; others
// show a text built from class, action, locus and code, and only that path takes the semaphore.
// The later tests hold ulSem on another thread or show two boxes at once to check this locking.
constexpr const char *kCaption = "Open File";

// The transcript's line for the box of a text and an icon.
std::string BoxLine(const std::string &text, const char *pszIcon)
{
    return "msgbox \"" + std::string(kCaption) + "\" " + os2::display::TranscriptQuote(text) + " OK " + pszIcon;
}

// Line breaks and the four-space indents are part of the expected text, because transcript lines
// are compared whole.
std::string Unknown(const char *pszClass, const char *pszAction, const char *pszLocus, unsigned uCode)
{
    return std::string("Internal error\n    class = ") + pszClass + "\n    action = " + pszAction +
           "\n    locus = " + pszLocus + "\n    code = " + std::to_string(uCode);
}

using ErrMsgBox = PmTest;

TEST_F(ErrMsgBox, ShowsTheSentenceOrTheClassificationWithItsIcon)
{
    struct Case {
        USHORT usCode;
        std::string text;
        const char *pszIcon;
    };
    // Only the memory code has the HAND icon. The last three rows are not in the table: 0 and
    // 65535 are the ends of the USHORT range, and 126 has a classification of its own.
    const Case cases[] = {
        {8, "Not enough memory.", "HAND"},
        {2, "The system cannot find the file specified.", "EXCLAMATION"},
        {18, "There are no more files.", "EXCLAMATION"},
        {81, "Duplicate FCB found.", "EXCLAMATION"},
        {208, "The global filename characters, * or ? are entered incorrectly or too many global filename "
              "characters are specified.",
         "EXCLAMATION"},
        {240, "The network connection is disconnected.", "EXCLAMATION"},
        {0, Unknown("ERRCLASS_UNK", "ERRACT_ABORT", "ERRLOC_UNK", 0), "EXCLAMATION"},
        {126, Unknown("ERRCLASS_NOTFND", "ERRACT_USER", "ERRLOC_DISK", 126), "EXCLAMATION"},
        {65535, Unknown("ERRCLASS_UNK", "ERRACT_ABORT", "ERRLOC_UNK", 65535), "EXCLAMATION"},
    };
    for (const Case &c : cases) {
        USHORT usResult = RunWith([&](Automation &a) -> StepResult {
            // A failed step is returned as the script's result, so the click is not tried on a box
            // that never came.
            if (StepResult r = a.WaitMsgBox(kCaption); !r)
                return r;
            return a.Click("OK");
        }, [&] { return ErrMessageBox(HWND_DESKTOP, kCaption, c.usCode); });
        EXPECT_EQ(usResult, MBID_OK) << c.usCode;
        std::vector<std::string> lines = Transcript();
        // Must be fatal: with fewer than two lines, size() - 2 would wrap around and index far
        // outside the vector.
        ASSERT_GE(lines.size(), 2u) << c.usCode;
        EXPECT_EQ(lines[lines.size() - 2], BoxLine(c.text, c.pszIcon)) << c.usCode;
        EXPECT_EQ(lines.back(), "press OK") << c.usCode;
        // A value of 0 means that nobody owns the semaphore, so each call has to give it back.
        EXPECT_EQ(ulSem, 0u) << c.usCode;
    }
}

// Holds ulSem on a thread of its own until told to let it go.
class SemHolder {
public:
    SemHolder()
        : thread_([this] {
              // Requested and cleared on the same thread, which owns the semaphore in between.
              DosSemRequest(&ulSem, SEM_INDEFINITE_WAIT);
              fHeld_ = true;
              while (!fRelease_)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              DosSemClear(&ulSem);
          })
    {
        // The constructor returns only once the semaphore is owned, so a test cannot get ahead of
        // the thread.
        while (!fHeld_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Covers a test that ends before its own Release; destroying a std::thread that is still
    // joinable would end the process.
    ~SemHolder() { Release(); }
    void Release()
    {
        // Joining means the semaphore has been cleared by the time this returns. A second call
        // finds nothing to join and does no harm.
        fRelease_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    // Declared before thread_ because members are initialised in this order and the thread uses
    // both flags as soon as it starts.
    std::atomic<bool> fHeld_{false}, fRelease_{false};
    std::thread thread_;
};

// True once the thread has sat asleep in one and the same system call for a while: a thread that
// waits for a semaphore, or for the input of a box it shows.
bool SeenBlocked(pid_t tid)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::string last;
    int cSame = 0;
    for (int i = 0; i < 4000 && cSame < 5; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string stat = quarn_test::ReadFile(task + "/stat"), call = quarn_test::ReadFile(task + "/syscall");
        size_t paren = stat.rfind(')');
        bool fAsleep = paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'S';
        cSame = fAsleep && call == last ? cSame + 1 : 0;
        last = call;
    }
    return cSame >= 5;
}

TEST_F(ErrMsgBox, OnlyAnUnknownCodeWaitsForTheSemaphore)
{
    SemHolder holder;
    // A code of the table needs no lock.
    RunWith([](Automation &a) -> StepResult {
        if (StepResult r = a.WaitMsgBox("not find the path"); !r)
            return r;
        return a.Click("OK");
    }, [] { return ErrMessageBox(HWND_DESKTOP, kCaption, 3); });
    // An unknown one is built only once the other thread lets the semaphore go: the semaphore is
    // released once the caller is seen blocked, and its box must come after the release.
    const std::string released = "test: semaphore released";
    std::atomic<pid_t> tidCaller{0};
    RunWith([&](Automation &a) -> StepResult {
        while (tidCaller == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!SeenBlocked(tidCaller))
            return StepResult{false, "the caller never blocked"};
        os2::display::TranscriptLine(released);
        holder.Release();
        if (StepResult r = a.WaitMsgBox("code = 300"); !r)
            return r;
        return a.Click("OK");
    }, [&] {
        tidCaller = gettid();
        return ErrMessageBox(HWND_DESKTOP, kCaption, 300);
    });
    std::vector<std::string> lines = Transcript();
    auto itReleased = std::find(lines.begin(), lines.end(), released);
    auto itBox = std::find(lines.begin(), lines.end(),
                           BoxLine(Unknown("ERRCLASS_UNK", "ERRACT_ABORT", "ERRLOC_UNK", 300), "EXCLAMATION"));
    ASSERT_NE(itBox, lines.end());
    EXPECT_LT(itReleased, itBox) << "the box was shown while the semaphore was owned";
    EXPECT_EQ(ulSem, 0u);
}

TEST_F(ErrMsgBox, TwoThreadsShowTheirOwnUnknownCodes)
{
    std::atomic<USHORT> usOther{0};
    std::thread other([&] {
        // A thread needs an anchor block and a message queue of its own before it can show a
        // message box.
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        usOther = ErrMessageBox(HWND_DESKTOP, kCaption, 301);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    RunWith([](Automation &a) -> StepResult {
        // Both boxes come up; each OK closes the one that is active.
        for (const char *pszText : {"code = 30", "code = 30"}) {
            if (StepResult r = a.WaitMsgBox(pszText); !r)
                return r;
            if (StepResult r = a.Click("OK"); !r)
                return r;
        }
        return StepResult{};
    }, [] { return ErrMessageBox(HWND_DESKTOP, kCaption, 302); });
    // Joined before usOther and the transcript are read, so the other thread has finished with
    // both.
    other.join();
    EXPECT_EQ(usOther.load(), MBID_OK);
    std::vector<std::string> lines = Transcript();
    // Searched for anywhere in the transcript, as the order may vary. Finding both codes shows
    // that neither thread's text replaced the other's.
    for (unsigned uCode : {301u, 302u})
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            BoxLine(Unknown("ERRCLASS_UNK", "ERRACT_ABORT", "ERRLOC_UNK", uCode), "EXCLAMATION")),
                  lines.end())
            << uCode;
    EXPECT_EQ(ulSem, 0u);
}

}  // namespace
}  // namespace paths_test
