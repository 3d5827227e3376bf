/*
 * Wears an object down by bullet hits and explosion splashes, then swaps in its replacements and
 * deletes the geoms on its list. Command turns a hit or splash into damage and, once the hit
 * points are used up, calls Destroy, which puts out a lamp, runs ActivateReplacement for the
 * listed refs and then does the deletions. Destroy can delete the event's own geom, and its result
 * tells Command whether the event may still be touched. Replacements receive a splash in delayed
 * form, counted down in FrameUpdate, so explosive objects go off one after another.
 */
#include "engine/events/zshotactivate.h"

#include "engine/events/zroomshotactivatelist.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/collide.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/objects/explosionsplash.h"
#include "game/objects/lightswitch.h"

#include <cstdint>
#include <vector>

namespace {

const ZRoutineRegistration<ZShotActivate> s_Registration("ZSTDOBJ_ShotActivate", "ShotActivate", "ZSTDOBJ", 0);

// Replacement parts that leave their object for the world carry both control flags.
constexpr uint32_t kLoosePart = 0x4000 | 0x40000;
constexpr float kDelayedSplashDamage = 10.0f;

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

void GetActivate(ZShotActivate& e, REFTAB32& table) { e.GetActivateTable(table); }
void SetActivate(ZShotActivate& e, const REFTAB32& table) { e.SetActivateTable(table); }
void GetDelete(ZShotActivate& e, REFTAB32& table) { e.GetDeleteTable(table); }
void SetDelete(ZShotActivate& e, const REFTAB32& table) { e.SetDeleteTable(table); }

const RTP::ZPropertyBase s_MinDamage = {nullptr, nullptr, kSceneStream, kMember<&ZShotActivate::m_fMinDamage>};
const RTP::ZPropertyBase s_HitPoints = {&s_MinDamage, nullptr, kBoth, kMember<&ZShotActivate::m_fHitPoints>};
const RTP::ZPropertyBase s_Delete = {&s_HitPoints, nullptr, kSceneStream, kAccessor<GetDelete, SetDelete>};
const RTP::ZPropertyBase s_Activate = {&s_Delete, nullptr, kSceneStream, kAccessor<GetActivate, SetActivate>};
const RTP::ZPropertyBase s_SplashDelay = {&s_Activate, nullptr, kBoth, kMember<&ZShotActivate::m_nSplashDelay>};
const RTP::ZPropertyBase s_Notify = {&s_SplashDelay, nullptr, kBoth, kMember<&ZShotActivate::m_rNotify>};
const RTP::ZPropertyBase s_Activated = {&s_Notify, nullptr, kBoth, kMember<&ZShotActivate::m_bActivated>};

// An id of 0 never matches, even when the resolver also yields 0.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

unsigned short Msg(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// The search includes the record it is given; a caller that wants the room around an object passes
// the parent.
ZROOM* RoomAbove(ZBaseGeom* record)
{
    while (record && !(record->m_pGeom && record->m_pGeom->IsA<ZROOM>()))
        record = record->m_pParent;
    return record ? static_cast<ZROOM*>(record->m_pGeom) : nullptr;
}

}  // namespace

ZMessageResolver ZShotActivate::s_msgProjectileHit("ProjectileHit");
ZMessageResolver ZShotActivate::s_msgCanPenetrate("CanPenetrate");
ZMessageResolver ZShotActivate::s_msgAdjustSoundGraph("MsgAdjustSoundGraph");
ZMessageResolver ZShotActivate::s_msgNotifyDuplicateGeom("MSG_NOTIFYDUPLICATEGEOM");
ZMessageResolver ZShotActivate::s_msgActivate("Activate");
ZMessageResolver ZShotActivate::s_msgExplosionSplash("ExplosionSplash");
ZMessageResolver ZShotActivate::s_msgExplosionSplashDelayed("ExplosionSplashDelayed");

const RTP::ZPropertyInfo ZShotActivate::Info = {&s_Activated, &ZEventBase::Info, "ZShotActivate"};

ZShotActivate::~ZShotActivate()
{
    FreeArrays();
}

// Frees the old array, so pointers into it become invalid. An empty table leaves a null array with
// count 0.
void ZShotActivate::SetArray(unsigned long*& array, int32_t& count, const REFTAB& table)
{
    delete[] array;
    array = nullptr;
    count = table.Count();
    if (count <= 0) {
        count = 0;
        return;
    }
    array = new unsigned long[static_cast<size_t>(count)];
    for (int32_t i = 0; i < count; ++i)
        array[i] = table.GetRefNr(i);
}

void ZShotActivate::GetArray(const unsigned long* array, int32_t count, REFTAB& table)
{
    table.Clear();
    for (int32_t i = 0; array && i < count; ++i)
        table.Add(array[i]);
}

void ZShotActivate::FreeArrays()
{
    delete[] m_prActivate;
    m_prActivate = nullptr;
    m_nActivate = 0;
    delete[] m_prDelete;
    m_prDelete = nullptr;
    m_nDelete = 0;
}

// Clears the running state only; the hit points and both lists keep their values.
void ZShotActivate::Init()
{
    m_bActivated = false;
    m_rNotify = 0;
    m_nSplashDelay = 0;
}

void ZShotActivate::PostInit()
{
    RegisterObjectWithRoom(false);
}

void ZShotActivate::End()
{
    FreeArrays();
    RegisterObjectWithRoom(true);
}

void ZShotActivate::RegisterObjectWithRoom(bool remove)
{
    if (!m_pGeom || !m_pGeom->m_pBaseGeom)
        return;
    ZROOM* room = RoomAbove(m_pGeom->m_pBaseGeom->m_pParent);
    // Objects whose nearest room is the scene's root are not listed.
    if (!room || (g_pEngineData && room == g_pEngineData->m_pRoot))
        return;
    auto* list = static_cast<ZRoomShotActivateList*>(room->FindEvent("RoomShotActivateList"));
    if (!list) {
        // Removal never creates a list; adding does so for the first object of a room.
        if (remove)
            return;
        list = static_cast<ZRoomShotActivateList*>(room->AddEvent("ZROOM_RoomShotActivateList"));
        if (!list)
            return;
    }
    if (remove)
        list->RemoveObjectFromList(m_pGeom);
    else
        list->AddObjectToList(m_pGeom);
}

// Command sets the counter to 2 and starts the updates: the first update lowers it to 1, the
// second finds 1 and sets off the splash.
void ZShotActivate::FrameUpdate()
{
    const uint8_t was = m_nSplashDelay;
    m_nSplashDelay = static_cast<uint8_t>(was - 1);
    if (was != 1)
        return;
    // The updates stop before the splash is handled, because that call can delete this event. For
    // the same reason nothing may touch a member after it.
    DeactivateFrameUpdate();
    SExplosionSplash splash;
    splash.m_fDamage = kDelayedSplashDamage;
    Command(s_msgExplosionSplash.Id(), &splash);
}

// Decides whether a bullet passes through: only an object that removes itself when destroyed lets
// it.
bool ZShotActivate::ListsOwnGeomForDeletion() const
{
    if (!m_pGeom)
        return false;
    const unsigned long self = m_pGeom->GetRef();
    for (int32_t i = 0; m_prDelete && i < m_nDelete; ++i)
        if (m_prDelete[i] == self)
            return true;
    return false;
}

int ZShotActivate::Command(unsigned short id, void* data)
{
    if (id == 0 || !m_pGeom)
        return 0;
    if (Is(id, s_msgCanPenetrate) && data && ListsOwnGeomForDeletion()) {
        static_cast<SCanPenetrate*>(data)->m_bAnswer = 1;
        return 0;
    }
    if (Is(id, s_msgExplosionSplashDelayed)) {
        m_nSplashDelay = 2;
        ActivateFrameUpdate(false);
        return 0;
    }
    if (Is(id, s_msgNotifyDuplicateGeom)) {
        // The message's data is not an address here but a geom ref carried in the pointer, so it
        // is stored and never followed.
        m_rNotify = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data));
        return 0;
    }
    ZBaseGeom* hitRecord = nullptr;
    const void* splash = nullptr;
    float damage = 0.0f;
    // An object that was already activated ignores further hits and splashes.
    if (Is(id, s_msgProjectileHit) && !m_bActivated && data) {
        const auto* hit = static_cast<const SProjectileHit*>(data);
        if (hit->m_pColi && ZGeomBuffer::m_Instance)
            hitRecord = ZGeomBuffer::m_Instance->GeomRefToBasePtr(static_cast<unsigned long>(hit->m_pColi->m_rGeom));
        // A hit counts as 1 unless its weapon is found and has a template that can work out the
        // damage for the distance.
        damage = 1.0f;
        ZGEOM* weapon = hit->m_rWeapon ? ZGEOM::RefToPtr(static_cast<unsigned long>(hit->m_rWeapon)) : nullptr;
        if (weapon && weapon->IsA<ZItemWeapon>()) {
            auto* item = static_cast<ZItemWeapon*>(weapon);
            if (ZItemTemplateWeapon* weaponTemplate = item->GetWeaponTemplate())
                damage = weaponTemplate->CalcDamage(item, hit->m_fDistance);
        }
    } else if (Is(id, s_msgExplosionSplash) && !m_bActivated && data) {
        // A splash has no hit geom, so the object's own record gives the place for the
        // replacements.
        hitRecord = m_pGeom->m_pBaseGeom;
        splash = data;
        damage = static_cast<const SExplosionSplash*>(data)->m_fDamage;
    } else {
        return 0;
    }
    // Damage has to exceed the minimum to count, and then counts in full: with 10 points and a
    // minimum of 2, hits of 6, 2 and 6 leave 4, 4 and -2. An object that starts at 0 points goes
    // at the first hit, however weak.
    if (damage > m_fMinDamage)
        m_fHitPoints -= damage;
    if (m_fHitPoints > 0.0f)
        return 0;

    // Set before Destroy, whose messages can come back to this event and would otherwise start the
    // destruction again.
    m_bActivated = true;
    float full = 1.0f;
    m_pGeom->SendCommand(s_msgAdjustSoundGraph.Id(), &full, nullptr);
    if (hitRecord && !Destroy(hitRecord, splash))
        return 0;  // the own geom is gone, and this event with it
    Remove();
    return 0;
}

// Looks for each lamp event on the own geom first and then on its parent group.
void ZShotActivate::PutOutLamp()
{
    ZGEOM* parent = m_pGeom->ParentGroup();
    ZEventBase* flicker = m_pGeom->FindEvent("LightFlicker");
    if (!flicker && parent)
        flicker = parent->FindEvent("LightFlicker");
    ZEventBase::Delete(flicker);

    ZEventBase* affected = m_pGeom->FindEvent("AffectedByLightSwitch");
    // A parent that is a room is left out, so one broken lamp does not take away an event that
    // belongs to the whole room.
    if (!affected && parent && !parent->IsA<ZROOM>())
        affected = parent->FindEvent("AffectedByLightSwitch");
    if (!affected)
        return;
    // The room is found through the event's geom, so the switch ref has to be read before the
    // event is deleted.
    ZROOM* room = RoomAbove(affected->m_pGeom ? affected->m_pGeom->m_pBaseGeom : nullptr);
    const unsigned long first = room && room->m_LightSwitches.Count() > 0 ? room->m_LightSwitches.GetRefNr(0) : 0;
    ZEventBase::Delete(affected);
    ZGEOM* switchGeom = first ? ZGEOM::RefToPtr(first) : nullptr;
    // The switch is asked only after the deletion, when this lamp no longer carries the event.
    // Only the first switch in the room's table is asked.
    if (ZEventBase* lightSwitch = switchGeom ? switchGeom->FindEvent("LightSwitch") : nullptr)
        static_cast<ZLightSwitch*>(lightSwitch)->CheckIfAllBroken();
}

void ZShotActivate::ActivateReplacement(unsigned long ref, ZBaseGeom* hitRecord, const void* splash)
{
    ZGEOM* g = ZGEOM::RefToPtr(ref);
    if (!g)
        return;
    // A ZAllocMany serves as a source of copies: a new one is made at the place of the hit record,
    // in the same group, since that matrix and position are local to it. Another replacement is
    // used itself, where it stands.
    const bool pooled = g->IsA<ZAllocMany>();
    if (pooled) {
        float m[9], p[3];
        hitRecord->GetMatPos(m, p);
        ZGEOM* place = hitRecord->ParentGroup();
        if (!place || !place->IsA<ZGROUP>())
            return;
        g = g->DuplicateInit(static_cast<ZGROUP*>(place), m, p, nullptr, true);
        if (!g)
            return;
    }
    // Sent after the duplication, so the receiver learns the ref of the copy and not that of its
    // source.
    if (m_rNotify)
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rNotify), Msg("MSG_NOTIFYZSHOTACTIVCATEGEOM"),
                             reinterpret_cast<void*>(static_cast<uintptr_t>(g->GetRef())));

    // The loose parts are gathered first: moving one to the root would lead the walk astray.
    std::vector<ZBaseGeom*> parts;
    ZBaseGeom* own = g->m_pBaseGeom;
    if ((own->m_lControl & kLoosePart) == kLoosePart)
        parts.push_back(own);
    if (g->IsA<ZGROUP>()) {
        const ZBaseGeom* cursor = own;
        while (ZBaseGeom* r = g->RecurGetNext(&cursor))
            if ((r->m_lControl & kLoosePart) == kLoosePart)
                parts.push_back(r);
    }
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    const unsigned short setPosition = Msg("SetPosition");
    for (ZBaseGeom* r : parts) {
        float m[9], p[3];
        // The root-space placement is read before the part changes its parent and written back
        // afterwards; otherwise its local placement would be taken relative to the root and the
        // part would jump.
        r->GetRootTM(m, p);
        if (root)
            root->AttachGeom(r, true);
        ZGEOM* part = r->m_pGeom;
        if (part)
            part->SetRootTM(m, p);
        else
            r->SetRootTM(m, p);
        // The replacement itself can be in this list, but it is started once, below the loop; only
        // its parts are started here.
        if (r != own && part) {
            if (!pooled)
                part->DoInit();
            part->MakeActive();
            part->SendCommandRecursive(s_msgActivate.Id(), nullptr, m_pGeom);
        }
        if (part)
            m_pGeom->SendCommand(part, setPosition, p);
    }

    if (!pooled)
        g->DoInit();
    g->MakeActive();
    g->SendCommandRecursive(s_msgActivate.Id(), nullptr, m_pGeom);
    // Sent only when a splash did the damage. The receiving events wait for their second update,
    // which keeps a row of explosives from being handled in one nested call.
    if (splash)
        g->SendCommandRecursive(s_msgExplosionSplashDelayed.Id(), const_cast<void*>(splash), m_pGeom);
}

// Returns false when the own geom has been deleted; the caller must then leave without touching
// the event.
bool ZShotActivate::Destroy(ZBaseGeom* hitRecord, const void* splash)
{
    PutOutLamp();
    OnActivate();

    // The pointer and the ref are kept in locals because m_pGeom cannot be read once the event is
    // gone. The checks below compare them: a ref that no longer leads to the same geom means it
    // was deleted.
    ZGEOM* self = m_pGeom;
    const unsigned long selfRef = self->GetRef();
    // The lists are copied: a replacement or a deleted object may take this event with it.
    const std::vector<unsigned long> activate(m_prActivate, m_prActivate + (m_prActivate ? m_nActivate : 0));
    const std::vector<unsigned long> doomed(m_prDelete, m_prDelete + (m_prDelete ? m_nDelete : 0));
    // Replacements come before deletions, because they take their place from the hit record, which
    // may belong to a geom on the deletion list.
    for (unsigned long ref : activate) {
        ActivateReplacement(ref, hitRecord, splash);
        if (ZGEOM::RefToPtr(selfRef) != self)
            return false;
    }
    bool deleteSelf = false;
    for (unsigned long ref : doomed) {
        ZGEOM* victim = ZGEOM::RefToPtr(ref);
        if (!victim)
            continue;
        // The own geom waits until the end, so that the refs listed after it are still dealt with.
        if (victim == self) {
            deleteSelf = true;
            continue;
        }
        victim->Delete();
        if (ZGEOM::RefToPtr(selfRef) != self)
            return false;
    }
    if (deleteSelf) {
        self->Delete();
        return false;
    }
    return true;
}
