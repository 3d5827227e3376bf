// The prop store: spawning, moving and removing props, and the CPU tests against their boxes
// (the slab raycast and the player's push-out).
#include "host/mods/draw/modprops.h"

#include "host/mods/draw/modtextures.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Slots at and above s_lPropCount hold no prop. Indices and record pointers are good only until
// the next removal, which can put another prop in the slot.
SModPropRuntime s_aProps[kModPropMax];
int s_lPropCount = 0;

// The comparison is false for NaN, so it falls back to 1 as well. The result is always positive,
// which keeps the low and high corners in Box from swapping.
float ScaleOf(float scale)
{
    return scale > 0.01f ? scale : 1.0f;   // NaN too
}

int Find(const char* id)
{
    if (!id)
        return -1;
    for (int i = 0; i < s_lPropCount; ++i)
        if (SDL_strcasecmp(s_aProps[i].m_szId, id) == 0)
            return i;
    return -1;
}

void Place(SModPropRuntime* p, float x, float y, float z, float rx, float ry, float rz, float scale, bool solid)
{
    p->m_fX = x;
    p->m_fY = y;
    p->m_fZ = z;
    p->m_fRx = rx;
    p->m_fRy = ry;
    p->m_fRz = rz;
    p->m_fScale = ScaleOf(scale);
    p->m_bSolid = solid;
}

// The prop's box in world space: position + scale x bounds (the rotation is not applied).
void Box(const SModPropRuntime& p, float* low, float* high)
{
    const float position[3] = {p.m_fX, p.m_fY, p.m_fZ};
    for (int k = 0; k < 3; ++k) {
        low[k] = position[k] + p.m_fScale * p.m_afBoundsMin[k];
        high[k] = position[k] + p.m_fScale * p.m_afBoundsMax[k];
    }
}

// The slab test of one box: the entry distance and its face (axis -1: none), or false.
bool SlabHit(const float* o, const float* d, const float* low, const float* high, float best, float* tMinOut,
             int* faceAxis, float* faceSign)
{
    float tMin = 0.0f;
    float tMax = best;
    *faceAxis = -1;
    *faceSign = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // A ray nearly parallel to this pair of faces would divide by almost zero; it can only hit
        // if its origin already lies between them.
        if (std::fabs(d[k]) < 1e-6f) {
            if (o[k] < low[k] || o[k] > high[k])
                return false;
        } else {
            const float t1 = (low[k] - o[k]) / d[k];
            const float t2 = (high[k] - o[k]) / d[k];
            const float tNear = SDL_min(t1, t2);
            const float tFar = SDL_max(t1, t2);
            // t1 > t2 means the ray runs towards negative k and enters through the high face,
            // whose normal is +1. From x = 10 with d = -1 and a box from 0 to 2, t1 is 10, t2 is
            // 8, and the entry is 8 with sign +1.
            const float sign = t1 > t2 ? 1.0f : -1.0f;
            if (k == 0) {
                // An origin already between the x faces leaves tMin at 0 and no face chosen. If
                // that holds on the other axes too, the origin is inside the box and the axis
                // stays -1.
                if (tNear > 0.0f) {
                    tMin = tNear;
                    *faceAxis = 0;
                    *faceSign = sign;
                }
                tMax = SDL_min(tFar, best);
            } else {
                if (tNear > tMin) {
                    tMin = tNear;
                    *faceAxis = k;
                    *faceSign = sign;
                }
                tMax = SDL_min(tMax, tFar);
            }
        }
        if (tMin > tMax)
            return false;
    }
    *tMinOut = tMin;
    return true;
}

}  // namespace

SModPropRuntime* ModPropsMutable(int index)
{
    return index >= 0 && index < s_lPropCount && s_aProps[index].m_bLive ? &s_aProps[index] : nullptr;
}

// The pointers are cleared because the buffers now belong to the deferred release; keeping them
// could lead to a second release or a draw from a freed buffer.
void DeferReleasePropBuffers(SModPropRuntime* prop)
{
    ModGlbDeferRelease(prop->m_pVertexBuffer);
    ModGlbDeferRelease(prop->m_pIndexBuffer);
    prop->m_pVertexBuffer = nullptr;
    prop->m_pIndexBuffer = nullptr;
}

bool ModPropsSpawn(const char* id, const char* glbPath, float x, float y, float z, float rx, float ry, float rz,
                   float scale, bool solid)
{
    if (!id || !*id || !glbPath || !*glbPath)
        return false;
    SModPropRuntime* p = nullptr;
    const int found = Find(id);
    if (found >= 0) {
        p = &s_aProps[found];
        // A different model drops the mesh and the failed mark, so the new path gets its own
        // attempt. The old bounds stay in the record, but m_bLoaded at 0 keeps rays and collision
        // from using them. The texture is borrowed, so it is only forgotten.
        if (SDL_strcasecmp(p->m_szGlbPath, glbPath) != 0) {
            DeferReleasePropBuffers(p);
            p->m_bLoaded = 0;
            p->m_bFailed = 0;
            p->m_pTexture = nullptr;
            p->m_lIndexCount = 0;
        }
    } else {
        if (s_lPropCount >= kModPropMax)
            return false;
        p = &s_aProps[s_lPropCount++];
        // Zeroing gives a new prop null buffers and clear loaded and failed flags.
        SDL_zerop(p);
    }
    p->m_bLive = 1;
    SDL_strlcpy(p->m_szId, id, sizeof p->m_szId);
    SDL_strlcpy(p->m_szGlbPath, glbPath, sizeof p->m_szGlbPath);
    Place(p, x, y, z, rx, ry, rz, scale, solid);
    return true;
}

// Changes placement and solidity only; the path, mesh and load state stay, so nothing has to load
// again.
bool ModPropsSetTransform(const char* id, float x, float y, float z, float rx, float ry, float rz, float scale,
                          bool solid)
{
    const int found = Find(id);
    if (found < 0)
        return false;
    Place(&s_aProps[found], x, y, z, rx, ry, rz, scale, solid);
    return true;
}

bool ModPropsRemove(const char* id)
{
    const int found = Find(id);
    if (found < 0)
        return false;
    // Must come before the copy below, which overwrites this record's buffer pointers.
    DeferReleasePropBuffers(&s_aProps[found]);
    const int last = s_lPropCount - 1;
    // With five props, removing index 1 moves record 4 into slot 1 and leaves a count of 4. Code
    // that removes while looping upwards has to visit the same index again.
    if (found != last)
        s_aProps[found] = s_aProps[last];
    // The moved prop's buffers now belong to its new slot, so the old record is zeroed without
    // releasing them.
    SDL_zero(s_aProps[last]);
    --s_lPropCount;
    return true;
}

void ModPropsClear()
{
    for (int i = 0; i < s_lPropCount; ++i)
        DeferReleasePropBuffers(&s_aProps[i]);
    SDL_zeroa(s_aProps);
    s_lPropCount = 0;
}

int ModPropsCount()
{
    return s_lPropCount;
}

const SModPropRuntime* ModPropsGet(int index)
{
    return ModPropsMutable(index);
}

bool ModPropsRaycast(const float* origin, const float* direction, float maxDistance, float* distance, float* normal,
                     char* idOut, int idOutSize, const char* skipId)
{
    if (!origin || !direction || s_lPropCount == 0)
        return false;
    float best = maxDistance;
    int hit = -1;
    int hitAxis = -1;
    float hitSign = 0.0f;
    for (int i = 0; i < s_lPropCount; ++i) {
        const SModPropRuntime& p = s_aProps[i];
        // Bounds are known only after a load, so a prop that has not been drawn yet cannot be hit.
        if (!p.m_bLive || !p.m_bLoaded || (skipId && SDL_strcasecmp(p.m_szId, skipId) == 0))
            continue;
        float low[3], high[3], tMin;
        int axis;
        float sign;
        Box(p, low, high);
        // Passing the best distance so far as the limit lets boxes farther away drop out early.
        if (!SlabHit(origin, direction, low, high, best, &tMin, &axis, &sign))
            continue;
        // SlabHit still accepts an entry exactly at the limit; the strict test refuses it, so at
        // equal distance the earlier record wins.
        if (tMin >= 0.0f && tMin < best) {
            best = tMin;
            hit = i;
            hitAxis = axis;
            hitSign = sign;
        }
    }
    if (hit < 0)
        return false;
    if (distance)
        *distance = best;
    if (normal) {
        normal[0] = normal[1] = normal[2] = 0.0f;
        // A ray that starts inside the box reports distance 0 and leaves the normal at zero, since
        // it entered through no face.
        if (hitAxis >= 0)
            normal[hitAxis] = hitSign;
    }
    if (idOut && idOutSize > 0)
        SDL_strlcpy(idOut, s_aProps[hit].m_szId, size_t(idOutSize));
    return true;
}

// Expects a point at the foot of the player-sized height range and never changes its y. Props are
// handled in record order, and each one tests the point as the props before it left it.
bool ModPropsResolveCollision(float* point, float radius)
{
    if (!point)
        return false;
    bool moved = false;
    for (int i = 0; i < s_lPropCount; ++i) {
        const SModPropRuntime& p = s_aProps[i];
        if (!p.m_bLive || !p.m_bLoaded || !p.m_bSolid)
            continue;
        float low[3], high[3];
        Box(p, low, high);
        const float x = point[0], y = point[1], z = point[2];
        if (!(x > low[0] - radius && x < high[0] + radius && y > low[1] - 20.0f && y < high[1] + 180.0f &&
              z > low[2] - radius && z < high[2] + radius))
            continue;
        // How far the point is inside each side of the grown box; the inside test above makes all
        // four positive. For x and z from -50 to 50, radius 30 and a point at x 70, z 0, they are
        // 150, 10, 80 and 80, so the point moves to x 80.
        const float depth[4] = {x - (low[0] - radius), (high[0] + radius) - x, z - (low[2] - radius),
                                (high[2] + radius) - z};
        int side = 0;
        for (int k = 1; k < 4; ++k)
            if (depth[k] < depth[side])
                side = k;
        switch (side) {
        case 0:
            // The point lands exactly on the grown face, which the strict comparisons above count
            // as outside, so a resting point is not reported as moved again.
            point[0] = low[0] - radius;
            break;
        case 1:
            point[0] = high[0] + radius;
            break;
        case 2:
            point[2] = low[2] - radius;
            break;
        default:
            point[2] = high[2] + radius;
            break;
        }
        moved = true;
    }
    return moved;
}
