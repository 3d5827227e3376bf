// The field of view a camera is drawn with: the "field_of_view" setting and the mods' scale widen
// only the player's game camera in its console and first-person modes (against a numpy float32
// oracle), the mods' override changes every main perspective camera, and the widened angle stays
// at most 3 radians.
#include "game/campaign/portcamera.h"

#include "engine/objects/zcamera.h"
#include "engine/foundation/sharedcom.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3overlaycamera.h"
#include "host/gpu/gpudevice.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using luatest::LuaRuntime;

// Asks for the angle a camera is drawn with and checks which cameras, modes, settings and mod
// calls may change it. The fixture links the game, the hero, a camera controller and a main
// camera, since the player's own camera is recognised through that chain. The setting and the Lua
// runtime are global, so TearDown restores the one and shuts down the other. The last test asks a
// related question: whether an overlay has to cover the sides of a wide picture.
class PortCameraFov : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        // The mod has to exist before Start; its body is empty because the tests run their calls
        // in its name.
        ASSERT_TRUE(m_Lua.Mod("fov.a", "-- a"));
        m_Lua.Start();
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
        ASSERT_NE(m_pCamera, nullptr);
        m_pCamera->m_lFlags |= ZCAMERA::kMainCamera;
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.m_pTesker = m_pHero;
        m_pController.emplace();
        // This link makes m_pCamera the player's camera; one test clears it to get another main
        // camera.
        m_pController->m_pGeom = m_pCamera;
        m_pController->m_eCameraModeStack[0] = ZTesker3::kCameraModeConsole;
        m_pHero->m_pCameraController = &*m_pController;
        m_iSetting = Settings()->m_lFieldOfView;
    }
    void TearDown() override
    {
        Settings()->m_lFieldOfView = m_iSetting;
        // The hero's pointer leads into m_pController, so it is cleared before the reset destroys
        // the controller. The scene with the hero and the camera goes last, in the base class.
        m_pHero->m_pCameraController = nullptr;
        m_pController->m_pGeom = nullptr;
        m_pController.reset();
        m_Game.m_pTesker = nullptr;
        ModRuntimeShutdown();
        TeskerTest::TearDown();
    }
    LuaRuntime m_Lua;
    ZCAMERA* m_pCamera = nullptr;
    ZTesker3* m_pHero = nullptr;
    // Made in SetUp: a camera routine needs the scene.
    std::optional<ZTK3Camera> m_pController;
    int32_t m_iSetting = 83;
};

TEST_F(PortCameraFov, OnlyTheMainPerspectiveCameraTakesTheModsFieldOfView)
{
    const float fov = 1.0f;
    // The scale applies to the tangent of the half angle, not to the angle: tan(0.5) is about
    // 0.546, times 1.75 is 0.956, and twice its arc tangent is about 1.526 rather than 1.75.
    const float widened = 2.0f * std::atan(std::tan(fov * 0.5f) * 1.75f);
    struct SCase {
        const char* code;
        bool given;
        uint32_t flags;
        float expected;
    };
    const uint32_t main = ZCAMERA::kMainCamera;
    // Another main camera than the player's keeps its angle.
    ASSERT_EQ(LuaRuntime::Call("fov.a", "kvn.camera.set_fov(1.75)"), "");
    m_pController->m_pGeom = nullptr;
    EXPECT_EQ(PortCameraFieldOfView(m_pCamera, fov), fov);
    m_pController->m_pGeom = m_pCamera;
    // Mod calls stay in force from one case to the next, so the order counts: the fifth case sets
    // the scale back to 1 before the override is tried. A horizontal override of 90 degrees has to
    // come out as pi / 2 whatever angle goes in.
    const SCase cases[] = {
        {"kvn.camera.set_fov(1.75)", false, main, fov},
        {"kvn.camera.set_fov(1.75)", true, 0, fov},
        {"kvn.camera.set_fov(1.75)", true, main | ZCAMERA::kOrthographic, fov},
        {"kvn.camera.set_fov(1.75)", true, main, widened},
        {"kvn.camera.set_fov(1) kvn.camera.set_override(0, 0, 0, 1, 0, 0, 1, {horizontal_fov = 90})", true, 0, fov},
        {"kvn.camera.set_override(0, 0, 0, 1, 0, 0, 1, {horizontal_fov = 90})", true, main, float(M_PI / 2)},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(LuaRuntime::Call("fov.a", c.code), "") << c.code;
        // Clears both flags under test before setting the case's own, and leaves the camera's
        // other flags alone.
        m_pCamera->m_lFlags = (m_pCamera->m_lFlags & ~uint32_t(main | ZCAMERA::kOrthographic)) | c.flags;
        EXPECT_NEAR(PortCameraFieldOfView(c.given ? m_pCamera : nullptr, fov), c.expected, 1e-6f)
            << c.code << " flags " << c.flags;
    }
}

TEST_F(PortCameraFov, AWideAngleWithStrongShakeStaysAtMostThreeRadians)
{
    ASSERT_EQ(LuaRuntime::Call("fov.a", "kvn.camera.set_fov(1.75) kvn.camera.shake(5000, 10)"), "");
    float widest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        // Moves the scene time by hand from 0 to about 1.48 seconds, so the shake is sampled at
        // many points of its course.
        g_ModLua.m_fSceneTime = float(i) * 0.0037f;
        widest = SDL_max(widest, PortCameraFieldOfView(m_pCamera, 2.9f));
    }
    // Equality shows both that the limit holds and that it was reached. 2.9 radians widened by
    // 1.75 is already about 3.003 before the shake adds anything.
    EXPECT_FLOAT_EQ(widest, 3.0f);
}

TEST_F(PortCameraFov, TheSettingWidensThePlayersViewAsTheFloatOracleSays)
{
    kvntest::TempDir dir;
    const std::string path = dir / "fov.txt";
    // The script writes its rows to the given path, each with setting, scale, angle and expected
    // angle; the temporary directory has to live until they are read.
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("fovoracle.py"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream rows(path);
    int checked = 0;
    std::string line;
    while (std::getline(rows, line)) {
        std::istringstream in(line);
        int setting = 0;
        float scale = 0.0f, fov = 0.0f, expected = 0.0f;
        ASSERT_TRUE(in >> setting >> scale >> fov >> expected) << line;
        const float got = PortFieldOfViewScaled(fov, setting, scale);
        EXPECT_NEAR(got, expected, 1e-6f) << line;
        EXPECT_LE(got, 3.0f) << line;
        // 83 is the neutral setting. Exact equality is asked for, as even the rounding of a
        // tangent and arc tangent round trip would alter the picture.
        if (setting == 83 && scale == 1.0f)
            EXPECT_EQ(got, fov) << line;
        // Without a mod the setting decides, and only in the console and first-person modes
        // outside a cut sequence.
        if (scale != 1.0f)
            continue;
        // Only rows with scale 1 get here: no mod sets a scale in this test, so the camera path
        // could not reproduce the others.
        Settings()->m_lFieldOfView = setting;
        const struct {
            int mode;
            bool cut;
            bool widens;
        } modes[] = {{ZTesker3::kCameraModeConsole, false, true},  {ZTesker3::kCameraModeFirstPerson, false, true},
                     {ZTesker3::kCameraModeScope, false, false},   {ZTesker3::kCameraModeBinoculars, false, false},
                     {ZTesker3::kCameraModeConsole, true, false}};
        for (const auto& m : modes) {
            // The entry at index 0 is the mode in force.
            m_pController->m_eCameraModeStack[0] = m.mode;
            m_pHero->m_bCutSequence = m.cut;
            EXPECT_NEAR(PortCameraFieldOfView(m_pCamera, fov), m.widens ? expected : fov, 1e-6f)
                << line << " mode " << m.mode << " cut " << m.cut;
        }
        m_pHero->m_bCutSequence = false;
        ++checked;
    }
    // Guards against an empty or shortened oracle file, with which the loop would check little or
    // nothing.
    EXPECT_EQ(checked, 61 * 5);
}

TEST_F(PortCameraFov, OnAWidePictureTheOverlaysButACentredScopeCoverItsSides)
{
    auto* overlay = static_cast<ZTK3OverlayCameraClass*>(m_pRoot->CreateGeom("Overlay", ZTK3OverlayCameraClass::kClass, false));
    ASSERT_NE(overlay, nullptr);
    using O = ZTK3OverlayCameraClass;
    // USECENTER matters for the sniper scope: missing or 0 it covers the sides, 1 it does not. On
    // the 4:3 picture even the binoculars cover nothing, as there are no extra sides.
    const struct {
        bool wide;
        int type;
        int useCenter;   // -1: no scene value
        bool covers;
    } cases[] = {{true, O::eBinoculars, -1, true}, {true, O::eKeyhole, -1, true},  {true, O::eCloset, -1, true},
                 {true, O::eSniper, -1, true},     {true, O::eSniper, 0, true},    {true, O::eSniper, 1, false},
                 {true, O::eNone, -1, false},      {true, O::eEventCameraOverlay, -1, false},
                 {false, O::eBinoculars, -1, false}};
    for (const auto& c : cases) {
        // The view size is global state that PortOverlayCoversPicture depends on without taking it
        // as an argument, so it is computed before each question.
        GpuViewCompute(c.wide ? 1920 : 1024, c.wide ? 1080 : 768, 0, 0, 1);
        overlay->m_eCurrentType = c.type;
        // The value is set or removed in every case, since one left by the case before would
        // decide this one.
        if (c.useCenter < 0)
            m_pDb->GetSceneCom()->RemoveVal("USECENTER", 0);
        else
            m_pDb->GetSceneCom()->SetVal("USECENTER", c.useCenter, eCOMTypeLong);
        EXPECT_EQ(PortOverlayCoversPicture(overlay), c.covers) << c.wide << " " << c.type << " " << c.useCenter;
    }
    EXPECT_FALSE(PortOverlayCoversPicture(m_pCamera)) << "not the overlay camera";
    EXPECT_FALSE(PortOverlayCoversPicture(nullptr));
    m_pDb->GetSceneCom()->RemoveVal("USECENTER", 0);
    overlay->m_eCurrentType = O::eNone;
    // Replaces the 1024 x 768 view of the last case, so that later tests do not inherit it.
    GpuViewCompute(0, 0, 0, 0, 1);
}

}  // namespace
