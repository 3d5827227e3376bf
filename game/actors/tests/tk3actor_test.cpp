// The game actor's class: registration, property list and messages, construction and its draws,
// the saved word of the more flags, the save round trip with damaged body counts, the message
// switch's fixed cases, the actor states' messages and the penetration answers.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/events/action.h"
#include "engine/events/actioncontroller.h"
#include "engine/events/zprojectile.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geomcontrol.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

KVN_GEOM_CLASS_DEFINE(kvntest::STestTesker, kvntest::STestTesker::kClass, "ZTesker3")
KVN_GEOM_CLASS_DEFINE(kvntest::STraceActor, kvntest::STraceActor::kClass, "ZTK3Actor")

namespace {

const bool s_bTestTeskerRegistered = ZRegisterGeomClass<kvntest::STestTesker>();
const bool s_bTraceActorRegistered = ZRegisterGeomClass<kvntest::STraceActor>();

class TK3Actor : public kvntest::TK3ActorTest {
protected:
    ZTK3Actor* Guard(const char* name = "guard") { return Actor<ZTK3Actor>(name); }
};

TEST_F(TK3Actor, RegistrationPropertiesAndMessages)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ZTK3Actor::m_OldClassInfo.m_lKey, 0x2003E9u);
    EXPECT_TRUE(a->IsA<ZActor>());
    // The 61 entries after the ZActor's, by stream kind: 1 scene, 2 save, 3 both.
    const RTP::ZPropertyInfo& info = a->GetProperties();
    EXPECT_EQ(info.m_pBase, &ZActor::Info);
    std::string kinds;
    for (const RTP::ZPropertyBase* p = info.m_pFirst; p; p = p->m_pNext)
        kinds += char('0' + p->m_lMask);
    // The scene kit's table of the list, which the kit's scenes and saves are written from.
    kvntest::SProcessResult kit = kvntest::RunPython(
        {"-c", "import sys; sys.path.insert(0, sys.argv[1]); import scenekit as s; "
               "print(''.join({'scene': '1', 'save': '2', 'both': '3'}[e[2]] for e in s.GAME_ACTOR_ENTRIES))",
         kvntest::FixturePath("scenekit")});
    ASSERT_EQ(kit.exitCode, 0) << kit.err;
    EXPECT_EQ(kinds + "\n", kit.out);
    EXPECT_EQ(kinds.size(), 61u);
    const ZMessageResolver* messages[] = {
        &ZTK3Actor::m_msgChangeSuit,        &ZTK3Actor::m_msgChangeNude,        &ZTK3Actor::m_msgChangeNormalCloth,
        &ZTK3Actor::m_msgProjectileHit,     &ZTK3Actor::m_msgDragStart,         &ZTK3Actor::m_msgDragEnd,
        &ZTK3Actor::m_msgChangeMesh,        &ZTK3Actor::m_msgHitObject,         &ZTK3Actor::m_msgActorDamage,
        &ZTK3Actor::m_msgInfectedAnastetic, &ZTK3Actor::m_msgActorDie,          &ZTK3Actor::m_msgAddItemToInventory,
        &ZTK3Actor::m_msgRequestDeltaY,     &ZTK3Actor::s_msgActivate,          &ZTK3Actor::s_msgDeactivate,
        &ZTK3Actor::s_msgRegisterNearbyUser, &ZTK3Actor::s_msgUnregisterNearbyUser, &ZTK3Actor::s_msgGetHatchGeom,
        &ZTK3Actor::s_msgGetPivotDelta,     &ZTK3Actor::m_msgWaterBoxEnter,     &ZTK3Actor::m_msgWaterBoxLeave};
    const char* names[] = {"MSG_CHANGECLOTHES", "MSG_ChangeNude", "MSG_ChangeNormalCloth", "ProjectileHit",
                           "MSG_DRAGSTART", "MSG_DRAGEND", "MSG_ChangeMesh", "HitObject", "ActorDamage",
                           "ActorInfectedAnastetic", "ActorDead", "MSG_ADDITEMTOINVENTORY", "RequestDeltaY",
                           "Activate", "Deactivate", "RegisterNearbyUser", "UnregisterNearbyUser", "GetHatchGeom",
                           "GETPIVOTDELTA", "WaterBoxEnter", "WaterBoxLeave"};
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_STREQ(messages[i]->m_pszName, names[i]);
}

// Construction draws the four needs, the elevator delay and the priority counter, in that order,
// and leaves the documented defaults.
TEST_F(TK3Actor, ConstructionDrawsNeedsDelayThenCounter)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    m_pSys->SRand(1234, nullptr, 0);
    float draws[6];
    for (float& d : draws)
        d = m_pSys->FRand(nullptr, 0);
    m_pSys->SRand(1234, nullptr, 0);
    // A reset lets go of the mouth emitters' table it owns (the leak check would find it).
    a->m_pMouthEmitters = new REFTAB(4, 0);
    a->Initialize();
    EXPECT_EQ(a->m_pMouthEmitters, nullptr);
    a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagWearingClothes;
    for (int n = 1; n <= 4; ++n)
        EXPECT_FLOAT_EQ(a->GetNeed(n), draws[n - 1] * 100.0f) << n;
    EXPECT_EQ(a->m_iElevatorCheckDelay, uint8_t(int(draws[4] * 256.0f)));
    EXPECT_EQ(a->m_iPriorityCounter, uint8_t(int(draws[5] * 255.0f)));
    // Class init then sets the clothes bit alone of bits 2-4.
    EXPECT_EQ(a->m_lMFlagsLoadSaveMask, 0xC0E200E4u);
    EXPECT_EQ(a->m_lLoadSaveMask2, 8u);
    EXPECT_EQ(a->m_lDoorLoadSaveMask, 0x20u);
    EXPECT_EQ(a->m_Decaying.m_fTime, 5.0f);
    EXPECT_EQ(a->m_Decaying.m_fMax, 100.0f);
    EXPECT_EQ(a->m_fHitForce, 1.0f);
    EXPECT_EQ(a->m_fLastSpeechTime, -999.0f);
    EXPECT_EQ(a->m_UseElevatorInfo.nCellIdx, -1);
    EXPECT_TRUE(a->m_bWasOnScreen);
    EXPECT_TRUE(a->WantBloodOnHit());
    EXPECT_EQ(a->m_iThrow75cmAnim, -1);
    EXPECT_EQ(a->GetNeed(0), 0.0f);
    EXPECT_EQ(a->GetNeed(5), 0.0f);
}

// The saved "loadSaveMask2" word: delay byte, the sixteen flags, the blood byte; natives number
// the flags by their bit in that word.
TEST_F(TK3Actor, TheMoreFlagsWordPacksDelayFlagsAndBlood)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    a->m_iElevatorCheckDelay = 0x5A;
    a->m_lLoadSaveMask2 = 0xC008;
    a->m_bWantBloodOnHit = 1;
    EXPECT_EQ(a->PackLoadSaveMask2(), 0x01C0085Au);
    a->SetMore2Saved(8 + 9, true);
    EXPECT_TRUE(a->TestMore2(ZTK3Actor::kMore2Mute));
    EXPECT_TRUE(a->TestMore2Saved(8 + 15));
    EXPECT_FALSE(a->TestMore2Saved(7));
    EXPECT_FALSE(a->TestMore2Saved(24));
    a->UnpackLoadSaveMask2(0x00123456u);
    EXPECT_EQ(a->m_iElevatorCheckDelay, 0x56);
    EXPECT_EQ(a->m_lLoadSaveMask2, 0x1234);
    EXPECT_FALSE(a->WantBloodOnHit());
}

// A saved game brings the actor's state back, and a save after the load is the same bytes.
TEST_F(TK3Actor, SaveRoundTripsAndClampsADamagedBodyMemory)
{
    ZTK3Actor* a = Guard("guard");
    ZTK3Actor* body = Guard("body");
    ASSERT_TRUE(a && body);
    a->m_eCharacterType = 5;
    a->m_fTension = 42.5f;
    a->m_bTensionDecay = true;
    a->SetNeed(3, 77.0f);
    a->SetNeedTime(2, 50.0f);
    a->m_Decaying.value = 12.0f;
    a->m_lLoadSaveMask = 0x0105;
    a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagSearching;
    a->m_eBodyPosition = 3;
    a->m_eActorSpecies = 2;
    a->m_tPlayerSeen = TIMETYPE(3000);
    a->RegisterDeadBody(body->GetRef());
    a->m_iElevatorCheckDelay = 17;
    a->m_lLoadSaveMask2 |= ZTK3Actor::kMore2Mute;
    a->m_CurrentDoorGeom = body;
    a->m_LastDoorPing = 99;
    a->m_DoorNormal[2] = -1.0f;
    a->m_lDoorLoadSaveMask = 0x25;
    a->m_UseElevatorInfo.eAEState = 4;
    a->m_UseElevatorInfo.nCellIdx = 2;
    a->m_pFurniture = body;
    a->m_pMouthEmitters = new REFTAB(4, 0);
    a->m_pMouthEmitters->Add(body->GetRef());
    const std::string saved = SaveScene();
    ASSERT_FALSE(saved.empty());

    a->m_eCharacterType = 0;
    a->m_fTension = 0.0f;
    a->SetNeed(3, 0.0f);
    a->m_nKnownBodies = 0;
    a->m_CurrentDoorGeom = nullptr;
    a->m_lLoadSaveMask2 = 0;
    delete a->m_pMouthEmitters;
    a->m_pMouthEmitters = nullptr;
    ASSERT_TRUE(LoadScene(saved));
    EXPECT_TRUE(ZTK3Actor::m_bIsLoadingSavegame);
    EXPECT_EQ(a->m_eCharacterType, 5u);
    EXPECT_EQ(a->m_fTension, 42.5f);
    EXPECT_TRUE(a->m_bTensionDecay);
    EXPECT_EQ(a->GetNeed(3), 77.0f);
    EXPECT_EQ(a->m_aNeeds[1].m_fRate, 2.0f);
    EXPECT_EQ(a->m_Decaying.value, 12.0f);
    EXPECT_EQ(a->m_lLoadSaveMask, 0x0105);
    EXPECT_TRUE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagSearching);
    EXPECT_EQ(a->m_eBodyPosition, 3u);
    EXPECT_EQ(a->m_eActorSpecies, 2u);
    EXPECT_EQ(a->m_tPlayerSeen.secs, 3000);
    ASSERT_EQ(a->m_nKnownBodies, 1);
    EXPECT_EQ(a->m_aKnownBodies[0].pBody, body);
    EXPECT_EQ(a->m_iElevatorCheckDelay, 17);
    EXPECT_TRUE(a->TestMore2(ZTK3Actor::kMore2Mute));
    EXPECT_EQ(a->m_CurrentDoorGeom, body);
    EXPECT_EQ(a->m_LastDoorPing, 99);
    EXPECT_EQ(a->m_DoorNormal[2], -1.0f);
    EXPECT_EQ(a->m_lDoorLoadSaveMask, 0x25);
    EXPECT_EQ(a->m_UseElevatorInfo.eAEState, 4u);
    EXPECT_EQ(a->m_UseElevatorInfo.nCellIdx, 2);
    EXPECT_EQ(a->m_pFurniture, body);
    // The mouth emitters' table comes back as its entries.
    ASSERT_NE(a->m_pMouthEmitters, nullptr);
    EXPECT_EQ(a->m_pMouthEmitters->Count(), 1);
    // The engine actor settles its own state on its first load (its light marks and navigation
    // nodes); from then on a load and a save give back the same bytes.
    const std::string settled = SaveScene();
    ASSERT_TRUE(LoadScene(settled));
    const std::string again = SaveScene();
    EXPECT_TRUE(again == settled) << again.size() << " bytes, first time " << settled.size();

    // A count above the ring and a next entry past it are held to the ring, with one line.
    a->m_nKnownBodies = 200;
    a->m_iNextBody = 40;
    const std::string damaged = SaveScene();
    m_pCapture->m_Lines.clear();
    ASSERT_TRUE(LoadScene(damaged));
    EXPECT_EQ(a->m_nKnownBodies, 10);
    EXPECT_EQ(a->m_iNextBody, 9);
    int clamped = 0;
    for (const auto& line : m_pCapture->m_Lines)
        clamped += line.second.find("body memory") != std::string::npos;
    EXPECT_EQ(clamped, 1);
}

TEST_F(TK3Actor, StateChangesTellTheScript)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    Messages();
    struct SCase {
        int from, to;
        std::vector<std::string> sent;
    } cases[] = {
        {1, 2, {"guard inventoryownerdied"}},
        {1, 0, {"guard inventoryownerdied"}},
        {2, 0, {}},
        {1, 3, {"guard inventoryownerunconsious"}},
        {0, 1, {"guard inventoryownerawake"}},
    };
    for (const SCase& c : cases) {
        a->m_ActorState = int8_t(c.from);
        a->SetActorState(c.to);
        EXPECT_EQ(a->GetActorState(), c.to) << c.from << "->" << c.to;
        EXPECT_EQ(Messages(), c.sent) << c.from << "->" << c.to;
    }
    // Waking up marks the blood trail; unconsciousness clears it.
    EXPECT_TRUE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail);
    a->SetActorState(2);
    EXPECT_FALSE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail);
}

// The state changes reach the actor's own inventory too: going down offers what it carries to
// be taken, waking takes the offers back and the items stay the actor's.
TEST_F(TK3Actor, AGuardDownOffersItsItemsAndTakesTheOffersBackOnWaking)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    ZMessageResolver::GetResolvers()->ResolveAll();
    ASSERT_NE(ZActionController::GetCurrentController(true), nullptr);
    auto* inventory = static_cast<CInventory*>(a->AddEvent("ZGEOM_Inventory"));
    ASSERT_NE(inventory, nullptr);
    auto* keyTemplate = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Key", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(keyTemplate, nullptr);
    keyTemplate->m_pBaseGeom->MakeInactive();
    keyTemplate->SetItemHands(IH_ONEHANDED);
    ZItem* key = keyTemplate->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(inventory->AddItem(key->GetRef()), key);
    // Actions still standing on the actor once the controller has done the deletions asked of it.
    auto actionsOn = [](ZGEOM* geom) {
        ZActionController::GetCurrentController(false)->FrameUpdate();
        ZEventBase* events[64];
        const unsigned n = geom->CollectEvents(events, 64);
        int count = 0;
        for (unsigned i = 0; i < n; ++i)
            count += dynamic_cast<ZAction*>(events[i]) && events[i]->m_eStatus < ZEventBase::eStatusEnding;
        return count;
    };
    a->m_ActorState = int8_t(ZActor::ACTORSTATE_AWAKE);
    for (int round = 0; round < 2; ++round) {
        a->SetActorState(ZActor::ACTORSTATE_DEAD);
        EXPECT_EQ(inventory->m_TakeActions.Count(), 1) << round;
        EXPECT_EQ(actionsOn(a), 1) << round;
        a->SetActorState(ZActor::ACTORSTATE_AWAKE);
        EXPECT_EQ(inventory->m_TakeActions.Count(), 0) << round;
        EXPECT_EQ(actionsOn(a), 0) << round;
        EXPECT_EQ(key->GetItemOwner(), a) << round;
    }
    // Knocked out from awake offers the key as well; the scripts keep their one notice each.
    Messages();
    a->SetActorState(ZActor::ACTORSTATE_UNCONSCIOUS);
    EXPECT_EQ(inventory->m_TakeActions.Count(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"guard inventoryownerdied"}));
    a->SetActorState(ZActor::ACTORSTATE_AWAKE);
    EXPECT_EQ(actionsOn(a), 0);
    delete ZActionController::m_pDeleteActions;
    ZActionController::m_pDeleteActions = nullptr;
}

TEST_F(TK3Actor, SmallMessagesOfTheSwitch)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    ZMessageResolver::GetResolvers()->ResolveAll();
    uint64_t item = 0x1234;
    a->SendCommand(static_cast<ZGEOM*>(a), ZTK3Actor::m_msgAddItemToInventory.Id(), &item);
    a->SendCommand(static_cast<ZGEOM*>(a), ZTK3Actor::m_msgAddItemToInventory.Id(), &item);
    auto* inventory = static_cast<CInventory*>(a->FindEvent("Inventory"));
    ASSERT_NE(inventory, nullptr) << "the first item adds the inventory";
    EXPECT_EQ(inventory->GetInventoryList()->Count(), 0) << "0x1234 names no item, so none is listed";
    a->ClassCommand(ZTK3Actor::m_msgWaterBoxEnter.Id(), nullptr);
    EXPECT_TRUE(a->m_bInWaterBox);
    a->ClassCommand(ZTK3Actor::m_msgWaterBoxLeave.Id(), nullptr);
    EXPECT_FALSE(a->m_bInWaterBox);
    // Mirrors widen both fields of view to 360 degrees; leaving restores the settings'.
    a->ClassCommand(ZTK3Actor::kMsgEnterMirror, nullptr);
    EXPECT_EQ(a->m_fRelaxedFOV, 360.0f);
    EXPECT_EQ(a->m_fAlertFOV, 360.0f);
    EXPECT_EQ(a->m_fAlertVisionRange, 5000.0f);
    a->ClassCommand(ZTK3Actor::kMsgExitMirror, nullptr);
    EXPECT_EQ(a->m_fRelaxedFOV, 60.0f);
    EXPECT_EQ(a->m_fAlertFOV, 120.0f);
    EXPECT_EQ(a->m_fRelaxedVisionRange, 3000.0f);
}

// Shots at an actor holding a shootable item reach the item check; "ProjectileHit" tells a
// projectile's hit record (second word set) from a damage record.
TEST_F(TK3Actor, ShotsAndHitsByRecord)
{
    auto* a = Actor<kvntest::STraceActor>("shot");
    ASSERT_NE(a, nullptr);
    std::vector<std::string> trace;
    a->m_pTrace = &trace;
    ZMessageResolver::GetResolvers()->ResolveAll();
    // As the projectile sends it: side, shooter, weapon, the flight line's start and direction.
    SUnderFire shot{};
    shot.m_bRightSide = 1;
    shot.m_rShooter = 77;
    shot.m_rWeapon = 5;
    shot.m_vStart[0] = 100.0f;
    shot.m_vDirection[2] = 1.0f;
    for (uint16_t mask : {uint16_t(0x3FFF), uint16_t(ZTK3Actor::kMore2ShootableLeft), uint16_t(ZTK3Actor::kMore2ShootableRight)}) {
        trace.clear();
        a->m_lLoadSaveMask2 = mask;
        a->ClassCommand(ZTK3Actor::kMsgUnderFire, &shot);
        EXPECT_EQ(trace, mask >= 0x4000 ? std::vector<std::string>{"CheckShootableItem(77)"} : std::vector<std::string>{})
            << mask;
    }
    a->m_lLoadSaveMask2 = 0;
    // A projectile's record carries its ref after the hit pointer; a damage record a 0 word there,
    // whatever its pointer.
    int hitRecord = 0;
    SProjectileHit projectile{};
    projectile.m_rProjectile = 2;
    uint64_t damage[8] = {};
    const int* pointer = &hitRecord;
    std::memcpy(damage, &pointer, sizeof pointer);
    damage[2] = 5;
    trace.clear();
    a->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), &projectile);
    a->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), damage);
    EXPECT_EQ(trace, (std::vector<std::string>{"OnProjectileDamage", "OnZTK3Damage"}));
}

// The penetration answer by weapon and count: a magnum round passes through one object more
// than it has, a custom weapon's magnum upgrade likewise, armour-piercing ammunition three.
TEST_F(TK3Actor, PenetrationByWeaponAndCount)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    ZMessageResolver::GetResolvers()->ResolveAll();
    auto* plain = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Pistol", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    auto* custom = static_cast<ZTK3ItemWeaponCustom*>(m_pRoot->CreateGeom("Custom", ZTK3ItemWeaponCustom::kClass, false));
    ZGEOM* customTemplate = m_pRoot->CreateGeom("Custom_Pistol", ZTK3ItemWeaponCustomTemplate::kClass, false);
    ASSERT_TRUE(plain && custom && customTemplate);
    custom->m_rTemplate = customTemplate->GetRef();  // upgrades are fitted to the template
    custom->AddUpgrade(ZTK3ItemWeaponCustom::UT_AmmoArmorPiercing);
    struct SCase {
        ZGEOM* weapon;
        int hits;
        uint8_t asked;
        uint8_t answer;
    } cases[] = {
        {nullptr, 5, 1, 1}, {nullptr, 0, 0, 0}, {plain, 0, 1, 0}, {custom, 2, 0, 1}, {custom, 3, 0, 0},
    };
    for (const SCase& c : cases) {
        SCanPenetrate query{};
        query.m_pWeapon = c.weapon;
        query.m_nHits = c.hits;
        query.m_bAnswer = c.asked;
        a->ClassCommand(ZActor::m_msgCanPenetrate.Id(), &query);
        EXPECT_EQ(query.m_bAnswer, c.answer) << c.hits;
        EXPECT_EQ((a->m_lLoadSaveMask & ZTK3Actor::kTrackPenetrable) != 0, c.answer != 0) << c.hits;
    }
    custom->AddUpgrade(ZTK3ItemWeaponCustom::UT_AmmoMagnum);
    EXPECT_TRUE(ZTK3Actor::PenetrationAnswer(custom, 1, false));
    EXPECT_FALSE(ZTK3Actor::PenetrationAnswer(custom, 2, false));
}

}  // namespace

namespace {

// The class-wide handles resolve once after a reset; the table-throw handle belongs to M13 (or
// no game) and the stun-gun attack to M04, looked up on every call.
TEST_F(TK3Actor, AnimationHandlesByLevel)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    kvntest::SAnimNames names;
    names.Install(a, {{"/Die/Forward", 0}, {"/Die/BaseballBat", 0}, {"/Throw_Body/Throw_75cm", 0},
                      {"/CloseCombat/Stab_Stungun", 0}, {"/PickPut/Left", 0}});
    struct SCase {
        int level;
        bool inProgress;
        bool throw75;
        bool stunGun;
    } cases[] = {{-1, false, true, false}, {3, true, false, true}, {12, true, true, false}, {5, true, false, false}};
    for (const SCase& c : cases) {
        m_Game.m_iCurrentLevel = c.level;
        m_Game.m_bGameInProgress = c.inProgress;
        a->CalcAnimRemapNames();
        EXPECT_EQ(a->m_iThrow75cmAnim >= 0, c.throw75) << c.level;
        EXPECT_EQ(ZTK3Actor::m_pStunGunAttack.m_iHandle >= 0, c.stunGun) << c.level;
    }
    EXPECT_TRUE(ZTK3Actor::bInitializedStaticAnimsZTK3Actor);
    EXPECT_GE(ZTK3Actor::m_pDieForward.m_iHandle, 0);
    EXPECT_EQ(ZTK3Actor::m_pAnimShovelKill.m_iHandle, ZTK3Actor::m_pAnimBaseballBatKill.m_iHandle)
        << "the shovel kill uses the baseball-bat animation";
    EXPECT_EQ(ZTK3Actor::m_pDieBackward.m_iHandle, -1) << "not in the names";
    ZTK3Actor::StaticReset();
    EXPECT_FALSE(ZTK3Actor::bInitializedStaticAnimsZTK3Actor);
    EXPECT_EQ(ZTK3Actor::m_pDieForward.m_iHandle, -1);
}

// The game data's start sets the class-wide values up for the scene: reset, the last push forgotten,
// the first-person handles and face morphs looked up (none without animation data), and the
// animation table looked up again by the next remap.
TEST_F(TK3Actor, TheGameDataStartResolvesTheStaticResources)
{
    ZTK3Actor* a = Guard();
    ASSERT_NE(a, nullptr);
    a->CalcAnimRemapNames();
    ASSERT_TRUE(ZTK3Actor::bInitializedStaticAnimsZTK3Actor);
    ZTK3Actor::m_sfLastPush = 12.5f;
    ZTK3Actor::m_MoodBlinkid = 3;
    ZTK3Actor::m_TimeOfLastAnyActorSpeech = 40.0f;
    ZTK3Actor::m_MaterialProperty_BloodStain = 9;
    ZTK3Actor::m_bIsLoadingSavegame = true;
    m_Game.Init();
    EXPECT_EQ(ZTK3Actor::m_TimeOfLastAnyActorSpeech, -999.0f) << "the last speech of the scene before forgotten";
    EXPECT_EQ(ZTK3Actor::m_MaterialProperty_BloodStain, 0) << "no material descriptions to look it up in";
    EXPECT_FALSE(ZTK3Actor::m_bIsLoadingSavegame);
    EXPECT_FALSE(ZTK3Actor::bInitializedStaticAnimsZTK3Actor);
    EXPECT_EQ(ZTK3Actor::m_sfLastPush, 0.0f);
    EXPECT_EQ(ZTK3Actor::m_MoodBlinkid, 127);
    EXPECT_EQ(ZTK3Actor::m_AnimHandles[0].m_iHandle, -1);
}

}  // namespace
