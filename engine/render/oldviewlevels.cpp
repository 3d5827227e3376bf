// Levels of detail of a view's geoms: the level mask a collected geom wants from its distance
// to the eye, which prims a mask draws, and the update that gives a geom whose mask changed the
// prim instances of its new level.
#include "engine/render/oldview.h"

#include "engine/actors/lnkobj.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/lodmemo.h"
#include "engine/render/render.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "host/settings.h"

#include <cmath>
#include <cstring>

namespace {

int32_t FrameNumber()
{
    return g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
}

}  // namespace

// Tests the prim's level byte, whose place depends on its kind, against the mask. A byte of 0x03
// is drawn under mask 0x02 but not under 0x04. A null prim is drawn at no level.
bool ZOldViewBase::PrimAtLevel(const SPrims* prim, uint8_t mask)
{
    if (!prim)
        return false;
    const auto* record = reinterpret_cast<const unsigned char*>(prim);
    uint16_t kind = 0;
    std::memcpy(&kind, record + 2, 2);
    switch (kind) {
    case 0:
    case 1:
    case 5:
    case 6:
        return (record[12] & mask) != 0;
    case 8:
        return (record[14] & mask) != 0;
    default:
        return true;   // drawn at every level
    }
}

// The table needs 256 entries, one per whole step of distance. A distance of 12.7 reads entry 12,
// and level 2 there gives mask 0x04. Negative distances use entry 0, those from 255 up use entry
// 255, and a level of 8 or more gives an empty mask.
uint8_t ZOldViewBase::LevelMaskAt(const uint8_t* table, float distance)
{
    const int bucket = distance >= 255.0f ? 255 : distance > 0.0f ? int(distance) : 0;
    const uint8_t level = table[bucket];
    return level < 8 ? uint8_t(1u << level) : 0;
}

// The object's own wishes come first: all levels, then a fixed mask if its low byte is not zero.
// Only then does distance decide, and without a renderer or draw entry every level is wanted.
uint8_t ZOldViewBase::WantedLevelMask(const ZGeomViewEntry* entry, const float* eye) const
{
    const ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    ZBaseGeom* record = draw ? draw->m_pGeom : nullptr;
    ZGEOM* object = record ? record->m_pGeom : nullptr;
    if (object && object->WantViewUseAllLOD())
        return kAllLevels;
    if (object) {
        if (const unsigned fixed = object->GetLODMaskOverride() & 0xFFu)
            return uint8_t(fixed);
    }
    const ZRender* render = m_pRender;
    if (!render || !draw)
        return kAllLevels;
    const float distance = vdist(eye, draw->m_Pos) * m_fLevelScale;
    // Characters have a table of their own and a detail setting that shortens the distance: 40
    // steps at detail 2 read entry 20.
    if (object && object->IsA<ZLNKOBJ>())
        return LevelMaskAt(render->m_anCharacterLOD, distance / float(PortCharacterDetail()));
    return LevelMaskAt(render->m_anGeomLOD, distance);
}

// Zero means no override. It applies to boneless geoms that are not mirrors, and only when the
// draw distance setting is positive and differs from 1.
uint8_t ZOldViewBase::LevelOverrideMask(const ZGeomViewEntry* entry, const float* eye) const
{
    const ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    const ZRender* render = m_pRender;
    if (m_fLevelDrawDistance == 1.0f || !(m_fLevelDrawDistance > 0.0f) || !render || !draw || draw->m_nBones != 0 ||
        (draw->m_nFlags16 & kGeomDrawMirror))
        return 0;
    ZGEOM* object = draw->m_pGeom ? draw->m_pGeom->m_pGeom : nullptr;
    // Objects that choose their own levels, and characters, keep them.
    if (object && (object->WantViewUseAllLOD() || (object->GetLODMaskOverride() & 0xFFu) || object->IsA<ZLNKOBJ>()))
        return 0;
    const float distance = vdist(eye, draw->m_Pos) * m_fLevelScale;
    // A setting of 2 halves the distance, so a geom 60 steps away takes the level listed for 30.
    return LevelMaskAt(render->m_anGeomLOD, distance / m_fLevelDrawDistance);
}

// An override of zero falls through to the wanted mask, so an override can replace levels but
// cannot ask for none.
uint8_t ZOldViewBase::EffectiveLevelMask(const ZGeomViewEntry* entry)
{
    const uint8_t override = SceneryLODOverride(entry);
    return override ? override : entry->m_nWantedLod;
}

// Both masks are taken from the same eye and scale, so SetLevelEye has to have supplied them
// beforehand.
void ZOldViewBase::SetLevelMasks(ZGeomViewEntry* entry)
{
    entry->m_nWantedLod = WantedLevelMask(entry, m_LevelEye);
    SceneryLODSetOverride(entry, LevelOverrideMask(entry, m_LevelEye));
}

// A null eye only switches the flag off; the last position and scale stay stored.
void ZOldViewBase::SetLevelEye(const float* eye, float fieldOfView)
{
    if (!eye) {
        m_bLevelEye = 0;
        return;
    }
    std::memcpy(m_LevelEye, eye, sizeof m_LevelEye);
    m_bLevelEye = 1;
    m_fLevelScale = LevelScale(fieldOfView);
}

// Takes the full angle in radians; 0.5881759 is half of 67.4 degrees. At that angle the scale is
// 0.01, so 1,200 units count as 12 steps. A narrower view gives a smaller scale, and geoms keep
// nearer levels at the same distance.
float ZOldViewBase::LevelScale(float fieldOfView)
{
    // Distances count in steps of 100 units at a field of view of 67.4 degrees.
    return std::tan(fieldOfView * 0.5f) * 0.01f / std::tan(0.5881759f);
}

// Gives new prim instances to geoms collected this frame whose mask changed. The others keep
// theirs, since Update is about to let them go.
void ZOldViewBase::UpdateLevels()
{
    if (!m_pEnteredGeoms)
        return;
    const int32_t frame = FrameNumber();
    for (auto it = m_pEnteredGeoms->begin(); it; ++it) {
        ZGeomViewEntry* entry = ZOldDrawList<ZGeomViewEntry*>::Item(it);
        if (!entry || entry->m_iCollectFrame != frame)
            continue;
        // The memo's applied mask tells whether the override moved since the instances were made.
        const uint8_t effective = EffectiveLevelMask(entry);
        // Compared before the new mask is stored in the next step; the other way round, a moved
        // override would go unnoticed.
        const bool again = entry->m_nLod != entry->m_nWantedLod || SceneryLODApplied(entry) != effective;
        SceneryLODSetApplied(entry, effective);
        if (!again)
            continue;
        // Holds the wanted mask and not the override, so that this comparison settles next frame
        // while an override is active.
        entry->m_nLod = entry->m_nWantedLod;
        AllocatePrimInstances(entry);
    }
}

// Goes through every list of the view, mirrors included, and does nothing for a geom without a
// draw id.
void ZOldViewBase::ForceReenterEverywhere(ZGeomViewEntry* entry)
{
    const ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    const uint32_t id = draw && draw->m_pGeom ? draw->m_pGeom->m_nDrawId : 0;
    if (!id)
        return;
    for (ZOldDrawIdList* list : m_apDrawIdLists) {
        if (list)
            list->ForceReenter(id);
    }
}

// Allocates nothing itself. It changes m_nLod, which UpdateLevels compares with the wanted mask
// the next time the geom is collected.
void ZOldViewBase::ReevaluateGeom(uint32_t id)
{
    ZOldDrawResource* found = GetViewEntry(id);
    if (!found || found->m_nKind != eDrawKindGeom)
        return;
    auto* entry = static_cast<ZGeomViewEntry*>(found);
    // A level no wanted mask names (it may name 0x80 itself: then 0x40).
    entry->m_nLod = entry->m_nLod == 0x80 ? 0x40 : 0x80;
    entry->m_nEntryFlags &= uint8_t(~kGeomViewEntered);
}
