// Shadow maps of characters (the requests the draw database hands on).
#include "host/gpu/shadowmap.h"

#include "host/gpu/drawlist.h"

#include <SDL3/SDL_atomic.h>

#include <cstring>

namespace {

SDL_AtomicInt s_Requests;
unsigned s_lKeptFrame = 0;
float s_afKeptRootToClip[16] = {};

}  // namespace

void ShadowMapDraw(SDrawListSDL* /*list*/, const ZBaseGeom* /*caster*/, const ZBaseGeom* /*receiver*/,
                   ZGeomDrawEntry* /*receiverEntry*/, float /*strength*/)
{
    SDL_AddAtomicInt(&s_Requests, 1);
}

unsigned ShadowMapRequests()
{
    return unsigned(SDL_GetAtomicInt(&s_Requests));
}

void ShadowMapKeepStaticShadows(SDrawListSDL* list, const float* worldToClip)
{
    if (!list || !worldToClip)
        return;
    s_lKeptFrame = list->m_lFrame;
    std::memcpy(s_afKeptRootToClip, worldToClip, sizeof s_afKeptRootToClip);
}

unsigned ShadowMapKeptStaticFrame(float* worldToClip)
{
    if (worldToClip)
        std::memcpy(worldToClip, s_afKeptRootToClip, sizeof s_afKeptRootToClip);
    return s_lKeptFrame;
}
