// Draw set-ups and PC material extension records from PC materials.
#include "host/pcdata/pcdrawsetup.h"

#include "host/pcdata/pcmaterials.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns materials into draw set-ups and extension records and compares the resulting bits and
// fields with exact values. Material gives a plain baseline and each case changes a few fields of
// it, so a difference in the result can be traced to those fields. DrawSetupOf sets the
// process-wide shading switch before each set-up because the mirror flag and the extension record
// depend on it; tests that turn it on turn it off again at their end. The kit test covers the same
// path starting from a parsed material member.
SPcMaterial Material(const char* name, uint8_t kind)
{
    SPcMaterial m = {};
    m.present = 1;
    m.kind = kind;
    SDL_strlcpy(m.name, name, sizeof m.name);
    // This value does not show unless alphaTest is set: the cases without the test expect the
    // default 128, while Fence, with the test on and 255, expects 127.
    m.alphaRef = 254;
    // With fog off the mode gains bit 20, as the "fog off" case shows, so the baseline keeps it
    // on.
    m.fogEnable = 1;
    m.opacity = 1.0f;
    return m;
}

SDrawSetup DrawSetupOf(const SPcMaterial* m, uint8_t destination, uint32_t mode, bool shading)
{
    PcPrimsSetPcShading(shading);
    // Left uninitialised, so the checks rely on MakeDrawSetup writing each field they read.
    SDrawSetup s;
    MakeDrawSetup(m, destination, mode, &s);
    return s;
}

TEST(PcDrawSetup, WorkedCases)
{
    // No material, bit 23 set: bits 4, 7 and 11 join it; default colour and reference.
    SDrawSetup s = DrawSetupOf(nullptr, 0, 0x00800000, false);
    EXPECT_EQ(s.m_lMode, 0x00800890u);
    EXPECT_EQ(s.m_lBaseColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.m_uAlphaRef, 128);
    EXPECT_EQ(s.m_bUntextured, 1);
    // Destination 0x09 loses bit 3 and sets no bit 31; 0x01 sets it. Bits 13, 18, 22 go.
    s = DrawSetupOf(nullptr, 0x09, 0x00442000, false);
    EXPECT_EQ(s.m_uDestination, 0x01);
    EXPECT_EQ(s.m_lMode, 0x10u);
    // The call above ended with the same destination 0x01 but without bit 31, so that bit is
    // decided from the destination as passed in, before bit 3 is removed.
    EXPECT_EQ(DrawSetupOf(nullptr, 0x01, 0, false).m_lMode, 0x80000010u);

    struct SCase {
        const char* what;
        SPcMaterial m;
        bool shading;
        uint32_t mode;
        uint32_t colour;
        uint8_t alphaRef, dot3, normalMap, extension, mirror;
    };
    // Has the same kind and bump fields as Brick below and differs only in name. The name wins:
    // the mode is 0x1 without bit 4, and no normal map is set even with shading on.
    SPcMaterial inside = Material("wall_insidebound_01", 1);
    inside.BumpEnabled = 1;
    inside.mapNormal = 5;
    inside.mapDiffuse = 2;
    SPcMaterial add = Material("Sparks", 1);
    add.blendMode = 3;
    // The opacity lands in the top byte of the colour: 0.5 * 255 = 127.5, cut to 0x7F, gives
    // 0x7FFFFFFF.
    add.opacity = 0.5f;
    SPcMaterial testing = Material("Fence", 1);
    testing.alphaTest = 1;
    testing.alphaRef = 255;
    SPcMaterial bump = Material("Brick", 1);
    bump.BumpEnabled = 1;
    bump.mapNormal = 5;
    bump.mapDiffuse = 2;
    // A copy of Brick that differs only in its blend mode: the mode gains bit 9 (0x210), and the
    // normal map and m_bDot3 are dropped.
    SPcMaterial bumpBlended = bump;
    bumpBlended.blendMode = 1;
    SPcMaterial mirror = Material("Mirror", 5);
    SPcMaterial fogless = Material("Far", 0);
    fogless.fogEnable = 0;
    // The columns after the name are the material, the shading switch, then the expected values in
    // SCase's order. The extension column is m_bExtension alone, so both Brick rows read the same;
    // m_bDot3Extension is checked in the kit test.
    const SCase cases[] = {
        {"inside bound", inside, true, 0x1, 0xFFFFFFFF, 128, 0, 0, 0, 0},
        {"ADD at half opacity", add, false, 0x40013, 0x7FFFFFFF, 128, 0, 0, 0, 0},
        {"alpha test 255", testing, false, 0x10, 0xFFFFFFFF, 127, 0, 0, 0, 0},
        {"bump, shading off", bump, false, 0x10, 0xFFFFFFFF, 128, 1, 5, 0, 0},
        {"bump, shading on", bump, true, 0x10, 0xFFFFFFFF, 128, 1, 5, 0, 0},
        {"bump blended, shading off", bumpBlended, false, 0x210, 0xFFFFFFFF, 128, 0, 0, 0, 0},
        {"mirror, shading on", mirror, true, 0x10010, 0xFFFFFFFF, 128, 0, 0, 1, 1},
        {"mirror, shading off", mirror, false, 0x10, 0xFFFFFFFF, 128, 0, 0, 0, 0},
        {"fog off", fogless, false, 0x100010, 0xFFFFFFFF, 128, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        s = DrawSetupOf(&c.m, 0, 0, c.shading);
        EXPECT_EQ(s.m_lMode, c.mode);
        EXPECT_EQ(s.m_lBaseColor, c.colour);
        EXPECT_EQ(s.m_uAlphaRef, c.alphaRef);
        EXPECT_EQ(s.m_bDot3, c.dot3);
        EXPECT_EQ(s.m_uNormalMap, c.normalMap);
        EXPECT_EQ(s.m_bExtension, c.extension);
        EXPECT_EQ(s.m_bMirror, c.mirror);
        // The tag is four characters without a terminator, hence the explicit length. It is read
        // only when m_bExtension is set, since the record need not be filled otherwise.
        EXPECT_EQ(s.m_bExtension ? std::string(s.m_Extension.m_aTag, 4) : "", c.extension ? "PMFX" : "");
    }
    // The switch outlives the test, and the loop may have left it on.
    PcPrimsSetPcShading(false);
}

TEST(PcDrawSetup, ExtensionRecordFields)
{
    SPcMaterial m = Material("Skin", 3);
    m.BumpEnabled = 1;
    m.mapNormal = 11;
    m.ParallaxEnabled = 1;
    m.mapParallax = 12;
    m.SpecularEnabled = 1;
    m.mapSpecularMask = 13;
    m.SubSurfaceEnabled = 1;
    m.mapTranslucency = 14;
    m.translucencyAddress = 9;
    m.illuminationAddress = 1;
    m.parallaxAddress = 4;
    m.diffuseAddress = 2;
    m.RimLightingEnabled = 1;
    m.blendMode = 6;
    m.cullMode = 2;
    m.fRimLightStrength = 0.75f;
    m.v4AnisoColor[2] = 0.5f;
    SPcMaterialExtension r;
    MakePcMaterialFx(m, true, &r);
    EXPECT_EQ(0, std::memcmp(r.m_aTag, "PMFX", 4));
    // kPmfxFog comes from the baseline's fogEnable, kPmfxBlended from blend mode 6 and
    // kPmfxTwoSided from cull mode 2.
    EXPECT_EQ(r.m_lFeatures, kPmfxNormalMap | kPmfxSpecular | kPmfxParallax | kPmfxBlended | kPmfxFog | kPmfxTwoSided |
                                 kPmfxRimLight | kPmfxSubSurface);
    EXPECT_EQ(r.m_uNormalMap, 11);
    EXPECT_EQ(r.m_uParallax, 12);
    EXPECT_EQ(r.m_uSpecularMask, 13);
    EXPECT_EQ(r.m_uTranslucency, 14);
    EXPECT_EQ(r.m_uKind, kPmfxKindStandard);
    EXPECT_EQ(r.m_uBlendCode, 1);
    // Four bits for each address: diffuse 2 at bit 0, translucency 9 at bit 16 and parallax 4 at
    // bit 20, together 0x00490002. The illumination address 1 leaves no trace in the word.
    EXPECT_EQ(r.m_lAddressModes, 0x2u | 0x9u << 16 | 0x4u << 20);
    EXPECT_FLOAT_EQ(r.m_fRimLightStrength, 0.75f);
    EXPECT_FLOAT_EQ(r.m_aAnisotropicColor[2], 0.5f);
    float bytes164;
    // Pins the rim light strength to byte 164 of the record, so a field added or moved in front of
    // it fails here. The copy avoids reading a float through a byte pointer.
    std::memcpy(&bytes164, reinterpret_cast<const uint8_t*>(&r) + 164, 4);
    EXPECT_FLOAT_EQ(bytes164, 0.75f);

    SPcMaterial glass = Material("Glass", 4);
    glass.refraction2DMaskAddress = 5;
    glass.mirrorColorAddress = 3;
    MakePcMaterialFx(glass, false, &r);
    EXPECT_EQ(r.m_uKind, kPmfxKindGlass);
    // For glass, bits 16 to 19 carry the refraction mask's address instead of the translucency's,
    // and the mirror colour's address 3 is left out.
    EXPECT_EQ(r.m_lAddressModes, 0x5u << 16);
}

// Materials written by the scene kit's material writer, parsed and set up.
TEST(PcDrawSetup, FromAKitMaterialMember)
{
    kvntest::TempDir dir;
    kvntest::SProcessOptions options;
    options.input = R"([
        {"name": "Sparks", "blend": "ADD", "opacity": 0.5, "textures": {"mapDiffuse": 4}},
        {"name": "Hall_Mirror", "class": "Mirror", "textures": {"mapDiffuse": [7, "MIRRORED", "CLAMP"]}},
        {"name": "Brick", "bools": {"BumpEnabled": 1}, "textures": {"mapNormal": 5, "mapDiffuse": 2},
         "alpha_test": 1, "alpha_ref": 255, "fog": 0, "cull": "OneSided"}
    ])";
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/pcmaterialmember.py"), dir / "kit.mat"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    kvntest::ReadFile(dir / "kit.mat", &member);
    SPcMaterials table;
    char error[128];
    ASSERT_TRUE(PcParseMaterials(reinterpret_cast<const uint8_t*>(member.data()), member.size(), &table, error,
                                 sizeof error))
        << error;
    // The index is the material's position in the JSON list above.
    const SPcMaterial* sparks = PcFindMaterial(&table, 0);
    const SPcMaterial* mirror = PcFindMaterial(&table, 1);
    const SPcMaterial* brick = PcFindMaterial(&table, 2);
    ASSERT_TRUE(sparks && mirror && brick);
    SDrawSetup s = DrawSetupOf(sparks, 0, 0, false);
    EXPECT_EQ(s.m_lMode, 0x40013u);
    EXPECT_EQ(s.m_lBaseColor, 0x7FFFFFFFu);
    EXPECT_EQ(s.m_uTexture, 4);
    s = DrawSetupOf(mirror, 0, 0, true);
    // This is the hand-made mirror's 0x10010 plus bits 14 and 15.
    EXPECT_EQ(s.m_lMode, 0x1C010u);   // U mirrored and V clamped: both not tiled
    EXPECT_EQ(s.m_bMirror, 1);
    EXPECT_EQ(s.m_Extension.m_uKind, kPmfxKindMirror);
    EXPECT_EQ(s.m_Extension.m_lAddressModes, 0x6u);
    s = DrawSetupOf(brick, 0, 0, true);
    EXPECT_EQ(s.m_lMode, 0x04100010u);
    EXPECT_EQ(s.m_uAlphaRef, 127);
    EXPECT_EQ(s.m_bDot3, 1);
    EXPECT_EQ(s.m_bDot3Extension, 1);
    // Fog is 0 in this material, so kPmfxFog is absent here although the Skin record has it.
    EXPECT_EQ(s.m_Extension.m_lFeatures, kPmfxNormalMap);
    PcFreeMaterials(&table);
    PcPrimsSetPcShading(false);
}

TEST(PcDrawSetup, TraceLine)
{
    // KVN_OWN_PROCESS: the trace filter is read once per process.
    SDL_setenv_unsafe("KELVANE_TRACE_MATERIAL", "GLASS", 1);
    // The filter "GLASS" has to match inside the name and in any letter case for this material to
    // be traced.
    SPcMaterial m = Material("WindowGlass_2", 4);
    testing::internal::CaptureStderr();
    DrawSetupOf(&m, 0, 0, false);
    SPcMaterial other = Material("Brick", 1);
    DrawSetupOf(&other, 0, 0, false);
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 is a starts-with test: the trace line must be the first thing written
    // to stderr.
    EXPECT_EQ(err.rfind("material WindowGlass_2: class 4, blend 0, opacity 1.000", 0), 0u) << err;
    EXPECT_EQ(err.find("Brick"), std::string::npos);
}

}  // namespace
