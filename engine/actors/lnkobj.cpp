#include "engine/actors/lnkobj.h"

#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/collide.h"
#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZLNKOBJ, 0x200006, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZLNKOBJ>();

// Link-object callbacks keep ids 100-199 (none yet); subclasses take ranges of their own.
const SAnimCallBackId s_aCallBackIds[] = {
    {0, nullptr},
};

}  // namespace

int ZLNKOBJ::AnimCallBackToId(ZAnimCallBack callback)
{
    return callback ? AnimCallBackIdOf(s_aCallBackIds, callback, ZSTDOBJ::AnimCallBackToId(callback)) : -1;
}

ZAnimCallBack ZLNKOBJ::AnimCallBackFromId(int id)
{
    return id > 0 ? AnimCallBackOfId(s_aCallBackIds, id, ZSTDOBJ::AnimCallBackFromId(id)) : nullptr;
}

int ZLNKOBJ::CheckLineCollision(SExtendedImpactInfo& impact, const float* start, const float* delta)
{
    // Link objects keep no bones yet: the body's bound box stands for its one bone.
    const ZBaseGeom* geom = m_pBaseGeom;
    if (!geom)
        return 0;
    const float* c = geom->m_Cen;
    const float* s = geom->m_Size;
    float t;
    if (!LineVS_AABB(&t, c[0] - s[0], c[1] - s[1], c[2] - s[2], c[0] + s[0], c[1] + s[1], c[2] + s[2], start[0],
                     start[1], start[2], delta[0], delta[1], delta[2]) ||
        !(t >= 0.0f) || !(t < impact.m_fFraction))
        return 0;
    impact.m_fFraction = t;
    return 1;
}
