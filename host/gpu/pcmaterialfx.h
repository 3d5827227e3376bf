// The PC material extension record ("PMFX"): 320 little-endian bytes that follow a converted
// prim record of kind 0, 1 or 6 directly (at 72, 144 or 96) and carry the PC edition's material
// features for the renderer's PC material path. Texture fields are texture numbers of the
// scene's texture file (0 = none).
#pragma once

#include <cstddef>
#include <cstdint>

// Lays out the extension record so that it can be read in place: PcMaterialExtensionIn checks the
// tag and casts the address to SPcMaterialExtension, with no parsing step. The feature bits decide
// which fields MaterialTerms and VertexRows act on, and the kind decides what texture slots 5 and
// 6 hold. Flags, kinds and offsets are stored data, so a change here must be matched by the
// converted records. The assertions at the end stop the build when a member moves.
constexpr uint32_t kPcMaterialExtensionTag = 0x58464D50u;   // the bytes "PMFX"
// PcMaterialExtensionIn demands this many bytes between the extension's start and the end of its
// block: a prim of kind 0, with its extension at 72, needs at least 392 bytes.
constexpr uint32_t kPcMaterialExtensionSize = 320;

// Feature flags (offset 4).
enum : uint32_t {
    kPmfxNormalMap = 0x1,
    kPmfxSpecular = 0x2,
    kPmfxEnvironment = 0x4,
    kPmfxIllumination = 0x8,
    // Counts only for an unskinned standard material whose height texture was found; MaterialTerms
    // leaves its switch at 0 otherwise.
    kPmfxParallax = 0x10,
    kPmfxDetailNormal = 0x20,
    kPmfxBlended = 0x40,
    kPmfxWobble = 0x80,
    kPmfxFog = 0x100,
    kPmfxTwoSided = 0x200,
    kPmfxRimLight = 0x400,
    kPmfxSubSurface = 0x800,
    // Takes effect only together with kPmfxBlended; VertexRows tests both bits.
    kPmfxAlphaFade = 0x1000,
    kPmfxScroll = 0x2000,
    // With kind 2 or 3 this makes PcGlassEntry true, which sends the prim through the grouped
    // glass run.
    kPmfxRefraction = 0x4000,
    kPmfxPlanarReflection = 0x8000,
    kPmfxMirror = 0x10000,
    kPmfxMirrorMask = 0x20000,
};

// Extension kinds (offset 142).
enum : uint8_t {
    // The kind also reaches the programs as a float (row 10 and TechniqueVS), so the numbers are
    // shared with them as well as with the data.
    kPmfxKindStandard = 0,
    kPmfxKindGlow = 1,
    kPmfxKindGlass = 2,
    kPmfxKindGlassSurface = 3,
    kPmfxKindMirror = 4,
    kPmfxKindAnisotropic = 5,
};

// Members sit on their natural alignment, so the struct has no hidden padding and matches the
// bytes one for one.
struct SPcMaterialExtension {
    char m_aTag[4];                     // "PMFX"
    uint32_t m_lFeatures;
    uint16_t m_uNormalMap;
    uint16_t m_uSpecularMask;
    // Fetched through PcCubeForTexture, unlike the flat textures; with 0 the white cube takes its
    // place.
    uint16_t m_uEnvironment;
    uint16_t m_uReflectionMask;
    uint16_t m_uReflectionFallOff;
    uint16_t m_uIllumination;
    uint16_t m_uParallax;
    uint16_t m_uDetailNormal;
    float m_aBumpScale[2];
    float m_aDetailBumpScale[2];
    float m_aDetailTileFactor[2];
    // Only the first three floats are uploaded; the fourth place of the row carries the specular
    // power. The reflection, rim, sub-surface, refraction and anisotropic colours share their rows
    // with a scalar in the same way.
    float m_aSpecularColor[4];
    float m_fSpecularPower;
    float m_fSpecularLevel;
    float m_aReflectionColor[4];
    float m_fReflectionLevel;
    // Copied with all four floats, unlike the other colours.
    float m_aIlluminationColor[4];
    float m_fParallaxScale;
    float m_fParallaxBias;
    float m_fOpacity;
    float m_aWobble[4];                 // wave length, U speed, V speed, position amplitude
    float m_fWobbleNormalAmplitude;
    // Read for skinned standard materials only, where it takes the slot that illumination has on
    // static prims.
    uint16_t m_uTranslucency;
    uint8_t m_uKind;
    uint8_t m_uBlendCode;               // 0 none, 1 premultiplied, 2 one minus source colour
    float m_aRimLightColor[4];
    float m_fRimLightPower;
    float m_fRimLightStrength;
    float m_aSubSurfaceColor[4];
    float m_fSubSurfaceTransparency;
    float m_aFadeDistance[4];
    float m_aFadeAngle[4];
    // Texture repeats per second for U and V: 0.25 comes back to its start after four seconds.
    float m_aScrollSpeed[2];
    uint16_t m_uRefractionMask;
    uint16_t m_uPlanarReflectionMask;
    uint16_t m_uMirrorMask;
    uint16_t m_uMirrorColor;
    uint16_t m_uAnisotropy;
    // Fills bytes 238 and 239 so that the next float starts at 240.
    uint16_t m_uPad238;
    float m_fRefractionScale;
    float m_aRefractionColor[4];
    float m_fPlanarReflectionScale;
    float m_aPlanarReflectionColor[4];
    float m_fFresnelMin;
    float m_fFresnelMax;
    float m_fFresnelPower;
    float m_aMirrorBumpScale[2];
    float m_aAnisotropicColor[4];
    // MaterialTerms reads the normal map's modes at bit 4, the specular mask's at 8, the
    // reflection mask's at 12, slot 5's at 16, slot 6's at 20 and the detail normal's at 24.
    uint32_t m_lAddressModes;           // four bits per texture: two for U, two for V
};

static_assert(sizeof(SPcMaterialExtension) == kPcMaterialExtensionSize);
static_assert(offsetof(SPcMaterialExtension, m_lFeatures) == 4);
static_assert(offsetof(SPcMaterialExtension, m_uNormalMap) == 8);
static_assert(offsetof(SPcMaterialExtension, m_uDetailNormal) == 22);
static_assert(offsetof(SPcMaterialExtension, m_aBumpScale) == 24);
static_assert(offsetof(SPcMaterialExtension, m_aDetailBumpScale) == 32);
static_assert(offsetof(SPcMaterialExtension, m_aDetailTileFactor) == 40);
static_assert(offsetof(SPcMaterialExtension, m_aSpecularColor) == 48);
static_assert(offsetof(SPcMaterialExtension, m_fSpecularPower) == 64);
static_assert(offsetof(SPcMaterialExtension, m_fSpecularLevel) == 68);
static_assert(offsetof(SPcMaterialExtension, m_aReflectionColor) == 72);
static_assert(offsetof(SPcMaterialExtension, m_fReflectionLevel) == 88);
static_assert(offsetof(SPcMaterialExtension, m_aIlluminationColor) == 92);
static_assert(offsetof(SPcMaterialExtension, m_fParallaxScale) == 108);
static_assert(offsetof(SPcMaterialExtension, m_fParallaxBias) == 112);
static_assert(offsetof(SPcMaterialExtension, m_fOpacity) == 116);
static_assert(offsetof(SPcMaterialExtension, m_aWobble) == 120);
static_assert(offsetof(SPcMaterialExtension, m_fWobbleNormalAmplitude) == 136);
static_assert(offsetof(SPcMaterialExtension, m_uTranslucency) == 140);
static_assert(offsetof(SPcMaterialExtension, m_uKind) == 142);
// The two single bytes at 142 and 143 end on a multiple of four, so the rim colour follows without
// a gap.
static_assert(offsetof(SPcMaterialExtension, m_uBlendCode) == 143);
static_assert(offsetof(SPcMaterialExtension, m_aRimLightColor) == 144);
static_assert(offsetof(SPcMaterialExtension, m_fRimLightPower) == 160);
static_assert(offsetof(SPcMaterialExtension, m_fRimLightStrength) == 164);
static_assert(offsetof(SPcMaterialExtension, m_aSubSurfaceColor) == 168);
static_assert(offsetof(SPcMaterialExtension, m_fSubSurfaceTransparency) == 184);
static_assert(offsetof(SPcMaterialExtension, m_aFadeDistance) == 188);
static_assert(offsetof(SPcMaterialExtension, m_aFadeAngle) == 204);
static_assert(offsetof(SPcMaterialExtension, m_aScrollSpeed) == 220);
static_assert(offsetof(SPcMaterialExtension, m_uRefractionMask) == 228);
static_assert(offsetof(SPcMaterialExtension, m_uPlanarReflectionMask) == 230);
static_assert(offsetof(SPcMaterialExtension, m_uMirrorMask) == 232);
static_assert(offsetof(SPcMaterialExtension, m_uMirrorColor) == 234);
static_assert(offsetof(SPcMaterialExtension, m_uAnisotropy) == 236);
static_assert(offsetof(SPcMaterialExtension, m_fRefractionScale) == 240);
static_assert(offsetof(SPcMaterialExtension, m_aRefractionColor) == 244);
static_assert(offsetof(SPcMaterialExtension, m_fPlanarReflectionScale) == 260);
static_assert(offsetof(SPcMaterialExtension, m_aPlanarReflectionColor) == 264);
static_assert(offsetof(SPcMaterialExtension, m_fFresnelMin) == 280);
static_assert(offsetof(SPcMaterialExtension, m_fFresnelMax) == 284);
static_assert(offsetof(SPcMaterialExtension, m_fFresnelPower) == 288);
static_assert(offsetof(SPcMaterialExtension, m_aMirrorBumpScale) == 292);
static_assert(offsetof(SPcMaterialExtension, m_aAnisotropicColor) == 300);
// The last member: 316 plus its four bytes gives the 320 of the record size.
static_assert(offsetof(SPcMaterialExtension, m_lAddressModes) == 316);
