// The "Internal Error" boxes as the window manager shows them, answered by a script in a child process.
#include "os2_host.h"
#include "qualib.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn_test::ReadFile;
using quarn_test::TempDir;
using quarn_test::WriteFile;

// Provokes failures in the memory, file and directory calls and checks both the value returned and
// the message boxes shown. A table entry names a call, its failure value and the texts expected;
// RunAnswered writes a script with one answer per text, forks, and makes the call in the child.
// The exit status carries back whether the value matched, and the transcript in the temporary
// folder carries the boxes, which BoxLines filters for comparison. The folder must therefore
// outlive both steps.
struct BoxCase {
    const char *pszCall;
    std::function<uintptr_t(const TempDir &)> call;  // runs on a thread with a message queue
    uintptr_t ulFailure;
    std::vector<std::string> texts;  // the boxes, in order
};

// Runs the call in a child process whose boxes a script answers with OK; returns its exit
// status (0: the call gave its failure value) and leaves the transcript in the folder.
int RunAnswered(const TempDir &tmp, const BoxCase &c)
{
    std::string script = "timeout 20\n";
    // One wait and click for each expected box: two texts give two pairs, and an entry without
    // texts leaves only the timeout line.
    for (size_t i = 0; i < c.texts.size(); ++i)
        script += "wait msgbox \"Internal Error\"\nclick \"OK\"\n";
    WriteFile(tmp / "answer.script", script);
    pid_t pid = fork();
    if (pid == 0) {
        // The variables are set in the child only, so the test process and later cases do not
        // inherit them. They are in place before the machine is reset and the window manager
        // starts.
        setenv("OS2_SCRIPT", (tmp / "answer.script").c_str(), 1);
        setenv("OS2_TRANSCRIPT", (tmp / "transcript.txt").c_str(), 1);
        Os2ResetMachine();
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        uintptr_t ul = c.call(tmp);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        // _exit leaves at once, without running the exit handlers and the remaining tests that the
        // child inherited from the parent. Status 3 means the call returned something other than
        // its failure value.
        _exit(ul == c.ulFailure ? 0 : 3);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child ended by a signal reports 128 plus its number, so a crash with signal 11 gives 139
    // and cannot be taken for 0 or 3.
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// The transcript's lines about message boxes: each box shown and the button that closed it.
std::string BoxLines(const TempDir &tmp)
{
    std::istringstream in(ReadFile(tmp / "transcript.txt"));
    std::string line, lines;
    // A search with rfind from position 0 can match only at the start of the line, so text further
    // in does not count.
    while (std::getline(in, line))
        if (line.rfind("msgbox ", 0) == 0 || line.rfind("press ", 0) == 0)
            lines += line + "\n";
    return lines;
}

// Returns a temporary string; a caller's c_str() stays valid until the end of the full expression,
// which covers the call it is passed to.
std::string Name(const TempDir &tmp, const char *pszLeaf) { return (tmp / pszLeaf).string(); }

SEL FreedSelector()
{
    // Allocates and frees a segment to get a selector that was valid a moment ago. Use it at once,
    // as a later allocation could be given the same one.
    SEL sel = 0;
    DosAllocSeg(16, &sel, SEG_NONSHARED);
    DosFreeSeg(sel);
    return sel;
}

TEST(InternalErrorBox, EachFailureShowsItsTextAndWaitsForOk)
{
    // Static, so that the lambdas below can use it without a capture.
    static BYTE ab[16];
    // The failure value differs by call: GlobalFree gives back the handle it was passed, others
    // give 0 or 0xFFFF. Operation 3 expects two boxes, since the call goes on to the open after
    // the first.
    const BoxCase cases[] = {
        {"GlobalAlloc",
         [](const TempDir &) {
             SEL sel = 0;
             // Takes one-byte segments until none is left, so that the allocation below must fail.
             // This runs in the child, whose end gives them all back.
             while (DosAllocSeg(1, &sel, SEG_NONSHARED) == NO_ERROR) {
             }
             return uintptr_t{GlobalAlloc(GLOBAL_ZEROINIT, 0)};
         },
         0, {"Error: DosAllocSeg failed "}},
        {"GlobalReAlloc", [](const TempDir &) { return uintptr_t{GlobalReAlloc(FreedSelector(), 8, 0)}; }, 0,
         {"Error: In DLL, DosReallocSeg failed "}},
        {"GlobalSize", [](const TempDir &) { return uintptr_t{GlobalSize(FreedSelector())}; }, 0,
         {"Error: In DLL,  GlobalSize failed "}},
        {"GlobalFree", [](const TempDir &) { return uintptr_t{GlobalFree(0x1237)}; }, 0x1237,
         {"Error: DOS Free Segment failure !"}},
        {"GlobalLock", [](const TempDir &) { return reinterpret_cast<uintptr_t>(GlobalLock(FreedSelector())); }, 0,
         {"Error: DOS Lock Segment failure !"}},
        {"GlobalUnlock", [](const TempDir &) { return uintptr_t{GlobalUnlock(FreedSelector())}; }, 0xFFFF,
         {"Error: DOS UnLock Segment failure !"}},
        {"_lwrite", [](const TempDir &) { return uintptr_t{_lwrite(200, ab, sizeof ab)}; }, 0xFFFF,
         {"Error: In DLL, DOS Write failure !"}},
        {"_lread", [](const TempDir &) { return uintptr_t{_lread(200, ab, 0xFFFF)}; }, 0,
         {"Error: In DLL, DOS Read failure !"}},
        {"_llseek", [](const TempDir &) { return static_cast<uintptr_t>(_llseek(200, 5, FILE_BEGIN)); }, 0,
         {"Error: CFileSeek Failed."}},
        {"CFileSeek", [](const TempDir &) { return static_cast<uintptr_t>(CFileSeek(200, FILE_BEGIN, 5)); }, 0,
         {"Error: CFileSeek Failed."}},
        {"OpenFile, open failed",
         [](const TempDir &tmp) { return uintptr_t{OpenFile(Name(tmp, "missing").c_str(), nullptr, 0)}; },
         OPENFILE_FAILED, {"OpenFile: DosOpen Failed"}},
        {"OpenFile, operation 3",
         [](const TempDir &tmp) { return uintptr_t{OpenFile(Name(tmp, "answer.script").c_str(), nullptr, 3)}; },
         OPENFILE_FAILED, {"OpenFile: option not supported yet", "OpenFile: DosOpen Failed"}},
    };
    for (const auto &c : cases) {
        // A new folder for each case keeps transcripts apart and makes sure that no file named
        // \"missing\" exists.
        TempDir tmp;
        EXPECT_EQ(RunAnswered(tmp, c), 0) << c.pszCall;
        std::string expected;
        // Each box leaves two lines, the box with its title, text, button and icon, then the press
        // that closed it. Comparing the whole string also catches a box too many or in the wrong
        // order.
        for (const auto &text : c.texts)
            expected += "msgbox \"Internal Error\" \"" + text + "\" OK HAND\npress OK\n";
        EXPECT_EQ(BoxLines(tmp), expected) << c.pszCall;
    }
}

// The existence test and the delete answer without a box: nothing reaches the transcript.
TEST(InternalErrorBox, QuietFailuresShowNothing)
{
    // With no texts the script answers nothing, and an unexpected box would show as a msgbox line
    // in the transcript. The status check still proves that the call failed.
    const BoxCase cases[] = {
        {"existence test",
         [](const TempDir &tmp) { return uintptr_t{OpenFile(Name(tmp, "missing").c_str(), nullptr, OPENFILE_EXIST)}; },
         OPENFILE_FAILED, {}},
#ifdef QUA_INSTALLER_BUILD
        {"delete",
         [](const TempDir &tmp) { return uintptr_t{OpenFile(Name(tmp, "missing").c_str(), nullptr, OPENFILE_DELETE)}; },
         OPENFILE_FAILED, {}},
#endif
        {"ChangeDirectory", [](const TempDir &tmp) { return uintptr_t{ChangeDirectory(Name(tmp, "missing").c_str())}; },
         ERROR_PATH_NOT_FOUND, {}},
    };
    for (const auto &c : cases) {
        TempDir tmp;
        EXPECT_EQ(RunAnswered(tmp, c), 0) << c.pszCall;
        EXPECT_EQ(BoxLines(tmp), "") << c.pszCall;
    }
}

}  // namespace
