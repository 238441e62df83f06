// Modules: one table of module names and handles for the process, libraries mapped with dlopen.
//
// A module is present when it is part of the program (it made itself known while the program
// started, Os2NameModule) or DosLoadModule loaded it and it was not freed as often. A library is
// never unmapped: its resources, window procedures and threads may still be in use by others.
#include "library_search.h"

#include "host_names.h"

#include "os2.h"
#include "os2_host.h"

#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace os2 {
namespace {

struct Module {
    HMODULE hmod = 0;
    std::string name;                // upper case, without folders and extension
    const link_map *pMap = nullptr;  // the object that holds it, once known
    void *pvDl = nullptr;            // handle for dlsym, once taken
    unsigned cLoads = 0;             // DosLoadModule calls not yet freed
    bool fResident = false;          // part of the program, not loaded by DosLoadModule
    bool Present() const { return fResident || cLoads > 0; }
};

class ModuleTable {
public:
    std::mutex mutex;

    Module *ByName(const std::string &name)
    {
        return Find([&](const Module &m) { return m.name == name; });
    }
    Module *ByHandle(HMODULE hmod)
    {
        return Find([&](const Module &m) { return m.hmod == hmod; });
    }
    Module *ByMap(const link_map *pMap)
    {
        return Find([&](const Module &m) { return pMap != nullptr && m.pMap == pMap; });
    }
    // Handles are never reused, so a stale one is never taken for another module.
    Module *Add(const std::string &name)
    {
        if (modules_.size() >= 0xFFFF)
            return nullptr;
        Module &m = modules_.emplace_back();
        m.hmod = static_cast<HMODULE>(modules_.size());
        m.name = name;
        return &m;
    }

private:
    template <typename Match> Module *Find(Match match)
    {
        for (Module &m : modules_)
            if (match(m))
                return &m;
        return nullptr;
    }

    std::vector<Module> modules_;
};

ModuleTable &Table()
{
    // Never destroyed: libraries make themselves known from their constructors, and threads
    // may still ask while the process exits.
    static ModuleTable *pTable = new ModuleTable;
    return *pTable;
}

// The real path of the library this thread is mapping now: what makes itself known meanwhile
// is loaded, not part of the program.
thread_local const char *t_pszLoading = nullptr;

const link_map *MapOf(const void *pv, std::string *pFile)
{
    Dl_info info {};
    link_map *pMap = nullptr;
    if (dladdr1(pv, &info, reinterpret_cast<void **>(&pMap), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    if (pFile && info.dli_fname)
        *pFile = info.dli_fname;
    return pMap;
}

const link_map *MapOfHandle(void *pvDl)
{
    link_map *pMap = nullptr;
    return dlinfo(pvDl, RTLD_DI_LINKMAP, &pMap) == 0 ? pMap : nullptr;
}

bool SameFile(const std::string &file, const char *pszRealPath)
{
    char sz[PATH_MAX];
    return pszRealPath != nullptr && realpath(file.c_str(), sz) != nullptr && std::strcmp(sz, pszRealPath) == 0;
}

// A handle for looking up the exports of the object pMap: the program's own, or a library's.
void *OpenForLookup(const link_map *pMap)
{
    if (pMap == nullptr)
        return nullptr;
    void *pvMain = dlopen(nullptr, RTLD_NOW);
    if (MapOfHandle(pvMain) == pMap)
        return pvMain;
    dlclose(pvMain);
    return dlopen(pMap->l_name, RTLD_NOW | RTLD_NOLOAD);
}

// Keeps pvDl as the module's handle unless it has one; what is not kept is closed. The dl
// calls are made without the table's lock, which a library's constructor may be waiting for.
void *KeepHandle(HMODULE hmod, void *pvDl)
{
    void *pvSpare = nullptr;
    {
        ModuleTable &table = Table();
        std::lock_guard lock(table.mutex);
        Module *m = table.ByHandle(hmod);
        if (m->pvDl == nullptr)
            m->pvDl = pvDl;
        else
            pvSpare = pvDl;
        pvDl = m->pvDl;
    }
    if (pvSpare != nullptr)
        dlclose(pvSpare);
    return pvDl;
}

void CopyFailName(PSZ pszFailName, USHORT cbFailName, const std::string &name)
{
    if (pszFailName == nullptr || cbFailName == 0)
        return;
    size_t cch = std::min(name.size(), static_cast<size_t>(cbFailName - 1));
    name.copy(pszFailName, cch);
    pszFailName[cch] = '\0';
}

// The error and the name to report for a library that dlopen refused.
USHORT LoadError(const std::string &moduleName, std::string &failName)
{
    const char *pszError = dlerror();
    std::string text = pszError ? pszError : "";
    failName = moduleName;
    size_t missing = text.find(": cannot open shared object file");
    if (missing != std::string::npos) {
        // "lib.so: libneeded.so: cannot open ...": the library it needs is missing.
        size_t start = text.rfind(": ", missing > 0 ? missing - 1 : 0);
        start = start == std::string::npos ? 0 : start + 2;
        failName = HostNameToCp850(text.substr(start, missing - start));
        return ERROR_FILE_NOT_FOUND;
    }
    if (text.find("undefined symbol") != std::string::npos)
        return ERROR_PROC_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
}

// After dlopen: the module the library made itself known as, else one of the name it was
// loaded by.
USHORT Enter(const std::string &name, void *pvDl, PHMODULE phmod)
{
    const link_map *pMap = MapOfHandle(pvDl);
    HMODULE hmod = 0;
    {
        ModuleTable &table = Table();
        std::lock_guard lock(table.mutex);
        Module *m = table.ByMap(pMap);
        if (m == nullptr)
            m = table.ByName(name);
        if (m == nullptr)
            m = table.Add(name);
        if (m != nullptr) {
            if (m->pMap == nullptr)
                m->pMap = pMap;
            ++m->cLoads;
            hmod = m->hmod;
        }
    }
    if (hmod == 0) {
        dlclose(pvDl);
        return ERROR_TOO_MANY_MODULES;
    }
    KeepHandle(hmod, pvDl);
    *phmod = hmod;
    return NO_ERROR;
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

HMODULE APIENTRY Os2NameModule(PCSZ pszModName, const void *pvInside)
{
    if (pszModName == nullptr || *pszModName == '\0')
        return 0;
    std::string file;
    const link_map *pMap = pvInside ? MapOf(pvInside, &file) : nullptr;
    bool fLoading = pMap != nullptr && SameFile(file, t_pszLoading);
    ModuleTable &table = Table();
    std::lock_guard lock(table.mutex);
    std::string name = ModuleNameOf(pszModName);
    Module *m = table.ByName(name);
    if (m == nullptr && (m = table.Add(name)) == nullptr)
        return 0;
    if (m->pMap == nullptr)
        m->pMap = pMap;
    if (!fLoading)
        m->fResident = true;
    return m->hmod;
}

USHORT APIENTRY DosLoadModule(PSZ pszFailName, USHORT cbFailName, PCSZ pszModName, PHMODULE phmod)
{
    if (pszModName == nullptr || phmod == nullptr)
        return ERROR_INVALID_PARAMETER;
    CopyFailName(pszFailName, cbFailName, "");
    std::string name = ModuleNameOf(pszModName);
    {
        ModuleTable &table = Table();
        std::lock_guard lock(table.mutex);
        // A module of that name in the process, or loaded before (still mapped), is the one.
        if (Module *m = table.ByName(name); m != nullptr && (m->Present() || m->pvDl != nullptr)) {
            ++m->cLoads;
            *phmod = m->hmod;
            return NO_ERROR;
        }
    }
    std::string hostPath;
    if (USHORT rc = FindLibrary(pszModName, hostPath); rc != NO_ERROR) {
        CopyFailName(pszFailName, cbFailName, name);
        return rc;
    }
    char szReal[PATH_MAX];
    if (realpath(hostPath.c_str(), szReal) == nullptr) {
        CopyFailName(pszFailName, cbFailName, name);
        return ERROR_FILE_NOT_FOUND;
    }
    // The lock is not held here: the library's constructors make themselves known.
    t_pszLoading = szReal;
    void *pvDl = dlopen(szReal, RTLD_NOW | RTLD_LOCAL);
    t_pszLoading = nullptr;
    if (pvDl == nullptr) {
        std::string failName;
        USHORT rc = LoadError(name, failName);
        CopyFailName(pszFailName, cbFailName, failName);
        return rc;
    }
    return Enter(name, pvDl, phmod);
}

USHORT APIENTRY DosFreeModule(HMODULE hmod)
{
    ModuleTable &table = Table();
    std::lock_guard lock(table.mutex);
    Module *m = table.ByHandle(hmod);
    if (m == nullptr || m->cLoads == 0)
        return ERROR_INVALID_HANDLE;
    --m->cLoads;
    return NO_ERROR;
}

USHORT APIENTRY DosGetModHandle(PCSZ pszModName, PHMODULE phmod)
{
    if (pszModName == nullptr || phmod == nullptr)
        return ERROR_INVALID_PARAMETER;
    ModuleTable &table = Table();
    std::lock_guard lock(table.mutex);
    Module *m = table.ByName(ModuleNameOf(pszModName));
    if (m == nullptr || !m->Present())
        return ERROR_MOD_NOT_FOUND;
    *phmod = m->hmod;
    return NO_ERROR;
}

USHORT APIENTRY DosGetProcAddr(HMODULE hmod, PCSZ pszProcName, PPFN ppfn)
{
    if (pszProcName == nullptr || ppfn == nullptr)
        return ERROR_INVALID_PARAMETER;
    const link_map *pMap = nullptr;
    void *pvDl = nullptr;
    {
        ModuleTable &table = Table();
        std::lock_guard lock(table.mutex);
        Module *m = table.ByHandle(hmod);
        if (m == nullptr || !m->Present())
            return ERROR_INVALID_HANDLE;
        pMap = m->pMap;
        pvDl = m->pvDl;
    }
    // Exports are found by name; the libraries carry no ordinals.
    if (pszProcName[0] == '#')
        return ERROR_INVALID_ORDINAL;
    if (pvDl == nullptr && (pvDl = OpenForLookup(pMap)) != nullptr)
        pvDl = KeepHandle(hmod, pvDl);
    void *pv = pvDl ? dlsym(pvDl, pszProcName) : nullptr;
    // Only the module's own exports, not those of the libraries it uses.
    if (pv == nullptr || MapOf(pv, nullptr) != pMap)
        return ERROR_PROC_NOT_FOUND;
    *ppfn = reinterpret_cast<PFN>(pv);
    return NO_ERROR;
}
}
