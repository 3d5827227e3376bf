// Light switches and their lamps: toggling switches the lamps' geoms, the on- and off-geoms and
// the rooms' light state; the main power; friend switches; all lamps broken.
#include "game/objects/affectedbylightswitch.h"
#include "game/objects/lightswitch.h"

#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

namespace {

class LightSwitches : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }

    // A room with a switch, two lamps (the second also switching a light the other way), an
    // on-geom and an off-geom.
    void Build()
    {
        m_pRoom = Room(m_pRoot, "Hall");
        m_pSwitchGeom = Object(m_pRoom, "Switch");
        m_pSwitch = static_cast<ZLightSwitch*>(m_pSwitchGeom->AddEvent("ZGEOM_LightSwitch"));
        ASSERT_NE(m_pSwitch, nullptr);
        // Added to a running scene, the switch has started (off, as its level data says) with
        // nothing to switch yet; the test gives it its lists and turns it on.
        m_pSwitch->m_bOn = true;
        m_pSwitch->m_AffectedRooms.Add(m_pRoom->GetRef());
        m_pRoom->m_LightSwitches.Add(m_pSwitchGeom->GetRef());
        for (int i = 0; i < 2; ++i) {
            m_apLamps[i] = Group(m_pRoom, i ? "LampB" : "LampA");
            auto* lamp = static_cast<ZAffectedByLightSwitch*>(m_apLamps[i]->AddEvent("ZGROUP_AffectedByLightSwitch"));
            ASSERT_NE(lamp, nullptr);
            m_pSwitch->m_Lights.Add(m_apLamps[i]->GetRef());
        }
        m_pNight = Light(m_pRoom, "NightLight");
        Lamp(1)->m_InverseGeoms.Add(m_pNight->GetRef());
        m_pOnGeom = Object(m_pRoom, "Glow");
        m_pOffGeom = Object(m_pRoom, "Dark");
        m_pSwitch->m_OnGeoms.Add(m_pOnGeom->GetRef());
        m_pSwitch->m_OffGeoms.Add(m_pOffGeom->GetRef());
    }
    ZAffectedByLightSwitch* Lamp(int i)
    {
        return static_cast<ZAffectedByLightSwitch*>(m_apLamps[i]->FindEvent("AffectedByLightSwitch"));
    }
    static bool Active(const ZGEOM* geom) { return !(geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive); }
    void Send(ZGEOM* geom, const char* message)
    {
        geom->SendCommand(static_cast<unsigned short>(m_pDb->RegisterZMsg(message, 0, nullptr, 0)), nullptr, nullptr);
    }
    // Lamps, on-geom, off-geom and the night light as one would see them with the light on.
    void ExpectLit(bool lit)
    {
        EXPECT_EQ(Active(m_apLamps[0]), lit);
        EXPECT_EQ(Active(m_apLamps[1]), lit);
        EXPECT_EQ(Active(m_pOnGeom), lit);
        EXPECT_EQ(Active(m_pOffGeom), !lit);
        EXPECT_EQ(Active(m_pNight), !lit);
    }

    ZROOM* m_pRoom = nullptr;
    kvntest::STestGeom* m_pSwitchGeom = nullptr;
    ZLightSwitch* m_pSwitch = nullptr;
    ZGROUP* m_apLamps[2] = {};
    kvntest::STestLight* m_pNight = nullptr;
    kvntest::STestGeom* m_pOnGeom = nullptr;
    kvntest::STestGeom* m_pOffGeom = nullptr;
};

}  // namespace

TEST_F(LightSwitches, ToggleSwitchesLampsOnAndOffGeomsAndTheRoomsState)
{
    Build();
    EXPECT_EQ(Lamp(0)->m_SwitchedGeoms.GetRefNr(0), m_apLamps[0]->GetRef());  // a lamp without lists is its own geom
    Send(m_pSwitchGeom, "ToggleLight");
    EXPECT_FALSE(m_pSwitch->m_bOn);
    ExpectLit(false);
    EXPECT_FALSE(Lamp(0)->m_bSwitchedOn);
    EXPECT_EQ(m_pRoom->m_lLightState, 0u);
    Send(m_pSwitchGeom, "ToggleOn");
    ExpectLit(true);
    EXPECT_EQ(m_pRoom->m_lLightState, 1u);
    // Asking for the state it has changes nothing.
    m_pOnGeom->MakeInactive();
    Send(m_pSwitchGeom, "ToggleOn");
    EXPECT_FALSE(Active(m_pOnGeom));
}

TEST_F(LightSwitches, WithoutMainPowerTheLampsGoDarkAndTheRoomsReadNoLight)
{
    Build();
    Send(m_pSwitchGeom, "MainPowerOff");
    ExpectLit(false);
    EXPECT_TRUE(m_pSwitch->m_bOn);
    EXPECT_EQ(m_pRoom->m_lLightState, ZROOM::kLightBroken);
    Send(m_pSwitchGeom, "ToggleLight");   // the switch turns, the lamps stay dark
    ExpectLit(false);
    Send(m_pSwitchGeom, "ToggleLight");
    Send(m_pSwitchGeom, "MainPowerOn");
    ExpectLit(true);
    EXPECT_EQ(m_pRoom->m_lLightState, 1u);
    // A switch that is off leaves its rooms without light when the power returns.
    Send(m_pSwitchGeom, "ToggleOff");
    Send(m_pSwitchGeom, "MainPowerOff");
    Send(m_pSwitchGeom, "MainPowerOn");
    EXPECT_EQ(m_pRoom->m_lLightState, ZROOM::kLightBroken);
}

TEST_F(LightSwitches, AFriendSwitchHandsItsUseToTheMasterAndMirrorsIt)
{
    Build();
    kvntest::STestGeom* friendGeom = Object(m_pRoom, "SwitchByTheDoor");
    auto* other = static_cast<ZLightSwitch*>(friendGeom->AddEvent("ZGEOM_LightSwitch"));
    ASSERT_NE(other, nullptr);
    // Added after the first, it took that one for its friend; here the first is the master.
    m_pSwitch->m_pMasterSwitch = nullptr;
    m_pSwitch->m_bOn = true;
    other->m_FriendSwitches.Clear();
    other->m_pMasterSwitch = m_pSwitchGeom;
    m_pSwitch->m_FriendSwitches.Add(friendGeom->GetRef());
    Send(friendGeom, "ToggleLight");
    EXPECT_FALSE(m_pSwitch->m_bOn);
    EXPECT_FALSE(other->m_bOn);
    ExpectLit(false);
    Send(friendGeom, "ToggleLight");
    EXPECT_TRUE(m_pSwitch->m_bOn);
    EXPECT_TRUE(other->m_bOn);
    ExpectLit(true);
}

// The last lamp of a lit switch broken: the switch goes off, its lamps' lists and its rooms go
// dark ("no light possible"), and it stays so. A switch that is off is not marked.
TEST_F(LightSwitches, BreakingEveryLampOfALitSwitchTurnsItOffForGood)
{
    Build();
    ZEventBase::Delete(Lamp(0));
    m_pSwitch->CheckIfAllBroken();
    EXPECT_FALSE(m_pSwitch->m_bAllBroken);
    EXPECT_EQ(m_pSwitch->m_Lights.Count(), 1);
    ZEventBase::Delete(Lamp(1));
    m_pSwitch->CheckIfAllBroken();
    EXPECT_TRUE(m_pSwitch->m_bAllBroken);
    EXPECT_FALSE(m_pSwitch->m_bOn);
    EXPECT_FALSE(Active(m_pOnGeom));
    EXPECT_TRUE(Active(m_pOffGeom));
    EXPECT_EQ(m_pRoom->m_lLightState, ZROOM::kLightBroken);
    Send(m_pSwitchGeom, "ToggleLight");
    EXPECT_FALSE(Active(m_pOnGeom));
    EXPECT_EQ(m_pRoom->m_lLightState, ZROOM::kLightBroken);

    auto* off = static_cast<ZLightSwitch*>(Object(m_pRoom, "Unused")->AddEvent("ZGEOM_LightSwitch"));
    ASSERT_NE(off, nullptr);
    off->m_bOn = false;
    off->CheckIfAllBroken();
    EXPECT_FALSE(off->m_bAllBroken);
}

TEST_F(LightSwitches, ALampRoutineOnARoomWithoutListsRemovesItself)
{
    ZROOM* room = Room(m_pRoot, "Cellar");
    room->AddEvent("ZGROUP_AffectedByLightSwitch");
    EXPECT_EQ(room->FindEvent("AffectedByLightSwitch"), nullptr);
    ZAffectedByLightSwitch::SetActive(nullptr, false);  // a geom that did not resolve is skipped
}
