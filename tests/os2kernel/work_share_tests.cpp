// Work shared out to helper threads: every item once, the work really spread, several callers at
// once, and a forked child that has no helpers.
#include "kernel_fixture.h"

#include "../../os2/kernel/work_share.h"

#include <sched.h>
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

using os2::ShareWork;

// How often each item was done.
struct Tally {
    explicit Tally(size_t n) : counts(n) {}

    void Do(size_t i) { counts[i].fetch_add(1); }

    // The items not done exactly once.
    size_t Wrong() const
    {
        size_t wrong = 0;
        for (const auto &c : counts)
            wrong += c.load() != 1;
        return wrong;
    }

    std::vector<std::atomic<int>> counts;
};

TEST(ShareWork, EveryItemIsDoneOnceAtEverySize)
{
    for (size_t n : {0u, 1u, 47u, 48u, 49u, 1000u, 100003u}) {
        Tally tally(n);
        ShareWork(n, [&](size_t i) { tally.Do(i); });
        EXPECT_EQ(tally.Wrong(), 0u) << n << " items";
    }
}

// Items really go to other threads where the host gives more than one CPU, and the caller's
// thread takes part. The caller's first items wait (a bounded time) for another thread to have
// done one, which a caller working alone never sees.
TEST(ShareWork, HelpersTakeItemsBesideTheCaller)
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2)
        GTEST_SKIP() << "this process may run on one CPU only";
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> byCaller{0}, byHelpers{0};
    std::atomic<bool> timedOut{false};
    std::mutex lock;
    std::set<std::thread::id> threads;
    ShareWork(4000, [&](size_t i) {
        bool mine = std::this_thread::get_id() == caller;
        (mine ? byCaller : byHelpers).fetch_add(1);
        if (i < 8 && mine) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (byHelpers.load() == 0 && !timedOut)
                if (std::chrono::steady_clock::now() > until)
                    timedOut = true;
        }
        std::lock_guard hold(lock);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_FALSE(timedOut) << "no other thread took an item";
    EXPECT_GT(byCaller.load(), 0);
    EXPECT_GT(threads.size(), 1u);
    EXPECT_LE(threads.size(), 8u);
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
                ShareWork(500, [&](size_t i) { tally.Do(i); });
                wrong += tally.Wrong();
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
        ShareWork(1000, [&](size_t) {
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
        ShareWork(5000, [&](size_t i) { tally.Do(i); });
        _exit(tally.Wrong() == 0 ? 0 : 1);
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
