// The player's context actions: the nearest action object's score, the rules per action type,
// the kinds the context control offers (doors by state and lock, the HUD's own clothes menu),
// the texts of the kinds and the starts' refusals.
#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/weaponenums.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/objects/doorrecords.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/tk3action.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// A door that answers "RequestDoorInfo" with the record the test sets.
class SCtxTestDoor : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        if (id == s_msgInfo.Id() && data)
            std::memcpy(data, &s_Info, sizeof s_Info);
        else if (id == s_msgCanUnlock.Id() && data)
            *static_cast<uint8_t*>(data) = s_bCanUnlock;
        return 0;
    }
    static SDoorInfo s_Info;
    static uint8_t s_bCanUnlock;
    static ZMessageResolver s_msgInfo, s_msgCanUnlock;
};
SDoorInfo SCtxTestDoor::s_Info{};
uint8_t SCtxTestDoor::s_bCanUnlock = 0;
ZMessageResolver SCtxTestDoor::s_msgInfo("RequestDoorInfo");
ZMessageResolver SCtxTestDoor::s_msgCanUnlock("CanTKUnlockDoor");
const ZRoutineRegistration<SCtxTestDoor> s_CtxDoor("ZGEOM_CtxTestDoor", "CtxTestDoor", "ZGEOM", ZEventBase::kCommand);

// Moves the geom itself (not its parent group) to (x, y, z).
void CtxPlaceAt(ZGEOM* geom, float x, float y, float z)
{
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {x, y, z};
    geom->SetRootTM(m, at);
    EngineGeomControl.UpdateMovedGeoms();
}

class TeskerContext : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->m_pNearItems = &m_Near;
        SCtxTestDoor::s_Info = SDoorInfo{};
        SCtxTestDoor::s_bCanUnlock = 0;
    }
    void TearDown() override
    {
        if (m_pHero)
            m_pHero->m_pNearItems = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // An object with one action at (x, y, z) among the player's near items.
    ZAction* Near(const char* name, EActionType type, int priority, float x, float y, float z)
    {
        ZGEOM* object = m_pRoot->CreateGeom(name, kvntest::STestGeom::kClass, false);
        CtxPlaceAt(object, x, y, z);
        m_Near.Add(object->GetRef());
        ZAction* action = ZAction::AddAction(object, name, name, type, 0, object->GetRef(), priority, 0);
        EXPECT_NE(action, nullptr);
        if (action)
            action->m_lFlags = 0;
        return action;
    }
    ZTesker3* m_pHero = nullptr;
    REFTAB m_Near{8, 0};
};

TEST_F(TeskerContext, TheNearestActionIsChosenByAnglePriorityAndDistanceTheFirstKeepingTies)
{
    // The player faces -z; his root centre's z row is the facing's opposite, so an object in
    // front (at -z) scores positively.
    ZAction* low = Near("low", AT_GENERIC, 1, 0.0f, 0.0f, -60.0f);
    ZAction* high = Near("high", AT_GENERIC, 2, 0.0f, 0.0f, -60.0f);
    float m[9], c[3];
    m_pHero->GetRootCenter(m, c);
    const float front[3] = {c[0], c[1], c[2] - 60.0f}, behind[3] = {c[0], c[1], c[2] + 60.0f};
    const float scoreFront = ZTesker3::ScoreActionObject(m, c, front, 1);
    EXPECT_GT(scoreFront, 0.0f);
    EXPECT_LT(ZTesker3::ScoreActionObject(m, c, behind, 1), 0.0f);
    EXPECT_EQ(m_pHero->GetNearestActionObject(), high);
    high->m_iPriority = 1;
    EXPECT_EQ(m_pHero->GetNearestActionObject(), low);
    // Behind the player loses to anything in front; pick-ups and hidden actions never score.
    high->m_iPriority = 50;
    CtxPlaceAt(ZGEOM::RefToPtr(high->m_rTarget.m_rRef), 0.0f, 0.0f, 60.0f);
    EXPECT_EQ(m_pHero->GetNearestActionObject(), low);
    low->m_eType = AT_PICKUP;
    EXPECT_EQ(m_pHero->GetNearestActionObject(), high);
    high->Hide();
    EXPECT_EQ(m_pHero->GetNearestActionObject(), nullptr);
    // A type outside the table (level data) is no action: never chosen, never operable, and it
    // does not shadow a real one behind it.
    ZAction* odd = Near("odd", EActionType(AT_LAST + 1), 50, 0.0f, 0.0f, -30.0f);
    low->m_eType = AT_GENERIC;
    EXPECT_EQ(m_pHero->GetNearestActionObject(), low);
    EXPECT_FALSE(m_pHero->CanOperateObject(odd));
    odd->m_eType = EActionType(-1);
    EXPECT_EQ(m_pHero->GetNearestActionObject(), low);
    EXPECT_FALSE(m_pHero->CanOperateObject(odd));
}

TEST_F(TeskerContext, AScopeOrAShieldLeavesOnlyDoorsAndElevatorButtons)
{
    ZAction* action = Near("thing", AT_DROPBODY, 1, 0.0f, 0.0f, -40.0f);
    m_pHero->m_lStatus |= ZPlayer::kStatusDragging;
    EXPECT_TRUE(m_pHero->CanOperateObject(action));
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    m_pHero->m_bForcedScopeMode = true;
    for (EActionType type : {AT_DROPBODY, AT_GENERIC, AT_PICKUP, AT_HIDECLOSET, AT_RELEASE}) {
        action->m_eType = type;
        EXPECT_FALSE(m_pHero->CanOperateObject(action)) << type;
    }
    // Doors and elevator buttons in reach stay offered through the scope, the binoculars, the
    // forced scope and while a shield is held.
    ZTK3Actor* victim = Make<ZTK3Actor>(3, "victim");
    ASSERT_NE(victim, nullptr);
    float hm[9], hc[3];
    m_pHero->GetRootCenter(hm, hc);
    CtxPlaceAt(ZGEOM::RefToPtr(action->m_rTarget.m_rRef), hc[0], hc[1], hc[2] - 40.0f);
    for (int way = 0; way < 4; ++way) {
        m_pHero->m_bForcedScopeMode = way == 0;
        camera.m_eCameraModeStack[0] = way == 1 ? ZTesker3::kCameraModeScope
                                       : way == 2 ? ZTesker3::kCameraModeBinoculars
                                                  : 0;
        m_pHero->m_pHumanShieldVictim = way == 3 ? victim : nullptr;
        for (EActionType type : {AT_OPERATEDOOR, AT_ELEVATORBUTTON}) {
            action->m_eType = type;
            EXPECT_TRUE(m_pHero->CanOperateObject(action)) << type << " way " << way;
        }
        action->m_eType = AT_GENERIC;
        EXPECT_FALSE(m_pHero->CanOperateObject(action)) << "way " << way;
    }
    m_pHero->m_pHumanShieldVictim = nullptr;
    camera.m_eCameraModeStack[0] = 1;
    m_pHero->m_bForcedScopeMode = false;
    m_pHero->m_pCameraController = nullptr;
    action->m_eType = AT_SURRENDWEAPON;
    EXPECT_TRUE(m_pHero->CanOperateObject(action));
    // Out of reach: 200 away.
    CtxPlaceAt(ZGEOM::RefToPtr(action->m_rTarget.m_rRef), 0.0f, 0.0f, -260.0f);
    EXPECT_FALSE(m_pHero->CanOperateObject(action));
}

TEST_F(TeskerContext, AClosetIsNotOfferedWithinHalfASecondOfLeavingOne)
{
    ZAction* action = Near("closet", AT_HIDECLOSET, 1, 0.0f, 0.0f, 0.0f);
    ZGEOM* closet = ZGEOM::RefToPtr(action->m_rTarget.m_rRef);
    const float size[3] = {40.0f, 100.0f, 20.0f};
    closet->SetSize(size);
    // The closet stands so that the box in front of it (out along its negative z row) holds
    // the player's centre.
    float cm[9], cp[3], hm[9], hc[3], centre[3];
    closet->GetRootTM(cm, cp);
    closet->GetCen(centre);
    m_pHero->GetRootCenter(hm, hc);
    CtxPlaceAt(closet, hc[0] + cm[0] * 60.0f - centre[0], hc[1] + cm[1] * 60.0f - centre[1],
          hc[2] + cm[2] * 60.0f - centre[2]);
    const float now = float(m_pSys->m_FrameTime.secs) / 1024.0f;
    m_pHero->m_fClosetLeaveTime = now - 0.25f;
    EXPECT_FALSE(m_pHero->CanOperateObject(action));
    m_pHero->m_fClosetLeaveTime = now - 0.5f;
    EXPECT_TRUE(m_pHero->CanOperateObject(action));
    CtxPlaceAt(closet, 0.0f, 0.0f, -1000.0f);
    EXPECT_FALSE(m_pHero->CanOperateObject(action));
}

TEST_F(TeskerContext, TheDoorsKindFollowsItsStateLockAndReaders)
{
    // Away from the keyhole box first.
    ZAction* door = Near("door", AT_OPERATEDOOR, 1, 0.0f, 0.0f, -200.0f);
    ZGEOM* geom = ZGEOM::RefToPtr(door->m_rTarget.m_rRef);
    ASSERT_NE(geom->AddEvent("CtxTestDoor"), nullptr);
    struct Row {
        int state;
        bool locked;
        int32_t kind;
    };
    const Row rows[] = {
        {0, false, eActionCloseDoor}, {1, false, eActionOpenDoor}, {2, false, eActionCloseDoor},
        {3, false, eActionOpenDoor},  {4, false, eActionCloseDoor}, {0, true, eActionCloseDoor},
        {1, true, eActionNone},       {2, true, eActionCloseDoor},  {3, true, eActionCloseDoor},
        {4, true, eActionCloseDoor},  {7, false, eActionNone},
    };
    for (const Row& r : rows) {
        SCtxTestDoor::s_Info.m_eDoorState = r.state;
        SCtxTestDoor::s_Info.m_bLocked = r.locked;
        EXPECT_EQ(m_pHero->GetActionEnumType(AT_OPERATEDOOR, door, false), r.kind) << r.state << " " << r.locked;
    }
    // A reader at the door: closed doors by state, an open one by the reader's side.
    SCtxTestDoor::s_Info.m_bLocked = 0;
    SCtxTestDoor::s_Info.m_rKeycardReader1 = geom->GetRef();
    const int32_t withReader[5] = {eActionCloseDoor, eActionOpenDoor, eActionCloseDoor, eActionOpenDoor,
                                   eActionCloseDoor};
    for (int state = 0; state < 5; ++state) {
        SCtxTestDoor::s_Info.m_eDoorState = state;
        EXPECT_EQ(m_pHero->GetActionEnumType(AT_OPERATEDOOR, door, false), withReader[state]) << state;
    }
    SCtxTestDoor::s_Info.m_rKeycardReader2 = geom->GetRef();
    SCtxTestDoor::s_Info.m_eDoorState = 1;
    EXPECT_EQ(m_pHero->GetActionEnumType(AT_OPERATEDOOR, door, false), eActionNone);
    // At the keyhole box of a locked door in state 1: its pickable lock is picked when the door
    // will not unlock for him, else unlocked.
    SCtxTestDoor::s_Info = SDoorInfo{};
    SCtxTestDoor::s_Info.m_eDoorState = 1;
    SCtxTestDoor::s_Info.m_bLocked = 1;
    SCtxTestDoor::s_Info.m_bLockPickable = 1;
    const float doorSize[3] = {50.0f, 100.0f, 5.0f};
    geom->SetSize(doorSize);
    float dm[9], dp[3], hm[9], hp[3];
    geom->GetRootTM(dm, dp);
    m_pHero->GetRootMatPos(hm, hp);
    // Turned so that its facing row is along the player's line of sight.
    CtxPlaceAt(geom, hp[0] - hm[0] * 40.0f, hp[1], hp[2] - hm[2] * 40.0f);
    EXPECT_EQ(m_pHero->GetActionEnumType(AT_OPERATEDOOR, door, false), eActionPickLock);
    SCtxTestDoor::s_bCanUnlock = 1;
    EXPECT_EQ(m_pHero->GetActionEnumType(AT_OPERATEDOOR, door, false), eActionUnLockDoor);
    SCtxTestDoor::s_bCanUnlock = 0;
    SCtxTestDoor::s_Info.m_bLockPickable = 0;
    EXPECT_EQ(m_pHero->GetActionEnumType(AT_OPERATEDOOR, door, false), eActionUnLockDoor);
    // The frame's choice remembers the door as the current geom.
    SCtxTestDoor::s_Info = SDoorInfo{};
    SCtxTestDoor::s_Info.m_eDoorState = 1;
    m_pHero->ZTK3ActionControl::Update(door);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionOpenDoor);
    EXPECT_EQ(m_pHero->m_pCurrentGeom, geom);
}

// A guard's back with a pistol in the right hand offers the human shield (19) over the door he
// stands before; his face, a rifle or a guard who cannot be interrupted leave the door's own
// kind. Looking through the keyhole of a closed door, its exit (51) comes first of all.
TEST_F(TeskerContext, AGuardsBackWithAPistolOffersTheShieldOverTheDoorAndTheKeyholeItsExit)
{
    ZAction* door = Near("door", AT_OPERATEDOOR, 1, 0.0f, 0.0f, -200.0f);
    ZGEOM* geom = ZGEOM::RefToPtr(door->m_rTarget.m_rRef);
    ASSERT_NE(geom->AddEvent("CtxTestDoor"), nullptr);
    SCtxTestDoor::s_Info.m_eDoorState = 1;
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Gun_Ctx_02", ZTK3ItemTemplateWeapon::kClass, false));
    ASSERT_NE(t, nullptr);
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    ZItem* gun = t->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(gun, nullptr);
    m_pHero->m_RightHand.m_rItem = gun->GetRef();
    m_pHero->m_RightHand.m_bIKItemEnabled = true;
    ZTK3Actor* guard = Make<ZTK3Actor>(3, "guard");
    ASSERT_NE(guard, nullptr);
    guard->SetActorState(1);
    guard->SetInterruptable(true);
    m_pHero->m_aNearEnemies[0] = {guard, 60.0f, 0.0f, true};
    m_pHero->m_nNearEnemies = 1;
    // The guard 60 ahead; facing -z, his back is to the player.
    const float back[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, face[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
    const struct {
        const float* turn;
        int32_t weaponType;
        bool interruptable;
        int32_t kind;
    } rows[] = {{back, WT_PISTOL, true, eActionHumanShield},  {back, WT_REVOLVER, true, eActionHumanShield},
                {face, WT_PISTOL, true, eActionOpenDoor},     {back, WT_RIFLE, true, eActionOpenDoor},
                {back, WT_PISTOL, false, eActionOpenDoor}};
    for (const auto& r : rows) {
        const float at[3] = {0.0f, 0.0f, -60.0f};
        guard->SetRootTM(r.turn, at);
        EngineGeomControl.UpdateMovedGeoms();
        t->m_eWeaponType = r.weaponType;
        guard->SetInterruptable(r.interruptable);
        m_pHero->ZTK3ActionControl::Update(door);
        EXPECT_EQ(m_pHero->m_eCurrentAction, r.kind) << r.weaponType << " " << r.interruptable;
        EXPECT_EQ(m_pHero->m_pCurrentGeom, r.kind == eActionHumanShield ? static_cast<ZGEOM*>(guard) : geom);
    }
    // At the keyhole: its exit over the shield and the door.
    guard->SetRootTM(back, std::array<float, 3>{0.0f, 0.0f, -60.0f}.data());
    t->m_eWeaponType = WT_PISTOL;
    guard->SetInterruptable(true);
    // Only a human is taken: an animal's back leaves the door's own kind.
    guard->m_eActorSpecies = 1;
    m_pHero->ZTK3ActionControl::Update(door);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionOpenDoor);
    guard->m_eActorSpecies = 0;
    m_pHero->ZTK3ActionControl::Update(door);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionHumanShield);
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    camera.m_eCameraModeStack[0] = ZTesker3::kCameraModeKeyhole;
    m_pHero->ZTK3ActionControl::Update(door);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionExitKeyhole);
    EXPECT_EQ(m_pHero->m_eCurrentAction, 51);
    m_pHero->m_pCameraController = nullptr;
    m_pHero->m_nNearEnemies = 0;
    m_pHero->m_RightHand.m_rItem = 0;
}

TEST_F(TeskerContext, TheKindsOfTheActionTypesAndTheHudsOwnClothesMenu)
{
    struct Row {
        EActionType type;
        int32_t kind;
    };
    const Row rows[] = {{AT_PICKUP, 16},     {AT_OPENDOOR, 2},      {AT_CLOTHES, 17},        {AT_GENERIC, 44},
                        {AT_DRAG, 21},       {AT_PICKDOOR, 6},      {AT_PEEKHOLE, 15},       {AT_HIDECLOSET, 25},
                        {AT_RELEASE, 31},    {AT_USESWITCH, 43},    {AT_USELIGHTSWITCH, 49}, {AT_USEFIREALARM, 50},
                        {AT_STEALTAPE, 54},  {AT_LAST, 11},         {AT_BUTTON, 0},          {AT_CLIMBWALL, 0},
                        {AT_TKUSEWEAPONSTORAGE, 47}};
    for (const Row& r : rows)
        EXPECT_EQ(m_pHero->GetActionEnumType(r.type, nullptr, false), r.kind) << r.type;
    // With the HUD up, a disguise lying near is the pick-up menu's, never the context action.
    ZAction* clothes = Near("suit", AT_CLOTHES, 1, 0.0f, 0.0f, -40.0f);
    ASSERT_NE(ZOSD::Instance(), nullptr);
    m_pHero->ZTK3ActionControl::Update(clothes);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionNone);
}

TEST_F(TeskerContext, SixtyTextsTheOwnKindsNamedByTheirAction)
{
    EXPECT_EQ(m_pHero->m_nActionTexts, 60u);
    EXPECT_STREQ(m_pHero->ActionText(eActionExitKeyhole), "ExitKeyhole");
    EXPECT_STREQ(m_pHero->ActionText(eActionThrowIntoChute), "ThrowIntoChute");
    EXPECT_STREQ(m_pHero->ActionText(eActionGeneric), ZTK3ActionControl::kOwnText);
    EXPECT_EQ(m_pHero->ActionText(60), nullptr);
    EXPECT_STREQ(m_pHero->GetActionName(eActionOpenDoor, nullptr), "AllLevels/Actions/OpenDoor");
    ZAction* lever = Near("lever", AT_GENERIC, 1, 0.0f, 0.0f, -40.0f);
    EXPECT_STREQ(m_pHero->GetActionName(eActionGeneric, lever), "lever");
}

TEST_F(TeskerContext, CombatStrengthWithoutMaximumHealthIsNothingAndAnUnknownSwitchKindIsRefused)
{
    // A weapon without ammunition has strength 1: the share of health left, or nothing without
    // a maximum.
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Gun_Ctx_01", ZTK3ItemTemplateWeapon::kClass, false));
    ASSERT_NE(t, nullptr);
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    ZItem* gun = t->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(gun, nullptr);
    m_pHero->m_RightHand.m_rItem = gun->GetRef();
    m_pHero->m_RightHand.m_bIKItemEnabled = true;
    ASSERT_EQ(m_pHero->GetRHandWeapon(), gun);
    m_pHero->m_fHealth = 50.0f;
    m_pHero->m_fMaxHealth = 100.0f;
    EXPECT_FLOAT_EQ(m_pHero->GetCombatStrength(), 0.5f);
    m_pHero->m_fMaxHealth = 0.0f;
    EXPECT_EQ(m_pHero->GetCombatStrength(), 0.0f);
    m_pHero->m_RightHand.m_rItem = 0;
    ZAction* sw = Near("switch", AT_USESWITCH, 1, 0.0f, 0.0f, -40.0f);
    EXPECT_FALSE(m_pHero->StartActionUseSwitch(ZGEOM::RefToPtr(sw->m_rTarget.m_rRef), eActionOpenDoor, true));
    EXPECT_EQ(m_pHero->m_pLastStarted, nullptr);
}

TEST_F(TeskerContext, AStartWhileDraggingLetsTheBodyGoAndKeepsOnlyTheDragBit)
{
    m_pHero->m_lStatus = ZPlayer::kStatusDragging | 0x5u;
    EXPECT_TRUE(m_pHero->StartActionPrologue());
    EXPECT_EQ(m_pHero->m_lStatus & ~uint32_t(ZPlayer::kStatusDragging), 0u);
    // A body really dragged is let go.
    auto* body = Make<ZTK3Actor>(3, "dragged");
    ASSERT_NE(body, nullptr);
    body->SetActorState(ZActor::ACTORSTATE_DEAD);
    m_pHero->DragBody(body);
    ASSERT_EQ(m_pHero->DraggedBodyRef(), body->GetRef());
    m_pHero->m_lStatus |= 0x5u;
    EXPECT_TRUE(m_pHero->StartActionPrologue());
    EXPECT_EQ(m_pHero->DraggedBodyRef(), 0u);
    EXPECT_EQ(m_pHero->m_lStatus & ~uint32_t(ZPlayer::kStatusDragging), 0u);
}

// Lifting a body forces third person in first person (the drag start's own push); the drag's end
// undoes it and lets the camera be switched again, in either view.
TEST_F(TeskerContext, ADragsEndUndoesTheThirdPersonItsStartForced)
{
    auto* body = Make<ZTK3Actor>(3, "lifted");
    ASSERT_NE(body, nullptr);
    body->SetActorState(ZActor::ACTORSTATE_DEAD);
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    for (int view : {int(ZTK3Camera::eFirstPerson), int(ZTK3Camera::eConsole)}) {
        camera.m_eCameraModeStack[0] = view;
        camera.m_eCameraModeStack[1] = 0;
        m_pHero->m_cForcedThirdPerson = 0;
        m_pHero->m_bCameraModeSwitchAllowed = true;
        m_pHero->OnFirstPersonModeForceThirdPersonModeEnter();
        m_pHero->DragBody(body);
        ASSERT_EQ(m_pHero->DraggedBodyRef(), body->GetRef());
        EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::eConsole)) << view;
        EXPECT_FALSE(m_pHero->m_bCameraModeSwitchAllowed);
        m_pHero->DragBody(nullptr);
        EXPECT_EQ(camera.GetCameraMode(), view);
        EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0) << view;
        EXPECT_TRUE(m_pHero->m_bCameraModeSwitchAllowed) << view;
        // Letting go when nothing is dragged changes nothing.
        m_pHero->m_bCameraModeSwitchAllowed = false;
        m_pHero->DragBody(nullptr);
        EXPECT_FALSE(m_pHero->m_bCameraModeSwitchAllowed) << view;
    }
    m_pHero->m_bCameraModeSwitchAllowed = true;
    m_pHero->m_pCameraController = nullptr;
}

}  // namespace
