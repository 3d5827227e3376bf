// The player's control schemes on a clock the test sets and the test devices: the controller's
// stick to speed, the facing calculator's turn bits by angle, turning to the camera when standing
// still, the turn ease, the scheme following the device with one Activate, the other device's
// look added once per control update, and a movement type that keeps the scheme.
#include "engine/foundation/configuration.h"
#include "game/campaign/portcamera.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3cameraconsole.h"
#include "game/player/easeinout.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3controlschemes.h"
#include "game/player/tests/teskertestsupport.h"

#include "host/input/actionmanager.h"
#include "host/frametiming.h"
#include "host/input/tests/inputtestdevices.h"

#include <cmath>

namespace {

using kvntest::TeskerTest;
using MC = ZTK3MovementControl;
namespace MS = TK3MoveStatus;

constexpr float kPi = 3.14159265f;

// A mouse scheme whose camera looks along a set direction and that counts its activations.
class SCameraMouse : public ZTesker3ControlMouse {
public:
    using ZTesker3ControlMouse::ZTesker3ControlMouse;
    void GetCameraVector(float (&out)[3]) override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = m_vCamera[i];
    }
    void Activate() override
    {
        ++m_iActivations;
        ZTesker3ControlMouse::Activate();
    }
    float m_vCamera[3] = {0.0f, 0.0f, 1.0f};
    int m_iActivations = 0;
};

class SCountingConsole : public ZTesker3ControlConsole {
public:
    using ZTesker3ControlConsole::ZTesker3ControlConsole;
    void Activate() override { ++m_iActivations; }
    int m_iActivations = 0;
};

class TK3ControlSchemes : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        Action::Free();
        Action::Initialize();
        m_pSys->m_bGamepadActive = 0;
        m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        m_pSys->m_bGamepadActive = 0;
        TeskerTest::TearDown();
        Action::Free();
    }
    // Replaces a scheme of the hero with one of class T.
    template <class T>
    T* Install(ZTesker3* hero, int which)
    {
        T* scheme = new T(hero);
        if (hero->m_pActiveScheme == hero->m_apSchemes[which])
            hero->m_pActiveScheme = scheme;
        delete hero->m_apSchemes[which];
        hero->m_apSchemes[which] = scheme;
        return scheme;
    }
    void Stick(float x, float y, int32_t now)
    {
        m_Input.m_pPad->AnalogSample(0, x, TIMETYPE(now));
        m_Input.m_pPad->AnalogSample(1, y, TIMETYPE(now));
    }
    // The hero's facing turned by `degrees` about the vertical axis (the facing is +z).
    static void Direction(float degrees, float (&out)[3])
    {
        out[0] = std::sin(degrees * kPi / 180.0f);
        out[1] = 0.0f;
        out[2] = std::cos(degrees * kPi / 180.0f);
    }

    inputtest::StandardInput m_Input;
};

TEST_F(TK3ControlSchemes, TheControllerStickGivesNoSpeedUpToSixTenthsAndFullSpeedAtItsEnd)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    m_pSys->m_bGamepadActive = 1;
    hero->SetMovementControlType(MC::kMovementNormal);
    ASSERT_EQ(hero->ActiveSchemeIndex(), MC::kConsole);
    const struct {
        float magnitude;
        float speed;
    } cases[] = {{0.1f, 0.0f}, {0.6f, 0.0f}, {0.8f, 0.5f}, {1.0f, 1.0f}};
    int32_t now = 4096;
    for (const auto& c : cases) {
        m_pSys->SetTime(now += 34);
        Stick(0.0f, -c.magnitude, now);
        hero->ZTK3MovementControl::Update();
        EXPECT_NEAR(hero->m_fMovementSpeedPrc, c.speed, 1e-4f) << c.magnitude;
    }
    // While running is blocked (dragging) the controller walks at half speed.
    hero->m_lStatus |= ZPlayer::kStatusDragging;
    hero->ZTK3MovementControl::Update();
    EXPECT_FLOAT_EQ(hero->m_fMovementSpeedPrc, 0.5f);
}

TEST_F(TK3ControlSchemes, TheFacingCalculatorSetsTurnAroundAndSharpTurnBitsByAngle)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTesker3ControlTurnCalcFacingBase facing(hero);
    const struct {
        float degrees;
        uint32_t status;   // of m_iStatus
        uint32_t turnBit;  // of the movement status
    } cases[] = {
        {120.0f, MS::kTurnAroundNegative, MS::kTurnPositive}, {-120.0f, MS::kTurnAroundPositive, MS::kTurnNegative},
        {80.0f, MS::kSharpTurnNegative, MS::kTurnPositive},   {-80.0f, MS::kSharpTurnPositive, MS::kTurnNegative},
        {30.0f, 0, MS::kTurnPositive},                        {0.2f, 0, 0},
    };
    for (const auto& c : cases) {
        hero->m_iStatus = 0;
        hero->m_lStatus = 0;
        hero->m_fTurnSpeed = 99.0f;
        float v[3];
        Direction(c.degrees, v);
        facing.CalcTurnSpeedFromVector(v, 0.99996f);
        EXPECT_EQ(hero->m_iStatus, c.status) << c.degrees;
        EXPECT_EQ(hero->m_lStatus & 0x60u, c.turnBit) << c.degrees;
        // The turn speed: the angle times 2 pi, its sign against the turn bit.
        const float e = std::fabs(c.degrees) < 0.5f ? 0.0f : std::fabs(c.degrees) * kPi / 180.0f * 2.0f * kPi;
        EXPECT_NEAR(std::fabs(hero->m_fTurnSpeed), e, 1e-3f) << c.degrees;
    }
}

TEST_F(TK3ControlSchemes, StandingStillTheFacingFollowsTheCameraFromTwentyDegreesButNotAtTen)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SCameraMouse* mouse = Install<SCameraMouse>(hero, MC::kMouse);
    hero->SetMovementControlType(MC::kMovementNormal);
    ASSERT_EQ(hero->m_pActiveScheme, mouse);
    hero->m_bForceFaceCamera = 1;
    for (const auto& c : {std::pair{20.0f, true}, std::pair{10.0f, false}}) {
        hero->m_lStatus = 0;
        hero->m_fTurnSpeed = 0.0f;
        Direction(c.first, mouse->m_vCamera);
        hero->ZTK3MovementControl::Update();
        hero->UpdateMovementStatus();
        EXPECT_EQ(hero->m_fTurnSpeed != 0.0f, c.second) << c.first;
        EXPECT_EQ((hero->m_lStatus & 0x60u) != 0, c.second) << c.first;
    }
    // Without aiming or facing the camera standing still turns nothing.
    hero->m_bForceFaceCamera = 0;
    hero->m_lStatus = 0;
    Direction(60.0f, mouse->m_vCamera);
    hero->ZTK3MovementControl::Update();
    hero->UpdateMovementStatus();
    EXPECT_EQ(hero->m_lStatus & 0x60u, 0u);
}

TEST_F(TK3ControlSchemes, TheTurnEaseReachesFullTurnAfterAboutAQuarterSecondAndDropsInHalfThat)
{
    CEaseInOut ease(0.05f, 1.0f, 3.5f);
    ease.m_bOn = 1;
    float seconds = 0.0f;
    while (ease.m_fValue < 1.0f && seconds < 1.0f) {
        ease.Update();
        seconds += m_pSys->m_fDeltaFrameTime;
    }
    EXPECT_NEAR(seconds, 0.27f, 1.5f / 60.0f);
    ease.m_bOn = 0;
    seconds = 0.0f;
    while (ease.m_fValue > 0.05f && seconds < 1.0f) {
        ease.Update();
        seconds += m_pSys->m_fDeltaFrameTime;
    }
    EXPECT_NEAR(seconds, 0.136f, 1.5f / 60.0f);
}

TEST_F(TK3ControlSchemes, ASwitchOfDeviceMakesTheOtherDevicesSchemeActiveWithOneActivate)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SCameraMouse* mouse = Install<SCameraMouse>(hero, MC::kMouse);
    SCountingConsole* console = Install<SCountingConsole>(hero, MC::kConsole);
    hero->SetMovementControlType(MC::kMovementNormal);
    EXPECT_EQ(hero->m_pActiveScheme, mouse);
    m_pSys->m_bGamepadActive = 1;
    hero->ZTK3MovementControl::Update();
    hero->ZTK3MovementControl::Update();
    EXPECT_EQ(hero->m_pActiveScheme, console);
    EXPECT_EQ(console->m_iActivations, 1);
    // The strafe schemes swap the same way.
    hero->SetMovementControlType(MC::kMovementStrafe);
    EXPECT_EQ(hero->ActiveSchemeIndex(), MC::kConsoleStrafe);
    m_pSys->m_bGamepadActive = 0;
    hero->ZTK3MovementControl::Update();
    EXPECT_EQ(hero->ActiveSchemeIndex(), MC::kMouseStrafe);
    // A type that is neither keeps the scheme and activates it again.
    hero->SetMovementControlType(MC::kMovementNormal);
    const int before = mouse->m_iActivations;
    hero->SetMovementControlType(2);
    EXPECT_EQ(hero->m_pActiveScheme, mouse);
    EXPECT_EQ(mouse->m_iActivations, before + 1);
}

TEST_F(TK3ControlSchemes, InControllerModeTheMouseLookIsAddedOncePerControlUpdate)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    m_pSys->m_bGamepadActive = 1;
    hero->SetMovementControlType(MC::kMovementNormal);
    int32_t now = 8192;
    m_Input.m_pMouse->AnalogSample(0, 0.0f, TIMETYPE(now));
    m_Input.m_pMouse->AnalogSample(0, 10.0f, TIMETYPE(now));
    ASSERT_NE(Action::ZHandle("TurnHor").Analog(), 0.0f) << "the test mouse moved";
    ++MC::s_lControlUpdate;
    const float none[2] = {0.0f, 0.0f};
    hero->ZTK3MovementControl::SetTurn(none);
    const float first = hero->m_vTurn[0];
    // The normal scheme looks unzoomed: the mouse's turn x its speed x 0.05.
    EXPECT_FLOAT_EQ(first, Action::ZHandle("TurnHor").Analog() * CConfiguration::m_fMouseSpeed * 0.05f);
    hero->ZTK3MovementControl::SetTurn(none);
    EXPECT_EQ(hero->m_vTurn[0], 0.0f) << "not a second time in the same update";
    ++MC::s_lControlUpdate;
    hero->ZTK3MovementControl::SetTurn(none);
    EXPECT_EQ(hero->m_vTurn[0], first) << "again in the next update";
}

TEST_F(TK3ControlSchemes, WalkingTheNormalSchemeTurnsBeforeItWalksPastTheTurnToWalkAngle)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SCameraMouse* mouse = Install<SCameraMouse>(hero, MC::kMouse);
    hero->SetMovementControlType(MC::kMovementNormal);
    // Forward input with the camera looking back at the hero: he wants to face away from it.
    mouse->m_fSideInput = 0.0f;
    mouse->m_fForwardInput = 1.0f;
    mouse->m_fInputMagnitude = 0.5f;
    Direction(150.0f, mouse->m_vCamera);
    hero->m_lStatus = 0;
    hero->m_fTurnToWalkAngle = 0.0f;
    hero->UpdateMovementStatus();
    const float* move = hero->m_vMoveVector;
    float camera[3];
    Direction(150.0f, camera);
    EXPECT_NEAR(move[0] * camera[0] + move[2] * camera[2], -1.0f, 1e-4f) << "the move runs against the camera";
    EXPECT_EQ(hero->m_lStatus & MS::kForward, 0u) << "more than the turn-to-walk angle away: turn first";
    EXPECT_NE(hero->m_lStatus & 0x60u, 0u);
    hero->m_lStatus = 0;
    hero->m_fTurnToWalkAngle = -2.0f;
    hero->UpdateMovementStatus();
    EXPECT_NE(hero->m_lStatus & MS::kForward, 0u);
}

// Puts back the configuration's look settings a test changes.
struct SLookSettings {
    ~SLookSettings()
    {
        CConfiguration::m_fMouseSpeed = speed;
        CConfiguration::m_bInvertHorizontal[0] = horizontal;
        CConfiguration::m_bInvertVertical[0] = vertical;
        g_fZoomInputScale = 1.0f;
    }
    float speed = CConfiguration::m_fMouseSpeed;
    bool horizontal = CConfiguration::m_bInvertHorizontal[0];
    bool vertical = CConfiguration::m_bInvertVertical[0];
};

TEST_F(TK3ControlSchemes, TheDesktopLookTakesTheMouseSpeedTheInvertSwitchesAndTheZoom)
{
    SLookSettings kept;
    int32_t now = 8192;
    // The same move on both look axes.
    for (int axis : {0, 1}) {
        m_Input.m_pMouse->AnalogSample(axis, 0.0f, TIMETYPE(now));
        m_Input.m_pMouse->AnalogSample(axis, 10.0f, TIMETYPE(now));
    }
    const float h = Action::ZHandle("TurnHor").Analog(), v = Action::ZHandle("TurnVer").Analog();
    ASSERT_NE(h, 0.0f);
    ASSERT_NE(v, 0.0f);
    const struct {
        const char* what;
        bool zoom;
        float scale;  // the scope's factor
        bool invertH, invertV;
        float x, y;   // per unit of the mouse's move, at mouse speed 2
    } cases[] = {
        {"not zoomed", false, 0.5f, false, false, 0.1f, 0.1f},
        {"zoomed at half", true, 0.5f, false, false, 0.18f, 0.05f},
        {"zoomed, the factor out of range counts 1", true, 3.0f, false, false, 0.36f, 0.1f},
        {"zoomed, a factor below 0.1 counts 1", true, 0.05f, false, false, 0.36f, 0.1f},
        {"inverted horizontally", false, 1.0f, true, false, -0.1f, 0.1f},
        {"inverted vertically and zoomed", true, 1.0f, false, true, 0.36f, -0.1f},
    };
    CConfiguration::m_fMouseSpeed = 2.0f;
    for (const auto& c : cases) {
        g_fZoomInputScale = c.scale;
        CConfiguration::m_bInvertHorizontal[0] = c.invertH;
        CConfiguration::m_bInvertVertical[0] = c.invertV;
        float out[2] = {};
        PortMouseLook(c.zoom, out);
        EXPECT_NEAR(out[0], c.x * h, 1e-5f * std::fabs(h)) << c.what;
        EXPECT_NEAR(out[1], c.y * v, 1e-5f * std::fabs(v)) << c.what;
        EXPECT_EQ(g_fZoomInputScale, c.scale) << c.what << ": the scope's factor is only read";
    }
    // The stick's look speeds are the mouse speed, signed by the invert switches.
    CConfiguration::m_fMouseSpeed = 1.7f;
    CConfiguration::m_bInvertHorizontal[0] = false;
    CConfiguration::m_bInvertVertical[0] = true;
    float speeds[2] = {};
    PortLookSpeed(speeds);
    EXPECT_FLOAT_EQ(speeds[0], 1.7f);
    EXPECT_FLOAT_EQ(speeds[1], -1.7f);
}

// Fills a stretch of the stack below the caller with a value no camera gives.
__attribute__((noinline)) void FillStack(float value)
{
    volatile float junk[2048];
    for (int i = 0; i < 2048; ++i)
        junk[i] = value;
}

TEST_F(TK3ControlSchemes, ACameraWithoutItsObjectLeavesTheMoveAlongTheDefaultDirection)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3Camera camera;
    ASSERT_EQ(camera.m_pGeom, nullptr);
    hero->m_pCameraController = &camera;
    hero->SetMovementControlType(MC::kMovementNormal);
    ZTesker3ControlBase* mouse = hero->m_pActiveScheme;
    ASSERT_EQ(hero->ActiveSchemeIndex(), MC::kMouse);
    for (float junk : {1e30f, -3.5f}) {
        mouse->m_fSideInput = 0.0f;
        mouse->m_fForwardInput = 1.0f;
        FillStack(junk);
        mouse->CalcSetMoveSpeedFromVect();
        EXPECT_FLOAT_EQ(hero->m_vMoveVector[0], 0.0f) << junk;
        EXPECT_FLOAT_EQ(hero->m_vMoveVector[1], 0.0f) << junk;
        EXPECT_FLOAT_EQ(hero->m_vMoveVector[2], -1.0f) << junk;
        // Standing still facing the camera, and strafing, the turn stays a number.
        mouse->m_fForwardInput = 0.0f;
        hero->m_bForceFaceCamera = 1;
        for (uint8_t strafe : {0, 1}) {
            hero->m_bStrafeModeActive = strafe;
            hero->m_fTurnSpeed = 0.0f;
            FillStack(junk);
            hero->UpdateMovementStatus();
            EXPECT_TRUE(std::isfinite(hero->m_fTurnSpeed)) << junk << " strafe " << int(strafe);
            EXPECT_LT(std::fabs(hero->m_fTurnSpeed), 100.0f) << junk << " strafe " << int(strafe);
        }
        hero->m_bStrafeModeActive = 0;
        hero->m_bForceFaceCamera = 0;
    }
    hero->m_pCameraController = nullptr;
}

// The vector the schemes face and walk by is the camera behaviour's rotation vector: for the
// follow camera the one its yaw gives, not the camera object's z axis (which points the way it
// looks, opposite to a body's z row).
TEST_F(TK3ControlSchemes, TheFollowCamerasYawGivesTheVectorTheHeroFacesAndWalksBy)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3Camera camera;
    ZTK3CameraConsole console(&camera);
    camera.m_pCurrentCamera = &console;
    hero->m_pCameraController = &camera;
    hero->SetMovementControlType(MC::kMovementNormal);
    ZTesker3ControlBase* mouse = hero->m_pActiveScheme;
    ASSERT_EQ(hero->ActiveSchemeIndex(), MC::kMouse);
    // The hero's z row is +z: a yaw of 0 gives it, half a turn gives -z.
    struct SCase {
        float yaw;
        float z;
        bool turns;
    };
    for (const SCase& c : {SCase{0.0f, 1.0f, false}, SCase{kPi, -1.0f, true}}) {
        SCOPED_TRACE(c.yaw);
        console.m_fAngleYaw = c.yaw;
        float v[3] = {};
        mouse->GetCameraVector(v);
        EXPECT_NEAR(v[0], 0.0f, 1e-5f);
        EXPECT_NEAR(v[2], c.z, 1e-5f);
        mouse->m_fSideInput = 0.0f;
        mouse->m_fForwardInput = 1.0f;
        mouse->CalcSetMoveSpeedFromVect();
        EXPECT_NEAR(hero->m_vMoveVector[2], -c.z, 1e-5f) << "the move is the negated camera vector";
        mouse->m_fForwardInput = 0.0f;
        hero->m_bForceFaceCamera = 1;
        hero->m_lStatus = 0;
        hero->m_fTurnSpeed = 0.0f;
        hero->UpdateMovementStatus();
        EXPECT_EQ(hero->m_fTurnSpeed != 0.0f, c.turns);
        hero->m_bForceFaceCamera = 0;
    }
    camera.m_pCurrentCamera = nullptr;
    hero->m_pCameraController = nullptr;
}

TEST_F(TK3ControlSchemes, WithoutAnActiveSchemeAnUpdateDoesNothing)
{
    MC control;
    ASSERT_EQ(control.m_pActiveScheme, nullptr);
    control.m_pTurnEase->m_bOn = 1;
    const int32_t updates = MC::s_lControlUpdate;
    const float ease = control.m_pTurnEase->m_fValue;
    control.Update();
    EXPECT_EQ(MC::s_lControlUpdate, updates);
    EXPECT_EQ(control.m_pTurnEase->m_fValue, ease);
}

}  // namespace

// A round fired kicks the turn through whichever scheme is active, at that scheme's recoil scale
// (the strafe scheme's 5 and 3, the others' 1), half of it on a controller; the kick fades as the
// player's hands update the weapon's recoil.
TEST_F(TK3ControlSchemes, AFiredRoundKicksTheTurnAtTheSchemesRecoilScale)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    t->m_fRecoilStrengthX = 2.0f;
    t->m_fRecoilStrengthY = -4.0f;
    auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(gun, nullptr);
    hero->AttachRHandItem(gun->GetRef());
    const struct {
        bool pad;
        MC::EMovementType type;
        MC::EScheme scheme;
        float x, y;  // the scale
    } cases[] = {
        {false, MC::kMovementNormal, MC::kMouse, 1.0f, 1.0f},
        {false, MC::kMovementStrafe, MC::kMouseStrafe, 5.0f, 3.0f},
        {true, MC::kMovementNormal, MC::kConsole, 0.5f, 0.5f},
    };
    int32_t now = 8192;
    for (const auto& c : cases) {
        m_pSys->m_bGamepadActive = c.pad ? 1 : 0;
        hero->SetMovementControlType(c.type);
        ASSERT_EQ(hero->ActiveSchemeIndex(), c.scheme);
        m_pSys->SetTime(now += 34);
        hero->ZTK3MovementControl::Update();
        EXPECT_EQ(hero->m_vTurn[0], 0.0f) << c.scheme << ": no input, no shot, no turn";
        EXPECT_EQ(hero->m_vTurn[1], 0.0f) << c.scheme;
        gun->FireRound();
        float kick[2];
        gun->GetRecoil(kick);
        ASSERT_NE(kick[0], 0.0f);
        m_pSys->SetTime(now += 34);
        hero->ZTK3MovementControl::Update();
        const float frames = c.pad ? PS2FrameFraction() : 1.0f;
        EXPECT_NEAR(hero->m_vTurn[0], kick[0] * c.x * frames, 1e-5f) << c.scheme;
        EXPECT_NEAR(hero->m_vTurn[1], kick[1] * c.y * frames, 1e-5f) << c.scheme;
        // The hands' frames let the kick die away.
        for (int frame = 0; frame < 40; ++frame)
            hero->ControlRecoil();
        hero->ZTK3MovementControl::Update();
        EXPECT_NEAR(hero->m_vTurn[0], 0.0f, 1e-6f) << c.scheme;
    }
    // Falling, the weapons add nothing.
    m_pSys->m_bGamepadActive = 0;
    hero->SetMovementControlType(MC::kMovementNormal);
    gun->FireRound();
    hero->m_iStatus |= ZTesker3::kStatusFalling;
    hero->ZTK3MovementControl::Update();
    EXPECT_EQ(hero->m_vTurn[0], 0.0f);
    hero->m_iStatus &= ~ZTesker3::kStatusFalling;
    hero->AttachRHandItem(0);
}
