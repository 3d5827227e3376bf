/*
 * Replaces a breakable object with flying shards. Init adds the object's shards to shared totals,
 * and Init2 sizes the common body pool from them, so it has to follow the Init calls that should
 * count. A shot, collision, explosion or activation goes through PrepareShards, which obtains a
 * shard group and pooled bodies, and then ActivateShards, which swaps the object for the group and
 * removes the event. A second component keeps a list of the breakable objects in a room.
 */
#include "engine/animphys/shatter.h"

#include "engine/animphys/rigidbodypool.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "game/objects/lightswitch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// These totals are shared by all ZShatter events: Init raises them, End lowers the sums, NukeIt
// clears them. The largest shard count is not lowered when its object goes.
uint32_t ZShatter::m_lNumShatter = 0;
uint32_t ZShatter::m_lMaxShards = 0;
uint32_t ZShatter::m_lAllShards = 0;
ZRigidBodyPool* ZShatter::m_pShardPool = nullptr;
int ZShatter::m_SoundMaterial = -1;

namespace {

const ZRoutineRegistration<ZShatter> s_Registration("ZGEOM_Shatter", "Shatter", "ZGEOM", 1);
const ZRoutineRegistration<ZRoomShatterList> s_ListRegistration("ZROOM_RoomShatterList", "RoomShatterList", "ZROOM",
                                                                1);

ZMessageResolver s_msgProjectileHit("ProjectileHit");
ZMessageResolver s_msgCanPenetrate("CanPenetrate");
ZMessageResolver s_msgCollision("Collision");
ZMessageResolver s_msgExplodeBomb("ExplodeBomb");
ZMessageResolver s_msgActivate("Activate");
ZMessageResolver s_msgFreeze("Freeze");
ZMessageResolver s_msgThaw("Thaw");
ZMessageResolver s_msgSetMaterial("SetMaterial");
ZMessageResolver s_msgSetVelocity("SetVelocity");
ZMessageResolver s_msgRemove("Remove");
ZMessageResolver s_msgGetRoomShatterList("GetRoomShatterList");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// Getter for properties that can only be set: it reports the access and leaves the value
// untouched.
template <class T>
void WriteOnly(ZShatter&, T&)
{
    RTP::WriteOnlyProperty("ZShatter set-only property");
}
void SetRemovalsProp(ZShatter& s, const REFTAB32& table) { s.SetRemovals(table); }
void SetRemainsProp(ZShatter& s, const REFTAB32& table) { s.SetRemains(table); }
void SetAlignPivot(ZShatter& s, const bool& on) { s.SetFlag(ZShatter::kAlignPivot, on); }
void SetProjectileHit(ZShatter& s, const bool& on) { s.SetFlag(ZShatter::kShootable, on); }
void SetFrozenProp(ZShatter& s, const bool& on) { s.SetFlag(ZShatter::kFrozen, on); }
void SetVital(ZShatter& s, const bool& on) { s.SetFlag(ZShatter::kVital, on); }

// In order: flags, shard group, Removals, Remains, AlignPivot, break sound, sound material,
// shard material, collision threshold, ProjectileHit, Frozen, Vital.
const RTP::ZPropertyBase s_Vital = {nullptr, nullptr, kSceneStream, RTP::kAccessor<&WriteOnly<bool>, &SetVital>};
const RTP::ZPropertyBase s_Frozen = {&s_Vital, nullptr, kSceneStream,
                                     RTP::kAccessor<&WriteOnly<bool>, &SetFrozenProp>};
const RTP::ZPropertyBase s_Shot = {&s_Frozen, nullptr, kSceneStream,
                                   RTP::kAccessor<&WriteOnly<bool>, &SetProjectileHit>};
const RTP::ZPropertyBase s_Threshold = {&s_Shot, nullptr, kSceneStream | kSaveStream,
                                        kMember<&ZShatter::m_fCollisionThreshold>};
const RTP::ZPropertyBase s_ShardMaterial = {&s_Threshold, nullptr, kSceneStream | kSaveStream,
                                            kMember<&ZShatter::m_lShardMaterial>};
const RTP::ZPropertyBase s_SoundMaterial = {&s_ShardMaterial, nullptr, kSceneStream | kSaveStream,
                                            kMember<&ZShatter::m_lSoundMaterial>};
const RTP::ZPropertyBase s_BreakSound = {&s_SoundMaterial, nullptr, kSceneStream | kSaveStream,
                                         kMember<&ZShatter::m_lBreakSound>};
const RTP::ZPropertyBase s_Align = {&s_BreakSound, nullptr, kSceneStream,
                                    RTP::kAccessor<&WriteOnly<bool>, &SetAlignPivot>};
const RTP::ZPropertyBase s_Remains = {&s_Align, nullptr, kSceneStream,
                                      RTP::kAccessor<&WriteOnly<REFTAB32>, &SetRemainsProp>};
const RTP::ZPropertyBase s_Removals = {&s_Remains, nullptr, kSceneStream,
                                       RTP::kAccessor<&WriteOnly<REFTAB32>, &SetRemovalsProp>};
const RTP::ZPropertyBase s_ShardGroup = {&s_Removals, nullptr, kSceneStream | kSaveStream,
                                         kMember<&ZShatter::m_rShardGroup>};
// The switches above load one by one from the scene stream. In the save stream they travel
// together as m_nFlags.
const RTP::ZPropertyBase s_Flags = {&s_ShardGroup, nullptr, kSaveStream, kMember<&ZShatter::m_nFlags>};

// A counted copy of a ref table: the count, then the refs; null for an empty table.
uint32_t* CountedCopy(const REFTAB32& table)
{
    const int count = table.Count();
    if (count <= 0)
        return nullptr;
    auto* out = new (std::nothrow) uint32_t[static_cast<size_t>(count) + 1];
    if (!out)
        return nullptr;
    out[0] = static_cast<uint32_t>(count);
    for (int i = 0; i < count; ++i)
        out[1 + i] = static_cast<uint32_t>(table.GetRefNr(i));
    return out;
}

// Null for an object without a parent. The parent need not be a ZGROUP, so callers test its type
// before casting.
ZGEOM* GroupOf(const ZGEOM* geom)
{
    ZBaseGeom* parent = geom->m_pBaseGeom->m_pParent;
    return parent ? parent->m_pGeom : nullptr;
}

float FrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float Rand1()
{
    return g_pSysInterface ? g_pSysInterface->FRand1(nullptr, 0) : 0.0f;
}

}  // namespace

const RTP::ZPropertyInfo ZShatter::Info = {&s_Flags, &ZEventBase::Info, "ZShatter"};

// The first event to find a manager fetches the pool for all of them. It may have no capacity
// until Init2 gives it one.
ZShatter::ZShatter()
{
    BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    m_SoundMaterial = db ? db->GetPropertyId("SoundMaterial") : -1;
    if (!m_pShardPool) {
        if (ZRigidBodyPoolManager* manager = ZRigidBodyPoolManager::Instance())
            m_pShardPool = manager->Add("ShardPool");
    }
}

ZShatter::~ZShatter()
{
    delete[] m_pRemovals;
    delete[] m_pRemains;
}

// Forgets the pool without deleting it, since it came from the manager. The next constructor asks
// for it again.
void ZShatter::NukeIt()
{
    m_lNumShatter = 0;
    m_lMaxShards = 0;
    m_lAllShards = 0;
    m_pShardPool = nullptr;
}

void ZShatter::SetRemovals(const REFTAB32& table)
{
    delete[] m_pRemovals;
    m_pRemovals = CountedCopy(table);
}

void ZShatter::SetRemains(const REFTAB32& table)
{
    delete[] m_pRemains;
    m_pRemains = CountedCopy(table);
}

// Hides the shards, counts them and lists the object with its room. False means there is no usable
// shard group, and Init then removes the event.
bool ZShatter::Setup()
{
    ZGEOM* group = ZGEOM::RefToPtr(m_rShardGroup);
    if (!m_pGeom || !group || !group->IsA<ZGROUP>())
        return false;
    // An object can be its own shard group; hiding it then would hide the unbroken object.
    if (group != m_pGeom)
        group->Hide(true);
    m_lShardCount = 0;
    // Children that already have a rigid body are not counted, matching Assign, which gives bodies
    // to children that have none.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child; child = child->Next())
        if (child->m_pGeom && !child->m_pGeom->FindEvent("QRigidBody"))
            ++m_lShardCount;
    // The remains stay inactive until the break, when ActivateShards wakes them.
    if (m_pRemains)
        for (uint32_t i = 0; i < m_pRemains[0]; ++i)
            if (ZGEOM* remain = ZGEOM::RefToPtr(m_pRemains[1 + i]))
                remain->MakeInactive();
    // At 0 a collision of any energy breaks the object.
    if (m_fCollisionThreshold < 0.0f)
        m_fCollisionThreshold = 0.0f;
    RegisterShatterObjectWithRoom(false);
    return true;
}

void ZShatter::Init()
{
    if (!Setup()) {
        // m_bCounted stays false on this path, so End will not subtract shards that were never
        // added.
        Remove();
        return;
    }
    m_lAllShards += m_lShardCount;
    if (m_lShardCount > m_lMaxShards)
        m_lMaxShards = m_lShardCount;
    if (m_lShardCount > 0)
        ++m_lNumShatter;
    m_bCounted = true;
}

// Creates the pool once; a pool that already has capacity is left as it is, so objects initialised
// later do not enlarge it.
void ZShatter::Init2()
{
    if (!m_pShardPool || m_pShardPool->Capacity() != 0 || m_lNumShatter == 0)
        return;
    // This is twice the mean shard count, enough for two average objects at once. Ten objects of 6
    // shards give 12. A single object of 8 gives 16, which the total cuts to 8. The largest object
    // is the lower bound, so each counted object fits into the pool by itself.
    const uint32_t average = 2 * m_lAllShards / m_lNumShatter;
    const uint32_t size = std::max(m_lMaxShards, std::min(average, m_lAllShards));
    m_pShardPool->Create(size);
}

void ZShatter::End()
{
    if (m_bCounted) {
        // The min keeps the unsigned total from wrapping below zero, for example when NukeIt has
        // already cleared it.
        m_lAllShards -= std::min(m_lAllShards, m_lShardCount);
        if (m_lShardCount > 0 && m_lNumShatter > 0)
            --m_lNumShatter;
        m_bCounted = false;
    }
    RegisterShatterObjectWithRoom(true);
    // The last object with shards takes the pool's contents with it.
    if (m_lAllShards == 0 && m_pShardPool)
        m_pShardPool->CleanUp();
}

bool ZShatter::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    ZGEOM* group = ZGEOM::RefToPtr(m_rShardGroup);
    // A separate group is put to sleep again after loading; PrepareShards makes it active when the
    // object breaks.
    if (group && group != m_pGeom)
        group->MakeInactive();
    return ok;
}

// Passes each message to its handler. A handler that breaks the object ends in Remove(), so
// nothing here touches a member afterwards.
int ZShatter::Command(unsigned short id, void* data)
{
    if (id == 0)
        return 0;
    if (id == s_msgProjectileHit.Id()) {
        HandleHit(static_cast<SHitInfo*>(data));
    } else if (id == s_msgCanPenetrate.Id()) {
        // The penetration query starts with its can-penetrate flag: shots pass through glass.
        if (data)
            *static_cast<uint8_t*>(data) = 1;
    } else if (id == s_msgCollision.Id()) {
        HandleCollision(static_cast<const COLI*>(data));
    } else if (id == s_msgExplodeBomb.Id()) {
        HandleExplosion(static_cast<const SExplosion*>(data));
    } else if (id == s_msgActivate.Id()) {
        HandleActivation();
    } else if (id == s_msgFreeze.Id()) {
        // HandleActivation, HandleHit and HandleExplosion test this flag before they do anything.
        m_nFlags |= kFrozen;
    } else if (id == s_msgThaw.Id()) {
        m_nFlags &= ~kFrozen;
    }
    return 0;
}

// Climbs to the nearest room above the object and enters it in that room's list, or takes it out.
// An object whose nearest room is the scene root is not listed.
void ZShatter::RegisterShatterObjectWithRoom(bool remove)
{
    if (!m_pGeom)
        return;
    ZBaseGeom* at = m_pGeom->m_pBaseGeom->m_pParent;
    while (at && !(at->m_pGeom && at->m_pGeom->IsA<ZROOM>()))
        at = at->m_pParent;
    if (!at || !at->m_pGeom || (g_pEngineData && at->m_pGeom == g_pEngineData->m_pRoot))
        return;
    ZGEOM* room = at->m_pGeom;
    auto* list = static_cast<ZRoomShatterList*>(room->FindEvent("RoomShatterList"));
    // Removal never creates a list; registration adds the event to the room when its first
    // breakable object arrives.
    if (remove) {
        if (list)
            list->RemoveObjectFromList(m_pGeom);
        return;
    }
    if (!list)
        list = static_cast<ZRoomShatterList*>(room->AddEvent("ZROOM_RoomShatterList"));
    if (list)
        list->AddObjectToList(m_pGeom);
}

// Obtains a shard group and bodies for up to n of its children. The group stays hidden until
// ActivateShards shows it. On false the caller gives up, and the object remains whole.
bool ZShatter::PrepareShards(ZGROUP** out, uint32_t n, ZArray<ZGEOM*>* leftovers)
{
    if (!m_pShardPool || !m_pGeom)
        return false;
    const bool vital = (m_nFlags & kVital) != 0;
    // Take 12 shards and a pool of 20 with 5 free. A vital object still asks for 12, and Assign
    // may take bodies flying elsewhere. Any other object makes do with 5, and the shards without a
    // body go to leftovers. A vital object fails when the whole pool is smaller than n, the others
    // when nothing is free.
    if (m_pShardPool->FreeCount() < n) {
        if (vital) {
            if (m_pShardPool->Capacity() < n)
                return false;
        } else {
            if (m_pShardPool->FreeCount() == 0)
                return false;
            n = m_pShardPool->FreeCount();
        }
    }
    ZGEOM* group = ZGEOM::RefToPtr(m_rShardGroup);
    if (!group || !group->IsA<ZGROUP>())
        return false;
    // A ZAllocMany group serves as a template: each break gets its own copy, placed under the
    // object's parent at the object's position.
    if (group->IsA<ZAllocMany>()) {
        ZGEOM* parent = GroupOf(m_pGeom);
        if (!parent || !parent->IsA<ZGROUP>())
            return false;
        float m[9];
        float p[3];
        m_pGeom->m_pBaseGeom->GetMatPos(m, p);
        ZGEOM* copy = static_cast<ZAllocMany*>(group)->DuplicateInitAsOriginal(static_cast<ZGROUP*>(parent), m, p,
                                                                             nullptr, true);
        if (!copy || !copy->IsA<ZGROUP>())
            return false;
        group = copy;
    }
    group->Hide(true);
    group->MakeActive();
    *out = static_cast<ZGROUP*>(group);
    return m_pShardPool->Assign(static_cast<ZGROUP*>(group), n, nullptr, leftovers, vital);
}

// Carries out the break once the bodies are assigned. With both velocity and explosion given, the
// shards are thrown; otherwise they just receive Activate. The event is removed at the end, so
// callers must be finished with it.
void ZShatter::ActivateShards(ZGROUP* group, const SRigidBodyVelocity* velocity, const SExplosion* explosion,
                              float spin, ZArray<ZGEOM*>* leftovers)
{
    if (!group || !m_pGeom)
        return;
    ZGEOM* object = m_pGeom;
    // When the object is its own shard group, hiding or deactivating it would take the shards
    // along.
    const bool separate = group != object;
    if (separate)
        object->Hide(true);
    // A flickering light of the object (or its group) stops with the glass.
    ZGEOM* parent = GroupOf(object);
    ZEventBase* flicker = object->FindEvent("LightFlicker");
    if (!flicker && parent)
        flicker = parent->FindEvent("LightFlicker");
    ZEventBase::Delete(flicker);
    // A lamp's glass: its switch forgets it; the first switch of the lamp's room checks whether
    // all its lamps are broken.
    ZEventBase* affected = object->FindEvent("AffectedByLightSwitch");
    // A room is not accepted as the parent here: its event would stand for more than this one
    // lamp.
    if (!affected && parent && !parent->IsA<ZROOM>())
        affected = parent->FindEvent("AffectedByLightSwitch");
    if (affected) {
        ZBaseGeom* at = affected->m_pGeom ? affected->m_pGeom->m_pBaseGeom : nullptr;
        while (at && !(at->m_pGeom && at->m_pGeom->IsA<ZROOM>()))
            at = at->m_pParent;
        auto* room = at ? static_cast<ZROOM*>(at->m_pGeom) : nullptr;
        // The room is reached through the event's object, so the switch has to be looked up before
        // the event is deleted. CheckIfAllBroken runs after the deletion.
        const unsigned long first = room && room->m_LightSwitches.Count() > 0 ? room->m_LightSwitches.GetRefNr(0) : 0;
        ZEventBase::Delete(affected);
        ZGEOM* switchGeom = first ? ZGEOM::RefToPtr(first) : nullptr;
        if (ZEventBase* light = switchGeom ? switchGeom->FindEvent("LightSwitch") : nullptr)
            static_cast<ZLightSwitch*>(light)->CheckIfAllBroken();
    }
    if ((m_nFlags & kAlignPivot) && separate) {
        float m[9];
        float p[3];
        object->GetRootTM(m, p);
        group->SetRootTM(m, p);
    }
    if (m_pRemovals)
        for (uint32_t i = 0; i < m_pRemovals[0]; ++i) {
            ZGEOM* g = ZGEOM::RefToPtr(m_pRemovals[1 + i]);
            // The object may be listed itself; it is dealt with at the end, after its last use as
            // sender.
            if (g && g != object)
                g->MakeInactive();
        }
    if (m_pRemains)
        for (uint32_t i = 0; i < m_pRemains[0]; ++i) {
            ZGEOM* g = ZGEOM::RefToPtr(m_pRemains[1 + i]);
            if (g && g != object) {
                g->MakeActive();
                g->SendCommandRecursive(s_msgActivate.Id(), nullptr, object);
            }
        }
    group->MakeActive();
    group->Hide(false);
    SRigidBodyVelocity v;
    if (velocity)
        v = *velocity;
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* shard = child->m_pGeom;
        if (!shard)
            continue;
        // This wakes every child, including those without a body, which is why the leftovers are
        // put to sleep after the loop and not before it.
        shard->MakeActive();
        shard->Hide(false);
        if (m_lShardMaterial)
            object->SendCommand(shard, s_msgSetMaterial.Id(), &m_lShardMaterial);
        object->SendCommand(shard, s_msgThaw.Id(), nullptr);
        if (velocity && explosion) {
            // Starts again from the given matrix for each shard; without this the random spin
            // would add up from one shard to the next. With spin 0, as for shots and collisions,
            // the matrix stays as given.
            std::memcpy(v.m_mCurrent, velocity->m_mCurrent, sizeof(v.m_mCurrent));
            v.m_mCurrent[6] += Rand1() * spin;
            v.m_mCurrent[4] += Rand1() * spin;
            v.m_mCurrent[2] += Rand1() * spin;
            // Each shard receives its own copy, so a handler that writes to it cannot affect the
            // next shard.
            SExplosion e = *explosion;
            object->SendCommand(shard, s_msgSetVelocity.Id(), &v);
            object->SendCommand(shard, s_msgExplodeBomb.Id(), &e);
        } else {
            object->SendCommand(shard, s_msgActivate.Id(), nullptr);
        }
    }
    if (leftovers)
        for (unsigned i = 0; i < leftovers->Count(); ++i)
            if ((*leftovers)[i])
                (*leftovers)[i]->MakeInactive();
    // The local pointer is used from here on, because the event may no longer hold m_pGeom after
    // Remove().
    Remove();
    if (separate)
        object->MakeInactive();
}

// A break without a cause that pushes: the shards get no velocity and no explosion.
void ZShatter::HandleActivation()
{
    if (m_nFlags & kFrozen)
        return;
    ZGROUP* group = nullptr;
    ZArray<ZGEOM*> leftovers;
    if (!PrepareShards(&group, m_lShardCount, &leftovers))
        return;
    ActivateShards(group, nullptr, nullptr, 0.0f, &leftovers);
}

// Breaks the object when a weapon does damage at this distance. Damage only decides whether it
// breaks; impact sets how hard the shards fly.
void ZShatter::HandleHit(SHitInfo* hit)
{
    if (!(m_nFlags & kShootable) || (m_nFlags & kFrozen) || !hit || !hit->m_pColi || !m_pGeom)
        return;
    ZGEOM* fired = hit->m_rWeapon ? ZGEOM::RefToPtr(hit->m_rWeapon) : nullptr;
    if (!fired || !fired->IsA<ZItemWeapon>())
        return;
    auto* weapon = static_cast<ZItemWeapon*>(fired);
    ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
    if (!weaponTemplate)
        return;
    const float damage = weaponTemplate->CalcDamage(weapon, hit->m_fDistance);
    // Written this way, the test also turns away a damage that is not a number.
    if (!(damage > 0.0f))
        return;
    const float impact = weaponTemplate->CalcImpact(weapon, hit->m_fDistance);
    ZGROUP* group = nullptr;
    ZArray<ZGEOM*> leftovers;
    if (!PrepareShards(&group, m_lShardCount, &leftovers))
        return;
    const float h = FrameTime();
    SRigidBodyVelocity v = {};
    mreset(v.m_mPrevious);
    mreset(v.m_mCurrent);
    float direction[3];
    vnorm(direction, hit->m_pColi->m_vSegment);
    // m_vCurrentPos carries the push along the shot. With h = 0.02 the factor is 19.6 - 2.5 =
    // 17.1, and the one for the explosion strength below is 0.21, so an impact of 2 gives 34.2 and
    // 0.42.
    vscalar(v.m_vCurrentPos, direction, impact * (980.0f * h - 2.5f));
    SExplosion e;
    std::memcpy(e.m_vCentre, hit->m_pColi->m_vHit, 12);
    e.m_fStrength = impact * (9.0f * h + 0.03f);
    // Played after PrepareShards has succeeded, so a shot that breaks nothing makes no breaking
    // sound.
    if (m_lBreakSound)
        PlayAtObject(m_lBreakSound);
    ActivateShards(group, &v, &e, 0.0f, &leftovers);
}

// Handles the message that CRigidBody::FrameUpdate sends to both objects in a contact, where
// m_fFraction holds the kinetic energy and m_vStart the vector from KineticEnergy.
void ZShatter::HandleCollision(const COLI* collision)
{
    if (!collision || !m_pGeom)
        return;
    const float energy = collision->m_fFraction;
    if (m_fCollisionThreshold > 0.0f && energy < m_fCollisionThreshold)
        return;
    ZGROUP* group = nullptr;
    ZArray<ZGEOM*> leftovers;
    if (!PrepareShards(&group, m_lShardCount, &leftovers))
        return;
    // The object's own body goes once the shards have theirs. Earlier, a failed PrepareShards
    // would leave the object whole but without its body.
    if (ZEventBase* own = m_pGeom->FindEvent("QRigidBody"))
        own->Command(s_msgRemove.Id(), nullptr);
    const float h = FrameTime();
    SRigidBodyVelocity v = {};
    mreset(v.m_mPrevious);
    mreset(v.m_mCurrent);
    std::memcpy(v.m_vCurrentPos, collision->m_vStart, 12);
    SExplosion e;
    // The centre lies two steps ahead of the contact along the motion: a hit at y = 10 with a step
    // of -3 puts it at y = 4.
    for (int k = 0; k < 3; ++k)
        e.m_vCentre[k] = collision->m_vHit[k] + 2.0f * collision->m_vSegment[k];
    // Grows with the energy above the threshold. With h = 0.02 the factor is 0.002, so an energy
    // of 150 against a threshold of 50 gives 0.2; exactly at the threshold it is 0.
    e.m_fStrength = (0.085f * h + 0.0003f) * (energy - m_fCollisionThreshold);
    if (collision->m_rGeom && ZGEOM::RefToPtr(collision->m_rGeom) && g_pSysInterface &&
        g_pSysInterface->m_pSoundModule) {
        uint32_t sound = m_lBreakSound;
        BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
        // A sound material replaces the fixed break sound with one chosen for the pair of
        // materials. Surface 0 stands in when the property cannot be read.
        if (m_lSoundMaterial) {
            int32_t surface = 0;
            if (db && m_SoundMaterial >= 0)
                db->GetPropertyValue(static_cast<unsigned>(collision->m_iMaterial), m_SoundMaterial, &surface);
            sound = g_pSysInterface->m_pSoundModule->GetMapping(m_lSoundMaterial, static_cast<uint32_t>(surface));
        }
        PlayAtObject(sound);
    }
    ActivateShards(group, &v, &e, 0.0f, &leftovers);
}

void ZShatter::HandleExplosion(const SExplosion* explosion)
{
    if ((m_nFlags & kFrozen) || !explosion || !m_pGeom)
        return;
    ZGROUP* group = nullptr;
    ZArray<ZGEOM*> leftovers;
    if (!PrepareShards(&group, m_lShardCount, &leftovers))
        return;
    float root[3];
    float m[9];
    m_pGeom->GetRootTM(m, root);
    // Height counts for a tenth, so the shards fly mostly sideways: an offset of (30, 40, 0)
    // becomes (30, 4, 0) with a length of about 30.3.
    float d[3] = {root[0] - explosion->m_vCentre[0], (root[1] - explosion->m_vCentre[1]) * 0.1f,
                  root[2] - explosion->m_vCentre[2]};
    // vnorm leaves a unit direction in d, used as the push below, and returns the length that
    // scales strength and spin.
    const float length = vnorm(d);
    const float h = FrameTime();
    SRigidBodyVelocity v = {};
    mreset(v.m_mPrevious);
    mreset(v.m_mCurrent);
    std::memcpy(v.m_vCurrentPos, d, 12);
    SExplosion e = *explosion;
    // The strength falls off with distance. With h = 0.02 and length 100 the factors are 2.1 and
    // 4.61, about 9.7 times the explosion's own strength.
    e.m_fStrength = explosion->m_fStrength * (80.0f * h + 0.5f) * (5.39f - 0.0078f * length);
    // An explosion right at the glass would spin shards without bound: the distance counts as
    // at least one unit.
    const float spin = 200.0f / std::max(length, 1.0f);
    ActivateShards(group, &v, &e, spin, &leftovers);
}

// The sound is added to the parent group, so the object's position relative to that parent is the
// right one. Needs m_pGeom set; without a parent group nothing plays.
void ZShatter::PlayAtObject(uint32_t sound)
{
    ZGEOM* parent = GroupOf(m_pGeom);
    if (!parent || !parent->IsA<ZGROUP>())
        return;
    float m[9];
    float p[3];
    m_pGeom->m_pBaseGeom->GetMatPos(m, p);
    static_cast<ZGROUP*>(parent)->AddSound3d(m, p, static_cast<int>(sound), 17, static_cast<int>(m_pGeom->GetRef()),
                                             0);
}

// Hands out a pointer to the list itself, not a copy. It stays owned by this event, and its
// contents change as objects register and leave.
int ZRoomShatterList::Command(unsigned short id, void* data)
{
    if (id != 0 && id == s_msgGetRoomShatterList.Id() && data)
        *static_cast<REFTAB**>(data) = &m_List;
    return 0;
}

// Stores a ref and not a pointer. Registering an object twice leaves one entry.
void ZRoomShatterList::AddObjectToList(ZGEOM* object)
{
    if (object)
        m_List.AddUnique(static_cast<REF>(object->GetRef()));
}

void ZRoomShatterList::RemoveObjectFromList(ZGEOM* object)
{
    if (object)
        m_List.RemoveIfExists(static_cast<REF>(object->GetRef()));
}
