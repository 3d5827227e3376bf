// Quad sprites and raw quads: projection per element, then the view's routines that record
// them into the draw list.
#include "host/gpu/spritequads.h"

#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/spritedraw.h"

#include "engine/render/primcontrol.h"

#include <cstddef>

// The engine writes type-5 elements in the layout this reader takes.
static_assert(sizeof(SSpriteArrayElementUV) == sizeof(SSpriteQuadElementUV));
// The names differ between the two structs, so each field is tied to its partner. Equal sizes
// alone would not catch two floats that had changed places.
static_assert(offsetof(SSpriteArrayElementUV, m_vPos) == offsetof(SSpriteQuadElementUV, m_vPos));
static_assert(offsetof(SSpriteArrayElementUV, m_fU0) == offsetof(SSpriteQuadElementUV, m_fUA));
static_assert(offsetof(SSpriteArrayElementUV, m_fU1) == offsetof(SSpriteQuadElementUV, m_fUB));
static_assert(offsetof(SSpriteArrayElementUV, m_fV0) == offsetof(SSpriteQuadElementUV, m_fVA));
static_assert(offsetof(SSpriteArrayElementUV, m_fV1) == offsetof(SSpriteQuadElementUV, m_fVB));
static_assert(offsetof(SSpriteArrayElementUV, m_fWidth) == offsetof(SSpriteQuadElementUV, m_fWidth));
static_assert(offsetof(SSpriteArrayElementUV, m_fHeight) == offsetof(SSpriteQuadElementUV, m_fHeight));
static_assert(offsetof(SSpriteArrayElementUV, m_lColor) == offsetof(SSpriteQuadElementUV, m_lColour));

namespace {

// The console's visible screen starts at this GS column.
constexpr float kScreenLeft = 1792.0f;
// Together with kScreenLeft this puts the right edge at column 2304.
constexpr float kScreenWidth = 512.0f;

// Raw quads: vertex k comes from corner (0, 1, 3, 2)[k] and takes that corner's texture pair.
constexpr int kRawCorner[4] = {0, 1, 3, 2};
// Index of the corner's u in the flat run of eight texture floats, twice the matching kRawCorner
// entry: corner 3 starts at 6. The two tables must change together.
constexpr int kCornerUV[4] = {0, 2, 6, 4};

}  // namespace

// Projects just two opposite corners and takes all four screen edges from them. Returns null on
// success, otherwise the reason; after a reason the contents of out must not be used.
const char* SpriteQuadProject(const float matrix[16], const float right[3], const float up[3], const float position[3],
                              float halfWidth, float halfHeight, SSpriteQuadSDL* out)
{
    float plus[3], minus[3];
    for (int i = 0; i < 3; ++i) {
        // With right (1, 0, 0), up (0, 1, 0), half width 2 and half height 1, a sprite at the
        // origin gets plus (2, 1, 0) and minus (-2, -1, 0).
        const float offset = right[i] * halfWidth + up[i] * halfHeight;
        plus[i] = position[i] + offset;
        minus[i] = position[i] - offset;
    }
    // The plus corner's w divides both corners, so the quad stays an upright rectangle at one
    // depth.
    const float w = SpriteColumn(matrix, plus, 3);
    // This test and the later ones are written as negated comparisons so that a NaN, which fails
    // every comparison, is rejected too.
    if (!(w > kSpriteNearW))
        return "sprites: behind near";
    if (!(w <= kSpriteFarW))
        return "sprites: beyond far";
    out->m_fXPlus = SpriteColumn(matrix, plus, 0) / w;
    out->m_fXMinus = SpriteColumn(matrix, minus, 0) / w;
    out->m_fYPlus = SpriteColumn(matrix, plus, 1) / w;
    out->m_fYMinus = SpriteColumn(matrix, minus, 1) / w;
    out->m_fDepth = SpriteColumn(matrix, minus, 2) / w;
    // The vertical extent is minus less plus because screen y grows downwards, which puts the up
    // corner at the smaller y.
    if (!(out->m_fXPlus - out->m_fXMinus <= kSpriteMaxExtent) || !(out->m_fYMinus - out->m_fYPlus <= kSpriteMaxExtent))
        return "sprites: degenerate extent";
    return nullptr;
}

void SpriteQuadWiden(SSpriteQuadSDL* quad)
{
    // Only a quad that spans the whole visible width is widened. One from 1790 to 2310 passes on
    // edges -2 and 518; one from 1800 to 2310 is left as it is.
    if (!(quad->m_fXMinus <= kScreenLeft && quad->m_fXPlus >= kScreenLeft + kScreenWidth))
        return;
    // GpuWidenScreenEdges is given columns counted from the visible left edge, so the GS offset is
    // taken off before the call and put back after it.
    float left = quad->m_fXMinus - kScreenLeft, right = quad->m_fXPlus - kScreenLeft;
    GpuWidenScreenEdges(&left, &right);
    quad->m_fXMinus = left + kScreenLeft;
    quad->m_fXPlus = right + kScreenLeft;
}

void SpriteQuadVertices(const SSpriteQuadSDL& quad, float uMinus, float uPlus, float vPlus, float vMinus,
                        const uint8_t colour[4], SDrawVertexSDL out[6])
{
    // Two triangles that share the diagonal from the plus corner to the minus corner. The four
    // tables are read by the same index, so their entries must keep the same order.
    const float xs[6] = {quad.m_fXMinus, quad.m_fXPlus, quad.m_fXMinus, quad.m_fXPlus, quad.m_fXPlus, quad.m_fXMinus};
    const float ys[6] = {quad.m_fYPlus, quad.m_fYPlus, quad.m_fYMinus, quad.m_fYPlus, quad.m_fYMinus, quad.m_fYMinus};
    const float us[6] = {uMinus, uPlus, uMinus, uPlus, uPlus, uMinus};
    const float vs[6] = {vPlus, vPlus, vMinus, vPlus, vMinus, vMinus};
    for (int i = 0; i < 6; ++i)
        out[i] = SDrawVertexSDL{xs[i], ys[i], quad.m_fDepth, 1.0f, us[i], vs[i], colour[0], colour[1], colour[2], colour[3]};
}

const char* SpriteRawProject(const float matrix[16], const SSpriteRawElement& element, const uint8_t* colour,
                             SDrawVertexSDL out[6])
{
    // Undivided positions in drawing order, not corner order.
    float v[4][4];
    for (int k = 0; k < 4; ++k) {
        const float* offset = element.m_aOffset[kRawCorner[k]];
        // The scales stretch the x and y offsets only. Centre (10, 0, 0), offset (1, 1, 0) and
        // scales 2 and 3 give (12, 3, 0). No camera axes come in, so the quad keeps its own
        // orientation in model space.
        const float p[3] = {element.m_vCentre[0] + offset[0] * element.m_fScaleX,
                            element.m_vCentre[1] + offset[1] * element.m_fScaleY, element.m_vCentre[2] + offset[2]};
        for (int c = 0; c < 4; ++c)
            v[k][c] = SpriteColumn(matrix, p, c);
    }
    // Every vertex is divided by the first one's w: that w must be usable as well.
    if (!(v[3][3] >= kSpriteNearW) || !(v[0][3] > 0.0f))
        return "sprites raw: behind near";
    // There is no perspective divide per vertex: if vertex 0 has w 2, a vertex with x 8 and w 4
    // lands at 4, not at 2.
    const float w = v[0][3];
    SDrawVertexSDL four[4];
    const float* uv = &element.m_aUV[0][0];
    // Colours are taken by k directly, while positions and texture pairs go through the corner
    // tables: vertex 2 uses colour 2 but the offset and texture pair of corner 3.
    for (int k = 0; k < 4; ++k) {
        uint8_t c[4];
        if (colour)
            c[0] = colour[0], c[1] = colour[1], c[2] = colour[2], c[3] = colour[3];
        else
            SpriteColourHalved(element.m_alColour[k], c);
        four[k] = SDrawVertexSDL{v[k][0] / w, v[k][1] / w, v[k][2] / w, 1.0f, uv[kCornerUV[k]], uv[kCornerUV[k] + 1],
                                 c[0], c[1], c[2], c[3]};
    }
    // Triangles 0 1 2 and 1 3 2 share the edge between vertices 1 and 2; in corner numbers they
    // are 0 1 3 and 1 2 3.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i)
        out[i] = four[order[i]];
    return nullptr;
}

// State, texture, uniforms and transforms are set up once for the array; each element is then
// projected, coloured and added as six vertices.
void ZOldViewSDL::DrawSpriteQuads(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array, uint32_t type)
{
    SDrawListSDL* list = DrawList();
    const bool debug = SpriteDebugColours();
    SGsStateSDL gs;
    SpriteState(entry, array->m_lWriteMask, m_lDefaultSpriteMask, &gs);
    uint32_t sampler = 1;
    SDL_GPUTexture* texture = SpriteTexture(list, entry, gs, true, &sampler);
    // Has to come before SpriteUniforms, which builds the draw state from gs. It also makes the
    // loop below treat the quads as untextured when it decides on widening.
    if (debug)
        gs.m_bTextured = 0;
    SDrawStateSDL state;
    uint32_t blend = 0;
    const uint32_t uniform = SpriteUniforms(list, gs, &state, &blend);
    float matrix[16], right[3], up[3];
    SpriteTransforms(entry, matrix, right, up);
    uint8_t debugColour[4];
    SpriteDebugColour(array, debugColour);
    for (uint32_t i = 0; i < array->m_lCount; ++i) {
        const float* position;
        // The texture range defaults to the whole texture, which type 1 keeps. v1 belongs to the
        // plus corner, so it ends up on the upper edge.
        float hw, hh, u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
        uint32_t word;
        if (type == kSpriteTypeQuadUV) {
            const auto& e = static_cast<const SSpriteQuadElementUV*>(array->m_pElements)[i];
            position = e.m_vPos;
            hw = e.m_fWidth * 0.5f;
            hh = e.m_fHeight * 0.5f;
            u0 = e.m_fUA, u1 = e.m_fUB, v0 = e.m_fVA, v1 = e.m_fVB;
            word = e.m_lColour;
        } else {
            const auto& e = static_cast<const SSpriteQuadElement*>(array->m_pElements)[i];
            position = e.m_vPos;
            hw = hh = e.m_fSize * 0.5f;
            word = e.m_lColour;
        }
        SSpriteQuadSDL quad;
        // A rejected element is skipped by itself; the rest of the array is still drawn.
        if (const char* reason = SpriteQuadProject(matrix, right, up, position, hw, hh, &quad)) {
            SpriteTraceReason(reason);
            continue;
        }
        // Textured quads keep their projected edges, so only plain colour fills are stretched.
        if (!gs.m_bTextured)
            SpriteQuadWiden(&quad);
        uint8_t colour[4];
        // Debug colour comes first. After that only an untextured type 1 quad takes the full form;
        // type 5 is halved with or without a texture.
        if (debug)
            colour[0] = debugColour[0], colour[1] = debugColour[1], colour[2] = debugColour[2], colour[3] = debugColour[3];
        else if (type == kSpriteTypeQuadUV || gs.m_bTextured)
            SpriteColourHalved(word, colour);
        else
            SpriteColourFull(word, colour);
        SDrawVertexSDL* out = DrawListAddVertices(list, &state, texture, sampler, uniform, blend, 6);
        // No room in the list ends the whole array, and the quads already added stay.
        if (!out)
            return;
        // Type 1 samples the whole texture; type 5 its range (ua, ub across, va, vb up).
        SpriteQuadVertices(quad, u0, u1, v1, v0, colour, out);
    }
}

// Follows the same steps as DrawSpriteQuads, but the elements carry their own corners and colours,
// and no quad is widened.
void ZOldViewSDL::DrawSpriteRaw(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array)
{
    SDrawListSDL* list = DrawList();
    const bool debug = SpriteDebugColours();
    SGsStateSDL gs;
    SpriteState(entry, array->m_lWriteMask, m_lDefaultSpriteMask, &gs);
    uint32_t sampler = 1;
    SDL_GPUTexture* texture = SpriteTexture(list, entry, gs, true, &sampler);
    if (debug)
        gs.m_bTextured = 0;
    SDrawStateSDL state;
    uint32_t blend = 0;
    const uint32_t uniform = SpriteUniforms(list, gs, &state, &blend);
    float matrix[16], right[3], up[3];
    // Only the matrix is used here; the axes are filled because SpriteTransforms always writes
    // them.
    SpriteTransforms(entry, matrix, right, up);
    uint8_t debugColour[4];
    SpriteDebugColour(array, debugColour);
    const auto* elements = static_cast<const SSpriteRawElement*>(array->m_pElements);
    for (uint32_t i = 0; i < array->m_lCount; ++i) {
        // Projected into a local first, so a rejected quad takes no vertices from the list.
        SDrawVertexSDL six[6];
        // A null colour makes SpriteRawProject use the element's four colours; with debug on, one
        // colour covers the whole quad.
        if (const char* reason = SpriteRawProject(matrix, elements[i], debug ? debugColour : nullptr, six)) {
            SpriteTraceReason(reason);
            continue;
        }
        SDrawVertexSDL* out = DrawListAddVertices(list, &state, texture, sampler, uniform, blend, 6);
        if (!out)
            return;
        for (int k = 0; k < 6; ++k)
            out[k] = six[k];
    }
}
