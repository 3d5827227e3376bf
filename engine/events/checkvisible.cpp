/*
 * Keeps the tables of seers and seeables that the visibility update works on, and answers queries
 * from them. A seeable's id is its slot index, and the same number stands in the grid cell and
 * selects the state byte in each seer's row, so adding, moving and removing must keep slot and
 * grid in step. Seers are packed rows found by geom pointer, and an index holds only until a seer
 * is removed. Actors and items carry their own id and are registered by their first update.
 * Queries read the stored seen bits and run no sight test themselves.
 */
#include "engine/events/checkvisible.h"

#include "engine/actors/actor.h"
#include "engine/actors/ctrliklnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZCheckVisible* ZCheckVisible::m_pCheckVisible = nullptr;

namespace {

const ZRoutineRegistration<ZCheckVisible> s_CheckVisibleRegistration("ZLIST_CheckVisible", "CheckVisible", "ZLIST",
                                                                     ZEventBase::kFrameUpdate);

using RTP::kMember;
using RTP::kSaveStream;

// In order: vision range scale, seer count, seeable count, last decal index, decal tick remainder.
const RTP::ZPropertyBase s_DecalRemainder = {nullptr, nullptr, kSaveStream,
                                             kMember<&ZCheckVisible::m_fDecalTickRemainder>};
const RTP::ZPropertyBase s_LastDecal = {&s_DecalRemainder, nullptr, kSaveStream,
                                        kMember<&ZCheckVisible::m_nLastDecalIndex>};
// This is one past the highest slot in use, not the number of taken slots. The save writes that
// many slots, free ones included, so ids survive a load.
const RTP::ZPropertyBase s_Seeables = {&s_LastDecal, nullptr, kSaveStream, kMember<&ZCheckVisible::m_nSeeables>};
const RTP::ZPropertyBase s_Seers = {&s_Seeables, nullptr, kSaveStream, kMember<&ZCheckVisible::m_nSeers>};
const RTP::ZPropertyBase s_RangeScale = {&s_Seers, nullptr, kSaveStream,
                                         kMember<&ZCheckVisible::m_fVisionRangeScale>};

constexpr float kDegToRad = 0.01745329f;

}  // namespace

const RTP::ZPropertyInfo ZCheckVisible::Info = {&s_RangeScale, &ZEventBase::Info, "ZCheckVisible"};

ZCheckVisible::ZCheckVisible()
{
    // All-zero slots are free ones by the rule in IsFree, so clearing the table is all the setup
    // it needs.
    std::memset(m_aSeers, 0, sizeof(m_aSeers));
    std::memset(static_cast<void*>(m_aSeeables), 0, sizeof(m_aSeeables));
    m_pCheckVisible = this;
}

ZCheckVisible::~ZCheckVisible()
{
    // Clears the pointer only if it still names this object; a service constructed later has
    // already put itself there and must stay reachable.
    if (m_pCheckVisible == this)
        m_pCheckVisible = nullptr;
}

void ZCheckVisible::Init()
{
    if (g_pGameData)
        g_pGameData->AddEventToCheckPoint(this);
    m_Space.Initialize();
}

// ---- Seeables ----

uint8_t ZCheckVisible::GetFreeSeeableSlot()
{
    // Takes the lowest free slot and raises m_nSeeables only when needed: with 0, 1 and 3 taken it
    // returns 2 and the count stays 4; with 0 to 3 taken it returns 4 and the count becomes 5.
    // Nothing is reserved, so the caller must fill the slot before asking for another.
    for (unsigned id = 0; id < kMaxSeeables; ++id) {
        if (m_aSeeables[id].IsFree()) {
            if (id + 1 > m_nSeeables)
                m_nSeeables = id + 1;
            return static_cast<uint8_t>(id);
        }
    }
    return kNoId;
}

uint8_t ZCheckVisible::AddSeeable(ZGEOM* geom, const float* pos, uint16_t type)
{
    const uint8_t id = GetFreeSeeableSlot();
    if (id == kNoId)
        return kNoId;
    ZSeeable& s = m_aSeeables[id];
    // A non-null pointer is what marks a slot of a non-decal type as taken; with a null geom it
    // would still count as free.
    s.pSeeable = geom;
    s.type = type;
    std::memcpy(s.pos, pos, sizeof(s.pos));
    s.m_Locator = m_Space.Insert(id, pos, type == kPlayer, *this);
    return id;
}

void ZCheckVisible::AddSeeableItem(ZItem* item)
{
    if (!item)
        return;
    float pos[3];
    item->GetCen(pos);
    item->GetRootPoint(pos);
    const uint8_t id = AddSeeable(item, pos, kItem);
    if (id != kNoId)
        item->m_lSeeableId = id;
}

void ZCheckVisible::AddSeeableActor(ZLNKOBJ* actor, uint16_t type)
{
    if (!actor || actor->m_nSeeableId != kNoId)
        return;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    if (actor->IsA<ZCTRLIKLNKOBJ>())
        static_cast<ZCTRLIKLNKOBJ*>(actor)->GetVisionPos(pos);
    else
        actor->GetRootPoint(pos);
    // When the table is full this stores kNoId again, so the next UpdateSeeableActor simply tries
    // once more.
    actor->m_nSeeableId = AddSeeable(actor, pos, type);
}

void ZCheckVisible::UpdateSeeable(uint8_t id, const float* pos)
{
    if (id >= kMaxSeeables)
        return;
    ZSeeable& s = m_aSeeables[id];
    // A freed id (a script may remove any id) stays out of the grid until it is handed out again.
    if (s.IsFree())
        return;
    s.m_Locator = m_Space.UpdateSeeable(id, s.m_Locator, pos, s.type == kPlayer, *this);
    std::memcpy(s.pos, pos, sizeof(s.pos));
}

void ZCheckVisible::UpdateSeeableActor(ZLNKOBJ* actor)
{
    if (!actor)
        return;
    if (actor->m_nSeeableId == kNoId) {
        // Late registration always uses kActor. An actor that is to count as kPlayer has to be
        // added through AddSeeableActor before its first update.
        AddSeeableActor(actor, kActor);
        return;
    }
    float pos[3] = {0.0f, 0.0f, 0.0f};
    if (actor->IsA<ZCTRLIKLNKOBJ>())
        static_cast<ZCTRLIKLNKOBJ*>(actor)->GetVisionPos(pos);
    else
        actor->GetRootPoint(pos);
    UpdateSeeable(actor->m_nSeeableId, pos);
}

void ZCheckVisible::UpdateSeeableItem(ZItem* item)
{
    if (!item)
        return;
    if (item->m_lSeeableId == kNoId) {
        AddSeeableItem(item);
        return;
    }
    float pos[3];
    item->GetCen(pos);
    item->GetRootPoint(pos);
    // The range is checked before the id is narrowed to a byte; 261 would otherwise turn into 5
    // and move another object's slot.
    if (item->m_lSeeableId < kMaxSeeables)
        UpdateSeeable(static_cast<uint8_t>(item->m_lSeeableId), pos);
}

void ZCheckVisible::SendNotVisibleToSpectators(uint8_t id)
{
    if (id >= kMaxSeeables)
        return;
    for (unsigned i = 0; i < m_nSeers;) {
        // The pointer is taken before UpdateVisible because the message may remove the seer and
        // shift the rows; SeerStays needs it to tell whether row i is still the same seer.
        const ZGEOM* const seer = m_aSeers[i].pSeer;
        if (m_aSeers[i].m_aState[id] & kSeen)
            UpdateVisible(i, id, false, false);
        // A seer that left on the message gave its row to the next one, which is told in turn.
        if (SeerStays(i, seer))
            ++i;
    }
}

void ZCheckVisible::RemoveSeeable(uint8_t id)
{
    // Ids are bytes: a caller passing the low bits of a wider value must not reach past the table.
    if (id >= kMaxSeeables)
        return;
    ZSeeable& s = m_aSeeables[id];
    // Removed already: its old locator may now name another id's place.
    if (s.IsFree())
        return;
    // Spectators are told while the slot still holds its object and type; clearing it first would
    // leave the messages with nothing to refer to.
    SendNotVisibleToSpectators(id);
    if (s.m_Locator.IsValid())
        m_Space.Remove(s.m_Locator, *this);
    // The count drops by one at most. Free slots below it stay within the range, which is why
    // loops over ids test IsFree.
    if (id + 1u == m_nSeeables)
        m_nSeeables = id;
    // Both fields must be cleared: a decal type left behind would keep the slot taken even with
    // lRaw at 0.
    s.lRaw = 0;
    s.type = 0;
}

void ZCheckVisible::RemoveSeeableItem(ZItem* item)
{
    if (!item || item->m_lSeeableId == kNoId)
        return;
    if (item->m_lSeeableId < kMaxSeeables)
        RemoveSeeable(static_cast<uint8_t>(item->m_lSeeableId));
    item->m_lSeeableId = kNoId;
}

void ZCheckVisible::RemoveSeeableActor(ZLNKOBJ* actor)
{
    if (!actor || actor->m_nSeeableId == kNoId || actor->m_nSeeableId >= kMaxSeeables)
        return;
    if (m_aSeeables[actor->m_nSeeableId].m_Locator.IsInvalidCell())
        return;
    RemoveSeeable(actor->m_nSeeableId);
    actor->m_nSeeableId = kNoId;
}

uint8_t ZCheckVisible::FindSeeableID(const ZGEOM* geom) const
{
    for (unsigned id = 0; id < m_nSeeables && id < kMaxSeeables; ++id) {
        const ZSeeable& s = m_aSeeables[id];
        // Decals are skipped because their first bytes hold life and kind, which must not be
        // compared as a pointer.
        if (!s.IsDecal() && !s.IsFree() && s.pSeeable == geom)
            return static_cast<uint8_t>(id);
    }
    return kNoId;
}

// ---- Decals ----

bool ZCheckVisible::CellHasDecalWithinDistance(const ZCellCoordinate& cell, uint16_t decalType, const float* pos,
                                               float distance) const
{
    const ZSpaceCell& c = m_Space.Cell(cell.x, cell.z);
    for (uint8_t k = 0; k < c.m_nCount; ++k) {
        const ZSeeable& s = m_aSeeables[c.m_aIds[k]];
        if (!s.IsDecal() || s.IsFree() || s.decal.wDecalType != decalType)
            continue;
        const float d[3] = {s.pos[0] - pos[0], s.pos[1] - pos[1], s.pos[2] - pos[2]};
        if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < distance)
            return true;
    }
    return false;
}

bool ZCheckVisible::DecalWithinDistance(const COLI& coli, uint16_t decalType, float distance) const
{
    ZCellCoordinate centre;
    // A hit that maps to no cell has no neighbours to compare with and reports no decal nearby.
    if (!m_Space.GetCell(coli.m_vHit, centre))
        return false;
    ZCellCoordinate lo, hi;
    // Yields the inclusive block of cells around the hit that the distance can reach; the exact
    // distance is then tested per decal. Note that hi is passed before lo.
    ZVisibilitySpace::ExcludeCellsByDistance(centre, m_Space.GetDistanceInCells(distance), hi, lo);
    for (int x = lo.x; x <= hi.x; ++x) {
        for (int z = lo.z; z <= hi.z; ++z) {
            ZCellCoordinate c;
            c.x = static_cast<int8_t>(x);
            c.z = static_cast<int8_t>(z);
            if (CellHasDecalWithinDistance(c, decalType, coli.m_vHit, distance))
                return true;
        }
    }
    return false;
}

void ZCheckVisible::AddSeeableDecalIfNecessary(const COLI& coli, float lifeSeconds, uint16_t decalType, float spacing)
{
    // A spacing of -1 or less skips the neighbour test, so the decal is added however close others
    // of its kind are.
    if (spacing > -1.0f && DecalWithinDistance(coli, decalType, spacing))
        return;
    const uint8_t id = GetFreeSeeableSlot();
    if (id == kNoId)
        return;
    // Keeps the highest id a decal has been given; it is raised here and not lowered.
    if (m_nLastDecalIndex < id)
        m_nLastDecalIndex = id;
    const float* a = coli.m_Triangle;
    const float* b = coli.m_Triangle + 3;
    const float* c = coli.m_Triangle + 6;
    const float ca[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float ba[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    // The cross product of (c - a) and (b - a) fixes which side is the front: a = (0,0,0), b =
    // (1,0,0), c = (0,0,1) gives (0,1,0). Swapping the factors would put the decal's point behind
    // the surface.
    float n[3] = {ca[1] * ba[2] - ca[2] * ba[1], ca[2] * ba[0] - ca[0] * ba[2], ca[0] * ba[1] - ca[1] * ba[0]};
    vnorm(n);
    if (ZGEOM* hit = ZGEOM::RefToPtr(static_cast<unsigned long>(coli.m_rGeom)))
        hit->GetRootVect(n);
    ZSeeable& s = m_aSeeables[id];
    for (int k = 0; k < 3; ++k)
        s.pos[k] = coli.m_vHit[k] + 10.0f * n[k];
    // The life counter is 16 bits: a longer life is held at its limit, a negative one is over.
    const float ticks = lifeSeconds * 60.0f;
    // Two seconds become 120 ticks; 600 seconds would be 36000 and are held at 32767, about 546
    // seconds. The test comes before the cast because converting a float that is too large is
    // undefined.
    s.decal.wTime = static_cast<int16_t>(ticks >= 32767.0f ? 32767 : ticks > 0.0f ? static_cast<int>(ticks) : 0);
    s.decal.wDecalType = decalType;
    // Judged after the normal has been turned by the hit geom: a level floor gives |y| = 1, an
    // upright wall 0. Surfaces within about 17 degrees of upright count as walls.
    s.type = std::fabs(n[1]) < 0.3f ? kWallDecal : kFloorDecal;
    s.m_Locator = m_Space.Insert(id, s.pos, false, *this);
}

// ---- Seers ----

bool ZCheckVisible::GetSeer(unsigned& outIndex, const ZGEOM* geom) const
{
    if (!geom)
        return false;
    for (unsigned i = 0; i < m_nSeers; ++i) {
        if (m_aSeers[i].pSeer == geom) {
            outIndex = i;
            return true;
        }
    }
    return false;
}

unsigned ZCheckVisible::AddSeer(ZGEOM* geom, uint32_t visibleTypes)
{
    unsigned index;
    // Adding a known seer returns its row untouched: visibleTypes is ignored and its range and
    // cones are kept. Use SetVisibleTypes to change the mask.
    if (GetSeer(index, geom))
        return index;
    if (m_nSeers >= kMaxSeers)
        return 0;
    SSeer& s = m_aSeers[m_nSeers];
    std::memset(&s, 0, sizeof(s));
    s.pSeer = geom;
    s.lVisibleTypes = visibleTypes;
    s.fVisionRange = 3000.0f;
    // Cones are stored as the cosine of the half angle. This is 60 degrees to each side, 120 in
    // all; the vertical 0 below is the cosine of 90 degrees, a full 180.
    s.fVisionCone = std::cos(1.0471973f);
    s.fVerticalVisionCone = 0.0f;
    s.fLightMultiplier = 1.0f;
    if (geom && geom->IsA<ZCTRLIKLNKOBJ>())
        s.lFlag |= kSuppliesEye;
    if (geom && geom->IsA<ZActor>())
        s.lFlag |= kIsActor;
    if (geom && geom->IsA<ZPlayer>())
        s.lFlag |= kFreshPlayer;
    if (g_pSysInterface)
        s.m_lLastUpdateTime = g_pSysInterface->m_FrameTime;
    return m_nSeers++;
}

void ZCheckVisible::RemoveSeer(ZGEOM* geom)
{
    unsigned index;
    if (!GetSeer(index, geom))
        return;
    // Later rows close the gap together with their state bytes: removing row 2 of 5 moves two
    // rows. Every index above the removed one changes, so callers must not keep indices across a
    // removal.
    std::memmove(m_aSeers + index, m_aSeers + index + 1, sizeof(SSeer) * (m_nSeers - index - 1));
    --m_nSeers;
}

uint32_t ZCheckVisible::SetVisibleTypes(ZGEOM* geom, uint32_t mask)
{
    // The old mask is returned so that a caller can restore it, but 0 also stands for a geom that
    // is not a seer.
    unsigned index;
    if (!GetSeer(index, geom))
        return 0;
    const uint32_t previous = m_aSeers[index].lVisibleTypes;
    m_aSeers[index].lVisibleTypes = mask;
    return previous;
}

uint32_t ZCheckVisible::GetVisibleTypes(const ZGEOM* geom) const
{
    unsigned index;
    return GetSeer(index, geom) ? m_aSeers[index].lVisibleTypes : 0;
}

void ZCheckVisible::SetVisionRange(ZGEOM* geom, float range)
{
    unsigned index;
    if (GetSeer(index, geom))
        m_aSeers[index].fVisionRange = std::clamp(range, 10.0f, 10000.0f);
}

void ZCheckVisible::SetFOV(ZGEOM* geom, float degrees)
{
    unsigned index;
    // The argument is the full angle: 90 degrees is halved to 45 and stored as about 0.707. A
    // wider view gives a smaller cosine, down to -1 at 360.
    if (GetSeer(index, geom))
        m_aSeers[index].fVisionCone = std::cos(std::clamp(degrees, 0.0f, 360.0f) * 0.5f * kDegToRad);
}

void ZCheckVisible::SetVerticalFOV(ZGEOM* geom, float degrees)
{
    unsigned index;
    if (GetSeer(index, geom))
        m_aSeers[index].fVerticalVisionCone = std::cos(std::clamp(degrees, 0.0f, 360.0f) * 0.5f * kDegToRad);
}

void ZCheckVisible::SetSeerBlind(ZGEOM* geom, bool blind)
{
    unsigned index;
    if (!GetSeer(index, geom))
        return;
    m_aSeers[index].bDisabled = blind ? 1 : 0;
    if (!blind)
        return;
    // Going blind withdraws what the seer saw at once. The loop stops when a message removes the
    // seer, since its row would then belong to another; sight that returns is left to the later
    // updates.
    for (unsigned id = 0; id < m_nSeeables && id < kMaxSeeables && SeerStays(index, geom); ++id) {
        if (!m_aSeeables[id].IsFree())
            UpdateVisible(index, static_cast<uint8_t>(id), false, false);
    }
}

void ZCheckVisible::GetSeerPosDir(float* outPos, float* outDir, ZGEOM* geom, const float* offset, bool supplies)
{
    if (supplies && geom->IsA<ZCTRLIKLNKOBJ>()) {
        static_cast<ZCTRLIKLNKOBJ*>(geom)->GetSeerPosDir(outPos, outDir);
        return;
    }
    // The offset is in the geom's own space and is converted in place, as is the view direction,
    // which is the local negative z axis.
    std::memcpy(outPos, offset, 3 * sizeof(float));
    geom->GetRootPoint(outPos);
    outDir[0] = 0.0f;
    outDir[1] = 0.0f;
    outDir[2] = -1.0f;
    geom->GetRootVect(outDir);
}

// ---- Queries ----

bool ZCheckVisible::IsObjectVisibleToSeer(const ZGEOM* seer, const ZGEOM* object) const
{
    unsigned index;
    if (!GetSeer(index, seer))
        return false;
    const uint8_t id = FindSeeableID(object);
    // Gives the result of the last update of this pair, which may be some frames old.
    return id != kNoId && (m_aSeers[index].m_aState[id] & kSeen);
}

unsigned ZCheckVisible::GetCurrentSpectators(const ZGEOM* object, ZGEOM** out, unsigned max) const
{
    if (max == 0)
        return 0;
    const uint8_t id = FindSeeableID(object);
    if (id == kNoId)
        return 0;
    unsigned n = 0;
    for (unsigned i = 0; i < m_nSeers && n < max; ++i) {
        if (m_aSeers[i].m_aState[id] & kSeen)
            out[n++] = m_aSeers[i].pSeer;
    }
    return n;
}

unsigned ZCheckVisible::GetVisibleSeeables(const ZGEOM* seer, ZGEOM** out, unsigned max, uint32_t typeMask) const
{
    unsigned index;
    if (max == 0 || !GetSeer(index, seer))
        return 0;
    unsigned n = 0;
    for (unsigned id = 0; id < m_nSeeables && id < kMaxSeeables && n < max; ++id) {
        const ZSeeable& s = m_aSeeables[id];
        // Decals are left out even if typeMask asks for them, because the output is a list of
        // geoms and a decal slot holds no geom pointer.
        if (s.IsFree() || s.IsDecal() || !(s.type & typeMask))
            continue;
        if (m_aSeers[index].m_aState[id] & kSeen)
            out[n++] = s.pSeeable;
    }
    return n;
}
