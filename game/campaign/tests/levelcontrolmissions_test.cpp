// The mission level controls' hooks into the special crowds: the carnival's float messages
// switch the parade on and off (and the level's start hands the switch its remembered value);
// the dancing club's level control finds its crowd through the scene value "rCrowd". Every
// mission's level control, made by either of its names, starts a single-scene campaign when no
// game is in progress and makes its level the current one.
#include "engine/foundation/sharedcom.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/hflowm11.h"
#include "game/actors/mardigrassfloat.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>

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

TEST_F(LevelControlMissions, EveryLevelControlEntersItsLevelAtInitByEitherName)
{
    ZLevelLinking& linking = m_Game.m_LevelLinking;
    // The hideout is no level of the campaign's order: it starts the single-scene run only.
    const char* const codes[] = {"M00", "M01", "M02", "M03", "M04", "M06", "M11", "M12", "Hideout"};
    for (const char* code : codes) {
        const bool level = std::strcmp(code, "Hideout") != 0;
        for (const std::string& name : {std::string("LevelControl") + code, std::string("ZBoxPrimitive_LevelControl") + code}) {
            ZROUTCLASSINFO* info = ZBaseConRout::GetFactory().Find(name.c_str());
            ASSERT_NE(info, nullptr) << name;
            EXPECT_STREQ(info->m_pHostClass, "ZBoxPrimitive") << name;
            for (const bool inProgress : {false, true}) {
                if (inProgress) {
                    linking.Init(1, "Agent", true);
                    linking.SetCurrentLevel("M05");
                } else {
                    linking.Init(0, "Nobody", true);
                    linking.Active().current_level = -1;
                }
                ASSERT_EQ(linking.IsGameInProgress(), inProgress);
                kvntest::STestLevelControl<ZTK3LevelControl> made(name.c_str());
                ASSERT_TRUE(made) << name;
                // The class of the mission (its mangled name ends in its length and name).
                const std::string cls = std::string("ZTK3LevelControl") + code;
                const std::string mangled = typeid(*made.get()).name(), tail = std::to_string(cls.size()) + cls;
                EXPECT_TRUE(mangled.size() >= tail.size() && mangled.compare(mangled.size() - tail.size(), tail.size(), tail) == 0)
                    << name << ": " << mangled;
                EXPECT_STREQ(made->EventName(), (std::string("LevelControl") + code).c_str());
                made->Init();
                const std::string where = name + (inProgress ? " in a game" : " alone");
                EXPECT_STREQ(linking.m_Profile.profile_name, inProgress ? "Agent" : "SingleSceneRun") << where;
                EXPECT_EQ(linking.GetDifficulty(), inProgress ? 1 : 0) << where;
                const char* current = linking.GetCurrentLevelName();
                EXPECT_STREQ(current ? current : "none", level ? code : (inProgress ? "M05" : "none")) << where;
            }
        }
    }
}

TEST_F(LevelControlMissions, TheClubsStartNamesItsDeathCutAndItsEscapeMessage)
{
    ZGEOM* box = m_pRoot->CreateGeom("ClubControl", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(box);
    kvntest::STestLevelControl<ZTK3LevelControlM11> levelHolder("LevelControlM11");
    ASSERT_TRUE(levelHolder);
    levelHolder->m_pGeom = box;
    g_pEngineData->GetSceneCom()->SetVal("CutDeathM11", 0, eCOMTypeGRef);
    levelHolder->Init();
    int cutDeath = 0;
    ASSERT_TRUE(g_pEngineData->GetSceneCom()->GetVal("CutDeathM11", &cutDeath));
    EXPECT_EQ(unsigned(cutDeath), box->GetRef());
    EXPECT_NE(levelHolder->m_msgEscapeCutEnd, 0);
    EXPECT_EQ(levelHolder->m_msgEscapeCutEnd, Msg("evM11_EscapeCutEnd"));
    levelHolder->m_pGeom = nullptr;
}

}  // namespace
