// The device and object actions: where each brings the player and when each ends (a knock one
// unit before the door at its animation's end, the laptop's short form at frame 69, a switch
// with and without its meta key 5, the weight let go at its second callback), the utility box's
// indicator children, the key-less door's stand point on the player's side, and what the
// player's unlock and switch starts give their actions.
#include "game/player/actions/tests/teskerobjecttestsupport.h"

#include "engine/events/action.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/objects/door.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/items/tk3itemtemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kvntest {
namespace {

// The tests drive an action by hand: Run queues and starts it, Reach or AnimEnd moves its
// animation on, and Idle tells whether the action has given the player back.
class TeskerDeviceActions : public TeskerObjectTest {
protected:
    void SetUp() override
    {
        TeskerObjectTest::SetUp();
        // Each entry is a name, a frame count and the meta keys as frame and key. Pull_Lever alone
        // has one, key 5 at frame 12. The last frame is one less than the count, so BreakSatBox
        // ends at 226 and Unlock_Door at 29.
        Anims({{"/Hero_Generic/Pull_Lever", 40, {{12, 5}}},
               {"/Hero_Generic/PushButtonLeft", 30, {}},
               {"/_Special/Use_Laptop", 100, {}},
               {"/Hero_Generic/BreakSatBox", 227, {}},
               {"/_Special/Drop_Weight", 200, {}},
               {"/Hero_Generic/Unlock_Door", 30, {}},
               {"/_Special/Open_Gas", 30, {}}});
    }
    // Runs an action from the queue; true when it is current afterwards.
    bool Run(ZLnkAction* action)
    {
        // Queuing does not start the action; the Update does. One that refuses to start is no
        // longer current afterwards, which gives false.
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        return m_pHero->CurrentLnkActionId() == action->GetActionId();
    }
    bool Idle() const
    {
        // Looks at more than the current action, since one that ended but left the controls off,
        // the injecting on or the third-person view forced would still be holding the player.
        return m_pHero->CurrentLnkActionId() == 0 && (m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled) == 0 &&
               !m_pHero->m_bInjecting && m_pHero->m_cForcedThirdPerson == 0;
    }
};

TEST_F(TeskerDeviceActions, KnockingStandsOneUnitBeforeTheDoorAndEndsWithItsAnimation)
{
    ZGEOM* door = Object(m_pRoot, "Door");
    const float at[3] = {100.0f, 0.0f, 50.0f};
    float turned[9];
    // With the door turned and away from the origin, a stand point worked out along a fixed world
    // axis would come out wrong. The player's height of 7 differs from the door's 0 to show that
    // he keeps his own.
    mrotaxis(90.0f, 0.0f, 1.0f, 0.0f, turned);
    door->SetMatPos(turned, at);
    const float player[3] = {0.0f, 7.0f, 0.0f};
    m_pHero->SetPos(player);
    auto* knock = new ZTeskerActionKnockOnDoor(ZTeskerActionKnockOnDoor::kId);
    knock->m_pDoor = door;
    knock->m_pAnim = Named("/Hero_Generic/PushButtonLeft");
    ASSERT_TRUE(Run(knock));
    float dm[9], dp[3], pm[9], pp[3];
    door->GetRootTM(dm, dp);
    m_pHero->GetRootTM(pm, pp);
    EXPECT_NEAR(m_pHero->m_vDest[0], dp[0] + dm[0], 1e-4f);
    EXPECT_NEAR(m_pHero->m_vDest[1], pp[1], 1e-4f);
    EXPECT_NEAR(m_pHero->m_vDest[2], dp[2] + dm[2], 1e-4f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(m_pHero->m_mDest[k], dm[k], 1e-4f) << "facing along the door's own facing row";
    EXPECT_EQ(m_pHero->m_fDestFrames, 25.0f);
    Animation::ActiveAnimation* layer = Playing(knock->m_pAnim);
    ASSERT_NE(layer, nullptr);
    // A callback of the animation leaves the knock running; the end of the animation, reported
    // below, is what finishes it.
    EXPECT_TRUE(knock->CallBack());
    EXPECT_NE(m_pHero->CurrentLnkActionId(), 0u);
    m_pHero->AnimEnd(layer, 0);
    EXPECT_TRUE(Idle());
}

TEST_F(TeskerDeviceActions, TheLaptopStopsAtFrame69UnlessItPlaysInFull)
{
    ZGEOM* laptop = Object(m_pRoot, "Laptop");
    for (const bool full : {false, true}) {
        auto* use = new ZTeskerUseComputer(ZTeskerUseComputer::kId);
        use->m_pComputer = laptop;
        use->m_pAnim = Named("/_Special/Use_Laptop");
        use->m_bFullAnim = full;
        ASSERT_TRUE(Run(use));
        Animation::ActiveAnimation* layer = Playing(use->m_pAnim);
        ASSERT_NE(layer, nullptr);
        // The animation has 100 frames, 0 to 99. The short form does not use another animation but
        // moves the layer's end to 69.
        EXPECT_EQ(layer->EndFrame, full ? 99.0f : 69.0f);
        m_pHero->AnimEnd(layer, 0);
        EXPECT_TRUE(Idle());
        // Both passes use the same header, so the old layer is cleared away first; otherwise
        // Playing could return it in the second pass.
        m_pHero->StopAllAnims(false);
    }
}

TEST_F(TeskerDeviceActions, ASwitchEndsAtItsMetaKeyOrWithoutOneWithItsAnimation)
{
    ZGEOM* lever = Object(m_pRoot, "Lever");
    ZGEOM* light = Object(m_pRoot, "Light");
    SObjectProbe::Listen({"SwitchFlipped"});
    SObjectProbe* probe = Probe(light);
    // Ties the lever to the light: operating the lever sends SwitchFlipped to the light, where the
    // probe counts it. The count shows that the switch really acted, not only that its animation
    // ran.
    ZAction* action = ZAction::AddAction(lever, "Lever", "Lever", AT_BUTTON,
                                         g_pEngineData->RegisterZMsg("SwitchFlipped", 0, nullptr, 0), light->GetRef(),
                                         100, 0);
    ASSERT_NE(action, nullptr);
    const float at[3] = {0.0f, 0.0f, 200.0f};
    lever->SetPos(at);
    struct SCase {
        int kind;
        // From the lever at z 200 the first kind stands 75 off, 200 - 75 = 125, and the second 55
        // off and 13 to the side, 200 - 55 = 145.
        float stand[3];   // the lever stands at z 200 facing +z; the player is led before it
        bool metaKey;
    };
    for (const SCase& c : {SCase{50, {0.0f, 0.0f, 125.0f}, true}, SCase{49, {13.0f, 0.0f, 145.0f}, false}}) {
        auto* use = new ZTeskerActionUseSwitch(ZTeskerActionUseSwitch::kId, m_pHero);
        use->m_pTarget = lever;
        use->m_bOperate = true;
        ASSERT_TRUE(use->SetupForKind(c.kind));
        ASSERT_TRUE(Run(use));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m_pHero->m_vDest[k], c.stand[k], 1e-3f) << c.kind << " " << k;
        EXPECT_NEAR(m_pHero->m_mDest[2], -1.0f, 1e-5f) << "turned half round";
        Animation::ActiveAnimation* layer = Playing(use->m_pAnim);
        ASSERT_NE(layer, nullptr);
        if (c.metaKey) {
            // The end of the animation is reported first, while the key is still to come, and has
            // to leave the action current. Frame 12 then flips the switch and ends the action
            // together.
            m_pHero->AnimEnd(layer, 0);
            EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionUseSwitch::kId) << "its callback ends it";
            Reach(layer, 12.0f);
            EXPECT_EQ(probe->Count("SwitchFlipped"), 1);
        } else {
            m_pHero->AnimEnd(layer, 0);
            // The probe is shared by both passes, so this 1 is the count left from the first.
            EXPECT_EQ(probe->Count("SwitchFlipped"), 1) << "nothing flipped without the key";
        }
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        m_pHero->StopAllAnims(false);
    }
    // A kind the switch does not know.
    ZTeskerActionUseSwitch other(ZTeskerActionUseSwitch::kId, m_pHero);
    EXPECT_FALSE(other.SetupForKind(44));
}

// The box part with the opening routine is started at the beginning, whether or not an indicator
// shows, and again at frame 160; the indicator itself is not started.
TEST_F(TeskerDeviceActions, TheUtilityBoxStartsItsOpeningPartAtTheStartAndAgainLater)
{
    SObjectProbe::Listen({"Activate"});
    for (const bool withIndicator : {true, false}) {
        ZGROUP* box = Group(m_pRoot, "UtilBox");
        ZGROUP* lid = Group(box, "Lid");
        // The default status is a shared setting, so it is lowered just for this one event and put
        // back at once.
        ZEventBase::m_DefaultStatus = 0;
        ASSERT_NE(lid->AddEvent("MatPosAnim"), nullptr);
        ZEventBase::m_DefaultStatus = 5;
        SObjectProbe* opening = Probe(lid);
        ZGEOM* power = Object(lid, "Power");
        SObjectProbe* indicator = Probe(power);
        if (!withIndicator)
            power->MakeInactive();
        auto* wreck = new ZTeskerBreakUtilBox(ZTeskerBreakUtilBox::kId);
        wreck->m_pBox = box;
        wreck->m_pAnim = Named("/Hero_Generic/BreakSatBox");
        ASSERT_TRUE(Run(wreck));
        EXPECT_EQ(opening->Count("Activate"), 1) << withIndicator;
        EXPECT_EQ(indicator->Count("Activate"), 0) << withIndicator;
        Animation::ActiveAnimation* layer = Playing(wreck->m_pAnim);
        ASSERT_NE(layer, nullptr);
        Reach(layer, 160.0f);
        EXPECT_EQ(opening->Count("Activate"), 2) << withIndicator;
        EXPECT_EQ(indicator->Count("Activate"), 0) << withIndicator;
        // The action is still short of frame 226 and still holds the box, so it is taken off
        // before the box is deleted. The next pass then builds a new box with fresh counts.
        m_pHero->RemoveAllActions();
        m_pHero->StopAllAnims(false);
        box->Delete();
    }
}

TEST_F(TeskerDeviceActions, TheUtilityBoxSwitchesTheFirstShownIndicatorsKind)
{
    struct SCase {
        bool antennaHidden;   // the lid's first indicator, "Antenna", hidden
        bool antenna;         // the kind taken
    };
    for (const SCase& c : {SCase{false, true}, SCase{true, false}}) {
        ZGROUP* box = Group(m_pRoot, "UtilBox");
        // A plain child ahead of the lid: the action has to pass over it and pick the child that
        // has the MatPosAnim.
        Object(box, "Frame");
        ZGROUP* lid = Group(box, "Lid");
        // Made but not raised: without keys the animation would take itself off.
        ZEventBase::m_DefaultStatus = 0;
        ASSERT_NE(lid->AddEvent("MatPosAnim"), nullptr);
        ZEventBase::m_DefaultStatus = 5;
        // Antenna is made before Power, so it comes first and decides the kind while it is shown.
        // Hidden, it is passed over and Power decides.
        ZGEOM* antenna = Object(lid, "Antenna");
        if (c.antennaHidden)
            antenna->MakeInactive();
        Object(lid, "Power");
        // At the start both ON parts are shown and both OFF parts hidden. The break swaps the pair
        // of the chosen kind and leaves the other alone: with the antenna taken, Antenna_ON goes,
        // Antenna_OFF comes and Power_ON stays.
        ZGEOM* parts[4] = {Object(lid, "Antenna_ON"), Object(lid, "Antenna_OFF"), Object(lid, "Power_ON"),
                           Object(lid, "Power_OFF")};
        parts[1]->MakeInactive();
        parts[3]->MakeInactive();
        auto* wreck = new ZTeskerBreakUtilBox(ZTeskerBreakUtilBox::kId);
        wreck->m_pBox = box;
        wreck->m_pAnim = Named("/Hero_Generic/BreakSatBox");
        ASSERT_TRUE(Run(wreck));
        EXPECT_EQ(wreck->m_pLid, lid);
        EXPECT_EQ(wreck->m_bAntenna, c.antenna);
        EXPECT_TRUE(m_pHero->m_bInjecting);
        // Controls off, the input control still running.
        EXPECT_NE(m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u);
        EXPECT_EQ(m_pHero->m_bActive, 1);
        Animation::ActiveAnimation* layer = Playing(wreck->m_pAnim);
        ASSERT_NE(layer, nullptr);
        Reach(layer, 121.0f);
        const auto active = [](ZGEOM* g) { return (g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) == 0; };
        EXPECT_EQ(active(parts[0]), !c.antenna);
        EXPECT_EQ(active(parts[1]), c.antenna);
        EXPECT_EQ(active(parts[2]), c.antenna);
        EXPECT_EQ(active(parts[3]), !c.antenna);
        // Take also empties the list, so each pass sees exactly one message of its own.
        EXPECT_EQ(m_Level.Take(), std::vector<std::string>{"OnTeskerBreakUtilBox"});
        Reach(layer, 160.0f);
        auto* lidAnim = static_cast<ZMatPosAnim*>(lid->FindEvent("MatPosAnim"));
        // Frame 160 gives the lid a short stretch whose start, 38, lies above its end, 33. Once
        // the action is over the end is 210, so the short stretch is not left behind on the lid.
        EXPECT_EQ(lidAnim->m_nFrameStart, 38);
        EXPECT_EQ(lidAnim->m_nFrameEnd, 33);
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerBreakUtilBox::kId);
        Reach(layer, 226.0f);
        EXPECT_TRUE(Idle());
        EXPECT_EQ(lidAnim->m_nFrameEnd, 210);
        m_pHero->StopAllAnims(false);
        box->Delete();
    }
    // A box without the routine: the rest still runs; no box: refused with the controls back.
    ZGROUP* plain = Group(m_pRoot, "PlainBox");
    auto* wreck = new ZTeskerBreakUtilBox(ZTeskerBreakUtilBox::kId);
    wreck->m_pBox = plain;
    wreck->m_pAnim = Named("/Hero_Generic/BreakSatBox");
    ASSERT_TRUE(Run(wreck));
    Reach(Playing(wreck->m_pAnim), 226.0f);
    EXPECT_EQ(m_Level.Take(), std::vector<std::string>{"OnTeskerBreakUtilBox"});
    EXPECT_TRUE(Idle());
    // No box is set. A refused start must leave nothing taken from the player, which is why Idle
    // is asked as well as the result.
    auto* none = new ZTeskerBreakUtilBox(ZTeskerBreakUtilBox::kId);
    none->m_pAnim = Named("/Hero_Generic/BreakSatBox");
    EXPECT_FALSE(Run(none));
    EXPECT_TRUE(Idle());
}

TEST_F(TeskerDeviceActions, TheWeightIsLetGoAtItsSecondCallBackWithTheControlsBack)
{
    ZGEOM* victim = Object(m_pRoot, "Victim");
    const float at[3] = {0.0f, 0.0f, -300.0f};
    victim->SetPos(at);
    auto* t = static_cast<ZTK3ItemTemplate*>(m_pRoot->CreateGeom("Weight_01", ZTK3ItemTemplate::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    ZItem* weight = t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    ASSERT_NE(weight, nullptr);
    auto* drop = new ZTeskerDropWeight(ZTeskerDropWeight::kId);
    drop->m_pVictim = victim;
    drop->m_pWeight = weight;
    drop->m_pAnim = Named("/_Special/Drop_Weight");
    ASSERT_TRUE(Run(drop));
    // The victim is at z -300 and the stand point 168 further on, at -468.
    EXPECT_NEAR(m_pHero->m_vDest[2], -468.0f, 1e-3f);
    EXPECT_TRUE(m_pHero->CollisionDisabled());
    Animation::ActiveAnimation* layer = Playing(drop->m_pAnim);
    ASSERT_NE(layer, nullptr);
    // The first callback, reached by frame 15, puts the weight in the right hand; the second,
    // reached by 125, lets it go and ends the action. Idle therefore holds well before the last
    // frame, 199.
    Reach(layer, 15.0f);
    EXPECT_EQ(m_pHero->GetRHandItem(), weight);
    Reach(layer, 125.0f);
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(m_pHero->CollisionDisabled());
    EXPECT_LT(layer->Frame, layer->EndFrame) << "its animation goes on";
}

TEST_F(TeskerDeviceActions, TheUnlockStandPointIsOnThePlayersSide)
{
    ZGEOM* leaf = Object(m_pRoot, "Leaf");
    const float cen[3] = {0.0f, 100.0f, 0.0f}, size[3] = {45.0f, 100.0f, 1.0f};
    leaf->m_pBaseGeom->SetCen(cen);
    leaf->m_pBaseGeom->SetSize(size);
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    door->SetFlag(CDoorBase::kLocked, true);
    SObjectProbe::Listen({"dooropen"});
    for (const float side : {-300.0f, 300.0f}) {
        const float at[3] = {0.0f, 0.0f, side};
        m_pHero->SetPos(at);
        ZTeskerUnlockDoor unlock(ZTeskerUnlockDoor::kId);
        unlock.m_pDoor = leaf;
        float matrix[9], position[3];
        ASSERT_TRUE(unlock.CalcTeskerPosAndOrientation(matrix, position));
        float key[3] = {0.0f, 0.0f, 0.0f};
        // The door fills in its keyhole position in the leaf's own space, and GetRootPoint turns
        // that into root space in place, so that key and position can be compared.
        m_pHero->SendCommand(leaf, ZTesker3::Message(ZTesker3::kMsgRequestKeyholePos), key);
        leaf->GetRootPoint(key);
        EXPECT_NEAR(position[2], key[2] + (side < 0 ? -55.0f : 55.0f), 1e-3f) << side;
        EXPECT_NEAR(position[0], key[0], 1e-3f);
        EXPECT_NEAR(matrix[2], side < 0 ? -1.0f : 1.0f, 1e-5f) << "z row from the keyhole out to him";
    }
}

// The player's starts give their actions what they act on: the unlock its door and animation,
// the switch its geom, its flag and its kind's animation and distance; each then runs.
TEST_F(TeskerDeviceActions, TheStartsHandTheirDoorAndSwitchToTheirActions)
{
    ZGEOM* door = Object(m_pRoot, "Door");
    // Cleared before each start, so that a start which makes nothing cannot pass with the action
    // of an earlier one.
    m_pHero->m_pLastStarted = nullptr;
    ASSERT_TRUE(m_pHero->StartActionUnlockDoor(door));
    auto* unlock = dynamic_cast<ZTeskerUnlockDoor*>(m_pHero->m_pLastStarted);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->m_pDoor, door);
    EXPECT_EQ(unlock->m_pAnim, Named("/Hero_Generic/Unlock_Door"));
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerUnlockDoor::kId);
    m_pHero->RemoveAllActions();
    m_pHero->StopAllAnims(false);

    ZGEOM* lever = Object(m_pRoot, "Lever");
    struct SCase {
        ETK3Action kind;
        bool operate;
        const char* anim;
        // The last two cases share an animation and differ in distance, 55 and 45, so the kind,
        // not the animation, decides how far off he stands.
        float distance;
    };
    for (const SCase& c : {SCase{eActionFireAlarm, true, "/Hero_Generic/Pull_Lever", 75.0f},
                           SCase{eActionToggleLight, true, "/Hero_Generic/PushButtonLeft", 55.0f},
                           SCase{eActionUseSwitch, false, "/Hero_Generic/PushButtonLeft", 45.0f}}) {
        SCOPED_TRACE(c.kind);
        m_pHero->m_pLastStarted = nullptr;
        ASSERT_TRUE(m_pHero->StartActionUseSwitch(lever, c.kind, c.operate));
        auto* use = dynamic_cast<ZTeskerActionUseSwitch*>(m_pHero->m_pLastStarted);
        ASSERT_NE(use, nullptr);
        EXPECT_EQ(use->m_pTarget, lever);
        EXPECT_EQ(use->m_bOperate, c.operate);
        EXPECT_EQ(use->m_pAnim, Named(c.anim));
        EXPECT_EQ(use->m_fDistance, c.distance);
        m_pHero->ActionQueue()->Update();
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionUseSwitch::kId);
        // None of these actions is played to its end, so the action and its layer are cleared by
        // hand before the next start.
        m_pHero->RemoveAllActions();
        m_pHero->StopAllAnims(false);
    }
}

TEST_F(TeskerDeviceActions, TheKeylessDoorShowsTheNoteAndTheKeyOpensIt)
{
    ZGEOM* leaf = Object(m_pRoot, "Leaf");
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    door->SetInitialState(IDS_LOCKED);
    // The player is given no OfficeKey, so the door has to stay locked. The action still runs: it
    // settles at its start that it cannot unlock, plays its animation to the last frame, 29, and
    // leaves the note on the HUD.
    door->m_sKeyItems = "OfficeKey";
    auto* unlock = new ZTeskerUnlockDoor(ZTeskerUnlockDoor::kId);
    unlock->m_pDoor = leaf;
    unlock->m_pAnim = Named("/Hero_Generic/Unlock_Door");
    ASSERT_TRUE(Run(unlock));
    EXPECT_EQ(unlock->m_bCanUnlock, 0);
    Reach(Playing(unlock->m_pAnim), 29.0f);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(door->Flag(CDoorBase::kLocked));
    EXPECT_STREQ(m_pHud->LastInfo(), "AllLevels/Info/NeedKeyToUnlockDoor");
}

TEST_F(TeskerDeviceActions, TheGasValveTellsTheActorAndTheSoundAtTheEnd)
{
    ZGEOM* valve = Object(m_pRoot, "Valve");
    ZGEOM* guard = Object(m_pRoot, "Guard");
    ZGEOM* hiss = Object(m_pRoot, "Hiss");
    // Both sound messages are listened for, so that the wrong one would show up in the list.
    SObjectProbe::Listen({"GasOpened", "ActivateSound", "DeactivateSound"});
    SObjectProbe* heard = Probe(guard);
    SObjectProbe* sound = Probe(hiss);
    const float at[3] = {0.0f, 0.0f, -100.0f};
    valve->SetPos(at);
    auto* gas = new ZTeskerOpenGas(ZTeskerOpenGas::kId);
    gas->m_pValve = valve;
    gas->m_pAnim = Named("/_Special/Open_Gas");
    gas->m_pActor = guard;
    gas->m_msgActor = g_pEngineData->RegisterZMsg("GasOpened", 0, nullptr, 0);
    gas->m_rSoundGeom = uint32_t(hiss->GetRef());
    gas->m_bSoundOn = true;
    ASSERT_TRUE(Run(gas));
    // 63 toward the player (at the origin) and 5 to the side.
    EXPECT_NEAR(m_pHero->m_vDest[2], -37.0f, 1e-3f);
    // The offset may fall to either side, so only its size is checked. Along z the sum is -100 +
    // 63 = -37.
    EXPECT_NEAR(std::fabs(m_pHero->m_vDest[0]), 5.0f, 1e-3f);
    EXPECT_TRUE(m_pHero->m_bInjecting);
    // The end of the animation is what sends both messages. The lists below are compared whole, so
    // a repeated or stray message would fail too.
    m_pHero->AnimEnd(Playing(gas->m_pAnim), 0);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(heard->m_Heard, std::vector<std::string>{"GasOpened"});
    EXPECT_EQ(sound->m_Heard, std::vector<std::string>{"ActivateSound"});
}

}  // namespace
}  // namespace kvntest
