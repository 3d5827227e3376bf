// The toggle action's two states and its one-shot form; the M13 controller's circle, its list
// and the walls it pulls positions in front of, and the script natives that reach it.
#include "game/objects/actiontoggle.h"
#include "game/objects/m13poscontroller.h"

#include "engine/actors/tests/navtestsupport.h"
#include "engine/events/action.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/objects/tests/commandwatch.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace actiontoggletest {

using kvntest::CCommandWatch;

class ActionToggle : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        CCommandWatch::Log().clear();
        m_pSys->SetTime(1024);
    }
    void TearDown() override
    {
        m_pDb->m_pPathFinder = nullptr;
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        CCommandWatch::Log().clear();
    }
    // A toggle on "Lever" aimed at "Gate" (which records what it gets), started.
    ZActionToggle* Toggle(const char* second)
    {
        kvntest::STestGeom* gate = Object(m_pRoot, "Gate");
        gate->AddEvent("ZGEOM_CommandWatch");
        kvntest::STestGeom* lever = Object(m_pRoot, "Lever");
        ZEventBase::m_DefaultStatus = 0;
        auto* toggle = static_cast<ZActionToggle*>(lever->AddEvent("ZGEOM_ActionToggle"));
        ZEventBase::m_DefaultStatus = 5;
        EXPECT_NE(toggle, nullptr);
        if (!toggle)
            return nullptr;
        toggle->m_eStatus = ZEventBase::eStatusRunning;
        toggle->m_FirstName = "A";
        toggle->m_SecondName = second;
        toggle->m_msgFirst = 801;
        toggle->m_msgSecond = 802;
        toggle->m_fDelay = 2.0f;
        toggle->m_rTarget = gate->GetRef();
        toggle->Init2();
        return toggle;
    }
    // What the action offers, "text message" or "hidden".
    static std::string Offer(const ZActionToggle* toggle)
    {
        const ZAction* action = toggle->m_pAction;
        if (!action || action->IsHidden())
            return "hidden";
        return std::string(action->m_strText.GetText() ? action->m_strText.GetText() : "") + " " +
               std::to_string(action->m_msgMessage);
    }
    // Time updates until `seconds` of game time have passed.
    void Run(ZActionToggle* toggle, float seconds)
    {
        for (int i = 0; i < int(seconds * 10.0f); ++i) {
            m_pSys->SetTime(m_pSys->m_FrameTime.secs + 1024 / 10);
            if (toggle->m_lEventFlags & ZEventBase::kTimeUpdate)
                toggle->TimeUpdate();
        }
    }
};

using Ids = std::vector<unsigned short>;
using Point = std::vector<int>;

TEST_F(ActionToggle, EachUseSendsTheCurrentMessageAndBringsTheOtherStateBackLater)
{
    ZActionToggle* toggle = Toggle("B");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(Offer(toggle), "A 801");
    EXPECT_EQ(toggle->m_lEventFlags & ZEventBase::kTimeUpdate, 0u);
    toggle->m_pGeom->SendCommand(802, nullptr, nullptr);  // not the current message
    EXPECT_EQ(CCommandWatch::Log(), Ids{});
    toggle->m_pGeom->SendCommand(801, nullptr, nullptr);
    EXPECT_EQ(CCommandWatch::Log(), Ids{801});
    EXPECT_EQ(Offer(toggle), "hidden");
    Run(toggle, 1.9f);
    EXPECT_EQ(Offer(toggle), "hidden");
    Run(toggle, 0.2f);
    EXPECT_EQ(Offer(toggle), "B 802");
    toggle->m_pGeom->SendCommand(802, nullptr, nullptr);
    Run(toggle, 2.1f);
    EXPECT_EQ(CCommandWatch::Log(), (Ids{801, 802}));
    EXPECT_EQ(Offer(toggle), "A 801");
}

TEST_F(ActionToggle, WithoutASecondTextItWorksOnce)
{
    ZActionToggle* toggle = Toggle("");
    ASSERT_NE(toggle, nullptr);
    ZGEOM* lever = toggle->m_pGeom;
    ZAction* action = toggle->m_pAction;
    lever->SendCommand(801, nullptr, nullptr);
    EXPECT_TRUE(action->IsHidden());
    EXPECT_EQ(lever->FindEvent("ActionToggle"), nullptr);
    lever->SendCommand(801, nullptr, nullptr);
    EXPECT_EQ(CCommandWatch::Log(), Ids{801});
}

class M13PosController : public ActionToggle {
protected:
    void SetUp() override
    {
        ActionToggle::SetUp();
        m_pNav = kvntest::NavRuntimeOf("grid");
    }
    // A controller at (x, 0, z) with four actors.
    ZM13PosController* Controller(const char* name, float x, float z)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        const float at[3] = {x, 0.0f, z};
        geom->SetPos(at);
        auto* ring = static_cast<ZM13PosController*>(geom->AddEvent("ZGEOM_M13PosController"));
        EXPECT_NE(ring, nullptr);
        for (int i = 0; ring && i < 4; ++i)
            ring->AddActor(Object(m_pRoot, (std::string(name) + std::to_string(i)).c_str()));
        return ring;
    }
    // The position relative to the controller, rounded.
    static Point Offset(ZM13PosController* ring, ZGEOM* actor)
    {
        float p[3], root[3] = {0.0f, 0.0f, 0.0f};
        ring->GetPosition(actor, p);
        ring->m_pGeom->GetRootPoint(root);
        return {int(std::lround(p[0] - root[0])), int(std::lround(p[1] - root[1])), int(std::lround(p[2] - root[2]))};
    }
    std::unique_ptr<PF4RunTime::ZData> m_pNav;
};

// Four actors a quarter turn apart, 300 from the centre, the first on its -z side.
TEST_F(M13PosController, ActorsStandEvenlyOnTheCircleAndCloseUpWhenOneLeaves)
{
    ZM13PosController* ring = Controller("Ring", 400.0f, 300.0f);
    ASSERT_NE(ring, nullptr);
    ZGEOM** a = ring->m_PlacedActors;
    ZGEOM* second = a[1];
    ZGEOM* fourth = a[3];
    ring->AddActor(a[0]);
    EXPECT_EQ(ring->m_nPlacedActors, 4);
    EXPECT_EQ(Offset(ring, a[0]), (Point{0, 0, -300}));
    const Point quarter = Offset(ring, a[1]);
    EXPECT_EQ(std::abs(quarter[0]), 300);
    EXPECT_EQ(quarter[2], 0);
    EXPECT_EQ(Offset(ring, a[2]), (Point{0, 0, 300}));
    EXPECT_EQ(Offset(ring, a[3]), (Point{-quarter[0], 0, 0}));
    EXPECT_EQ(Offset(ring, m_pRoot), (Point{0, 0, 0}));  // not listed: the centre
    ring->RemoveActor(second);
    EXPECT_EQ(ring->GetIndex(fourth), 1);
    EXPECT_EQ(ring->m_nPlacedActors, 3);
    EXPECT_EQ(Offset(ring, a[0]), (Point{0, 0, -300}));
    const Point third = Offset(ring, fourth);
    EXPECT_NEAR(std::hypot(third[0], third[2]), 300.0, 1.0);
    EXPECT_NEAR(std::fabs(third[2]), 150.0, 1.0);
    for (int i = 0; i < 8; ++i)
        ring->AddActor(Object(m_pRoot, ("extra" + std::to_string(i)).c_str()));
    EXPECT_EQ(ring->m_nPlacedActors, 10);
    EXPECT_EQ(ring->GetIndex(m_pRoot->FindGeom("extra7")), -1);  // the eleventh is refused
    // A saved game claiming more places than there are keeps the ten.
    for (int claimed : {11, 1000, -3}) {
        ring->m_nPlacedActors = claimed;
        ring->CheckLoadedCount();
        EXPECT_EQ(ring->m_nPlacedActors, claimed < 0 ? 0 : 10);
    }
    EXPECT_EQ(Offset(ring, m_pRoot), (Point{0, 0, 0}));
}

// The grid's east wall is at x = 800: 200 from the first controller, 80 from the second.
TEST_F(M13PosController, AWallTwoHundredAwayPullsThePositionInAndOneAtEightyDoesNot)
{
    m_pDb->m_pPathFinder = m_pNav.get();
    struct {
        const char* name;
        float x;
        int east;
    } cases[] = {{"Near", 600.0f, 180}, {"Far", 720.0f, 300}};
    for (const auto& c : cases) {
        ZM13PosController* ring = Controller(c.name, c.x, 300.0f);
        ASSERT_NE(ring, nullptr);
        const Point one = Offset(ring, ring->m_PlacedActors[1]);
        const Point three = Offset(ring, ring->m_PlacedActors[3]);
        EXPECT_EQ(one[0] > 0 ? one : three, (Point{c.east, 0, 0})) << c.name;
    }
}

// Scripts name the controller by its routine's event REF and the actors by their geom REFs;
// a REF naming neither changes nothing and places nobody.
TEST_F(M13PosController, TheNativesReachTheControllerByItsEventRef)
{
    ZM13PosController* ring = Controller("Ring", 400.0f, 300.0f);
    ASSERT_NE(ring, nullptr);
    const uint32_t self = uint32_t(ring->m_rEvent);
    ZGEOM* newcomer = Object(m_pRoot, "Newcomer");
    const uint32_t actor = uint32_t(newcomer->GetRef());
    ScriptAdapter_Poscontroller__Addactor(self, actor);
    EXPECT_EQ(ring->GetIndex(newcomer), 4);
    float at[3], want[3];
    ScriptAdapter_Poscontroller__Getposition(at, self, actor);
    ring->GetPosition(newcomer, want);
    EXPECT_EQ(std::vector<float>(at, at + 3), std::vector<float>(want, want + 3));
    EXPECT_NEAR(std::hypot(at[0] - 400.0f, at[2] - 300.0f), 300.0f, 0.01f);
    ScriptAdapter_Poscontroller__Removeactor(self, uint32_t(ring->m_PlacedActors[0]->GetRef()));
    EXPECT_EQ(ring->m_nPlacedActors, 4);
    EXPECT_EQ(ring->GetIndex(newcomer), 0);
    // The controller's geom REF is no event REF; REF 0 names no geom.
    const uint32_t geomRef = uint32_t(ring->m_pGeom->GetRef());
    ScriptAdapter_Poscontroller__Removeactor(geomRef, actor);
    ScriptAdapter_Poscontroller__Removeactor(self, 0);
    ScriptAdapter_Poscontroller__Addactor(self, 0);
    EXPECT_EQ(ring->m_nPlacedActors, 4);
    const uint32_t misses[][2] = {{geomRef, actor}, {self, 0}};
    for (const auto& refs : misses) {
        ScriptAdapter_Poscontroller__Getposition(at, refs[0], refs[1]);
        EXPECT_EQ(std::vector<float>(at, at + 3), std::vector<float>(3, 0.0f));
    }
}

}  // namespace actiontoggletest
