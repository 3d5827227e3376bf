// The positional camera: following an animation's camera bone through its cuts, placed by its
// geoms and points, kept off a wall between it and its focus.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/actors/iklnkobj.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "game/player/cameras/tk3camerapositional.h"

#include <cmath>
#include <cstring>

namespace kvntest {

// A body whose camera bone stands where the test puts it (in the body's own space).
class SPositionalBody : public ZIKLNKOBJ {
public:
    using ZIKLNKOBJ::ZIKLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201182;  // a class number no other test uses
    int GetBoneNrFromId(int id) const override { return id == ZTK3CameraPositional::kCameraBone ? 3 : -1; }
    bool GetIKBoneMatPos(int bone, float* matrix, float* position) const override
    {
        if (bone != 3)
            return false;
        std::memcpy(matrix, m_mBone, sizeof m_mBone);
        std::memcpy(position, m_vBone, sizeof m_vBone);
        return true;
    }
    // Rows z, y, x: the bone's y axis points along -z, so the camera looks along +z.
    float m_mBone[9] = {0, 1, 0, 0, 0, -1, 1, 0, 0};
    float m_vBone[3] = {};
};

// A wall in the plane z = m_fZ: two triangles over x and y ±2000.
class SPositionalWall : public ZCollisionBase {
public:
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                            const float* centre, const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        if (!m_bOn || bufferSize < sizeof(ZRawStrip) + 2 * 36)
            return true;
        ZRawStrip strip = {};
        strip.m_iCount = static_cast<int32_t>(ZRawStrip::kListBit | 2u);
        std::memcpy(buffer, &strip, sizeof strip);
        float* out = reinterpret_cast<float*>(buffer + sizeof strip);
        const float e = 2000.0f;
        const float quad[6][2] = {{-e, -e}, {e, -e}, {-e, e}, {e, -e}, {e, e}, {-e, e}};
        for (const auto& q : quad) {
            const float d[3] = {q[0] - centre[0], q[1] - centre[1], m_fZ - centre[2]};
            vmtmul(out, d, matrix);
            out += 3;
        }
        *count = 1;
        return true;
    }
    bool m_bOn = false;
    float m_fZ = 0.0f;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SPositionalBody, kvntest::SPositionalBody::kClass, "ZIKLNKOBJ")

namespace {

using kvntest::SPositionalBody;
using kvntest::STestGeom;
using PC = ZTK3CameraPositional;

const bool s_bPositionalBodyRegistered = ZRegisterGeomClass<SPositionalBody>();

class PositionalCamera : public kvntest::TK3CameraTest {
protected:
    void SetUp() override
    {
        TK3CameraTest::SetUp();
        m_pPositional = dynamic_cast<PC*>(m_pCam->m_pCameraPositional);
        ASSERT_NE(m_pPositional, nullptr);
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Wall;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        TK3CameraTest::TearDown();
    }
    static void Place(ZGEOM* geom, const float* pos)
    {
        float m[9];
        mreset(m);
        geom->SetMatPos(m, pos);
    }
    PC* m_pPositional = nullptr;
    kvntest::SPositionalWall m_Wall;
    ZCollisionBase* m_pBefore = nullptr;
};

// A camera-bone animation with cuts of kind 7 at frame 0 and kind 8 at frame 40: the camera rides
// the bone (through the body's place in the world) until frame 40, then holds where it was. The
// body is drawn regardless of the view while the shot lasts.
TEST_F(PositionalCamera, TheCameraRidesTheBoneUntilTheHoldingCut)
{
    auto* body = static_cast<SPositionalBody*>(m_pRoot->CreateGeom("Actor", SPositionalBody::kClass, false));
    ASSERT_NE(body, nullptr);
    const float at[3] = {500.0f, 0.0f, 0.0f};
    Place(body, at);
    Animation::ActiveAnimation& layer = body->m_AnimModel.m_aLayers[0];
    layer.Mode = 1;
    layer.SequenceId = 77;
    m_pCam->SetAndActivatePositionalCameraFollowCameraBone(body, 77);
    ASSERT_EQ(m_pCam->GetCameraMode(), ZTK3Camera::ePositional);
    EXPECT_EQ(m_pPositional->m_iBoneIndex, PC::kCameraBone);
    EXPECT_EQ(m_pCam->GetFollowedAnimationId(), 77u);
    EXPECT_EQ(m_pEye->AlwaysDrawCount(), 1u);
    EXPECT_EQ(m_pEye->AlwaysDrawGeom(0), body);
    ASSERT_TRUE(m_pCam->AddCameraCut(40.0f, 8));
    ASSERT_TRUE(m_pCam->AddCameraCut(0.0f, 7));

    float mat[9], pos[3];
    for (int frame = 0; frame <= 60; frame += 5) {
        layer.Frame = float(frame);
        body->m_vBone[0] = float(frame);
        body->m_vBone[1] = 150.0f;
        m_pPositional->UpdateCameraPosition(mat, pos);
        const float x = frame < 40 ? float(frame) : 35.0f;
        EXPECT_NEAR(pos[0], 500.0f + x, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(pos[1], 150.0f, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(mat[2], 1.0f, 1e-5f) << "looking along the bone's -y, frame " << frame;
    }
    m_pCam->PopCameraMode(ZTK3Camera::ePositional);
    EXPECT_EQ(m_pEye->AlwaysDrawCount(), 0u) << "the body goes from the always-drawn list with the mode";
    EXPECT_EQ(m_pPositional->m_iBoneIndex, PC::kNoBone);
    EXPECT_EQ(m_pPositional->m_rPositionGeom.m_rRef, 0u);
}

// The placements by what the camera has: a position geom alone (its transform and a point of
// it), position and focus geoms (one looks at the other), a focus geom alone, two points.
TEST_F(PositionalCamera, ThePlacementFollowsWhatTheShotHas)
{
    ZGEOM* post = m_pRoot->CreateGeom("Post", STestGeom::kClass, false);
    ZGEOM* target = m_pRoot->CreateGeom("Target", STestGeom::kClass, false);
    const float postAt[3] = {100.0f, 0.0f, 0.0f}, targetAt[3] = {100.0f, 0.0f, 400.0f};
    Place(post, postAt);
    Place(target, targetAt);
    const float point[3] = {0.0f, 50.0f, 0.0f};
    struct SCase {
        const char* what;
        ZGEOM* position;
        ZGEOM* focus;
        float pos[3];
        float dir[3];
    };
    const float down = std::sqrt(0.5f);
    for (const SCase& c : {SCase{"position geom", post, nullptr, {100, 50, 0}, {0, 0, 1}},
                           SCase{"both geoms", post, target, {100, 50, 0}, {0, 0, 1}},
                           SCase{"focus geom", nullptr, target, {0, 50, 0}, {0.242535f, 0.0f, 0.970143f}},
                           SCase{"points", nullptr, nullptr, {0, 50, 0}, {0.0f, -down, down}}}) {
        SCOPED_TRACE(c.what);
        m_pPositional->m_rPositionGeom = c.position ? c.position->GetRef() : 0;
        m_pPositional->m_rFocusGeom = c.focus ? c.focus->GetRef() : 0;
        m_pPositional->m_iBoneIndex = PC::kNoBone;
        std::memcpy(m_pPositional->m_vPositionPoint, point, sizeof point);
        const float focusPoint[3] = {0.0f, c.focus ? 50.0f : 0.0f, c.focus ? 0.0f : 50.0f};
        std::memcpy(m_pPositional->m_vFocusPoint, focusPoint, sizeof focusPoint);
        float mat[9], pos[3];
        m_pPositional->UpdateCameraPosition(mat, pos);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pos[i], c.pos[i], 1e-3f) << i;
            EXPECT_NEAR(mat[i], c.dir[i], 1e-4f) << i;
        }
    }
}

// A wall between the camera and its focus pulls the camera in to the wall, less the probe's
// radius; with collision off it stays where its geom puts it.
TEST_F(PositionalCamera, AWallBetweenPullsTheCameraTowardItsFocus)
{
    ZGEOM* post = m_pRoot->CreateGeom("Post", STestGeom::kClass, false);
    ZGEOM* target = m_pRoot->CreateGeom("Target", STestGeom::kClass, false);
    const float postAt[3] = {0.0f, 0.0f, 0.0f}, targetAt[3] = {0.0f, 0.0f, 400.0f};
    Place(post, postAt);
    Place(target, targetAt);
    m_pPositional->m_rPositionGeom = post->GetRef();
    m_pPositional->m_rFocusGeom = target->GetRef();
    m_Wall.m_bOn = true;
    m_Wall.m_fZ = 100.0f;
    float mat[9], pos[3];
    m_pPositional->UpdateCameraPosition(mat, pos);
    const float expected = 100.0f + m_pPositional->m_Coli.m_fRadius;
    EXPECT_NEAR(pos[2], expected, 0.5f) << "in front of the wall by the probe's radius";
    EXPECT_NEAR(mat[2], 1.0f, 1e-4f) << "still looking at the focus";
    m_pPositional->m_bCollision = false;
    m_pPositional->UpdateCameraPosition(mat, pos);
    EXPECT_NEAR(pos[2], 0.0f, 1e-4f);
    m_Wall.m_bOn = false;
    m_pPositional->m_bCollision = true;
    m_pPositional->UpdateCameraPosition(mat, pos);
    EXPECT_NEAR(pos[2], 0.0f, 1e-4f) << "nothing between";
}

}  // namespace
