// DosCreateThread and DosExit: OS/2 threads on host threads of ordinary stack size.
#include "console.h"

#include "os2.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

// Thread 1 is the process's first thread; new threads count on from 2.
std::atomic<USHORT> g_nextTid{2};

struct ThreadStart {
    PFNTHREAD pfn;
};

void *RunThread(void *pv)
{
    PFNTHREAD pfn = static_cast<ThreadStart *>(pv)->pfn;
    delete static_cast<ThreadStart *>(pv);
    pfn();
    return nullptr;
}

bool IsFirstThread() { return syscall(SYS_gettid) == getpid(); }

[[noreturn]] void EndProcess(USHORT usExitCode)
{
    // Other threads may still run: leave without the exit handlers that would tear down under them.
    os2::Console::Get().Flush();
    std::fflush(nullptr);
    _exit(usExitCode);
}

}  // namespace

extern "C" USHORT APIENTRY DosCreateThread(PFNTHREAD pfnFun, PTID ptidThreadID, PBYTE)
{
    if (pfnFun == nullptr || ptidThreadID == nullptr)
        return ERROR_INVALID_PARAMETER;
    auto *start = new ThreadStart{pfnFun};
    pthread_t thread;
    if (pthread_create(&thread, nullptr, RunThread, start) != 0) {
        delete start;
        return ERROR_MAX_THRDS_REACHED;
    }
    pthread_detach(thread);
    *ptidThreadID = g_nextTid.fetch_add(1);
    return NO_ERROR;
}

extern "C" VOID APIENTRY DosExit(USHORT fTerminate, USHORT usExitCode)
{
    // The first thread ending ends its process, as on OS/2.
    if (fTerminate == EXIT_PROCESS || IsFirstThread())
        EndProcess(usExitCode);
    pthread_exit(nullptr);
}
