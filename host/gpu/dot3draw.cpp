/*
 * Draws a bump-mapped prim in several passes over the same triangles. Dot3Draw checks the entry,
 * picks the textures by distance, lights the vertices once in object space and then runs the
 * passes. Dot3DrawPass sets up the state for one pass and copies the mesh's triangles into the
 * draw list with that pass's colour row. The passes talk through destination alpha: bump and
 * specular write a light term there, and the colour pass that follows multiplies by it, so their
 * order is fixed.
 */
#include "host/gpu/dot3draw.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/stripdraw.h"
#include "host/gpu/texturecache.h"

#include <cstring>

namespace {

constexpr uint16_t kDot3Kind = 6;

// Reads a field at a byte offset of the prim; the copy avoids any demand on alignment or type.
template <class T>
T Dot3Field(const SPrims* prim, uint32_t at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(prim) + at, sizeof v);
    return v;
}

// A geom with a matrix entry uses that one; otherwise the matrix is put together from the geom's
// own rotation and position.
ZMatrix Dot3Matrix(const ZGeomDrawEntry* geom)
{
    if (geom->m_pMatrixEntry)
        return *geom->m_pMatrixEntry;
    ZMatrix m;
    std::memcpy(m.m_Mat, geom->m_Mat, sizeof m.m_Mat);
    std::memcpy(m.m_Pos, geom->m_Pos, sizeof m.m_Pos);
    return m;
}

uint8_t Dot3Program()
{
    // The shader is looked up by name once, on the first call, and the index kept.
    static const uint8_t index = uint8_t(ShaderIndexSDL("dot3"));
    return index;
}

// The colour row a pass hands to its vertices.
const uint8_t* Dot3PassColour(const SDot3VertexSDL& v, uint32_t pass)
{
    switch (pass) {
    case eDot3PassBump:
        return v.m_aLight;
    case eDot3PassSpecular:
        return v.m_aHalf;
    case eDot3PassSecond:
        return v.m_aLevel;
    // The base and plain passes both land here.
    default:
        return v.m_aLit;
    }
}

}  // namespace

// Returns null without a renderer or a texture of that number, and then leaves *linear as the
// caller set it.
SDL_GPUTexture* TextureById(SDrawListSDL* list, uint32_t number, bool* linear)
{
    ZTextureBase* texture = g_pRenderDll ? g_pRenderDll->GetTexture(number) : nullptr;
    return texture ? TextureForDraw(list, texture, linear) : nullptr;
}

// Returns the number of submeshes added. When the draw list has no room it stops and returns the
// count so far, so earlier submeshes stay in the list.
uint32_t Dot3DrawPass(SDrawListSDL* list, const SDot3EntrySDL* entry, const SDot3MeshSDL* mesh,
                      const SDot3VertexSDL* vertices, uint32_t pass, SDL_GPUTexture* texture, bool linear)
{
    const SPrims* prim = entry->m_pPrim;
    const uint32_t flags = Dot3Field<uint32_t>(prim, 16);
    const bool textured = texture != nullptr;
    const bool colourPass = pass == eDot3PassBase || pass == eDot3PassPlain || pass == eDot3PassSecond;

    // The prim is described as a strip entry so that StripsUniforms can fill the uniforms; the
    // bump and specular passes give it no texture entry.
    SStripEntrySDL strip{};
    strip.m_pPrim = prim;
    strip.m_pInstance = entry->m_pInstance;
    strip.m_pGeom = entry->m_pGeom;
    strip.m_bCameraSpace = entry->m_bCameraSpace;
    strip.m_pCamera = entry->m_pCamera;
    strip.m_lFogColour = entry->m_lFogColour;
    ZTextureDrawEntry* textureEntry =
        colourPass && entry->m_pInstance ? entry->m_pInstance->TextureDrawEntry() : nullptr;
    SDrawUniformsSDL uniforms;
    StripsUniforms(&strip, textureEntry, &uniforms, false);

    SGsStateSDL gs;
    GsCalcMaterialState(&gs, entry->m_lFogColour, flags, Dot3Field<uint16_t>(prim, 2), Dot3Field<uint16_t>(prim, 4),
                        Dot3Field<uint8_t>(prim, 66), true);
    SDrawStateSDL state;
    SFragmentUniformsSDL fragment;
    uint32_t blendConstant = 0;
    GsToDrawState(&gs, &state, &fragment, &blendConstant);
    // These replace what the material state chose: colour only, no depth write and no blend, until
    // the pass below changes them.
    state.blend = 0;
    state.colorMask = 7;
    state.depthTest = 2;
    state.depthWrite = 0;
    state.alphaFail = 0;
    state.cull = 1;
    switch (pass) {
    case eDot3PassBump:
    case eDot3PassSpecular:
        state.program = Dot3Program();
        // Only alpha is written, so the colour already drawn stays. Bump is the first pass over
        // the mesh and lays down depth; specular comes after a pass that has done so.
        state.colorMask = 8;
        state.depthWrite = pass == eDot3PassBump ? 1 : 0;
        // Row 0 of the dot3 program: the specular power switch and the flat normal switch.
        std::memset(fragment.AlphaTest, 0, sizeof fragment.AlphaTest);
        fragment.AlphaTest[0] = pass == eDot3PassSpecular ? 1.0f : 0.0f;
        // Specular can run without a normal map, when that map is missing or out of its range; the
        // flat normal stands in for it.
        fragment.AlphaTest[1] = textured ? 0.0f : 1.0f;
        break;
    case eDot3PassBase:
    case eDot3PassSecond:
        // (source - zero) x destination alpha, plus zero or the destination.
        state.blend = 1;
        state.blendPreset = 0;
        state.blendA = 0;
        state.blendB = 2;
        state.blendC = 1;
        // The base pass replaces the colour and the second pass adds to it. Where destination
        // alpha counts as one half, a base source of 0.8 leaves 0.4, and a second source of 0.2
        // under the same alpha raises it to 0.5.
        state.blendD = pass == eDot3PassSecond ? 1 : 2;
        break;
    default:
        // The plain pass is the first and only one to draw the base colour when there is no normal
        // map, so it writes depth itself.
        state.depthWrite = 1;
        break;
    }
    if (colourPass) {
        fragment.AlphaTest[0] = 0.0f;
        fragment.Modulate[0] = textured ? 1.0f : 0.0f;
    }
    if (pass == eDot3PassSecond) {
        // This pass is added onto a picture that already has its fog, so it fades to black; the
        // real fog colour would be added twice.
        fragment.FogColor[0] = fragment.FogColor[1] = fragment.FogColor[2] = 0.0f;
        const uint32_t c = Dot3Field<uint32_t>(prim, 80);
        // The tint is packed with red in the lowest byte. Dividing by 256 makes 0x80 exactly 0.5,
        // and 0xff stays just below 1.
        uniforms.ColorScale[0] = float(c & 0xff) / 256.0f;
        uniforms.ColorScale[1] = float((c >> 8) & 0xff) / 256.0f;
        uniforms.ColorScale[2] = float((c >> 16) & 0xff) / 256.0f;
        uniforms.ColorScale[3] = 1.0f;
    }
    const uint32_t sampler = GsSampler(&gs, linear);
    // The uniform block is added with the first submesh that can be drawn and shared by the later
    // ones, so a pass with nothing to draw adds none.
    uint32_t block = kDrawUniformNone;
    uint32_t draws = 0;
    for (uint32_t s = 0; s < mesh->m_lSubMeshCount; ++s) {
        const SPrimDecodeSubMesh& sub = mesh->m_pSubMeshes[s];
        if ((sub.m_lDecodeFlags & kDot3SubMeshSkipped) || sub.m_lIndexCount == 0)
            continue;
        // The sum is taken in 64 bits so that a large first index cannot wrap round and pass the
        // test.
        if (uint64_t(sub.m_lFirstIndex) + sub.m_lIndexCount > mesh->m_lIndexCount)
            continue;
        if (block == kDrawUniformNone) {
            block = DrawListAddUniforms(list, &uniforms, &fragment);
            if (block == kDrawUniformNone)
                return draws;
        }
        SDrawVertexSDL* out = DrawListAddVertices(list, &state, texture, sampler, block, blendConstant, sub.m_lIndexCount);
        if (!out)
            return draws;
        for (uint32_t i = 0; i < sub.m_lIndexCount; ++i) {
            // Indices count from the submesh's first vertex: index 5 with first vertex 100 reads
            // vertex 105. One past the mesh's end falls back to vertex 0.
            uint32_t index = uint32_t(mesh->m_pIndices[sub.m_lFirstIndex + i]) + sub.m_lFirstVertex;
            if (index >= mesh->m_lVertexCount)
                index = 0;
            const SPrimDecodeVertex& v = mesh->m_pVertices[index];
            // The lit vertices run parallel to the mesh's, so one index serves both arrays.
            const uint8_t* c = Dot3PassColour(vertices[index], pass);
            out[i] = SDrawVertexSDL{v.m_vPosition[0], v.m_vPosition[1], v.m_vPosition[2], 1.0f, v.m_vTexture[0],
                                    v.m_vTexture[1], c[0], c[1], c[2], c[3]};
        }
        ++draws;
    }
    return draws;
}

// True when at least one submesh went into the draw list in any pass; false when the entry was
// refused or nothing was added.
bool Dot3Draw(SDrawListSDL* list, const SDot3EntrySDL* entry)
{
    const SPrims* prim = entry ? entry->m_pPrim : nullptr;
    if (!prim || Dot3Field<uint16_t>(prim, 2) != kDot3Kind) {
        DrawTraceReason("dot3: no kind-6 prim");
        return false;
    }
    if (Dot3Field<uint32_t>(prim, 16) & kDot3FlagSkipped) {
        DrawTraceReason("dot3: flag 23");
        return false;
    }
    if (!entry->m_pGeom || !entry->m_pCamera) {
        DrawTraceReason("dot3: no geom or camera");
        return false;
    }
    const SDot3MeshSDL* mesh = Dot3MeshForDraw(prim);
    if (!mesh)
        return false;

    const float* eye = entry->m_pCamera->m_vEye;
    const float* at = entry->m_pGeom->m_Pos;
    // The distance stays squared, so the limits in the prim are squares too: a limit of 10000
    // means 100 units. Beyond its limit a map is not looked up, and its passes drop out or fall
    // back.
    const float d2 = (eye[0] - at[0]) * (eye[0] - at[0]) + (eye[1] - at[1]) * (eye[1] - at[1]) +
                     (eye[2] - at[2]) * (eye[2] - at[2]);
    bool normalLinear = true, secondLinear = true, baseLinear = true;
    SDL_GPUTexture* normalMap =
        d2 <= Dot3Field<float>(prim, 84) ? TextureById(list, Dot3Field<uint16_t>(prim, 92), &normalLinear) : nullptr;
    SDL_GPUTexture* secondMap =
        d2 <= Dot3Field<float>(prim, 88) ? TextureById(list, Dot3Field<uint16_t>(prim, 94), &secondLinear) : nullptr;

    const ZMatrix matrix = Dot3Matrix(entry->m_pGeom);
    ZMatrix inverse;
    // The eye is taken into object space, so the vertices can be lit without transforming each
    // one; InvertRigid relies on a matrix of rotation and translation only.
    InvertRigid(&inverse, &matrix);
    float cameraInObject[3];
    TransformPoint(cameraInObject, eye, &inverse);

    // Declared outside the branch because set may point to it until the lighting is set up. A geom
    // without a light set gets a cleared one holding just its environment light.
    SLightSetSDL environmentOnly;
    const SLightSetSDL* set = LightsForGeom(entry->m_pGeom);
    if (!set) {
        std::memset(&environmentOnly, 0, sizeof environmentOnly);
        LightsEnvironment(entry->m_pGeom, &environmentOnly);
        set = &environmentOnly;
    }
    SDot3LightingSDL lighting;
    LightsDot3Setup(set, &matrix, &lighting);

    SDot3VertexSDL* vertices = Dot3Scratch(mesh->m_lVertexCount);
    if (!vertices) {
        DrawTraceReason("dot3: no scratch");
        return false;
    }
    // Fills the colour rows of all passes at once, so the passes below only pick a row.
    LightVertices(mesh, &lighting, cameraInObject, normalMap != nullptr, vertices);

    ZTextureDrawEntry* textureEntry = entry->m_pInstance ? entry->m_pInstance->TextureDrawEntry() : nullptr;
    SDL_GPUTexture* base = textureEntry && textureEntry->m_pTexture
                               ? TextureForDraw(list, textureEntry->m_pTexture, &baseLinear)
                               : nullptr;
    uint32_t draws = 0;
    if (normalMap) {
        // Base must follow bump at once, as it multiplies by the alpha that bump has just written.
        draws += Dot3DrawPass(list, entry, mesh, vertices, eDot3PassBump, normalMap, normalLinear);
        draws += Dot3DrawPass(list, entry, mesh, vertices, eDot3PassBase, base, baseLinear);
    } else {
        draws += Dot3DrawPass(list, entry, mesh, vertices, eDot3PassPlain, base, baseLinear);
    }
    if (secondMap) {
        // Specular overwrites the bump term in alpha, so it must wait until the base pass has used
        // it; the second pass then adds its map weighted by the new value.
        draws += Dot3DrawPass(list, entry, mesh, vertices, eDot3PassSpecular, normalMap, normalLinear);
        draws += Dot3DrawPass(list, entry, mesh, vertices, eDot3PassSecond, secondMap, secondLinear);
    }
    return draws != 0;
}
