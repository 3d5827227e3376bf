/*
 * Turns a phase mode into a start fraction, using the engine's one random generator for both
 * random modes.
 */
#include "engine/events/eventphase.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"

float EventPhaseDraw(ZGEOM* geom, int32_t phase)
{
    if (!g_pSysInterface)
        return 0.0f;
    switch (phase) {
    case kPhaseRandom:
        return g_pSysInterface->FRand(__FILE__, __LINE__);
    case kPhaseSiblingSharedRandom: {
        const int kept = g_pSysInterface->Rand(__FILE__, __LINE__);
        ZGEOM* parent = geom ? geom->ParentGroup() : nullptr;
        // Siblings share the parent's ref and so the seed and the value; without a parent the seed
        // is 0.
        g_pSysInterface->SRand(parent ? static_cast<unsigned>(parent->GetRef()) : 0u, __FILE__, __LINE__);
        const float value = g_pSysInterface->FRand(__FILE__, __LINE__);
        g_pSysInterface->SRand(static_cast<unsigned>(kept), __FILE__, __LINE__);
        return value;
    }
    default:
        return 0.0f;
    }
}
