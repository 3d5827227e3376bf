// The mission level controls' hooks into the special crowds: the carnival's float messages
// switch the parade on and off (and the level's start hands the switch its remembered value);
// the dancing club's level control finds its crowd through the scene value "rCrowd". Every
// mission's level control, made by either of its names, starts a single-scene campaign when no
// game is in progress and makes its level the current one.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/hflowm11.h"
#include "game/actors/mardigrassfloat.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm00.h"
#include "game/campaign/tk3levelcontrolm03.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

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

// A quarter turn about y, away from the origin: a bone's frame is already in the world, so a
// prop placed at it is not carried by the actor's pose a second time.
constexpr float kMissionsTurn[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
constexpr float kMissionsAt[3] = {500.0f, 20.0f, -300.0f};

// The test body's bones up to index 25, away from the model's origin; bones 7 and 25 turned a
// quarter about z, so an offset in a bone's axes differs from one in the actor's.
void MissionsAddBones(kvntest::SBonedPrim& human)
{
    while (human.Count() <= 25) {
        const float at[3] = {float(human.Count()), 100.0f + float(human.Count()), -2.0f * float(human.Count())};
        human.Add(1, 0, "spare", at);
    }
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::memcpy(human.m_Global[7].m_Mat, turn, sizeof turn);
    std::memcpy(human.m_Global[25].m_Mat, turn, sizeof turn);
}

void MissionsBoneTarget(ZTK3Actor* actor, int bone, const float* offset, float* m, float* p)
{
    ASSERT_TRUE(actor->GetBoneMatPos(m, p, bone)) << "bone " << bone;
    float turned[3];
    vmmul(turned, offset, m);
    for (int k = 0; k < 3; ++k)
        p[k] += turned[k];
}

TEST_F(LevelControlMissions, TheLawyersEmitterFollowsBone7OfAMovedTurnedActor)
{
    MissionsAddBones(m_pPrims->m_Prims[3]);
    ZTK3Actor* lawyer = Actor<ZTK3Actor>("lawyer");
    ZGEOM* emitter = Object(m_pRoot, "Emitter");
    ASSERT_TRUE(lawyer && emitter);
    lawyer->SetRootTM(kMissionsTurn, kMissionsAt);
    const float offset[3] = {13.0f, 0.0f, 1.0f};
    float bone[9], want[3];
    MissionsBoneTarget(lawyer, 7, offset, bone, want);
    ZTK3LevelControlM00::SetEmitterPosDir(lawyer->GetRef(), emitter->GetRef(), 7);
    float m[9], p[3];
    emitter->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], want[k], 1e-3f) << "axis " << k;
    // The burning wife's emitters take the same bone and offset.
    kvntest::STestLevelControl<ZTK3LevelControlM05> holder("LevelControlM05");
    emitter->SetRootTM(kMissionsTurn, kMissionsAt);
    holder->SetEmitterPosDir(lawyer, emitter, 7);
    emitter->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], want[k], 1e-3f) << "M05, axis " << k;
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(m[k], identity[k]) << "M05, the emitter stands unturned";
}

TEST_F(LevelControlMissions, AnEasterPropSitsAtItsBoneOfAMovedTurnedActor)
{
    kvntest::STestLevelControl<ZTK3LevelControlM03> holder("LevelControlM03");
    ZTK3LevelControlM03& level = *holder;
    MissionsAddBones(m_pPrims->m_Prims[3]);
    ZTK3Actor* carrier = Actor<ZTK3Actor>("carrier");
    ZGEOM* prop = Object(m_pRoot, "EasterProp");
    ASSERT_TRUE(carrier && prop);
    carrier->SetRootTM(kMissionsTurn, kMissionsAt);
    level.m_lstEasterActorsC.Add(carrier->GetRef());
    level.m_lstEasterPropsC.Add(prop->GetRef());
    level.m_bEasterActive = true;
    // Group C: bone 25, offset (2.5, 0, 3) in the bone's axes, then a quarter turn about its y row.
    const float offset[3] = {2.5f, 0.0f, 3.0f};
    float want[9], at[3];
    MissionsBoneTarget(carrier, 25, offset, want, at);
    float rot[9];
    mrotaxis(90.0f, want[3], want[4], want[5], rot);
    mmmul(want, rot);
    level.Easter();
    float m[9], p[3];
    prop->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], at[k], 1e-3f) << "axis " << k;
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], want[k], 1e-4f) << "element " << k;
}

// Each row of the table runs over all its actors before the next row: a prop named by both of
// group A's rows ends where the second row puts it.
TEST_F(LevelControlMissions, EasterRowsRunInTurnEachOverAllActors)
{
    kvntest::STestLevelControl<ZTK3LevelControlM03> holder("LevelControlM03");
    ZTK3LevelControlM03& level = *holder;
    MissionsAddBones(m_pPrims->m_Prims[3]);
    ZTK3Actor* first = Actor<ZTK3Actor>("first");
    ZTK3Actor* second = Actor<ZTK3Actor>("second");
    ZGEOM* shared = Object(m_pRoot, "SharedProp");
    ASSERT_TRUE(first && second && shared);
    first->SetRootTM(kMissionsTurn, kMissionsAt);
    const float elsewhere[3] = {-200.0f, 0.0f, 400.0f};
    second->SetRootTM(kMissionsTurn, elsewhere);
    // Props: the first actor's two, then the second's; the shared one is the first actor's
    // second (row 2) and the second actor's first (row 1).
    level.m_lstEasterActorsA.Add(first->GetRef());
    level.m_lstEasterActorsA.Add(second->GetRef());
    level.m_lstEasterPropsA.Add(Object(m_pRoot, "PropA1")->GetRef());
    level.m_lstEasterPropsA.Add(shared->GetRef());
    level.m_lstEasterPropsA.Add(shared->GetRef());
    level.m_lstEasterPropsA.Add(Object(m_pRoot, "PropA4")->GetRef());
    level.m_bEasterActive = true;
    level.Easter();
    const float offset[3] = {0.75f, 1.0f, 3.0f};
    float want[9], at[3];
    MissionsBoneTarget(first, 25, offset, want, at);
    float m[9], p[3];
    shared->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], at[k], 1e-3f) << "row 2 over the first actor last, axis " << k;
}

// Group B's props are turned about the x and z rows of their bone's frame, read as each turn
// leaves it (rows are stored z, y, x): the row turned about is the one that stays put.
TEST_F(LevelControlMissions, EasterPropsOfGroupBTurnAboutTheirBonesXAndZRows)
{
    kvntest::STestLevelControl<ZTK3LevelControlM03> holder("LevelControlM03");
    ZTK3LevelControlM03& level = *holder;
    MissionsAddBones(m_pPrims->m_Prims[3]);
    ZTK3Actor* carrier = Actor<ZTK3Actor>("carrier");
    ZGEOM* props[3] = {Object(m_pRoot, "PropB1"), Object(m_pRoot, "PropB2"), Object(m_pRoot, "PropB3")};
    ASSERT_TRUE(carrier && props[0] && props[1] && props[2]);
    carrier->SetRootTM(kMissionsTurn, kMissionsAt);
    level.m_lstEasterActorsB.Add(carrier->GetRef());
    level.m_lstEasterPropsB1.Add(props[0]->GetRef());
    level.m_lstEasterPropsB2.Add(props[1]->GetRef());
    level.m_lstEasterPropsB3.Add(props[2]->GetRef());
    level.m_bEasterActive = true;
    level.Easter();
    constexpr int kX = 6, kY = 3, kZ = 0;   // first element of each stored row
    struct STurn {
        int m_iRow;
        float m_fAngle;
    };
    struct SRow {
        const char* m_pWhat;
        int m_iBone;
        float m_vOffset[3];
        std::vector<STurn> m_Turns;
    } const rows[] = {
        {"B1: 90 about y, then -90 about x", 25, {0.0f, 4.5f, -3.0f}, {{kY, 90.0f}, {kX, -90.0f}}},
        {"B2: -90 about x, then -30 about z", 7, {6.0f, 0.0f, -2.0f}, {{kX, -90.0f}, {kZ, -30.0f}}},
        {"B3: -75 about z", 7, {5.0f, -3.0f, -1.0f}, {{kZ, -75.0f}}},
    };
    for (int r = 0; r < 3; ++r) {
        const SRow& row = rows[r];
        float want[9], at[3];
        MissionsBoneTarget(carrier, row.m_iBone, row.m_vOffset, want, at);
        float before[9] = {};
        for (const STurn& turn : row.m_Turns) {
            std::memcpy(before, want, sizeof before);
            float rot[9];
            mrotaxis(turn.m_fAngle, want[turn.m_iRow], want[turn.m_iRow + 1], want[turn.m_iRow + 2], rot);
            mmmul(want, rot);
        }
        float m[9], p[3];
        props[r]->GetRootTM(m, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], at[k], 1e-3f) << row.m_pWhat << ", axis " << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(m[k], want[k], 1e-4f) << row.m_pWhat << ", element " << k;
        // The last turn's own axis is where that turn found it.
        const int last = row.m_Turns.back().m_iRow;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m[last + k], before[last + k], 1e-4f) << row.m_pWhat << ", the axis turned about";
    }
}

}  // namespace
