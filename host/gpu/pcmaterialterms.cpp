// One PMFX record turned into what the pcmaterial and pcskin programs read: eight extra textures
// with their samplers, sixteen fragment rows and the vertex rows; and the set-up of a skinned
// draw with a PC material.
#include "host/gpu/pcmaterial.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/oldview.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/texturecache.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_timer.h>

#include <cmath>
#include <cstring>

namespace {

// Turns a PMFX record into shader inputs. MaterialTerms picks the textures and samplers and packs
// the fragment rows, while VertexRows packs wobble, fading and scrolling into the draw's uniform
// block through the overlay PcMaterialRows returns. PcSkinMaterialSetup runs both for a skinned
// draw, adds the object matrix and eye positions, and selects the program last. The texture slots
// are shared between kinds, so the switches in the rows must agree with what the slots really
// hold.
constexpr uint32_t kLinearClamp = 3;

// The rows hold floats only, so switches travel as 1 or 0. A masked flag word converts to bool
// first: 0x400 gives 1, not 1024.
float Flag(bool on)
{
    return on ? 1.0f : 0.0f;
}

// The sampler of a slot from the address-mode word's four bits at `shift`.
uint32_t SlotSampler(uint32_t modes, int shift, bool linear)
{
    // With modes 0x90 and shift 4 the bits are 9, so U gets mode 1 and V mode 2.
    const uint32_t m = (modes >> shift) & 0xf;
    return DrawSamplerMode(linear, int(m & 3), int((m >> 2) & 3));
}

void Set(float row[4], float x, float y, float z, float w)
{
    row[0] = x;
    row[1] = y;
    row[2] = z;
    row[3] = w;
}

// The mesh generation the skinned path last worked with; a difference triggers one ReleaseAll.
uint32_t s_lSkinGeneration = 0;

}  // namespace

// Returns a view onto the block, not a copy: writes through it land in Material and ProgramRows.
SPcMaterialRowsSDL* PcMaterialRows(SDrawUniformsSDL* block)
{
    static_assert(offsetof(SDrawUniformsSDL, Material) == 128);
    // Keeps the overlay as large as the two arrays together, so that writing its last rows cannot
    // run past them.
    static_assert(sizeof(SDrawUniformsSDL::Material) + sizeof(SDrawUniformsSDL::ProgramRows) ==
                  sizeof(SPcMaterialRowsSDL));
    return reinterpret_cast<SPcMaterialRowsSDL*>(&block->Material[0][0]);
}

uint8_t PcMaterialShader()
{
    // Looked up by name on the first call and kept for later ones.
    static const int32_t index = ShaderIndexSDL("pcmaterial");
    return uint8_t(index);
}

uint8_t PcSkinShader()
{
    static const int32_t index = ShaderIndexSDL("pcskin");
    return uint8_t(index);
}

// `linear` is set before the early return, so it holds a value even for texture number 0, which
// gives null.
SDL_GPUTexture* PcMaterialTexture(SDrawListSDL* list, uint16_t number, bool* linear)
{
    *linear = true;
    if (number == 0)
        return nullptr;
    ZTextureBase* texture = ZOldViewBase::GetTexture(number);
    return texture ? TextureForDraw(list, texture, linear) : nullptr;
}

// Fails only when slot 2 ends up without a cube. By then slots and samplers have been overwritten,
// but no row has been touched. `rows` must have room for sixteen rows.
bool MaterialTerms(SDrawListSDL* list, const SPcMaterialExtension* ext, bool skinned, SDL_GPUTexture* slots[8],
                   uint32_t samplers[8], float rows[][4], SDL_GPUTexture* frameCopy)
{
    const uint32_t flags = ext->m_lFeatures;
    const uint32_t modes = ext->m_lAddressModes;
    const uint8_t kind = ext->m_uKind;
    // Clears what an earlier draw may have left; a slot not chosen below stays null with a clamped
    // sampler.
    for (uint32_t i = 0; i < kPcMaterialSlots; ++i) {
        slots[i] = nullptr;
        samplers[i] = kLinearClamp;
    }
    bool linear = true;
    // Slot 0 normal map, slot 1 specular mask.
    if (flags & kPmfxNormalMap) {
        slots[0] = PcMaterialTexture(list, ext->m_uNormalMap, &linear);
        samplers[0] = SlotSampler(modes, 4, linear);
    }
    // A missing mask does not switch specular off: row 5 takes this flag alone, while the normal
    // map's switch also needs its texture.
    if (flags & kPmfxSpecular) {
        slots[1] = PcMaterialTexture(list, ext->m_uSpecularMask, &linear);
        samplers[1] = SlotSampler(modes, 8, linear);
    }
    // Slot 2 the environment cube or the white cube; slots 3 and 4 only with a cube.
    SDL_GPUTexture* cube = (flags & kPmfxEnvironment) && ext->m_uEnvironment ? PcCubeForTexture(list, ext->m_uEnvironment)
                                                                              : nullptr;
    if (cube) {
        slots[2] = cube;
        slots[3] = PcMaterialTexture(list, ext->m_uReflectionMask, &linear);
        samplers[3] = SlotSampler(modes, 12, linear);
        slots[4] = PcMaterialTexture(list, ext->m_uReflectionFallOff, &linear);
    } else {
        // Without an environment slot 2 still gets a cube, and row 5 reports that it is not a real
        // one. A null list or device leaves the slot null, which fails the call below.
        slots[2] = list && list->m_pGpu ? PcWhiteCube(list->m_pGpu->m_pDevice) : nullptr;
    }
    // Slots 5 and 6 by the extension's kind.
    switch (kind) {
    case kPmfxKindStandard:
        // Static and skinned standard materials use slot 5 differently: illumination for the
        // first, translucency for the second.
        if (!skinned && (flags & kPmfxIllumination))
            slots[5] = PcMaterialTexture(list, ext->m_uIllumination, &linear);
        else if (skinned && (flags & kPmfxSubSurface))
            slots[5] = PcMaterialTexture(list, ext->m_uTranslucency, &linear);
        samplers[5] = SlotSampler(modes, 16, linear);
        if (!skinned && (flags & kPmfxParallax)) {
            slots[6] = PcMaterialTexture(list, ext->m_uParallax, &linear);
            samplers[6] = SlotSampler(modes, 20, linear);
        }
        break;
    case kPmfxKindGlass:
    case kPmfxKindGlassSurface:
        slots[5] = PcMaterialTexture(list, ext->m_uRefractionMask, &linear);
        samplers[5] = SlotSampler(modes, 16, linear);
        // Without a frame copy slot 6 stays null and the refraction switch in row 12 stays 0.
        if (frameCopy) {
            slots[6] = frameCopy;
            samplers[6] = kLinearClamp;
        }
        break;
    case kPmfxKindMirror:
        slots[5] = PcMaterialTexture(list, ext->m_uMirrorMask, &linear);
        samplers[5] = SlotSampler(modes, 16, linear);
        slots[6] = PcMaterialTexture(list, ext->m_uMirrorColor, &linear);
        samplers[6] = SlotSampler(modes, 20, linear);
        break;
    case kPmfxKindAnisotropic:
        slots[5] = PcMaterialTexture(list, ext->m_uAnisotropy, &linear);
        samplers[5] = kLinearClamp;
        break;
    default:
        break;
    }
    if (flags & kPmfxDetailNormal) {
        slots[7] = PcMaterialTexture(list, ext->m_uDetailNormal, &linear);
        samplers[7] = SlotSampler(modes, 24, linear);
    }
    // Tested before the rows are written, so a failure leaves them as they were.
    if (!slots[2])
        return false;

    // Slots 5 and 6 mean other things for other kinds. Glass with the illumination bit set has its
    // refraction mask in slot 5, so the illumination switch must stay 0 there.
    const bool standard = kind == kPmfxKindStandard && !skinned;
    Set(rows[0], ext->m_aSpecularColor[0], ext->m_aSpecularColor[1], ext->m_aSpecularColor[2], ext->m_fSpecularPower);
    Set(rows[1], ext->m_aReflectionColor[0], ext->m_aReflectionColor[1], ext->m_aReflectionColor[2],
        ext->m_fReflectionLevel);
    std::memcpy(rows[2], ext->m_aIlluminationColor, sizeof rows[2]);
    Set(rows[3], ext->m_aBumpScale[0], ext->m_aBumpScale[1], ext->m_aDetailBumpScale[0], ext->m_aDetailBumpScale[1]);
    Set(rows[4], ext->m_aDetailTileFactor[0], ext->m_aDetailTileFactor[1], ext->m_fParallaxScale, ext->m_fParallaxBias);
    Set(rows[5], Flag((flags & kPmfxNormalMap) && slots[0]), Flag(flags & kPmfxSpecular), Flag(cube != nullptr),
        Flag((flags & kPmfxIllumination) && standard));
    Set(rows[6], Flag((flags & kPmfxParallax) && slots[6] && standard), Flag((flags & kPmfxDetailNormal) && slots[7]),
        Flag(flags & kPmfxBlended), ext->m_fSpecularLevel);
    // The last float carries two switches: rim light adds 1 and sub-surface adds 2, so 3 means
    // both. Sub-surface counts only on a skinned draw whose translucency texture was found.
    Set(rows[7], -0.00031125982f, ext->m_fOpacity, ext->m_fRimLightStrength,
        Flag(flags & kPmfxRimLight) + 2.0f * Flag(skinned && (flags & kPmfxSubSurface) && slots[5]));
    Set(rows[8], ext->m_aRimLightColor[0], ext->m_aRimLightColor[1], ext->m_aRimLightColor[2], ext->m_fRimLightPower);
    Set(rows[9], ext->m_aSubSurfaceColor[0], ext->m_aSubSurfaceColor[1], ext->m_aSubSurfaceColor[2],
        ext->m_fSubSurfaceTransparency);
    const SGpuViewSDL& view = GpuView();
    // One pixel as a fraction of the picture, 0.0015625 for a width of 640; a size of 0 gives 0
    // instead of a division by zero.
    Set(rows[10], float(kind), float(ext->m_uBlendCode),
        view.m_lPictureWidth ? 1.0f / float(view.m_lPictureWidth) : 0.0f,
        view.m_lPictureHeight ? 1.0f / float(view.m_lPictureHeight) : 0.0f);
    Set(rows[11], ext->m_aRefractionColor[0], ext->m_aRefractionColor[1], ext->m_aRefractionColor[2],
        ext->m_fRefractionScale);
    // Refraction needs both the flag and a copy to read from.
    Set(rows[12], ext->m_fFresnelMin, ext->m_fFresnelMax, ext->m_fFresnelPower,
        Flag((flags & kPmfxRefraction) && frameCopy));
    Set(rows[13], Flag(flags & kPmfxMirror), Flag(flags & kPmfxMirrorMask), ext->m_aMirrorBumpScale[0],
        ext->m_aMirrorBumpScale[1]);
    Set(rows[14], ext->m_aAnisotropicColor[0], ext->m_aAnisotropicColor[1], ext->m_aAnisotropicColor[2],
        Flag(kind == kPmfxKindAnisotropic && slots[5]));
    Set(rows[15], 1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

// Keeps only the fraction of the distance scrolled, worked out in double so that a long running
// time does not coarsen it. Flooring also wraps negative speeds upward: -0.25 after one second
// gives 0.75.
float PcMaterialScroll(double seconds, float speed)
{
    const double t = seconds * double(speed);
    return float(t - std::floor(t));
}

void VertexRows(const SPcMaterialExtension* ext, SDrawUniformsSDL* block)
{
    SPcMaterialRowsSDL* r = PcMaterialRows(block);
    const uint32_t flags = ext->m_lFeatures;
    if (flags & kPmfxWobble) {
        std::memcpy(r->Wobble, ext->m_aWobble, sizeof r->Wobble);
        // Wraps every hour so that the seconds stay below 3600 and keep their fine steps as a
        // float: 3601500 ms becomes 1.5.
        const double time = double(SDL_GetTicks() % 3600000u) / 1000.0;
        Set(r->Wobble2, ext->m_fWobbleNormalAmplitude, float(time), 0.0f, 0.0f);
    } else {
        // Zeroed rather than skipped, so that no wobble from an earlier use of the block remains.
        Set(r->Wobble, 0, 0, 0, 0);
        Set(r->Wobble2, 0, 0, 0, 0);
    }
    // Copied whatever the flags say; the second float of TechniqueVS tells whether fading applies.
    std::memcpy(r->FadeDist, ext->m_aFadeDistance, sizeof r->FadeDist);
    std::memcpy(r->FadeAngle, ext->m_aFadeAngle, sizeof r->FadeAngle);
    float u = 0.0f, v = 0.0f;
    if (flags & kPmfxScroll) {
        // The frame time counts in 1024ths, so 2560 is 2.5 seconds. Without a system interface the
        // offsets stay 0.
        const double seconds = g_pSysInterface ? double(g_pSysInterface->m_FrameTime.secs) / 1024.0 : 0.0;
        u = PcMaterialScroll(seconds, ext->m_aScrollSpeed[0]);
        v = PcMaterialScroll(seconds, ext->m_aScrollSpeed[1]);
    }
    const bool fade = (flags & kPmfxBlended) && (flags & kPmfxAlphaFade);
    Set(r->TechniqueVS, float(ext->m_uKind), Flag(fade), u, v);
}

// With a normal map or environment, kinds 0 and 2 are taken; with neither, only kind 2. A standard
// material with nothing but specular is therefore refused, and kind 3 is refused in both cases.
bool PcSkinTakesExtension(const SPcMaterialExtension* ext)
{
    if (!ext)
        return false;
    if (!(ext->m_lFeatures & (kPmfxNormalMap | kPmfxEnvironment)))
        return ext->m_uKind == kPmfxKindGlass;
    return ext->m_uKind == kPmfxKindStandard || ext->m_uKind == kPmfxKindGlass;
}

// On false the uniforms, fragment rows and state are unchanged, though slots and samplers may
// already have been rewritten by MaterialTerms.
bool PcSkinMaterialSetup(SDrawListSDL* list, const SPrims* prim, const ZMatrix* objectToRoot, const float eye[3],
                         SDrawUniformsSDL* uniforms, SFragmentUniformsSDL* fragment, SDrawStateSDL* state,
                         SDL_GPUTexture* slots[8], uint32_t samplers[8])
{
    if (!PcDataActive() || !prim || !objectToRoot || !eye || !uniforms || !fragment || !state)
        return false;
    uint16_t kind;
    std::memcpy(&kind, reinterpret_cast<const unsigned char*>(prim) + 2, 2);
    // The same three kinds for which PcMaterialExtensionOffset gives a place.
    if (kind != 0 && kind != 1 && kind != 6)
        return false;
    const SPcMaterialExtension* ext = PcMaterialExtension(prim);
    const uint8_t program = PcSkinShader();
    if (!ext || program == 0 || !PcSkinTakesExtension(ext))
        return false;
    // Comes before the textures are gathered, so that the release cannot hit what this draw is
    // about to use.
    if (s_lSkinGeneration != MeshCacheGeneration()) {
        ReleaseAll();
        s_lSkinGeneration = MeshCacheGeneration();
    }
    // Works on a copy so that a failure leaves the caller's rows alone. SpecularColor is the first
    // of the sixteen rows MaterialTerms fills by index.
    SFragmentUniformsSDL terms = *fragment;
    // Skinned draws pass no frame copy, so skinned glass gets no refraction.
    if (!MaterialTerms(list, ext, true, slots, samplers, &terms.SpecularColor, nullptr))
        return false;
    *fragment = terms;
    SPcMaterialRowsSDL* r = PcMaterialRows(uniforms);
    const ZMatrix& m = *objectToRoot;
    // Column-major: the x, y and z rows of the engine matrix, then its position.
    const float columns[16] = {m.m_Mat[6], m.m_Mat[7], m.m_Mat[8], 0, m.m_Mat[3], m.m_Mat[4], m.m_Mat[5], 0,
                               m.m_Mat[0], m.m_Mat[1], m.m_Mat[2], 0, m.m_Pos[0], m.m_Pos[1], m.m_Pos[2], 1};
    std::memcpy(r->ObjectToRoot, columns, sizeof columns);
    Set(r->EyeRoot, eye[0], eye[1], eye[2], 1.0f);
    // The position comes off before the matrix is applied: an eye at x 10 and an object at x 4
    // give an offset of 6, which is then taken into the object's axes.
    const float d[3] = {eye[0] - m.m_Pos[0], eye[1] - m.m_Pos[1], eye[2] - m.m_Pos[2]};
    float local[3];
    vmtmul(local, d, m.m_Mat);
    Set(r->EyeObject, local[0], local[1], local[2], 1.0f);
    // The eye distance for fog comes from the rows now, not from Material.
    uniforms->FogDepth[3] = 0.0f;
    VertexRows(ext, uniforms);
    // Only this exact blend setting is switched to preset 1. The 3 lies outside the record's own
    // blend codes 0 to 2 and must be written after the copy back to `fragment`, which would
    // overwrite it.
    if (state->blend == 1 && state->blendPreset == 0 && state->blendA == 0 && state->blendB == 1 &&
        state->blendC == 0 && state->blendD == 1) {
        state->blendPreset = 1;
        fragment->TechniquePS[1] = 3.0f;
    }
    // Set once nothing can fail any more, so a refused draw keeps its program and is not counted.
    state->program = program;
    PcMaterialCountDraw(list);
    return true;
}
