// The registry of modules' resources (dialog templates, strings, icons), found by module handle.
#include "os2_host.h"
#include "os2_resources.h"
#include "win/resources.h"

#include <mutex>
#include <vector>

namespace os2::win {
namespace {

struct ModuleEntry {
    HMODULE hmod;
    const RESMODULE *pModule;
};

// Has its own mutex, separate from the window manager's lock. It keeps pointers to the modules'
// tables and copies nothing, so a table must stay in place once registered.
struct ModuleRegistry {
    std::mutex mutex;
    std::vector<ModuleEntry> modules;
    const RESMODULE *pProgram = nullptr;
};

ModuleRegistry &Registry()
{
    // Never destroyed: threads may still use it while the process exits.
    static ModuleRegistry *pModuleRegistry = new ModuleRegistry;
    return *pModuleRegistry;
}

}  // namespace

// Searches in table order, so the first of several equal ids wins. An unknown module gives a null
// table, which ends the loop before it starts. The result points into the module's own data. The
// string and icon lookups work the same way.
const RESDIALOG *FindDialogTemplate(HMODULE hmod, USHORT id)
{
    const RESMODULE *pModule = Os2QueryModuleResources(hmod);
    for (USHORT i = 0; pModule && i < pModule->cDialogs; ++i)
        if (pModule->paDialogs[i].id == id)
            return &pModule->paDialogs[i];
    return nullptr;
}

const RESSTRING *FindString(HMODULE hmod, USHORT id)
{
    const RESMODULE *pModule = Os2QueryModuleResources(hmod);
    for (USHORT i = 0; pModule && i < pModule->cStrings; ++i)
        if (pModule->paStrings[i].id == id)
            return &pModule->paStrings[i];
    return nullptr;
}

const RESICON *FindIcon(HMODULE hmod, USHORT id)
{
    const RESMODULE *pModule = Os2QueryModuleResources(hmod);
    for (USHORT i = 0; pModule && i < pModule->cIcons; ++i)
        if (pModule->paIcons[i].id == id)
            return &pModule->paIcons[i];
    return nullptr;
}

}  // namespace os2::win

using namespace os2::win;

HMODULE APIENTRY Os2RegisterModuleIn(const RESMODULE *pModule, BOOL fProgram, const void *pvInside)
{
    if (!pModule)
        return 0;
    // The kernel owns module handles; asked before the lock, as it may be mapping a library.
    HMODULE hmod = Os2NameModule(pModule->pszName, pvInside);
    if (hmod == 0)
        return 0;
    std::lock_guard<std::mutex> lock(Registry().mutex);
    // The program's table is also remembered apart, as the answer for module handle 0.
    if (fProgram)
        Registry().pProgram = pModule;
    for (ModuleEntry &entry : Registry().modules)
        if (entry.hmod == hmod) {
            // Registering a known handle again replaces its table, so there is one entry per
            // handle.
            entry.pModule = pModule;
            return hmod;
        }
    Registry().modules.push_back(ModuleEntry{hmod, pModule});
    return hmod;
}

const RESMODULE *APIENTRY Os2QueryModuleResources(HMODULE hmod)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    if (hmod == 0)
        return Registry().pProgram;
    for (const ModuleEntry &entry : Registry().modules)
        if (entry.hmod == hmod)
            return entry.pModule;
    return nullptr;
}
