// ShareWork: a caller and a few helper threads take runs of items from one counter.
#include "work_share.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace os2 {
namespace {

constexpr size_t kRun = 8;         // items a thread takes at a time
constexpr size_t kAlone = 48;      // fewer items are done sooner than helpers wake
constexpr unsigned kMostHelpers = 7;

void Take(std::atomic<size_t> &next, size_t n, const Work &work)
{
    for (;;) {
        size_t first = next.fetch_add(kRun, std::memory_order_relaxed);
        if (first >= n)
            return;
        size_t last = std::min(n, first + kRun);
        for (size_t i = first; i < last; ++i)
            work(i);
    }
}

// One fewer than the CPUs this process may run on, at most kMostHelpers; counted once.
unsigned HelperCount()
{
    static const unsigned count = [] {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        unsigned cpuCount = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? static_cast<unsigned>(CPU_COUNT(&cpus)) : 1;
        return std::min(cpuCount > 0 ? cpuCount - 1 : 0, kMostHelpers);
    }();
    return count;
}

// One word says which job is open and how many helpers are in it: a helper joins only an open
// job, so the caller, once it has closed the job, waits just for those inside. Between jobs a
// helper spins a little (jobs of one walk follow each other closely), then sleeps.
class Helpers {
public:
    static Helpers &Get()
    {
        // Never destroyed: helpers may still wait on it while the process exits.
        static Helpers *helpers = new Helpers;
        return *helpers;
    }

    // False when the helpers are busy with another caller's job, or this is a forked child
    // that has none: the caller then does the work alone.
    bool Run(size_t n, const Work &work)
    {
        if (count_ == 0 || getpid() != owner_)
            return false;
        std::unique_lock oneJob(jobLock_, std::try_to_lock);
        if (!oneJob)
            return false;
        std::atomic<size_t> next{0};
        job_ = {&work, &next, n};
        uint64_t generation = (state_.load() >> kGenerationShift) + 1;
        state_.store(generation << kGenerationShift | kOpen);
        if (sleepers_.load() > 0)
            state_.notify_all();
        Take(next, n, work);
        state_.fetch_and(~kOpen);
        while ((state_.load(std::memory_order_acquire) & kActiveMask) != 0)
            Pause();
        job_ = {};
        return true;
    }

private:
    struct Job {
        const Work *work = nullptr;
        std::atomic<size_t> *next = nullptr;
        size_t n = 0;
    };

    static constexpr uint64_t kActiveMask = 0xffff;
    static constexpr uint64_t kOpen = 0x10000;
    static constexpr int kGenerationShift = 17;
    static constexpr std::chrono::microseconds kSpin{200};

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // As many helpers as the host gives threads for, up to the count: none is no fault.
    Helpers() : owner_(getpid())
    {
        for (unsigned i = 0; i < HelperCount(); ++i) {
            try {
                std::thread([this] { Serve(); }).detach();
            } catch (const std::system_error &) {
                break;
            }
            ++count_;
        }
    }

    // The state once it holds an open job newer than seen: spinning first, then asleep.
    uint64_t AwaitJob(uint64_t seen)
    {
        auto fresh = [seen](uint64_t s) { return (s & kOpen) && (s >> kGenerationShift) != seen; };
        auto until = std::chrono::steady_clock::now() + kSpin;
        for (unsigned spins = 0;; ++spins) {
            uint64_t s = state_.load(std::memory_order_acquire);
            if (fresh(s))
                return s;
            if ((spins & 255) == 255 && std::chrono::steady_clock::now() > until) {
                sleepers_.fetch_add(1);
                state_.wait(s);
                sleepers_.fetch_sub(1);
                until = std::chrono::steady_clock::now() + kSpin;
            } else {
                Pause();
            }
        }
    }

    void Serve()
    {
        uint64_t seen = 0;
        for (;;) {
            uint64_t s = AwaitJob(seen);
            if (!state_.compare_exchange_weak(s, s + 1))
                continue;
            seen = s >> kGenerationShift;
            Job job = job_;
            Take(*job.next, job.n, *job.work);
            state_.fetch_sub(1, std::memory_order_release);
        }
    }

    unsigned count_ = 0;
    const pid_t owner_;  // a forked child has none of the helpers
    std::mutex jobLock_;
    Job job_;
    std::atomic<uint64_t> state_{0};
    std::atomic<int> sleepers_{0};
};

}  // namespace

void ShareWork(size_t n, const Work &work)
{
    if (n >= kAlone) {
        if (Helpers::Get().Run(n, work))
            return;
    }
    for (size_t i = 0; i < n; ++i)
        work(i);
}

}  // namespace os2
