// The level control's player and scene natives through their adapters: the closet row whichever
// closet it names, doors by their door routine's state (a geom without one is never open), the
// elevator answered as a REF, the weapon template of a left-hand weapon, the first of two
// equally near posters, and no player: every player row 0.
#include "engine/scene/messageresolver.h"
#include "game/natives/silevelcontrol.h"
#include "game/objects/door.h"
#include "game/objects/doorrecords.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/actions/teskeractionplayanim.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/natives/m11levelcontrol.h"
#include "game/natives/m12levelcontrol.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kvntest {

// A geom that answers "RequestDoorInfo" as an opening, locked door would, without a door routine.
class SDoorLike : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201495;  // a class number no other test uses

    // The message id is looked up by name at each call rather than held as a constant. After
    // filling the record the call still goes on to ZTK3Actor, so the return value is the base
    // class's, and other messages or a null `data` go straight there.
    int ClassCommand(unsigned short id, void* data) override
    {
        if (data && id == g_pEngineData->RegisterZMsg("RequestDoorInfo", 0, nullptr, 0)) {
            auto* info = static_cast<SDoorInfo*>(data);
            // "Opening" would read as open if the state alone decided. The door test relies on
            // this to show that the missing routine is what makes the answer 0.
            info->m_eDoorState = DS_OPENING;
            info->m_bLocked = 1;
        }
        return ZTK3Actor::ClassCommand(id, data);
    }
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SDoorLike, kvntest::SDoorLike::kClass, "ZTK3Actor")

namespace {

using kvntest::SDoorLike;

// Registered during static initialisation, so the class number is known by the time the door test
// passes kClass to CreateGeom.
const bool s_bDoorLikeRegistered = ZRegisterGeomClass<SDoorLike>();

// Adds the message resolvers to the player fixture: resolved once the base has set up its scene,
// and cleared before the base takes that scene down, so the two steps run in mirrored order.
class LevelSceneNatives : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        TeskerTest::TearDown();
    }
    // Builds a weapon by way of its own template: the template geom is created, made inactive and
    // initialised, and then creates the item under the root. Each call makes a new template, so
    // two weapons have different templates and a test can tell from the template REF which hand
    // was read.
    ZTK3ItemWeapon* Weapon(const char* name)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        return static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    }
};

// Hero() is not called here, so the rows run with no player in the game. Rows that return a value
// give 0, and the one with an out parameter must leave the caller's memory alone.
TEST_F(LevelSceneNatives, WithoutAPlayerEveryPlayerRowAnswersZero)
{
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerincloset(0), 0);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getcurrentzone(), 0);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinelevator(), 0u);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getcurrentteskerweapontemplate(), 0u);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinsidepathfinder(), 0);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Gettkinventoryitem("Gun"), 0u);
    // 7 is a marker that differs from zero, so a row that cleared the vector would be caught as
    // well as one that wrote a position.
    float out[3] = {7.0f, 7.0f, 7.0f};
    ScriptAdapter_Silevelcontrol__Getreachableteskerpfpos(out);
    EXPECT_EQ(out[0], 7.0f) << "nothing written";
}

TEST_F(LevelSceneNatives, PlayerStateRows)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestGeom* closet = Object(m_pRoot, "closet");
    // Naming a real closet is not enough: the answer stays 0 until the status bit is set on the
    // player.
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerincloset(uint32_t(closet->GetRef())), 0);
    hero->m_iStatus |= ZTesker3::kStatusInCloset;
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerincloset(0), 1) << "whichever closet the argument names";
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerincloset(uint32_t(closet->GetRef())), 1);
    hero->m_iStatus &= ~ZTesker3::kStatusInCloset;

    // The elevator as its REF, not a flag.
    kvntest::STestGeom* car = Object(m_pRoot, "car");
    hero->m_rElevator = car->GetRef();
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinelevator(), uint32_t(car->GetRef()));
    hero->m_rElevator = 0;
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinelevator(), 0u);

    // Zones: the custom zone over the room's; below 2 reads 1.
    struct {
        int32_t room, custom, expect;
    } const zones[] = {{0, 0, 1}, {1, 0, 1}, {5, 0, 5}, {5, 3, 3}, {-4, 0, 1}};
    // With room 5 and custom 3 the custom zone wins and 3 comes back; with custom 0 the room's 5
    // shows through. Room -4 with no custom zone falls below 2 and reads 1, so negative zones do
    // not leak out.
    for (const auto& z : zones) {
        hero->m_eRoomZone = z.room;
        hero->m_eCustomZone = z.custom;
        EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getcurrentzone(), z.expect) << z.room << " " << z.custom;
    }

    // The last position inside the navigation data, and within 0.01 of it.
    const float nav[3] = {1.0f, 2.0f, 3.0f};
    // Only the remembered position is set here; the player himself has not been moved. The first
    // row therefore returns 1, 2, 3 exactly, while the inside check still answers 0.
    std::memcpy(hero->m_vLastNavPosition, nav, sizeof nav);
    float out[3] = {};
    ScriptAdapter_Silevelcontrol__Getreachableteskerpfpos(out);
    EXPECT_EQ(std::memcmp(out, nav, sizeof nav), 0);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinsidepathfinder(), 0);
    // The offset is 0.005 on one axis, half the tolerance of 0.01, so the check has to accept a
    // near match and not just an equal position.
    const float near[3] = {1.0f, 2.0f, 3.005f};
    hero->SetPos(near);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinsidepathfinder(), 1);
    // This row follows the group position flag alone: the player stands in the same place for both
    // calls and the answer changes with the flag.
    hero->m_bGroupPosFlag = false;
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinreachableposition(), 0);
    hero->m_bGroupPosFlag = true;
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerinreachableposition(), 1);
}

// Goes through empty hands, left hand only, then both hands. The template row looks at the right
// hand first and falls back to the left, so a weapon held only in the left must still be found.
TEST_F(LevelSceneNatives, ALeftHandOnlyWeaponGivesItsTemplate)
{
    ZTesker3* hero = Hero();
    ZTK3ItemWeapon* left = Weapon("Gun_Left_01");
    ZTK3ItemWeapon* right = Weapon("Gun_Right_01");
    ASSERT_TRUE(hero && left && right);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getcurrentteskerweapontemplate(), 0u) << "empty hands";
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Hastkweaponinhand(), 0);
    hero->AttachLHandItem(left->GetRef());
    ASSERT_EQ(hero->GetLHandItem(), left);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getcurrentteskerweapontemplate(), uint32_t(left->GetWeaponTemplate()->GetRef()));
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Hastkweaponinhand(), 1);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getcurrentteskerlefthanditem(), uint32_t(left->GetRef()));
    // The left weapon stays attached, so both hands are full and the answer shows which one takes
    // precedence.
    hero->AttachRHandItem(right->GetRef());
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getcurrentteskerweapontemplate(), uint32_t(right->GetWeaponTemplate()->GetRef()))
        << "the right hand first";
    // Both hands are emptied again, REF 0 standing for no item, before the fixture takes the scene
    // down.
    hero->AttachRHandItem(0);
    hero->AttachLHandItem(0);
}

TEST_F(LevelSceneNatives, ADoorIsOpenUnlessClosedAndOnlyWithADoorRoutine)
{
    kvntest::STestGeom* leaf = Object(m_pRoot, "Door");
    // The door routine is attached to a plain geom as an event, and the test then writes its state
    // directly instead of running the door through its movement.
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    ASSERT_NE(door, nullptr);
    const uint32_t ref = uint32_t(leaf->GetRef());
    // Closed is the one state that answers 0; a door still closing counts as open until it has
    // finished.
    const struct {
        EDoorState state;
        int open;
    } cases[] = {{DS_CLOSED, 0}, {DS_OPEN, 1}, {DS_OPENING, 1}, {DS_CLOSING, 1}};
    for (const auto& c : cases) {
        door->m_eDoorState = c.state;
        EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isdooropen(ref), c.open) << int(c.state);
    }
    // A geom that answers the message but carries no door routine.
    auto* other = static_cast<SDoorLike*>(m_pRoot->CreateGeom("notadoor", SDoorLike::kClass, false));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isdooropen(uint32_t(other->GetRef())), 0);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isdoorlocked(uint32_t(other->GetRef())), 1) << "the lock needs no routine";
    // A plain geom without that message handler reads as unlocked, and REF 0 below reads as not
    // open.
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isdoorlocked(uint32_t(Object(m_pRoot, "mute")->GetRef())), 0);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isdooropen(0), 0);
}

TEST_F(LevelSceneNatives, PostersAtEqualDistanceGiveTheFirst)
{
    kvntest::STestGeom* viewer = Object(m_pRoot, "viewer");
    kvntest::STestGeom* first = Object(m_pRoot, "first");
    kvntest::STestGeom* second = Object(m_pRoot, "second");
    kvntest::STestGeom* far = Object(m_pRoot, "far");
    // Distances from the viewer are 10, 10 and 50, with the two near ones on opposite sides, so
    // the sign of where[0] tells them apart.
    const float at[3] = {0.0f, 0.0f, 0.0f}, a[3] = {10.0f, 0.0f, 0.0f}, b[3] = {-10.0f, 0.0f, 0.0f},
                c[3] = {50.0f, 0.0f, 0.0f};
    viewer->SetPos(at);
    first->SetPos(a);
    second->SetPos(b);
    far->SetPos(c);
    // 99 must be replaced by 0 when there are no posters, while the position keeps its 7s. A
    // script therefore has to test the poster REF before using the position.
    uint32_t poster = 99;
    float where[3] = {7.0f, 7.0f, 7.0f};
    ScriptAdapter_Silevelcontrol__Getclosestposter(uint32_t(viewer->GetRef()), &poster, where);
    EXPECT_EQ(poster, 0u) << "no posters";
    EXPECT_EQ(where[0], 7.0f) << "the position is not written";
    // The far poster is added first, so returning simply the first entry would fail. Then `first`
    // at 10 replaces 50, and `second`, also at 10, does not replace it.
    m_Game.AddPoster(far->GetRef());
    m_Game.AddPoster(first->GetRef());
    m_Game.AddPoster(second->GetRef());
    ScriptAdapter_Silevelcontrol__Getclosestposter(uint32_t(viewer->GetRef()), &poster, where);
    EXPECT_EQ(poster, uint32_t(first->GetRef()));
    EXPECT_EQ(where[0], 10.0f);
}

// No level control is created in this test, so the row has to reach the action queue through the
// player alone.
TEST_F(LevelSceneNatives, TheComputerRowQueuesItsActionWithoutALevelControl)
{
    ZTesker3* hero = Hero();
    ASSERT_TRUE(hero && hero->ActionQueue());
    kvntest::STestGeom* computer = Object(m_pRoot, "computer");
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isteskerlockpicking(), 0);
    ScriptAdapter_M11Levelcontrol__Usecomputer(uint32_t(computer->GetRef()), 0);
    EXPECT_TRUE(hero->ActionQueue()->CheckActionQueueForId(ZTeskerUseComputer::kId));
    // The cast gives null if some other action was started last, so the assert checks the kind of
    // action as well as its presence. The 0 passed as second argument arrives as m_bFullAnim being
    // false.
    auto* use = dynamic_cast<ZTeskerUseComputer*>(hero->m_pLastStarted);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->m_pComputer, computer);
    EXPECT_FALSE(use->m_bFullAnim);
    // The queue and the last-started pointer are both reset, so that the checks after the fall row
    // can only be met by that row starting nothing.
    hero->ActionQueue()->RemoveAllActions();
    hero->m_pLastStarted = nullptr;
    // A player without the pushed-by-bomb animation does not fall.
    ScriptAdapter_M12Levelcontrol__Teskerfallforward();
    EXPECT_FALSE(hero->ActionQueue()->CheckActionQueueForId(ZTeskerActionPlayAnim::kId));
    EXPECT_EQ(hero->m_pLastStarted, nullptr);
}

}  // namespace
