// PC material records without a GPU: where the PMFX record is found (and where it is not: after
// kind 4, past the end of its block, without PC data), the cube's face order and level count,
// which extensions the skin set-up takes, the unlit extended vertex, the vertex rows and the
// instance hash.
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/primhandles.h"
#include "host/disc.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/pcmaterial.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/texturedecode.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pcmaterialtest {

// Each test takes its handles at its own distance from this base: 0-7 for the table of cases, then
// 20 and 30. A new case or test must keep clear of the ranges in use.
constexpr uint32_t kFirstHandle = 40000;

// A folder with a scene archive counts as a PC installation while the disc is open on it.
class PcInstall {
public:
    PcInstall()
    {
        SDL_CreateDirectory((m_Dir / "Scenes").c_str());
        if (SDL_IOStream* archive = SDL_IOFromFile((m_Dir / "Scenes/TeskerAshenTally.ZIP").c_str(), "wb"))
            SDL_CloseIO(archive);
        // The result is kept in a field because a constructor cannot use ASSERT_TRUE. Each test
        // checks m_bOpen first, as without an open disc every lookup would give null and the
        // negative cases would pass for the wrong reason.
        m_bOpen = DiscOpen(m_Dir.path().c_str());
    }
    // The destructor body runs before m_Dir is destroyed, so the disc is closed while its folder
    // still exists.
    ~PcInstall() { DiscClose(); }
    bool m_bOpen = false;

private:
    kvntest::TempDir m_Dir;
};

// A prim record of `kind` whose block is `bytes` long, "PMFX" written at `tagAt`; the block is
// put in the handle table.
struct SRecordBlock {
    std::vector<unsigned char> m_Bytes;
    uint32_t m_lHandle = 0;
    SRecordBlock(uint16_t kind, uint32_t bytes, uint32_t tagAt, uint32_t handle) : m_Bytes(bytes, 0), m_lHandle(handle)
    {
        std::memcpy(m_Bytes.data() + 2, &kind, 2);
        // The tag is left out when it would not fit. A block of 76 bytes with the tag at 72 just
        // holds it.
        if (tagAt + 4 <= bytes)
            std::memcpy(m_Bytes.data() + tagAt, "PMFX", 4);
        g_apPrimHandleToPointerTable[handle] = m_Bytes.data();
        g_alPrimHandleToSizeTable[handle] = bytes;
    }
    ~SRecordBlock()
    {
        g_apPrimHandleToPointerTable[m_lHandle] = nullptr;
        g_alPrimHandleToSizeTable[m_lHandle] = 0;
    }
    const SPrims* Prim() const { return reinterpret_cast<const SPrims*>(m_Bytes.data()); }
};

TEST(PcMaterialExtension, FoundOnlyBehindItsKindsRecordAndInsideTheBlock)
{
    PcInstall install;
    ASSERT_TRUE(install.m_bOpen);
    // Drops what the lookup remembers of earlier blocks, whose memory may have been freed and used
    // again since.
    PcMaterialBlocksForget();
    struct SCase {
        const char* name;
        uint16_t kind;
        uint32_t bytes;
        uint32_t tagAt;
        bool found;
    } const cases[] = {
        {"kind 0 at 72", 0, 72 + 320, 72, true},
        {"kind 1 at 144", 1, 144 + 320, 144, true},
        {"kind 6 at 96", 6, 96 + 320, 96, true},
        {"kind 4 never, even right behind its 80 bytes", 4, 80 + 320, 80, false},
        {"kind 4 never at 72", 4, 72 + 320, 72, false},
        {"kind 0 with the tag elsewhere", 0, 96 + 320, 96, false},
        {"kind 0 whose block ends one byte short of the record", 0, 72 + 319, 72, false},
        {"kind 0 whose block holds the tag only", 0, 76, 72, false},
    };
    uint32_t handle = kFirstHandle;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SRecordBlock block(c.kind, c.bytes, c.tagAt, handle++);
        const SPcMaterialExtension* ext = PcMaterialExtension(block.Prim());
        EXPECT_EQ(ext != nullptr, c.found);
        if (ext)
            EXPECT_EQ(reinterpret_cast<const unsigned char*>(ext), block.m_Bytes.data() + c.tagAt);
        EXPECT_EQ(Extension(block.Prim()), ext);
    }
    // A record not in any block of the store has no extension.
    std::vector<unsigned char> loose(72 + 320, 0);
    std::memcpy(loose.data() + 72, "PMFX", 4);
    EXPECT_EQ(PcMaterialExtension(reinterpret_cast<const SPrims*>(loose.data())), nullptr);
}

TEST(PcMaterialExtension, NeverWithoutPcData)
{
    // Closes whatever an earlier test may have left open; this case depends on there being no PC
    // data.
    DiscClose();
    PcMaterialBlocksForget();
    SRecordBlock block(0, 72 + 320, 72, kFirstHandle + 20);
    EXPECT_EQ(PcMaterialExtension(block.Prim()), nullptr);
    // The record is there all the same.
    EXPECT_NE(PcMaterialExtensionIn(block.m_Bytes.data(), uint32_t(block.m_Bytes.size())), nullptr);
}

TEST(PcMaterialExtension, ARecordInsideALargerBlockIsBoundedByTheBlocksEnd)
{
    PcInstall install;
    ASSERT_TRUE(install.m_bOpen);
    PcMaterialBlocksForget();
    // Two records in one block: the second's extension must end within the block.
    SRecordBlock block(0, 200 + 72 + 320, 72, kFirstHandle + 30);
    const uint16_t kind = 0;
    std::memcpy(block.m_Bytes.data() + 200 + 2, &kind, 2);
    std::memcpy(block.m_Bytes.data() + 200 + 72, "PMFX", 4);
    const auto* second = reinterpret_cast<const SPrims*>(block.m_Bytes.data() + 200);
    EXPECT_NE(PcMaterialExtension(second), nullptr);
    EXPECT_EQ(PcMaterialBlockBytes(second), 72u + 320u);
    // One byte less leaves 391 behind the second record. The size table must be updated and the
    // remembered blocks dropped, or the lookup would still work with the old end.
    block.m_Bytes.resize(200 + 72 + 319);
    g_alPrimHandleToSizeTable[block.m_lHandle] = uint32_t(block.m_Bytes.size());
    g_apPrimHandleToPointerTable[block.m_lHandle] = block.m_Bytes.data();
    PcMaterialBlocksForget();
    EXPECT_EQ(PcMaterialExtension(reinterpret_cast<const SPrims*>(block.m_Bytes.data() + 200)), nullptr);
}

TEST(PcMaterialCube, FacesGoToTheirLayersAndTheCubeTakesTheFewestLevels)
{
    const uint32_t faces[6] = {10, 11, 12, 13, 14, 15};
    uint32_t layers[6];
    PcCubeLayerFaces(faces, layers);
    // Each face number is 10 plus its index, so the layers take faces 3, 2, 4, 5, 1 and 0 in that
    // order.
    const uint32_t expected[6] = {13, 12, 14, 15, 11, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(layers[i], expected[i]) << "layer " << i;
    const uint32_t levels[6] = {8, 6, 8, 8, 8, 8};
    // The smallest count wins, 6 here, so that each level of the cube exists in every face. The
    // second case shows the upper limit: six faces of 13 levels still give 12.
    EXPECT_EQ(PcCubeLevels(levels), 6u);
    const uint32_t many[6] = {13, 13, 13, 13, 13, 13};
    EXPECT_EQ(PcCubeLevels(many), 12u);

    STextureImageSDL images[6] = {};
    for (STextureImageSDL& i : images) {
        i.lWidth = i.lHeight = 128;
        i.lLevels = 8;
    }
    EXPECT_TRUE(PcCubeFacesFit(images));
    images[3].lHeight = 64;
    EXPECT_FALSE(PcCubeFacesFit(images)) << "a 128 x 64 fourth face";
    // The height is restored first, so the next check fails because of face 5 alone. That face is
    // square, which shows that being square is not enough: all six must share one size.
    images[3].lHeight = 128;
    images[5].lWidth = images[5].lHeight = 64;
    EXPECT_FALSE(PcCubeFacesFit(images)) << "a face of another side";
}

TEST(PcMaterialSkin, TheSkinSetUpTakesGlassAlwaysAndStandardOnlyWithNormalOrEnvironmentMaps)
{
    struct SCase {
        const char* name;
        uint8_t kind;
        uint32_t flags;
        bool taken;
    } const cases[] = {
        {"standard, specular only", kPmfxKindStandard, kPmfxSpecular, false},
        {"standard, normal map", kPmfxKindStandard, kPmfxNormalMap | kPmfxSpecular, true},
        {"standard, environment", kPmfxKindStandard, kPmfxEnvironment, true},
        {"glass, nothing", kPmfxKindGlass, 0, true},
        {"glass, normal map", kPmfxKindGlass, kPmfxNormalMap, true},
        {"glow, normal map", kPmfxKindGlow, kPmfxNormalMap, false},
        {"mirror, environment", kPmfxKindMirror, kPmfxEnvironment, false},
    };
    for (const SCase& c : cases) {
        // The tag stays zero: the decision rests on kind and features, and the caller must have
        // found a valid extension beforehand.
        SPcMaterialExtension ext{};
        ext.m_uKind = c.kind;
        ext.m_lFeatures = c.flags;
        EXPECT_EQ(PcSkinTakesExtension(&ext), c.taken) << c.name;
    }
}

TEST(PcMaterialVertices, UnlitVerticesGetAmbient128AndNoDiffuseAndLitOnesTheSplitLight)
{
    SPrimDecodeVertex v{};
    v.m_vPosition[2] = 5.0f;
    // Deliberately not of unit length, so the check for 1 below shows that the normal is
    // normalised on the way out.
    v.m_vNormal[1] = 2.0f;
    v.m_vTangent[0] = 0.5f;
    v.m_vTangent2[2] = -0.25f;
    v.m_vTexture[0] = 0.75f;
    const uint8_t colour[4] = {1, 2, 3, 4};
    std::memcpy(v.m_aColor, colour, 4);
    SPcMaterialVertexSDL out{};
    // A null lighting pointer means unlit: the light arrives as ambient 128 with black diffuse,
    // and the direction is filled with the normal so that it is still a unit vector.
    PcMaterialFillVertices(&v, 1, nullptr, &out);
    const uint8_t ambient[4] = {128, 128, 128, 255}, diffuse[4] = {0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(out.m_aAmbient, ambient, 4), 0);
    EXPECT_EQ(std::memcmp(out.m_aDiffuse, diffuse, 4), 0);
    EXPECT_FLOAT_EQ(out.m_vNormal[1], 1.0f) << "normalised";
    EXPECT_FLOAT_EQ(out.m_vLight[1], 1.0f) << "the normal stands for the light";
    EXPECT_FLOAT_EQ(out.m_vPosition[3], 1.0f);
    EXPECT_FLOAT_EQ(out.m_vTangent[0], 0.5f) << "the tangent frame as decoded";
    EXPECT_FLOAT_EQ(out.m_vTangent2[2], -0.25f);
    EXPECT_EQ(std::memcmp(out.m_aColor, colour, 4), 0);

    // One far omni light, no environment: ambient 0, diffuse the light's colour (the split
    // light scales it back by 1 / cos), the direction towards the light.
    SLightSetSDL set{};
    set.m_lCount = 1;
    SLightSetEntrySDL& l = set.m_aLights[0];
    l.m_bType = eLightOmni;
    // The direction to the light is (0.6, 0.8, 0) and the normal is (0, 1, 0), so the cosine is
    // 0.8. Plain lighting would give 80, 120, 160; divided by 0.8 that is 100, 150, 200 again,
    // leaving the cosine to be applied later with the bent normal.
    l.m_vPosition[0] = 60000.0f;
    l.m_vPosition[1] = 80000.0f;
    l.m_vTypeColour[0] = 100.0f;
    l.m_vTypeColour[1] = 150.0f;
    l.m_vTypeColour[2] = 200.0f;
    l.m_fIntensity = 1.0f;
    l.m_fBase = 1.0f;
    ZMatrix identity{};
    mreset(identity.m_Mat);
    SStaticLightingSDL lighting;
    LightsStaticSetup(&set, &identity, &lighting);
    v.m_vPosition[2] = 0.0f;
    PcMaterialFillVertices(&v, 1, &lighting, &out);
    EXPECT_EQ(out.m_aAmbient[0], 0);
    EXPECT_NEAR(out.m_aDiffuse[0], 100, 1);
    EXPECT_NEAR(out.m_aDiffuse[1], 150, 1);
    EXPECT_NEAR(out.m_aDiffuse[2], 200, 1);
    EXPECT_NEAR(out.m_vLight[0], 0.6f, 1e-3f);
    EXPECT_NEAR(out.m_vLight[1], 0.8f, 1e-3f);
}

TEST(PcMaterialRows, VertexRowsCarryWobbleFadeAndScrollOnlyWithTheirFlags)
{
    SPcMaterialExtension ext{};
    ext.m_uKind = kPmfxKindGlassSurface;
    for (int i = 0; i < 4; ++i) {
        // Each element gets a different value, so a row copied from the wrong field or in the
        // wrong order is noticed: wobble 1-4, distances 10-13, angles 20-23.
        ext.m_aWobble[i] = float(i + 1);
        ext.m_aFadeDistance[i] = float(10 + i);
        ext.m_aFadeAngle[i] = float(20 + i);
    }
    ext.m_aScrollSpeed[0] = 0.25f;
    SDrawUniformsSDL block{};
    VertexRows(&ext, &block);
    const SPcMaterialRowsSDL* r = PcMaterialRows(&block);
    EXPECT_EQ(r->Wobble[0], 0.0f) << "no wobble without its flag";
    // The fade distances and angles are written whatever the flags say. TechniqueVS[1] is the
    // switch that turns the fade on, while the wobble row itself is zeroed without its flag.
    EXPECT_EQ(r->FadeDist[1], 11.0f);
    EXPECT_EQ(r->FadeAngle[3], 23.0f);
    EXPECT_EQ(r->TechniqueVS[0], 3.0f);
    EXPECT_EQ(r->TechniqueVS[1], 0.0f) << "fade needs blended and alpha fade";
    EXPECT_EQ(r->TechniqueVS[2], 0.0f) << "no scrolling without its flag";
    ext.m_lFeatures = kPmfxWobble | kPmfxBlended | kPmfxAlphaFade;
    VertexRows(&ext, &block);
    EXPECT_EQ(r->Wobble[3], 4.0f);
    EXPECT_EQ(r->TechniqueVS[1], 1.0f);
    // Rows live at byte 128 of the block.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(r) - reinterpret_cast<const unsigned char*>(&block), 128);
    // Scroll offsets are the fractional part of time x speed.
    EXPECT_FLOAT_EQ(PcMaterialScroll(10.0, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(PcMaterialScroll(3.0, -0.25f), 0.25f);
}

TEST(PcMaterialHash, TheInstanceHashFollowsLightsAndPlacement)
{
    SLightSetSDL set{};
    ZMatrix m{};
    mreset(m.m_Mat);
    const uint32_t first = PcMaterialInstanceHash(&set, &m);
    EXPECT_EQ(PcMaterialInstanceHash(&set, &m), first);
    m.m_Pos[0] = 1.0f;
    const uint32_t moved = PcMaterialInstanceHash(&set, &m);
    EXPECT_NE(moved, first);
    // The matrix keeps its moved position and the result is compared with `moved`, so the
    // difference comes from the light count alone.
    set.m_lCount = 1;
    EXPECT_NE(PcMaterialInstanceHash(&set, &m), moved);
}

}  // namespace pcmaterialtest
