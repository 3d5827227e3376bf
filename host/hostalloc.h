// Allocation of desktop objects.
//
// Desktop code (settings, mods, launcher, input devices, renderer, mixer) outlives engine
// restarts, and every restart wipes the game heap. The global operator new serves the game
// heap while the memory component exists, so desktop code never uses a bare `new`, nor standard
// containers that allocate through it: records are made with HostNew/HostDelete (placement new
// over SDL_malloc) and buffers with SDL_malloc/SDL_free directly.
#pragma once

#include <SDL3/SDL_stdinc.h>

#include <new>
#include <utility>

template <typename T, typename... Args>
T* HostNew(Args&&... args)
{
    void* p = SDL_malloc(sizeof(T));
    if (!p)
        return nullptr;
    return ::new (p) T(std::forward<Args>(args)...);
}

template <typename T>
void HostDelete(T* p)
{
    if (!p)
        return;
    p->~T();
    SDL_free(p);
}
