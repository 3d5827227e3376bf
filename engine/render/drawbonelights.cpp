// The lighting of boned objects: the environment and the two strongest lights of the object's
// light list, smoothed from frame to frame, written into the entry's bone block after its
// bounding box.
#include "engine/render/drawbase.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlight.h"
#include "engine/render/lightrecord.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/memberlist.h"

#include <algorithm>
#include <cstring>

namespace {

// The lighting block: seven slots of four floats after the 32-byte bounding box.
enum { kSlotLight1Dir, kSlotLight1Col, kSlotLight2Dir, kSlotLight2Col, kSlotEnvDir, kSlotEnvDiffuse, kSlotAmbient };
// Seven slots of 16 bytes put the lighting at bytes 32 to 143 of the bone block.
constexpr uint32_t kLightingAt = 32;
constexpr float kMinStrength = 1.0f / 8192.0f;

struct SLightSlot {
    float m_Dir[3] = {0, 1, 0};
    float m_Col[3] = {0, 0, 0};
    float m_fStrength = 0.0f;
    const ZLIGHT* m_pLight = nullptr;
};

// Only the first three floats of a slot move; the fourth carries separate data and keeps its
// value. Factor 1 lands on the target, while 0.2 takes 0 towards 10 through 2 and then 3.6.
void Blend(float* stored, const float* target, float factor)
{
    for (int k = 0; k < 3; ++k)
        stored[k] += (target[k] - stored[k]) * factor;
}

float Sum(const float* v)
{
    return v[0] + v[1] + v[2];
}

}  // namespace

// 255 becomes a shadow factor of 1 in CalcBoneLightSources, so this base version darkens nothing.
void ZOldDrawBase::ComputeStaticShadowMultiplier(ZGeomDrawEntry* entry)
{
    entry->m_nStaticShadow = 255;
}

// Blends this call's result into the values the previous call left in the bone block, so the block
// itself holds the smoothing state. The entry's m_Mat and m_Pos must be current, as light
// distances are measured from them.
void ZOldDrawBase::CalcBoneLightSources(ZGeomDrawEntry* entry)
{
    ZBaseGeom* geom = entry->m_pGeom;
    if (!geom || !entry->m_pBoneBlock)
        return;
    auto* slots = reinterpret_cast<float(*)[4]>(entry->m_pBoneBlock + kLightingAt);
    ComputeStaticShadowMultiplier(entry);
    const float shadow = float(entry->m_nStaticShadow) / 255.0f;

    // Environment.
    float envDir[3] = {0, 1, 0};
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
    if (ZBaseGeom* env = CalcBoneEnvironment(geom)) {
        OnLightNotify(env);
        SLightRecord r;
        ReadLightRecord(env, r);
        float mat[9];
        float pos[3];
        env->GetRootTM(mat, pos);
        vneg(envDir, mat);
        UnpackLightColor(r.m_lColor2, ambient);
        vscalar(ambient, r.m_fMultiplier);
        UnpackLightColor(r.m_lColor, diffuse);
        const float f = r.m_fMultiplier * ((r.m_nFlags14 & 0x0008) ? 1.0f : shadow);
        // Ambient is taken out so that ambient plus diffuse gives the full lit colour again. With
        // diffuse 200, ambient 50 and f 0.5 this leaves 50; with f 0.2 it would be -10 and is held
        // at 0.
        for (int k = 0; k < 3; ++k)
            diffuse[k] = std::max(0.0f, diffuse[k] * f - ambient[k]);
    }

    // The lights that reach the object.
    SLightSlot best[2];
    bool anyLight = false;
    CListUser* store = g_pEngineData ? g_pEngineData->m_pLightTable : nullptr;
    unsigned count = 0;
    ZBaseGeom** members = store && geom->ListId() ? store->UnfoldList(&count, geom->ListId()) : nullptr;
    ZBaseGeom* lights[CListUser::kWorkEntries];
    uint32_t kept = 0;
    const unsigned long ref = geom->m_pGeom ? geom->m_pGeom->GetRef() : 0;
    for (unsigned i = 0; members && i < count && kept < CListUser::kWorkEntries; ++i) {
        ZBaseGeom* m = members[i];
        ZLIGHT* object = m && m->m_pGeom && m->m_pGeom->IsA<ZLIGHT>() ? static_cast<ZLIGHT*>(m->m_pGeom) : nullptr;
        // A geom whose ref is 0 skips the exclusion test and keeps every light object in its list.
        if (!object || (ref && object->IsGeomExcluded(ref)))
            continue;
        lights[kept++] = m;
    }
    // Takes the whole kept list, before the tests below drop lights by draw id, control bits or
    // distance.
    if (entry->m_nFlags16 & kGeomDrawHQLights) {
        // Lit by the environment: ambient and diffuse together facing the light, the ambient
        // alone facing away; the light travels against envDir.
        float lit[3], travel[3];
        for (int k = 0; k < 3; ++k) {
            lit[k] = ambient[k] + diffuse[k];
            travel[k] = -envDir[k];
        }
        CreatePrettyLightsBuffer(entry, lights, kept, lit, ambient, travel);
    }
    float centre[3] = {geom->m_Cen[0], geom->m_Cen[1], geom->m_Cen[2]};
    // The local centre is rotated first and moved second, which gives the world position the
    // lights are compared with.
    vmmul(centre, entry->m_Mat);
    for (int k = 0; k < 3; ++k)
        centre[k] += entry->m_Pos[k];
    for (uint32_t i = 0; i < kept; ++i) {
        ZBaseGeom* m = lights[i];
        if (!m->m_nDrawId || (m->m_lControl & (ZBaseGeom::kControlDisabled | ZBaseGeom::kControlInactive)))
            continue;
        SLightRecord r;
        if (!ReadLightRecord(m, r))
            continue;
        float mat[9];
        float pos[3];
        m->GetRootTM(mat, pos);
        float dir[3] = {pos[0] - centre[0], pos[1] - centre[1], pos[2] - centre[2]};
        const float d = vnorm(dir);
        float colour[3];
        UnpackLightColor(r.m_lColor, colour);
        // Flag 0x0008 exempts a light from the static shadow, but only while its multiplier is not
        // zero.
        const float lit = ((r.m_nFlags14 & 0x0008) && r.m_fMultiplier != 0.0f) ? 1.0f : shadow;
        float strength;
        if (r.m_bKind == 0 || r.m_bKind == 2) {
            // Cosine between the light's first matrix row and the direction from light to object;
            // dir points the other way, hence the minus. Distance and cone each give a factor from
            // 0 to 1.
            const float toward = -(dir[0] * mat[0] + dir[1] * mat[1] + dir[2] * mat[2]);
            strength = std::clamp(r.m_fInvRange * (r.m_fFar - d), 0.0f, 1.0f) *
                       std::clamp((toward - r.m_fCosFallOff) * r.ConeFactor(), 0.0f, 1.0f);
            vscalar(colour, lit);
        } else if (r.m_bKind == 1) {
            if (!(d < r.m_fFar))
                continue;
            // Full strength inside the near distance, then a linear fall to the far one: near 5,
            // far 10 and inverse range 0.2 give 0.4 at distance 8, before multiplier and shadow.
            strength = (d < r.m_fNear ? 1.0f : (r.m_fFar - d) * r.m_fInvRange) * r.m_fMultiplier * lit;
            vscalar(colour, r.m_fMultiplier);
        } else {
            continue;
        }
        // Set before the strength test, so a light too weak for a slot still counts here.
        anyLight = true;
        if (!(strength > kMinStrength))
            continue;
        // The newcomer can only replace the weaker slot, and a tie picks slot 0. Strengths 0.3,
        // 0.6, 0.5 in that order end as 0.5 in slot 0 and 0.6 in slot 1, so the slots are not
        // sorted.
        const int weaker = best[1].m_fStrength < best[0].m_fStrength ? 1 : 0;
        if (strength > best[weaker].m_fStrength) {
            SLightSlot& s = best[weaker];
            std::memcpy(s.m_Dir, dir, sizeof dir);
            vscalar(s.m_Col, colour, strength);
            s.m_fStrength = strength;
            s.m_pLight = static_cast<ZLIGHT*>(m->m_pGeom);
        }
    }

    ZGEOM* object = geom->m_pGeom;
    const SLnkObjRender* data =
        object && object->IsA<ZLNKOBJ>() ? LnkObjRenderFind(static_cast<ZLNKOBJ*>(object)) : nullptr;
    int32_t marker;
    // The fourth float of the first slot is read as raw integer bits. A value of -1 makes this
    // call take the new lighting at once instead of blending from the old contents.
    std::memcpy(&marker, &slots[kSlotLight1Dir][3], 4);
    const float factor = ((data && (data->m_bHighQualityLights & 1)) || marker == -1) ? 1.0f : 0.2f;
    for (int s = 0; s < 2; ++s) {
        const SLightSlot& l = best[s];
        // A light with either flag skips the smoothing. An empty slot has no light, so its old
        // colour fades to black at the common factor.
        const bool copy = anyLight && l.m_pLight &&
                          (l.m_pLight->m_lLightFlags & (ZLIGHT::kLightNoShadow | ZLIGHT::kLightChanged));
        const float f = copy ? 1.0f : factor;
        Blend(slots[s == 0 ? kSlotLight1Dir : kSlotLight2Dir], l.m_Dir, f);
        Blend(slots[s == 0 ? kSlotLight1Col : kSlotLight2Col], l.m_Col, f);
    }
    Blend(slots[kSlotEnvDir], envDir, factor);
    Blend(slots[kSlotEnvDiffuse], diffuse, factor);
    Blend(slots[kSlotAmbient], ambient, factor);
    const int32_t zero = 0;
    // Clears the marker once the values are in place, so the next call can blend from them.
    std::memcpy(&slots[kSlotLight1Dir][3], &zero, 4);
    slots[kSlotAmbient][3] = 64.0f;

    ZBoneModifyBase* modifier = data ? data->m_pBoneModifier : nullptr;
    if (modifier && modifier->m_bMode == 1 && object) {
        // Uses the smoothed slots, not this call's targets: the brightest of three colour sums
        // plus the ambient sum. Sums of 100, 50 and 200 with ambient 181 give a level of 1.
        const float level = (std::max({Sum(slots[kSlotLight1Col]), Sum(slots[kSlotLight2Col]),
                                       Sum(slots[kSlotEnvDiffuse])}) +
                             Sum(slots[kSlotAmbient])) /
                            381.0f;
        LnkObjSetLightReceived(static_cast<ZLNKOBJ*>(object), level);
    }
}
