// The high-quality lights of boned geoms (a hemisphere and up to eight lights packed in object
// space, evaluated per vertex) and the directional set a boned geom lights with on PC data.
#include "host/gpu/gpulighting.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/tests/archivetestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/tests/drawscenesupport.h"
#include "host/disc.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// Scene fixture for the packed lights. Make builds a light geom together with its draw entry, Pack
// turns a list of such geoms into the word buffer with a black hemisphere, and Red evaluates that
// buffer at one vertex. The draw entry has to exist before Pack runs, because position and axis
// are written there and not into the primitive.
class GpuLightPretty : public DrawSceneTest {
protected:
    // A light of the sub-type (0 spot, 1 omni, 2 square) at `pos` whose first matrix row
    // (spot and square axis) is `axis`; its entry's third row is (0, 1, 0).
    ZBaseGeom* Make(uint8_t type, const float pos[3], const float axis[3], uint32_t colour = 0x00ffffff)
    {
        STestLight* l = Light(m_pRoot, "L");
        const uint32_t h = LightPrim(type, 0, 1000, colour, 1.0f);
        // Field offsets depend on the type: 44 is the base of an omni but the outer half angle of
        // a square, and 64 is the packed colour of a spot but the aspect of a square. Each branch
        // must therefore write only its own type's layout.
        if (type == 1) {
            SetField(h, 40, 0.0f);   // no falloff
            SetField(h, 44, 1.0f);   // full base
            for (int k = 0; k < 3; ++k)
                SetField(h, 48 + 4 * k, 10.0f);
        } else {
            // Falloff 0 and base 1 for spots and squares, the same pair omnis keep at 40 and 44,
            // so distance does not dim any light made here.
            SetField(h, 68, 0.0f);
            SetField(h, 72, 1.0f);
        }
        if (type == 0) {
            SetField(h, 52, 0.8f);   // cone cosines: dark from 0.8 out, full from 0.9 in
            SetField(h, 56, 0.9f);
            SetField(h, 64, colour & 0xffffffu);   // colour bytes R, G, B from byte 0
        }
        if (type == 2) {
            // The angles are in radians. With aspect 1 the opening ends at tan 0.5 = 0.546 on both
            // sides, so a vertex 10 aside at depth 10 (ratio 1) is outside.
            SetField(h, 44, 0.5f);   // outer and inner half angles, aspect
            SetField(h, 48, 0.25f);
            SetField(h, 64, 1.0f);
            for (int k = 0; k < 3; ++k)
                SetField(h, 76 + 4 * k, 20.0f);
        }
        l->m_pBaseGeom->m_lPrim = h;
        ZLightDrawEntry* entry = m_pDraw->OnLightNotify(l->m_pBaseGeom);
        EXPECT_NE(entry, nullptr);
        // A fatal gtest assertion cannot be used in a function that returns a value, so the null
        // entry is reported above and skipped here.
        if (entry) {
            std::memset(entry->m_Mat, 0, sizeof entry->m_Mat);
            std::memcpy(entry->m_Mat, axis, sizeof(float) * 3);
            // Index 7 is the middle of the third row. A square needs this second axis across its
            // first one to measure the opening; the middle row stays zero.
            entry->m_Mat[7] = 1.0f;
            std::memcpy(entry->m_Pos, pos, sizeof entry->m_Pos);
        }
        return l->m_pBaseGeom;
    }
    std::vector<uint32_t> Pack(const std::vector<ZBaseGeom*>& lights, const ZMatrix& object)
    {
        std::vector<uint32_t> buffer(ZGeomDrawEntry::kHQLightsMaxBytes / 4);
        // Both hemisphere colours are zero, so whatever is read back comes from the lights alone
        // and the direction has no influence.
        const float zero[3] = {0, 0, 0}, up[3] = {0, 0, 1};
        EXPECT_TRUE(LightsPrettyPack(m_pDraw, &object, lights.data(), uint32_t(lights.size()), zero, zero, up,
                                     buffer.data(), uint32_t(buffer.size())));
        return buffer;
    }
    static ZMatrix Identity()
    {
        // mreset is handed only the 3x3 part, so the zero position has to come from the braces.
        ZMatrix m{};
        mreset(m.m_Mat);
        return m;
    }
    // The red channel at `p` with the normal (0, 0, ±1) (packed: z in steps of 1/64).
    static float Red(const std::vector<uint32_t>& buffer, const float p[3], float nz = 1.0f)
    {
        const float packed[3] = {0, 0, 64.0f * nz};
        float out[3];
        LightsPrettyVertex(buffer.data(), p, packed, out);
        return out[0];
    }
};

TEST_F(GpuLightPretty, TheHemisphereFacesColourAAgainstItsDirection)
{
    std::vector<uint32_t> buffer(ZGeomDrawEntry::kHQLightsMaxBytes / 4);
    const float a[3] = {100, 0, 0}, b[3] = {0, 0, 100}, down[3] = {0, 0, -1};
    ZMatrix object = Identity();
    // No lights at all: a null list with count 0 is accepted, and the result is the hemisphere
    // alone. A is pure red and B pure blue, so each channel shows one colour's share.
    ASSERT_TRUE(LightsPrettyPack(m_pDraw, &object, nullptr, 0, a, b, down, buffer.data(), uint32_t(buffer.size())));
    const float p[3] = {0, 0, 0};
    float out[3];
    const float facingUp[3] = {0, 0, 64};
    LightsPrettyVertex(buffer.data(), p, facingUp, out);
    EXPECT_NEAR(out[0], 100.0f, 0.1f) << "a normal against the direction gets A";
    EXPECT_NEAR(out[2], 0.0f, 0.1f);
    // With z at 0 the normal is square to the direction whatever its exact length, so A and B get
    // half each: 100 / 2 = 50.
    const float sideways[3] = {63, 0, 0};   // x packs to almost 1, z 0
    LightsPrettyVertex(buffer.data(), p, sideways, out);
    EXPECT_NEAR(out[0], 50.0f, 0.1f) << "half way across";
    EXPECT_NEAR(out[2], 50.0f, 0.1f);

    // Too small a buffer holds no lights, and says so.
    std::vector<uint32_t> small(20);
    // Refused although no lights are passed: the size check does not depend on the list being
    // filled.
    EXPECT_FALSE(LightsPrettyPack(m_pDraw, &object, nullptr, 0, a, b, down, small.data(), 20));
}

TEST_F(GpuLightPretty, LightsOfEachTypeInObjectSpace)
{
    const float down[3] = {0, 0, -1};
    // The object sits at x = 100; its lights 10 units above its origin.
    ZMatrix object = Identity();
    // The light at world (100, 0, 10) must come out at (0, 0, 10) in object space. If the object's
    // position were not taken off, the light would stand 100 units aside and every lit case would
    // fail.
    object.m_Pos[0] = 100.0f;
    const float above[3] = {100, 0, 10};
    struct SCase {
        const char* name;
        uint8_t type;
        float x;        // vertex x in object space, normal up
        float red;      // expected red
    };
    // At x = 10 the light is seen at 45 degrees: cosine 0.707 gives the omni 10 x 0.707 = 7.07,
    // lies below the spot's outer 0.8, and its tangent 1 exceeds the square's 0.546.
    const SCase cases[] = {
        {"omni under the light", 1, 0, 10.0f},
        {"omni beside it: Lambert cosine", 1, 10, 10.0f * std::sqrt(0.5f)},
        {"spot straight down the axis", 0, 0, 255.0f},
        {"spot outside its cone", 0, 10, 0.0f},
        {"square straight down the axis", 2, 0, 20.0f},
        {"square outside its opening", 2, 10, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene keeps the lights of earlier cases, but only the geoms in the list are packed,
        // so the cases do not add up.
        const std::vector<uint32_t> buffer = Pack({Make(c.type, above, down)}, object);
        const float p[3] = {c.x, 0, 0};
        EXPECT_NEAR(Red(buffer, p), c.red, 0.05f);
        // Distance 0 leaves no direction to normalise. The exact comparison also catches NaN,
        // which equals nothing.
        const float at[3] = {0, 0, 10};
        EXPECT_EQ(Red(buffer, at), 0.0f) << "a vertex at the light's position gets nothing";
        EXPECT_EQ(Red(buffer, p, -1.0f), 0.0f) << "a normal facing away gets nothing";
    }
    // A square light shining away from the vertex (the vertex behind it) gives nothing.
    const float up[3] = {0, 0, 1};
    // The vertex is exactly on the axis line, so its offset across the opening is 0 and only the
    // sign of the depth can reject it.
    const std::vector<uint32_t> behind = Pack({Make(2, above, up)}, object);
    const float p[3] = {0, 0, 0};
    EXPECT_EQ(Red(behind, p), 0.0f);
}

TEST_F(GpuLightPretty, EightLightsAtMostOmniFirstAndEqualConesStayFinite)
{
    const float down[3] = {0, 0, -1}, pos[3] = {0, 0, 10};
    // Ten lights: a spot with equal cone cosines first, then squares and omnis alternating.
    std::vector<ZBaseGeom*> lights;
    ZBaseGeom* spot = Make(0, pos, down, 0x00000010);   // red 16
    // Equal cosines make the fade between the cones zero wide, where dividing by their difference
    // would give infinity.
    SetField(spot->m_lPrim, 56, 0.8f);
    lights.push_back(spot);
    // Even i makes a square, odd i an omni. After the spot only i = 0 to 6 fit into the eight, and
    // the last two are dropped.
    for (int i = 0; i < 9; ++i)
        lights.push_back(Make(i % 2 ? 1 : 2, pos, down));
    const std::vector<uint32_t> buffer = Pack(lights, Identity());
    // Of the first eight: 1 spot, 4 squares, 3 omnis.
    EXPECT_EQ(buffer[9], 3u);
    // Words 9, 10 and 11 hold the numbers of omnis, spots and squares; the lights themselves start
    // at word 12.
    EXPECT_EQ(buffer[10], 1u);
    EXPECT_EQ(buffer[11], 4u);
    const float* f = reinterpret_cast<const float*>(buffer.data());
    // The spot was passed first, so finding an omni's red of 10 here proves that the lights are
    // regrouped by type.
    EXPECT_FLOAT_EQ(f[12 + 3], 10.0f) << "the omnis come first (colour at word 3 of each)";
    // The integer counts are scanned as floats too; such small values read as tiny finite numbers.
    // Unused words are zero from the vector.
    for (float v : std::vector<float>(f, f + buffer.size()))
        ASSERT_TRUE(std::isfinite(v));
    // The equal-cone spot: full inside its cone, nothing outside.
    const float inside[3] = {0, 0, 0}, outside[3] = {10, 0, 0};
    const float packed[3] = {0, 0, 64};
    float in[3], out[3];
    LightsPrettyVertex(buffer.data(), inside, packed, in);
    LightsPrettyVertex(buffer.data(), outside, packed, out);
    // 30 + 16 + 80 = 126: the different reds per type show which lights contributed. Outside, 30 x
    // 0.707 = 21.2 is left.
    EXPECT_NEAR(in[0], 3 * 10.0f + 16.0f + 4 * 20.0f, 0.05f);
    EXPECT_NEAR(out[0], 3 * 10.0f * std::sqrt(0.5f), 0.05f) << "only the omnis reach past the cones";
}

TEST_F(GpuLightPretty, RandomScenesMatchTheDoublePrecisionOracle)
{
    // Rotated and moved objects, one to three lights of any type aimed near the vertex, any
    // hemisphere and packed normal: the colour a numpy oracle computes from the same terms.
    constexpr int kCases = 120, kFloats = 94, kLightFloats = 21;
    TempDir dir;
    const std::string path = dir / "cases.bin";
    SProcessResult r = RunPython({FixturePath("prettylights_oracle.py"), std::to_string(kCases), path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    ASSERT_TRUE(ReadFile(path, &bytes));
    // Checked before any indexing, so a script and a test that disagree on the record size stop
    // here.
    ASSERT_EQ(bytes.size(), size_t(kCases) * kFloats * 4);
    std::vector<float> all(bytes.size() / 4);
    std::memcpy(all.data(), bytes.data(), bytes.size());
    for (int c = 0; c < kCases; ++c) {
        SCOPED_TRACE(c);
        // One record: matrix 0-8, position 9-11, two hemisphere colours 12-17, direction 18-20,
        // light count 21, three light slots of 21 floats from 22, then vertex, packed normal and
        // expected colour from 85. That makes 22 + 63 + 9 = 94.
        const float* f = all.data() + c * kFloats;
        ZMatrix object;
        std::memcpy(object.m_Mat, f, sizeof object.m_Mat);
        std::memcpy(object.m_Pos, f + 9, sizeof object.m_Pos);
        std::vector<ZBaseGeom*> lights;
        for (int i = 0; i < int(f[21]); ++i) {
            const float* l = f + 22 + i * kLightFloats;
            const uint8_t type = uint8_t(l[0]) == 0 ? 0 : uint8_t(l[0]) == 1 ? 1 : 2;
            STestLight* light = Light(m_pRoot, "L");
            const uint32_t h = LightPrim(type, 0, 1000, 0x00ffffff, l[13]);
            if (type == 1) {
                SetField(h, 40, l[15]);
                SetField(h, 44, l[14]);
                for (int k = 0; k < 3; ++k)
                    SetField(h, 48 + 4 * k, l[10 + k]);
            } else {
                SetField(h, 68, l[15]);
                SetField(h, 72, l[14]);
            }
            if (type == 0) {
                SetField(h, 52, l[16]);
                SetField(h, 56, l[17]);
                // The casts drop fractions, and a channel above 255 would spill into the next
                // byte, so spot colours in the record have to be whole numbers from 0 to 255.
                SetField(h, 64, uint32_t(l[10]) | (uint32_t(l[11]) << 8) | (uint32_t(l[12]) << 16));
            } else if (type == 2) {
                SetField(h, 44, l[18]);
                SetField(h, 48, l[19]);
                SetField(h, 64, l[20]);
                for (int k = 0; k < 3; ++k)
                    SetField(h, 76 + 4 * k, l[10 + k]);
            }
            light->m_pBaseGeom->m_lPrim = h;
            ZLightDrawEntry* entry = m_pDraw->OnLightNotify(light->m_pBaseGeom);
            ASSERT_NE(entry, nullptr);
            std::memcpy(entry->m_Pos, l + 1, sizeof entry->m_Pos);
            std::memcpy(entry->m_Mat, l + 4, sizeof(float) * 3);
            // Floats 7 to 9 are the third row, the second axis of a square; the middle row is not
            // written.
            std::memcpy(entry->m_Mat + 6, l + 7, sizeof(float) * 3);
            lights.push_back(light->m_pBaseGeom);
        }
        std::vector<uint32_t> buffer(ZGeomDrawEntry::kHQLightsMaxBytes / 4);
        ASSERT_TRUE(LightsPrettyPack(m_pDraw, &object, lights.data(), uint32_t(lights.size()), f + 12, f + 15,
                                     f + 18, buffer.data(), uint32_t(buffer.size())));
        // All three slots are present even when fewer lights are used, so the tail's place is
        // fixed.
        const float* tail = f + 22 + 3 * kLightFloats;
        float out[3];
        LightsPrettyVertex(buffer.data(), tail, tail + 3, out);
        // The tolerance grows with the value: 0.04 at 100, 0.071 at 255.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], tail[6 + k], 0.02f + 2e-4f * std::fabs(tail[6 + k])) << "channel " << k;
    }
}

TEST_F(GpuLightPretty, TheBoneSetReadsTheBoneLightingOnPcDataOnly)
{
    // A bone block whose lighting holds two lights, the environment and the ambient.
    alignas(64) unsigned char block[512] = {};
    const float values[7][4] = {{0, 0, 1, 0}, {10, 20, 30, 0}, {1, 0, 0, 0}, {40, 50, 60, 0},
                                {0, 1, 0, 0}, {70, 80, 90, 0}, {1, 2, 3, 64}};
    // Seven rows of 16 bytes from byte 32: direction and colour alternate three times, then comes
    // the ambient.
    std::memcpy(block + 32, values, sizeof values);
    ZGeomDrawEntry entry;
    entry.m_pBoneBlock = block;
    entry.m_nBones = 2;
    entry.m_nStaticShadow = 255;
    ZGeomDrawEntry child;
    child.SetOwner(&entry);

    hosttest::SettingsSandbox sandbox;
    const std::string install = sandbox.root() + "install";
    ASSERT_TRUE(ZipFixture({"install", install}));
    SLightSetSDL set{};
    // A start value other than 0 shows the counting: the refused call and the successful one
    // together raise it by just one.
    set.m_lSerial = 4;
    EXPECT_FALSE(LightsBoneSet(&entry, &set)) << "console data";
    ASSERT_TRUE(DiscOpen(install.c_str()));
    ASSERT_TRUE(LightsBoneSet(&child, &set)) << "a child lights with its boned owner's set";
    EXPECT_EQ(set.m_lSerial, 5u);
    ASSERT_EQ(set.m_lCount, 3u);
    // Light i comes from rows 2i and 2i + 1. The environment is the third directional light, which
    // is why the environment flag stays 0 below.
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set.m_aLights[i].m_bType, eLightDirectional);
        EXPECT_EQ(0, std::memcmp(set.m_aLights[i].m_vAxis1, values[2 * i], sizeof(float) * 3));
        EXPECT_EQ(0, std::memcmp(set.m_aLights[i].m_vTypeColour, values[2 * i + 1], sizeof(float) * 3));
    }
    EXPECT_EQ(0, std::memcmp(set.m_vAmbient, values[6], sizeof(float) * 3));
    EXPECT_EQ(set.m_bEnvironment, 0);

    struct SCase {
        const char* name;
        uint8_t lightScale;
        int32_t marker;
        const char* rigid;
        bool expected;
    };
    // The first case passes, and each later one changes a single condition from it, so a refusal
    // has one cause.
    const SCase cases[] = {
        {"computed", 255, 0, nullptr, true},
        {"not computed yet", 255, -1, nullptr, false},
        {"light scale 0", 0, 0, nullptr, false},
        {"rigid static lights asked", 255, 0, "1", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        entry.m_nStaticShadow = c.lightScale;
        // Byte 44 is the fourth word of the first row (32 + 12), beside the direction. Marker 0
        // has the same bits as the 0.0f stored there before.
        std::memcpy(block + 44, &c.marker, 4);
        if (c.rigid)
            setenv("KELVANE_PC_RIGID_STATIC_LIGHTS", c.rigid, 1);
        else
            unsetenv("KELVANE_PC_RIGID_STATIC_LIGHTS");
        // Follows each change of the variable, so that a value read earlier is not used again.
        EnvSwitchForget();
        SLightSetSDL s{};
        EXPECT_EQ(LightsBoneSet(&entry, &s), c.expected);
    }
    unsetenv("KELVANE_PC_RIGID_STATIC_LIGHTS");
    EnvSwitchForget();
    // The disc is still open and the switch is unset, so the lack of bones is what refuses this
    // entry.
    ZGeomDrawEntry bare;
    EXPECT_FALSE(LightsBoneSet(&bare, &set)) << "no bones";
    DiscClose();
}

}  // namespace
