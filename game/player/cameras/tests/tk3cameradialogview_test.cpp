// The dialog camera behaviour: the poses it frames two speakers with, the side it shows, the
// switch, its field of view and the player's own point.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "game/player/cameras/tk3cameradialogposes.h"
#include "game/player/cameras/tk3cameradialogview.h"

#include <cmath>
#include <cstring>

namespace {

using kvntest::STestGeom;
using DC = ZTK3CameraDialog;

// Open space: a collision that has nothing in it.
class SDialogOpenSpace : public ZCollisionBase {
public:
    bool GetStripsInsideBox(unsigned* count, char*, unsigned, const float*, const float*, const float*, unsigned,
                            bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        return true;
    }
};

class DialogCameraView : public kvntest::TK3CameraTest {
protected:
    void SetUp() override
    {
        TK3CameraTest::SetUp();
        m_pDialog = dynamic_cast<DC*>(m_pCam->m_pCameraDialog);
        ASSERT_NE(m_pDialog, nullptr);
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Open;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        TK3CameraTest::TearDown();
    }
    ZGEOM* Speaker(const char* name, const float* at)
    {
        ZGEOM* g = m_pRoot->CreateGeom(name, STestGeom::kClass, false);
        float m[9];
        mreset(m);
        g->SetMatPos(m, at);
        return g;
    }
    DC* m_pDialog = nullptr;
    SDialogOpenSpace m_Open;
    ZCollisionBase* m_pBefore = nullptr;
};

// Two speakers in open space: every candidate scores 1, so the sign rule picks the pair: pair 1
// when the first speaker's place has a dot product of zero or more with the line frame's x axis,
// pair 2 when it is negative. The camera shows the first speaker's side; a switch without
// recomputing shows the other side's pose, one with recomputing frames the exchanged speakers.
TEST_F(DialogCameraView, TwoSpeakersInOpenSpaceAreFramedByTheSignRule)
{
    const float line[3] = {0.6f, 0.0f, 0.8f};
    float frame[9];
    createmat(frame, line, nullptr);
    const float* x = frame + 6;
    struct SCase {
        float along;  // the first speaker's place along the frame's x axis
        int pair;
    };
    for (const SCase& c : {SCase{0.0f, 1}, SCase{150.0f, 1}, SCase{-150.0f, 2}}) {
        SCOPED_TRACE(c.along);
        const float at[3] = {x[0] * c.along, 0.0f, x[2] * c.along};
        const float to[3] = {at[0] + line[0] * 200.0f, 0.0f, at[2] + line[2] * 200.0f};
        ZGEOM* a = Speaker("A", at);
        ZGEOM* b = Speaker("B", to);
        m_pDialog->Setup(a->GetRef(), b->GetRef());
        EXPECT_EQ(m_pDialog->m_iPair, c.pair);
        // The framing's own candidates from the raised points, for the chosen pair.
        const float pa[3] = {at[0], 10.0f, at[2]}, pb[3] = {to[0], 10.0f, to[2]};
        const float fov = m_pEye->m_fFOV;
        float pos[2][3], mat[2][9];
        const float s0 = DialogCamera::CalcCamPos(pos[0], mat[0], pa, pb, c.pair == 1 ? 1 : 0, fov);
        const float s1 = DialogCamera::CalcCamPos(pos[1], mat[1], pb, pa, c.pair == 1 ? 0 : 1, fov);
        EXPECT_FLOAT_EQ(s0, 1.0f);
        EXPECT_FLOAT_EQ(s1, 1.0f);
        float shown[9], where[3];
        m_pDialog->UpdateCameraPosition(shown, where);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(where[i], pos[0][i], 1e-3f) << i;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(shown[i], mat[0][i], 1e-5f) << i;
        m_pDialog->Switch(false);
        m_pDialog->UpdateCameraPosition(shown, where);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(where[i], pos[1][i], 1e-3f) << "the other side, " << i;
        EXPECT_EQ(m_pDialog->m_rSpeakerA.m_rRef, b->GetRef());
        m_pDialog->Switch(true);
        EXPECT_EQ(m_pDialog->m_rSpeakerA.m_rRef, a->GetRef()) << "exchanged back";
        m_pDialog->UpdateCameraPosition(shown, where);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(where[i], pos[0][i], 1e-3f) << "framed again, " << i;
        a->Delete();
        b->Delete();
    }
}

// The controller's dialogue calls reach the behaviour, and the mode looks at 81 degrees until
// it is left. A speaker gone makes no new poses.
TEST_F(DialogCameraView, TheModeFramesTheControllersSpeakersAt81Degrees)
{
    m_pEye->SetFOV(60.0f);
    const float at[3] = {0.0f, 0.0f, 0.0f}, to[3] = {0.0f, 0.0f, 300.0f};
    ZGEOM* a = Speaker("A", at);
    ZGEOM* b = Speaker("B", to);
    m_pCam->SetupDialogCam(a, b);
    EXPECT_EQ(m_pDialog->m_rSpeakerA.m_rRef, a->GetRef());
    EXPECT_NE(m_pDialog->m_iPair, 0);
    m_pCam->PushCameraMode(ZTK3Camera::eDialog);
    EXPECT_TRUE(m_pDialog->m_bActive);
    EXPECT_NEAR(m_pEye->GetFOV(), 81.0f, 1e-3f);
    float mat[9], pos[3];
    m_pCam->UpdateCameraPosition(mat, pos);
    EXPECT_NEAR(pos[0], m_pDialog->m_avPose[0][0], 1e-3f);
    EXPECT_NEAR(pos[2], m_pDialog->m_avPose[0][2], 1e-3f);
    m_pCam->SwitchDialogCam();
    EXPECT_EQ(m_pDialog->m_rSpeakerA.m_rRef, b->GetRef());
    const float kept = m_pDialog->m_avPose[0][0];
    b->Delete();
    m_pDialog->CalcCameraPoses();
    EXPECT_FLOAT_EQ(m_pDialog->m_avPose[0][0], kept) << "no framing without both speakers";
    m_pCam->PopCameraMode(ZTK3Camera::eDialog);
    EXPECT_FALSE(m_pDialog->m_bActive);
    EXPECT_NEAR(m_pEye->GetFOV(), 60.0f, 1e-3f);
    a->Delete();
}

// The player who looks through its own eyes or sneaks crouched is framed at its fixed point
// (-1, 154, -1) raised by 10, and its crouch-sneak request is cleared; another speaker is framed
// at its neck, or its origin when it has none, raised by 10.
TEST_F(DialogCameraView, ThePlayerCrouchSneakingIsFramedAtItsFixedPoint)
{
    float m[9], p[3];
    m_pHero->GetRootTM(m, p);
    m_pHero->m_lStatus |= ZTesker3::kStatusCrouchSneak;
    float out[3];
    ASSERT_TRUE(DC::SpeakerPoint(m_pHero, out));
    const float local[3] = {-1.0f, 164.0f, -1.0f};
    float turned[3];
    vmmul(turned, local, m);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], p[i] + turned[i], 1e-3f) << i;
    EXPECT_EQ(m_pHero->m_lStatus & ZTesker3::kStatusCrouchSneak, 0u);
    const float at[3] = {40.0f, 5.0f, -30.0f};
    ZGEOM* other = Speaker("Other", at);
    ASSERT_TRUE(DC::SpeakerPoint(other, out));
    EXPECT_NEAR(out[0], 40.0f, 1e-4f);
    EXPECT_NEAR(out[1], 15.0f, 1e-4f);
    EXPECT_FALSE(DC::SpeakerPoint(nullptr, out));
}

}  // namespace
