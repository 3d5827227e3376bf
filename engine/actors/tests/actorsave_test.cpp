// The actor in a saved game: the object table and the root group written as the engine's save
// image writes them bring actors back with their flags, state, program queue, path values, move
// set values, script upper-body animation and head target.
#include "engine/actors/tests/actortestsupport.h"
#include "engine/actors/tests/locomotiontestsupport.h"

#include "engine/scene/geomcontrol.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <string>

namespace {

class ActorSave : public kvntest::ActorTest {};
class ActorMoveSetSave : public kvntest::LocomotionTest {};

TEST_F(ActorSave, ActorsComeBackWithTheirLayout)
{
    kvntest::SAnimEntry whole, upper;
    upper.m_bActorFlags = ZLNKOBJ::kHeaderUpperBody;
    kvntest::SAnimDatabase db;
    db.Build({whole, upper});
    ZActor* a = Actor("guard");
    ZActor* b = Actor("other");
    ASSERT_TRUE(a && b);
    const float where[3] = {30.0f, 0.0f, -12.0f};
    const float dir[3] = {1.0f, 0.0f, 0.0f};
    a->SetActorPosDir(where, dir);
    a->m_Mask1 |= ZActor::kMaskWounded | ZActor::kMaskIgnoreReservations;
    a->m_Mask1 &= ~ZActor::kMaskLookAt;
    a->m_Mask2 = ZActor::kMask2StopAtDistance;
    a->SetActorState(ZActor::ACTORSTATE_SLEEPING);
    a->m_iPathfinderDoorKeyMask = 0x5;
    a->m_ContactNormal[1] = 1.0f;
    a->m_lShootIntoGroundFlag = 0x60;
    a->m_Action0 = 2;
    a->m_Action1 = 3;
    a->m_iQuePos = 1;
    a->m_iProgramQueSize = 3;
    for (int i = 0; i < 3; ++i)
        a->m_ProgramQue[i] = {uint8_t(i), uint8_t(i + 1), int8_t(i + 1), int8_t(-i)};
    a->SetEndDir(dir);
    a->m_vEndPos[2] = 77.0f;
    a->m_fEndDist = 4.0f;
    a->m_fPathNotify = 5.0f;
    a->m_fPathNotifyNext = 6.0f;
    a->m_lPathDoneFlag = 1;
    a->m_ePathCancelReason = 3;
    a->m_fMoveSpeedMultiplier = 1.5f;
    a->m_MoveSetNr = 2;
    a->m_PreferredState = 1;
    a->m_LastPreferredState = 0;
    a->m_VariationSeed = 0.25f;
    a->m_VariationMask = 0x30;
    const uint32_t id = a->SetScriptUBAnimToPlay(db.At(1), 0.75f, false);
    a->m_fScriptUBAnimToPlayPrct = 0.5f;
    a->LookAt(b->GetRef());

    // The other actor takes the program it wants, as its first frame (and every load) does.
    b->CheckForProgramSwitch();

    // Saving marks the actors' lights as changed (control bits 0x3000000), so the records differ
    // only after the first save.
    SaveScene();
    EXPECT_EQ(a->m_pBaseGeom->GetControl() & 0x3000000u, 0x3000000u);
    const std::string saved = SaveScene();
    ASSERT_TRUE(LoadScene(saved));
    EXPECT_TRUE(SaveScene() == saved) << "a load over the live scene changes nothing";

    m_pRoot->FindGeom("guard_group")->Delete();
    ASSERT_EQ(m_pRoot->FindGeom("guard_group\\guard"), nullptr);
    ASSERT_TRUE(LoadScene(saved));
    ZGEOM* geom = m_pRoot->FindGeom("guard_group\\guard");
    ASSERT_TRUE(geom && geom->IsA<ZActor>());
    auto* r = static_cast<ZActor*>(geom);
    EXPECT_TRUE(r->m_Mask1 & ZActor::kMaskWounded);
    EXPECT_TRUE(r->m_Mask1 & ZActor::kMaskEndDir);
    EXPECT_FALSE(r->m_Mask1 & ZActor::kMaskLookAt);
    EXPECT_EQ(r->m_Mask2, ZActor::kMask2StopAtDistance);
    EXPECT_TRUE(r->IsSleeping());
    EXPECT_EQ(r->m_iPathfinderDoorKeyMask, 0x5u);
    EXPECT_EQ(r->m_ContactNormal[1], 1.0f);
    EXPECT_EQ(r->m_lShootIntoGroundFlag, 0x60u);
    EXPECT_EQ(r->m_Action0, 2);
    EXPECT_EQ(r->m_Action1, 3);
    EXPECT_EQ(r->m_iQuePos, 1);
    ASSERT_EQ(r->m_iProgramQueSize, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r->m_ProgramQue[i].m_StartIndex, i);
        EXPECT_EQ(r->m_ProgramQue[i].m_EndIndex, i + 1);
        EXPECT_EQ(r->m_ProgramQue[i].m_Program, i + 1);
        EXPECT_EQ(r->m_ProgramQue[i].m_PathAction, -i);
    }
    EXPECT_FLOAT_EQ(r->m_vEndDir[0], 1.0f);
    EXPECT_FLOAT_EQ(r->m_vEndPos[2], 77.0f);
    EXPECT_FLOAT_EQ(r->m_fEndDist, 4.0f);
    EXPECT_FLOAT_EQ(r->m_fPathNotify, 5.0f);
    EXPECT_FLOAT_EQ(r->m_fPathNotifyNext, 6.0f);
    EXPECT_EQ(r->m_lPathDoneFlag, 1u);
    EXPECT_EQ(r->m_ePathCancelReason, 3u);
    EXPECT_FLOAT_EQ(r->m_fMoveSpeedMultiplier, 1.5f);
    EXPECT_EQ(r->m_MoveSetNr, 2);
    EXPECT_EQ(r->m_PreferredState, 1);
    EXPECT_EQ(r->m_LastPreferredState, 0);
    EXPECT_FLOAT_EQ(r->m_VariationSeed, 0.25f);
    EXPECT_EQ(r->m_VariationMask, 0x30u);
    EXPECT_EQ(r->m_pScriptUBAnimToPlay, db.At(1));
    EXPECT_FLOAT_EQ(r->m_fScriptUBAnimToPlayPrct, 0.5f);
    EXPECT_EQ(r->m_nCurrentScriptUBAnimID, id);
    EXPECT_FLOAT_EQ(r->m_fScriptUBAnimPitch, 0.75f);
    EXPECT_EQ(r->m_rHeadTarget, b->GetRef());
    float pos[3];
    r->GetActorWorldPosition(pos);
    EXPECT_FLOAT_EQ(pos[0], 30.0f);
    EXPECT_FLOAT_EQ(pos[2], -12.0f);
}

// The load selects the saved move set anew to rebuild its tables; the boid's speed limit stays
// the one saved (the speed the locomotion last wanted), not the set's speed.
TEST_F(ActorMoveSetSave, TheBoidKeepsItsSavedSpeedLimit)
{
    LoadKitMoveSet();
    m_pActor->SetMoveSet(0, 2, false);
    ASSERT_NEAR(m_pActor->m_pBoid->m_fMaxSpeed, 300.0f, 1e-3f);
    m_pActor->m_pBoid->m_fMaxSpeed = 100.0f;
    m_pActor->m_afEntrySpeed[0] = 1234.0f;
    // The program the actor wants, as every load takes it.
    m_pActor->CheckForProgramSwitch();
    SaveScene();
    const std::string saved = SaveScene();
    ASSERT_TRUE(LoadScene(saved));
    EXPECT_FLOAT_EQ(m_pActor->m_pBoid->m_fMaxSpeed, 100.0f);
    EXPECT_NE(m_pActor->m_afEntrySpeed[0], 1234.0f) << "the tables are measured anew";
    EXPECT_NEAR(m_pActor->m_fMoveSetSpeed, 300.0f, 1e-3f);
    EXPECT_TRUE(SaveScene() == saved);
}

}  // namespace
