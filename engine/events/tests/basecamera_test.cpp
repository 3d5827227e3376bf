// The base camera event: scene settings applied at Init, the main-camera messages, and the free
// camera's speed steps and flight (against a Python model of the pad mode).
#include <gtest/gtest.h>

#include "engine/events/basecamera.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/eventbuffer.h"
#include "game/player/cameras/tk3camera.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// A scene database that keeps the settings declared on it.
class SDefineLog : public ZEngineDataBase {
public:
    using ZEngineDataBase::ZEngineDataBase;
    // Keeps a copy of the text instead of handling the setting, so the test can compare the
    // declarations word for word and in order.
    void RegisterZDefine(const char* text, char*, int) override { m_Texts.push_back(text); }
    std::vector<std::string> m_Texts;
};

class BaseCamera : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
        // The free camera's mode and inversion are globals and would carry over from an earlier
        // test.
        g_iFreeCamMode = 0;
        g_iInvertFreeCam = 0;
    }
    ZBaseCamera* Base() { return Add<ZBaseCamera>(m_pCamera, "BaseCamera"); }
    // The camera's position after `frames` frames of `real` seconds at the multiplier.
    float Flown(float multiplier, int frames, float real)
    {
        // The rows are the camera's forward, up and side axes: it looks along world z with y up.
        // Flying starts at the origin, so the length of the final position is the straight
        // distance flown.
        float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, start[3] = {0, 0, 0};
        m_pCamera->m_pBaseGeom->SetRootTM(matrix, start);
        g_pSysInterface->m_fTimeMultiplier = multiplier;
        SFreeCamInput in;
        in.m_afMode[3] = 1.0f;
        in.m_fMoveX = 0.5f;
        in.m_fMoveY = -1.0f;
        in.m_fTurnCamera = 0.25f;
        for (int i = 0; i < frames; ++i) {
            g_pSysInterface->m_fRealTimeDelta = real * multiplier;  // as the clock steps it
            KeyControlGeom(m_pCamera->m_pBaseGeom, 100.0f, in, FreeCamFrameTime());
        }
        g_pSysInterface->m_fTimeMultiplier = 1.0f;
        float position[3];
        m_pCamera->m_pBaseGeom->GetRootTM(matrix, position);
        return std::sqrt(position[0] * position[0] + position[1] * position[1] + position[2] * position[2]);
    }
    ZCAMERA* m_pCamera = nullptr;
};

}  // namespace

TEST_F(BaseCamera, ConstructionDeclaresTheSceneSettingsVerbatim)
{
    auto* log = new SDefineLog("defines");
    // The global is swapped just for the construction, so the event's declarations land in the log
    // and not in the fixture's database; the camera itself still belongs to m_pDb.
    g_pEngineData = log;
    ZEventBase::m_DefaultStatus = 0;
    ZEventBase* made = m_pCamera->AddEvent("ZCAMERA_BaseCamera");
    ZEventBase::m_DefaultStatus = 5;
    g_pEngineData = m_pDb;
    int published = 0;
    // The constructor also publishes the event's own ref as CameraControl, in the scene values of
    // whichever database is current, here the log.
    log->GetSceneCom()->GetVal("CameraControl", &published);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(published), made->m_rEvent);
    EXPECT_EQ(log->m_Texts, (std::vector<std::string>{
                                "float CameraNear=0.1;", "float CameraFar=8000;", "color CameraBackgroundColor;",
                                "float CameraTargetLen=0;", "float CameraFOV=67.4;", "float CameraFogBegin=0.65;",
                                "float CameraFogFull=0.95;", "float PS2_Dot3TurnoffDistance=2000.0;",
                                "float PS2_SpecularTurnoffDistance=3000.0;",
                                "bool PS2_EnableStaticShadowSeamsFixup=false;",
                                "bool PS2_DisableStaticShadowAdditive=false;",
                                "bool PC_XBOX_EnableDotFadeDropShadows=false;",
                                "float StaticShadowSampleHeightLimit=10000;"}));
    delete log;
    // Set again after the delete, so the global names a live database whatever the destructor did
    // to it.
    g_pEngineData = m_pDb;
    EXPECT_EQ(made->GetEventPriority(), 6);
}

TEST_F(BaseCamera, InitAppliesTheSceneSettingsWithFogDefaults)
{
    // The first camera meets no stored settings, so fog and field of view take their defaults and
    // the far plane stays as the camera has it.
    ZBaseCamera* base = Base();
    ASSERT_NE(base, nullptr);
    EXPECT_FLOAT_EQ(m_pCamera->m_fFogStart, 0.65f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fFogEnd, 0.95f);
    EXPECT_NEAR(m_pCamera->GetFOV(), 67.4f, 1e-3f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fFar, 20000.0f);  // absent: the camera's own
    EXPECT_FALSE(base->m_bActive || base->m_bEnabled || base->m_bAlign || base->m_bFreeCam);

    CSharedCom* store = m_pDb->GetSceneCom();
    const float begin = 0.4f, far = 6000.0f, fov = 50.0f, zero = 0.0f;
    store->SetVal("CameraFogBegin", &begin, 1u, eCOMTypeFloat);
    // A stored fog end of 0 counts as not set and gives 0.95, while the begin of 0.4 is taken as
    // it is.
    store->SetVal("CameraFogFull", &zero, 1u, eCOMTypeFloat);
    store->SetVal("CameraFar", &far, 1u, eCOMTypeFloat);
    store->SetVal("CameraFOV", &fov, 1u, eCOMTypeFloat);
    const int rgb[3] = {0x12, 0x34, 0x56};
    // Three values are packed into one colour, the first one highest: 0x12, 0x34, 0x56 become
    // 0x123456.
    store->SetVal("CameraBackgroundColor", rgb, 3u, eCOMTypeLong);
    // A second camera is needed because the settings are read at Init; the first one took its
    // values before these were stored.
    ZCAMERA* other = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Other", ZCAMERA::kClass, false));
    Add<ZBaseCamera>(other, "BaseCamera");
    EXPECT_FLOAT_EQ(other->m_fFogStart, 0.4f);
    EXPECT_FLOAT_EQ(other->m_fFogEnd, 0.95f);
    EXPECT_FLOAT_EQ(other->m_fFar, 6000.0f);
    EXPECT_NEAR(other->GetFOV(), 50.0f, 1e-3f);
    EXPECT_EQ(other->m_lBackColor, 0x123456u);
}

TEST_F(BaseCamera, MainCameraMessages)
{
    ZBaseCamera* base = Base();
    const unsigned long target = m_pRoot->GetRef();
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgFollowGeom.Id(), const_cast<unsigned long*>(&target));
    EXPECT_EQ(base->m_rFollowGeom, target);
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgGetFollowGeom.Id(), nullptr);  // nothing to write to
    unsigned long out = 0;
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgGetFollowGeom.Id(), &out);
    EXPECT_EQ(out, target);
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgActivateCamera.Id(), nullptr);
    EXPECT_TRUE(base->m_bActive);
    // kFreeCamera mirrors the main camera's state the other way round: clear while it is active,
    // set once it is deactivated.
    EXPECT_FALSE(m_pCamera->m_lFlags & ZCAMERA::kFreeCamera);
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgDeactivateCamera.Id(), nullptr);
    EXPECT_FALSE(base->m_bActive);
    EXPECT_TRUE(m_pCamera->m_lFlags & ZCAMERA::kFreeCamera);
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgEnableCamera.Id(), nullptr);
    EXPECT_TRUE(base->m_bEnabled);
    // Starts at -1 so that the answer 0 can be told from no answer.
    float quality = -1.0f;
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgRequestQuality.Id(), &quality);
    EXPECT_EQ(quality, 0.0f);
    // Besides the mode itself this turns on m_bAlign and the camera's free flag. The answer to the
    // IsFreeCam message is written as one byte.
    base->SetFreeCam(true);
    uint8_t free = 0;
    m_pCamera->SendCommand(m_pCamera, ZBaseCamera::m_msgIsFreeCam.Id(), &free);
    EXPECT_EQ(free, 1);
    EXPECT_TRUE(base->m_bAlign);
    EXPECT_TRUE(m_pCamera->m_lFlags & ZCAMERA::kFreeCamera);
}

TEST_F(BaseCamera, SpeedStepsStopAtTheirLimits)
{
    ZBaseCamera* base = Base();
    // More steps than either limit needs; the speed must then stand exactly on it, at 2000 going
    // up and at 1 coming down.
    for (int i = 0; i < 10; ++i)
        base->StepSpeed(true);
    EXPECT_EQ(base->m_fFreeCamSpeed, 2000.0f);
    for (int i = 0; i < 30; ++i)
        base->StepSpeed(false);
    EXPECT_EQ(base->m_fFreeCamSpeed, 1.0f);
}

TEST_F(BaseCamera, TheFreeCameraFliesAtRealSpeedInSlowedTime)
{
    // Both flights last 30 frames of 1/30 s in real time. At multiplier 0.5 the clock's delta is
    // only 1/60 s, and the flight covers the same distance only if that is made good.
    const float normal = Flown(1.0f, 30, 1.0f / 30.0f);
    const float slowed = Flown(0.5f, 30, 1.0f / 30.0f);
    // Rules out two flights that agree because neither moved.
    EXPECT_GT(normal, 100.0f);
    EXPECT_NEAR(slowed, normal, 1e-4f * normal);
}

// Keyboard and mouse modes: one frame's move, in the camera's frame (turned to look along +x:
// its x axis is world -z), against the stated rates: keys 2 x dt x speed, the mouse's motion
// dt x speed^2 x 0.01, the buttons of mode 4 half that up or down.
TEST_F(BaseCamera, KeyboardAndMouseModesMoveAtTheirStatedRates)
{
    const float dt = 1.0f / 30.0f, speed = 100.0f;
    // With these figures key is 2 * 100 / 30 = 6.67 and mouse is 100 * 100 * 0.01 / 30 = 3.33 for
    // one frame.
    const float key = 2.0f * dt * speed, mouse = dt * speed * speed * 0.01f;
    struct SCase {
        int mode;
        float keys[3];
        float motion[2];
        bool left, middle, right;
        float local[3];  // the expected move along the camera's x, y and z axes
    };
    // Mode 1 obeys the keys and ignores the mouse; mode 3 does the reverse, its middle button
    // turning the y motion from the z axis to the y axis. In mode 4 the right button adds half of
    // mouse to y and the left takes it off: the last case gives -2 * 3.33 - 0.5 * 3.33 = -8.33 on
    // y.
    const SCase cases[] = {
        {1, {1.0f, 0.0f, -0.5f}, {}, false, false, false, {key, 0.0f, -0.5f * key}},
        {1, {0.0f, 0.25f, 0.0f}, {4.0f, 2.0f}, true, true, true, {0.0f, 0.25f * key, 0.0f}},
        {3, {}, {4.0f, 2.0f}, false, false, false, {4.0f * mouse, 0.0f, -2.0f * mouse}},
        {3, {}, {4.0f, 2.0f}, false, true, false, {4.0f * mouse, -2.0f * mouse, 0.0f}},
        {3, {1.0f, 1.0f, 1.0f}, {}, true, false, true, {0.0f, 0.0f, 0.0f}},
        {4, {}, {0.0f, 2.0f}, false, false, true, {0.0f, 0.5f * mouse, -2.0f * mouse}},
        {4, {}, {-4.0f, 2.0f}, true, true, false, {-4.0f * mouse, -2.5f * mouse, 0.0f}},
    };
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        g_iFreeCamMode = c.mode;
        const float start[3] = {10.0f, 20.0f, 30.0f};
        m_pCamera->m_pBaseGeom->SetRootTM(turned, start);
        SFreeCamInput in;
        for (int k = 0; k < 3; ++k)
            in.m_afMode1Move[k] = c.keys[k];
        in.m_afMouseDelta[0] = c.motion[0];
        in.m_afMouseDelta[1] = c.motion[1];
        in.m_bMouseLeft = c.left;
        in.m_bMouseMiddle = c.middle;
        in.m_bMouseRight = c.right;
        KeyControlGeom(m_pCamera->m_pBaseGeom, speed, in, dt);
        float matrix[9], position[3];
        m_pCamera->m_pBaseGeom->GetRootTM(matrix, position);
        // World = x * (0, 0, -1) + y * (0, 1, 0) + z * (1, 0, 0); the matrix stays.
        EXPECT_NEAR(position[0], start[0] + c.local[2], 1e-4f);
        EXPECT_NEAR(position[1], start[1] + c.local[1], 1e-4f);
        EXPECT_NEAR(position[2], start[2] - c.local[0], 1e-4f);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(matrix[i], turned[i]) << i;
    }
    // Mode 2's inertia (v -= 2 v dt, then v += (target - v) 4 dt) settles at 4 / (6 - 8 dt) of
    // the keys' speed (two thirds as dt goes to 0), whatever it flew before.
    g_iFreeCamMode = 2;
    SFreeCamInput in;
    in.m_afMode1Move[2] = 1.0f;
    const float start[3] = {0.0f, 0.0f, 0.0f};
    float matrix[9], before[3], after[3];
    // Going back to start each time lets only the velocity build up, so the position after the
    // loop is the move of the last frame alone.
    for (int i = 0; i < 300; ++i) {
        m_pCamera->m_pBaseGeom->SetRootTM(turned, start);
        KeyControlGeom(m_pCamera->m_pBaseGeom, speed, in, dt);
    }
    m_pCamera->m_pBaseGeom->GetRootTM(matrix, before);
    KeyControlGeom(m_pCamera->m_pBaseGeom, speed, in, dt);
    m_pCamera->m_pBaseGeom->GetRootTM(matrix, after);
    // At dt = 1/30 the factor is 4 / 5.733 = 0.698, so 6.67 becomes about 4.65 a frame. It solves
    // v = v * (1 - 2 dt) * (1 - 4 dt) + 4 dt * target.
    const float settled = key * 4.0f / (6.0f - 8.0f * dt);
    EXPECT_NEAR(after[0] - before[0], settled, 1e-3f);
    EXPECT_NEAR(before[0], settled, 1e-3f);
    // Letting go, it slows down and comes to rest.
    in.m_afMode1Move[2] = 0.0f;
    // No reset here: the velocity left over is carried between the calls and has to die down.
    for (int i = 0; i < 300; ++i)
        KeyControlGeom(m_pCamera->m_pBaseGeom, speed, in, dt);
    m_pCamera->m_pBaseGeom->GetRootTM(matrix, before);
    KeyControlGeom(m_pCamera->m_pBaseGeom, speed, in, dt);
    m_pCamera->m_pBaseGeom->GetRootTM(matrix, after);
    EXPECT_NEAR(after[0], before[0], 1e-4f);
    g_iFreeCamMode = 0;
}

TEST_F(BaseCamera, PadModeFollowsThePythonModel)
{
    SProcessResult model = RunPython({FixturePath("freecam.py"), "mode0", "11", "90"});
    ASSERT_EQ(model.exitCode, 0) << model.err;
    float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, position[3] = {0, 0, 0};
    m_pCamera->m_pBaseGeom->SetRootTM(matrix, position);
    std::istringstream lines(model.out);
    std::string line;
    float expectMatrix[9] = {}, expectPosition[3] = {};
    // The model prints the inputs and the result together. A line that starts with matrix or
    // position holds expected values; every other line is one frame, flown as it is read, so the
    // check comes after the loop.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        if (line.rfind("matrix", 0) == 0) {
            std::string word;
            words >> word;
            for (float& v : expectMatrix)
                words >> v;
        } else if (line.rfind("position", 0) == 0) {
            std::string word;
            words >> word;
            for (float& v : expectPosition)
                words >> v;
        } else {
            float dt = 0.0f, turbo = 0.0f;
            SFreeCamInput in;
            in.m_afMode[3] = 1.0f;
            // The order of the six numbers is fixed by the model's output.
            words >> dt >> in.m_fMoveX >> in.m_fMoveY >> in.m_fTiltCamera >> in.m_fTurnCamera >> turbo;
            in.m_fTurbo = turbo;
            KeyControlGeom(m_pCamera->m_pBaseGeom, 100.0f, in, dt);
        }
    }
    m_pCamera->m_pBaseGeom->GetRootTM(matrix, position);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(matrix[i], expectMatrix[i], 1e-3f) << i;
    // The tolerance grows with the distance: at 0 it is 0.001, at 500 about 0.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(position[i], expectPosition[i], 1e-3f * (1.0f + std::fabs(expectPosition[i]))) << i;
}

TEST_F(BaseCamera, ThePlayersCameraGivesItsObjectsPosition)
{
    const float at[3] = {3.0f, 4.0f, 5.0f};
    m_pCamera->SetPos(at);
    ZTK3Camera* camera = ZEventBuffer::m_Instance->NewEvent<ZTK3Camera>();
    ASSERT_NE(camera, nullptr);
    m_pCamera->AttachEvent(*camera);
    // offset starts at 1 so that the zeros below show it was written.
    float position[3], focal[3], offset[3] = {1, 1, 1};
    camera->GetCameraPosition(position);
    camera->GetFocalPos(focal);
    camera->GetFocalOffset(offset);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(position[i], at[i]);
        EXPECT_EQ(focal[i], at[i]);
        EXPECT_EQ(offset[i], 0.0f);
    }
    EXPECT_FALSE(camera->Is1stPerson());
}
