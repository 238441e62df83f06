/* A preload library for the tests: the close of a file open for writing whose name is QUARN_FAIL_CLOSE fails. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The file is closed for real, then EIO is reported, as a file system does whose write-back of the
   last bytes failed. Each failed close adds the file's name as a line to QUARN_FAIL_CLOSE_LOG, so
   that a test knows its failure was staged. Everything else is closed as it would be. */

typedef int (*CloseFn)(int);

static CloseFn RealClose(void)
{
    static CloseFn pfn;
    CloseFn p = __atomic_load_n(&pfn, __ATOMIC_ACQUIRE);
    if (p == NULL) {
        p = (CloseFn)dlsym(RTLD_NEXT, "close");
        __atomic_store_n(&pfn, p, __ATOMIC_RELEASE);
    }
    return p;
}

/* Whether fd is open for writing on a file whose base name is pszName. */
static int IsWriterOf(int fd, const char *pszName)
{
    char szLink[64];
    char szTarget[4096];
    ssize_t cch;
    const char *pszBase;
    int fl = fcntl(fd, F_GETFL);

    if (fl < 0 || (fl & O_ACCMODE) == O_RDONLY)
        return 0;
    snprintf(szLink, sizeof szLink, "/proc/self/fd/%d", fd);
    cch = readlink(szLink, szTarget, sizeof szTarget - 1);
    if (cch <= 0)
        return 0;
    szTarget[cch] = '\0';
    pszBase = strrchr(szTarget, '/');
    return strcmp(pszBase ? pszBase + 1 : szTarget, pszName) == 0;
}

static void Note(const char *pszName)
{
    const char *pszLog = getenv("QUARN_FAIL_CLOSE_LOG");
    int fd;

    if (pszLog == NULL || *pszLog == '\0')
        return;
    fd = open(pszLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (write(fd, pszName, strlen(pszName)) < 0 || write(fd, "\n", 1) < 0) {
        /* the test sees no line and says so */
    }
    RealClose()(fd);
}

int close(int fd)
{
    const char *pszName = getenv("QUARN_FAIL_CLOSE");
    int fFail = pszName != NULL && *pszName != '\0' && IsWriterOf(fd, pszName);
    int rc = RealClose()(fd);

    if (rc != 0 || !fFail)
        return rc;
    Note(pszName);
    errno = EIO;
    return -1;
}
