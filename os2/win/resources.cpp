// The registry of modules' resources (dialog templates, strings, icons), found by module handle.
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

HMODULE APIENTRY Os2RegisterModule(const RESMODULE *pModule, BOOL fProgram)
{
    if (!pModule)
        return 0;
    std::lock_guard<std::mutex> lock(Registry().mutex);
    if (fProgram)
        Registry().pProgram = pModule;
    for (const ModuleEntry &entry : Registry().modules)
        if (entry.pModule == pModule)
            return entry.hmod;
    HMODULE hmod = static_cast<HMODULE>(Registry().modules.size() + 1);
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
