// The field of view a camera is drawn with: the mods' scale, shake and override change only the
// game's main perspective camera, and the widened angle stays at most 3 radians.
#include "game/campaign/portcamera.h"

#include "engine/objects/zcamera.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/mods/lua/tests/luatestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using luatest::LuaRuntime;

class PortCameraFov : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ASSERT_TRUE(m_Lua.Mod("fov.a", "-- a"));
        m_Lua.Start();
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
        ASSERT_NE(m_pCamera, nullptr);
    }
    void TearDown() override
    {
        ModRuntimeShutdown();
        GeomTest::TearDown();
    }
    LuaRuntime m_Lua;
    ZCAMERA* m_pCamera = nullptr;
};

TEST_F(PortCameraFov, OnlyTheMainPerspectiveCameraTakesTheModsFieldOfView)
{
    const float fov = 1.0f;
    const float widened = 2.0f * std::atan(std::tan(fov * 0.5f) * 1.75f);
    struct SCase {
        const char* code;
        bool given;
        uint32_t flags;
        float expected;
    };
    const uint32_t main = ZCAMERA::kMainCamera;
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
        m_pCamera->m_lFlags = (m_pCamera->m_lFlags & ~uint32_t(main | ZCAMERA::kOrthographic)) | c.flags;
        EXPECT_NEAR(PortCameraFieldOfView(c.given ? m_pCamera : nullptr, fov), c.expected, 1e-6f)
            << c.code << " flags " << c.flags;
    }
}

TEST_F(PortCameraFov, AWideAngleWithStrongShakeStaysAtMostThreeRadians)
{
    ASSERT_EQ(LuaRuntime::Call("fov.a", "kvn.camera.set_fov(1.75) kvn.camera.shake(5000, 10)"), "");
    m_pCamera->m_lFlags |= ZCAMERA::kMainCamera;
    float widest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        g_ModLua.m_fSceneTime = float(i) * 0.0037f;
        widest = SDL_max(widest, PortCameraFieldOfView(m_pCamera, 2.9f));
    }
    EXPECT_FLOAT_EQ(widest, 3.0f);
}

}  // namespace
