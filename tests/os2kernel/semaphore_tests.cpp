// RAM semaphores: ownership and nesting, signalling between threads, time-outs.
#include "kernel_fixture.h"

#include <atomic>
#include <thread>

namespace kernel_test {
namespace {

// Checks RAM semaphores, which are plain ULONG variables in the test's own memory, zero when
// clear, so no machine fixture is needed. Ownership goes by thread, which is why a second thread
// makes the competing requests. The first two tests use request and clear as a lock, the last uses
// set, wait and clear as a signal.
TEST(RamSemaphores, OwnerNestsOthersWaitOrTimeOut)
{
    ULONG sem = 0;
    ASSERT_EQ(DosSemRequest(&sem, SEM_IMMEDIATE_RETURN), NO_ERROR);
    ASSERT_EQ(DosSemRequest(&sem, SEM_IMMEDIATE_RETURN), NO_ERROR) << "the owner may ask again";
    std::atomic<USHORT> rcOther{0xFFFF};
    // Joined at once, so the steps run strictly in turn and the owner still holds both requests.
    std::thread([&] { rcOther = DosSemRequest(&sem, 20); }).join();
    EXPECT_EQ(rcOther, ERROR_SEM_TIMEOUT);
    ASSERT_EQ(DosSemClear(&sem), NO_ERROR);
    std::thread([&] { rcOther = DosSemRequest(&sem, SEM_IMMEDIATE_RETURN); }).join();
    EXPECT_EQ(rcOther, ERROR_SEM_TIMEOUT) << "one clear gives back one of two requests";
    ASSERT_EQ(DosSemClear(&sem), NO_ERROR);
    EXPECT_EQ(sem, 0u);
    std::thread([&] {
        rcOther = DosSemRequest(&sem, SEM_IMMEDIATE_RETURN);
        DosSemClear(&sem);
    }).join();
    EXPECT_EQ(rcOther, NO_ERROR);
}

TEST(RamSemaphores, RequestWaitsForTheOwnersClear)
{
    ULONG sem = 0;
    // A plain variable on purpose: if two threads were let in together, lost updates would leave
    // it short of 2 times 2000.
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(DosSemRequest(&sem, SEM_INDEFINITE_WAIT), NO_ERROR);
            ++counter;  // guarded by the semaphore alone
            ASSERT_EQ(DosSemClear(&sem), NO_ERROR);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 4000);
}

TEST(RamSemaphores, SetWaitAndClearSignalAnotherThread)
{
    ULONG sem = 0;
    ASSERT_EQ(DosSemWait(&sem, SEM_IMMEDIATE_RETURN), NO_ERROR) << "a clear semaphore does not hold anyone";
    ASSERT_EQ(DosSemSet(&sem), NO_ERROR);
    EXPECT_EQ(DosSemWait(&sem, 10), ERROR_SEM_TIMEOUT);
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        EXPECT_EQ(DosSemWait(&sem, SEM_INDEFINITE_WAIT), NO_ERROR);
        done = true;
    });
    // Holds however the threads are scheduled, since the semaphore is set and is cleared only
    // afterwards.
    EXPECT_FALSE(done);
    ASSERT_EQ(DosSemClear(&sem), NO_ERROR) << "any thread clears a set semaphore";
    waiter.join();
    EXPECT_TRUE(done);

    ULONG ready = 0;
    std::thread signaller([&] {
        // Waits until DosSemSetWait on the main thread has set the semaphore. A clear before that
        // would be lost, and the main thread would wait for ever.
        while (DosSemWait(&ready, SEM_IMMEDIATE_RETURN) == NO_ERROR)
            std::this_thread::yield();
        DosSemClear(&ready);
    });
    EXPECT_EQ(DosSemSetWait(&ready, SEM_INDEFINITE_WAIT), NO_ERROR);
    signaller.join();
    // The call sets the semaphore again and nobody clears it this time, so it has to time out.
    EXPECT_EQ(DosSemSetWait(&ready, 10), ERROR_SEM_TIMEOUT);
    EXPECT_EQ(DosSemRequest(nullptr, 0), ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace kernel_test
