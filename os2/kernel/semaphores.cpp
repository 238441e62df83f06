// RAM semaphores: the program's own ULONG holds the state, one process-wide lock guards them all.
//
// The ULONG is 0 when the semaphore is clear. Otherwise its high word names the owning thread
// (0: set by DosSemSet, owned by nobody) and its low word counts the owner's requests.
#include "os2.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace os2 {
namespace {

constexpr ULONG kMaxNesting = 0xFFFF;

std::mutex g_mutex;
std::condition_variable g_changed;  // every clear wakes all waiters, each checks its own

USHORT ThisThread()
{
    static std::atomic<USHORT> s_next{0};
    thread_local USHORT t_token = 0;
    while (t_token == 0)
        t_token = ++s_next;
    return t_token;
}

ULONG &Word(HSEM hsem) { return *static_cast<ULONG *>(hsem); }
USHORT Owner(ULONG ul) { return static_cast<USHORT>(ul >> 16); }

// Waits under the lock until ready() holds; false when the time ran out first.
template <typename Ready> bool WaitFor(std::unique_lock<std::mutex> &lock, LONG lTimeOut, Ready ready)
{
    if (lTimeOut < 0) {
        g_changed.wait(lock, ready);
        return true;
    }
    return g_changed.wait_for(lock, std::chrono::milliseconds(lTimeOut), ready);
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

USHORT APIENTRY DosSemRequest(HSEM hsem, LONG lTimeOut)
{
    if (hsem == nullptr)
        return ERROR_INVALID_HANDLE;
    USHORT me = ThisThread();
    std::unique_lock lock(g_mutex);
    ULONG &ul = Word(hsem);
    if (!WaitFor(lock, lTimeOut, [&] { return ul == 0 || Owner(ul) == me; }))
        return ERROR_SEM_TIMEOUT;
    if (ul == 0) {
        ul = static_cast<ULONG>(me) << 16 | 1;
        return NO_ERROR;
    }
    if ((ul & 0xFFFF) == kMaxNesting)
        return ERROR_TOO_MANY_SEM_REQUESTS;
    ++ul;
    return NO_ERROR;
}

// The owner gives back one request; any other thread clears the semaphore outright, as RAM
// semaphores used for signalling need.
USHORT APIENTRY DosSemClear(HSEM hsem)
{
    if (hsem == nullptr)
        return ERROR_INVALID_HANDLE;
    USHORT me = ThisThread();
    std::lock_guard lock(g_mutex);
    ULONG &ul = Word(hsem);
    if (ul != 0 && Owner(ul) == me && (ul & 0xFFFF) > 1) {
        --ul;
        return NO_ERROR;
    }
    ul = 0;
    g_changed.notify_all();
    return NO_ERROR;
}

USHORT APIENTRY DosSemSet(HSEM hsem)
{
    if (hsem == nullptr)
        return ERROR_INVALID_HANDLE;
    std::lock_guard lock(g_mutex);
    if (Word(hsem) == 0)
        Word(hsem) = 1;
    return NO_ERROR;
}

USHORT APIENTRY DosSemWait(HSEM hsem, LONG lTimeOut)
{
    if (hsem == nullptr)
        return ERROR_INVALID_HANDLE;
    std::unique_lock lock(g_mutex);
    ULONG &ul = Word(hsem);
    return WaitFor(lock, lTimeOut, [&] { return ul == 0; }) ? NO_ERROR : ERROR_SEM_TIMEOUT;
}

USHORT APIENTRY DosSemSetWait(HSEM hsem, LONG lTimeOut)
{
    if (hsem == nullptr)
        return ERROR_INVALID_HANDLE;
    std::unique_lock lock(g_mutex);
    ULONG &ul = Word(hsem);
    if (ul == 0)
        ul = 1;
    return WaitFor(lock, lTimeOut, [&] { return ul == 0; }) ? NO_ERROR : ERROR_SEM_TIMEOUT;
}
}
