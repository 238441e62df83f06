// A library for the module tests that makes itself known by name while it is mapped, as the file dialog library does.
#include "os2.h"
#include "os2_host.h"

extern "C" USHORT APIENTRY MODSELF_ANSWER(void) { return 42; }

// A function of its own says where the module is: an exported address may be the program's copy.
__attribute__((constructor)) static void NameSelf(void)
{
    Os2NameModule("MODSELF", reinterpret_cast<const void *>(&NameSelf));
}
