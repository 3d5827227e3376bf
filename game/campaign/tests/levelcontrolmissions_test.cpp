// The mission level controls' hooks into the special crowds: the carnival's float messages
// switch the parade on and off (and the level's start hands the switch its remembered value);
// the dancing club's level control finds its crowd through the scene value "rCrowd".
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/hflowm11.h"
#include "game/actors/mardigrassfloat.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

namespace {

class LevelControlMissions : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        ZMardiGrassFloat::m_bMoveEnabled = false;
    }
    void TearDown() override
    {
        ZMardiGrassFloat::m_bMoveEnabled = false;
        g_pEngineData->GetSceneCom()->SetVal("rCrowd", 0, eCOMTypeGRef);
        TK3ActorTest::TearDown();
    }
    static unsigned short Msg(const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); }
};

TEST_F(LevelControlMissions, TheCarnivalsFloatMessagesSwitchTheParade)
{
    kvntest::STestLevelControl<ZTK3LevelControlM06> levelHolder("LevelControlM06");
    ZTK3LevelControlM06& level = *levelHolder;
    level.Init();
    const unsigned short start = Msg("m06_startfloats"), stop = Msg("m06_stopfloats");
    ASSERT_NE(start, 0);
    ASSERT_NE(stop, 0);
    ASSERT_NE(start, stop);
    EXPECT_EQ(level.Command(start, nullptr), 0);
    EXPECT_TRUE(ZMardiGrassFloat::m_bMoveEnabled);
    EXPECT_TRUE(level.m_bFloatsMoving);
    // Another message leaves the parade as it is and does not reach the base ("StealTape").
    ZTK3LevelControl::m_stats.caught_on_tape = 2;
    level.Command(Msg("StealTape"), nullptr);
    EXPECT_TRUE(ZMardiGrassFloat::m_bMoveEnabled);
    EXPECT_EQ(ZTK3LevelControl::m_stats.caught_on_tape, 2u);
    level.Command(stop, nullptr);
    EXPECT_FALSE(ZMardiGrassFloat::m_bMoveEnabled);
    EXPECT_FALSE(level.m_bFloatsMoving);

    // The level's start hands the switch the remembered value.
    level.m_bFloatsMoving = true;
    level.PostInit2();
    EXPECT_TRUE(ZMardiGrassFloat::m_bMoveEnabled);
}

TEST_F(LevelControlMissions, TheClubsLevelControlFindsItsCrowdThroughRCrowd)
{
    auto* crowd = static_cast<ZHFlowM11*>(m_pRoot->CreateGeom("Club", ZHFlowM11::kClass, false));
    ASSERT_TRUE(crowd);
    ASSERT_TRUE(crowd->IsA<ZHFlowM11>());
    struct SCase {
        unsigned long m_rValue;
        bool m_bFound;
    } const cases[] = {{crowd->GetRef(), true}, {0, false}, {m_pRoot->GetRef(), false}};
    for (const SCase& c : cases) {
        g_pEngineData->GetSceneCom()->SetVal("rCrowd", int(c.m_rValue), eCOMTypeGRef);
        kvntest::STestLevelControl<ZTK3LevelControlM11> levelHolder("LevelControlM11");
        ZTK3LevelControlM11& level = *levelHolder;
        level.Init();
        level.Init2();
        EXPECT_EQ(level.m_rCrowd, c.m_rValue);
        EXPECT_EQ(level.GetCrowd(), c.m_bFound ? crowd : nullptr) << c.m_rValue;
    }
}

}  // namespace
