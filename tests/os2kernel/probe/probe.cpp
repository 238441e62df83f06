// A child program for the process tests: writes down what it was given and what its machine holds.
#include "os2.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void ReportMachine(FILE *out)
{
    USHORT usDisk = 0;
    ULONG ulDrives = 0;
    DosQCurDisk(&usDisk, &ulDrives);
    BYTE szDir[CCHMAXPATH] = {};
    USHORT cb = sizeof szDir;
    DosQCurDir(0, szDir, &cb);
    std::fprintf(out, "current %c:\\%s\n", 'A' + usDisk - 1, reinterpret_cast<char *>(szDir));
    FSINFO fsi{};
    USHORT rc = DosQFSInfo(1, FSIL_VOLSER, reinterpret_cast<PBYTE>(&fsi), sizeof fsi);
    std::fprintf(out, "label A: %s\n", rc == NO_ERROR ? fsi.szVolLabel : ("error " + std::to_string(rc)).c_str());
    const char *var = std::getenv("PROBE_VAR");
    std::fprintf(out, "PROBE_VAR %s\n", var ? var : "(none)");
    // The host paths a person gave, as a child would be handed them.
    for (const char *pszName : {"OS2_SCRIPT", "OS2_TRANSCRIPT", "OS2_PREFIX"}) {
        const char *value = std::getenv(pszName);
        std::fprintf(out, "%s %s\n", pszName, value ? value : "(none)");
    }
}

}  // namespace

// probe REPORT [exit=N | trap | kill] [more arguments]
int main(int argc, char **argv)
{
    FILE *out = argc > 1 ? std::fopen(argv[1], "w") : nullptr;
    // 100 tells the parent that no report was written.
    if (out == nullptr)
        return 100;
    for (int i = 0; i < argc; ++i)
        std::fprintf(out, "arg %s\n", argv[i]);
    ReportMachine(out);
    std::fclose(out);
    if (argc > 2 && std::strncmp(argv[2], "exit=", 5) == 0)
        return std::atoi(argv[2] + 5);
    if (argc > 2 && std::strcmp(argv[2], "trap") == 0) {
        // Puts the default action back, so that the signal ends the process even if a handler was
        // installed.
        signal(SIGSEGV, SIG_DFL);
        raise(SIGSEGV);
    }
    if (argc > 2 && std::strcmp(argv[2], "kill") == 0)
        raise(SIGKILL);
    return 0;
}
