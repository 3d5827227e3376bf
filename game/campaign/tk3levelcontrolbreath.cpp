// The level's pool of cold-breath emitters: a character in the cold takes one member of the
// pool into its own group and finds its emitter there; the member goes back to the pool when
// the character lets its breath go.
#include "engine/objects/particleemitter.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3levelcontrol.h"

bool ZTK3LevelControl::IsBreathEnabled()
{
    ZGEOM* geom = m_rBreathEmitterPool ? ZGEOM::RefToPtr(m_rBreathEmitterPool) : nullptr;
    return geom && dynamic_cast<ZAllocMany*>(geom) != nullptr;
}

ZParticleEmitter* ZTK3LevelControl::AllocBreathEmitter(ZGEOM* group)
{
    ZGEOM* geom = m_rBreathEmitterPool ? ZGEOM::RefToPtr(m_rBreathEmitterPool) : nullptr;
    auto* pool = geom ? dynamic_cast<ZAllocMany*>(geom) : nullptr;
    if (!pool || pool->m_nFreeCount <= 0)
        return nullptr;
    auto* into = group ? dynamic_cast<ZGROUP*>(group) : nullptr;
    ZGEOM* copy = pool->Duplicate(into, "blabla", false);
    auto* member = copy ? dynamic_cast<ZAllocMany*>(copy) : nullptr;
    if (!member)
        return nullptr;
    for (ZBaseGeom* child = member->m_pFirstChild; child; child = child->Next())
        if (auto* emitter = child->m_pGeom ? dynamic_cast<ZParticleEmitter*>(child->m_pGeom) : nullptr)
            return emitter;
    // A member without an emitter goes straight back rather than being lost to the pool.
    if (member->IsMember())
        member->Free(false);
    return nullptr;
}
