// The desktop draw database's dynamic update: the light trace, the water manager's frame, the
// base's own update and the deform bones, then the bounds and lighting of every boned geom.
#include "host/gpu/olddrawsdl.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawentries.h"
#include "engine/render/lightrecord.h"
#include "engine/render/watermanager.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "host/gpu/drawdatabaseframe.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/waterpatches.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Every UpdateDynamic call of the process, counted from 0.
uint32_t s_lDynamicCalls = 0;

// The bone block: the bounding box (centre, then size, four floats each), then the bone
// lighting, whose first slot's fourth word is -1 until it was first computed and whose sixth
// slot is the environment's colour.
constexpr uint32_t kBoxCentre = 0;
constexpr uint32_t kBoxSize = 16;
constexpr uint32_t kBoneLightMarker = 44;
constexpr uint32_t kBoneEnvironmentColour = 112;

ZBoneModifyBase* BoneModifierOf(const ZGeomDrawEntry* entry, const SLnkObjRender** data)
{
    ZGEOM* object = entry->m_pGeom ? entry->m_pGeom->m_pGeom : nullptr;
    const ZLNKOBJ* link = object && object->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(object) : nullptr;
    *data = LnkObjRenderFind(link);
    return LnkObjBoneModifier(link);
}

}  // namespace

uint32_t ZOldDrawSDL::DynamicCallCount()
{
    return s_lDynamicCalls;
}

void ZOldDrawSDL::TraceLights()
{
    for (auto it = m_VisibleLights.begin(); it; ++it) {
        const ZLightDrawEntry* light = ZOldDrawList<ZLightDrawEntry*>::Item(it);
        const ZBaseGeom* geom = light && light->InUse() ? light->m_pLight : nullptr;
        SLightRecord r;
        if (!geom || !ReadLightRecord(geom, r))
            continue;
        char line[320];
        DrawLightTraceLine(line, sizeof line, geom->GetName(), r, geom->m_lControl, light->m_Pos, light->m_Mat);
        SDL_Log("%s", line);
    }
}

void ZOldDrawSDL::UpdateDynamic()
{
    const uint32_t call = s_lDynamicCalls++;
    const long traced = EnvSwitchInt("KELVANE_TRACE_LIGHTS", -1);
    if (traced >= 0 && uint32_t(traced) == call)
        TraceLights();
    if (m_bDynamicUpdated == 1) {
        m_bDynamicUpdated = 0;
        return;
    }
    ++m_lDynamicUpdates;
    if (PcDataActive())
        WaterEnsureManager();
    if (g_pWaterManager)
        g_pWaterManager->FrameUpdate(g_pSysInterface ? float(double(g_pSysInterface->m_FrameTime.secs) / 1024.0) : 0.0f);
    ZOldDrawBase::UpdateDynamic();
    CreateDeformBones();
    for (auto it = m_BonedGeoms.begin(); it; ++it) {
        ZGeomDrawEntry* entry = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (entry && entry->InUse() && entry->m_pGeom && entry->m_pBoneBlock)
            UpdateBoneGeom(entry);
    }
}

void ZOldDrawSDL::UpdateBoneGeom(ZGeomDrawEntry* entry)
{
    unsigned char* block = entry->m_pBoneBlock;
    const SLnkObjRender* data = nullptr;
    if (const ZBoneModifyBase* modifier = BoneModifierOf(entry, &data)) {
        std::memcpy(block + kBoxCentre, modifier->m_vBoneBoxCentre, sizeof modifier->m_vBoneBoxCentre);
        std::memcpy(block + kBoxSize, modifier->m_vBoneBoxHalf, sizeof modifier->m_vBoneBoxHalf);
    }
    if (!LightsPcEnvironment()) {
        CalcBoneLightSources(entry);
        return;
    }
    // The weight is taken before the lighting marks itself computed.
    int32_t marker = 0;
    std::memcpy(&marker, block + kBoneLightMarker, sizeof marker);
    const bool instant = data && (data->m_bHighQualityLights & 1);
    const float weight = marker == -1 || instant ? 1.0f : 0.2f;
    CalcBoneLightSources(entry);
    SLightRecord r;
    if (!ReadLightRecord(CalcBoneEnvironment(entry->m_pGeom), r))
        return;
    float target[3];
    DrawBoneEnvironmentTarget(r.m_fMultiplier, r.m_lColor, entry->m_nStaticShadow, (r.m_nFlags14 & 0x0008) != 0,
                              target);
    float colour[3];
    std::memcpy(colour, block + kBoneEnvironmentColour, sizeof colour);
    for (int k = 0; k < 3; ++k)
        colour[k] += (target[k] - colour[k]) * weight;
    std::memcpy(block + kBoneEnvironmentColour, colour, sizeof colour);
}
