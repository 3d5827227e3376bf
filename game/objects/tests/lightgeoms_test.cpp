// How the flicker and the on/off routine switch one geom by its class: an environment by its
// colour pair (it is a light too, and is told nothing else), a light by its multiplier or by
// enabling it, any other geom by hiding it or making it active.
#include "game/objects/lightflicker.h"
#include "game/objects/tk3lights.h"

#include "engine/objects/zenvlight.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lightgeomstest {

// One list takes the calls of both noting classes in the order they come, so a single comparison
// covers what was called, on which class and when.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// A light that notes its multiplier.
class SNoteLight : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x80800A01;
    // The cast to int drops the fraction, so 1.0 is noted as "light multiplier 1" and 0.5 would
    // read as 0. The base is not called, so the light's own multiplier stays as it was.
    void SetMultiplier(float m) override { Calls().push_back("light multiplier " + std::to_string(int(m))); }
};

// An environment that notes what it is told.
class SNoteEnvironment : public ZENVIRONMENT {
public:
    using ZENVIRONMENT::ZENVIRONMENT;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x80800A02;
    void SetMultiplier(float m) override { Calls().push_back("env multiplier " + std::to_string(int(m))); }
    void ToggleColor(bool on) override { Calls().push_back(on ? "env colour on" : "env colour off"); }
    // Enable and Disable are noted so that an unwanted call shows up as an extra line and fails
    // the comparison.
    void Enable() override { Calls().push_back("env enable"); }
    void Disable() override { Calls().push_back("env disable"); }
};

KVN_GEOM_CLASS_DEFINE(SNoteLight, SNoteLight::kClass, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(SNoteEnvironment, SNoteEnvironment::kClass, "ZENVIRONMENT")
const bool s_bLightRegistered = ZRegisterGeomClass<SNoteLight>();
const bool s_bEnvironmentRegistered = ZRegisterGeomClass<SNoteEnvironment>();

class LightGeoms : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        Calls().clear();
        m_pLight = static_cast<SNoteLight*>(m_pRoot->CreateGeom("Lamp", SNoteLight::kClass, false));
        m_pEnv = static_cast<SNoteEnvironment*>(m_pRoot->CreateGeom("Env", SNoteEnvironment::kClass, false));
        m_pPlain = Object(m_pRoot, "Shade");
        // The static casts above check nothing at run time, so the class is confirmed here. The
        // environment must also pass as a ZLIGHT, or the tests would not show that its colour pair
        // wins over the light's handling.
        ASSERT_TRUE(m_pLight && m_pLight->IsA<ZLIGHT>());
        ASSERT_TRUE(m_pEnv && m_pEnv->IsA<ZENVIRONMENT>() && m_pEnv->IsA<ZLIGHT>());
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        // Cleared after the scene is gone, so a call made while the geoms are being deleted cannot
        // reach the next test.
        Calls().clear();
    }
    // Reading the log also empties it, so each comparison covers only the calls since the last
    // one.
    static std::vector<std::string> Told()
    {
        std::vector<std::string> told = Calls();
        Calls().clear();
        return told;
    }
    static bool Hidden(const ZGEOM* geom) { return geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden; }
    static bool Active(const ZGEOM* geom) { return !(geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive); }
    void Send(ZGEOM* geom, const char* message)
    {
        geom->SendCommand(static_cast<unsigned short>(m_pDb->RegisterZMsg(message, 0, nullptr, 0)), nullptr, nullptr);
    }

    SNoteLight* m_pLight = nullptr;
    SNoteEnvironment* m_pEnv = nullptr;
    kvntest::STestGeom* m_pPlain = nullptr;
};

using Lines = std::vector<std::string>;

// Inactive lights and geoms are left alone; an environment is told its colour either way.
TEST_F(LightGeoms, AFlickerSwitchesEachGeomByItsClass)
{
    // Each geom goes dark and then lit, the environment first, which fixes the order of the four
    // lines expected below. The plain geom adds none.
    for (ZGEOM* geom : {static_cast<ZGEOM*>(m_pEnv), static_cast<ZGEOM*>(m_pLight), static_cast<ZGEOM*>(m_pPlain)})
        for (bool lit : {false, true})
            ZLightFlicker::SetActive(geom, lit);
    EXPECT_EQ(Told(), (Lines{"env colour off", "env colour on", "light multiplier 0", "light multiplier 1"}));
    ZLightFlicker::SetActive(m_pPlain, false);
    EXPECT_TRUE(Hidden(m_pPlain));
    // The plain geom is still hidden from the step before. Staying hidden after being asked to
    // light shows that an inactive geom was skipped.
    for (ZGEOM* geom : {static_cast<ZGEOM*>(m_pEnv), static_cast<ZGEOM*>(m_pLight), static_cast<ZGEOM*>(m_pPlain)}) {
        geom->MakeInactive();
        ZLightFlicker::SetActive(geom, true);
    }
    EXPECT_EQ(Told(), (Lines{"env colour on"}));
    EXPECT_TRUE(Hidden(m_pPlain));
    // Passes if the call returns, since a null geom has no state to check.
    ZLightFlicker::SetActive(nullptr, true);
}

TEST_F(LightGeoms, TheOnOffRoutineSwitchesItsOwnGeomByItsClass)
{
    for (ZGEOM* geom : {static_cast<ZGEOM*>(m_pEnv), static_cast<ZGEOM*>(m_pLight), static_cast<ZGEOM*>(m_pPlain)})
        ASSERT_NE(geom->AddEvent("ZGEOM_LightOnOff"), nullptr);
    // Three messages but two lines expected: ToggleLight tells the environment nothing.
    for (const char* message : {"Deactivate", "Activate", "ToggleLight"})
        Send(m_pEnv, message);
    EXPECT_EQ(Told(), (Lines{"env colour off", "env colour on"}));
    // SNoteLight does not override Enable or Disable, so the real flag can be read here instead of
    // the log.
    Send(m_pLight, "Deactivate");
    EXPECT_TRUE(m_pLight->m_lLightFlags & ZLIGHT::kLightDisabled);
    EXPECT_TRUE(Active(m_pLight));  // a light is disabled, not made inactive
    Send(m_pLight, "Activate");
    EXPECT_FALSE(m_pLight->m_lLightFlags & ZLIGHT::kLightDisabled);
    Send(m_pPlain, "Deactivate");
    EXPECT_FALSE(Active(m_pPlain));
    Send(m_pPlain, "ToggleLight");
    EXPECT_FALSE(Active(m_pPlain));
    Send(m_pPlain, "Activate");
    EXPECT_TRUE(Active(m_pPlain));
    // Still empty after the light's two messages, so the routine switched it without touching its
    // multiplier.
    EXPECT_EQ(Told(), Lines{});
}

}  // namespace lightgeomstest
