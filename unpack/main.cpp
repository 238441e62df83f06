/* The extractor's entry point: host arguments become code page 850 texts. */
#include "unpack.h"

#include <os2_host.h>

#include <vector>

// Converts each argument into a buffer that lives until unpack_main returns, and passes that
// function a null-terminated pointer array.
int main(int argc, char **argv)
{
    std::vector<std::vector<char>> aArgs((size_t)argc);
    std::vector<char *> apszArgs((size_t)argc + 1, nullptr);

    for (int i = 0; i < argc; i++) {
        aArgs[(size_t)i].resize(CCHMAXPATH * 4);
        // A failed conversion leaves an empty string, so argc and the later arguments' positions
        // still hold.
        if (Os2Utf8ToCp850(argv[i], aArgs[(size_t)i].data(), (ULONG)aArgs[(size_t)i].size()) < 0)
            aArgs[(size_t)i][0] = '\0';
        apszArgs[(size_t)i] = aArgs[(size_t)i].data();
    }
    return unpack_main(argc, apszArgs.data());
}
