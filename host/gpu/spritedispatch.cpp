// The view's sprite entries (sort-entry kind 2): the attached array goes to the routine of the
// sprite prim's type.
#include "host/gpu/olddrawsdl.h"

#include "engine/objects/particlecontroller.h"
#include "engine/objects/weatherbox.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/primcontrol.h"
#include "engine/render/viewentries.h"
#include "host/gpu/spritearrays.h"
#include "host/gpu/spritedraw.h"

#include <SDL3/SDL_log.h>

#include <cstddef>

// Every array the game hands over begins with the same head.
#define KVN_SAME_HEAD(T)                                                                   \
    static_assert(offsetof(T, m_lCount) == offsetof(SSpriteArrayHead, m_lCount) &&        \
                  offsetof(T, m_pElements) == offsetof(SSpriteArrayHead, m_pElements))
// DrawSprites reads the count and element pointer through SSpriteArrayHead before it knows the
// sprite type, so a field moved in one of these structs has to stop the build.
KVN_SAME_HEAD(SSpriteArray);
KVN_SAME_HEAD(SWeatherSpriteArray);
static_assert(offsetof(SParticleSpriteArray, m_pRecords) == offsetof(SSpriteArrayHead, m_pElements));
// DrawSpriteQuads reads the engine's type 1 elements through SSpriteQuadElement, so the colour
// must sit at the same offset in both.
static_assert(offsetof(SSpriteArrayElement, m_lColor) == offsetof(SSpriteQuadElement, m_lColour));
#undef KVN_SAME_HEAD

namespace {

// Types 0 and 2 say once in the process that they have no routine.
void SpriteTypeNotDrawnYet(uint32_t type)
{
    // Indexed by type. The test for types above 2 comes before the lookup and keeps the index
    // inside the array.
    static bool s_abLogged[3] = {};
    if (type == 1 || type > 2 || s_abLogged[type])
        return;
    s_abLogged[type] = true;
    SDL_Log("SDL view: sprite type %u not drawn yet", type);
}

}  // namespace

void ZOldViewSDL::DrawSprites(const SDrawSortEntry* sortEntry)
{
    // The sprite array hangs on the instance's m_pNext, which is cast here without a type check.
    const ZPrimInstViewEntry* instance = sortEntry ? sortEntry->m_pEntry : nullptr;
    const auto* array = instance ? static_cast<const SSpriteArrayHead*>(instance->m_pNext) : nullptr;
    if (!array) {
        SpriteTraceReason("sprites: no array");
        return;
    }
    // The routines below loop over the elements without testing the pointer, so empty arrays have
    // to end here.
    if (array->m_lCount == 0 || !array->m_pElements) {
        SpriteTraceReason("sprites: empty");
        return;
    }
    const ZPrimInstDrawEntry* draw = instance->m_pDrawEntry;
    // A missing draw or prim entry is let through at this point; SpriteEntryOf turns it down with
    // its own reason.
    if (draw && draw->m_pPrimEntry && draw->m_pPrimEntry->m_bChildView) {
        SpriteTraceReason("sprites: child view");
        return;
    }
    SSpriteEntrySDL entry;
    // SpriteEntryOf has already traced why it failed.
    if (!SpriteEntryOf(sortEntry, &entry))
        return;
    const uint32_t type = SpriteType(entry.m_pPrim);
    switch (type) {
    case kSpriteTypeQuad:
    // Both quad types share one routine, which needs the type to pick the element layout.
    case kSpriteTypeQuadUV:
        DrawSpriteQuads(entry, array, type);
        break;
    case kSpriteTypeSnow:
        DrawSpritesBox(entry, array);
        break;
    case kSpriteTypeRain:
        DrawSpritesBoxScale(entry, array);
        break;
    case kSpriteTypeRaw:
        DrawSpriteRaw(entry, array);
        break;
    case kSpriteTypeParticles:
        DrawSpritesParticles(entry, array);
        break;
    // Every unknown type leaves a trace reason each time, while the log line is limited to types 0
    // and 2.
    default:
        SpriteTraceReason("sprites: unknown type");
        SpriteTypeNotDrawnYet(type);
        break;
    }
}
