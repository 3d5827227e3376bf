// Strip drawing's uniforms without a GPU: colour, distance fade, depth bias, plane alignment.
#include "host/gpu/stripdraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A prim record of `bytes` with its level byte, flags and colour.
struct SRecord {
    // The tests rely on these offsets: the level at byte 13, the flags at 16, the colour at 20
    // and, written by the normal plane test alone, a handle at 24. The bytes are aligned to 8
    // because they are read through an SPrims pointer.
    alignas(8) uint8_t m_aBytes[96] = {};
    SRecord(uint8_t level, uint32_t flags, uint32_t colour = 0x80808080u)
    {
        m_aBytes[13] = level;
        std::memcpy(m_aBytes + 16, &flags, 4);
        std::memcpy(m_aBytes + 20, &colour, 4);
    }
    const SPrims* Prim() const { return reinterpret_cast<const SPrims*>(m_aBytes); }
};

// Each channel is its colour byte times the level over 32768, so 128 x 128 gives 0.5. The alpha
// for the same bytes is 0.49609375, which is 128 x 127 / 32768: it comes out as though the level
// were 127.
TEST(StripDraw, PrimColour0x80808080AtLevel128)
{
    float c[4];
    StripsColour(0x80808080u, 128, c);
    EXPECT_EQ(c[0], 0.5f);
    EXPECT_EQ(c[1], 0.5f);
    EXPECT_EQ(c[2], 0.5f);
    EXPECT_EQ(c[3], 0.49609375f);
    StripsColour(0xff204080u, 127, c);   // red in the low byte
    EXPECT_FLOAT_EQ(c[0], 128.0f * 127.0f / 32768.0f);
    EXPECT_FLOAT_EQ(c[1], 64.0f * 127.0f / 32768.0f);
    EXPECT_FLOAT_EQ(c[2], 32.0f * 127.0f / 32768.0f);
    EXPECT_FLOAT_EQ(c[3], 255.0f * 127.0f / 32768.0f);
}

TEST(StripDraw, FadeTermsOfPlainAndEqualDistances)
{
    float t[4];
    // The terms are two straight lines over the distance d. The near one, d x t[0] + t[1], rises
    // from 0 at 10 to 1 at 20; the far one, d x t[2] + t[3], is 1 at 30 and falls to 0 at 40.
    // Hence 1 / (20 - 10) = 0.1 and 40 / (40 - 30) = 4.
    StripsFadeTerms(10, 20, 30, 40, t);
    EXPECT_FLOAT_EQ(t[0], 0.1f);
    EXPECT_FLOAT_EQ(t[1], -1.0f);
    EXPECT_FLOAT_EQ(t[2], -0.1f);
    EXPECT_FLOAT_EQ(t[3], 4.0f);
    // Equal distances become strictly increasing by 1e-7 below 100; in single precision the
    // steps vanish at 100 and the terms would divide by zero.
    StripsFadeTerms(100, 100, 100, 100, t);
    for (float x : t)
        EXPECT_TRUE(std::isfinite(x));
    // A step of 1e-7 gives a slope of 1e7, and the offsets are that slope times 100. Neighbouring
    // floats near 100 lie about 7.6e-6 apart, so the step survives only in double; the tolerance
    // is one part in a thousand.
    EXPECT_NEAR(t[0], 1e7f, 1e7f * 1e-3f);
    EXPECT_NEAR(t[2], -1e7f, 1e7f * 1e-3f);
    EXPECT_NEAR(t[1], -100.0f * 1e7f, 1e9f * 1e-3f);
    EXPECT_NEAR(t[3], 100.0f * 1e7f, 1e9f * 1e-3f);
    // Far distances: the factor still rises from 0 at a to 1 at b (evaluated in double).
    StripsFadeTerms(5000, 5000, 6000, 7000, t);
    EXPECT_TRUE(std::isfinite(t[0]) && t[0] > 0.0f);
}

TEST(StripDraw, FadeAngleScale)
{
    // Halving the third argument from 2 to 1 halves the scale. A second argument of zero or less
    // gives the small positive 1e-6, compared exactly, instead of 0 or a negative scale.
    EXPECT_EQ(StripsFadeAngleScale(1.0f, 50.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(StripsFadeAngleScale(1.0f, 50.0f, 1.0f), 0.5f);
    EXPECT_EQ(StripsFadeAngleScale(1.0f, 0.0f, 1.0f), 1e-6f);
    EXPECT_EQ(StripsFadeAngleScale(1.0f, -5.0f, 1.0f), 1e-6f);
}

// The plain factor is 0.2 x (10 - level) / 255 + 1, so level 4 uses 6 and levels from 10 up give
// exactly 1. A decal at level 4 uses 2 in place of 6. The mirror flags change the result at level
// 0; at level 3 the plain rule holds again with 7.
TEST(StripDraw, DepthBiasFactors)
{
    const int32_t version = Settings()->m_lVersion;
    Settings()->m_lVersion = 0;
    struct SCase {
        uint8_t level;
        uint32_t flags;
        bool levelBias;
        float expected;
    } const cases[] = {
        {10, 0, false, 1.0f},
        {12, 0, false, 1.0f},                                    // above 10 counts as 10
        {4, 0, false, 0.2f * 6.0f / 255.0f + 1.0f},
        {4, kPrimFlagDecalBias, false, 0.2f * 2.0f / 255.0f + 1.0f},
        {0, kPrimFlagMirrorGlass, false, 0.19f * 9.9f / 255.0f + 1.0f},
        {0, kPrimFlagMirrorGlass | kPrimFlagFarMirrorBias, false, 100000.0f},
        {3, kPrimFlagMirrorGlass | kPrimFlagFarMirrorBias, false, 0.2f * 7.0f / 255.0f + 1.0f},
        {4, 0, true, 0.2f * 5.75f / 255.0f + 1.0f},
    };
    for (const SCase& c : cases) {
        const SRecord r(c.level, c.flags);
        EXPECT_FLOAT_EQ(StripsBiasFactor(r.Prim(), c.levelBias), c.expected) << int(c.level) << " " << c.flags;
    }
    // The level bias depends on the version setting: for level 4 it uses 5.75 under version 0 and
    // 9.75 under version 1. The setting is shared by the whole process, so it is put back at the
    // end.
    Settings()->m_lVersion = 1;
    EXPECT_FLOAT_EQ(StripsBiasFactor(SRecord(4, 0).Prim(), true), 0.2f * 9.75f / 255.0f + 1.0f);
    Settings()->m_lVersion = version;
}

TEST(StripDraw, PlaneAlignedMatrixTakesTheCameraRotation)
{
    SStripCameraSDL camera{};
    for (int i = 0; i < 9; ++i)
        camera.m_WorldRotation[i] = float(i + 1);
    ZMatrix own;
    mreset(own.m_Mat);
    own.m_Pos[0] = 5;
    own.m_Pos[1] = 6;
    own.m_Pos[2] = 7;
    ZMatrix scratch;
    // The environment switch must be off before the first call. Each change of the variable is
    // followed by EnvSwitchForget, so that the next call goes by the new value.
    unsetenv("KELVANE_NO_PLANE_ALIGN");
    EnvSwitchForget();
    const ZMatrix* m = PlaneAlignedMatrix(&own, kPrimFlagPlaneAligned, &camera, false, &scratch);
    ASSERT_EQ(m, &scratch);
    // The rotation is the camera's, copied bit for bit, while the position stays that of the
    // prim's own matrix.
    EXPECT_EQ(std::memcmp(m->m_Mat, camera.m_WorldRotation, sizeof m->m_Mat), 0);
    EXPECT_EQ(m->m_Pos[2], 7.0f);
    // Without the flag, with the fourth argument true, without a camera or with the switch set,
    // the caller's own matrix comes back by address and the scratch one is not used.
    EXPECT_EQ(PlaneAlignedMatrix(&own, 0, &camera, false, &scratch), &own);
    EXPECT_EQ(PlaneAlignedMatrix(&own, kPrimFlagPlaneAligned, &camera, true, &scratch), &own);
    EXPECT_EQ(PlaneAlignedMatrix(&own, kPrimFlagPlaneAligned, nullptr, false, &scratch), &own);
    setenv("KELVANE_NO_PLANE_ALIGN", "1", 1);
    EnvSwitchForget();
    EXPECT_EQ(PlaneAlignedMatrix(&own, kPrimFlagPlaneAligned, &camera, false, &scratch), &own);
    unsetenv("KELVANE_NO_PLANE_ALIGN");
    EnvSwitchForget();
}

TEST(StripDraw, UniformsCarryTheEyeInObjectSpaceAndTheBiasedDepth)
{
    const int32_t version = Settings()->m_lVersion;
    Settings()->m_lVersion = 0;
    SStripCameraSDL camera{};
    for (float* m : {camera.m_Projection, camera.m_ViewProjection})
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    camera.m_Projection[14] = 3.0f;
    camera.m_ViewProjection[14] = 7.0f;
    camera.m_vEye[0] = 10;
    camera.m_vEye[1] = 20;
    camera.m_vEye[2] = 30;
    camera.m_fFogScale = 0.25f;
    camera.m_fFogOffset = -1.0f;
    ZGeomDrawEntry geom;
    // Turned a quarter about z: object x runs along world y.
    geom.m_Mat[6] = 0;
    // The matrix holds the object's axes in the order z, y, x: elements 6 to 8 are object x, here
    // world (0, 1, 0), and elements 3 to 5 are object y, here (-1, 0, 0).
    geom.m_Mat[7] = 1;
    geom.m_Mat[3] = -1;
    geom.m_Mat[4] = 0;
    geom.m_Mat[2] = 1;
    geom.m_Pos[0] = 1;
    geom.m_Pos[1] = 2;
    geom.m_Pos[2] = 3;
    const SRecord r(4, 0);
    SStripEntrySDL entry{};
    entry.m_pPrim = r.Prim();
    entry.m_pGeom = &geom;
    entry.m_pCamera = &camera;
    SDrawUniformsSDL u;
    StripsUniforms(&entry, nullptr, &u, false);
    EXPECT_EQ(u.FogDepth[0], 0.25f);
    EXPECT_EQ(u.FogDepth[1], -1.0f);
    EXPECT_EQ(u.FogDepth[3], 1.0f);
    // Eye - position = (9, 18, 27); object x is world y, object y is world -x.
    EXPECT_FLOAT_EQ(u.Material[1][0], 18.0f);
    EXPECT_FLOAT_EQ(u.Material[1][1], -9.0f);
    EXPECT_FLOAT_EQ(u.Material[1][2], 27.0f);
    // These are the values of StripsColour for 0x80808080 at level 128, although the record's
    // level byte is 4: that byte does not scale the colour here.
    EXPECT_FLOAT_EQ(u.ColorScale[0], 0.5f);
    EXPECT_FLOAT_EQ(u.ColorScale[3], 0.49609375f);
    // A camera-space geom: no eye.
    entry.m_bCameraSpace = true;
    // The same uniforms are filled again, so the zeros below show that the call overwrites the 1
    // and the 18 left by the first one.
    StripsUniforms(&entry, nullptr, &u, false);
    EXPECT_EQ(u.FogDepth[3], 0.0f);
    EXPECT_EQ(u.Material[1][0], 0.0f);
    Settings()->m_lVersion = version;
}

TEST(StripDraw, AnEyeBehindBothNormalPlanesOfTheLinkedRecordInObjectSpace)
{
    struct SCase {
        const char* name;
        float planes[8];   // normal x, y, z, d twice
        uint32_t bytes;    // of the linked record (0: no handle)
        bool behind;
    };
    // With the eye at (18, -9, 27), the first case gives 18 - 20 = -2 and -9 + 0 = -9, both
    // behind. A d of -10 gives 8 and a second d of 10 gives 1, either of which is enough to be in
    // front. The world eye's y of 20 would fail the first case, so the transform matters.
    const SCase cases[] = {
        {"behind both", {1, 0, 0, -20, 0, 1, 0, 0}, 32, true},
        {"in front of the first", {1, 0, 0, -10, 0, 1, 0, 0}, 32, false},
        {"in front of the second", {1, 0, 0, -20, 0, 1, 0, 10}, 32, false},
        {"behind both along z", {1, 0, 0, -20, 0, 0, 1, -30}, 32, true},
        {"a first float of 2 holds no planes", {2, 0, 0, -20, 0, 1, 0, 0}, 32, false},
        {"a record too short for two planes", {1, 0, 0, -20, 0, 1, 0, 0}, 28, false},
        {"no linked record", {1, 0, 0, -20, 0, 1, 0, 0}, 0, false},
    };
    SStripCameraSDL camera{};
    camera.m_vEye[0] = 10;
    camera.m_vEye[1] = 20;
    camera.m_vEye[2] = 30;
    ZGeomDrawEntry geom;
    // Turned a quarter about z: object x runs along world y, object y along world -x; the eye
    // lies at (18, -9, 27) in object space.
    geom.m_Mat[6] = 0;
    geom.m_Mat[7] = 1;
    geom.m_Mat[3] = -1;
    geom.m_Mat[4] = 0;
    geom.m_Mat[2] = 1;
    geom.m_Pos[0] = 1;
    geom.m_Pos[1] = 2;
    geom.m_Pos[2] = 3;
    constexpr uint32_t kHandle = kPrimHandleCount - 3;
    unsigned char* const savedBlock = g_apPrimHandleToPointerTable[kHandle];
    const uint32_t savedSize = g_alPrimHandleToSizeTable[kHandle];
    for (const SCase& c : cases) {
        alignas(8) unsigned char linked[32];
        std::memcpy(linked, c.planes, sizeof linked);
        g_apPrimHandleToPointerTable[kHandle] = linked;
        // Two planes of four floats need 32 bytes. The buffer holds all of them in each case; only
        // the size given in the table makes the 28 byte record too short.
        g_alPrimHandleToSizeTable[kHandle] = c.bytes;
        SRecord r(4, 0);
        const uint32_t handle = c.bytes ? kHandle : 0;
        std::memcpy(r.m_aBytes + 24, &handle, 4);
        EXPECT_EQ(StripsBehindNormalPlanes(r.Prim(), &geom, &camera), c.behind) << c.name;
    }
    // The table still points at the loop's local buffer, which is gone by now, so the saved entry
    // must be put back.
    g_apPrimHandleToPointerTable[kHandle] = savedBlock;
    g_alPrimHandleToSizeTable[kHandle] = savedSize;
}

}  // namespace
