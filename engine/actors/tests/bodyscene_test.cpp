// The kit's BodyScene loaded by the scene loader: the IK, controllable and hands bodies read
// their property lists to the end (the marker after them gets its own values), draw their
// human skeleton, whose bones their IK queries answer unturned at their bind places, and join
// the scene's tracking list; a saved game of them restores and saves to the same bytes, and
// brings back the class-wide damage multipliers, which the engine's restart for a scene change
// puts back to their start values.
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zdummy.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"
#include "host/enginerestart.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bodyscene {

constexpr const char* kBodies[] = {"Street\\IkGroup\\Ik", "Street\\CtrlGroup\\Ctrl", "Street\\HandsGroup\\Hands"};

class BodyScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ZLNKWHANDS::StaticReset();
        ASSERT_TRUE(OpenKitScene("scenekit.py' bodies", "BodyScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        ZLNKWHANDS::StaticReset();
    }
    static float* Mults()
    {
        static float* const mults[] = {&ZLNKWHANDS::m_fDmgMultDefault,   &ZLNKWHANDS::m_fDmgMultTorso,
                                       &ZLNKWHANDS::m_fDmgMultHead,      &ZLNKWHANDS::m_fDmgMultFace,
                                       &ZLNKWHANDS::m_fDmgMultLeftHand,  &ZLNKWHANDS::m_fDmgMultLeftArm,
                                       &ZLNKWHANDS::m_fDmgMultLeftLeg,   &ZLNKWHANDS::m_fDmgMultRightHand,
                                       &ZLNKWHANDS::m_fDmgMultRightArm,  &ZLNKWHANDS::m_fDmgMultRightLeg};
        static float values[10];
        for (int i = 0; i < 10; ++i)
            values[i] = *mults[i];
        return values;
    }
};

TEST_F(BodyScene, TheBodiesReadTheirPropertiesToTheEndAndJoinTheTrackingList)
{
    ZGEOM* marker = m_pDb->m_pRoot->FindGeom("Street\\Marker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->IsA<ZDummy>());
    const float* d = static_cast<ZDummy*>(marker)->m_vDimensions;
    EXPECT_FLOAT_EQ(d[0], 2.0f);
    EXPECT_FLOAT_EQ(d[1], 4.0f);
    EXPECT_FLOAT_EQ(d[2], 6.0f);
    auto* ik = Find<ZIKLNKOBJ>(kBodies[0]);
    auto* ctrl = Find<ZCTRLIKLNKOBJ>(kBodies[1]);
    auto* hands = Find<ZLNKWHANDS>(kBodies[2]);
    ASSERT_TRUE(ik && ctrl && hands);
    EXPECT_EQ(hands->m_MeshVariant, 2);
    EXPECT_FLOAT_EQ(hands->m_fSpeechVolumeOffset, -3.5f);
    // The skeleton's bone ids: head 7 at 170 (the focal point 40 above it when the IK bone is
    // known), the hands at 20 and 25.
    EXPECT_EQ(ik->HeadBoneIndex(), 3);
    EXPECT_EQ(hands->LHandBoneIndex(), 6);
    EXPECT_EQ(hands->RHandBoneIndex(), 7);
    // Each body's own place went into its group; the bodies sit at its origin.
    float at[3];
    hands->ParentGroup()->m_pBaseGeom->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 400.0f);
    ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance;
    ASSERT_NE(tracked, nullptr);
    EXPECT_EQ(tracked->Script_GetCount(), 3);
    for (ZGEOM* body : {static_cast<ZGEOM*>(ik), static_cast<ZGEOM*>(ctrl), static_cast<ZGEOM*>(hands)})
        EXPECT_TRUE(tracked->m_pMembers->Exists(REF(body->GetRef()))) << body->GetName();
    // The list's events that the program has, in their order; the range event is not one.
    EXPECT_EQ(tracked->FindEvent("RangeNotify"), nullptr);
    EXPECT_NE(tracked->FindEvent("SelectNotify"), nullptr);
    EXPECT_NE(tracked->FindEvent("CheckVisible"), nullptr);
    EXPECT_NE(tracked->FindEvent("ActionController"), nullptr);
}

// A resting body answers its bind bones through the skeleton's conversion matrices: every bone
// of the kit's unturned skeleton comes back unturned at its own place.
TEST_F(BodyScene, EveryBoneOfARestingBodyComesBackUnturnedAtItsBindPlace)
{
    const float places[8][3] = {{0, 0, 0},    {0, 95, 0},  {0, 150, 0},   {0, 170, 0},
                                {-15, 0, 10}, {15, 0, 10}, {-35, 100, 0}, {35, 100, 0}};
    float identity[9];
    mreset(identity);
    for (const char* path : kBodies) {
        auto* body = Find<ZIKLNKOBJ>(path);
        ASSERT_NE(body, nullptr) << path;
        for (int bone = 0; bone < 8; ++bone) {
            float matrix[9];
            float position[3];
            ASSERT_TRUE(body->GetIKBoneMatPos(bone, matrix, position)) << path << " bone " << bone;
            for (int k = 0; k < 9; ++k)
                EXPECT_NEAR(matrix[k], identity[k], 1e-6f) << path << " bone " << bone << " element " << k;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(position[k], places[bone][k], 1e-4f) << path << " bone " << bone << " axis " << k;
        }
    }
}

TEST_F(BodyScene, ASavedGameOfTheBodiesRestoresAndSavesTheSameBytes)
{
    auto* ik = Find<ZIKLNKOBJ>(kBodies[0]);
    auto* ctrl = Find<ZCTRLIKLNKOBJ>(kBodies[1]);
    auto* hands = Find<ZLNKWHANDS>(kBodies[2]);
    ASSERT_TRUE(ik && ctrl && hands);
    const float at[3] = {10.0f, 0.0f, -40.0f};
    ik->m_FacingTarget.SetMatPosGeom(nullptr, at, ctrl->GetRef());
    ik->m_FacingTarget.SetCallBack(ik, &ZIKLNKOBJ::CallBackLnkActionTarget);
    ik->m_fHeadTargetPrc = 0.5f;
    ctrl->SetLightReceived(0.25f);
    hands->SetRHandIKTarget(nullptr, at, 0.5f, &ZIKLNKOBJ::CallBackLnkActionTarget);
    hands->SetDialog(true);
    // A frame works off the moved-object queue that the bodies' class init filled.
    EngineGeomControl.UpdateMovedGeoms();
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    const kvntest::SImage second = Save();
    EXPECT_TRUE(first.control == second.control) << "control block";
    EXPECT_TRUE(first.data == second.data) << "data block";
    hands = Find<ZLNKWHANDS>(kBodies[2]);
    ASSERT_NE(hands, nullptr);
    EXPECT_TRUE(hands->m_RightHand.IsEnabled());
    EXPECT_TRUE(hands->GetDialog());
}

TEST_F(BodyScene, TheLastMultipliersLoadedWinUntilTheSceneChanges)
{
    // Saved with a harder head and a softer torso.
    ZLNKWHANDS::m_fDmgMultHead = 3.0f;
    ZLNKWHANDS::m_fDmgMultTorso = 0.5f;
    const kvntest::SImage image = Save();
    ZLNKWHANDS::StaticReset();
    ASSERT_FLOAT_EQ(ZLNKWHANDS::m_fDmgMultHead, 10.0f);
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    EXPECT_FLOAT_EQ(ZLNKWHANDS::m_fDmgMultHead, 3.0f);
    EXPECT_FLOAT_EQ(ZLNKWHANDS::m_fDmgMultTorso, 0.5f);
    // The scene goes; the restart's clean-up puts the class-wide values back.
    RenderKitSceneTest::TearDown();
    ZLNKWHANDS::bInitializedStaticAnimsZLNKWHANDS = true;
    EngineStaticNukes();
    const float start[10] = {1.0f, 4.0f, 10.0f, 15.0f, 1.0f, 2.0f, 2.0f, 1.0f, 2.0f, 2.0f};
    const float* now = Mults();
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(now[i], start[i]) << i;
    EXPECT_FALSE(ZLNKWHANDS::bInitializedStaticAnimsZLNKWHANDS);
}

}  // namespace bodyscene
