/*
 * Runs a mission built around a moving table: the level control takes messages, kills, heartbeats
 * and music, and a podium controller times the table's ride. Init clears the clocks and publishes
 * two references to the scene, then PostInit2 arms the player, connects the controller and finds
 * the post filters. Messages to Command either go on to the controller or begin the end movie.
 * During a ride the controller's FrameUpdate closes the trap door, draws the camera away, and at
 * the end has its owner blacken the picture before another scene is loaded. The controller reports
 * back through the owner's m_bTableMoving.
 */
#include "game/campaign/tk3levelcontrolm13.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/scene/listgroup.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <limits>

namespace {

using C13 = ZTK3LevelControlM13;
using MC13 = ZMusicController;
using EMusicM13 = ZMusicController::EType;
using RTP::kMember;
constexpr unsigned kM13Scene = RTP::kSceneStream;
constexpr unsigned kM13Save = RTP::kSaveStream;

const ZLevelControlRegistration<ZTK3LevelControlM13> s_M13Registration("ZBoxPrimitive_LevelControlM13", "LevelControlM13");

ZMessageResolver s_msgM13TeskerGetUp("TeskerGetUp");
ZMessageResolver s_msgM13TriggerHumanShield("TriggerHumanShield");
// Two different ends: on "CutEnd" Command starts the end movie, and "CutSequence_End" is what that
// movie answers when it is over.
ZMessageResolver s_msgM13CutSequenceEnd("CutEnd");
ZMessageResolver s_msgM13CutSceneEnd("CutSequence_End");
ZMessageResolver s_msgM13CheatZombie("cheatzombie");
ZMessageResolver s_msgM13IntoOven("podiumintooven");
ZMessageResolver s_msgM13Lower("lowerpodium");
ZMessageResolver s_msgM13Activate("activate");
ZMessageResolver s_msgM13FrameStart("framestart");
ZMessageResolver s_msgM13FrameEnd("frameend");
ZMessageResolver s_msgM13KillCut("cutsequence_startscene");

// The value belongs to m_SoundOwner and not directly to the class, so the property needs these
// functions in place of a member pointer.
void GetM13SoundSet(C13& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM13SoundSet(C13& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The base members first, then the scene's and the saved entries interleaved (each stream reads
// its own, in list order).
const RTP::ZPropertyBase s_M13TableMoving = {nullptr, nullptr, kM13Save, kMember<&C13::m_bTableMoving>};
const RTP::ZPropertyBase s_M13EndCut = {&s_M13TableMoving, nullptr, kM13Scene, kMember<&C13::m_rEndCutSequence>};
const RTP::ZPropertyBase s_M13KillCutTime = {&s_M13EndCut, nullptr, kM13Save, kMember<&C13::m_fKillCutTime>};
const RTP::ZPropertyBase s_M13KillCount = {&s_M13KillCutTime, nullptr, kM13Save, kMember<&C13::m_iKillCount>};
const RTP::ZPropertyBase s_M13KillCut = {&s_M13KillCount, nullptr, kM13Scene, kMember<&C13::m_rKillCutReceiver>};
const RTP::ZPropertyBase s_M13Shield = {&s_M13KillCut, nullptr, kM13Save, kMember<&C13::m_bTriggerHumanShield>};
const RTP::ZPropertyBase s_M13Priest = {&s_M13Shield, nullptr, kM13Scene, kMember<&C13::m_rPriest>};
const RTP::ZPropertyBase s_M13Tracked = {&s_M13Priest, nullptr, kM13Save, kMember<&C13::m_vLastTrackedPos>};
const RTP::ZPropertyBase s_M13Extra2 = {&s_M13Tracked, nullptr, kM13Scene, kMember<&C13::m_rExtraRef2>};
const RTP::ZPropertyBase s_M13Extra1 = {&s_M13Extra2, nullptr, kM13Scene, kMember<&C13::m_rExtraRef1>};
const RTP::ZPropertyBase s_M13Boost = {&s_M13Extra1, nullptr, kM13Save, kMember<&C13::m_fHeartBeatBoost>};
const RTP::ZPropertyBase s_M13Target = {&s_M13Boost, nullptr, kM13Scene, kMember<&C13::m_rTarget>};
const RTP::ZPropertyBase s_M13LastBeat = {&s_M13Target, nullptr, kM13Save, kMember<&C13::m_fLastHeartBeat>};
const RTP::ZPropertyBase s_M13Heart = {&s_M13LastBeat, nullptr, kM13Scene, kMember<&C13::m_aHeartBeatSound>};
const RTP::ZPropertyBase s_M13GetUpTime = {&s_M13Heart, nullptr, kM13Save, kMember<&C13::m_fGetUpTime>};
const RTP::ZPropertyBase s_M13TrapDoor = {&s_M13GetUpTime, nullptr, kM13Scene, kMember<&C13::m_rTrapDoor>};
const RTP::ZPropertyBase s_M13GetUp = {&s_M13TrapDoor, nullptr, kM13Save, kMember<&C13::m_bGetUpStarted>};
const RTP::ZPropertyBase s_M13Awake = {&s_M13GetUp, nullptr, kM13Save, kMember<&C13::m_bAwake>};
const RTP::ZPropertyBase s_M13Table = {&s_M13Awake, nullptr, kM13Scene, kMember<&C13::m_rTable>};
const RTP::ZPropertyBase s_M13First = {&s_M13Table, nullptr, kM13Save, kMember<&C13::m_bFirstFrame>};
const RTP::ZPropertyBase s_M13Splash = {&s_M13First, nullptr, kM13Scene, kMember<&C13::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M13Boxes = {&s_M13Splash, nullptr, kM13Scene, kMember<&C13::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M13Device = {&s_M13Boxes, nullptr, kM13Scene, kMember<&C13::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M13Sounds = {&s_M13Device, nullptr, kM13Scene, RTP::kAccessor<&GetM13SoundSet, &SetM13SoundSet>};
const RTP::ZPropertyBase s_M13ExtraItems = {&s_M13Sounds, nullptr, kM13Scene, kMember<&C13::m_ExtraItems>};
const RTP::ZPropertyBase s_M13Start = {&s_M13ExtraItems, nullptr, kM13Scene, kMember<&C13::m_StartItems>};

bool M13InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// Follows a scene value to a geom and on to one of its events. The result is null when a step
// fails or the event is of another class, so callers must test it.
template <class T>
T* M13SceneEvent(const char* value, const char* event)
{
    ZGEOM* geom = LevelMission::Geom(LevelMission::SceneRef(value));
    return geom ? dynamic_cast<T*>(geom->FindEvent(event)) : nullptr;
}

ZGEOM* M13CameraGeom()
{
    ZTesker3* player = LevelMission::Player();
    return player && player->m_pCameraController ? player->m_pCameraController->m_pGeom : nullptr;
}

// The receiver gets the address of a parameter, which is gone when the call returns.
void M13SendInt(ZGEOM* target, unsigned short id, int32_t value)
{
    if (target)
        target->SendCommand(id, &value, nullptr);
}

// The dual pair from the carried start weapon: both hands full and chambered, and the start
// ammunition set (not added to).
void M13EquipDualPair(ZTesker3* player, ZTK3ItemWeapon* item)
{
    player->DualWeaponsEquip(item->GetRef(), false, true);
    // The hands are asked again after the equip call, because that call decides what they hold. An
    // empty hand gives null here.
    auto* right = dynamic_cast<ZTK3ItemWeapon*>(player->GetRHandItem());
    auto* left = dynamic_cast<ZTK3ItemWeapon*>(player->GetLHandItem());
    // Both hands must hold a dual weapon; if one does not, neither is changed.
    if (right && left && ZTesker3::IsDualWeapon(right) && ZTesker3::IsDualWeapon(left)) {
        // Upgrades are removed before the magazine size is asked for, so the fill below goes by
        // the plain weapon.
        for (ZTK3ItemWeapon* weapon : {item, right, left})
            if (auto* custom = dynamic_cast<ZTK3ItemWeaponCustom*>(weapon))
                custom->ClearUpgrades();
        for (ZTK3ItemWeapon* hand : {right, left}) {
            hand->SetProjectilesInMagazine(hand->GetProjectilesPerMagazine());
            hand->SetBulletInChamber(true);
        }
    }
    // This runs even when the pair was not equipped, so the ammunition does not depend on the
    // hands. A weapon without an ammunition template gets none.
    if (ZItemTemplateAmmo* ammoTemplate = item->GetAmmoTemplate()) {
        if (ZItemAmmo* ammo = player->GetInventoryAmmo(ammoTemplate)) {
            ammo->SetNrProjectiles(ZTK3LevelControlM13::kStartAmmo);
        } else if (ZItem* made = ammoTemplate->CreateItem(right, 0x4954454D, false, false)) {
            // The count is set before the item is handed over, so the inventory receives it
            // already filled.
            if (auto* madeAmmo = dynamic_cast<ZItemAmmo*>(made))
                madeAmmo->SetNrProjectiles(ZTK3LevelControlM13::kStartAmmo);
            unsigned long ref = made->GetRef();
            LevelMission::Send(nullptr, player->GetRef(), "MSG_ADDITEMTOINVENTORY", &ref);
            // The item was created as an object of its own and is hidden once it has been handed
            // to the player.
            made->Hide(true);
        }
    }
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM13::Info = {&s_M13Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM13"};

ZTK3LevelControlM13::ZTK3LevelControlM13()
{
    m_PodiumController.m_fMoveEndTime = 0;
}

// The controller's state follows the base data in save games only, so LoadObject must make the
// same test and keep the same order.
void ZTK3LevelControlM13::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    if (M13InSaveGame(stream))
        m_PodiumController.LoadSave(stream);
}

void ZTK3LevelControlM13::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    if (!M13InSaveGame(stream) || stream.IsFailed())
        return;
    // Reading goes into a copy, so a stream that fails halfway leaves the live controller as it
    // was. Copying the live one first also keeps the members that are not in the stream, such as
    // the owner and the geoms.
    ZPodiumController read = m_PodiumController;
    read.LoadSave(stream);
    if (stream.IsFailed())
        return;
    m_PodiumController = read;
    // A damaged image must not leave the struggle's clocks unusable.
    for (float* f : {&m_fGetUpTime, &m_fLastHeartBeat, &m_fHeartBeatBoost, &m_fKillCutTime})
        if (!std::isfinite(*f))
            *f = -10.0f;
    for (float& f : m_vLastTrackedPos)
        if (!std::isfinite(f))
            f = 0.0f;
}

// One routine serves both directions, so saving and loading cannot drift apart. Changing the order
// or a field's type makes earlier saves unreadable by it.
void ZPodiumController::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("m_bMoving", m_bMoving);
    stream.Exchange("m_fMoveEndTime", m_fMoveEndTime);
    stream.Exchange("m_bTrapDoorClosed", m_bTrapDoorClosed);
    stream.Exchange("m_bTeskerOnTable", m_bTeskerOnTable);
    stream.Exchange("m_vCameraTargetPos", m_vCameraTargetPos);
    stream.Exchange("m_vCameraFocusPos", m_vCameraFocusPos);
}

// Prepares a fresh run after the base start and after the level is entered.
void ZTK3LevelControlM13::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M13");
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        game->m_LevelLinking.ClearSuitcase();
    // The scene receives the references as plain numbers, so its scripts can find the table and
    // the priest by these names.
    if (g_pEngineData && g_pEngineData->GetSceneCom()) {
        g_pEngineData->GetSceneCom()->SetVal("M13Table", int(m_rTable.m_rRef), eCOMTypeLong);
        g_pEngineData->GetSceneCom()->SetVal("M13Priest", int(m_rPriest.m_rRef), eCOMTypeLong);
    }
    m_fHeartBeatBoost = 0.0f;
    m_bTableMoving = false;
    // The value -10 lies before the game clock's start, so at time 0 the last beat already counts
    // as 10 s old.
    m_fGetUpTime = -10.0f;
    m_fLastHeartBeat = -10.0f;
    // This flag is not part of the saved state and has to be reset here.
    m_PodiumController.m_bEndShown = false;
}

void ZTK3LevelControlM13::Init2()
{
    ZTK3LevelControl::Init2();
    SetTargetNum(m_rTarget, 1);
}

// A scene without a table gets neither the weapons nor a connected controller, but its post
// filters are set up all the same.
void ZTK3LevelControlM13::PostInit2()
{
    ZTK3LevelControl::PostInit2();
    if (m_rTable.m_rRef) {
        StartDualWeapons();
        m_PodiumController.Setup(this, m_rTable, m_rTrapDoor);
    }
    SetupPostFilters();
}

// Only the first start item is looked at, and it must be a weapon template; an empty list or
// another kind of item ends the work here.
void ZTK3LevelControlM13::StartDualWeapons()
{
    ZTesker3* player = LevelMission::Player();
    ZGEOM* first = m_StartItems.Count() > 0 ? ZGEOM::RefToPtr(m_StartItems.GetRefNr(0)) : nullptr;
    if (!player || !dynamic_cast<ZTK3ItemTemplateWeapon*>(first))
        return;
    const ETK3ItemType kind = ZTK3ItemTool::GetTK3Type(first->GetName() ? first->GetName() : "<NONAME>");
    // The display shows the start weapon's kind whether or not he carries one.
    if (auto* item = dynamic_cast<ZTK3ItemWeapon*>(player->GetItemInInventory(kind)))
        M13EquipDualPair(player, item);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionGetItem(kind);
}

// The base runs before the reset, so tracks 34 and 60 make up the whole action list.
void ZTK3LevelControlM13::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC13& music = m_MusicController;
    music.ResetActionList();
    music.AddToPlayList(MC13::eAction, EMusicM13(34), 0, 1.5f, 3.0f, 0.0f);
    music.AddToPlayList(MC13::eAction, EMusicM13(60), 0, 1.5f, 3.0f, 0.0f);
    music.m_pLocationCallback = &MusicCallBackLocation13;
    music.m_pStoppedCallback = &MusicCallBackStopped13;
}

// Location 0 only sets a fade-out. Elsewhere the general handler is asked first, and location 1
// gets a list of its own only when that handler declines.
ZMusicController::eLocationCallBack ZTK3LevelControlM13::MusicCallBackLocation13(MC13& music, unsigned location)
{
    if (location == 0) {
        music.SetFadeOut(6.0f);
        return MC13::eAccept;
    }
    // The handler fills this in, and it is used only when the handler says it has decided.
    MC13::eLocationCallBack decided = MC13::eAccept;
    if (music.GeneralLocationMusicHandler(decided))
        return decided;
    if (location != 1)
        return MC13::eKeep;
    // The order of these calls is the order of the list: 52, 44, a silence of 120, then 44 again.
    music.AddToPlayList(MC13::eLocation, EMusicM13(52), 0, 1.0f, 2.0f, 0.0f);
    music.AddToPlayList(MC13::eLocation, EMusicM13(44), 0, 1.0f, 2.0f, 0.0f);
    music.AddSilenceToPlayList(MC13::eLocation, 120.0f);
    music.AddToPlayList(MC13::eLocation, EMusicM13(44), 0, 1.0f, 2.0f, 0.0f);
    return MC13::eAccept;
}

// Music that stops while the controller is in action mode bars that mode, so the next action track
// does not follow on.
void ZTK3LevelControlM13::MusicCallBackStopped13(MC13& music, int /*id*/)
{
    if (music.GetMode() == MC13::eAction)
        music.PreventActionMode(true);
}

void ZTK3LevelControlM13::MissionCompleted2()
{
    // Cleared before the base completes the mission, so the base no longer finds a suitcase to
    // carry over.
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        game->m_LevelLinking.ClearSuitcase();
    ZTK3LevelControl::MissionCompleted2();
}

// The base handles each message first, and 0 is returned for all of them.
int ZTK3LevelControlM13::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    if (msg == s_msgM13TriggerHumanShield.Id()) {
        m_bTriggerHumanShield = true;
    } else if (msg == s_msgM13CheatZombie.Id()) {
        // The list and its count are looked at again on each pass, since a receiver may change
        // them. References that no longer lead to a geom are skipped.
        ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance;
        for (int i = 0; tracked && tracked->m_pMembers && i < tracked->m_pMembers->Count(); ++i)
            if (ZGEOM* geom = ZGEOM::RefToPtr(tracked->m_pMembers->GetRefNr(i)))
                geom->SendCommand(s_msgM13CheatZombie.Id(), nullptr, nullptr);
    } else if (msg == s_msgM13IntoOven.Id()) {
        m_PodiumController.PodiumIntoOven();
    } else if (msg == s_msgM13Lower.Id()) {
        // The mission's own filter is blended out before the table goes down, so it does not lie
        // over the ride.
        if (m_pOwnPlayerPostFilter && m_pOwnPFSet)
            m_pOwnPFSet->SetfPriorityBlend(0.0f);
        m_PodiumController.LowerPodium();
    } else if (msg == s_msgM13CutSequenceEnd.Id()) {
        // The end movie takes both values as the data itself: the geom it answers
        // "CutSequence_End" when it ends, and its disable-render value (1: the scene is not
        // drawn while the movie waits to start).
        const uintptr_t own = m_pGeom ? m_pGeom->GetRef() : 0;
        LevelMission::Send(m_pGeom, m_rEndCutSequence, "CutSequence_StartScene", reinterpret_cast<void*>(own));
        LevelMission::Send(m_pGeom, m_rEndCutSequence, "SetDisableRender", reinterpret_cast<void*>(uintptr_t(1)));
        // The picture goes black and the interface away while the movie is getting ready.
        SetBlackPostFilter();
        if (ZGui::Instance())
            ZGui::Instance()->Disable(false);
        if (ZOSD* osd = ZOSD::Instance())
            osd->DrawOSD(false, false, false);
        if (ZTesker3* player = LevelMission::Player())
            player->m_bCameraModeSwitchAllowed = false;
    } else if (msg == s_msgM13CutSceneEnd.Id()) {
        // Only noted here; the message handler itself does not start the credits.
        m_bCreditsPending = true;
    }
    return 0;
}

// Compares the count from before this kill. With a limit of 3, the first three kills see 0, 1 and
// 2 and return, and the fourth completes the objective. Each kill after that passes too and sets
// the time again.
void ZTK3LevelControlM13::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    const int32_t before = m_iKillCount;
    // A restored count may already sit at the top of its range.
    if (m_iKillCount < std::numeric_limits<int32_t>::max())
        ++m_iKillCount;
    if (before < kKillsBeforeCut)
        return;
    CompleteObjective(1, true);
    // The time lies 5 s ahead on the game clock: at tick 20480 it becomes 25.0.
    m_fKillCutTime = float(LevelMission::NowTicks()) / 1024.0f + 5.0f;
    // The receiver gets this geom's reference through the address of a local, valid only during
    // the call.
    unsigned long own = m_pGeom ? m_pGeom->GetRef() : 0;
    LevelMission::Send(nullptr, m_rKillCutReceiver, s_msgM13KillCut.Id(), &own);
}

// Plays one beat and sets the boost from the missing hit points. With 20 of 100 left, and that
// share below kBoostBelow, the boost becomes 80. Above the limit the earlier boost stays as it
// was.
void ZTK3LevelControlM13::TriggerHeartBeat(float now, float maxHitPoints, float hitPoints)
{
    m_fLastHeartBeat = now;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "campaign: M13 heartbeat at %.3f s, %.2f of %.0f hit points", double(now),
                 double(hitPoints), double(maxHitPoints));
    ZTesker3* player = LevelMission::Player();
    // The beat plays in the player's group, at his place within it.
    ZGEOM* parent = player ? player->ParentGroup() : nullptr;
    // Without a sound, or a parent that is a group, the beat is silent, but its time and the boost
    // are still handled.
    if (m_aHeartBeatSound && parent && parent->IsA<ZGROUP>()) {
        float m[9], p[3];
        player->GetMatPos(m, p);
        static_cast<ZGROUP*>(parent)->AddSound3d(m, p, int(m_aHeartBeatSound), 0, 0, 0);
    }
    // A maximum of 0 or less has no share to compare; the wake-up handles it.
    if (maxHitPoints > 0.0f && hitPoints / maxHitPoints < kBoostBelow)
        m_fHeartBeatBoost = maxHitPoints - hitPoints;
}

// Finds the filters once and keeps the pointers, any of which may be null. It has to run before
// SetBlackPostFilter can have an effect.
void ZTK3LevelControlM13::SetupPostFilters()
{
    m_pOwnPFCollection = M13SceneEvent<ZPostFilterCollectionEvent>("InventoryPFCollection", "PostFilterCollection");
    ZGEOM* camera = M13CameraGeom();
    m_pOwnPlayerPostFilter = camera ? dynamic_cast<ZPostFilterEvent*>(camera->FindEvent("PostFilter")) : nullptr;
    m_pOwnPFSet = M13SceneEvent<ZPostFilterSetEvent>("InventoryPFSet", "PostFilterSet");
    if (!m_pOwnPFSet)
        return;
    // Entry 1 of the collection is the usual filter, while SetBlackPostFilter takes entry 0.
    // Without a collection the set is given 0.
    m_pOwnPFSet->SetiPrim(m_pOwnPFCollection ? int32_t(m_pOwnPFCollection->GetPostfilterIndex(1)) : 0);
    m_pOwnPFSet->SetPriority(2);
}

// Switches the set to the collection's first entry at full blend. It does nothing unless both the
// player's filter and the set were found.
void ZTK3LevelControlM13::SetBlackPostFilter()
{
    if (!m_pOwnPlayerPostFilter || !m_pOwnPFSet)
        return;
    if (ZTesker3* player = LevelMission::Player())
        player->DeactivateDeathSequencePostFilter();
    m_pOwnPFSet->SetiPrim(m_pOwnPFCollection ? int32_t(m_pOwnPFCollection->GetPostfilterIndex(0)) : 0);
    m_pOwnPFSet->SetPriority(2);
    m_pOwnPFSet->SetfPriorityBlend(1.0f);
}

// Turns the references into pointers once and starts with the player lying on an open, resting
// table. Either geom may be null, and the code that uses them tests for it.
void ZPodiumController::Setup(ZTK3LevelControlM13* owner, unsigned long table, unsigned long trapDoor)
{
    m_pOwner = owner;
    m_pTable = LevelMission::Geom(table);
    m_pTrapDoor = LevelMission::Geom(trapDoor);
    m_bTrapDoorClosed = false;
    m_bMoving = false;
    m_bTeskerOnTable = true;
}

// Starts one ride over a range of animation frames. A call during a ride is ignored, so neither
// the range nor the end time can change midway.
void ZPodiumController::MovePodium(int32_t startFrame, int32_t endFrame)
{
    if (m_bMoving)
        return;
    // Both ends of the range are sent before the activation, so the table starts with the new
    // frames.
    M13SendInt(m_pTable, s_msgM13FrameStart.Id(), startFrame);
    M13SendInt(m_pTable, s_msgM13FrameEnd.Id(), endFrame);
    if (m_pTable)
        m_pTable->SendCommand(s_msgM13Activate.Id(), nullptr, nullptr);
    m_bMoving = true;
    // The ride is timed by the clock alone, so it also ends when there is no table to animate.
    m_fMoveEndTime = LevelMission::NowTicks() + kMoveTicks;
    if (m_pOwner)
        m_pOwner->m_bTableMoving = true;
    ZTesker3* player = LevelMission::Player();
    // The rest concerns the player's view, and an empty table needs none of it.
    if (!m_bTeskerOnTable || !player)
        return;
    player->ActivateDeathSequencePostFilter();
    if (ZOSD* osd = ZOSD::Instance())
        osd->DrawOSD(false, false, false);
    float m[9];
    // The camera will look at the player's place and head for a point beside and above it: from
    // (1000, 0, 50) the target is (700, 300, 50).
    player->GetRootTM(m, m_vCameraFocusPos);
    const float offset[3] = {-300.0f, 300.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
        m_vCameraTargetPos[i] = m_vCameraFocusPos[i] + offset[i];
    ZGEOM* camera = M13CameraGeom();
    if (!camera || !player->m_pCameraController)
        return;
    float cm[9], cp[3], focus[3];
    camera->GetRootTM(cm, cp);
    // The first focus lies 200 units along the camera's present axis, so the new camera mode
    // begins with the view it already has.
    for (int i = 0; i < 3; ++i)
        focus[i] = cp[i] + 200.0f * cm[i];
    player->m_pCameraController->SetAndActivatePositionalCamera(cp, focus);
}

void ZPodiumController::CloseTrapDoor()
{
    // Set even without a trap door, so FrameUpdate asks for the closing only once per Setup.
    m_bTrapDoorClosed = true;
    if (m_pTrapDoor)
        LevelMission::SendRecursive(nullptr, m_pTrapDoor->GetRef(), s_msgM13Activate.Id());
}

// Works through the ride by the time left: first the door closes, then the camera gives way to the
// ending, and last the ride is marked as over. Nothing happens between rides.
void ZPodiumController::FrameUpdate()
{
    if (!m_bMoving)
        return;
    // In 64 bits: a restored end time may lie anywhere in its range.
    const int64_t now = LevelMission::NowTicks();
    const int64_t end = m_fMoveEndTime;
    // Times are counted back from the end, so with an end at tick 10240 and a margin of 2048 the
    // door closes on the first frame after tick 8192.
    if (now > end - kTrapDoorTicks && !m_bTrapDoorClosed)
        CloseTrapDoor();
    ZTesker3* player = LevelMission::Player();
    if (now > end - kEndTicks) {
        if (m_bTeskerOnTable) {
            // The ending takes two passes: the first blackens the picture, and a later one changes
            // the scene, so the change is not seen.
            if (m_bEndShown) {
                if (g_pEngineData) {
                    g_pEngineData->UnloadScene();
                    g_pEngineData->LoadScene("TeskerAshentally");
                }
                if (player && player->m_pCameraController)
                    player->m_pCameraController->PopCameraMode(0);
            } else {
                if (m_pOwner)
                    m_pOwner->SetBlackPostFilter();
                m_bEndShown = true;
            }
        }
    } else if (m_bTeskerOnTable && player && player->m_pCameraController) {
        if (ZGEOM* camera = M13CameraGeom()) {
            float cm[9], p[3], f[3];
            camera->GetRootTM(cm, p);
            for (int i = 0; i < 3; ++i) {
                // Each frame covers 2% of what is left: 300 units away, the camera moves 6, then
                // 5.88. It slows as it nears the point and cannot pass it, and its speed depends
                // on the frame rate.
                p[i] += 0.02f * (m_vCameraTargetPos[i] - p[i]);
                f[i] = p[i] + 200.0f * cm[i];
                // The focus is built from the camera's new place and present axis, then drawn 2%
                // towards the player, so the view turns gradually.
                f[i] += 0.02f * (m_vCameraFocusPos[i] - f[i]);
            }
            // Moved where it stands: pushing the mode again each frame would crowd the modes
            // under it off the stack.
            player->m_pCameraController->SetPositionalCameraPos(p, f);
        }
    }
    // On the end tick itself the ride still counts as running. Both flags are cleared together, so
    // the owner and the controller agree and MovePodium accepts a new ride.
    if (now > m_fMoveEndTime) {
        m_bMoving = false;
        if (m_pOwner)
            m_pOwner->m_bTableMoving = false;
    }
}
