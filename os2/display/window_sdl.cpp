// Loading SDL2 with dlopen: the library stays out of every program that shows no window.
#include "display/window_sdl.h"

#include <dlfcn.h>

#include <mutex>

namespace os2::display {

namespace {

// Stops at the first name not found and leaves the table partly filled, so the caller must discard
// it on false.
bool Resolve(void *pLibrary, SdlCalls &calls, std::string &error)
{
// decltype takes each pointer's type from SDL's header without calling or linking to the function.
#define OS2_SDL_RESOLVE(name)                                                                    \
    calls.name = reinterpret_cast<decltype(&::name)>(dlsym(pLibrary, #name));                    \
    if (calls.name == nullptr) {                                                                 \
        error = "libSDL2-2.0.so.0 lacks " #name;                                                 \
        return false;                                                                            \
    }
    OS2_SDL_CALLS(OS2_SDL_RESOLVE)
#undef OS2_SDL_RESOLVE
    return true;
}

}  // namespace

const SdlCalls *LoadSdl(std::string *pError)
{
    static std::once_flag once;
    static SdlCalls *pCalls = nullptr;  // never unloaded: the display thread may run until the end
    static std::string error;
    // Loading is tried once per process. A failure is kept as well: later calls return nullptr
    // with the same error text.
    std::call_once(once, [] {
        void *pLibrary = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (pLibrary == nullptr) {
            // dlerror clears its message when read, so it is called once and the result kept.
            const char *pszWhy = dlerror();
            error = pszWhy != nullptr ? pszWhy : "libSDL2-2.0.so.0 cannot be loaded";
            return;
        }
        auto *pLoaded = new SdlCalls;
        if (!Resolve(pLibrary, *pLoaded, error)) {
            delete pLoaded;
            dlclose(pLibrary);
            return;
        }
        // Set only after every name resolved, so a non-null result is a complete table.
        pCalls = pLoaded;
    });
    if (pCalls == nullptr && pError != nullptr)
        *pError = error;
    return pCalls;
}

}  // namespace os2::display
