// ZTK3ItemBomb and the bomb template's blast properties: arming, the countdown, the explosion
// and the blast processed three targets a frame.
#include "game/player/items/tk3itembomb.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/roomquery.h"
#include "engine/actors/iklnkobj.h"
#include "engine/events/checkvisible.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/hflow.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/tesker3level.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Runs a bomb from arming to the last damaged target, spread over frames. Arming stores an
// explosion time that the frame update compares with the clock; a message or a hit can skip the
// wait. Either way the explosion gathers and sorts its targets once, then the frame update works
// through them by index. Flags, target table and index are saved properties, so every step between
// frames must leave them consistent. The frame call has to stay enabled while a countdown, a blast
// or an event camera is pending.
KVN_GEOM_CLASS_DEFINE(ZTK3ItemBomb, ZTK3ItemBomb::kClass, "ZTK3ItemWeapon")

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTK3ItemBomb;
using B = ZTK3ItemTemplateBomb;

// The placement spot comes after the bomb's other fields.
const RTP::ZPropertyBase s_Placed = {nullptr, nullptr, kSaveStream, kMember<&T::m_rPlacedOn>};
// Each entry points to the one declared just above it, and the class info names only the last,
// s_Exploded. A new entry must be linked into this chain or it is not reached.
const RTP::ZPropertyBase s_CameraTime = {&s_Placed, nullptr, kSaveStream, kMember<&T::m_tEventCameraOpened>};
const RTP::ZPropertyBase s_Camera = {&s_CameraTime, nullptr, kSaveStream, kMember<&T::m_lEventCamera>};
const RTP::ZPropertyBase s_Notify = {&s_Camera, nullptr, kSaveStream, kMember<&T::m_rNotifyGeom>};
const RTP::ZPropertyBase s_Table = {&s_Notify, nullptr, kSaveStream, kMember<&T::m_UnknownTable>};
const RTP::ZPropertyBase s_Unknown = {&s_Table, nullptr, kSaveStream, kMember<&T::m_lUnknown>};
const RTP::ZPropertyBase s_Time = {&s_Unknown, nullptr, kSaveStream, kMember<&T::m_tExplosionTime>};
const RTP::ZPropertyBase s_Next = {&s_Time, nullptr, kSaveStream, kMember<&T::m_iNextTarget>};
const RTP::ZPropertyBase s_Targets = {&s_Next, nullptr, kSaveStream, kMember<&T::m_aTargets>};
const RTP::ZPropertyBase s_Count = {&s_Targets, nullptr, kSaveStream, kMember<&T::m_nTargets>};
const RTP::ZPropertyBase s_Armed = {&s_Count, nullptr, kSaveStream, kMember<&T::m_bArmed>};
const RTP::ZPropertyBase s_Exploding = {&s_Armed, nullptr, kSaveStream, kMember<&T::m_bExploding>};
const RTP::ZPropertyBase s_Exploded = {&s_Exploding, nullptr, kSaveStream, kMember<&T::m_bExploded>};

// The template's chain works the same way, from s_Damage back to here, but for the scene stream:
// these are tuning values, not saved state.
const RTP::ZPropertyBase s_Effect = {nullptr, nullptr, kSceneStream, RTP::kAccessor<&B::GetEffectRef, &B::SetEffectRef>};
const RTP::ZPropertyBase s_Delay = {&s_Effect, nullptr, kSceneStream, kMember<&B::m_fDelay>};
const RTP::ZPropertyBase s_Outer = {&s_Delay, nullptr, kSceneStream, kMember<&B::m_fOuterRadius>};
const RTP::ZPropertyBase s_Inner = {&s_Outer, nullptr, kSceneStream, kMember<&B::m_fInnerRadius>};
const RTP::ZPropertyBase s_Damage = {&s_Inner, nullptr, kSceneStream, kMember<&B::m_fDamage>};

ZMessageResolver s_msgProjectileHit("ProjectileHit");
ZMessageResolver s_msgExplodeBomb("TK3ExplodeBomb");
ZMessageResolver s_msgExplodeNoDelay("TK3ExplodeBombNoDelay");
ZMessageResolver s_msgShatter("ExplodeBomb");
ZMessageResolver s_msgSplash("ExplosionSplash");
ZMessageResolver s_msgRemoveTriggerLine("RemoveTriggerLine");
ZMessageResolver s_msgRoomShatterList("GetRoomShatterList");
ZMessageResolver s_msgRoomShotActivateList("GetRoomShotActivateList");
ZMessageResolver s_msgShowPlaceBomb("ShowPlaceBombAction");

const bool s_bTK3ItemBombRegistered = ZRegisterGeomClass<ZTK3ItemBomb>();

ZGEOM* GeomOf(unsigned long ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

// The noise kind listeners hear a blast as.
constexpr int kBlastNoise = 14;

int32_t Now()
{
    // The clock counts 1024 ticks a second, as the delay's conversion in Arm shows, although the
    // field is called secs. Without a system interface it stays at 0.
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float Random()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// The bone a blast hits on a body, by the whole part of 5r: the head, then bone ids 24, 19, 9, 13.
int BlastBone(ZIKLNKOBJ* body, float r)
{
    static constexpr int kBoneIds[5] = {0, 24, 19, 9, 13};
    // For example r = 0.5 gives 2 and so bone id 19. The clamp matters at r = 1.0, where 5 would
    // run past the table and becomes 4, bone id 13.
    const int pick = std::clamp(int(5.0f * r), 0, 4);
    return pick == 0 ? body->HeadBoneIndex() : body->GetBoneNrFromId(kBoneIds[pick]);
}

void RootPoint(ZGEOM* geom, float* out)
{
    // GetRootPoint converts a local point in place, so zeroes ask for the geom's own origin.
    out[0] = out[1] = out[2] = 0.0f;
    geom->GetRootPoint(out);
}

// Where the blast line ends on a target: a body's pelvis, else its root point.
void TargetPoint(ZGEOM* geom, float* out)
{
    if (geom->IsA<ZIKLNKOBJ>()) {
        auto* body = static_cast<ZIKLNKOBJ*>(geom);
        out[0] = out[1] = out[2] = 0.0f;
        // The bone position comes first and is then converted to root space by the call below; the
        // order cannot be swapped.
        body->GetIKBonePos(body->PelvisBoneIndex(), out);
        body->GetRootPoint(out);
        return;
    }
    RootPoint(geom, out);
}

bool IsBlastTarget(ZGEOM* geom)
{
    return geom && (geom->IsA<ZIKLNKOBJ>() || geom->FindEvent("ExplosionController"));
}

constexpr unsigned kMaxRooms = 32;
constexpr unsigned kShotActivateSkip = 4;  // a base-geom control bit: left out of the blast
constexpr unsigned kBlastLineMask = 0x200002;

float Distance(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// A room's list answered to a "Get...List" message, or null.
REFTAB* RoomList(ZROOM* room, unsigned short id, ZGEOM* sender)
{
    // The receiver answers by writing through the pointer's address, so the list stays null when
    // nobody handles the message.
    REFTAB* list = nullptr;
    if (room && id)
        room->SendCommand(id, &list, sender);
    return list;
}

bool InRooms(ZGEOM* target, ZROOM* const* rooms, unsigned count)
{
    const ZBaseGeomRoomList* list = target->m_pBaseGeom ? target->m_pBaseGeom->GetRoomListPtr() : nullptr;
    for (unsigned i = 0; list && i < list->m_nCount && i < ZBaseGeomRoomList::kMaxRooms; ++i)
        for (unsigned j = 0; j < count; ++j)
            if (list->m_apRooms[i] == rooms[j])
                return true;
    return false;
}

// Guards no longer see an item that is gone.
void LeaveSeeables(ZItem* item)
{
    // The id 255 is taken as not being registered as seeable, so there is nothing to remove.
    if (item->m_lSeeableId != 255)
        if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible)
            service->RemoveSeeableItem(item);
}

ZTesker3* Player()
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemBomb::Info = {&s_Exploded, &ZTK3ItemWeapon::Info, "ZTK3ItemBomb"};
const RTP::ZPropertyInfo ZTK3ItemTemplateBomb::Info = {&s_Damage, &ZTK3ItemTemplateWeapon::Info,
                                                       "ZTK3ItemTemplateBomb"};

ZGEOM* ZTK3ItemTemplateBomb::GetEffect() const
{
    return GeomOf(m_rEffect);
}

ZTK3ItemTemplateBomb* ZTK3ItemBomb::GetBombTemplate()
{
    ZItemTemplate* t = GetItemTemplate();
    // Callers must handle null: they then use a delay, a radius and a damage of 0.
    return t && t->IsA<ZTK3ItemTemplateBomb>() ? static_cast<ZTK3ItemTemplateBomb*>(t) : nullptr;
}

bool ZTK3ItemBomb::PostLoad(ISerializerStream& stream)
{
    const bool loaded = ZTK3ItemWeapon::PostLoad(stream);
    // A next target equal to the count is valid, since it only means the list is done. A count of
    // 31, or a next of 5 with 3 targets, would index wrongly and drops the list. m_bExploded is
    // left as saved, so the bomb does not go off a second time.
    if (m_nTargets > kMaxTargets || m_iNextTarget > m_nTargets) {
        SDL_Log("bomb: %s: saved targets %u and next %u out of range, none kept", m_pBaseGeom->DisplayName(),
                unsigned(m_nTargets), unsigned(m_iNextTarget));
        m_nTargets = 0;
        m_iNextTarget = 0;
        m_bExploding = 0;
    }
    return loaded;
}

bool ZTK3ItemBomb::SetState(ITEMSTATE state, CCom* values)
{
    if (m_pBaseGeom) {
        if (state == IS_HIDE)
            m_pBaseGeom->Hide(true);
        else
            m_pBaseGeom->Hide(false);
    }
    return ZTK3ItemWeapon::SetState(state, values);
}

int ZTK3ItemBomb::ClassCommand(unsigned short id, void* data)
{
    // Id 0 is kept away from the comparisons, so a resolver whose Id() is 0 cannot match it.
    // Handled messages still go on to the weapon class below.
    if (id != 0) {
        if (id == s_msgExplodeBomb.Id())
            Arm();
        else if (id == s_msgExplodeNoDelay.Id())
            ExplodeNow(false);
        else if (id == s_msgProjectileHit.Id())
            ExplodeNow(true);
    }
    return ZTK3ItemWeapon::ClassCommand(id, data);
}

void ZTK3ItemBomb::ClassInit()
{
    EnableClassCall(32 | 16);
    ZTK3ItemWeapon::ClassInit();
}

void ZTK3ItemBomb::Arm()
{
    if (m_bExploded || m_bArmed)
        return;
    // The weapon's frame update may have turned the frame call off since ClassInit, and without it
    // the countdown would not be looked at.
    EnableClassCall(16);
    ZTK3ItemTemplateBomb* t = GetBombTemplate();
    m_bArmed = 1;
    // A delay of 2.5 s becomes 2560 ticks. Without a template the delay is 0, and the bomb goes
    // off in the first frame whose time is later than now.
    m_tExplosionTime = TIMETYPE(Now() + int32_t(std::lround((t ? t->m_fDelay : 0.0f) * 1024.0f)));
    EnablePickup(false);
    // The event camera shows the bomb: on a body that carries it (directly or in a case) as its
    // own event, kept and closed after 4 s; otherwise the bomb's event, which ends by itself.
    ZGEOM* holder = GetItemOwner();
    // Only one level of container is looked through. For a bomb in a case that nobody holds, the
    // carrier is null and the event below is pushed on the case instead.
    ZGEOM* carrier = holder && holder->IsA<ZTK3ItemContainer>() ? static_cast<ZItem*>(holder)->GetItemOwner() : holder;
    if (carrier && carrier->IsA<ZLNKOBJ>()) {
        m_lEventCamera = uint32_t(ZTK3CameraEventCameraClass::PushEvent(carrier->GetRef(), 3));
        m_tEventCameraOpened = TIMETYPE(Now());
    } else {
        ZTK3CameraEventCameraClass::PushEvent(holder ? holder->GetRef() : GetRef(), ZTK3CameraEventCameraClass::kEventBomb);
    }
}

void ZTK3ItemBomb::ExplodeNow(bool byShot)
{
    if (m_bExploded)
        return;
    if (byShot)
        if (ZTesker3* player = Player())
            player->RemoveBombFromArmedArray(this);
    EnableClassCall(16);
    // Set before any message goes out, so a further explode request arriving during those calls
    // returns at the check above.
    m_bExploded = 1;
    RemoveTriggerLine();
    Explode();
    if (ZGEOM* notified = GeomOf(m_rNotifyGeom))
        notified->SendCommand(s_msgExplodeBomb.Id(), nullptr, this);
}

void ZTK3ItemBomb::ClassFrameUpdate()
{
    ZTK3ItemWeapon::ClassFrameUpdate();
    // The weapon's update turns the frame call off once no shot is pending; a countdown, a
    // blast or an open event camera keeps it.
    if (m_bArmed || m_bExploding || m_lEventCamera)
        EnableClassCall(16);
    // The comparison is strict: the bomb goes off in the first frame after the stored tick, not on
    // it.
    if (m_bArmed && !m_bExploding && !m_bExploded && Now() > m_tExplosionTime.secs) {
        ZGEOM* holder = GetItemOwner();
        if (holder && holder->IsA<ZTK3ItemContainer>()) {
            auto* container = static_cast<ZTK3ItemContainer*>(holder);
            if (container->m_pBaseGeom)
                container->m_pBaseGeom->Hide(true);
            // The case goes out of play together with the bomb: hidden, not to be picked up and no
            // longer seeable. The bomb is taken out of it before Explode runs.
            container->EnablePickup(false);
            LeaveSeeables(container);
            container->RemoveItem(GetRef());
        } else if (holder && holder->IsA<ZTK3Actor>()) {
            // Carried by an actor but in neither hand: the bomb goes off where he stands.
            auto* actor = static_cast<ZTK3Actor*>(holder);
            if (actor->GetRHandItem() != this && actor->GetLHandItem() != this) {
                float mat[9], pos[3];
                // The actor's position is read first, then the bomb is detached, and only then
                // placed there. Explode takes the blast's centre from the bomb, so this must be
                // done before it.
                actor->GetRootTM(mat, pos);
                SetItemOwner(0, nullptr, true, true);
                SetRootTM(mat, pos);
            }
        }
        m_bExploded = 1;
        RemoveTriggerLine();
        Explode();
        if (ZGEOM* notified = GeomOf(m_rNotifyGeom))
            notified->SendCommand(s_msgExplodeBomb.Id(), nullptr, this);
    }
    // A countdown that ends in this call has just set the flag, so its first three targets are
    // processed in the same frame.
    if (m_bExploding)
        UpdateExplosion();
    // A save may hold any opening time: the difference is taken wide.
    if (m_lEventCamera && int64_t(Now()) - int64_t(m_tEventCameraOpened.secs) >= kEventCameraTicks) {
        ZTK3CameraEventCameraClass::PopEvent(int(m_lEventCamera));
        m_lEventCamera = 0;
    }
}

bool ZTK3ItemBomb::AddTarget(ZGEOM* geom)
{
    if (!geom || m_nTargets >= kMaxTargets)
        return false;
    // References are stored instead of pointers because the list lives across frames and saves;
    // each is resolved again when its turn comes.
    m_aTargets[m_nTargets++] = ZGEOMREF(geom->GetRef());
    return true;
}

void ZTK3ItemBomb::SortTargetsByDistance()
{
    float centre[3];
    RootPoint(this, centre);
    auto distance = [&centre](const ZGEOMREF& ref) {
        ZGEOM* geom = GeomOf(ref);
        // A reference that no longer resolves gets a huge distance and so sorts behind the real
        // targets.
        if (!geom)
            return 1e30f;
        float at[3];
        RootPoint(geom, at);
        const float d[3] = {at[0] - centre[0], at[1] - centre[1], at[2] - centre[2]};
        // The square root is left out because only the order counts, and squared distances sort
        // the same way.
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    };
    // The stable sort keeps targets at equal distance in the order they were gathered.
    std::stable_sort(m_aTargets, m_aTargets + std::min(m_nTargets, kMaxTargets),
                     [&](const ZGEOMREF& a, const ZGEOMREF& b) { return distance(a) < distance(b); });
}

void ZTK3ItemBomb::Explode()
{
    EnablePickup(false);
    if (m_pBaseGeom)
        m_pBaseGeom->Hide(true);
    LeaveSeeables(this);
    m_bExploded = 1;
    m_bExploding = 1;
    m_bArmed = 0;
    // The list starts empty here, before either search below adds to it.
    m_iNextTarget = 0;
    m_nTargets = 0;
    ZTK3ItemTemplateBomb* t = GetBombTemplate();
    // Without a template the radius is 0 and both searches are skipped, but the crowd and the
    // level are still told.
    const float r = t ? t->m_fOuterRadius : 0.0f;
    float mat[9], pos[3];
    GetMainItemRootTM(mat, pos);
    if (ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase; collision && r > 0.0f) {
        // Despite its name this matrix exchanges the first and third axes. The box has the same
        // half size on both, so its shape is unaffected.
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float centre[3] = {pos[0], pos[1] + r / 5.0f, pos[2]};
        // With r = 500 the centre is raised by 100 and the half height is 350, so the box runs
        // from 250 below the bomb to 450 above it and 500 to each side.
        const float half[3] = {r, 0.5f * r + r / 5.0f, r};
        ZBaseGeom* records[kMaxTargets];
        // The buffer limits the query to 30 records before they are filtered, so records that are
        // no blast targets use up room too.
        const unsigned found = collision->GetGeomsInBox(records, records + kMaxTargets, ZCollisionBase::kAnyTreeType,
                                                        identity, centre, half, ~0u, true, true, true);
        for (unsigned i = 0; i < found && i < kMaxTargets; ++i) {
            ZGEOM* geom = records[i] ? records[i]->m_pGeom : nullptr;
            if (geom != this && IsBlastTarget(geom))
                AddTarget(geom);
        }
    }
    // The window glass and shot-activated objects of the rooms the box touches, within R.
    {
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float centre[3] = {pos[0], pos[1] + r / 5.0f, pos[2]};
        const float half[3] = {r, 0.5f * r + r / 5.0f, r};
        ZROOM* rooms[kMaxRooms];
        const unsigned nRooms = r > 0.0f ? GetInnerRoomsLst(identity, centre, half, rooms, kMaxRooms) : 0;
        // The first room the blast touches hears it: no sound of its own, the blast's noise.
        if (nRooms > 0 && g_pSysInterface && g_pSysInterface->m_pSoundModule) {
            // The conversion to the room's space works in place, so it gets copies; pos must stay
            // in root space for the distance tests below.
            float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {pos[0], pos[1], pos[2]};
            rooms[0]->GetLocalMatPos(m, at);
            rooms[0]->AddSound3d(m, at, 0, kBlastNoise, int(GetRef()), 0);
        }
        for (unsigned i = 0; i < nRooms; ++i) {
            for (unsigned short id : {s_msgRoomShatterList.Id(), s_msgRoomShotActivateList.Id()}) {
                REFTAB* list = RoomList(rooms[i], id, this);
                // These geoms are not put through IsBlastTarget. UpdateExplosion chooses the
                // message for each by its type and events.
                for (int k = 0; list && k < list->Count() && m_nTargets < kMaxTargets; ++k) {
                    ZGEOM* geom = GeomOf(static_cast<unsigned long>(list->GetRefNr(k)));
                    if (!geom || geom == this)
                        continue;
                    // The control bit excludes geoms of the shot-activate list only; one from the
                    // shatter list is kept whatever its bit says.
                    if (id == s_msgRoomShotActivateList.Id() && geom->m_pBaseGeom &&
                        (geom->m_pBaseGeom->GetControl() & kShotActivateSkip))
                        continue;
                    float at[3];
                    RootPoint(geom, at);
                    // A room touched by the box may reach far beyond the blast, hence the distance
                    // test. Targets from the box query have none here: one in a corner, 500 along
                    // both sides, is 707 away and later gets a damage of 0.
                    if (Distance(at, pos) <= r)
                        AddTarget(geom);
                }
            }
        }
    }
    // The crowd around the blast reacts.
    int crowdRef = 0;
    // The reference stays 0 when the scene has no such value, which GeomOf turns into null. The
    // crowd's radius is a fixed 500, independent of the template's.
    if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowdRef))
        if (ZGEOM* crowd = GeomOf(unsigned(crowdRef)); crowd && crowd->IsA<ZHFlow>())
            static_cast<ZHFlow*>(crowd)->ExplodeBomb(pos, 500.0f);
    // Sorting has to wait until both searches are done, so that nearer targets are hit in earlier
    // frames whichever search found them.
    SortTargetsByDistance();
    ActivateEffect();
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->BombExploded(this);
}

void ZTK3ItemBomb::ActivateEffect()
{
    ZTK3ItemTemplateBomb* t = GetBombTemplate();
    ZGEOM* effect = t ? t->GetEffect() : nullptr;
    auto* root = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
    if (!effect || !root)
        return;
    float mat[9], pos[3];
    GetMainItemRootTM(mat, pos);
    // The effect belongs to the template, so a copy is played. It is put under the engine's root
    // and not under the bomb, which is hidden by now.
    ZGEOM* copy = CopyGeom(effect, nullptr, root, true);
    if (!copy)
        return;
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // The copy takes the bomb's position but not its rotation, and is placed before the room
    // assignment below, which depends on where it is.
    copy->SetRootTM(identity, pos);
    if (copy->m_pBaseGeom) {
        copy->m_pBaseGeom->MakeDynamic(true);
        copy->m_pBaseGeom->SetAutoRoomAssign(true);
        copy->m_pBaseGeom->AutoAssignToRooms();
    }
}

float ZTK3ItemBomb::DamageAt(float d)
{
    ZTK3ItemTemplateBomb* t = GetBombTemplate();
    if (!t)
        return 0.0f;
    const float r1 = t->m_fInnerRadius, r2 = t->m_fOuterRadius;
    if (d >= r2)
        return 0.0f;
    if (d < r1)
        return t->m_fDamage;
    // With radii 100 and 500 and a damage of 200, a distance of 300 gives 200 * (1 - 200 / 400) =
    // 100. The divisor is above 0 here: the checks above leave only r1 <= d < r2, so equal or
    // swapped radii do not get this far.
    return t->m_fDamage * (1.0f - (d - r1) / (r2 - r1));
}

bool ZTK3ItemBomb::Reaches(ZGEOM* target, const float* from, const float* to, ZROOM* const* rooms,
                           unsigned roomCount)
{
    // A target sharing a room with the bomb is reached without a line test, even behind an
    // obstacle.
    if (InRooms(target, rooms, roomCount))
        return true;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return true;  // no world to stand in the way
    const float length = Distance(to, from);
    // The line is drawn 10 units past the target point so that it does not stop just short of the
    // surface: a length of 100 is scaled by 1.1 to 110. At length 0 the scale is 0, which avoids a
    // division by zero.
    const float scale = length > 0.0f ? (length + 10.0f) / length : 0.0f;
    const float dir[3] = {(to[0] - from[0]) * scale, (to[1] - from[1]) * scale, (to[2] - from[2]) * scale};
    // The bomb itself is out of the test.
    const bool wasOut = m_pBaseGeom && (m_pBaseGeom->GetControl() & 2u);
    if (m_pBaseGeom && !wasOut)
        m_pBaseGeom->SetControl(2u, 0);
    SExtendedImpactInfo hit;
    const int hits = collision->CalcLineColi(hit, ZCollisionBase::kAnyTreeType, from, dir, true, kBlastLineMask, true, true);
    if (m_pBaseGeom && !wasOut)
        m_pBaseGeom->SetControl(0, 2u);
    // Hitting something is not enough: the record hit must be the target's own, otherwise another
    // object stands in between.
    return hits && hit.m_pRecord && hit.m_pRecord->m_pGeom == target;
}

void ZTK3ItemBomb::UpdateExplosion()
{
    ZROOM* rooms[kMaxRooms];
    unsigned roomCount = 0;
    // The rooms come from the bomb's own bounding box, not from the blast's. Without a base geom
    // the count stays 0 and the line test decides.
    if (m_pBaseGeom) {
        float mat[9], pos[3];
        GetRootTM(mat, pos);
        float centre[3] = {m_pBaseGeom->m_Cen[0], m_pBaseGeom->m_Cen[1], m_pBaseGeom->m_Cen[2]};
        GetRootPoint(centre);
        roomCount = GetInnerRoomsLst(mat, centre, m_pBaseGeom->m_Size, rooms, kMaxRooms);
    }
    for (int n = 0; n < kTargetsPerFrame; ++n) {
        // With 7 targets the calls process 3, 3 and 1, and the third call then finds the end and
        // clears the state. With 6, a third call is needed just to find the end.
        if (m_iNextTarget >= m_nTargets) {
            m_nTargets = 0;
            m_iNextTarget = 0;
            m_bExploding = 0;
            return;
        }
        ZGEOM* target = GeomOf(m_aTargets[m_iNextTarget]);
        // The index moves on before the target is looked at, so the skips below cannot get stuck
        // on one entry. A skipped target still uses one of the frame's three turns.
        ++m_iNextTarget;
        if (!target)
            continue;
        float from[3], to[3];
        RootPoint(this, from);
        TargetPoint(target, to);
        if (!Reaches(target, from, to, rooms, roomCount))
            continue;
        if (target->IsA<ZIKLNKOBJ>() || target->FindEvent("ExplosionController")) {
            // The player is spared by the one bomb of the oval office.
            if (target->IsA<ZTesker3>() && GetName() && SDL_strcasestr(GetName(), "Item_WW_ovaloffice_bomb"))
                continue;
            ApplyDamage(target, from, to);
        } else if (target->FindEvent("ShotActivate")) {
            // The splash message carries the vector from the bomb to the target in the first three
            // values, not a position.
            float line[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 100.0f};
            target->SendCommand(s_msgSplash.Id(), line, this);
        } else {
            SendDamageShatter(target, from);
        }
    }
}

bool ZTK3ItemBomb::ApplyDamage(ZGEOM* target, const float* from, const float* to)
{
    const float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const float damage = DamageAt(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    // A target at or beyond the outer radius is sent no message, and m_fLastDamage keeps its
    // earlier value.
    if (damage <= 0.0f)
        return false;
    // Stored before the message is sent, so it is already up to date while the target reacts.
    m_fLastDamage = damage;
    ProjectileHitEvent(damage, target, from, to);
    return true;
}

void ZTK3ItemBomb::ProjectileHitEvent(float damage, ZGEOM* target, const float* from, const float* to)
{
    if (!target)
        return;
    // A damage record (not a projectile's): the second word stays 0, so an actor takes the
    // amount and the kind as they are.
    COLI coli;
    for (int i = 0; i < 3; ++i) {
        coli.m_vStart[i] = from[i];
        coli.m_vSegment[i] = to[i] - from[i];
        coli.m_vHit[i] = to[i];
    }
    coli.m_rGeom = target->GetRef();
    if (target->IsA<ZIKLNKOBJ>()) {
        auto* body = static_cast<ZIKLNKOBJ*>(target);
        float at[3] = {0.0f, 0.0f, 0.0f};
        // The hit point moves to the random bone only if that bone's position is found; otherwise
        // it remains the point the blast line was aimed at.
        if (body->GetIKBonePos(BlastBone(body, Random()), at)) {
            body->GetRootPoint(at);
            for (int i = 0; i < 3; ++i)
                coli.m_vHit[i] = at[i];
        }
    }
    // The braces zero every field not set below. The record and the collision it points to live on
    // this stack frame, so a receiver may use them only during the call.
    ZTK3Damage record{};
    record.m_pHit = &coli;
    record.m_rWeapon = GetRef();
    record.m_rAttacker = GetRef();
    record.m_eKind = kDamageCrush;
    record.m_fAmount = damage;
    target->SendCommand(s_msgProjectileHit.Id(), &record, this);
}

void ZTK3ItemBomb::SendDamageShatter(ZGEOM* geom, const float point[3])
{
    if (!geom)
        return;
    // The point passed on is where the blast came from, not where the glass was hit.
    float data[4] = {point[0], point[1], point[2], 1.0f};
    geom->SendCommand(s_msgShatter.Id(), data, this);
}

void ZTK3ItemBomb::RemoveTriggerLine()
{
    SendCommand(s_msgRemoveTriggerLine.Id(), nullptr, this);
}

void ZTK3ItemBomb::ForgetPlacement()
{
    if (ZGEOM* spot = GeomOf(m_rPlacedOn))
        spot->SendCommand(s_msgShowPlaceBomb.Id(), nullptr, this);
    // Clearing the reference after the message makes a second call do nothing.
    m_rPlacedOn = ZGEOMREF(0);
}
