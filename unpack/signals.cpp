/* Signals: a file-size limit fails the write, an interrupt ends the run where nothing is left half done. */
#include "unpack.h"

#include <signal.h>
#include <unistd.h>

volatile sig_atomic_t pending_signal;

/* Held until the run reaches a point where it may stop; a second one ends it at once. */
static void hold_signal(int iSignal)
{
    if (pending_signal != 0) {
        signal(iSignal, SIG_DFL);
        raise(iSignal);
        return;
    }
    pending_signal = iSignal;
}

void catch_signals(void)
{
    struct sigaction sa;

    /* Beyond the limit the write fails and the member reports it, as on a full disk. */
    signal(SIGXFSZ, SIG_IGN);
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = hold_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, NULL);
    sigaction(SIGTERM, &sa, NULL);
}

void end_on_signal(void)
{
    int iSignal = pending_signal;
    USHORT cbWritten;

    discard_output();
    /* Writing to standard error first writes out what standard output holds. */
    DosWrite(HF_STDERR, "", 0, &cbWritten);
    signal(iSignal, SIG_DFL);
    raise(iSignal);
    _exit(128 + iSignal);
}
