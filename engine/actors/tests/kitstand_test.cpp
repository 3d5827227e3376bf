// The kit bodies' stand (the state entry a start-animation event gives every kit body as its start
// pose): decoded at its last frame and fitted over every group a body without fingers has, it
// puts every bone of a drawn RagdollScene body back where the body is bound, turned as bound.
// Fitted from the reset state instead, the same body does not stand.
#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/humanstate.h"
#include "engine/animphys/tests/animtestsupport.h"
#include "engine/foundation/quat.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/actors/tests/ragdollkittest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class SStandGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class KitStand : public kvntest::RagdollKitSceneTest {
protected:
    void SetUp() override { ASSERT_TRUE(OpenRagdollScene("ragdollscene.py'", "RagdollScene", &m_GameData)); }

    // Held by the fixture because SetUp hands its address to the scene opener, so it stays alive
    // through the whole test and the fixture's TearDown.
    SStandGameData m_GameData;
};

// A bone's model-space turn and place: the records chained from bone 0 through the parents.
void StandModelBone(const Animation::Model& model, const float* quats, const float* places, int stride, int bone,
                    float* rot, float* pos)
{
    // Collects the bones root first: with parents 5 -> 2 -> 0, asking for bone 5 gives 0, 2, 5.
    std::vector<int> chain;
    for (int b = bone; b >= 0 && b < model.m_nBones;) {
        chain.insert(chain.begin(), b);
        const int parent = model.m_pParents[b];
        // A parent must have a lower index than its child. Stopping at any other ends the walk
        // even on a malformed parent table, where it could otherwise circle forever.
        if (b == 0 || parent >= b)
            break;
        b = parent;
    }
    // Starts from no turn (x, y, z, w with w = 1) at the origin, so bone 0's own record is applied
    // like the others.
    rot[0] = rot[1] = rot[2] = 0.0f, rot[3] = 1.0f;
    pos[0] = pos[1] = pos[2] = 0.0f;
    for (int b : chain) {
        float t[3], next[4];
        // The bone's place is given in its parent's frame, so it is turned by the rotation
        // gathered so far, before this bone's own turn is multiplied in. Swapping the two steps
        // would swing each bone around its own joint.
        qtran(t, rot, places + stride * b);
        for (int k = 0; k < 3; ++k)
            pos[k] += t[k];
        // The product goes to a separate buffer so that rot stays unchanged while it is being
        // read.
        qmul(next, rot, quats + stride * b);
        std::memcpy(rot, next, sizeof next);
    }
}

TEST_F(KitStand, TheStandFitsEveryBoneBackToTheKitBind)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunPython({kvntest::FixturePath("scenekit/kitstand.py"), dir.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(dir / "stand.anm"));
    Animation::Manager& manager = anm.m_Manager;
    ASSERT_GE(manager.m_iCount, 1);
    const Animation::Header& stand = manager.m_pEntries[0];
    // Of the nine group bits in 0x1FF, the stand carries the low seven; bits 7 and 8 must be
    // clear.
    EXPECT_EQ(unsigned(uint16_t(stand.m_sStateMask)) & 0x1FF, 0x7Fu) << "every group but the fingers";

    for (const char* path : {"Street\\LimpAGroup\\LimpA", "Street\\LimpCGroup\\LimpC"}) {
        SCOPED_TRACE(path);
        auto* body = Find<ZLNKOBJ>(path);
        ASSERT_NE(body, nullptr);
        // Drawn: the model is set up over the body's bone block with its skeleton.
        ZGeomDrawEntry* entry = m_Render.Draw()->OnGeomNotify(body->m_pBaseGeom);
        ASSERT_NE(entry, nullptr);
        // Undoes the draw in its destructor, so a failed ASSERT that returns early still takes the
        // body out of the drawing before the next test, and the first body is gone before the
        // second is drawn.
        struct SDrawn {
            ZOldDrawBase* m_pDraw;
            ZBaseGeom* m_pGeom;
            ZGeomDrawEntry* m_pEntry;
            ~SDrawn()
            {
                m_pDraw->RemoveBaseGeom(m_pGeom, true);
                m_pDraw->GeomLeave(m_pEntry);
                m_pDraw->Cleanup(0, int32_t(g_pSysInterface->m_lFrameCount) + 1);
            }
        } drawn{m_Render.Draw(), body->m_pBaseGeom, entry};
        Animation::Model& model = body->m_AnimModel;
        ASSERT_NE(model.m_pState, nullptr) << "the kit body has a human state";
        ASSERT_TRUE(model.m_pBasePose && model.m_pBind && model.m_pParents);
        ASSERT_EQ(model.m_nBones, 20);

        // The bone pass's fit: from the base pose, bone 0 the body's own frame.
        auto fitted = [&](const ZHumanState& state) {
            *model.m_pState = state;
            // Each fit works on a fresh copy of the base pose and overwrites the model's state, so
            // the second result takes nothing from the first.
            std::vector<ZBoneQuat> bones(model.m_pBasePose, model.m_pBasePose + model.m_nBones);
            static const float s_Unturned[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(bones[0].m_Quat, s_Unturned, sizeof s_Unturned);
            bones[0].m_Pos[0] = bones[0].m_Pos[1] = bones[0].m_Pos[2] = 0.0f;
            model.StateFit(bones.data(), 0x1FF);
            return bones;
        };
        ZHumanState standing;
        // Frames count from 0, so a ten-frame animation is decoded at frame 9.
        stand.DePackState(&standing, float(stand.m_sFrames - 1), &manager, ZHumanState::kLimitNoFingers);
        const std::vector<ZBoneQuat> stood = fitted(standing);
        const std::vector<ZBoneQuat> reset = fitted(ZHumanState());

        // StandModelBone steps through floats, so the record size is converted from bytes. The
        // bind table has 8 floats a bone, with the place starting at the fifth.
        const int stride = int(sizeof(ZBoneQuat) / sizeof(float));
        float worst = 0.0f, resetWorst = 0.0f;
        // Bone 0 is skipped because the fit sets it by hand.
        for (int b = 1; b < model.m_nBones; ++b) {
            SCOPED_TRACE(testing::Message() << "bone " << b);
            float bindRot[4], bindPos[3], rot[4], pos[3], resetRot[4], resetPos[3];
            StandModelBone(model, model.m_pBind, model.m_pBind + 4, 8, b, bindRot, bindPos);
            StandModelBone(model, stood[0].m_Quat, stood[0].m_Pos, stride, b, rot, pos);
            StandModelBone(model, reset[0].m_Quat, reset[0].m_Pos, stride, b, resetRot, resetPos);
            float off = 0.0f, resetOff = 0.0f, turn = 0.0f;
            for (int k = 0; k < 3; ++k) {
                off += (pos[k] - bindPos[k]) * (pos[k] - bindPos[k]);
                resetOff += (resetPos[k] - bindPos[k]) * (resetPos[k] - bindPos[k]);
            }
            // The dot product of two unit quaternions is the cosine of half the angle between
            // them. A quaternion and its negative are the same turn, hence the absolute value
            // below; 0.99999 allows about half a degree.
            for (int k = 0; k < 4; ++k)
                turn += rot[k] * bindRot[k];
            EXPECT_LT(std::sqrt(off), 0.1f) << "at " << pos[0] << " " << pos[1] << " " << pos[2] << ", bound at "
                                            << bindPos[0] << " " << bindPos[1] << " " << bindPos[2];
            EXPECT_GT(std::fabs(turn), 0.99999f) << "turned as bound";
            worst = std::fmax(worst, std::sqrt(off));
            resetWorst = std::fmax(resetWorst, std::sqrt(resetOff));
        }
        // Only the farthest bone is tested, since some may lie near their bind place even in the
        // reset state. One bone over 50 units off shows that the 0.1 limit above is met because of
        // the stand, not by any state at all.
        EXPECT_GT(resetWorst, 50.0f) << "the reset state does not stand the body (best " << worst << ")";
    }
}

}  // namespace
