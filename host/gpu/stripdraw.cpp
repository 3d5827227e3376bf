/*
 * Turns one strip entry into indexed draws on the draw list, and builds the matrix, bias, colour
 * and fade values those draws need. StripsDraw leads: it turns away prims it can't draw, fetches
 * the cached mesh, works out material state and texture, fills the uniforms, then records one draw
 * per usable sub-mesh. The uniforms are built in layers, with StripsUniforms laying the base and
 * the fade, light, mod and debug steps overwriting parts of it, so their order matters. Prim
 * fields are read by byte offset from the raw record, and linked records are reached through their
 * handle. The bias globals, the settings and the environment switches are read again on every
 * call.
 */
#include "host/gpu/stripdraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/highlight.h"
#include "host/gpu/litmesh.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/texturecache.h"
#include "host/mods/modmodels.h"
#include "host/mods/modrenderhooks.h"
#include "host/settings.h"

#include <algorithm>
#include <cstring>

float g_zbiaspercent = 0.2f;
float g_mirrorbiaspercent = 0.19f;
float g_mirrorbiaslimit = 0.1f;

namespace {

// Copies the bytes out, so the field needs no alignment and no aliasing rule is broken. The offset
// is not checked; the caller must keep it inside the record.
template <class T>
T RecordAt(const SPrims* prim, uint32_t at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(prim) + at, sizeof v);
    return v;
}

// Row-vector 4 x 4 product out = a x b (out may not alias).
void Multiply4(const float a[16], const float b[16], float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c] +
                             a[r * 4 + 3] * b[3 * 4 + c];
}

// An engine matrix widened to 4 x 4 (rows x, y, z, position).
void Widen(const float mat[9], const float pos[3], float out[16])
{
    // The engine stores its rows in reverse, so elements 6-8 become the first row. The last column
    // is 0, 0, 0, 1: with row vectors, directions ignore the position and points pick it up once.
    const float rows[4][3] = {{mat[6], mat[7], mat[8]}, {mat[3], mat[4], mat[5]}, {mat[0], mat[1], mat[2]},
                              {pos[0], pos[1], pos[2]}};
    for (int r = 0; r < 4; ++r) {
        out[r * 4 + 0] = rows[r][0];
        out[r * 4 + 1] = rows[r][1];
        out[r * 4 + 2] = rows[r][2];
        out[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

// A linked matrix entry wins over the matrix held in the geom itself. The result is a copy, so
// callers may keep it on the stack; a null geom gives the reset matrix at the origin.
ZMatrix GeomModelMatrix(const ZGeomDrawEntry* geom)
{
    ZMatrix m;
    if (geom && geom->m_pMatrixEntry)
        return *geom->m_pMatrixEntry;
    if (geom) {
        std::memcpy(m.m_Mat, geom->m_Mat, sizeof m.m_Mat);
        std::memcpy(m.m_Pos, geom->m_Pos, sizeof m.m_Pos);
    } else {
        mreset(m.m_Mat);
        m.m_Pos[0] = m.m_Pos[1] = m.m_Pos[2] = 0.0f;
    }
    return m;
}

// The mods' light tint multiplies a draw's static light colour, and their lights that colour
// whole draws add to it at the object's origin. True when a mod's per-pixel surface light
// exists: a world-space draw then takes the surface-light program.
bool ModLightsColour(const SStripEntrySDL* entry, float* colour)
{
    float tint[3];
    if (PortModLightTint(tint)) {
        for (int k = 0; k < 3; ++k)
            colour[k] *= tint[k];
    }
    // The tint above still applies in camera space, but the lights need an object origin in the
    // world, so such a draw stops here.
    if (entry->m_bCameraSpace)
        return false;
    const ZMatrix model = GeomModelMatrix(entry->m_pGeom);
    return PortModApplyDynamicLights(model.m_Pos, colour);
}

// The camera's eye in the object space of `model`.
void EyeInObject(const SStripCameraSDL* camera, const ZMatrix* model, float out[3])
{
    const float d[3] = {camera->m_vEye[0] - model->m_Pos[0], camera->m_vEye[1] - model->m_Pos[1],
                        camera->m_vEye[2] - model->m_Pos[2]};
    vmtmul(out, d, model->m_Mat);
}

}  // namespace

void StripCameraFromEntry(const ZCameraViewEntry* camera, const float cameraToView[16], SStripCameraSDL* out)
{
    // Clearing first leaves the fog terms at zero, and a null camera or matrix yields an all-zero
    // result rather than stale values.
    std::memset(out, 0, sizeof *out);
    if (!camera || !cameraToView)
        return;
    std::memcpy(out->m_Projection, cameraToView, sizeof out->m_Projection);
    float view[16];
    // The inverse transform takes world points into the view, while the rotation and eye stored
    // below come from the forward transform.
    Widen(camera->m_InvMat, camera->m_InvPos, view);
    Multiply4(view, cameraToView, out->m_ViewProjection);
    std::memcpy(out->m_WorldRotation, camera->m_Mat, sizeof out->m_WorldRotation);
    std::memcpy(out->m_vEye, camera->m_Pos, sizeof out->m_vEye);
}

const ZMatrix* PlaneAlignedMatrix(const ZMatrix* matrix, uint32_t primFlags, const SStripCameraSDL* camera,
                                  bool cameraSpace, ZMatrix* scratch)
{
    if (!(primFlags & kPrimFlagPlaneAligned) || !camera || cameraSpace || EnvSwitchValue("KELVANE_NO_PLANE_ALIGN"))
        return matrix;
    // Only the rotation is replaced, so the object turns with the camera but stays in place. The
    // returned pointer may be the scratch matrix, which must therefore live as long as the pointer
    // is used.
    std::memcpy(scratch->m_Mat, camera->m_WorldRotation, sizeof scratch->m_Mat);
    std::memcpy(scratch->m_Pos, matrix->m_Pos, sizeof scratch->m_Pos);
    return scratch;
}

float StripsBiasFactor(const SPrims* prim, bool levelBias)
{
    // The clamp to 10 keeps the unsigned subtraction 10 - l at the end from wrapping for larger
    // level bytes.
    const uint32_t level = std::min<uint32_t>(RecordAt<uint8_t>(prim, 13), 10);
    const uint32_t flags = RecordAt<uint32_t>(prim, 16);
    if (levelBias) {
        // Level 0 gives 0.2 x 9.75 / 255 + 1 = 1.00765 with the default constant. Version 0 lowers
        // this as the level rises, dipping just below 1 at level 10; other versions use the level
        // 0 value for every level.
        if (Settings()->m_lVersion == 0)
            return g_zbiaspercent * (9.75f - float(level)) / 255.0f + 1.0f;
        return g_zbiaspercent * 9.75f / 255.0f + 1.0f;
    }
    // Mirror glass has its own bias only at level 0; at other levels it falls through to the
    // ordinary formula. StripsDraw refuses mirror glass earlier, so this branch serves other
    // callers.
    if (level == 0 && (flags & kPrimFlagMirrorGlass)) {
        if (flags & kPrimFlagFarMirrorBias)
            return 100000.0f;
        return g_mirrorbiaspercent * (10.0f - g_mirrorbiaslimit) / 255.0f + 1.0f;
    }
    // The decal flag replaces the level, whatever it was, with 8. With the default constant level
    // 0 gives 1.00784, a decal 1.00157 and level 10 exactly 1.
    const uint32_t l = (flags & kPrimFlagDecalBias) ? 8 : level;
    return g_zbiaspercent * float(10 - l) / 255.0f + 1.0f;
}

// Red, green and blue scale with the light level, but alpha uses a fixed 127, so light never
// changes opacity. At level 128 a channel of 255 becomes 255 x 128 / 32768 = 0.996, and an alpha
// of 255 becomes 0.988.
void StripsColour(uint32_t colour, uint32_t level, float out[4])
{
    out[0] = float((colour & 0xff) * level) / 32768.0f;
    out[1] = float(((colour >> 8) & 0xff) * level) / 32768.0f;
    out[2] = float(((colour >> 16) & 0xff) * level) / 32768.0f;
    out[3] = float((colour >> 24) * 127u) / 32768.0f;
}

// The entry, its prim and its camera must not be null here; a null geom is accepted. All of the
// output is reset first, so anything a caller adds to the uniforms must come after this call.
void StripsUniforms(const SStripEntrySDL* entry, ZTextureDrawEntry* texture, SDrawUniformsSDL* out, bool levelBias)
{
    const SStripCameraSDL* camera = entry->m_pCamera;
    const uint32_t flags = RecordAt<uint32_t>(entry->m_pPrim, 16);
    const ZMatrix own = GeomModelMatrix(entry->m_pGeom);
    ZMatrix scratch;
    const ZMatrix* model = PlaneAlignedMatrix(&own, flags, camera, entry->m_bCameraSpace, &scratch);
    const float* m = entry->m_bCameraSpace ? camera->m_Projection : camera->m_ViewProjection;
    const float f = StripsBiasFactor(entry->m_pPrim, levelBias);
    float biased[16];
    for (int i = 0; i < 16; ++i)
        biased[i] = m[i] * f;
    // Scaling the whole matrix by f would cancel in the perspective divide and move nothing.
    // Keeping the projection's own depth offset p unscaled leaves x and y on screen alone and
    // shifts only depth. With p = 100, an element of 150 and f = 1.00784, the result is 150.392
    // instead of 151.176. In camera space the element equals p and stays p.
    const float p = camera->m_Projection[3 * 4 + 2];
    biased[3 * 4 + 2] = p + f * (m[3 * 4 + 2] - p);
    DrawUniformsDefault(out);
    float model4[16];
    float world[16];
    float clip[16];
    Widen(model->m_Mat, model->m_Pos, model4);
    Multiply4(model4, biased, world);
    GpuScreenToClip(clip, 1792.0f, 1824.0f);
    Multiply4(world, clip, out->ObjectToClip);
    // The surface-light program places its pixels in the world.
    if (!entry->m_bCameraSpace)
        std::memcpy(out->ObjectToWorld, model4, sizeof out->ObjectToWorld);
    out->FogDepth[0] = camera->m_fFogScale;
    out->FogDepth[1] = camera->m_fFogOffset;
    // The object-space eye is supplied only for version 0 in world space, and the last fog
    // component is set to 1 along with it.
    if (Settings()->m_lVersion == 0 && !entry->m_bCameraSpace) {
        EyeInObject(camera, model, out->Material[1]);
        out->FogDepth[3] = 1.0f;
    }
    // Dividing by 256 matches StripsColour at level 128, so this is the prim's colour without
    // lighting. StripsDraw replaces it once the light level is known.
    const uint32_t c = RecordAt<uint32_t>(entry->m_pPrim, 20);
    out->ColorScale[0] = float(c & 0xff) / 256.0f;
    out->ColorScale[1] = float((c >> 8) & 0xff) / 256.0f;
    out->ColorScale[2] = float((c >> 16) & 0xff) / 256.0f;
    out->ColorScale[3] = float((c >> 24) * 127u) / 32768.0f;
    // Texture scrolling offsets are not kept by the texture objects yet: they stay 0.
    (void)texture;
}

void StripsFadeTerms(double a, double b, double c, double d, float out[4])
{
    // Clamping runs from d downwards, so each divisor below is at least about 1e-7 in size even
    // when distances are equal or out of order. Doubles are needed because a float near 1000
    // cannot hold so small a step. For 10, 20, 100, 200 the terms are 0.1, -1, -0.01, 2: one line
    // rises from 0 at 10 to 1 at 20, the other falls from 1 at 100 to 0 at 200.
    c = std::min(c, d - 1e-7);
    b = std::min(b, c - 1e-7);
    a = std::min(a, b - 1e-7);
    out[0] = float(1.0 / (b - a));
    out[1] = float(-a / (b - a));
    out[2] = float(1.0 / (c - d));
    out[3] = float(-d / (c - d));
}

float StripsFadeAngleScale(float f56, float f60, float f64)
{
    // The scale applies only when the outer two floats are equal. A middle value of 50 then gives
    // 0.5, and zero or less gives 1e-6, so the result is always positive.
    if (f56 != f64)
        return 1.0f;
    const float s = f60 / 100.0f;
    return s > 0.0f ? s : 1e-6f;
}

bool StripsLinkedFade(uint32_t handle, float terms[4], float* angleScale)
{
    uint32_t size = 0;
    // The top bit is masked off before the handle lookup. The last float read starts at byte 84,
    // hence the 88 bytes; on failure neither output is touched.
    const unsigned char* record = PrimBlock(handle & 0x7fffffffu, &size);
    if (!record || size < 88)
        return false;
    const auto f = [&](uint32_t at) { return double(BlockField<float>(record, size, at)); };
    StripsFadeTerms(f(72), f(76), f(80), f(84), terms);
    *angleScale = StripsFadeAngleScale(BlockField<float>(record, size, 56), BlockField<float>(record, size, 60),
                                       BlockField<float>(record, size, 64));
    return true;
}

bool StripsBehindNormalPlanes(const SPrims* prim, const ZGeomDrawEntry* geom, const SStripCameraSDL* camera)
{
    if (!prim || !geom || !camera)
        return false;
    const uint32_t handle = RecordAt<uint32_t>(prim, 24);
    uint32_t size = 0;
    const unsigned char* record = handle ? PrimBlock(handle & 0x7fffffffu, &size) : nullptr;
    // The comparison is negated so that a NaN in the first float also counts as no planes.
    if (!record || size < 32 || !(BlockField<float>(record, size, 0) < 2.0f))
        return false;
    const ZMatrix own = GeomModelMatrix(geom);
    ZMatrix scratch;
    const ZMatrix* model = PlaneAlignedMatrix(&own, RecordAt<uint32_t>(prim, 16), camera, false, &scratch);
    const float d[3] = {camera->m_vEye[0] - model->m_Pos[0], camera->m_vEye[1] - model->m_Pos[1],
                        camera->m_vEye[2] - model->m_Pos[2]};
    float p[3];
    vmtmul(p, d, model->m_Mat);
    for (uint32_t at : {0u, 16u}) {
        const float dot = BlockField<float>(record, size, at) * p[0] + BlockField<float>(record, size, at + 4) * p[1] +
                          BlockField<float>(record, size, at + 8) * p[2] + BlockField<float>(record, size, at + 12);
        // The eye must be strictly behind both planes; lying on one, or a NaN, answers false. For
        // the plane (0, 1, 0, -5), an eye at y = 3 gives -2 and passes, while y = 5 gives 0 and
        // fails.
        if (!(dot < 0.0f))
            return false;
    }
    return true;
}

SDL_GPUTexture* EntryTexture(SDrawListSDL* list, const ZPrimInstDrawEntry* instance, const SGsStateSDL* state,
                             uint32_t* sampler)
{
    bool linear = true;
    SDL_GPUTexture* gpu = nullptr;
    ZTextureDrawEntry* texture = instance ? instance->TextureDrawEntry() : nullptr;
    if (texture && state->m_bTextured && !EnvSwitchValue("KELVANE_DEBUG_COLORS"))
        gpu = TextureForDraw(list, texture->m_pTexture, &linear);
    // The sampler is produced even when there is no texture, with linear filtering assumed unless
    // the texture lookup says otherwise.
    if (sampler)
        *sampler = GsSampler(state, linear);
    return gpu;
}

// The flag and kind tests come before the mesh lookup, so a refused prim never asks for a mesh.
// The result is true as soon as one sub-mesh was recorded.
bool StripsDraw(SDrawListSDL* list, const SStripEntrySDL* entry)
{
    const SPrims* prim = entry ? entry->m_pPrim : nullptr;
    if (!prim) {
        DrawTraceReason("strips: no prim draw entry");
        return false;
    }
    const uint32_t flags = RecordAt<uint32_t>(prim, 16);
    const uint16_t kind = RecordAt<uint16_t>(prim, 2);
    if (flags & kPrimFlagHidden) {
        DrawTraceReason("strips: hidden");
        return false;
    }
    if (kind != 0 && kind != 3 && kind != 4 && kind != 6) {
        DrawTraceReason("strips: prim type");
        return false;
    }
    if (flags & kPrimFlagMirrorGlass) {
        DrawTraceReason("strips: mirror glass");
        return false;
    }
    SMeshSDL* mesh = MeshForDraw(list, prim);
    if (!mesh || !entry->m_pGeom || !entry->m_pCamera) {
        DrawTraceReason(!mesh ? "strips: no mesh" : "strips: no geom or camera");
        return false;
    }
    const bool debugColours = EnvSwitchValue("KELVANE_DEBUG_COLORS") != nullptr;
    SGsStateSDL gs;
    GsCalcMaterialState(&gs, entry->m_lFogColour, flags, kind, RecordAt<uint16_t>(prim, 4), RecordAt<uint8_t>(prim, 66),
                        true);
    uint32_t sampler = 1;
    const bool overridden = ModModelsHasOverride(prim);
    SDL_GPUTexture* texture;
    // A mod's replacement model brings its own texture and skips the lit copy below. The textured
    // state has to follow that texture now, because GsToDrawState reads it later.
    if (overridden) {
        texture = ModModelsTextureForPrim(list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr, prim);
        gs.m_bTextured = texture != nullptr;
    } else {
        texture = EntryTexture(list, entry->m_pInstance, &gs, &sampler);
    }
    SDL_GPUBuffer* lit = debugColours || overridden || !entry->m_pInstance
                             ? nullptr
                             : LitMeshVertexBuffer(list, entry->m_pInstance, prim);
    ZTextureDrawEntry* textureEntry = entry->m_pInstance ? entry->m_pInstance->TextureDrawEntry() : nullptr;
    SDrawUniformsSDL uniforms;
    StripsUniforms(entry, textureEntry, &uniforms, false);

    // Distance fade from the linked record, reached through the handle table only.
    const uint32_t linked = RecordAt<uint32_t>(prim, 24);
    if ((flags & kPrimFlagFade) && linked && !entry->m_bCameraSpace && kind == 0) {
        // The fade terms fill the first material row and the angle scale the fourth value of the
        // second. The eye then goes into the first three values of that row, since StripsUniforms
        // writes it only for version 0.
        if (StripsLinkedFade(linked, uniforms.Material[0], &uniforms.Material[1][3])) {
            const ZMatrix own = GeomModelMatrix(entry->m_pGeom);
            ZMatrix scratch;
            const ZMatrix* model = PlaneAlignedMatrix(&own, flags, entry->m_pCamera, false, &scratch);
            EyeInObject(entry->m_pCamera, model, uniforms.Material[1]);
        }
    }
    // A lit copy is drawn at the neutral level 128, so the static light level is applied only when
    // there is no such copy.
    const uint32_t level = lit ? 128 : LitMeshStaticLight(prim, entry->m_pGeom);
    StripsColour(RecordAt<uint32_t>(prim, 20), level, uniforms.ColorScale);
    // The mods' tint and lights work on the colour just written, so this must follow StripsColour.
    // The call runs in debug mode too, but its colour is overwritten below.
    const bool surfaceLit = ModLightsColour(entry, uniforms.ColorScale) && !debugColours;
    if (debugColours) {
        texture = nullptr;
        gs.m_bTextured = 0;
        // The colour comes from the prim's address, so a prim keeps it while it stays in place.
        // Each channel lies between 64 and 127 before the division, that is from 0.5 to 0.992, and
        // never gets too dark to see.
        const uint32_t t = uint32_t(uintptr_t(prim) >> 4) * 0x9E3779B1u;
        uniforms.ColorScale[0] = float(((t >> 24) & 0x3f) | 0x40) / 128.0f;
        uniforms.ColorScale[1] = float(((t >> 16) & 0x3f) | 0x40) / 128.0f;
        uniforms.ColorScale[2] = float(((t >> 8) & 0x3f) | 0x40) / 128.0f;
        uniforms.ColorScale[3] = 1.0f;
    }
    SDrawStateSDL state;
    SFragmentUniformsSDL fragment;
    uint32_t fixedAlpha = 0;
    GsToDrawState(&gs, &state, &fragment, &fixedAlpha);
    // This replaces the program chosen by GsToDrawState, so it has to come after it.
    if (surfaceLit)
        state.program = DrawSurfaceLightShader();
    const uint32_t block = DrawListAddUniforms(list, &uniforms, &fragment);
    SDL_GPUBuffer* vertices = lit ? lit : mesh->m_pVertices;
    // Highlighted objects keep their meshes for the silhouette pass, in root-to-clip terms.
    const ZBaseGeom* highlightable = !entry->m_bCameraSpace && HighlightCount() ? entry->m_pGeom->m_pGeom : nullptr;
    float rootToClip[16];
    // The matrix is filled, and later read, only when there is something to highlight. It holds
    // the view without depth bias, whereas the object matrix recorded beside it includes the bias.
    if (highlightable) {
        float toClip[16];
        GpuScreenToClip(toClip, 1792.0f, 1824.0f);
        Multiply4(entry->m_pCamera->m_ViewProjection, toClip, rootToClip);
    }
    bool recorded = false;
    for (uint32_t i = 0; i < mesh->m_lSubMeshCount; ++i) {
        const SPrimDecodeSubMesh& s = mesh->m_pSubMeshes[i];
        // Sub-meshes with this bit set and empty ones are passed over; the rest share one uniform
        // block and one draw state.
        if ((s.m_uByteA & 0x02) || s.m_lIndexCount == 0)
            continue;
        const bool added = DrawListAddMesh(list, &state, texture, sampler, block, fixedAlpha, vertices,
                                           mesh->m_pIndices, true, s.m_lFirstIndex, s.m_lIndexCount, s.m_lFirstVertex);
        if (added && highlightable)
            HighlightRecordMesh(list, highlightable, uniforms.ObjectToClip, s.m_lFirstIndex, s.m_lIndexCount,
                                int32_t(s.m_lFirstVertex), rootToClip, vertices, mesh->m_pIndices, false);
        recorded |= added;
    }
    return recorded;
}
