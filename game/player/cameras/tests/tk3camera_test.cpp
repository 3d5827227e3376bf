// The camera-mode controller: its stack of five modes (pushes drop the bottom, pops of a mode
// not on top are ignored), the letterbox of the dialog mode, the field-of-view stack and the
// camera cuts within their capacities, the menu block after the scope, the actors the camera
// stands in, the view the walk reads, its registration and its saved game, which saves again to
// the same bytes.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/animphys/tests/animtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "game/actors/tk3actor.h"
#include "game/player/cameras/tk3camerabullet.h"
#include "game/player/cameras/tk3cameraobservation.h"
#include "game/player/movement/tk3controlschemes.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using kvntest::TK3CameraTest;
using V = std::vector<int32_t>;

TEST_F(TK3CameraTest, RegistersUnderBothNamesAndTakesThePlayer)
{
    EXPECT_EQ(m_pHero->m_pCameraController, m_pCam) << "the camera sets the player's camera";
    EXPECT_EQ(ZTK3CameraBase::m_pMainCamera, m_pCam);
    EXPECT_NE(m_pCam->m_pCameraConsole, nullptr);
    EXPECT_NE(m_pCam->m_pCameraScope, nullptr);
    EXPECT_EQ(StackNow(), (V{1, 0, 0, 0, 0}));
    // The camera's geom is named in the scene store as a geom ref.
    CSharedCom* store = g_pEngineData->GetSceneCom();
    ASSERT_NE(store, nullptr);
    const ComValueInfo* scope = store->GetpVal("ScopeCamera", 0);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->m_pTypeCast->m_eType, eCOMTypeGRef);
    int ref = 0;
    EXPECT_NE(store->GetVal("ScopeCamera", &ref), 0);
    EXPECT_EQ(unsigned(ref), m_pEye->GetRef());
    ZEventBase::m_DefaultStatus = 0;
    ZEventBase* other = m_pEye->AddEvent("TK3Camera");
    ZEventBase::m_DefaultStatus = 5;
    EXPECT_NE(dynamic_cast<ZTK3Camera*>(other), nullptr);
    ZEventBase* angles = m_pEye->AddEvent("ZGEOM_ZTK3LevelCamAngles");
    EXPECT_NE(dynamic_cast<ZTK3LevelCamAngles*>(angles), nullptr);
    EXPECT_NE(dynamic_cast<ZTK3LevelCamAngles*>(m_pEye->AddEvent("ZTK3LevelCamAngles")), nullptr);
}

TEST_F(TK3CameraTest, TheModeTable)
{
    ScopedGun();
    m_pCam->PushCameraMode(2);
    m_pCam->PushCameraMode(3);
    EXPECT_EQ(StackNow(), (V{3, 2, 1, 0, 0}));
    m_pCam->PopCameraMode(2);
    EXPECT_EQ(StackNow(), (V{3, 2, 1, 0, 0})) << "2 is not on top: nothing happens";
    m_pCam->PopCameraMode(3);
    EXPECT_EQ(m_pCam->GetCameraMode(), 2);
    EXPECT_EQ(m_pCam->m_pCurrentCamera, m_pCam->m_pCamera1stPerson);
    EXPECT_TRUE(m_pHero->m_bFirstPersonDrawn);
    m_pCam->PopCameraMode(0);
    EXPECT_EQ(StackNow(), (V{1, 0, 0, 0, 0}));
    EXPECT_EQ(m_pCam->m_pCurrentCamera, m_pCam->m_pCameraConsole);
    EXPECT_FALSE(m_pHero->m_bFirstPersonDrawn);

    // Six pushes lose the console entry; popping everything leaves 0 and the last behaviour.
    for (int mode : {2, 4, 5, 7, 8, 2})
        m_pCam->PushCameraMode(mode);
    EXPECT_EQ(StackNow(), (V{2, 8, 7, 5, 4}));
    for (int i = 0; i < 5; ++i)
        m_pCam->PopCameraMode(0);
    EXPECT_EQ(StackNow(), (V{0, 0, 0, 0, 0}));
    EXPECT_EQ(m_pCam->m_pCurrentCamera, m_pCam->m_pCameraObservation) << "the keyhole's stays current";
    m_pCam->PopCameraMode(0);
    EXPECT_EQ(StackNow(), (V{0, 0, 0, 0, 0}));
}

TEST_F(TK3CameraTest, ScopeAndBinocularsAreRefusedWithoutTheirItems)
{
    m_pCapture->m_Lines.clear();
    m_pCam->PushCameraMode(3);
    m_pCam->SetCurrentCameraMode(9);
    m_pCam->PushCameraMode(9);
    EXPECT_EQ(StackNow(), (V{1, 0, 0, 0, 0}));
    EXPECT_EQ(LogLines("camera: scope refused"), 1);
    EXPECT_EQ(LogLines("camera: binoculars refused"), 2);
    EXPECT_TRUE(m_pHero->m_bVisible);
}

TEST_F(TK3CameraTest, APopWhileInactivePutsTheCameraAtTheOriginUnturned)
{
    m_pCam->PushCameraMode(2);
    m_pCam->DeactivateCamera();
    ASSERT_FALSE(m_pCam->IsActive());
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1}, at[3] = {5, 6, 7};
    m_pEye->SetRootTM(turned, at);
    m_pCam->PopCameraMode(2);
    EXPECT_EQ(m_pCam->GetCameraMode(), 1);
    float mat[9], pos[3];
    Eye(mat, pos);
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(mat[i], identity[i], 1e-6f) << i;
    for (float p : pos)
        EXPECT_EQ(p, 0.0f);
}

TEST_F(TK3CameraTest, TheDialogModeLetterboxesAndRestores)
{
    kvntest::TestRender display;
    ZRender* before = m_pSys->m_pRenderList;
    m_pSys->m_pRenderList = &display;
    for (const auto& [wide, bar] : {std::pair{true, 0.122f}, std::pair{false, 0.216f}}) {
        SCOPED_TRACE(wide);
        display.m_bWideScreen = wide;
        m_pCam->PushCameraMode(8);
        float vp[4];
        m_pEye->GetViewport(vp);
        EXPECT_FLOAT_EQ(vp[0], 0.0f);
        EXPECT_FLOAT_EQ(vp[1], bar);
        EXPECT_FLOAT_EQ(vp[2], 1.0f);
        EXPECT_FLOAT_EQ(vp[3], 1.0f - 2.0f * bar);
        m_pCam->PopCameraMode(8);
        m_pEye->GetViewport(vp);
        EXPECT_EQ(std::vector<float>(vp, vp + 4), (std::vector<float>{0, 0, 1, 1}));
    }
    m_pSys->m_pRenderList = before;
}

TEST_F(TK3CameraTest, CutsSortDescendingAndTheCapacitiesRefuseWithALine)
{
    m_pCapture->m_Lines.clear();
    for (float key : {10.0f, 40.0f, 25.0f})
        EXPECT_TRUE(m_pCam->AddCameraCut(key, 7));
    EXPECT_EQ(std::vector<float>(m_pCam->m_afCutKeys, m_pCam->m_afCutKeys + m_pCam->m_nCuts),
              (std::vector<float>{40, 25, 10}));
    // Equal keys keep their arrival order.
    EXPECT_TRUE(m_pCam->AddCameraCut(25.0f, 8));
    EXPECT_EQ(m_pCam->m_aCutKinds[1], 7);
    EXPECT_EQ(m_pCam->m_aCutKinds[2], 8);
    EXPECT_TRUE(m_pCam->AddCameraCut(5.0f, 8));
    EXPECT_FALSE(m_pCam->AddCameraCut(50.0f, 8)) << "a sixth cut is dropped";
    EXPECT_EQ(m_pCam->m_nCuts, 5);
    EXPECT_EQ(m_pCam->m_afCutKeys[0], 40.0f);

    m_pEye->SetFOV(60.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(m_pCam->PushCameraFov(10.0f + float(i)));
    EXPECT_FALSE(m_pCam->PushCameraFov(99.0f)) << "a sixth field of view is refused";
    EXPECT_NEAR(m_pEye->GetFOV(), 14.0f, 1e-4f);
    for (int i = 0; i < 6; ++i)
        m_pCam->PopCameraFov();
    EXPECT_NEAR(m_pEye->GetFOV(), 60.0f, 1e-4f);
    EXPECT_EQ(LogLines("camera: camera-bone animation has more than 5 cuts"), 1);
    EXPECT_EQ(LogLines("camera: field of view stack full"), 1);
}

// The engine may activate or deactivate the camera again while first person is already on
// (the "ActivateCamera" message, the free camera): the view pushed for first person is pushed and
// popped once, so leaving it gives back the view from before.
// The positional camera's cuts of a camera-bone animation: a kind-7 cut at frame 0 and a kind-8
// cut at 40: the camera follows the bone from frame 0 until 40 and holds from then on.
TEST_F(TK3CameraTest, PositionalCutsFollowTheBoneUntilTheHoldingCut)
{
    m_pCam->m_nCuts = 0;
    m_pCam->m_bPositionalFollowBone = false;
    ASSERT_TRUE(m_pCam->AddCameraCut(40.0f, 8));
    ASSERT_TRUE(m_pCam->AddCameraCut(0.0f, 7));
    for (int frame = 0; frame <= 60; ++frame)
        EXPECT_EQ(m_pCam->StepPositionalCameraCut(float(frame)), frame < 40) << "frame " << frame;
    EXPECT_EQ(m_pCam->m_nCuts, 0);
    // Cuts are taken in key order even when a frame skips past several: the last one taken wins.
    ASSERT_TRUE(m_pCam->AddCameraCut(10.0f, 8));
    ASSERT_TRUE(m_pCam->AddCameraCut(5.0f, 7));
    EXPECT_TRUE(m_pCam->StepPositionalCameraCut(20.0f)) << "the cut at 5 first";
    EXPECT_FALSE(m_pCam->StepPositionalCameraCut(20.0f)) << "then the one at 10";
}

TEST_F(TK3CameraTest, RepeatedEngineActivationKeepsTheFirstPersonViewPaired)
{
    m_pEye->SetFOV(60.0f);
    m_pCam->PushCameraMode(2);
    ASSERT_EQ(m_pCam->GetCameraMode(), 2);
    EXPECT_EQ(m_pCam->m_nFovs, 1);
    m_pCam->ActivateCamera();
    m_pCam->ActivateCamera();
    EXPECT_EQ(m_pCam->m_nFovs, 1);
    m_pCam->PopCameraMode(2);
    EXPECT_EQ(m_pCam->m_nFovs, 0);
    EXPECT_NEAR(m_pEye->GetFOV(), 60.0f, 1e-3f) << "the view from before first person";
    // A caller's own view below first person survives a deactivation followed by the pop.
    ASSERT_TRUE(m_pCam->PushCameraFov(40.0f));
    m_pCam->PushCameraMode(2);
    m_pCam->DeactivateCamera();
    EXPECT_NEAR(m_pEye->GetFOV(), 40.0f, 1e-3f);
    m_pCam->PopCameraMode(2);
    EXPECT_EQ(m_pCam->m_nFovs, 1);
    EXPECT_NEAR(m_pEye->GetFOV(), 40.0f, 1e-3f);
    m_pCam->PopCameraFov();
    EXPECT_NEAR(m_pEye->GetFOV(), 60.0f, 1e-3f);
}

TEST_F(TK3CameraTest, ACameraBoneAnimationsCutKeysSortDescending)
{
    kvntest::TempDir dir;
    kvntest::MakeAnmFixture({"camera", dir.path()});
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(dir / "camera.anm"));
    ASSERT_EQ(anm.m_Manager.m_iCount, 2);
    Animation::Manager* before = Animation::manager;
    Animation::manager = &anm.m_Manager;
    m_pCapture->m_Lines.clear();
    m_pCam->InitializeCameraCutsFromCameraBoneAnim(&anm.m_Manager.m_pEntries[0]);
    EXPECT_EQ(std::vector<float>(m_pCam->m_afCutKeys, m_pCam->m_afCutKeys + m_pCam->m_nCuts),
              (std::vector<float>{40, 25, 10}))
        << "kinds 7 and 8 only, by frame descending";
    EXPECT_EQ(std::vector<int32_t>(m_pCam->m_aCutKinds, m_pCam->m_aCutKinds + m_pCam->m_nCuts),
              (std::vector<int32_t>{8, 7, 7}));
    m_pCam->InitializeCameraCutsFromCameraBoneAnim(&anm.m_Manager.m_pEntries[1]);
    EXPECT_EQ(std::vector<float>(m_pCam->m_afCutKeys, m_pCam->m_afCutKeys + m_pCam->m_nCuts),
              (std::vector<float>{70, 60, 50, 20, 10}))
        << "the sixth and seventh keys (30, 40) are dropped";
    EXPECT_EQ(LogLines("camera: camera-bone animation has more than 5 cuts"), 2);
    Animation::manager = before;
}

TEST_F(TK3CameraTest, TheMenuBlockLastsHalfASecondAfterTheScope)
{
    ScopedGun();
    At(10240);
    m_pCam->PushCameraMode(3);
    EXPECT_TRUE(m_pGui->m_bMenuBlock);
    EXPECT_FALSE(m_pHero->m_bVisible);
    At(20480);
    m_pCam->PopCameraMode(3);
    EXPECT_TRUE(m_pHero->m_bVisible);
    EXPECT_FLOAT_EQ(m_pCam->m_fScopeLeftTime, 20.0f);
    At(20480 + 512);
    m_pCam->FrameUpdate();
    EXPECT_TRUE(m_pGui->m_bMenuBlock) << "0.5 s is not yet past";
    At(20480 + 513);
    m_pCam->FrameUpdate();
    EXPECT_FALSE(m_pGui->m_bMenuBlock);
    EXPECT_EQ(m_pCam->m_fScopeLeftTime, -1.0f);
}

// A render whose draw system lists the given geoms as the boned geoms drawn this frame.
class SListedDraw : public kvntest::TestDrawBase {
public:
    uint32_t GetVisibleBoneObjects(ZBaseGeom** out, uint32_t max) override
    {
        uint32_t n = 0;
        for (ZBaseGeom* geom : m_Listed)
            if (n < max)
                out[n++] = geom;
        return n;
    }
    std::vector<ZBaseGeom*> m_Listed;
};
class SListedRender : public kvntest::TestRender {
public:
    SListedRender()
    {
        delete m_pDrawBase;
        m_pDrawBase = m_pListed = new SListedDraw();
    }
    SListedDraw* m_pListed = nullptr;
};

// Only actors the draw system drew this frame are asked: one whose root is within 30 of the
// camera horizontally with the camera up to 200 above its feet is marked, others are cleared;
// a drawn geom of another class and an actor not drawn are left alone.
TEST_F(TK3CameraTest, TheCameraInsideAnActorIsMarkedOnIt)
{
    const float feet[3] = {100, 0, 100};
    struct SCase {
        float dx, dy;
        bool inside;
    } cases[] = {{20, 150, true}, {20, 210, false}, {20, -1, false}, {31, 100, false}, {0, 200, true}};
    ZTK3Actor* actor = Make<ZTK3Actor>(3, "guard");
    ZTK3Actor* unseen = Make<ZTK3Actor>(3, "unseen");
    ASSERT_TRUE(actor && unseen);
    Place(actor, feet[0], feet[1], feet[2]);
    Place(unseen, feet[0], feet[1], feet[2]);
    ZGEOM* other = m_pRoot->CreateGeom("crate", kvntest::STestGeom::kClass, false);
    {
        SListedRender render;
        render.Attach();
        render.m_pListed->m_Listed = {actor->m_pBaseGeom, other->m_pBaseGeom, nullptr};
        for (const SCase& c : cases) {
            const float camera[3] = {feet[0] + c.dx, feet[1] + c.dy, feet[2]};
            EXPECT_EQ(ZTK3Camera::IsInsideActor(feet, camera), c.inside) << c.dx << " " << c.dy;
            actor->m_bInsideCamera = unseen->m_bInsideCamera = !c.inside;
            m_pCam->HandleRemoveActorsFromCameraView(camera);
            EXPECT_EQ(actor->m_bInsideCamera, c.inside) << c.dx << " " << c.dy;
            EXPECT_EQ(unseen->m_bInsideCamera, !c.inside) << "not drawn, not asked";
        }
    }
    // Without a draw system nothing was drawn.
    actor->m_bInsideCamera = false;
    const float above[3] = {feet[0], feet[1] + 100, feet[2]};
    m_pCam->HandleRemoveActorsFromCameraView(above);
    EXPECT_FALSE(actor->m_bInsideCamera);
}

// The walk goes by the camera behaviour's rotation vector: the first-person camera's is its
// object's z axis, the follow camera's comes from its angles. Behind a player facing +z the follow
// camera's object looks along +z (its z row) at a yaw of half a turn, whose vector is -z: the
// player's own z row when he faces the way the camera looks.
TEST_F(TK3CameraTest, TheWalkReadsTheCameraBehavioursVectorOnTheGround)
{
    float turned[9];
    const float dir[3] = {0.6f, -0.3f, 0.8f};
    createmat(turned, dir, nullptr);
    const float at[3] = {40, 180, -90};
    m_pEye->SetRootTM(turned, at);
    ZTesker3ControlBase* scheme = m_pHero->Scheme(ZTK3MovementControl::kConsole);
    ASSERT_NE(scheme, nullptr);
    m_pCam->m_pCurrentCamera = m_pCam->m_pCamera1stPerson;
    float out[3] = {9, 9, 9};
    scheme->GetCameraVector(out);
    EXPECT_NEAR(out[0], turned[0], 1e-5f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_NEAR(out[2], turned[2], 1e-5f);

    const float behind[3] = {0.0f, -0.382684f, 0.923879f};
    createmat(turned, behind, nullptr);
    m_pEye->SetRootTM(turned, at);
    m_pCam->m_pCurrentCamera = m_pCam->m_pCameraConsole;
    m_pCam->m_pCameraConsole->m_fAngleYaw = 3.14159265f;
    m_pCam->m_pCameraConsole->m_fAnglePitch = 0.3927f;
    scheme->GetCameraVector(out);
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_NEAR(out[2], -0.923879f, 1e-4f) << "the yaw's vector, against the camera object's z row";
}

TEST_F(TK3CameraTest, ASavedGameSavesAgainToTheSameBytes)
{
    m_pCam->PushCameraMode(2);
    m_pCam->PushCameraMode(4);
    m_pCam->m_bReserved = true;
    m_pCam->m_lCameraBoneAnimValue = 77;
    m_pCam->m_fScopeLeftTime = 3.5f;
    m_pCam->m_OldCameraData.m_fAngleYaw = 1.25f;
    m_pCam->m_OldCameraData.m_vCurrentLookAtPoint[2] = 600.0f;
    m_pCam->m_pCameraConsole->m_fCameraDist = 180.0f;
    m_pCam->m_pCameraConsole->PushDesiredCameraDist(100.0f);
    m_pCam->m_pCameraConsole->m_Coli.m_fTimedLength = 65.0f;
    m_pCam->m_pCameraConsole->m_VerticalSpring.m_vPosition[1] = 150.0f;
    m_pCam->m_pCameraScope->m_iMaxZoomLevel = 2;
    m_pCam->m_pCameraBinocular->m_fWidestFov = 0.5f;
    m_pCam->m_pCameraBullet->m_fSavedTimeMultiplier = 0.5f;
    m_pCam->m_pCamera1stPerson->m_fAnglePitch = 0.3f;
    const std::string saved = kvntest::SaveRecord("Camera", *m_pCam);

    ZTK3Camera* again = Raise();
    ASSERT_NE(again, nullptr);
    kvntest::LoadRecord("Camera", saved, *again);
    EXPECT_EQ(std::vector<int32_t>(again->m_eCameraModeStack, again->m_eCameraModeStack + 5), (V{4, 2, 1, 0, 0}));
    EXPECT_TRUE(again->m_bReserved);
    EXPECT_EQ(again->m_lCameraBoneAnimValue, 77u);
    EXPECT_EQ(again->m_fScopeLeftTime, 3.5f);
    EXPECT_EQ(again->m_OldCameraData.m_fAngleYaw, 1.25f);
    EXPECT_EQ(again->m_OldCameraData.m_eCameraMode, 2);
    EXPECT_EQ(again->m_pCameraConsole->m_fCameraDist, 180.0f);
    EXPECT_EQ(again->m_pCameraConsole->m_DesiredCameraDist.Count(), 2);
    EXPECT_EQ(again->m_pCameraConsole->m_Coli.m_fTimedLength, 65.0f);
    EXPECT_EQ(again->m_pCameraConsole->m_VerticalSpring.m_vPosition[1], 150.0f);
    EXPECT_EQ(again->m_pCameraScope->m_iMaxZoomLevel, 2);
    EXPECT_EQ(again->m_pCameraBinocular->m_fWidestFov, 0.5f);
    EXPECT_EQ(again->m_pCameraBullet->m_fSavedTimeMultiplier, 0.5f);
    EXPECT_EQ(again->m_pCamera1stPerson->m_fAnglePitch, 0.3f);
    EXPECT_EQ(kvntest::SaveRecord("Camera", *again), saved);
}

// The game clock counts 1/1024 s in 32 bits, so it ends near 2.1e6 s. A scope-left time past it
// cannot be real: loaded, it is dropped; held, the menu block's test must not overflow on it.
TEST_F(TK3CameraTest, AScopeLeftTimePastTheClocksEndOverflowsNothing)
{
    m_pCam->m_fScopeLeftTime = 3.0e6f;
    const std::string saved = kvntest::SaveRecord("Camera", *m_pCam);
    m_pCapture->m_Lines.clear();
    ZTK3Camera* again = Raise();
    ASSERT_NE(again, nullptr);
    kvntest::LoadRecord("Camera", saved, *again);
    EXPECT_EQ(again->m_fScopeLeftTime, -1.0f);
    EXPECT_EQ(LogLines("camera: saved scope-left time out of range"), 1);
    At(20480);
    again->FrameUpdate();
    // Held past the clock's end (and just below it), the block stays and nothing overflows.
    for (float left : {3.0e6f, 2097151.9f}) {
        m_pGui->m_bMenuBlock = true;
        again->m_fScopeLeftTime = left;
        At(0x7fffffff);
        again->FrameUpdate();
        EXPECT_TRUE(m_pGui->m_bMenuBlock) << left;
        EXPECT_EQ(again->m_fScopeLeftTime, left);
    }
    again->m_fScopeLeftTime = -1.0f;
}

TEST_F(TK3CameraTest, DamagedSavesLoadWithinRange)
{
    m_pCam->m_pCameraConsole->m_fCameraDist = 0.0f;
    m_pCam->m_pCameraConsole->m_DesiredCameraDist.m_iCount = 0;
    m_pCam->m_pCameraScope->m_iMaxZoomLevel = 40;
    m_pCam->m_OldCameraData.m_vPos[0] = NAN;
    m_pCam->m_eCameraModeStack[1] = -7;
    const std::string saved = kvntest::SaveRecord("Camera", *m_pCam);
    m_pCapture->m_Lines.clear();
    ZTK3Camera* again = Raise();
    ASSERT_NE(again, nullptr);
    kvntest::LoadRecord("Camera", saved, *again);
    EXPECT_EQ(again->m_pCameraConsole->m_fCameraDist, 250.0f) << "a zero distance would divide the step by 0";
    EXPECT_EQ(again->m_pCameraConsole->m_DesiredCameraDist.Count(), 1);
    EXPECT_EQ(again->m_pCameraScope->m_iMaxZoomLevel, 3);
    EXPECT_EQ(again->m_OldCameraData.m_vPos[0], 0.0f);
    EXPECT_EQ(again->m_eCameraModeStack[1], 0);
    EXPECT_EQ(LogLines("camera: saved camera mode -7 out of range"), 1);
}

}  // namespace
