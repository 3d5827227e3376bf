// Gathering a geom's light set from its light list and the static lighting of vertices.
#include "host/gpu/gpulighting.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawentries.h"
#include "engine/render/pclighting.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/memberlist.h"
#include "host/pcdata/pcdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Fields of a light prim record (kind 12), by sub-type.
constexpr uint32_t kLightSubType = 12;
// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
constexpr uint32_t kLightColourWord = 16;
constexpr uint32_t kLightIntensity = 20;
constexpr uint32_t kEnvironmentType = 36;

// NaN and infinity read as 0, so a bad record cannot spread them into the vertex colours.
float RecordFloat(const unsigned char* r, uint32_t size, uint32_t at)
{
    const float v = BlockField<float>(r, size, at, 0.0f);
    return std::isfinite(v) ? v : 0.0f;
}

void RecordVector(const unsigned char* r, uint32_t size, uint32_t at, float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = RecordFloat(r, size, at + 4 * k);
}

// The bytes a light record of the sub-type holds.
uint32_t LightRecordBytes(uint8_t subType)
{
    // A record must reach past the last field LightsReadRecord takes from it: a float at 76 ends
    // at 80, three floats at 76 end at 88.
    switch (subType) {
    case 0: return 80;
    case 2: return 88;
    default: return 64;
    }
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float Length(const float a[3])
{
    return std::sqrt(Dot(a, a));
}

// A zero vector is left as it is.
void Normalise(float v[3])
{
    const float l = Length(v);
    if (l > 0.0f) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// The order of the arguments matters: a NaN gives `lo`, because the comparison inside std::max
// fails.
float Clamp(float x, float lo, float hi)
{
    return std::min(hi, std::max(lo, x));
}

// An S-curve for x in 0..1, flat at both ends: 0.25 gives about 0.16 and 0.5 stays 0.5.
float Smooth(float x)
{
    return x * x * (3.0f - 2.0f * x);
}

// A world position into the object space of `m` (translation first, then the transposed rotation).
void ToObjectPosition(const float world[3], const ZMatrix* m, float out[3])
{
    const float d[3] = {world[0] - m->m_Pos[0], world[1] - m->m_Pos[1], world[2] - m->m_Pos[2]};
    vmtmul(out, d, m->m_Mat);
}

// Worked out in locals first, so `out` may be one of the inputs.
void Cross(const float a[3], const float b[3], float out[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

}  // namespace

bool LightsPcEnvironment()
{
    return EnvSwitchInt("KELVANE_PS2_ENVIRONMENT", 0) == 0 && PcDataActive() && PcLightingActive();
}

// Reads the geom's environment light into the set, with the direction still in world space.
// Without a light or a record only m_bEnvironment is cleared; the colours are not touched, which
// is why LightsGather zeroes the set beforehand.
void LightsEnvironment(ZGeomDrawEntry* entry, SLightSetSDL* set)
{
    set->m_bEnvironment = 0;
    ZLightDrawEntry* env = entry ? entry->Environment() : nullptr;
    if (!env || !env->m_pLight)
        return;
    uint32_t size = 0;
    const unsigned char* r = PrimBlock(env->m_pLight->m_lPrim & 0x7fffffffu, &size);
    if (!r)
        return;
    const float intensity = RecordFloat(r, size, kLightIntensity);
    set->m_bEnvironment = 1;
    set->m_bEnvironmentType = BlockField<uint8_t>(r, size, kEnvironmentType);
    // The direction is the first row of the light's matrix.
    std::memcpy(set->m_vEnvironmentDirection, env->m_Mat, sizeof(float) * 3);
    RecordVector(r, size, 52, set->m_vColourA);
    RecordVector(r, size, 40, set->m_vColourB);
    for (int k = 0; k < 3; ++k) {
        set->m_vColourA[k] *= intensity;
        set->m_vColourB[k] *= intensity;
    }
    // LightsStaticVertexIn blends type 1 as B + (A - B) x k. With B added to A here, that becomes
    // B + A x k: for A 100, B 40 and k 0.5 it gives 90 instead of 70.
    if (set->m_bEnvironmentType == 1 && LightsPcEnvironment()) {
        for (int k = 0; k < 3; ++k)
            set->m_vColourA[k] += set->m_vColourB[k];
    }
}

// Turns one light record and the light's world placement into a set entry. False means the light
// is left out, and `out` is then unchanged.
bool LightsReadRecord(uint32_t handle, const float mat[9], const float pos[3], bool pcLighting,
                      SLightSetEntrySDL* out)
{
    uint32_t size = 0;
    const unsigned char* r = PrimBlock(handle & 0x7fffffffu, &size);
    if (!r || !out)
        return false;
    // A record too short to hold its type reads as 0xff and is refused by the next test.
    const uint8_t type = BlockField<uint8_t>(r, size, kLightSubType, 0xff);
    if (type > eLightSquare || size < LightRecordBytes(type))
        return false;
    const float intensity = RecordFloat(r, size, kLightIntensity);
    const uint32_t colour = BlockField<uint32_t>(r, size, kLightColourWord);
    // A light without intensity or with a black colour word is dropped. A negative intensity
    // darkens, which only the PC lighting allows.
    if (intensity == 0.0f || (intensity < 0.0f && !pcLighting) || (colour & 0xffffff) == 0)
        return false;
    SLightSetEntrySDL& e = *out;
    std::memset(&e, 0, sizeof e);
    e.m_bType = type;
    std::memcpy(e.m_vPosition, pos, sizeof e.m_vPosition);
    // The first and third rows of the matrix: the axis the light points along and a second one
    // across it.
    std::memcpy(e.m_vAxis1, mat, sizeof e.m_vAxis1);
    std::memcpy(e.m_vAxis3, mat + 6, sizeof e.m_vAxis3);
    e.m_vByteColour[0] = float((colour >> 16) & 0xff);
    e.m_vByteColour[1] = float((colour >> 8) & 0xff);
    e.m_vByteColour[2] = float(colour & 0xff);
    e.m_fIntensity = intensity;
    if (type == eLightOmni) {
        e.m_fBase = RecordFloat(r, size, 44);
        // Negated so that base + distance x falloff drops with distance. With base 2 and a stored
        // 0.01 the light is full up to 100 units, half at 150 and gone at 200.
        e.m_fFalloff = -RecordFloat(r, size, 40);
        RecordVector(r, size, 48, e.m_vTypeColour);
    } else {
        e.m_fBase = RecordFloat(r, size, 72);
        e.m_fFalloff = -RecordFloat(r, size, 68);
    }
    if (type == eLightSpot) {
        // One word for two things: three colour bytes and, in the top byte, the signed cone
        // threshold. LightsStaticSetup unpacks both.
        e.m_lSpotWord = BlockField<uint32_t>(r, size, 64);
        e.m_fSharpness = RecordFloat(r, size, 76);
        e.m_fSpotCone = RecordFloat(r, size, 52);
        e.m_fSpotCone2 = RecordFloat(r, size, 56);
    } else if (type == eLightSquare) {
        // The outer angle, the inner angle and the aspect, in the order SquareFrustum uses them.
        e.m_afSquare[0] = RecordFloat(r, size, 44);
        e.m_afSquare[1] = RecordFloat(r, size, 48);
        e.m_afSquare[2] = RecordFloat(r, size, 64);
        RecordVector(r, size, 76, e.m_vTypeColour);
    }
    return true;
}

// Rebuilds the set from nothing, in world space. The serial survives the clearing and goes up by
// one, so a rebuilt set can be told from the previous one. A null entry still gives a valid, empty
// set.
void LightsGather(ZOldDrawBase* draw, ZGeomDrawEntry* entry, SLightSetSDL* set)
{
    const uint32_t serial = set->m_lSerial;
    std::memset(set, 0, sizeof *set);
    set->m_lSerial = serial + 1;
    if (!entry)
        return;
    // An owned entry takes the light list of its owner's geom, while the environment below is
    // asked of the entry itself.
    const ZGeomDrawEntry* source = entry;
    if (ZGeomDrawEntry* owner = entry->Owner())
        source = owner;
    const ZBaseGeom* geom = source->m_pGeom;
    CListUser* store = g_pEngineData ? g_pEngineData->m_pLightTable : nullptr;
    unsigned count = 0;
    ZBaseGeom** members = store && geom && geom->ListId() ? store->UnfoldList(&count, geom->ListId()) : nullptr;
    const bool pc = LightsPcEnvironment();
    for (unsigned i = 0; members && i < count && set->m_lCount < kLightSetMax; ++i) {
        const ZBaseGeom* light = members[i];
        // Skips lights with one of these control bits set, and lights without a draw id.
        if (!light || ((light->m_lControl >> 8) & (0x04 | 0x08 | 0x20)) || !light->m_nDrawId)
            continue;
        ZOldDrawResource* found = draw ? draw->GetDrawIdEntry(light->m_nDrawId & 0xfff) : nullptr;
        // The kind has to be checked before the cast below, because a draw id can lead to any kind
        // of resource.
        if (!found || found->m_nKind != eDrawKindLight)
            continue;
        const auto* lightEntry = static_cast<const ZLightDrawEntry*>(found);
        // Reads into the next free slot. The count rises only when the light is accepted, so a
        // refused one leaves no gap.
        if (LightsReadRecord(light->m_lPrim, lightEntry->m_Mat, lightEntry->m_Pos, pc,
                             &set->m_aLights[set->m_lCount]))
            ++set->m_lCount;
    }
    // Done even when the geom has no light list, so such a geom still gets its environment.
    LightsEnvironment(entry, set);
}

// Rounds the axis to one byte per component and back before turning it into object space, so it
// carries the error of a packed axis: 1.0 becomes 255 and then 0.996, while 0 becomes 127 and then
// -0.004. Normalising removes the change in length but not the slight tilt.
void PackedAxis(float out[3], const float axis[3], const ZMatrix* matrix)
{
    float q[3];
    for (int k = 0; k < 3; ++k) {
        const float packed = std::trunc(Clamp((axis[k] + 1.0f) * 127.5f, 0.0f, 255.0f));
        q[k] = (packed - 127.5f) / 128.0f;
    }
    vmtmul(out, q, matrix->m_Mat);
    Normalise(out);
}

// Needs m_vAxis and m_vAxis2 of `light` already set, since the third axis is their cross product.
void SquareFrustum(SStaticLightSDL* light, const SLightSetEntrySDL* entry)
{
    const float outer = std::tan(entry->m_afSquare[0]);
    const float inner = std::tan(entry->m_afSquare[1]);
    const float aspect = entry->m_afSquare[2];
    // The aspect is split between both sides: an outer tangent of 0.5 and an aspect of 4 give 1.0
    // across and 0.25 down.
    light->m_fTanX = outer * std::sqrt(std::max(aspect, 0.0f));
    light->m_fTanY = aspect != 0.0f ? light->m_fTanX / aspect : 0.0f;
    // The share of the half width taken by the soft edge. With inner / outer at 0.75 it is 0.25
    // and the softness 4, so LightFactor reaches full light at 0.75 of the edge.
    const float rest = outer != 0.0f ? 1.0f - inner / outer : 0.0f;
    // Equal angles leave no soft edge: the hardest finite one instead of a division by zero.
    light->m_fSoftness = rest > 1e-6f ? 1.0f / rest : 1e6f;
    Cross(light->m_vAxis, light->m_vAxis2, light->m_vAxis3);
    Normalise(light->m_vAxis3);
}

// Converts a set into the object space of `matrix` once, so that the vertex functions need no
// transforms.
void LightsStaticSetup(const SLightSetSDL* set, const ZMatrix* matrix, SStaticLightingSDL* out)
{
    std::memset(out, 0, sizeof *out);
    const bool pc = LightsPcEnvironment();
    // Without an environment the type is 0 and the colours stay zero, so the environment term adds
    // nothing.
    out->m_bEnvironmentType = set->m_bEnvironment ? set->m_bEnvironmentType : 0;
    if (set->m_bEnvironment) {
        vmtmul(out->m_vEnvironmentDirection, set->m_vEnvironmentDirection, matrix->m_Mat);
        std::memcpy(out->m_vColourA, set->m_vColourA, sizeof out->m_vColourA);
        std::memcpy(out->m_vColourB, set->m_vColourB, sizeof out->m_vColourB);
    }
    std::memcpy(out->m_vAmbient, set->m_vAmbient, sizeof out->m_vAmbient);
    // The PC lighting keeps negative colours, which darken; otherwise they are cut at 0.
    const float low = pc ? -255.0f : 0.0f;
    for (uint32_t i = 0; i < set->m_lCount && i < kLightSetMax; ++i) {
        const SLightSetEntrySDL& e = set->m_aLights[i];
        // The slot is counted only once it is filled, so a skipped light's slot goes to the next
        // one.
        SStaticLightSDL& l = out->m_aLights[out->m_lCount];
        std::memset(&l, 0, sizeof l);
        l.m_bType = e.m_bType;
        // No position, falloff or intensity here: LightsBoneSet delivers these colours ready to
        // use. This must come before the type test below.
        if (e.m_bType == eLightDirectional) {
            vmtmul(l.m_vAxis, e.m_vAxis1, matrix->m_Mat);
            Normalise(l.m_vAxis);
            std::memcpy(l.m_vColour, e.m_vTypeColour, sizeof l.m_vColour);
            ++out->m_lCount;
            continue;
        }
        if (e.m_bType > eLightSquare)
            continue;
        ToObjectPosition(e.m_vPosition, matrix, l.m_vPosition);
        l.m_fBase = e.m_fBase;
        l.m_fFalloff = e.m_fFalloff;
        for (int k = 0; k < 3; ++k) {
            if (e.m_bType == eLightOmni) {
                l.m_vColour[k] = e.m_vTypeColour[k] * e.m_fIntensity;
            } else {
                const float c = e.m_bType == eLightSpot ? float((e.m_lSpotWord >> (8 * k)) & 0xff) * e.m_fIntensity
                                                        : e.m_vTypeColour[k] * e.m_fIntensity;
                // Spot and square colours are cut to whole numbers of at most 255, so 200 at
                // intensity 1.5 gives 255 and not 300. Omni colours above keep their fraction and
                // range.
                l.m_vColour[k] = Clamp(std::trunc(std::isfinite(c) ? c : 0.0f), low, 255.0f);
            }
        }
        if (e.m_bType == eLightSpot) {
            PackedAxis(l.m_vAxis, e.m_vAxis1, matrix);
            // Maps the signed byte to about 0..1: -128 gives -0.002, 0 gives 0.5 and 127 gives
            // 0.998.
            l.m_fThreshold = (float(int8_t(e.m_lSpotWord >> 24)) + 127.5f) / 255.0f;
            l.m_fSharpness = e.m_fSharpness;
        } else if (e.m_bType == eLightSquare) {
            PackedAxis(l.m_vAxis, e.m_vAxis1, matrix);
            PackedAxis(l.m_vAxis2, e.m_vAxis3, matrix);
            SquareFrustum(&l, &e);
        }
        ++out->m_lCount;
    }
}

// The share of the light's colour that reaches a vertex, 0..1 for a unit normal. `dirOut` receives
// the unit direction towards the light even when the share is 0; it is zero only for a vertex at
// the light's own position.
float LightFactor(const SStaticLightSDL* light, const float position[3], const float normal[3], float dirOut[3])
{
    if (light->m_bType == eLightDirectional) {
        std::memcpy(dirOut, light->m_vAxis, sizeof(float) * 3);
        return std::max(Dot(light->m_vAxis, normal), 0.0f);
    }
    float l[3] = {light->m_vPosition[0] - position[0], light->m_vPosition[1] - position[1],
                  light->m_vPosition[2] - position[2]};
    const float d = Length(l);
    dirOut[0] = dirOut[1] = dirOut[2] = 0.0f;
    // Written this way round so that a NaN distance also ends here, before the division.
    if (!(d > 0.0f))
        return 0.0f;
    for (int k = 0; k < 3; ++k)
        l[k] /= d;
    std::memcpy(dirOut, l, sizeof l);
    const float att = Clamp(light->m_fBase + d * light->m_fFalloff, 0.0f, 1.0f);
    const float f = att * std::max(Dot(normal, l), 0.0f);
    if (light->m_bType == eLightSpot) {
        // The negated dot product is the cosine between the light's axis and the direction to the
        // vertex. With threshold 0.5 and sharpness 4 a cosine of 0.625 gives 0.5, and from 0.75 on
        // the light is full.
        const float s = Clamp(light->m_fSharpness * (-Dot(l, light->m_vAxis) - light->m_fThreshold), 0.0f, 1.0f);
        return f * Smooth(s);
    }
    if (light->m_bType == eLightSquare) {
        const float z = Dot(l, light->m_vAxis);
        // A vertex level with the light or behind it gets nothing. The tangents are divisors
        // below, so an empty frustum ends here too.
        if (!(z < 0.0f) || !(light->m_fTanX > 0.0f) || !(light->m_fTanY > 0.0f))
            return 0.0f;
        // How far the vertex lies off the axis per unit of depth, comparable with the frustum's
        // tangents. The absolute value makes both sides alike.
        const float u = std::fabs(Dot(l, light->m_vAxis2) / -z);
        const float v = std::fabs(Dot(l, light->m_vAxis3) / -z);
        const float a = Clamp((1.0f - u / light->m_fTanX) * light->m_fSoftness, 0.0f, 1.0f);
        const float b = Clamp((1.0f - v / light->m_fTanY) * light->m_fSoftness, 0.0f, 1.0f);
        return f * Smooth(a) * Smooth(b);
    }
    return f;
}

void LightsStaticVertex(const SStaticLightingSDL* lighting, const float position[3], const float normal[3],
                        uint8_t rgb[3])
{
    LightsStaticVertexIn(lighting, LightsPcEnvironment(), position, normal, rgb);
}

// Sums environment, ambient and lights into one byte colour. Position and normal are in the object
// space of LightsStaticSetup. The PC choice is an argument, so this function looks up no switch
// itself.
void LightsStaticVertexIn(const SStaticLightingSDL* lighting, bool pcEnvironment, const float position[3],
                          const float normal[3], uint8_t rgb[3])
{
    const float* a = lighting->m_vColourA;
    const float* b = lighting->m_vColourB;
    const float g = Dot(lighting->m_vEnvironmentDirection, normal);
    float c[3];
    if (lighting->m_bEnvironmentType == 1) {
        // How squarely the normal faces against the environment direction: B is the base colour,
        // and A is reached at k = 1.
        const float k = g < 0.0f ? -g : 0.0f;
        for (int i = 0; i < 3; ++i)
            c[i] = b[i] + (a[i] - b[i]) * k;
    } else {
        // A blend between two opposite sides: g = -1 gives A, g = 1 gives B and g = 0 their mean.
        for (int i = 0; i < 3; ++i)
            c[i] = (a[i] + b[i]) * 0.5f + (b[i] - a[i]) * 0.5f * g;
        if (pcEnvironment) {
            float n[3] = {normal[0], normal[1], normal[2]};
            float e[3] = {lighting->m_vEnvironmentDirection[0], lighting->m_vEnvironmentDirection[1],
                          lighting->m_vEnvironmentDirection[2]};
            Normalise(n);
            Normalise(e);
            const float cf = std::max(-Dot(e, n), 0.0f);
            // Moves the normal towards the reversed environment direction by their cosine. A
            // normal 60 degrees off it has cf 0.5 and lands halfway, at 30 degrees, so the colour
            // is scaled by 0.87. Normals facing it squarely, or turned away, keep the full colour.
            const float v[3] = {n[0] + cf * (-e[0] - n[0]), n[1] + cf * (-e[1] - n[1]), n[2] + cf * (-e[2] - n[2])};
            const float len = Length(v);
            const float h = len > 0.0f ? Dot(n, v) / len : 1.0f;
            for (float& x : c)
                x *= std::max(h, 0.0f);
        }
    }
    // Added after the PC scaling, so the ambient is not dimmed by it.
    for (int i = 0; i < 3; ++i)
        c[i] += lighting->m_vAmbient[i];
    float dir[3];
    for (uint32_t i = 0; i < lighting->m_lCount; ++i) {
        const SStaticLightSDL& l = lighting->m_aLights[i];
        // Negative colours may push the sum below 0 for a while. Clamping waits until all lights
        // are in, so their order does not matter.
        const float f = LightFactor(&l, position, normal, dir);
        for (int k = 0; k < 3; ++k)
            c[k] += l.m_vColour[k] * f;
    }
    for (int i = 0; i < 3; ++i)
        rgb[i] = uint8_t(std::trunc(Clamp(std::isfinite(c[i]) ? c[i] : 0.0f, 0.0f, 255.0f)));
}

// Splits the same lighting into an ambient part and a diffuse part with one direction, so a later
// dot product with a normal can shade it. The three parts are built up together, and the diffuse
// colour is corrected for the angle at the end.
void LightsStaticVertexSplit(const SStaticLightingSDL* lighting, const float position[3], const float normal[3],
                             float ambient[3], float direction[3], float diffuse[3])
{
    const float* A = lighting->m_vColourA;
    const float* B = lighting->m_vColourB;
    const float* e = lighting->m_vEnvironmentDirection;
    const float a = Dot(e, normal);
    const float m = a < 0.0f ? -a : 0.0f;
    direction[0] = direction[1] = direction[2] = 0.0f;
    if (lighting->m_bEnvironmentType == 1) {
        float excess = 0.0f;
        for (int k = 0; k < 3; ++k) {
            // Only what A has above B can be directional. For A 100, B 40 and m 0.5 the ambient is
            // 40 and the diffuse 30. For A 20 and B 40 nothing is left over, and the ambient
            // itself drops to 30.
            const float o = std::max(A[k] - B[k], 0.0f);
            ambient[k] = B[k] + m * (A[k] - B[k] - o);
            diffuse[k] = m * o;
            excess += o;
        }
        if (m > 0.0f) {
            for (int k = 0; k < 3; ++k)
                direction[k] = -e[k] * m * (excess / 3.0f);
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            ambient[k] = 0.0f;
            diffuse[k] = (A[k] + B[k]) * 0.5f + a * (B[k] - A[k]) * 0.5f;
        }
        const float mean = (diffuse[0] + diffuse[1] + diffuse[2]) / 3.0f;
        // The whole blend goes into the diffuse part here, with a direction between the normal and
        // the reversed environment direction.
        float d[3] = {normal[0] + m * (-e[0] - normal[0]), normal[1] + m * (-e[1] - normal[1]),
                      normal[2] + m * (-e[2] - normal[2])};
        Normalise(d);
        if (LightsPcEnvironment()) {
            const float n = Length(normal);
            const float scale = n > 0.0f ? std::max(Dot(d, normal) / n, 0.0f) : 0.0f;
            for (int k = 0; k < 3; ++k)
                diffuse[k] *= scale;
        }
        // Weighted by brightness, so that the summed direction leans towards the stronger sources.
        for (int k = 0; k < 3; ++k)
            direction[k] = d[k] * mean;
    }
    for (int k = 0; k < 3; ++k)
        ambient[k] += lighting->m_vAmbient[k];
    float l[3];
    for (uint32_t i = 0; i < lighting->m_lCount; ++i) {
        const SStaticLightSDL& light = lighting->m_aLights[i];
        const float f = LightFactor(&light, position, normal, l);
        if (!(f > 0.0f))
            continue;
        const float mean = (light.m_vColour[0] + light.m_vColour[1] + light.m_vColour[2]) / 3.0f;
        for (int k = 0; k < 3; ++k)
            diffuse[k] += f * light.m_vColour[k];
        // A darkening light does not turn the direction. If the diffuse is at 30 and the light
        // takes 50, the diffuse ends at 0 and the ambient loses the other 20.
        if (mean * f < 0.0f) {
            // A darkening light: what it takes below 0 comes out of the ambient.
            for (int k = 0; k < 3; ++k) {
                if (diffuse[k] < 0.0f) {
                    ambient[k] += diffuse[k];
                    diffuse[k] = 0.0f;
                }
            }
            continue;
        }
        for (int k = 0; k < 3; ++k)
            direction[k] += l[k] * f * mean;
    }
    const float length = Length(direction);
    if (length > 0.0f) {
        for (int k = 0; k < 3; ++k)
            direction[k] /= length;
        const float n = Length(normal);
        const float cosine = n > 0.0f ? Dot(direction, normal) / n : 1.0f;
        // Makes up for the later dot product with the normal: a cosine of 0.8 scales the diffuse
        // by 1.25, which brings back the summed colour. The limit of 2 applies below a cosine of
        // 0.5, and a direction behind the surface gives no diffuse.
        const float factor = cosine > 0.0f ? std::min(1.0f / cosine, 2.0f) : 0.0f;
        for (int k = 0; k < 3; ++k)
            diffuse[k] *= factor;
    } else {
        // Nothing gave a direction, or the directions cancelled out, so the normal stands in and
        // the diffuse needs no correction.
        std::memcpy(direction, normal, sizeof(float) * 3);
        Normalise(direction);
    }
}
