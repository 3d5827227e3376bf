// A point ahead of or behind an actor on the path it follows; where the path does not reach
// that far, the point along its facing instead. Whether the actor stands on stairs.
#include "engine/actors/humanboid.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"

void ZTK3Actor::GetPosOnPath(unsigned long actorRef, float offset, float* out)
{
    ZGEOM* geom = actorRef ? ZGEOM::RefToPtr(actorRef) : nullptr;
    ZActor* actor = geom ? dynamic_cast<ZActor*>(geom) : nullptr;
    if (!actor || !out)
        return;
    if (actor->HasPath() && actor->m_pBoid) {
        const float length = actor->m_Path.Length();
        const float travelled = length - actor->m_pBoid->TotalRemaining();
        const bool ahead = offset >= 0.0f && travelled + offset <= length;
        const bool behind = offset < 0.0f && travelled >= -offset;
        if ((ahead || behind) && actor->m_Path.PositionAtDistance(travelled + offset, out))
            return;
    }
    // The root's first stored row is the way it faces.
    float m[9], p[3];
    actor->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        out[k] = p[k] + m[k] * offset;
}

bool ZTK3Actor::IsOnStairs()
{
    const unsigned long ref = GetContactGeom();
    ZGEOM* ground = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return ground && ground->m_pBaseGeom && (ground->m_pBaseGeom->GetControl() & ZBaseGeom::kControlStairs);
}
