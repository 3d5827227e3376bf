// Dropping a dragged body: the throw each mode plays, where the player stands for it, the
// camera it shows, what the callback does to the body, and what an early end gives back.
#include "game/player/actions/tests/teskerobjecttestsupport.h"
#include "tests/support/levelcontroltest.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"
#include "game/objects/bodycontainer.h"
#include "game/player/actions/teskeractiondropdeadbody.h"
#include "game/player/cameras/tk3eventcamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {
namespace {

using Drop = ZTeskerActionDropDeadBody;
using Mode = ZTK3ActionControl;
constexpr uint32_t kDropBodyPrim = 7;

class SDropBodyLevel : public SObjectLevel {
public:
    void TeskerDropDeadBody(unsigned long ref, int how) override
    {
        m_Dropped.push_back({ref, how});
    }
    std::vector<std::pair<unsigned long, int>> m_Dropped;
};

class DropDeadBody : public TeskerObjectTest {
protected:
    void SetUp() override
    {
        TeskerObjectTest::SetUp();
        m_Game.m_pLevelControl = &m_DropLevel;
        m_Game.m_LevelLinking.SetCurrentLevel("M01");
        ZTK3CameraEventCameraClass::StaticReset();
        SBonedPrim& body = m_pPrims->m_Prims[kDropBodyPrim];
        const float o[3] = {}, pelvis[3] = {0, 90, 0}, head[3] = {0, 160, 0};
        body.Add(0, 0, "root", o);
        body.Add(0, 2, "pelvis", pelvis);
        body.Add(1, 7, "head", head);
        Anims({{"/Throw_Body/Throw_Dumpster", 40, {}}, {"/Carry/Dispose", 30, {}}, {"/Throw_Body/Throw_75cm", 50, {}}});
        m_pBody = Make<ZTK3Actor>(kDropBodyPrim, "body");
        ASSERT_NE(m_pBody, nullptr);
        m_pBody->SetActorState(1);
        Place(m_pBody, 0.0f, 0.0f, -60.0f);
        Messages();
    }
    void TearDown() override
    {
        ZTK3CameraEventCameraClass::StaticReset();
        TeskerObjectTest::TearDown();
    }
    // A target group away from the origin and turned a quarter about y, with the drop marker
    // 50 in front of it (and, for a table, its box).
    ZGROUP* Target(const char* name, bool table)
    {
        ZGROUP* group = Group(m_pRoot, name);
        const float at[3] = {400.0f, 0.0f, -200.0f};
        float turned[9];
        mrotaxis(90.0f, 0.0f, 1.0f, 0.0f, turned);
        group->SetRootTM(turned, at);
        ZGROUP* marker = Group(group, table ? "Table_TableBox_01" : "Pos_HeroVictim_Start01");
        const float ident[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, local[3] = {0.0f, 0.0f, 50.0f};
        marker->SetMatPos(ident, local);
        return group;
    }
    Drop* Start(ZGROUP* target, int mode)
    {
        auto* action = new Drop(m_pHero, m_pBody, target, Mode::EDropBodyMode(mode));
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        return m_pHero->CurrentLnkActionId() == Drop::kId ? action : nullptr;
    }
    std::vector<std::string> BodyHeard()
    {
        std::vector<std::string> out;
        for (const std::string& m : Messages())
            if (m.rfind("body ", 0) == 0 && m.find("lnkanimend") == std::string::npos)
                out.push_back(m.substr(5, m.find(' ', 5) - 5));
        return out;
    }

    ZTK3Actor* m_pBody = nullptr;
    STestLevelControl<SDropBodyLevel> m_DropLevelHolder;
    SDropBodyLevel& m_DropLevel = *m_DropLevelHolder;
};

// Each mode's throw, its callback frame, the player's drop pose and the camera; the callback
// and the end leave player, body and camera stack as they were, and tell the level.
TEST_F(DropDeadBody, EachModePlaysItsThrowStandsAtTheMarkerAndGivesEverythingBack)
{
    struct SRow {
        int m_iMode;
        const char* m_pAnim;
        float m_fCallBackFrame;
        bool m_bOverride;
        bool m_bRaised;
    };
    const SRow rows[] = {
        {Mode::eDropDumpster, "/Throw_Body/Throw_Dumpster", 39.0f, true, true},
        {Mode::eDropDumpsterSide, "/Throw_Body/Throw_Dumpster", 39.0f, true, true},
        {Mode::eDropLayDown, "/Carry/Dispose", 29.0f, false, false},
        {Mode::eDropTruck, "/Throw_Body/Throw_Dumpster", 39.0f, true, true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_iMode);
        ZGROUP* target = Target(("Dumpster" + std::to_string(row.m_iMode)).c_str(), false);
        const int depth = CameraDepth();
        m_pHero->m_bPositionOverride = false;
        Drop* drop = Start(target, row.m_iMode);
        ASSERT_NE(drop, nullptr);
        Animation::ActiveAnimation* layer = Playing(Named(row.m_pAnim));
        ASSERT_NE(layer, nullptr);
        // The marker's pose: 50 along the group's local z, which the quarter turn makes world x
        // (one of ±x whatever the turn's sense), at the group's height.
        float mm[9], mp[3];
        target->FindGeom("Pos_HeroVictim_Start*")->GetRootTM(mm, mp);
        EXPECT_NEAR(std::fabs(mp[0] - 400.0f), 50.0f, 1e-3f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(drop->m_vTarget[k], mp[k], 1e-3f) << k;
            EXPECT_NEAR(drop->m_mTarget[k], mm[k], 1e-5f) << k;
        }
        EXPECT_EQ(m_pHero->m_bPositionOverride, row.m_bOverride);
        if (row.m_bOverride)
            EXPECT_NEAR(m_pHero->m_vOverridePosition[1], mp[1] + (row.m_bRaised ? m_pHero->GetCenterHeight() : 0.0f),
                        1e-3f);
        EXPECT_EQ(CameraDepth(), depth + 1) << "a positional camera on the drop";
        EXPECT_EQ(m_pCamera->GetCameraMode(), ZTK3Camera::ePositional);
        EXPECT_TRUE(m_pHero->m_bInjecting);
        EXPECT_EQ(m_pHero->m_rCurrentVictim, m_pBody->GetRef());
        EXPECT_TRUE(m_pBody->TestMore2(ZTK3Actor::kMore2IgnoreShots));
        EXPECT_NE(m_pBody->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagNoBloodPool, 0u);

        Reach(layer, row.m_fCallBackFrame - 1.0f);
        m_pHero->ActionQueue()->Update();
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), Drop::kId) << "before its callback frame";
        Reach(layer, row.m_fCallBackFrame + 0.5f);
        m_pHero->ActionQueue()->Update();
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u) << "ended after its callback";
        EXPECT_FALSE(m_pBody->TestMore2(ZTK3Actor::kMore2IgnoreShots));
        EXPECT_EQ(CameraDepth(), depth);
        EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0);
        EXPECT_FALSE(m_pHero->m_bInjecting);
        EXPECT_EQ(m_pHero->m_rCurrentVictim, 0u);
        ASSERT_FALSE(m_DropLevel.m_Dropped.empty());
        EXPECT_EQ(m_DropLevel.m_Dropped.back(), std::make_pair((unsigned long)m_pBody->GetRef(), row.m_iMode));
        m_pBody->SetActorState(1);
    }
}

// Onto a table: the side the player stands on picks the pose in the box's frame, turned half
// a turn from behind; the pose is not raised.
TEST_F(DropDeadBody, ATableDropStandsOnThePlayersSideOfTheBox)
{
    ZGROUP* target = Target("Table", true);
    ZGEOM* box = target->FindGeom("Table_TableBox_01");
    float bm[9], bp[3];
    box->GetRootTM(bm, bp);
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        // The player 200 along the box's own z row (or against it).
        const float at[3] = {bp[0] + side * 200.0f * bm[0], 0.0f, bp[2] + side * 200.0f * bm[2]};
        m_pHero->SetPos(at);
        Drop* drop = Start(target, Mode::eDropTable);
        ASSERT_NE(drop, nullptr);
        const float local[3] = {side > 0 ? -20.0f : 20.0f, -35.0f, side > 0 ? 100.0f : -100.0f};
        float world[3];
        vmmul(world, local, bm);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(drop->m_vTarget[k], bp[k] + world[k], 1e-3f) << k;
        EXPECT_NEAR(drop->m_mTarget[0], side * bm[0], 1e-5f) << "z row";
        EXPECT_NEAR(drop->m_mTarget[2], side * bm[2], 1e-5f);
        EXPECT_NEAR(drop->m_mTarget[6], side * bm[6], 1e-5f) << "x row";
        EXPECT_NEAR(drop->m_mTarget[4], bm[4], 1e-5f) << "y row kept";
        EXPECT_TRUE(m_pHero->m_bPositionOverride);
        EXPECT_NEAR(m_pHero->m_vOverridePosition[1], drop->m_vTarget[1], 1e-3f) << "not raised";
        m_pHero->RemoveAllActions();
        m_pBody->SetActorState(1);
    }
}

// Over a railing: the player faces across it at the point he met it, a step back by his
// radius; no positional camera, but the fall's picture-in-picture — except in M08. At the
// callback a live body counts as an accident and is told it is dead; at the end it leaves a
// blood trail again.
TEST_F(DropDeadBody, OverTheRailingTheFallShowsInTheInsetExceptInM08)
{
    for (const char* level : {"M01", "M08"}) {
        SCOPED_TRACE(level);
        m_Game.m_LevelLinking.SetCurrentLevel(level);
        m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
        ZTK3CameraEventCameraClass::StaticReset();
        ZTK3CameraEventCameraClass::Enable(true);
        ZTesker3::SRailInfo& rail = m_pHero->m_RailInfo;
        // A rail along x at z = -100: its plane's normal is ±z; the player faces -z.
        const float p1[3] = {-50.0f, 100.0f, -100.0f}, p2[3] = {50.0f, 100.0f, -100.0f}, p3[3] = {-50.0f, 0.0f, -100.0f},
                    hit[3] = {10.0f, 100.0f, -100.0f};
        std::memcpy(rail.vP1, p1, sizeof p1);
        std::memcpy(rail.vP2, p2, sizeof p2);
        std::memcpy(rail.vP3, p3, sizeof p3);
        std::memcpy(rail.vColiPt, hit, sizeof hit);
        const int depth = CameraDepth();
        Messages();
        Drop* drop = Start(nullptr, Mode::eDropDumpsterQuiet);
        ASSERT_NE(drop, nullptr);
        float m[9], c[3], extents[3] = {};
        m_pHero->GetCenterSphere(m, c, extents);
        const float radius = extents[0];
        ASSERT_GT(radius, 0.0f);
        EXPECT_NEAR(drop->m_vTarget[0], 10.0f, 1e-3f);
        EXPECT_NEAR(drop->m_vTarget[2], -100.0f + radius, 1e-3f) << "a step back from the rail";
        EXPECT_NEAR(drop->m_mTarget[2], 1.0f, 1e-5f) << "faces -z: its z row is +z";
        EXPECT_EQ(CameraDepth(), depth) << "no positional camera over the railing";
        const bool inset = std::string(level) != "M08";
        EXPECT_EQ(ZTK3CameraEventCameraClass::m_nEvents, inset ? 1 : 0);
        if (inset) {
            EXPECT_EQ(ZTK3CameraEventCameraClass::m_aEvents[0].m_eType, ZTK3CameraEventCameraClass::kEventActorFall);
            // Nothing in the way: 150 up, 150 ahead (-z of the pose), 350 down.
            EXPECT_NEAR(ZTK3CameraEventCameraClass::m_aEvents[0].m_vPosition[1], drop->m_vTarget[1] + 150.0f - 350.0f, 1e-3f);
            EXPECT_NEAR(ZTK3CameraEventCameraClass::m_aEvents[0].m_vPosition[2], drop->m_vTarget[2] - 150.0f, 1e-3f);
        }
        Animation::ActiveAnimation* layer = Playing(Named("/Throw_Body/Throw_Dumpster"));
        ASSERT_NE(layer, nullptr);
        Reach(layer, 31.5f);  // 40 frames: the callback 9 before the end
        m_pHero->ActionQueue()->Update();
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        const std::vector<std::string> heard = BodyHeard();
        EXPECT_GE(std::count(heard.begin(), heard.end(), "actordead"), 1);
        EXPECT_EQ(m_pBody->RagdollRequest(), 1) << "its ragdoll next frame";
        EXPECT_EQ(m_pBody->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagNoBloodPool, 0u);
        EXPECT_NE(m_pBody->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail, 0u);
        EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0);
        m_pBody->SetActorState(1);
        m_pBody->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagRagdollRequest;
    }
}

// Removed before its callback, or left by a body deleted meanwhile: the camera, the forced
// view, the controls and the body's shot flag come back, and nothing is left half done.
TEST_F(DropDeadBody, AnEarlyEndOrADeletedBodyGivesEverythingBack)
{
    for (const bool deleteBody : {false, true}) {
        SCOPED_TRACE(deleteBody);
        if (!m_pBody) {
            m_pBody = Make<ZTK3Actor>(kDropBodyPrim, "body");
            m_pBody->SetActorState(1);
        }
        ZGROUP* target = Target(deleteBody ? "Truck" : "Bin", false);
        const int depth = CameraDepth();
        ASSERT_NE(Start(target, Mode::eDropDumpster), nullptr);
        EXPECT_EQ(CameraDepth(), depth + 1);
        if (deleteBody) {
            m_pBody->Delete();
            m_pBody = nullptr;
            EngineGeomControl.UpdateMovedGeoms();
            Step();
            m_pHero->ActionQueue()->Update();
            EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u) << "a deleted body ends the drop";
        } else {
            m_pHero->RemoveAllActions();
            EXPECT_FALSE(m_pBody->TestMore2(ZTK3Actor::kMore2IgnoreShots));
        }
        EXPECT_EQ(CameraDepth(), depth);
        EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0);
        EXPECT_FALSE(m_pHero->m_bInjecting);
        EXPECT_EQ(m_pHero->m_rCurrentVictim, 0u);
    }
}

// A mode outside 2 to 7, no body, or no throw: nothing starts and nothing is touched.
TEST_F(DropDeadBody, NoBodyNoModeOrNoThrowStartsNothing)
{
    const int depth = CameraDepth();
    EXPECT_EQ(Start(nullptr, 1), nullptr);
    auto* none = new Drop(m_pHero, nullptr, nullptr, Mode::eDropDumpster);
    m_pHero->RunLnkAction(none);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    m_pHero->m_apAnims[ZTesker3::AnimSlot("/Carry/Dispose")] = nullptr;
    ASSERT_EQ(m_pHero->LookupAnim("/Carry/Dispose"), nullptr);
    EXPECT_EQ(Start(nullptr, Mode::eDropLayDown), nullptr);
    EXPECT_EQ(CameraDepth(), depth);
    EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0);
    EXPECT_FALSE(m_pBody->TestMore2(ZTK3Actor::kMore2IgnoreShots));
    EXPECT_TRUE(m_DropLevel.m_Dropped.empty()) << "the level hears of no drop that never began";
}

}  // namespace
}  // namespace kvntest
