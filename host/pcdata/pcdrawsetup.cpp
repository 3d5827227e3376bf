// Draw set-ups and PC material extension records from PC materials.
#include "host/pcdata/pcdrawsetup.h"

#include "host/pcdata/pcmaterials.h"

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstring>

namespace {

// Turns one PC material into the draw set-up of a console primitive and, where plain console
// drawing cannot express it, into an extension record stored inside that set-up. MakeDrawSetup
// translates mode bits, colour and alpha first, then tries the bump-mapped route, and only if that
// made no record does it consider the general one. Both routes fill the record through
// MakePcMaterialFx. The shading switch is shared atomic state that has to be set before materials
// are converted, since set-ups already made do not change with it.
SDL_AtomicInt s_PcShading;

// Values of a PC material's kind. The unnamed ones between 5 and 12 fall to the defaults:
// ExtensionKind treats them as standard, and MakeDrawSetup gives them no record.
enum : uint8_t {
    kStandard = 1,
    kGlow = 2,
    kSkinCloth = 3,
    kGlass = 4,
    kMirror = 5,
    kGlassSurface = 12,
    kAnisotropic = 13,
};

// Case-insensitive (A-Z folded) substring test; an empty needle matches.
bool ContainsNoCase(const char* text, const char* needle)
{
    // Each start position is tried, the terminator included, and a match is tested before the end
    // of text, so an empty text still matches an empty needle. The p[k] test keeps the comparison
    // from running past the text.
    const size_t n = std::strlen(needle);
    for (const char* p = text;; ++p) {
        size_t k = 0;
        while (k < n && p[k] && SDL_tolower((unsigned char)p[k]) == SDL_tolower((unsigned char)needle[k]))
            ++k;
        if (k == n)
            return true;
        if (!*p)
            return false;
    }
}

// Gives the mode bits of a non-zero blend mode. Modes 3 and 5 share their bits, as do 4 and 6, so
// the result cannot be turned back into the mode; unknown values are drawn like mode 1.
uint32_t BlendBits(uint8_t blendMode)
{
    switch (blendMode) {
    case 1: return 0x200;
    case 2: return 0x300;
    case 3: return 0x40002;
    case 4: return 0x102;
    case 5: return 0x40002;
    case 6: return 0x102;
    case 7: return 0x40200;
    case 8: return 0x42000;
    default: return 0x200;
    }
}

uint8_t ExtensionKind(uint8_t kind)
{
    switch (kind) {
    case kGlow: return kPmfxKindGlow;
    case kGlass: return kPmfxKindGlass;
    case kMirror: return kPmfxKindMirror;
    case kGlassSurface: return kPmfxKindGlassSurface;
    case kAnisotropic: return kPmfxKindAnisotropic;
    default: return kPmfxKindStandard;
    }
}

// Clamps before converting, because casting an out-of-range float to an integer is undefined. The
// negated test also sends NaN to 0. Fractions are cut off: 0.5 * 255 = 127.5 gives 127.
uint32_t Channel(float product)
{
    if (!(product > 0))
        return 0;
    if (product >= 255)
        return 255;
    return uint32_t(product);
}

// Both switches must be exactly 1, and a speed of zero on both axes counts as no scrolling, so a
// still material gets no record on this account.
bool ScrollOn(const SPcMaterial& m)
{
    return m.ScrollEnabled == 1 && m.scrollPresent == 1 && (m.scrollSpeed[0] != 0 || m.scrollSpeed[1] != 0);
}

bool EnvironmentOn(const SPcMaterial& m)
{
    return m.ReflectionEnabled == 1 && m.mapEnvironment != 0;
}

// The value of KELVANE_TRACE_MATERIAL, read once; null when unset.
const char* TraceFilter()
{
    // The text is duplicated so that later changes to the environment cannot invalidate it. The
    // copy is kept for the life of the process.
    static const char* s_pFilter = [] {
        const char* value = SDL_getenv("KELVANE_TRACE_MATERIAL");
        return value ? SDL_strdup(value) : nullptr;
    }();
    return s_pFilter;
}

}  // namespace

void PcPrimsSetPcShading(bool on)
{
    SDL_SetAtomicInt(&s_PcShading, on ? 1 : 0);
}

bool PcPrimsPcShading()
{
    return SDL_GetAtomicInt(&s_PcShading) != 0;
}

// Fills the whole record, whatever it held before. Maps left out stay 0 from the memset, and
// several feature bits are later derived from those fields, so the maps have to be settled before
// the features.
void MakePcMaterialFx(const SPcMaterial& m, bool blended, SPcMaterialExtension* r)
{
    std::memset(r, 0, sizeof *r);
    std::memcpy(r->m_aTag, "PMFX", 4);
    const uint8_t kind = ExtensionKind(m.kind);
    uint32_t features = 0;
    if (m.BumpEnabled == 1 && m.mapNormal != 0)
        r->m_uNormalMap = m.mapNormal;
    if (m.SpecularEnabled == 1)
        r->m_uSpecularMask = m.mapSpecularMask;
    if (EnvironmentOn(m)) {
        r->m_uEnvironment = m.mapEnvironment;
        r->m_uReflectionMask = m.mapReflectionMask;
        r->m_uReflectionFallOff = m.mapReflectionFallOff;
    }
    if (m.IlluminationEnabled == 1)
        r->m_uIllumination = m.mapIllumination;
    // Parallax and detail normals build on the normal map chosen above; without one they are
    // dropped even when enabled.
    if (r->m_uNormalMap && m.ParallaxEnabled == 1 && m.mapParallax != 0)
        r->m_uParallax = m.mapParallax;
    if (r->m_uNormalMap && m.BumpDetailEnabled == 1 && m.mapNormalDetail != 0)
        r->m_uDetailNormal = m.mapNormalDetail;
    std::memcpy(r->m_aBumpScale, m.v4BumpScale, sizeof r->m_aBumpScale);
    std::memcpy(r->m_aDetailBumpScale, m.v4BumpDetailScale, sizeof r->m_aDetailBumpScale);
    std::memcpy(r->m_aDetailTileFactor, m.vBumpDetailTileFactor, sizeof r->m_aDetailTileFactor);
    std::memcpy(r->m_aSpecularColor, m.v4SpecularColor, sizeof r->m_aSpecularColor);
    r->m_fSpecularPower = m.v4SpecularPower;
    r->m_fSpecularLevel = m.vSpecularLevel;
    std::memcpy(r->m_aReflectionColor, m.v4ReflectionColor, sizeof r->m_aReflectionColor);
    r->m_fReflectionLevel = m.vReflectionLevel;
    std::memcpy(r->m_aIlluminationColor, m.v4IlluminationColor, sizeof r->m_aIlluminationColor);
    r->m_fParallaxScale = m.vParallaxScale;
    r->m_fParallaxBias = m.vParallaxBias;
    r->m_fOpacity = m.opacity;
    r->m_aWobble[0] = m.fWobbleWaveLength;
    r->m_aWobble[1] = m.fWobbleUSpeed;
    r->m_aWobble[2] = m.fWobbleVSpeed;
    r->m_aWobble[3] = m.fWobblePosAmplitude;
    r->m_fWobbleNormalAmplitude = m.fWobbleNorAmplitude;
    if (m.kind == kSkinCloth && m.SubSurfaceEnabled == 1)
        r->m_uTranslucency = m.mapTranslucency;
    r->m_uKind = kind;
    // Keeps modes 6 and 7 recognisable to the record's reader, as BlendBits gives 6 the same bits
    // as 4.
    r->m_uBlendCode = m.blendMode == 6 ? 1 : m.blendMode == 7 ? 2 : 0;
    std::memcpy(r->m_aRimLightColor, m.v4RimLightColor, sizeof r->m_aRimLightColor);
    r->m_fRimLightPower = m.fRimLightPower;
    r->m_fRimLightStrength = m.fRimLightStrength;
    std::memcpy(r->m_aSubSurfaceColor, m.v4SubSurfaceColor, sizeof r->m_aSubSurfaceColor);
    r->m_fSubSurfaceTransparency = m.fSubSurfaceTransparency;
    std::memcpy(r->m_aFadeDistance, m.gm_vAlphaFadeDistScaleOffset, sizeof r->m_aFadeDistance);
    std::memcpy(r->m_aFadeAngle, m.gm_vAlphaFadeAngleScaleOffset, sizeof r->m_aFadeAngle);
    std::memcpy(r->m_aScrollSpeed, m.scrollSpeed, sizeof r->m_aScrollSpeed);
    r->m_uRefractionMask = m.gm_mapRefraction2DMask;
    r->m_uPlanarReflectionMask = m.gm_mapReflection2DMask;
    r->m_uMirrorMask = m.mapMirrorMask;
    r->m_uMirrorColor = m.mapMirrorColor;
    r->m_uAnisotropy = m.anisoMap;
    r->m_fRefractionScale = m.gm_vRefraction2DScale;
    std::memcpy(r->m_aRefractionColor, m.gm_vRefraction2DColor, sizeof r->m_aRefractionColor);
    r->m_fPlanarReflectionScale = m.gm_vReflection2DScale;
    std::memcpy(r->m_aPlanarReflectionColor, m.gm_vReflection2DColor, sizeof r->m_aPlanarReflectionColor);
    r->m_fFresnelMin = m.gm_vFresnelMin;
    r->m_fFresnelMax = m.gm_vFresnelMax;
    r->m_fFresnelPower = m.gm_vFresnelPow;
    std::memcpy(r->m_aMirrorBumpScale, m.gm_vMirrorBumpScale, sizeof r->m_aMirrorBumpScale);
    std::memcpy(r->m_aAnisotropicColor, m.v4AnisoColor, sizeof r->m_aAnisotropicColor);

    // Bits for the normal, environment, parallax and detail maps follow the fields stored above,
    // so a set bit means a non-zero map. Specular and illumination follow their switches instead,
    // and can be set while their map is 0.
    if (r->m_uNormalMap)
        features |= kPmfxNormalMap;
    if (m.SpecularEnabled == 1)
        features |= kPmfxSpecular;
    if (r->m_uEnvironment)
        features |= kPmfxEnvironment;
    if (m.IlluminationEnabled == 1)
        features |= kPmfxIllumination;
    if (r->m_uParallax)
        features |= kPmfxParallax;
    if (r->m_uDetailNormal)
        features |= kPmfxDetailNormal;
    if (blended)
        features |= kPmfxBlended;
    if (m.WobbleEnabled != 0)
        features |= kPmfxWobble;
    if (m.fogEnable != 0)
        features |= kPmfxFog;
    if (m.cullMode == 2)
        features |= kPmfxTwoSided;
    if (m.kind == kSkinCloth && m.RimLightingEnabled != 0)
        features |= kPmfxRimLight;
    if (m.kind == kSkinCloth && m.SubSurfaceEnabled == 1)
        features |= kPmfxSubSurface;
    if (m.AlphaFadeEnabled != 0)
        features |= kPmfxAlphaFade;
    if (ScrollOn(m))
        features |= kPmfxScroll;
    if (m.Refraction2DEnabled != 0)
        features |= kPmfxRefraction;
    if (m.Reflection2DEnabled != 0)
        features |= kPmfxPlanarReflection;
    if (m.MirrorEnabled != 0)
        features |= kPmfxMirror;
    if (m.MirrorMaskEnabled != 0)
        features |= kPmfxMirrorMask;
    r->m_lFeatures = features;

    // Two address slots change meaning with the kind, so a reader must look at the kind before
    // using them. Skin cloth is mapped to the standard kind, which is why the material's own kind
    // is tested inside that branch. Glow and anisotropic materials leave both at 0.
    uint32_t x = 0, y = 0;
    if (kind == kPmfxKindGlass || kind == kPmfxKindGlassSurface) {
        x = m.refraction2DMaskAddress;
    } else if (kind == kPmfxKindMirror) {
        x = m.mirrorMaskAddress;
        y = m.mirrorColorAddress;
    } else if (kind == kPmfxKindStandard) {
        x = (m.kind == kSkinCloth && (m.SubSurfaceEnabled & 1)) ? m.translucencyAddress : m.illuminationAddress;
        y = m.parallaxAddress;
    }
    // Seven four-bit fields, diffuse lowest. With diffuse 1, normal 1, x 2 and the rest 0 the word
    // is 0x20011.
    r->m_lAddressModes = (m.diffuseAddress & 15u) | (m.normalAddress & 15u) << 4 |
                         (m.specularMaskAddress & 15u) << 8 | (m.reflectionMaskAddress & 15u) << 12 |
                         (x & 15u) << 16 | (y & 15u) << 20 | (m.normalDetailAddress & 15u) << 24;
}

// Accepts a null material, which yields a white set-up with default mode bits. At most one of
// m_bDot3Extension and m_bExtension ends up set, and m_Extension is filled only when one of them
// is.
void MakeDrawSetup(const SPcMaterial* material, uint8_t destination, uint32_t mode, SDrawSetup* s)
{
    std::memset(s, 0, sizeof *s);
    const bool untextured = (mode & (1u << 23)) != 0;
    // Bit 3 of the destination is not passed on; it only suppresses the top mode bit below.
    // Destination 1 sets that bit, while 9 is stored as 1 without it.
    s->m_uDestination = uint8_t(destination & ~8u);
    s->m_lBaseColor = 0xFFFFFFFFu;
    s->m_uAlphaRef = 128;
    s->m_bUntextured = untextured ? 1 : 0;
    uint32_t base = mode & 0xFFBBDFFFu;
    if ((destination & 1) && !(destination & 8))
        base |= 0x80000000u;

    if (!material) {
        s->m_lMode = base | (untextured ? 0x890u : 0x10u);
    } else {
        const SPcMaterial& m = *material;
        // The name alone decides this. Such a material, in any letter case, skips the blend bits
        // and both extension routes.
        const bool insideBound = ContainsNoCase(m.name, "InsideBound");
        uint32_t out;
        if (untextured)
            out = base | (m.blendMode != 0 ? 0x881u : 0x890u);
        else
            out = base | (insideBound ? 0x1u : 0x10u);
        s->m_uTexture = m.mapDiffuse;
        s->m_uDepthBias = m.zBias;
        s->m_bInsideBound = insideBound ? 1 : 0;
        // The reference is halved, so 200 becomes 100; without an alpha test the 128 from above
        // stays.
        if (m.alphaTest == 1)
            s->m_uAlphaRef = uint8_t(m.alphaRef / 2);
        if (m.blendMode != 0 && !untextured && !insideBound) {
            // Bits the blend mode decides are cleared before the new ones go in. From mode 0,
            // blend mode 2 at opacity 0.5 gives 0x10, then 0x310, then 0x311 with the translucency
            // bit.
            out = (out & 0xFFBBD7FFu) | BlendBits(m.blendMode);
            if (m.opacity < 1)
                out |= 0x1;
        }
        if (m.cullMode == 1)
            out |= 0x04000000u;
        if (m.diffuseUNotTiled)
            out |= 0x4000;
        if (m.diffuseVNotTiled)
            out |= 0x8000;

        uint32_t r = 255, g = 255, b = 255;
        if (m.hasDiffuseColor == 1) {
            r = Channel(m.v4DiffuseColor[0] * 255);
            g = Channel(m.v4DiffuseColor[1] * 255);
            b = Channel(m.v4DiffuseColor[2] * 255);
        }
        // Opacity counts only for blended, textured materials. Diffuse (1, 0.5, 0) at opacity 0.25
        // packs to 0x3F007FFF, red in the lowest byte.
        const uint32_t a = (m.blendMode == 0 || untextured || m.opacity >= 1) ? 255 : Channel(m.opacity * 255);
        s->m_lBaseColor = r | g << 8 | b << 16 | a << 24;

        // Read once, so a switch flipped by another thread cannot give the two routes different
        // answers.
        const bool shading = PcPrimsPcShading();
        const bool d = (m.kind == kStandard || m.kind == kSkinCloth) && !untextured && !insideBound;
        const bool h = m.BumpEnabled == 1 && m.mapNormal != 0;
        // True when the console's own bump mapping cannot be used: the material is blended or has
        // no normal map.
        const bool k = m.blendMode != 0 || !h;
        bool j = false;
        if (d && shading) {
            uint32_t l = EnvironmentOn(m) ? 1 : m.IlluminationEnabled;
            if (m.kind == kSkinCloth && l == 0)
                l = m.RimLightingEnabled;
            const bool mm = m.blendMode == 0 || m.blendMode == 1;
            // The record needs something to show, a normal map or one of the effects in l, and a
            // blend mode of 0 or 1. A missing diffuse map is accepted only for an opaque material
            // with a normal map.
            j = (h || l != 0) && mm && (m.mapDiffuse != 0 || !k);
            if (j)
                MakePcMaterialFx(m, m.blendMode != 0, &s->m_Extension);
        }
        s->m_bDot3Extension = j ? 1 : 0;
        // With shading off j is false, so only opaque normal-mapped materials come through here.
        if (d && (j || !k)) {
            s->m_bDot3 = 1;
            s->m_uNormalMap = h ? m.mapNormal : 0;
            if (m.SpecularEnabled == 1) {
                s->m_uSpecularMap = m.mapSpecularMask;
                uint32_t rgb = 0;
                // Full strength is 128 here, not 255: colour (1, 0.5, 0.25) at level 1 packs to
                // 0x204080. Levels above 1 may brighten further until Channel stops at 255.
                for (int c = 0; c < 3; ++c)
                    rgb |= Channel(m.v4SpecularColor[c] * m.vSpecularLevel * 128) << (8 * c);
                s->m_lSpecularColor = rgb;
            }
            // Reached only with a record, which carries the maps itself; the plain fields are
            // blanked, but the specular colour stays.
            if (k) {
                s->m_uNormalMap = 0;
                s->m_uSpecularMap = 0;
            }
        }

        // Materials the bump route turned down, standard and skin cloth included, get a second
        // chance here. The !j test keeps a record already made from being written twice.
        if (shading && !untextured && !insideBound && !j) {
            const bool scroll = ScrollOn(m);
            const bool fade = m.blendMode != 0 && m.AlphaFadeEnabled;
            // True when either two-bit half of the address is 2, as with 2, 8 or 10, but not 5.
            const bool mirrored = (m.diffuseAddress & 3) == 2 || (m.diffuseAddress & 12) == 8;
            const bool w = m.blendMode == 6 || m.blendMode == 7;
            const bool general = scroll || fade || w || mirrored;
            bool make = false;
            // Glass, mirror and anisotropic kinds always need a record; the others need one only
            // for an effect the mode bits cannot carry.
            switch (m.kind) {
            case kStandard: make = general; break;
            case kGlow: make = general || EnvironmentOn(m); break;
            case kSkinCloth: make = general || m.RimLightingEnabled; break;
            case kGlass:
            case kGlassSurface:
                make = true;
                out |= 0x200;
                break;
            case kMirror:
                make = true;
                out |= 0x10000;
                s->m_bMirror = 1;
                break;
            case kAnisotropic: make = true; break;
            default: break;
            }
            if (make) {
                MakePcMaterialFx(m, m.blendMode != 0, &s->m_Extension);
                s->m_bExtension = 1;
                // The bit can only have come from the caller's mode, as nothing above sets it for
                // a textured material.
                if (m.kind == kGlow)
                    out &= ~0x80u;
            }
        }
        if (m.fogEnable == 0)
            out |= 0x100000;
        // Stored last because the steps above, down to the fog bit, still change it.
        s->m_lMode = out;
    }

    const char* filter = TraceFilter();
    // Tracing only reports; it runs last so that it prints the finished values beside the PC ones.
    if (filter && material && material->name[0] && ContainsNoCase(material->name, filter)) {
        std::fprintf(stderr,
                     "material %s: class %u, blend %u, opacity %.3f, alpha test %d above %u, fog %d, texture %u, "
                     "PC destination %02x mode %08x, PS2 destination %02x mode %08x colour %08x\n",
                     material->name, unsigned(material->kind), unsigned(material->blendMode),
                     double(material->opacity), int(material->alphaTest), unsigned(material->alphaRef),
                     int(material->fogEnable), unsigned(material->mapDiffuse), unsigned(destination), unsigned(mode),
                     unsigned(s->m_uDestination), unsigned(s->m_lMode), unsigned(s->m_lBaseColor));
    }
}
