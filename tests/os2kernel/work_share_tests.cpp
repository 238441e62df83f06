// Work shared out to helper threads: every item once, slots never shared, the work really spread,
// several callers at once, and a forked child that has no helpers.
#include "kernel_fixture.h"

#include "../../os2/kernel/work_share.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kernel_test {
namespace {

using os2::ShareSlots;
using os2::ShareWork;

// How often each item was done, and whether any slot was outside the slots or held twice at once.
struct Tally {
    explicit Tally(size_t n) : counts(n), holders(ShareSlots()) {}

    void Do(size_t i, unsigned slot)
    {
        if (slot >= holders.size()) {
            badSlot = true;
            return;
        }
        if (holders[slot].fetch_add(1) != 0)
            sharedSlot = true;
        counts[i].fetch_add(1);
        holders[slot].fetch_sub(1);
    }

    // The items not done exactly once.
    size_t Wrong() const
    {
        size_t wrong = 0;
        for (const auto &c : counts)
            wrong += c.load() != 1;
        return wrong;
    }

    std::vector<std::atomic<int>> counts;
    std::vector<std::atomic<int>> holders;
    std::atomic<bool> badSlot{false}, sharedSlot{false};
};

TEST(ShareWork, EveryItemIsDoneOnceAtEverySize)
{
    for (size_t n : {0u, 1u, 47u, 48u, 49u, 1000u, 100003u}) {
        Tally tally(n);
        ShareWork(n, [&](size_t i, unsigned slot) { tally.Do(i, slot); });
        EXPECT_EQ(tally.Wrong(), 0u) << n << " items";
        EXPECT_FALSE(tally.badSlot) << n << " items";
        EXPECT_FALSE(tally.sharedSlot) << n << " items";
    }
}

// The caller's own thread holds slot 0 and only that slot; items really go to other threads
// where the host gives more than one CPU. The first items wait (a bounded time) for another
// thread to have done one, which a caller working alone never sees.
TEST(ShareWork, TheCallerHoldsSlotZeroAndHelpersTakeTheRest)
{
    if (ShareSlots() < 2)
        GTEST_SKIP() << "this process may run on one CPU only";
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> callerElsewhere{false}, helperAtZero{false}, timedOut{false};
    std::atomic<int> byHelpers{0};
    std::mutex lock;
    std::set<std::thread::id> threads;
    ShareWork(4000, [&](size_t i, unsigned slot) {
        bool mine = std::this_thread::get_id() == caller;
        if (mine != (slot == 0))
            (mine ? callerElsewhere : helperAtZero) = true;
        if (!mine)
            byHelpers.fetch_add(1);
        if (i < 8 && mine) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (byHelpers.load() == 0 && !timedOut)
                if (std::chrono::steady_clock::now() > until)
                    timedOut = true;
        }
        std::lock_guard hold(lock);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_FALSE(callerElsewhere) << "the caller's thread took another slot than 0";
    EXPECT_FALSE(helperAtZero) << "a helper took slot 0";
    EXPECT_FALSE(timedOut) << "no other thread took an item";
    EXPECT_GT(threads.size(), 1u);
    EXPECT_LE(threads.size(), ShareSlots());
}

TEST(ShareWork, SeveralCallersAtOnceEachGetTheirItemsDone)
{
    std::vector<std::unique_ptr<Tally>> tallies;
    for (int t = 0; t < 6; ++t)
        tallies.push_back(std::make_unique<Tally>(500));
    std::vector<std::thread> callers;
    std::atomic<size_t> wrong{0};
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                Tally tally(500);
                ShareWork(500, [&](size_t i, unsigned slot) { tally.Do(i, slot); });
                wrong += tally.Wrong() + tally.badSlot + tally.sharedSlot;
            }
        });
    for (auto &c : callers)
        c.join();
    EXPECT_EQ(wrong.load(), 0u);
}

// A child forked while the parent's helpers are busy with a long job has none of them: its own
// work must still be done, at once, not left waiting for helpers that are not there.
TEST(ShareWork, AForkedChildDoesItsWorkAlone)
{
    std::atomic<bool> release{false}, started{false};
    std::thread busy([&] {
        ShareWork(1000, [&](size_t, unsigned) {
            started = true;
            while (!release)
                std::this_thread::yield();
        });
    });
    while (!started)
        std::this_thread::yield();
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        Tally tally(5000);
        ShareWork(5000, [&](size_t i, unsigned slot) { tally.Do(i, slot); });
        _exit(tally.Wrong() == 0 && !tally.badSlot && !tally.sharedSlot ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    release = true;
    busy.join();
    EXPECT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kernel_test
