// A library for the module tests: one export of its own; it uses the kernel, whose exports it must not lend.
#include "os2.h"

extern "C" USHORT APIENTRY MODTEST_TWICE(USHORT us)
{
    USHORT usDisk = 0;
    ULONG ulDrives = 0;
    DosQCurDisk(&usDisk, &ulDrives);
    return static_cast<USHORT>(us * 2);
}
