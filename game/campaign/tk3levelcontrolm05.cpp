/*
 * Runs the rules of mission M05: guard alarms that lead to one call for backup, the timed burning,
 * the garage door, the darts, the necklace and the music that goes with them. Init sets the
 * counters and looks up message ids, Init2 prepares the garage door and closes it, and FrameUpdate
 * then moves door, camera flash and burning on. Messages arrive in Command, which compares them
 * with those ids, so Init has to come first. Alarm messages and killed agents both end in
 * GetMoreGuards, which succeeds once per Init.
 */
#include "game/campaign/tk3levelcontrolm05.h"

#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/events/action.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zboxprim.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/render/drawbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3audioevents.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/objects/cuiaction.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/tesker3.h"
#include "host/settings.h"

#include <cmath>
#include <cstring>

namespace {

using M05 = ZTK3LevelControlM05;
using EMusic05 = ZMusicController::EType;
constexpr unsigned kM05Scene = RTP::kSceneStream;
constexpr unsigned kM05Save = RTP::kSaveStream;

// Defined at namespace scope, so the class is registered during static initialisation without a
// call from elsewhere.
const ZLevelControlRegistration<ZTK3LevelControlM05> s_M05Registration("ZBoxPrimitive_LevelControlM05", "LevelControlM05");

ZMessageResolver s_msgM05Activate("Activate");
ZMessageResolver s_msgM05Deactivate("Deactivate");
ZMessageResolver s_msgM05RemoveItem("MSG_REMOVEITEMFROMINVENTORY");
ZMessageResolver s_msgM05AddItem("MSG_ADDITEMTOINVENTORY");
ZMessageResolver s_msgM05ActionHide("ActionHide");
ZMessageResolver s_msgM05ActionShow("ActionShow");
ZMessageResolver s_msgM05BurnWife("evm05_burnwife");
ZMessageResolver s_msgM05SwapWife("evm05_swapwifemodel");
ZMessageResolver s_msgM05StopBurnWife("evm05_stopburnwife");
ZMessageResolver s_msgM05BBQFire("evm05_bbqfire");
ZMessageResolver s_msgM05PickupDarts("m05_pickupdarts");
ZMessageResolver s_msgM05OpenGarage("m05_opengaragedoor");
ZMessageResolver s_msgM05CloseGarage("m05_closegaragedoor");
ZMessageResolver s_msgM05KnockOnDoor("m05_knockondoor");
ZMessageResolver s_msgM05PourFluid("m05_pourfluid");

// These pairs serve values the table cannot reach as plain members: one sits inside m_SoundOwner,
// the other is an enum stored as an integer. The garage setter accepts whatever number it gets;
// LoadObject checks the range afterwards.
void GetM05SoundSet(M05& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM05SoundSet(M05& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }
void GetM05Garage(M05& c, int32_t& v) { v = c.m_eGarageState; }
void SetM05Garage(M05& c, const int32_t& v) { c.m_eGarageState = M05::EGarageState(v); }

// The entries form a linked list in which each points to the one above it. Info starts at the
// last, so the walk runs from the start items up to this one, whose null link ends it. A new entry
// has to be linked into the chain or it will not be reached.
const RTP::ZPropertyBase s_M05Necklace = {nullptr, nullptr, kM05Save, RTP::kMember<&M05::m_bNecklaceTaken>};
const RTP::ZPropertyBase s_M05Interval = {&s_M05Necklace, nullptr, kM05Save, RTP::kMember<&M05::m_fBurnTickInterval>};
const RTP::ZPropertyBase s_M05NextTick = {&s_M05Interval, nullptr, kM05Save, RTP::kMember<&M05::m_fNextBurnTick>};
const RTP::ZPropertyBase s_M05GasolineEnd = {&s_M05NextTick, nullptr, kM05Save, RTP::kMember<&M05::m_fGasolineEnd>};
const RTP::ZPropertyBase s_M05BurnEnd = {&s_M05GasolineEnd, nullptr, kM05Save, RTP::kMember<&M05::m_fBurnEnd>};
const RTP::ZPropertyBase s_M05Burning = {&s_M05BurnEnd, nullptr, kM05Save, RTP::kMember<&M05::m_bBurning>};
const RTP::ZPropertyBase s_M05GarageState = {&s_M05Burning, nullptr, kM05Save, RTP::kAccessor<&GetM05Garage, &SetM05Garage>};
// From here down the entries are scene data, mainly references and lists. Those above are state
// that changes during play and goes to the save stream.
const RTP::ZPropertyBase s_M05NavBox = {&s_M05GarageState, nullptr, kM05Scene, RTP::kMember<&M05::m_rGarageNavBox>};
const RTP::ZPropertyBase s_M05Moving = {&s_M05NavBox, nullptr, kM05Scene, RTP::kMember<&M05::m_rGarageMovingGeom>};
const RTP::ZPropertyBase s_M05DartsItem = {&s_M05Moving, nullptr, kM05Scene, RTP::kMember<&M05::m_rDartsInventoryItem>};
const RTP::ZPropertyBase s_M05Darts = {&s_M05DartsItem, nullptr, kM05Scene, RTP::kMember<&M05::m_rDartsWeapon>};
const RTP::ZPropertyBase s_M05Flash = {&s_M05Darts, nullptr, kM05Scene, RTP::kMember<&M05::m_rCameraFlash>};
const RTP::ZPropertyBase s_M05Camera = {&s_M05Flash, nullptr, kM05Scene, RTP::kMember<&M05::m_rCameraItem>};
const RTP::ZPropertyBase s_M05Spare2 = {&s_M05Camera, nullptr, kM05Scene, RTP::kMember<&M05::m_rSpareRef2>};
const RTP::ZPropertyBase s_M05ActionGeom = {&s_M05Spare2, nullptr, kM05Scene, RTP::kMember<&M05::m_rGarageActionGeom>};
const RTP::ZPropertyBase s_M05Door = {&s_M05ActionGeom, nullptr, kM05Scene, RTP::kMember<&M05::m_rGarageDoor>};
const RTP::ZPropertyBase s_M05BBQ = {&s_M05Door, nullptr, kM05Scene, RTP::kMember<&M05::m_rBBQFire>};
const RTP::ZPropertyBase s_M05Burnt = {&s_M05BBQ, nullptr, kM05Scene, RTP::kMember<&M05::m_rBurntWifeModel>};
const RTP::ZPropertyBase s_M05Wife = {&s_M05Burnt, nullptr, kM05Scene, RTP::kMember<&M05::m_rWife>};
const RTP::ZPropertyBase s_M05Target = {&s_M05Wife, nullptr, kM05Scene, RTP::kMember<&M05::m_rTarget>};
const RTP::ZPropertyBase s_M05Spare1 = {&s_M05Target, nullptr, kM05Scene, RTP::kMember<&M05::m_rSpareRef1>};
const RTP::ZPropertyBase s_M05Caller2 = {&s_M05Spare1, nullptr, kM05Scene, RTP::kMember<&M05::m_rBackupCaller2>};
const RTP::ZPropertyBase s_M05Caller1 = {&s_M05Caller2, nullptr, kM05Scene, RTP::kMember<&M05::m_rBackupCaller1>};
const RTP::ZPropertyBase s_M05Fire = {&s_M05Caller1, nullptr, kM05Scene, RTP::kMember<&M05::m_lstFireEmitters>};
const RTP::ZPropertyBase s_M05Gasoline = {&s_M05Fire, nullptr, kM05Scene, RTP::kMember<&M05::m_lstGasolineEmitters>};
const RTP::ZPropertyBase s_M05Emitters = {&s_M05Gasoline, nullptr, kM05Scene, RTP::kMember<&M05::m_lstBurnEmitters>};
const RTP::ZPropertyBase s_M05Splash = {&s_M05Emitters, nullptr, kM05Scene, RTP::kMember<&M05::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M05Boxes = {&s_M05Splash, nullptr, kM05Scene, RTP::kMember<&M05::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M05Device = {&s_M05Boxes, nullptr, kM05Scene, RTP::kMember<&M05::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M05Sounds = {&s_M05Device, nullptr, kM05Scene, RTP::kAccessor<&GetM05SoundSet, &SetM05SoundSet>};
const RTP::ZPropertyBase s_M05Extra = {&s_M05Sounds, nullptr, kM05Scene, RTP::kMember<&M05::m_ExtraItems>};
const RTP::ZPropertyBase s_M05Start = {&s_M05Extra, nullptr, kM05Scene, RTP::kMember<&M05::m_StartItems>};

// The n-th 8-byte ref of a message's data.
unsigned long M05DataRef(const void* data, int n)
{
    // Copied bytewise, so the data needs no particular alignment. With n = 1 it reads bytes 8 to
    // 15; the caller must know that the message carries that many refs and that data is not null.
    uint64_t ref = 0;
    std::memcpy(&ref, static_cast<const char*>(data) + 8 * n, sizeof ref);
    return static_cast<unsigned long>(ref);
}

// Null when there is no game data or it is of another type; callers check before use.
ZTesker3* M05Player()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

}  // namespace

// Joins this class's list to that of the base, so the base's own properties are covered too.
const RTP::ZPropertyInfo ZTK3LevelControlM05::Info = {&s_M05Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM05"};

void ZTK3LevelControlM05::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    // After a failed read the values are not worth checking, and the failure is already recorded
    // in the stream.
    if (stream.IsFailed())
        return;
    // Infinite or NaN times would upset later time comparisons; a NaN, for one, makes every
    // ordering test false.
    const bool finite = std::isfinite(m_fBurnEnd) && std::isfinite(m_fGasolineEnd) && std::isfinite(m_fNextBurnTick) &&
                        std::isfinite(m_fBurnTickInterval);
    // One bad value resets the garage state and all four times together, so no mixture of good and
    // damaged values remains. The stream is then reported as damaged.
    if (m_eGarageState < eGClosed || m_eGarageState > eGClosing || !finite) {
        m_eGarageState = eGClosed;
        m_fBurnEnd = m_fGasolineEnd = m_fNextBurnTick = 0.0f;
        m_fBurnTickInterval = 0.7f;
        LevelMission::StreamDamaged(stream);
    }
}

void ZTK3LevelControlM05::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M05");
    // Resolved once here because FrameUpdate needs both on every frame.
    m_pCameraItem = LevelMission::Geom(m_rCameraItem);
    m_pCameraFlash = LevelMission::Geom(m_rCameraFlash);
    m_bBackupAvailable = true;
    m_iSuspiciousGuards = m_iThreateningGuards = m_iDeadBodiesFound = m_iDeadAgents = 0;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    m_iSuspiciousThreshold = 5;
    // Higher difficulty lowers the limit: difficulty 0 gives 3 and difficulty 2 gives 1. Command
    // compares the count before raising it, so backup is asked for on the fourth or the second
    // report. Without game data the difficulty counts as 0.
    m_iThreateningThreshold = 3 - (game ? game->GetDifficulty() : 0);
    m_iDeadBodiesThreshold = 1;
    m_msgAddSuspicious = LevelMission::MessageId("M05_AddSuspiciousGuard");
    m_msgDecSuspicious = LevelMission::MessageId("M05_DecSuspiciousGuard");
    m_msgAddThreatening = LevelMission::MessageId("M05_AddThreateningGuard");
    m_msgDecThreatening = LevelMission::MessageId("M05_DecThreateningGuard");
    m_msgAddDeadBody = LevelMission::MessageId("M05_AddDeadBodyFound");
    m_msgImmediateBackup = LevelMission::MessageId("M05_ImmediateBackup");
    m_msgLevelComplete = LevelMission::MessageId("M05_LevelComplete");
    SetTargetNum(m_rTarget, 1);
    ResetGasolineAndBurnEmitters();
}

void ZTK3LevelControlM05::Init2()
{
    m_pGarageDoor = LevelMission::Geom(m_rGarageDoor);
    m_pGarageActionGeom = LevelMission::Geom(m_rGarageActionGeom);
    if (m_pGarageDoor) {
        // The door's pose at this moment is kept as the base for its movement, so it has to be
        // read before anything moves the door.
        m_pGarageDoor->GetRootTM(m_mGarageBase, m_vGarageBase);
        // The chunk tag is packed with K in the lowest byte, so in little-endian memory it reads
        // KEYS.
        m_GarageAnim.Create(m_pGarageDoor->GetChunkData('K' | ('E' << 8) | ('Y' << 16) | ('S' << 24)), TIMETYPE(0), false,
                            25.0f);
    }
    // The door counts as opened while it is being set up, so the CloseGarage call further down
    // starts from the opened state. The action and the box corners are filled in before that call.
    m_eGarageState = eGOpened;
    m_fGarageTime = 0.0f;
    const unsigned long self = m_pGeom ? m_pGeom->GetRef() : 0;
    const SSettingsSDL* settings = Settings();
    // With the setting on, the action takes its label from the text resources; otherwise, or with
    // no settings at all, it uses the built-in English words.
    const bool fixes = settings && settings->m_bPcFixes;
    m_rGarageAction = uint32_t(AddCUIAction(m_pGarageActionGeom,
                                            fixes ? ZAction::ResourceText("AllLevels/Actions/OpenDoor") : "OpenGaragedoor",
                                            fixes ? "AllLevels/Actions/OpenDoor" : "Open Garage Door", 6,
                                            s_msgM05OpenGarage.Id(), self, 1000, 0));
    if (auto* box = dynamic_cast<ZBoxPrimitive*>(LevelMission::Geom(m_rGarageNavBox))) {
        float s[3] = {};
        box->Getscale(s);
        // The scale serves as half the size on each axis: (100, 50, 80) gives the corners (-100,
        // -50, -80) and (100, 50, 80). GetRootPoint then moves both into root space in place.
        for (int k = 0; k < 3; ++k) {
            m_vGarageMin[k] = -s[k];
            m_vGarageMax[k] = s[k];
        }
        box->GetRootPoint(m_vGarageMin);
        box->GetRootPoint(m_vGarageMax);
    }
    CloseGarage();
    // The fire stays off until evm05_bbqfire activates the same branch in Command.
    LevelMission::SendRecursive(m_pGeom, m_rBBQFire, s_msgM05Deactivate.Id());
    ZTK3LevelControl::Init2();
    // The game's perception tables (the level's own are not given; they are the game's).
    RegisterAudioEvents();
    LevelMission::Send(m_pGeom, m_rGarageMovingGeom, s_msgM05Deactivate.Id());
}

void ZTK3LevelControlM05::PostInit2()
{
    ZTK3LevelControl::PostInit2();
    // Looks at the state once the whole set-up has run; only a door that is open at this point
    // gets its links switched on.
    if (m_eGarageState == eGOpened)
        GarageLinks(true);
}

void ZTK3LevelControlM05::ResetGasolineAndBurnEmitters()
{
    // Returns the burning to its starting point: no timers running, the model swap allowed again,
    // and the gasoline and fire emitters told to stop.
    m_bBurning = false;
    m_bCanSwapWife = true;
    m_fGasolineEnd = m_fNextBurnTick = m_fBurnEnd = 0.0f;
    for (const REFTAB* list : {&m_lstGasolineEmitters, &m_lstFireEmitters})
        for (int i = 0; i < list->Count(); ++i)
            LevelMission::Send(m_pGeom, (*list)[i], s_msgM05Deactivate.Id());
}

void ZTK3LevelControlM05::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    ZMusicController& music = m_MusicController;
    music.m_bEventWaitsForStart = true;
    // The action list is emptied before 54 is added, which leaves that piece as the list's entry.
    // All of this follows the base call, so the values set here are the ones that stand.
    music.ResetActionList();
    music.AddToPlayList(ZMusicController::eAction, EMusic05(54), 0, 0, 3, 0);
    music.m_fActionHold = 10.0f;
    music.m_pLocationCallback = &MusicCallBackLocation05;
    music.m_pStoppedCallback = &MusicCallBackStopped05;
    music.m_pIdleCallback = &MusicCallBackIdle05;
}

void ZTK3LevelControlM05::FrameUpdate()
{
    // The garage door is moved before the base update, the burning after it.
    GarageFrame();
    auto* camera = dynamic_cast<ZItem*>(m_pCameraItem);
    // The flash is a separate object, so it is given the camera's matrix each frame to stay with
    // it. If either is missing, the flash is left where it is.
    if (camera && m_pCameraFlash) {
        float m[9], p[3];
        camera->GetMainItemRootTM(m, p);
        m_pCameraFlash->SetRootTM(m, p);
    }
    ZTK3LevelControl::FrameUpdate();
    BurnWife();
}

void ZTK3LevelControlM05::SendFromLevel(const char* name, unsigned long ref)
{
    if (!m_pGeom)
        return;
    // The message carries the address of this local, which is valid only during the call; a
    // receiver that needs the ref later must copy it. A ref of 0 is sent as null data.
    unsigned long data = ref;
    m_pGeom->SendCommand(LevelMission::MessageId(name), ref ? &data : nullptr, m_pGeom);
}

// Every alarm ends here. One caller awake is enough; with neither awake nothing is used up, so a
// later report can still bring the backup.
void ZTK3LevelControlM05::GetMoreGuards()
{
    if (!m_bBackupAvailable)
        return;
    bool awake = false;
    for (unsigned long ref : {(unsigned long)m_rBackupCaller1, (unsigned long)m_rBackupCaller2})
        if (auto* actor = dynamic_cast<ZActor*>(LevelMission::Geom(ref)))
            awake = awake || actor->IsAwake();
    if (!awake)
        return;
    // Cleared before the message goes out, so nothing that the message sets off can call for
    // backup a second time.
    m_bBackupAvailable = false;
    SendFromLevel("m05_callforsupport", 0);
    m_MusicController.EventMusic(EMusic05(29), 1);
}

int ZTK3LevelControlM05::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    // Ids left at 0 would match a message of 0 in the comparisons below, so it is turned away
    // first.
    if (msg == 0)
        return 0;
    ZMusicController& music = m_MusicController;
    auto count = [this](int32_t& counter, int32_t threshold) {
        // The old count is compared, so the call comes one report after the limit is reached: with
        // a limit of 1 the first body passes and the second calls. Later reports try again, and
        // GetMoreGuards decides whether anything happens.
        const int32_t before = counter++;
        if (before >= threshold)
            GetMoreGuards();
    };
    if (msg == m_msgAddSuspicious) {
        count(m_iSuspiciousGuards, m_iSuspiciousThreshold);
    } else if (msg == m_msgAddThreatening) {
        count(m_iThreateningGuards, m_iThreateningThreshold);
    } else if (msg == m_msgAddDeadBody) {
        count(m_iDeadBodiesFound, m_iDeadBodiesThreshold);
    } else if (msg == m_msgDecSuspicious) {
        // Stopping at 0 keeps surplus decrements from putting off a later alarm.
        m_iSuspiciousGuards = m_iSuspiciousGuards > 0 ? m_iSuspiciousGuards - 1 : 0;
    } else if (msg == m_msgDecThreatening) {
        m_iThreateningGuards = m_iThreateningGuards > 0 ? m_iThreateningGuards - 1 : 0;
    } else if (msg == m_msgImmediateBackup) {
        GetMoreGuards();
    } else if (msg == s_msgM05BurnWife.Id()) {
        music.EventMusic(EMusic05(23), 2);
        m_bBurning = true;
        const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
        // Frame time is counted in 1024ths of a second, so the gasoline ends 22 seconds from now
        // and the burning 33. At a count of 10240, which is 10 seconds, the ends are 32 and 43. A
        // repeated message starts both periods afresh.
        m_fGasolineEnd = float(now + 22528) / 1024.0f;
        m_fBurnEnd = float(now + 33792) / 1024.0f;
    } else if (msg == s_msgM05SwapWife.Id()) {
        // The swap happens once until the emitters are reset. The swapped mark is set even if the
        // model cannot be found, and TeskerPickupItem relies on it.
        if (m_bCanSwapWife) {
            m_bWifeSwapped = true;
            m_bCanSwapWife = false;
            auto* wife = dynamic_cast<ZLNKOBJ*>(LevelMission::Geom(m_rWife));
            if (wife)
                wife->ChangeMesh(LevelMission::Geom(m_rBurntWifeModel));
        }
    } else if (msg == s_msgM05StopBurnWife.Id()) {
        m_bBurning = false;
    } else if (msg == s_msgM05BBQFire.Id()) {
        if (m_rBBQFire)
            LevelMission::SendRecursive(m_pGeom, m_rBBQFire, s_msgM05Activate.Id());
    } else if (msg == s_msgM05PickupDarts.Id()) {
        RefillDarts();
    } else if (msg == s_msgM05OpenGarage.Id()) {
        OpenGarage();
    } else if (msg == s_msgM05CloseGarage.Id()) {
        CloseGarage();
    } else if (msg == s_msgM05KnockOnDoor.Id() && data) {
        ZTesker3* player = M05Player();
        ZGEOM* door = LevelMission::Geom(M05DataRef(data, 0));
        Animation::Header* anim = player ? player->LookupAnim("/_Special/UB_Knock_On_Door") : nullptr;
        if (player && door && anim)
            player->StartActionKnockOnDoor(anim, door);
    } else if (msg == s_msgM05PourFluid.Id() && data) {
        ZTesker3* player = M05Player();
        // The message carries two refs in a row, the item in the first 8 bytes and the device in
        // the next 8.
        auto* item = dynamic_cast<ZTK3Item*>(LevelMission::Geom(M05DataRef(data, 0)));
        ZGEOM* device = LevelMission::Geom(M05DataRef(data, 1));
        if (player && item && device)
            player->StartActionPourFluidOverDevice(item, device);
    }
    return 0;
}

void ZTK3LevelControlM05::RefillDarts()
{
    auto* weapon = dynamic_cast<ZItemWeapon*>(LevelMission::Geom(m_rDartsWeapon));
    ZItemTemplateAmmo* ammo = weapon ? weapon->GetAmmoTemplate() : nullptr;
    ZTesker3* player = M05Player();
    if (!ammo || !player)
        return;
    // Ammunition already held is set to 12, not increased by 12: 5 left becomes 12, and so would
    // 20.
    if (ZTK3ItemAmmo* held = player->GetInventoryAmmo(ammo)) {
        held->SetNrProjectiles(12);
        return;
    }
    // With no such ammunition in the inventory, a new item is made from the weapon's own template
    // and handed to the player by ref. If creation fails, the player's inventory stays as it was.
    auto* made = dynamic_cast<ZItemAmmo*>(ammo->CreateItem(weapon, 'ITEM', false, false));
    if (!made)
        return;
    made->SetNrProjectiles(12);
    unsigned long ref = made->GetRef();
    player->SendCommand(s_msgM05AddItem.Id(), &ref, m_pGeom);
    made->Hide(true);
}

void ZTK3LevelControlM05::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    ZMusicController& music = m_MusicController;
    // A zero ref is ruled out first, because it would equal a target that was not set.
    if (actor && actor == m_rTarget) {
        music.EventMusic(EMusic05(music.m_iLocation == 10 ? 35 : 14), 3);
    } else if (actor && LevelMission::NameHas(LevelMission::ParentName(actor), "FBI")) {
        const int32_t before = m_iDeadAgents++;
        // The fourth agent killed triggers the call: the old count is then 3. Setting the counter
        // to 100 puts it beyond the range, so this path asks only once, even if no caller was
        // awake to answer.
        if (before >= 3 && before <= 97) {
            GetMoreGuards();
            m_iDeadAgents = 100;
        }
    }
}

void ZTK3LevelControlM05::TeskerDropDeadBody(unsigned long ref, int /*how*/)
{
    // Dropping this body matters only while the necklace is still on it; after the pickup it has
    // no effect here.
    if (ref && ref == m_rWife && !m_bNecklaceTaken)
        MissionFailed("/AllLevels/Interface/MissionFailed/m05_microfilmlost");
}

void ZTK3LevelControlM05::TeskerPickupItem(ZItem* item)
{
    if (!item || !LevelMission::NameHas(item->GetName(), "Necklace"))
        return;
    // This is what TeskerDropDeadBody tests, and it is kept in the save stream.
    m_bNecklaceTaken = true;
    // Once the burnt model is in place the mesh variant is left alone. Otherwise the variant is
    // changed and the renderer is told to drop its entry for the geometry.
    if (!m_bWifeSwapped) {
        if (auto* wife = dynamic_cast<ZLNKOBJ*>(LevelMission::Geom(m_rWife))) {
            wife->m_MeshVariant = 5;
            if (auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance()); draw && wife->m_pBaseGeom)
                draw->RemoveBaseGeom(wife->m_pBaseGeom, true);
        }
    }
    m_MusicController.EventMusic(EMusic05(3), 1);
}

void ZTK3LevelControlM05::TeskerDied()
{
    ZTK3LevelControl::TeskerDied();
    SendFromLevel("m05_stopcars", 0);
}

void ZTK3LevelControlM05::DisguiseUsed(unsigned long ref)
{
    ZTK3LevelControl::DisguiseUsed(ref);
    const char* name = LevelMission::Name(ref);
    // Names must match in full here, unlike the part-name tests elsewhere in the class; an outfit
    // not in the table starts no music.
    const struct {
        const char* m_pName;
        int m_iMusic;
    } kDisguises[] = {{"TeskerAs!Clown_01", 4}, {"TeskerAs!PoolCleaner_01", 10}, {"TeskerAs!GarbageMan_01", 12}};
    for (const auto& d : kDisguises)
        if (std::strcmp(name, d.m_pName) == 0)
            m_MusicController.EventMusic(EMusic05(d.m_iMusic), 0);
}

void ZTK3LevelControlM05::OnTeskerBreakUtilBox(ZGEOM* box)
{
    // A null box becomes ref 0, which SendFromLevel turns into a message without data.
    SendFromLevel("breakutilbox", box ? box->GetRef() : 0);
}

void ZTK3LevelControlM05::OnUtilBoxRepaired(ZGEOM* box)
{
    SendFromLevel("utilboxrepaired", box ? box->GetRef() : 0);
}

void ZTK3LevelControlM05::OnTeskerReloadWeapon(ZItem* item)
{
    auto* weapon = dynamic_cast<ZItemWeapon*>(item);
    ZItemTemplateAmmo* ammo = weapon ? weapon->GetAmmoTemplate() : nullptr;
    ZTesker3* player = M05Player();
    // A null item is caught by the ammo test, since the cast of null gives no weapon, so the name
    // is not read through a null pointer.
    if (!ammo || !player || !m_rDartsInventoryItem || !LevelMission::NameHas(item->GetName(), "Airgun"))
        return;
    ZTK3ItemAmmo* held = player->GetInventoryAmmo(ammo);
    // The inventory item is removed when 1 or 0 darts are left; with 2 or more it stays.
    if (!held || held->GetNrProjectiles() > 1)
        return;
    unsigned long ref = m_rDartsInventoryItem;
    player->SendCommand(s_msgM05RemoveItem.Id(), &ref, m_pGeom);
}

bool ZTK3LevelControlM05::CanTeskerOperateGenericAction(ZAction* action, bool& handled)
{
    // False here means the question is not answered by this level. Once it is set to true, the
    // return value is the decision.
    handled = false;
    auto* item = action ? dynamic_cast<ZItem*>(action->m_pGeom) : nullptr;
    ZTesker3* player = M05Player();
    if (!item || !player || !LevelMission::NameHas(item->GetName(), "Panties_Item"))
        return false;
    handled = true;
    float pm[9], pc[3];
    player->GetRootCenter(pm, pc);
    // Half sizes of the player's box: 45 to each side and half the centre height upwards, so a
    // centre height of 100 gives 50.
    const float ph[3] = {45.0f, player->GetCenterHeight() * 0.5f, 45.0f};
    float im[9], ip[3], size[3], cen[3], world[3];
    item->GetRootTM(im, ip);
    item->GetSize(size);
    // Adds to the item's vertical size only, so the test reaches further up and down but not
    // sideways.
    size[1] += 20.0f;
    for (int k = 0; k < 3; ++k)
        cen[k] = item->m_pBaseGeom->m_Cen[k];
    // The item's centre may lie away from its origin, so it is rotated first and then moved by the
    // position. Unrotated, a centre of (0, 10, 0) on an item at (200, 0, 50) gives (200, 10, 50).
    vmmul(world, cen, im);
    for (int k = 0; k < 3; ++k)
        world[k] += ip[k];
    // The action is allowed exactly when the box test finds the player's box and the enlarged item
    // box touching.
    return rectBoxColi(pm, pc, ph, im, world, size);
}
