// Lights of the draw database: light entries entering and leaving, the per-frame light-list
// pass, each geom's environment light, and the queries the shadow pass makes (casters,
// receivers, levels of detail, distances and shadow intensities).
#include "engine/render/drawbase.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlight.h"
#include "engine/objects/zlightkinds.h"
#include "engine/render/lightrecord.h"
#include "engine/render/oldview.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"

#include <algorithm>
#include <cmath>

namespace {

// Null until the engine data exists, so callers must test the result.
CListUser* LightStore()
{
    return g_pEngineData ? g_pEngineData->m_pLightTable : nullptr;
}

// Null for a missing record or object and for an object of another type, so the cast is made only
// on a real ZLIGHT.
ZLIGHT* LightObject(const ZBaseGeom* record)
{
    return record && record->m_pGeom && record->m_pGeom->IsA<ZLIGHT>() ? static_cast<ZLIGHT*>(record->m_pGeom)
                                                                        : nullptr;
}

// Unfolds the light's member list and sets the light-changed bit on each record in it. List id 0
// counts as no list, and null members are passed over.
void MarkLightMembers(ZBaseGeom* light)
{
    CListUser* store = LightStore();
    if (!store || !light || light->ListId() == 0)
        return;
    unsigned count = 0;
    ZBaseGeom** members = store->UnfoldList(&count, light->ListId());
    for (unsigned i = 0; members && i < count; ++i) {
        if (members[i])
            members[i]->m_lControl |= ZBaseGeom::kControlLightChanged;
    }
}

float Clamp01(float x)
{
    return std::min(1.0f, std::max(0.0f, x));
}

}  // namespace

// Gives the draw entry of a light, making it on first use and entering it if it is not in use.
// Null comes back without a light or light store, when no entry can be added, or when the light's
// draw id leads to an entry of another kind.
ZLightDrawEntry* ZOldDrawBase::OnLightNotify(ZBaseGeom* light)
{
    if (!light || !m_pLights)
        return nullptr;
    ZLightDrawEntry* entry = nullptr;
    if (!light->m_nDrawId) {
        entry = m_pLights->AddEntry();
        if (!entry)
            return nullptr;
        entry->m_pLight = light;
        light->GetRootTM(entry->m_Mat, entry->m_Pos);
        // Storing the id on the record is what sends the next call to the lookup branch instead of
        // making a second entry.
        light->m_nDrawId = uint16_t(NewDrawId(entry));
        MarkLightMembers(light);
    } else {
        ZOldDrawResource* found = GetDrawIdEntry(light->m_nDrawId);
        if (!found || found->m_nKind != eDrawKindLight)
            return nullptr;
        entry = static_cast<ZLightDrawEntry*>(found);
        // A light already in use is returned as it is; entering it again would repeat the list
        // additions and the 0x806 command.
        if (entry->InUse())
            return entry;
    }
    LightEnter(entry);
    return entry;
}

void ZOldDrawBase::LightCreate(ZLightDrawEntry* entry)
{
    MarkLightMembers(entry->m_pLight);
}

void ZOldDrawBase::LightEnter(ZLightDrawEntry* entry)
{
    Enter(entry);
    m_VisibleLights.Add(entry);
    ZBaseGeom* light = entry->m_pLight;
    if (!light)
        return;
    // Command 0x806 goes out on entering and 0x805 on leaving, both only to lights that want
    // camera messages and have an object.
    if (light->WantCameraMsg() && light->m_pGeom)
        light->m_pGeom->SendCommand(uint16_t(0x806), nullptr, nullptr);
    // Only lights that can move, by themselves or through a parent, get their transform copied
    // each pass. UpdateMovingMatrices casts the pointer back and tells geoms from lights by
    // m_nKind.
    if (light->m_lControl & (ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent))
        m_MovingEntries.Add(reinterpret_cast<ZOldDrawEntryMatrixPosition*>(entry));
}

void ZOldDrawBase::LightLeave(ZLightDrawEntry* entry)
{
    // The light is not taken out of m_VisibleLights here; UpdateLightList drops entries that are
    // no longer in use when it next walks the list.
    Leave(entry);
    ZBaseGeom* light = entry->m_pLight;
    if (light && light->WantCameraMsg() && light->m_pGeom)
        light->m_pGeom->SendCommand(uint16_t(0x805), nullptr, nullptr);
}

void ZOldDrawBase::UpdateLightList()
{
    CListUser* store = LightStore();
    for (auto it = m_VisibleLights.begin(); it;) {
        ZLightDrawEntry* entry = ZOldDrawList<ZLightDrawEntry*>::Item(it);
        if (!entry || !entry->InUse() || !entry->m_pLight) {
            // The loop relies on Remove leaving the iterator at the following item, so advancing
            // it here too would skip one.
            m_VisibleLights.Remove(it);
            continue;
        }
        ZBaseGeom* record = entry->m_pLight;
        ZLIGHT* light = LightObject(record);
        // Environment lights only have their changed bit cleared: neither their light list nor its
        // members are touched.
        if (light && light->IsA<ZENVIRONMENT>()) {
            light->m_lLightFlags &= ~uint32_t(ZLIGHT::kLightChanged);
            ++it;
            continue;
        }
        // A pending light has its list rebuilt, which takes precedence over merely notifying the
        // present members of a change.
        if (record->m_lControl & ZBaseGeom::kControlLightPending) {
            record->LightNotifyPotentialDetachment(false);
            record->UpdateLightListForLight();
        } else if (light && (light->m_lLightFlags & ZLIGHT::kLightChanged) && store) {
            store->NotifyAllMembers(record);
        }
        // Cleared after the test above, so one change is not reported again on the next pass.
        if (light)
            light->m_lLightFlags &= ~uint32_t(ZLIGHT::kLightChanged);
        ++it;
    }
}

// Picks the environment light of a geom without bones and keeps the lights' user counts in step
// with the entries pointing at them. Owner-drawn geoms are left alone.
void ZOldDrawBase::UpdateEnvLightChoice(ZGeomDrawEntry* entry)
{
    ZBaseGeom* geom = entry->m_pGeom;
    if (!geom || entry->m_nBones || (geom->m_lControl & ZBaseGeom::kControlOwnerDraw))
        return;
    ZBaseGeom* candidate = nullptr;
    if (ZGEOM* room = geom->GetOwnerRoom(); room && room->IsA<ZROOM>())
        candidate = static_cast<ZROOM*>(room)->GetEnvironmentLight();
    // The default room's environment serves only geoms with a dynamic parent; others without a
    // room light keep whatever environment they had.
    if (!candidate && (geom->m_lControl & ZBaseGeom::kControlDynamicParent))
        candidate = DefaultRoomEnvironment();
    if (!candidate)
        return;
    ZLightDrawEntry* old = entry->Environment();
    if (old && old->m_pLight == candidate)
        return;
    // The old light gives up this user before the new one gains it, and the count is not taken
    // below zero.
    if (old && old->m_nUsers)
        --old->m_nUsers;
    // Cleared first because OnLightNotify can return null; the entry then has no environment
    // instead of one it is no longer counted for.
    entry->SetEnvironment(nullptr);
    if (ZLightDrawEntry* light = OnLightNotify(candidate)) {
        entry->SetEnvironment(light);
        ++light->m_nUsers;
    }
}

void ZOldDrawBase::UpdateLight()
{
    for (auto it = m_VisibleGeoms.begin(); it;) {
        ZGeomDrawEntry* entry = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (!entry || !entry->InUse() || !entry->m_pGeom) {
            m_VisibleGeoms.Remove(it);
            continue;
        }
        GeomDrawEntryUpdate(entry);
        ++it;
    }
}

void ZOldDrawBase::GeomDrawEntryUpdate(ZGeomDrawEntry* entry)
{
    // This flag gates everything below, so an entry without it gets no DrawUpdate either.
    if (!(entry->m_nFlags & kDrawFlagCameraMessages))
        return;
    ZGEOM* object = entry->m_pGeom ? entry->m_pGeom->m_pGeom : nullptr;
    if (!object)
        return;
    if (entry->m_nFlags & kDrawFlagDrawBufferControl)
        object->DrawUpdate();
    const int32_t frame = g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
    // The message is sent only while the entry's frame number equals the current frame count. Link
    // bases take a direct call, other objects the 0x806 command.
    if (entry->m_iFrame == frame && entry->m_pGeom->WantCameraMsg()) {
        if (object->IsLinkBaseObj())
            object->OnCameraEnter();
        else
            object->SendCommand(uint16_t(0x806), nullptr, nullptr);
    }
}

ZBaseGeom* ZOldDrawBase::CalcBoneEnvironment(ZBaseGeom* geom)
{
    if (!geom)
        return nullptr;
    // A geom without a dynamic parent takes its own room's light as it stands. One with a parent
    // uses the first room in the parent's list, and there a disabled light counts as none.
    if (!(geom->m_lControl & ZBaseGeom::kControlDynamicParent)) {
        ZGEOM* room = geom->GetOwnerRoom();
        return room && room->IsA<ZROOM>() ? static_cast<ZROOM*>(room)->GetEnvironmentLight() : nullptr;
    }
    ZBaseGeom* parent = geom->GetDynamicParent();
    ZBaseGeomRoomList* list = parent ? parent->GetRoomListPtr() : nullptr;
    if (!list || list->m_nCount == 0 || !list->m_apRooms[0])
        return nullptr;
    ZBaseGeom* env = list->m_apRooms[0]->GetEnvironmentLight();
    if (!env || (env->m_lControl & ZBaseGeom::kControlDisabled))
        return nullptr;
    return env;
}

// ---- bones ---------------------------------------------------------------------------------

void* ZOldDrawBase::GetBaseGeomBones(ZBaseGeom* geom)
{
    ZOldDrawResource* e = geom ? GetDrawIdEntry(geom->m_nDrawId) : nullptr;
    // Draw ids are shared by geoms and lights, so the kind must be checked before the cast.
    return e && e->m_nKind == eDrawKindGeom ? static_cast<ZGeomDrawEntry*>(e)->Bones() : nullptr;
}

void* ZOldDrawBase::GetBaseGeomBones2(ZBaseGeom* geom)
{
    ZOldDrawResource* e = geom ? GetDrawIdEntry(geom->m_nDrawId) : nullptr;
    return e && e->m_nKind == eDrawKindGeom ? static_cast<ZGeomDrawEntry*>(e)->Bones2() : nullptr;
}

// Finds the object's draw entry and fills that entry's own bone block; the first argument is not
// read.
void ZOldDrawBase::CreateDefaultBones(ZBone* /*bones*/, ZLNKOBJ* object, unsigned firstBone)
{
    ZOldDrawResource* e = object && object->m_pBaseGeom ? GetDrawIdEntry(object->m_pBaseGeom->m_nDrawId) : nullptr;
    if (e && e->m_nKind == eDrawKindGeom)
        CreateDefaultBones(static_cast<ZGeomDrawEntry*>(e), false, firstBone);
}

void ZOldDrawBase::CreateDefaultBones(ZGeomDrawEntry* entry, bool /*reset*/, unsigned firstBone)
{
    ZGEOM* object = entry->m_pGeom ? entry->m_pGeom->m_pGeom : nullptr;
    if (!object || !object->IsA<ZLNKOBJ>() || !entry->Bones())
        return;
    auto* link = static_cast<ZLNKOBJ*>(object);
    // The entry's bone count is passed along as the size of the block being filled.
    if (LnkObjNumActiveBones(link) > 0)
        LnkObjGetDefaultBones(link, static_cast<ZBone*>(entry->Bones()), entry->m_nBones, firstBone);
}

uint32_t ZOldDrawBase::GetVisibleBoneObjects(ZBaseGeom** out, uint32_t max)
{
    uint32_t n = 0;
    // Stops at max, so out needs room for that many records; entries without a geom take no slot.
    for (auto it = m_BonedGeoms.begin(); it && n < max; ++it) {
        ZGeomDrawEntry* entry = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (entry && entry->m_pGeom)
            out[n++] = entry->m_pGeom;
    }
    return n;
}

// ---- shadow queries ------------------------------------------------------------------------

uint8_t ZOldDrawBase::GetShadowLODLevel(uint32_t id)
{
    bool any = false;
    uint8_t best = 0xFF;
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        uint8_t lod = 0;
        float d2 = 0;
        if (static_cast<ZOldViewBase*>(m_apOrdered[i])->GetViewEntryFigures(id, &lod, &d2)) {
            any = true;
            best = std::min(best, lod);
        }
    }
    // The lowest level among the views that hold the id wins: levels 2 and 1 give 1. With no such
    // view the result is 0, not the 0xFF start value.
    return any ? best : 0;
}

float ZOldDrawBase::GetNearestVisibleDistance(uint32_t id)
{
    // The views report squared distances, so squares are compared and one root is taken at the
    // end. An id no view holds gives about 1e19, which ValidateCaster rejects as too far.
    float best = 1e38f;
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        uint8_t lod = 0;
        float d2 = 0;
        if (static_cast<ZOldViewBase*>(m_apOrdered[i])->GetViewEntryFigures(id, &lod, &d2))
            best = std::min(best, d2);
    }
    return std::sqrt(best);
}

bool ZOldDrawBase::ValidateCaster(ZGEOM* geom)
{
    ZBaseGeom* record = geom ? geom->m_pBaseGeom : nullptr;
    if (!record || !record->m_nDrawId)
        return false;
    if (!(record->m_lControl & ZBaseGeom::kControlCastShadow) || (record->m_lControl & ZBaseGeom::kControlDisabled))
        return false;
    ZOldDrawResource* e = GetDrawIdEntry(record->m_nDrawId);
    float distance;
    const SLnkObjRender* data = geom->IsA<ZLNKOBJ>() ? LnkObjRenderFind(static_cast<ZLNKOBJ*>(geom)) : nullptr;
    // A boned link object with a modifier uses the camera distance kept there; all other casters
    // ask the views.
    if (e && e->m_nKind == eDrawKindGeom && static_cast<ZGeomDrawEntry*>(e)->m_nBones && data && data->m_pBoneModifier)
        distance = data->m_pBoneModifier->m_fCameraDistance;
    else
        distance = GetNearestVisibleDistance(record->m_nDrawId);
    return distance <= 1000.0f;
}

bool ZOldDrawBase::ValidateReceiver(ZGEOM* geom)
{
    ZBaseGeom* record = geom ? geom->m_pBaseGeom : nullptr;
    // Unlike a caster, a receiver needs no shadow flag and has no distance limit.
    return record && record->m_nDrawId && !(record->m_lControl & ZBaseGeom::kControlDisabled);
}

// Multiplies distance falloff, facing and, for kinds other than 1, a cone or rectangle term.
// Environment lights return a flat 0.25 whatever the distance; unreadable records and kinds above
// 4 give 0.
float ZOldDrawBase::CalculateShadowIntensity(ZBaseGeom* light, ZBaseGeom* caster)
{
    SLightRecord r;
    if (!light || !caster || !ReadLightRecord(light, r))
        return 0.0f;
    if (r.IsEnvironment())
        return 0.25f;
    if (r.m_bKind > 4)
        return 0.0f;
    float p[3] = {0, 0, 0};
    caster->GetRootPoint(p);
    float up[3] = {0, 1, 0};
    light->GetLocalPointVect(p, up);
    // From here p is the caster's place relative to the light: its length is the distance and p[2]
    // the depth along the light's axis.
    const float d = vlen(p);
    // Full up to the near range, then linear down to zero at the far one: with near 100, far 300
    // and distance 250 it is 50 / 200 = 0.25.
    const float falloff = std::max(0.0f, std::min((r.m_fFar - d) * SafeInverse(r.m_fFar - r.m_fNear), 1.0f));
    // A caster at the light itself faces it.
    const float facing = d > 0.0f ? std::max(0.0f, -(p[0] * up[0] + p[1] * up[1] + p[2] * up[2]) / d) : 1.0f;
    const float value = falloff * facing;
    if (r.m_bKind == 1)
        return value;
    // Casters behind the light or level with it get nothing. Past this test d is above zero, so
    // the divisions by d and p[2] below hold.
    if (!(p[2] > 0.0f))
        return 0.0f;
    float t;
    if (r.m_bKind == 0) {
        // p[2] / d is the cosine of the caster's angle off the axis; at the fall-off angle the
        // difference, and so t, is zero.
        t = Clamp01((p[2] / d - r.m_fCosFallOff) * r.ConeFactor());
    } else {
        const float tanFall = std::tan(r.m_fFallOff);
        // Share of the half-width over which the light fades. With tangents 0.5 and 1, k is 0.5
        // and invK 2; at aspect 1 and depth 10, scale is 0.2, so sideways offsets of 5, 7.5 and 10
        // give u = -1, -0.5 and 0.
        const float k = 1.0f - std::tan(r.m_fHotSpot) * SafeInverse(tanFall);
        const float w = std::sqrt(std::max(0.0f, r.m_fAspect)) * tanFall;
        const float invK = SafeInverse(k);
        const float scale = SafeInverse(p[2] * w * k);
        const float u = std::min(0.0f, std::max(-1.0f, std::fabs(p[0]) * scale - invK));
        const float v = std::min(0.0f, std::max(-1.0f, std::fabs(p[1]) * r.m_fAspect * scale - invK));
        // Both factors lie in -1 to 0, so the product lies in 0 to 1 and is zero once either axis
        // reaches its edge.
        t = u * v;
    }
    // Smooths the edge: t = 0.25 becomes 0.0625 * 2.5 = 0.156, while 0 and 1 stay as they are.
    return value * t * t * (3.0f - 2.0f * t);
}

void ZOldDrawBase::BeginShadows()
{
    // Passes the call to each view in m_apOrdered; EndShadows walks the same array.
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->BeginShadows();
}

void ZOldDrawBase::EndShadows()
{
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->EndShadows();
}
