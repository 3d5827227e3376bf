// Shadow maps of characters (the requests the draw database hands on).
#include "host/gpu/shadowmap.h"

#include <SDL3/SDL_atomic.h>

namespace {

SDL_AtomicInt s_Requests;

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
