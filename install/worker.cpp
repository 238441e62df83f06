/* The installation worker, for now only its frame: it ends the program at once, installing nothing. */
#include "install.h"

VOID APIENTRY InstallThread(VOID)
{
    HAB habWorker = WinInitialize(0);
    HMQ hmqWorker = WinCreateMsgQueue(habWorker, 0);

    WinPostMsg(vhwndClient, WM_QUIT, 0, 0);
    WinDestroyMsgQueue(hmqWorker);
    WinTerminate(habWorker);
    DosExit(EXIT_THREAD, 0);
}
