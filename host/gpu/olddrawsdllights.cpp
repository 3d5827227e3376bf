// The desktop draw database's relighting: the light sets and lit meshes that belong to a geom
// or a prim instance are forgotten when it comes and goes, a geom whose lights changed gathers
// its set again and relights its per-vertex-lit prims, and the frame's dynamic update and flip
// callbacks close the pass.
#include "host/gpu/olddrawsdl.h"

#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/scene/basegeom.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/litmesh.h"
#include "host/gpu/renderdllsdl.h"
#include "host/gpu/waterpatches.h"

#include <cstring>

namespace {

constexpr uint16_t kPrimNormalMapped = 6;
constexpr uint16_t kPrimWater = 11;

uint16_t PrimKindOf(const SPrims* prim)
{
    uint16_t kind = 0;
    std::memcpy(&kind, reinterpret_cast<const unsigned char*>(prim) + kPrimKind, sizeof kind);
    return kind;
}

}  // namespace

bool ZOldDrawSDL::GeomCreate(ZGeomDrawEntry* entry)
{
    LightsForgetGeom(entry);
    return ZOldDrawBase::GeomCreate(entry);
}

void ZOldDrawSDL::GeomFree(ZGeomDrawEntry* entry)
{
    ZOldDrawBase::GeomFree(entry);
    LightsForgetGeom(entry);
}

bool ZOldDrawSDL::PrimInstanceCreate(ZPrimInstDrawEntry* instance, SPrims* prim, ZGeomDrawEntry* geomEntry)
{
    LitMeshForgetInstance(instance);
    if (!ZOldDrawBase::PrimInstanceCreate(instance, prim, geomEntry))
        return false;
    // A prim lit per vertex, or normal-mapped, needs its geom's lights: relight the geom.
    ZBaseGeom* geom = geomEntry ? geomEntry->m_pGeom : nullptr;
    if (geom && prim && (LitMeshPrim(prim, geomEntry) || PrimKindOf(prim) == kPrimNormalMapped))
        geom->m_lControl |= ZBaseGeom::kControlLightChanged;
    // A water prim's instance stands or falls with its patch.
    if (prim && PrimKindOf(prim) == kPrimWater)
        return WaterPatchCreate(instance, geomEntry, prim) != 0;
    return true;
}

void ZOldDrawSDL::PrimInstanceFree(ZPrimInstDrawEntry* instance)
{
    ZOldDrawBase::PrimInstanceFree(instance);
    LitMeshForgetInstance(instance);
    // Only a water prim's instance has a patch to give back.
    WaterPatchFree(instance);
}

void ZOldDrawSDL::UpdateStaticLights(ZGeomDrawEntry* entry)
{
    const SLightSetSDL* lights = LightsForGeom(entry);
    for (uint32_t i = 0; entry->m_pSubPrims && i < entry->m_nSubPrims; ++i) {
        const SGeomSubPrim& row = entry->m_pSubPrims[i];
        if (row.m_pInstance && row.m_pInstance->m_nUses != 0 && LitMeshLightEnabled(row.m_pPrim))
            LitMeshUpdate(row.m_pInstance, row.m_pPrim, entry, lights);
    }
}

void ZOldDrawSDL::UpdateLight()
{
    for (auto it = m_VisibleGeoms.begin(); it;) {
        ZGeomDrawEntry* entry = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (!entry || !entry->InUse() || !entry->m_pGeom) {
            m_VisibleGeoms.Remove(it);
            continue;
        }
        ++it;
        GeomDrawEntryUpdate(entry);
        ZBaseGeom* geom = entry->m_pGeom;
        const bool bones = entry->m_nBones != 0 && entry->m_pBoneBlock;
        const bool relightWithBones = (entry->m_nFlags16 & kGeomDrawKind6) != 0;
        const bool child = (entry->m_nFlags16 & kGeomDrawOwner) && entry->Owner();
        if (!(geom->m_lControl & ZBaseGeom::kControlLightChanged) && !(child && relightWithBones && bones))
            continue;
        geom->m_lControl &= ~uint32_t(ZBaseGeom::kControlLightChanged);
        if (!(geom->m_lLightWord & ZBaseGeom::kLightListId))
            continue;
        if (geom->m_lLightWord & ZBaseGeom::kLightCounter)
            geom->FixLightList();
        if (geom->m_lControl & ZBaseGeom::kControlLightPending)
            geom->UpdateLightListForGeom();
        if (bones && !relightWithBones)
            continue;
        if (SLightSetSDL* set = LightsStoreForGeom(entry))
            LightsGather(this, entry, set);
        if (!bones)
            UpdateStaticLights(entry);
    }
    UpdateDynamicBeforeDraw();
}

void ZOldDrawSDL::UpdateDynamicBeforeDraw()
{
    m_bDynamicUpdated = 0;
    UpdateDynamic();
    m_bDynamicUpdated = 1;
    RenderUpdateFlipCallBacksSDL();
}
