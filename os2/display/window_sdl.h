// The SDL2 calls the window display makes, found at run time so that headless programs never load SDL.
#pragma once

#include <SDL.h>

#include <string>

namespace os2::display {

#define OS2_SDL_CALLS(X)                                                                                      \
    X(SDL_SetHint) X(SDL_Init) X(SDL_InitSubSystem) X(SDL_Quit) X(SDL_GetError) X(SDL_GetCurrentVideoDriver)        \
    X(SDL_GetDisplayUsableBounds)                                                                             \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowSurface) X(SDL_UpdateWindowSurface)                   \
    X(SDL_CreateRGBSurfaceWithFormat) X(SDL_FreeSurface) X(SDL_UpperBlit) X(SDL_WaitEventTimeout)                 \
    X(SDL_PollEvent) X(SDL_StartTextInput) X(SDL_CreateSystemCursor) X(SDL_SetCursor) X(SDL_FreeCursor)           \
    X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_QueueAudio)

struct SdlCalls {
#define OS2_SDL_POINTER(name) decltype(&::name) name = nullptr;
    OS2_SDL_CALLS(OS2_SDL_POINTER)
#undef OS2_SDL_POINTER
};

// The calls of libSDL2-2.0.so.0, loaded once and kept; null with *pError saying why when the
// library or one of its calls is missing.
const SdlCalls *LoadSdl(std::string *pError);

}  // namespace os2::display
