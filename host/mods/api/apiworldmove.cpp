// The object mover and the ray query the world, AI and console functions share.
#include "host/mods/api/apiworld.h"

#include "engine/actors/actor.h"
#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/scene/ztreegroup.h"
#include "game/actors/tk3actor.h"
#include "host/mods/draw/modprops.h"

#include <SDL3/SDL_stdinc.h>

#include <cfloat>
#include <cmath>

// Places objects in the world and finds the nearest thing a ray meets. The mover picks its setter
// by whether the object is a player or actor, has a boid and has a parent group; with both, the
// current rotation is read first and handed back with the new position. The ray query keeps one
// running hit and one shrinking limit: the world's line test sets them, a scene walk may replace
// them with a nearer actor, and the mod props are tested last against what is left.
void MoveGeomWorldPos(ZGEOM* geom, const float* position)
{
    if (!geom || !geom->m_pBaseGeom || !position)
        return;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(position[i]))
            return;
    }
    const bool isPlayer = geom->IsA<ZPlayer>();
    const bool isActor = geom->IsA<ZActor>();
    if (!isPlayer && !isActor) {
        geom->SetWorldPosition(position);
        return;
    }
    const bool hasBoid = isPlayer ? static_cast<ZPlayer*>(geom)->m_pBoid != nullptr
                                  : static_cast<ZActor*>(geom)->m_pBoid != nullptr;
    const bool hasParent = geom->ParentGroup() != nullptr;
    float matrix[9];
    float at[3];
    if (hasBoid && hasParent) {
        if (isPlayer) {
            // Read for the rotation alone; the position written to `at` is dropped.
            geom->GetRootTM(matrix, at);
            static_cast<ZPlayer*>(geom)->MoveToMatPos(matrix, position);
        } else {
            static_cast<ZActor*>(geom)->GetActorRootTM(matrix, at);
            static_cast<ZActor*>(geom)->MoveToMatPos(matrix, position);
        }
    } else if (!hasParent) {
        // The qualified call runs ZGEOM's own setter even where the object's class overrides it.
        geom->ZGEOM::SetWorldPosition(position);
    } else if (isActor) {
        static_cast<ZActor*>(geom)->SetActorWorldPosition(position);
    } else {
        // The player has no actor position setter: its own world-position setter.
        geom->SetWorldPosition(position);
    }
}

namespace {

void Normalise(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

struct SActorRay {
    const float* m_pFrom;
    const float* m_pDir;
    // Starts at the world's hit or the ray's length and drops with each actor hit, so the nearest
    // actor wins whatever the walk order.
    float m_fBest;
    ZTK3Actor* m_pHit;
    float m_fSkip;
};

bool ActorRayVisit(void* context, ZBaseGeom* record)
{
    auto* ray = static_cast<SActorRay*>(context);
    ZTK3Actor* actor = ModRecordActor(record);
    if (!actor)
        return true;
    float a[3] = {0.0f, 0.0f, 0.0f};
    actor->GetRootPoint(a);
    const float chest = a[1] + 95.0f;
    const float* f = ray->m_pFrom;
    const float* u = ray->m_pDir;
    // Distance along the ray to its point closest to the chest, 95 above the actor's root. This
    // holds because m_pDir has unit length.
    const float p = (a[0] - f[0]) * u[0] + (chest - f[1]) * u[1] + (a[2] - f[2]) * u[2];
    if (!(p >= ray->m_fSkip && p < ray->m_fBest))
        return true;
    const float c[3] = {f[0] + u[0] * p, f[1] + u[1] * p, f[2] + u[2] * p};
    const float dx = c[0] - a[0];
    const float dy = 0.45f * (c[1] - chest);
    const float dz = c[2] - a[2];
    // 1764 is 42 squared, and height counts by 0.45, so the ray may pass 42 units beside the chest
    // or about 93 above or below it. A level ray 90 above gives 40.5 and hits; one 100 above gives
    // 45 and misses.
    if (dx * dx + dy * dy + dz * dz <= 1764.0f) {
        ray->m_fBest = p;
        ray->m_pHit = actor;
    }
    return true;
}

}  // namespace

bool PerformWorldRaycast(const float* from, const float* to, SModRayHit* out, const char* skipProp, float actorSkip)
{
    // In double: the squares of a long ray's float components overflow a float.
    const double d[3] = {double(to[0]) - from[0], double(to[1]) - from[1], double(to[2]) - from[2]};
    const double full = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!std::isfinite(full) || full < 0.01)
        return false;
    // The difference of two finite floats can exceed the float range, so the length is capped
    // before it is narrowed.
    const float length = full < double(FLT_MAX) ? float(full) : FLT_MAX;
    const float u[3] = {float(d[0] / full), float(d[1] / full), float(d[2] / full)};
    SModRayHit hit{};
    bool found = false;
    float best = length;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (root) {
        COLI query;
        for (int i = 0; i < 3; ++i) {
            query.m_vStart[i] = from[i];
            query.m_vSegment[i] = u[i] * length;
        }
        if (static_cast<ZTreeGroup*>(root)->ChkLineColi(&query, 0, 32, unsigned(-1), true, true)) {
            const float t = query.m_fFraction * length;
            if (t >= 0.0f && t < length) {
                found = true;
                best = t;
                SDL_memcpy(hit.m_vPosition, query.m_vHit, sizeof(hit.m_vPosition));
                const float* tri = query.m_Triangle;
                const float e2[3] = {tri[6] - tri[0], tri[7] - tri[1], tri[8] - tri[2]};
                const float e1[3] = {tri[3] - tri[0], tri[4] - tri[1], tri[5] - tri[2]};
                // The cross product e2 x e1, in that order: corners (0,0,0), (1,0,0), (0,1,0) give
                // (0,0,-1). Swapping the edges would flip the normal.
                hit.m_vNormal[0] = e2[1] * e1[2] - e2[2] * e1[1];
                hit.m_vNormal[1] = e2[2] * e1[0] - e2[0] * e1[2];
                hit.m_vNormal[2] = e2[0] * e1[1] - e2[1] * e1[0];
                Normalise(hit.m_vNormal);
                hit.m_fDistance = t;
                ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(query.m_rGeom));
                hit.m_lRef = geom ? static_cast<long long>(query.m_rGeom) : 0;
                SDL_strlcpy(hit.m_szName, geom ? ModRecordName(geom->m_pBaseGeom) : "", sizeof(hit.m_szName));
                hit.m_bActor = geom && geom->IsA<ZActor>();
            }
        }
    }
    // Starting from the world's distance rejects actors behind the wall already hit.
    SActorRay actors{from, u, best, nullptr, actorSkip};
    ModWalkScene(ActorRayVisit, &actors);
    if (actors.m_pHit) {
        found = true;
        best = actors.m_fBest;
        for (int i = 0; i < 3; ++i)
            hit.m_vPosition[i] = from[i] + u[i] * best;
        // The reversed ray without its height: a direction of (0.6, -0.8, 0) gives (-0.6, 0, 0).
        hit.m_vNormal[0] = -u[0];
        hit.m_vNormal[1] = 0.0f;
        hit.m_vNormal[2] = -u[2];
        hit.m_fDistance = best;
        hit.m_lRef = static_cast<long long>(actors.m_pHit->GetRef());
        SDL_strlcpy(hit.m_szName, ModRecordName(actors.m_pHit->m_pBaseGeom), sizeof(hit.m_szName));
        hit.m_bActor = true;
    }
    float propDistance = 0.0f;
    float propNormal[3] = {0.0f, 0.0f, 0.0f};
    char propId[64];
    // A true answer overwrites the earlier hit without comparing distances, so passing `best` as
    // the limit is what keeps a farther prop from winning.
    if (ModPropsRaycast(from, u, best, &propDistance, propNormal, propId, sizeof(propId), skipProp)) {
        found = true;
        for (int i = 0; i < 3; ++i) {
            hit.m_vPosition[i] = from[i] + u[i] * propDistance;
            hit.m_vNormal[i] = propNormal[i];
        }
        hit.m_fDistance = propDistance;
        hit.m_lRef = 0;
        SDL_snprintf(hit.m_szName, sizeof(hit.m_szName), "prop:%s", propId);
        hit.m_bActor = false;
    }
    if (found && out)
        *out = hit;
    return found;
}
