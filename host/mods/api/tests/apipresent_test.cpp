// The presentation state through fixture mods: the combined scales, the field of view with its
// shake and the override, the light tint and the mod lights with their surface block, the hidden
// HUD elements, weather (its particle field against a Python transcription of the generator),
// the shader presets, the camera pose against the main camera's axes, the main camera moved by
// an override, models of ref 0, the finite-number checks and what a scene unload clears.
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/gpu/highlight.h"
#include "host/mods/modmanager.h"
#include "host/mods/modrenderhooks.h"
#include "host/mods/modshader.h"
#include "host/sound/mixervoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using luatest::LuaRuntime;

// Returns a reference to the live state, not a copy, so a test sees what later mod calls change
// and can also write fields directly, as the HUD checks do.
SModPresentState& Present()
{
    return g_ModLua.m_Present;
}

// Starts the Lua runtime with two mods and no scene. Two are needed because some values, such as
// the time scale, are kept for each mod and then combined.
class ModPresent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Lua.Mod("p.a", "-- a"));
        ASSERT_TRUE(m_Lua.Mod("p.b", "-- b"));
        m_Lua.Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    LuaRuntime m_Lua;
};

TEST_F(ModPresent, ScalesCombineAndAreClampedOnlyInsideModCalls)
{
    EXPECT_FLOAT_EQ(PortModTimeScale(), 1.0f);
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.time.set_scale(0.1)"), "");
    EXPECT_EQ(LuaRuntime::Call("p.b", "kvn.time.set_scale(0.1, false)"), "");
    // The two scales multiply: 0.1 * 0.1 = 0.01, which lies under the floor of 0.02.
    EXPECT_FLOAT_EQ(PortModTimeScale(), 0.02f);     // 0.01 clamped up
    EXPECT_FLOAT_EQ(Present().m_fAudioScale, 0.1f);  // only p.a lets the pitch follow
    ModRuntimeFrame();
    // The pitch is worked out in ModRuntimeFrame, so a frame has to run first. With an audio scale
    // of 0.1 the result is 0.052 + 0.48 = 0.532.
    EXPECT_NEAR(s_fModPitchScale, 0.1f * 0.52f + 0.48f, 1e-6f);

    // 10 is stored as 4; the same call made outside a mod call does nothing.
    EXPECT_EQ(LuaRuntime::Call("p.b", "kvn.time.set_scale(10) later = function() kvn.time.set_scale(0.5) end"), "");
    EXPECT_FLOAT_EQ(g_ModLua.m_aEnvs[ModLuaFindModIndex("p.b")].m_fTimeScale, 4.0f);
    // The product uses the stored value: 0.1 from p.a times 4 from p.b.
    EXPECT_FLOAT_EQ(PortModTimeScale(), 0.4f);
    lua_State* L = g_ModLua.m_pState;
    // Fetches later from the environment table of p.b and runs it with a bare lua_pcall, so no mod
    // counts as the caller. The pcall takes the function off the stack, and the lua_pop removes
    // the table.
    lua_rawgeti(L, LUA_REGISTRYINDEX, FindModRecord("p.b")->m_iEnvironment);
    lua_getfield(L, -1, "later");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
    lua_pop(L, 1);
    // Had the call been accepted, p.b would hold 0.5 and the product would be 0.05.
    EXPECT_FLOAT_EQ(PortModTimeScale(), 0.4f);

    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.input.set_look_scale(9)"), "");
    EXPECT_FLOAT_EQ(Present().m_fLookScale, 4.0f);
    // Game reset at scene unload: every scale back to 1.
    ModRuntimeSceneUnload();
    EXPECT_FLOAT_EQ(PortModTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Present().m_fLookScale, 1.0f);
}

TEST_F(ModPresent, FieldOfViewShakeAndOverride)
{
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.camera.set_fov(3) kvn.camera.shake(5000, 10)"), "");
    // The requested 3 is cut to 1.75 when it is stored; the shake is added only when the scale is
    // read.
    EXPECT_FLOAT_EQ(Present().m_fFovScale, 1.75f);
    float low = 10.0f, high = 0.0f;
    // The shake follows the scene time, which is written by hand here. The 400 steps cover about
    // 1.48 units of it, enough for so strong a shake to hit both limits, 0.5 and 1.8, exactly.
    for (int i = 0; i < 400; ++i) {
        g_ModLua.m_fSceneTime = float(i) * 0.0037f;
        const float f = PortModCameraFovScale();
        low = SDL_min(low, f);
        high = SDL_max(high, f);
    }
    EXPECT_FLOAT_EQ(low, 0.5f);
    EXPECT_FLOAT_EQ(high, 1.8f);

    struct SCase {
        const char* code;
        float fov;
        float expected;
    };
    // The rows share one runtime and run in order. A zoom must lie strictly between 0.25 and 2.5,
    // otherwise the incoming field of view passes through unchanged. Valid ones multiply: 1 * 2 =
    // 2, while 2 * 2 = 4 is held at 3. A horizontal_fov in degrees replaces the value instead, so
    // 90 gives pi / 2, and 151 is out of range and ignored.
    const SCase cases[] = {
        {"kvn.camera.set_override(0, 0, 0, 1, 0, 0, 2.5)", 1.0f, 1.0f},      // 2.5 is not below 2.5
        {"kvn.camera.set_override(0, 0, 0, 1, 0, 0, 0.25)", 1.0f, 1.0f},
        {"kvn.camera.set_override(0, 0, 0, 1, 0, 0, 2)", 1.0f, 2.0f},
        {"kvn.camera.set_override(0, 0, 0, 1, 0, 0, 2)", 2.0f, 3.0f},        // clamped
        {"kvn.camera.set_override(0, 0, 0, 1, 0, 0, 1, {horizontal_fov = 90})", 1.0f, float(M_PI / 2)},
        {"kvn.camera.set_override(0, 0, 0, 1, 0, 0, 1, {horizontal_fov = 151})", 0.7f, 0.7f},
        {"kvn.camera.clear_override()", 0.7f, 0.7f},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(LuaRuntime::Call("p.a", c.code), "") << c.code;
        EXPECT_NEAR(PortModOverrideFov(c.fov), c.expected, 1e-6f) << c.code;
    }

    // Straight down: the (0, 0, 1) reference.
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.camera.set_override(5, 100, 7, 5, 0, 7)"), "");
    float position[3], rotation[9], expected[9];
    ASSERT_TRUE(PortModGetCameraOverride(position, rotation));
    // The view runs from (5, 100, 7) to (5, 0, 7), which is (0, -1, 0) at unit length. A reference
    // along y would be parallel to it and could not give a sideways axis.
    const float down[3] = {0, -1, 0}, up[3] = {0, 0, 1};
    createmat(expected, down, up);
    for (int k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(rotation[k], expected[k]) << k;
    EXPECT_FLOAT_EQ(position[1], 100.0f);
    // A target on the position: no pose, outputs untouched.
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.camera.set_override(1, 2, 3, 1, 2, 3)"), "");
    // The marker value -9 is there to show whether the failing call writes to its outputs.
    position[0] = -9.0f;
    EXPECT_FALSE(PortModGetCameraOverride(position, rotation));
    EXPECT_FLOAT_EQ(position[0], -9.0f);
}

// A NaN in the override, field of view, shake or tint would reach the camera matrix or the
// post filter; they take the finite check, and an atmosphere field that is not finite is left out.
TEST_F(ModPresent, NonFiniteNumbersAreRefused)
{
    // In Lua 0/0 gives a NaN and 1/0 gives infinity, neither of which is an error by itself. The
    // calls must raise one, and they must do so for optional arguments too, such as the second of
    // shake.
    for (const char* code : {"kvn.camera.set_override(0/0, 0, 0, 1, 0, 0)", "kvn.camera.set_override(0, 0, 0, 1, 0, 0, 1/0)",
                             "kvn.camera.set_fov(0/0)", "kvn.camera.shake(0/0)", "kvn.camera.shake(1, 1/0)",
                             "kvn.lights.set_global(0/0, 1, 1)", "kvn.lights.add_point('x', 0/0, 0, 0)"}) {
        EXPECT_NE(LuaRuntime::Call("p.a", code).find("finite number expected"), std::string::npos) << code;
    }
    // The refused calls leave no partial result behind: the override is still off and the scale
    // still 1.
    EXPECT_FALSE(Present().m_bOverrideOn);
    EXPECT_FLOAT_EQ(PortModCameraFovScale(), 1.0f);
    EXPECT_FALSE(PortModLightTint(nullptr));
    // Here bad numbers raise no error. Each field is judged alone, so r and contrast read 1 while
    // g and noise take the given values.
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.atmosphere.set{r = 0/0, g = 0.5, contrast = 1/0, noise = 0.2}"), "");
    SModAtmosphereSDL a;
    ASSERT_TRUE(PortModGetAtmosphere(&a));
    EXPECT_FLOAT_EQ(a.m_fRed, 1.0f);
    EXPECT_FLOAT_EQ(a.m_fGreen, 0.5f);
    EXPECT_FLOAT_EQ(a.m_fContrast, 1.0f);
    EXPECT_FLOAT_EQ(a.m_fNoise, 0.2f);
}

TEST_F(ModPresent, TintBlackoutAndLights)
{
    float rgb[3] = {9, 9, 9};
    EXPECT_FALSE(PortModLightTint(rgb));
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.lights.set_blackout(true)"), "");
    ASSERT_TRUE(PortModLightTint(rgb));
    EXPECT_FLOAT_EQ(rgb[0], 0.16f);
    EXPECT_FLOAT_EQ(rgb[1], 0.19f);
    EXPECT_FLOAT_EQ(rgb[2], 0.28f);
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.lights.set_global(0.5, 1, 2)"), "");
    ASSERT_TRUE(PortModLightTint(rgb));
    // Blackout and global tint multiply for each channel: 0.16 * 0.5 = 0.08 for red and 0.28 * 2 =
    // 0.56 for blue.
    EXPECT_FLOAT_EQ(rgb[0], 0.08f);
    EXPECT_FLOAT_EQ(rgb[2], 0.56f);

    // Lamp and lamp share a slot; 16 names fill the slots and a seventeenth is refused.
    EXPECT_EQ(LuaRuntime::Call("p.a", "a = kvn.lights.add_point('Lamp', 0, 0, 0, 1, 0, 0, 100, 1)"
                         " b = kvn.lights.add_point('lamp', 0, 0, 0, 1, 0, 0, 100, 1)"
                         " for i = 1, 15 do kvn.lights.add_point('l' .. i, 1e6, 0, 0, 1, 1, 1, 100, 1, i % 2 == 0) end"
                         " c = kvn.lights.add_point('seventeen', 0, 0, 0)"),
              "");
    // The second add with the same name in another case succeeds by updating the slot, so Lamp and
    // l1 to l15 make exactly 16. The fillers stand at x = 1e6, far out of range, so that they
    // cannot colour the points tested below. The last argument marks the even ones as surface
    // lights.
    EXPECT_EQ(LuaRuntime::Global("p.a", "b"), "true");
    EXPECT_EQ(LuaRuntime::Global("p.a", "c"), "false");
    SSurfaceLightsSDL block;
    PortModReadSurfaceLights(&block);
    EXPECT_EQ(block.m_alCount[0], 7);   // l2, l4, ..., l14
    // The fourth value is one over the range squared, 0.0001 for a range of 100.
    EXPECT_FLOAT_EQ(block.m_afLights[0][0][3], 1.0f / (100.0f * 100.0f));
    EXPECT_FLOAT_EQ(block.m_afLights[0][1][3], -2.0f);

    // Point light "Lamp" (red, range 100) at the origin: exactly at range adds nothing.
    struct SCase {
        float x;
        float red;
    };
    // The strength fits (1 - distance / range) squared: at 50 of 100 that is 0.5 * 0.5 = 0.25, and
    // at 100 it is 0.
    for (const SCase c : {SCase{100.0f, 0.0f}, SCase{50.0f, 0.25f}, SCase{0.0f, 1.0f}}) {
        float colour[3] = {0, 0, 0};
        const float at[3] = {c.x, 0, 0};
        EXPECT_TRUE(PortModApplyDynamicLights(at, colour));   // surface lights exist
        EXPECT_NEAR(colour[0], c.red, 1e-6f) << c.x;
        EXPECT_FLOAT_EQ(colour[1], 0.0f);
    }
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.lights.clear() kvn.lights.add_point('hot', 0, 0, 0, 9, 0, 0, 100, 9)"), "");
    float colour[3] = {1, 1, 1};
    const float origin[3] = {0, 0, 0};
    // The return value tells whether surface lights exist, not whether the colour changed. After
    // the clear there are none, so it is false although red rises from 1 and stops at 2.5.
    EXPECT_FALSE(PortModApplyDynamicLights(origin, colour));
    EXPECT_FLOAT_EQ(colour[0], 2.5f);

    // A spot with a zero direction points along z; angle 2 is raised to 5; within 1 unit no cone.
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.lights.clear() kvn.lights.add_spot('s', 0, 0, 0, 0, 0, 0, 1, 1, 1, 100, 2, 1)"), "");
    const SModLight& spot = Present().m_aLights[0];
    EXPECT_FLOAT_EQ(spot.m_afDirection[2], 1.0f);
    // The factor 0.017453292 turns degrees into radians, and the state keeps the cosine of the
    // angle.
    EXPECT_FLOAT_EQ(spot.m_fConeCos, std::cos(5.0f * 0.017453292f));
    EXPECT_FLOAT_EQ(spot.m_fRange, 100.0f);
    // Both points lie at right angles to the spot's direction and well inside its range of 100, so
    // only the cone test can darken the one at 30. The one at 0.9 is within 1 unit and is lit.
    for (const float x : {0.9f, 30.0f}) {
        float c3[3] = {0, 0, 0};
        const float at[3] = {x, 0, 0};   // beside the cone
        PortModApplyDynamicLights(at, c3);
        EXPECT_EQ(c3[0] > 0.0f, x < 1.0f) << x;
    }
}

TEST_F(ModPresent, HudWeatherShaderPoseAndModels)
{
    Present().m_abHudHidden[6] = 1;
    EXPECT_TRUE(PortModHudElementHidden(6));
    EXPECT_FALSE(PortModHudElementHidden(7));
    // An index below the array answers false.
    EXPECT_FALSE(PortModHudElementHidden(-1));

    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.fx.set_weather('fog', 0.5)"), "");
    // A name that is not known sets kind 0 and seeds no particles, yet the intensity is still
    // stored.
    EXPECT_EQ(Present().m_iWeatherKind, 0);
    EXPECT_FLOAT_EQ(Present().m_fWeatherIntensity, 0.5f);
    EXPECT_FALSE(Present().m_bParticlesSeeded);
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.fx.set_weather('SNOW')"), "");
    EXPECT_EQ(Present().m_iWeatherKind, 2);
    ASSERT_TRUE(Present().m_bParticlesSeeded);
    // Each particle takes three draws in a fixed order: x and y from the low 16 bits of the first
    // two, then speed, drift and length from three bytes of the third. An extra or missing draw
    // would shift all that follow. The % 2**32 reproduces the wrap of unsigned 32-bit arithmetic.
    // Speed runs from 0.65 to 1.4, drift from -0.08 to 0.08 and length from 12 to 30.
    const kvntest::SProcessResult oracle = kvntest::RunPython(
        {"-c", "s = 133747\n"
               "def n():\n"
               "    global s\n"
               "    s = (s * 1664525 + 1013904223) % 2**32\n"
               "    return s\n"
               "for i in range(180):\n"
               "    x = (n() & 0xFFFF) / 65535; y = (n() & 0xFFFF) / 65535; v = n()\n"
               "    print(x, y, (v & 0xFF) / 255 * 0.75 + 0.65, (((v >> 8) & 0xFF) / 255 - 0.5) * 0.16,"
               " ((v >> 16) & 0xFF) / 255 * 18 + 12)\n"});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    std::istringstream lines(oracle.out);
    for (const SModWeatherParticle& p : Present().m_aParticles) {
        double x, y, speed, drift, length;
        // The read must succeed for every particle in the array, so an array longer than the 180
        // printed lines fails here.
        ASSERT_TRUE(lines >> x >> y >> speed >> drift >> length);
        EXPECT_NEAR(p.m_fX, x, 1e-6);
        EXPECT_NEAR(p.m_fY, y, 1e-6);
        EXPECT_NEAR(p.m_fSpeed, speed, 1e-6);
        EXPECT_NEAR(p.m_fDrift, drift, 1e-6);
        // Lengths reach 30, where neighbouring floats are about 1.9e-6 apart, so the 1e-6 used for
        // the other fields would be too tight.
        EXPECT_NEAR(p.m_fLength, length, 1e-5);
    }

    SModShaderSDL shader;
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.shader.set_preset('NVG', {0.5, 'x', 2})"), "");
    ASSERT_TRUE(PortModGetShader(&shader));
    EXPECT_EQ(shader.m_lPreset, 2);
    EXPECT_FLOAT_EQ(shader.m_afParams[0], 0.5f);
    // A parameter that is not a number becomes 0 and keeps its place, so the 2 after it still
    // lands in the third slot.
    EXPECT_FLOAT_EQ(shader.m_afParams[1], 0.0f);
    EXPECT_FLOAT_EQ(shader.m_afParams[2], 2.0f);
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.shader.set_preset('bogus')"), "");
    // An unknown preset name raises no error but switches off the preset that was active.
    EXPECT_FALSE(PortModGetShader(&shader));
    EXPECT_FLOAT_EQ(Present().m_Shader.m_afParams[3], 0.0f);
    EXPECT_FALSE(PortModGetShader(nullptr));

    EXPECT_EQ(LuaRuntime::Call("p.a", "count = kvn.models.replace(0, 'm.glb')"), "");
    EXPECT_EQ(LuaRuntime::Global("p.a", "count"), "0");
}

// The pose needs both the main camera's axes and a pose the renderer recorded.
TEST_F(ModPresent, ThePoseIsNilUntilTheRendererRecordsOne)
{
    // The main camera's root-to-clip matrix (column-major): right row (2, 0, 0), forward row
    // (0, 0, 3); drawing nothing, a full-size view only makes it the main camera.
    float rootToClip[16] = {};
    // In column-major order the element of row r and column c is at 4 * c + r. Index 0 is thus the
    // x of the first row, and index 11 the z of the fourth row, the one that gives clip w.
    rootToClip[0] = 2.0f;
    rootToClip[5] = 1.0f;
    rootToClip[11] = 3.0f;
    rootToClip[14] = 1.0f;
    SDrawListSDL list;
    SDL_zero(list);
    list.m_lFrame = 7;
    const unsigned full[4] = {0, 0, 512, 448};
    HighlightSetDim(0.0f, 0.0f);
    HighlightFlush(&list, rootToClip, full);
    float forward[3], right[3];
    // The axes are known from here on, so the nil pose checked next can only come from the missing
    // record.
    ASSERT_TRUE(ModLuaCameraAxes(forward, right));

    // When p is nil, the "and" stops before string.format, so pose becomes nil instead of raising
    // an error. %g drops trailing zeros, which is why -2.0 appears as -2.
    const char* const code = "p = kvn.camera.get_pose() pose = p and string.format('%g %g %g %g %g %g %g %g %g',"
                             " p.x, p.y, p.z, p.fx, p.fy, p.fz, p.rx, p.ry, p.rz)";
    EXPECT_EQ(LuaRuntime::Call("p.a", code), "");
    EXPECT_EQ(LuaRuntime::Global("p.a", "pose"), "nil");
    const float position[3] = {1.5f, -2, 30}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    PortModRecordCameraPose(position, matrix);
    EXPECT_EQ(LuaRuntime::Call("p.a", code), "");
    // The matrix rows had lengths 2 and 3, but the forward and right vectors are expected at unit
    // length.
    EXPECT_EQ(LuaRuntime::Global("p.a", "pose"), "1.5 -2 30 0 0 1 1 0 0");
}

TEST_F(ModPresent, SceneUnloadClearsWhatItListsAndKeepsTheRest)
{
    // Switches on one of everything that the unload is expected to clear, so that no check below
    // passes merely because a field was never set.
    EXPECT_EQ(LuaRuntime::Call("p.a", "kvn.camera.set_fov(1.5) kvn.camera.shake(1, 1) kvn.lights.set_global(0.5, 0.5, 0.5)"
                         " kvn.lights.set_blackout(true) kvn.lights.set_flashlight(true) kvn.fx.set_weather('rain', 1.5)"
                         " kvn.atmosphere.set{} kvn.shader.set_preset('crt') kvn.lights.add_point('a', 0, 0, 0)"
                         " kvn.camera.set_override(0, 0, 0, 1, 0, 0, 1, {move_camera = true})"),
              "");
    const float pose[3] = {1, 2, 3}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The pose and the hidden HUD element are set before the unload as well, because they are
    // expected to survive it.
    PortModRecordCameraPose(pose, matrix);
    Present().m_abHudHidden[0] = 1;
    ModRuntimeSceneUnload();
    const SModPresentState& p = Present();
    EXPECT_FLOAT_EQ(p.m_fFovScale, 1.0f);
    EXPECT_FLOAT_EQ(p.m_fShakeTime, 0.0f);
    EXPECT_FALSE(p.m_bTintOn || p.m_bBlackout || p.m_bFlashlight || p.m_iWeatherKind || p.m_Atmosphere.m_bEnabled ||
                 p.m_Shader.m_lPreset || p.m_aLights[0].m_bInUse || p.m_bOverrideOn || g_ModLua.m_Game.m_bMoveCamera);
    // The switches are cleared but the values behind them stay: m_afTint still holds 0.5 although
    // m_bTintOn is false. Code that reads such a value has to test its switch first.
    EXPECT_FLOAT_EQ(p.m_fWeatherIntensity, 1.5f);
    EXPECT_TRUE(p.m_bParticlesSeeded);
    EXPECT_FLOAT_EQ(p.m_afTint[0], 0.5f);
    EXPECT_FLOAT_EQ(p.m_fFlashlightStrength, 0.85f);
    EXPECT_TRUE(p.m_abHudHidden[0]);
    EXPECT_TRUE(p.m_bPoseRecorded);
}

// The override moves the drawn camera object itself only when the mod asked for it and the
// camera is the game's main camera.
class ModPresentCamera : public kvntest::GeomTest {
protected:
    void TearDown() override
    {
        // m_Lua is a member and is destroyed only after TearDown. The runtime is therefore shut
        // down by hand here, before the base class takes the scene away.
        ModRuntimeShutdown();
        GeomTest::TearDown();
    }
    LuaRuntime m_Lua;
};

TEST_F(ModPresentCamera, OnlyTheMainCameraMovesAndOnlyWhenAsked)
{
    ASSERT_TRUE(m_Lua.Mod("p.a", "-- a"));
    m_Lua.Start();
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    ASSERT_NE(camera, nullptr);
    // The view vector is (60, 0, 80), or (0.6, 0, 0.8) at unit length. It is turned away from the
    // axes, so a camera that moved without turning would be noticed.
    const char* const moving = "kvn.camera.set_override(10, 20, 30, 70, 20, 110, 1, {move_camera = true})";
    struct SCase {
        const char* code;
        uint32_t flags;
        bool given;
        bool moves;
    };
    // The first row meets all conditions, and each later one takes one away: the move_camera
    // option, the main camera flag, the camera itself, the override. The second row also shows
    // that the option does not carry over from the call before.
    const SCase cases[] = {
        {moving, ZCAMERA::kMainCamera, true, true},
        {"kvn.camera.set_override(10, 20, 30, 70, 20, 110)", ZCAMERA::kMainCamera, true, false},
        {moving, 0, true, false},
        {moving, ZCAMERA::kMainCamera, false, false},
        {"kvn.camera.clear_override()", ZCAMERA::kMainCamera, true, false},
    };
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, home[3] = {-5, -6, -7};
    for (const SCase& c : cases) {
        // The camera is put back for each row, since the first row really moves it and the later
        // ones must be found at home.
        camera->SetRootTM(identity, home);
        // Only the main camera bit is replaced; the camera's other flags stay as they were
        // created.
        camera->m_lFlags = (camera->m_lFlags & ~uint32_t(ZCAMERA::kMainCamera)) | c.flags;
        EXPECT_EQ(LuaRuntime::Call("p.a", c.code), "") << c.code;
        EXPECT_EQ(PortModMoveMainCamera(c.given ? camera : nullptr), c.moves) << c.code << " flags " << c.flags;
        float rotation[9], position[3], expectedRotation[9], expectedPosition[3];
        camera->m_pBaseGeom->GetRootTM(rotation, position);
        if (c.moves) {
            // A moved camera must match the pose that the override itself reports, so both paths
            // have to build the same rotation. In the other rows the camera must still be where
            // the row put it.
            ASSERT_TRUE(PortModGetCameraOverride(expectedPosition, expectedRotation));
        } else {
            SDL_memcpy(expectedRotation, identity, sizeof(identity));
            SDL_memcpy(expectedPosition, home, sizeof(home));
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(position[k], expectedPosition[k], 1e-4f) << c.code << " flags " << c.flags << " " << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(rotation[k], expectedRotation[k], 1e-5f) << c.code << " flags " << c.flags << " " << k;
    }
}

}  // namespace
