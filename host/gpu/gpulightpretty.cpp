// High-quality ("pretty") lights of skinned drawing: a hemisphere term and up to eight lights of
// a boned geom, in its object space, packed into the geom's light buffer, and the colour one
// vertex gets from such a buffer.
#include "host/gpu/gpulighting.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawentries.h"
#include "engine/scene/basegeom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The buffer, in 32-bit words: colour A, colour B and the hemisphere direction (three floats
// each), the counts of omni, spot and square lights, then the lights in that order.
constexpr uint32_t kHeaderWords = 12;
constexpr uint32_t kCountsAt = 9;
constexpr uint32_t kOmniWords = 8;     // position, colour, base, falloff
constexpr uint32_t kSpotWords = 16;    // position, axis, colour, base, falloff, cone slope and offset
constexpr uint32_t kSquareWords = 20;  // position, axis, cross axes / tangents, colour, base, falloff, softness
constexpr uint32_t kPrettyWordsMax = kHeaderWords + kPrettyLightsMax * kSquareWords;
static_assert(kPrettyWordsMax * 4 <= ZGeomDrawEntry::kHQLightsMaxBytes);

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Normalise(float v[3])
{
    const float l = std::sqrt(Dot(v, v));
    if (l > 0.0f) {
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
    }
}

float Clamp01(float x)
{
    return std::min(1.0f, std::max(0.0f, x));
}

float Smooth(float x)
{
    return x * x * (3.0f - 2.0f * x);
}

float Finite(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}

void Put(float* at, const float v[3])
{
    for (int k = 0; k < 3; ++k)
        at[k] = Finite(v[k]);
}

void ObjectPosition(const float world[3], const ZMatrix* m, float out[3])
{
    const float d[3] = {world[0] - m->m_Pos[0], world[1] - m->m_Pos[1], world[2] - m->m_Pos[2]};
    vmtmul(out, d, m->m_Mat);
}

void ObjectAxis(const float world[3], const ZMatrix* m, float out[3])
{
    vmtmul(out, world, m->m_Mat);
    Normalise(out);
}

// The attenuated Lambert term of a point light at `q` (object space) for the vertex; `l` gets
// the unit vector towards the light. 0 for a vertex at the light's position.
float PointTerm(const float* q, float base, float falloff, const float p[3], const float n[3], float l[3])
{
    for (int k = 0; k < 3; ++k)
        l[k] = q[k] - p[k];
    const float d = std::sqrt(Dot(l, l));
    if (!(d > 0.0f))
        return 0.0f;
    for (int k = 0; k < 3; ++k)
        l[k] /= d;
    return Clamp01(base + falloff * d) * std::max(Dot(n, l), 0.0f);
}

}  // namespace

bool LightsPrettyPack(ZOldDrawBase* draw, const ZMatrix* object, ZBaseGeom* const* lights, uint32_t count,
                      const float colourA[3], const float colourB[3], const float direction[3], uint32_t* buffer,
                      uint32_t words)
{
    if (!buffer || words < kHeaderWords)
        return false;
    std::memset(buffer, 0, size_t(words) * 4);
    auto* f = reinterpret_cast<float*>(buffer);
    Put(f, colourA);
    Put(f + 3, colourB);
    float dir[3];
    vmtmul(dir, direction, object->m_Mat);
    Put(f + 6, dir);
    if (words < kPrettyWordsMax)
        return false;

    // The first eight light geoms, each read once, grouped by type in list order.
    SLightSetEntrySDL read[kPrettyLightsMax];
    uint32_t n = 0;
    const bool pc = LightsPcEnvironment();
    for (uint32_t i = 0; lights && i < count && i < kPrettyLightsMax; ++i) {
        const ZBaseGeom* light = lights[i];
        if (!light || !light->m_nDrawId || !draw)
            continue;
        const ZOldDrawResource* found = draw->GetDrawIdEntry(light->m_nDrawId & 0xfff);
        if (!found || found->m_nKind != eDrawKindLight)
            continue;
        const auto* entry = static_cast<const ZLightDrawEntry*>(found);
        if (LightsReadRecord(light->m_lPrim, entry->m_Mat, entry->m_Pos, pc, &read[n]))
            ++n;
    }
    float* at = f + kHeaderWords;
    uint32_t counts[3] = {};
    for (uint32_t i = 0; i < n; ++i) {
        const SLightSetEntrySDL& e = read[i];
        if (e.m_bType != eLightOmni)
            continue;
        float q[3], colour[3];
        ObjectPosition(e.m_vPosition, object, q);
        for (int k = 0; k < 3; ++k)
            colour[k] = e.m_vTypeColour[k] * e.m_fIntensity;
        Put(at, q);
        Put(at + 3, colour);
        at[6] = Finite(e.m_fBase);
        at[7] = Finite(e.m_fFalloff);
        at += kOmniWords;
        ++counts[0];
    }
    for (uint32_t i = 0; i < n; ++i) {
        const SLightSetEntrySDL& e = read[i];
        if (e.m_bType != eLightSpot)
            continue;
        float q[3], axis[3], colour[3];
        ObjectPosition(e.m_vPosition, object, q);
        ObjectAxis(e.m_vAxis1, object, axis);
        for (int k = 0; k < 3; ++k)
            colour[k] = float((e.m_lSpotWord >> (8 * k)) & 0xff) * e.m_fIntensity;
        // Equal cone cosines leave no soft edge: the hardest finite one instead of a division
        // by zero (lit inside the cone, dark outside).
        float span = e.m_fSpotCone - e.m_fSpotCone2;
        if (!(std::fabs(span) > 1e-6f))
            span = -1e-6f;
        Put(at, q);
        Put(at + 3, axis);
        Put(at + 6, colour);
        at[9] = Finite(e.m_fBase);
        at[10] = Finite(e.m_fFalloff);
        at[11] = Finite(-1.0f / span);
        at[12] = Finite(e.m_fSpotCone / span);
        at += kSpotWords;
        ++counts[1];
    }
    for (uint32_t i = 0; i < n; ++i) {
        const SLightSetEntrySDL& e = read[i];
        if (e.m_bType != eLightSquare)
            continue;
        SStaticLightSDL s{};
        ObjectAxis(e.m_vAxis1, object, s.m_vAxis);
        ObjectAxis(e.m_vAxis3, object, s.m_vAxis2);
        SquareFrustum(&s, &e);
        // A square of no opening lights nothing.
        if (!(s.m_fTanX > 0.0f) || !(s.m_fTanY > 0.0f))
            continue;
        float q[3], colour[3];
        ObjectPosition(e.m_vPosition, object, q);
        for (int k = 0; k < 3; ++k) {
            colour[k] = e.m_vTypeColour[k] * e.m_fIntensity;
            s.m_vAxis2[k] /= s.m_fTanX;
            s.m_vAxis3[k] /= s.m_fTanY;
        }
        Put(at, q);
        Put(at + 3, s.m_vAxis);
        Put(at + 6, s.m_vAxis2);
        Put(at + 9, s.m_vAxis3);
        Put(at + 12, colour);
        at[15] = Finite(e.m_fBase);
        at[16] = Finite(e.m_fFalloff);
        at[17] = Finite(s.m_fSoftness);
        at += kSquareWords;
        ++counts[2];
    }
    std::memcpy(buffer + kCountsAt, counts, sizeof counts);
    return true;
}

void LightsPrettyBuffer(ZOldDrawBase* draw, ZGeomDrawEntry* entry, ZBaseGeom** lights, uint32_t count,
                        const float colourA[3], const float colourB[3], const float direction[3])
{
    auto* buffer = entry ? static_cast<uint32_t*>(entry->HQLights()) : nullptr;
    if (!buffer)
        return;
    ZMatrix object;
    std::memcpy(object.m_Mat, entry->m_Mat, sizeof object.m_Mat);
    std::memcpy(object.m_Pos, entry->m_Pos, sizeof object.m_Pos);
    LightsPrettyPack(draw, &object, lights, count, colourA, colourB, direction, buffer,
                     ZGeomDrawEntry::kHQLightsMaxBytes / 4);
}

void LightsPrettyVertex(const uint32_t* buffer, const float position[3], const float packedNormal[3], float out[3])
{
    float n[3];
    for (int k = 0; k < 2; ++k) {
        const float q = std::trunc(std::min(4095.0f, std::max(0.0f, packedNormal[k] * 32.5f + 2047.5f)));
        n[k] = (q - 2048.0f) / 2048.0f;
    }
    n[2] = packedNormal[2] / 64.0f;
    const auto* f = reinterpret_cast<const float*>(buffer);
    const float g = Dot(n, f + 6);
    for (int k = 0; k < 3; ++k)
        out[k] = (f[k] + f[3 + k]) * 0.5f + (f[3 + k] - f[k]) * 0.5f * g;
    uint32_t counts[3];
    std::memcpy(counts, buffer + kCountsAt, sizeof counts);
    counts[0] = std::min(counts[0], kPrettyLightsMax);
    counts[1] = std::min(counts[1], kPrettyLightsMax - counts[0]);
    counts[2] = std::min(counts[2], kPrettyLightsMax - counts[0] - counts[1]);
    const float* at = f + kHeaderWords;
    float l[3];
    for (uint32_t i = 0; i < counts[0]; ++i, at += kOmniWords) {
        const float t = PointTerm(at, at[6], at[7], position, n, l);
        for (int k = 0; k < 3; ++k)
            out[k] += t * at[3 + k];
    }
    for (uint32_t i = 0; i < counts[1]; ++i, at += kSpotWords) {
        float t = PointTerm(at, at[9], at[10], position, n, l);
        if (t == 0.0f)
            continue;
        // Cone: 0 at the record's first cosine, 1 at its second.
        t *= Smooth(Clamp01(at[12] - at[11] * Dot(l, at + 3)));
        for (int k = 0; k < 3; ++k)
            out[k] += t * at[6 + k];
    }
    for (uint32_t i = 0; i < counts[2]; ++i, at += kSquareWords) {
        float t = PointTerm(at, at[15], at[16], position, n, l);
        const float z = Dot(l, at + 3);
        if (t == 0.0f || !(z < 0.0f))
            continue;
        const float a = Clamp01((1.0f - std::fabs(Dot(l, at + 6) / -z)) * at[17]);
        const float b = Clamp01((1.0f - std::fabs(Dot(l, at + 9) / -z)) * at[17]);
        t *= Smooth(a * b);
        for (int k = 0; k < 3; ++k)
            out[k] += t * at[12 + k];
    }
}
