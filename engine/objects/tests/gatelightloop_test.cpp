// The kit's GateLoopScene loaded by the scene loader: two gate lights whose clone tables list each
// other. Class init 2 cuts the loop with one log line, calls passed on to clones end, and the
// scene is freed without deleting a light twice.
#include "engine/objects/zgatelight.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GateLightLoop : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("scenekit.py' gateloop", "GateLoopScene"));
    }
};

TEST_F(GateLightLoop, LoadCutsTheLoopAndCallsEnd)
{
    int cuts = 0;
    {
        kvntest::ScriptLogCapture log;
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        for (const auto& line : log.m_Lines)
            cuts += line.second.find("leads back") != std::string::npos;
    }
    EXPECT_EQ(cuts, 1) << "one line for the one loop";
    ZGEOM* aGeom = m_pDb->m_pRoot->FindGeom("Hall\\GateA");
    ZGEOM* bGeom = m_pDb->m_pRoot->FindGeom("Hall\\GateB");
    ZGEOM* plainGeom = m_pDb->m_pRoot->FindGeom("Hall\\Plain");
    ASSERT_TRUE(aGeom && aGeom->IsA<ZGateLightOmni>() && bGeom && bGeom->IsA<ZGateLightSpot>() && plainGeom &&
                plainGeom->IsA<ZOMNILIGHT>());
    auto* a = static_cast<ZGateLightOmni*>(aGeom);
    auto* b = static_cast<ZGateLightSpot*>(bGeom);
    auto* plain = static_cast<ZOMNILIGHT*>(plainGeom);
    EXPECT_NE(a->m_Clones.Exists(b->GetRef()), b->m_Clones.Exists(a->GetRef())) << "one side of the loop is kept";
    EXPECT_TRUE(a->m_Clones.Exists(plain->GetRef()));
    EXPECT_EQ(plain->m_rGateLight, a->GetRef());

    for (ZLIGHT* gate : {static_cast<ZLIGHT*>(a), static_cast<ZLIGHT*>(b)}) {
        gate->Disable();
        EXPECT_TRUE(gate->m_lLightFlags & ZLIGHT::kLightDisabled) << gate->GetName();
        gate->Enable();
        EXPECT_FALSE(gate->m_lLightFlags & ZLIGHT::kLightDisabled) << gate->GetName();
    }
    // Whichever gate light kept the other drives all three.
    ZLIGHT* driver = b->m_Clones.Exists(a->GetRef()) ? static_cast<ZLIGHT*>(b) : static_cast<ZLIGHT*>(a);
    driver->Disable();
    for (ZLIGHT* l : {static_cast<ZLIGHT*>(a), static_cast<ZLIGHT*>(b), static_cast<ZLIGHT*>(plain)})
        EXPECT_TRUE(l->m_lLightFlags & ZLIGHT::kLightDisabled) << driver->GetName() << " -> " << l->GetName();
}

}  // namespace
