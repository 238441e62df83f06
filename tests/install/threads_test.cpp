// DosCreateThread and DosExit: threads on host stacks, ending a thread, ending the process.
#include "test_machine.h"

#include <os2.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Guards the three variables below the condition variable, which the test thread and the started
// threads share.
std::mutex g_mutex;
std::condition_variable g_changed;
int g_started = 0;
bool g_pastExit = false;
std::thread::id g_threadId;

// The count is raised under the lock and announced after it is released, so the waiting test can
// go on at once. g_pastExit is set only if DosExit comes back.
void APIENTRY CountAndExit(void)
{
    {
        std::lock_guard lock(g_mutex);
        g_started++;
        g_threadId = std::this_thread::get_id();
    }
    g_changed.notify_all();
    DosExit(EXIT_THREAD, 0);
    std::lock_guard lock(g_mutex);
    g_pastExit = true;
}

// The predicate also covers a thread that counted before the wait began. The 10-second limit turns
// a thread that never starts into a failed test and not a hang.
bool WaitStarted(int count)
{
    std::unique_lock lock(g_mutex);
    return g_changed.wait_for(lock, std::chrono::seconds(10), [&] { return g_started >= count; });
}

TEST(Threads, RunOnTheirOwnThreadWithNumbersOfTheirOwnAndEndAtDosExit)
{
    // DosCreateThread takes the high end of the stack, since it grows downwards, hence abStack +
    // sizeof abStack. Both threads are given the same array, and the second starts only after the
    // first has been counted.
    BYTE abStack[2510];
    TID tidFirst = 0, tidSecond = 0;
    {
        std::lock_guard lock(g_mutex);
        g_started = 0;
    }
    ASSERT_EQ(DosCreateThread(CountAndExit, &tidFirst, abStack + sizeof abStack), NO_ERROR);
    ASSERT_TRUE(WaitStarted(1));
    ASSERT_EQ(DosCreateThread(CountAndExit, &tidSecond, abStack + sizeof abStack), NO_ERROR);
    ASSERT_TRUE(WaitStarted(2));
    // Number 1 belongs to the main thread of an OS/2 process, so started threads begin at 2.
    EXPECT_GE(tidFirst, 2);
    EXPECT_NE(tidFirst, tidSecond);
    std::lock_guard lock(g_mutex);
    EXPECT_NE(g_threadId, std::this_thread::get_id());
    EXPECT_FALSE(g_pastExit) << "DosExit(EXIT_THREAD) returned";
}

// Neither the thread function nor the place for its number may be null. The stack is null in both
// calls, but EndProcessFromThread below is started with a null stack too.
TEST(Threads, RefuseMissingArguments)
{
    TID tid;
    EXPECT_EQ(DosCreateThread(nullptr, &tid, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreateThread(CountAndExit, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

// sizeof counts the terminator, so one byte less is written.
void APIENTRY EndProcessFromThread(void)
{
    static const char szLine[] = "written before the end\n";
    USHORT cbWritten;
    DosWrite(HF_STDOUT, szLine, sizeof szLine - 1, &cbWritten);
    DosExit(EXIT_PROCESS, 7);
}

// The block runs in a child process. Its standard output goes to a file because the parent must
// read it after the child has ended. The 30-second sleep keeps the main thread alive meanwhile; if
// it ran out, the child would not have ended with code 7.
TEST(ThreadsDeathTest, ExitProcessFromAnyThreadEndsTheProcessWithItsCodeAfterTheConsoleIsWritten)
{
    quarn_test::TempDir dir;
    std::string outPath = (dir / "stdout.txt").string();
    EXPECT_EXIT(
        {
            int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            TID tid;
            DosCreateThread(EndProcessFromThread, &tid, nullptr);
            std::this_thread::sleep_for(std::chrono::seconds(30));
        },
        testing::ExitedWithCode(7), "");
    EXPECT_EQ(quarn_test::ReadFile(outPath), "written before the end\n");
}

}  // namespace
