// Watching the headless desktop for windows that wait for a person when no script and no window can bring one.
#include "display/unanswered.h"

#include "display/transcript.h"
#include "kernel/console.h"
#include "win/wm.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char *program_invocation_short_name;

namespace os2::display {
namespace {

using namespace std::chrono_literals;

// Long enough for another thread of the program, or a test's person, to post what it means to.
constexpr auto kStillFor = 2000ms;
constexpr auto kLookEvery = 100ms;

std::atomic<bool> g_fAutomation{false};

// With the lock held: the visible top-level window a person would be asked to answer, when
// every thread waits with nothing queued and no timer that could wake it; else empty.
std::string WaitingWindowLocked()
{
    using namespace os2::win;
    std::vector<Queue *> queues = AllQueues();
    if (queues.empty())
        return {};
    for (Queue *pq : queues)
        if (!pq->fWaiting || !pq->posted.empty() || !pq->sent.empty() || !pq->calls.empty() ||
            !pq->timers.empty())
            return {};
    Window *pShown = nullptr;
    for (HWND hwnd : Desktop()->children)
        if (Window *pwnd = FindWindow(hwnd); pwnd != nullptr && (pwnd->flStyle & WS_VISIBLE)) {
            if (hwnd == ActiveLocked() || pShown == nullptr)
                pShown = pwnd;
        }
    if (pShown == nullptr)
        return {};
    std::string kind = pShown->id == MSGBOX_FRAME_ID ? "message box" : pShown->dlg.fDialog ? "dialog" : "window";
    return kind + " " + TranscriptQuote(pShown->text);
}

void Watch()
{
    auto stillSince = std::chrono::steady_clock::now();
    unsigned long long seen = ~0ULL;
    for (;;) {
        std::this_thread::sleep_for(kLookEvery);
        if (g_fAutomation.load())
            return;
        std::string window;
        unsigned long long work = 0;
        {
            win::WmLock lock(win::WmMutex());
            window = WaitingWindowLocked();
            work = win::QueueWorkCount();
        }
        auto now = std::chrono::steady_clock::now();
        if (window.empty() || work != seen) {
            seen = work;
            stillSince = now;
            continue;
        }
        if (now - stillSince < kStillFor)
            continue;
        Console::Get().Flush();
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", NoAnswerLine(program_invocation_short_name, window).c_str());
        std::fflush(stderr);
        std::_Exit(kNoAnswerStatus);
    }
}

}  // namespace

std::string NoAnswerLine(const std::string &program, const std::string &window)
{
    return program + ": nothing can answer the " + window +
           " on the headless desktop; give it a script (OS2_SCRIPT=FILE) or a window (OS2_DISPLAY=window with a display)";
}

void NoteAutomation() { g_fAutomation.store(true); }

void WatchForUnansweredWindows()
{
    if (const char *psz = std::getenv("OS2_SCRIPT"); psz != nullptr && *psz != '\0')
        return;  // the script plays the person; when it ends, the person sits still
    std::thread(Watch).detach();
}

}  // namespace os2::display
