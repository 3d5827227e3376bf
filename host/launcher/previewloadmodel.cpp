// The CPU model of the preview: the pistol's stock sub-meshes placed twice (crossed, one turned
// about the vertical), its PC material extension values clamped, then centred.
#include "engine/render/primhandles.h"
#include "host/launcher/previewmodel.h"

#include <SDL3/SDL_endian.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kPmfxSize = 92;

// One placement of the pistol: the rows rotate the centred, z-mirrored vertex, then the offset is
// added, scaled by the source mesh's size so the gap between the copies follows its proportions.
struct SCopy {
    float m_vOffset[3];   // times (S, Hy, S)
    float m_aRows[3][3];
};
const SCopy s_aCopies[2] = {
    {{-0.14f, -0.16f, 0.36f}, {{0.99280864f, 0.0f, -0.11971220f}, {0.0f, 1.0f, 0.0f}, {0.11971220f, 0.0f, 0.99280864f}}},
    {{0.14f, 0.16f, -0.36f}, {{-0.99280864f, 0.0f, 0.11971220f}, {0.0f, 1.0f, 0.0f}, {-0.11971220f, 0.0f, -0.99280864f}}},
};

float F32(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

float Clamp(float v, float lo, float hi)
{
    // NaN fails both comparisons in SDL_clamp and would pass through unchanged, so it becomes the
    // lower bound.
    return std::isnan(v) ? lo : SDL_clamp(v, lo, hi);
}

// The sub-mesh's PC material extension inside the prim buffer, or null.
const uint8_t* Extension(uint32_t handle, const uint8_t* prims, size_t primsSize)
{
    if (handle == 0 || handle >= kPrimHandleCount)
        return nullptr;
    const uint8_t* record = g_apPrimHandleToPointerTable[handle];
    if (!record || record < prims || size_t(record - prims) + 4 > primsSize)
        return nullptr;
    const size_t left = primsSize - size_t(record - prims);
    const uint16_t kind = U16(record + 2);
    // The extension's offset depends on the record's kind, and 0 marks a kind without one. All 92
    // bytes must fit before the tag is compared, so a kind 1 record needs at least 144 + 92 = 236
    // bytes left in the buffer.
    const size_t at = kind == 0 ? 72 : kind == 1 ? 144 : kind == 6 ? 96 : 0;
    if (!at || at + kPmfxSize > left || std::memcmp(record + at, "PMFX", 4) != 0)
        return nullptr;
    return record + at;
}

// `out` must not overlap `v`: out[0] is written while v[0] is still needed for the later rows.
void Apply(const float m[3][3], const float v[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

// Directions get the same z mirror and rotation as positions, but no offset. A result no longer
// than 1e-6 is not divided, so a zero vector stays zero instead of becoming NaN.
void Normalised(const float m[3][3], const float v[3], float out[3])
{
    const float flipped[3] = {v[0], v[1], -v[2]};
    Apply(m, flipped, out);
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 1e-6f)
        for (int k = 0; k < 3; ++k)
            out[k] /= length;
}

// Expects `r` zeroed by the caller, because without an extension the fourth texture id is not
// written here. A null `pmfx` selects the sub-mesh's own ids and the fixed defaults.
void Material(const SPrimDecodeSubMesh& s, const uint8_t* pmfx, SCpuSubMesh* r)
{
    r->m_auTextureIds[0] = s.m_uWordC;
    const uint16_t ownSecond = s.m_aDot3Words[0], ownThird = s.m_aDot3Words[1];
    const uint8_t flags = pmfx ? pmfx[4] : 0;
    if (pmfx) {
        // A nonzero id in the extension wins over the sub-mesh's own. With an extension the second
        // texture also needs flag bit 0; without one a nonzero id is enough.
        r->m_auTextureIds[1] = U16(pmfx + 8) ? U16(pmfx + 8) : ownSecond;
        r->m_auTextureIds[2] = U16(pmfx + 10) ? U16(pmfx + 10) : ownThird;
        r->m_auTextureIds[3] = U16(pmfx + 14);
        r->m_bSecondTextureOn = r->m_auTextureIds[1] != 0 && (flags & 1);
    } else {
        r->m_auTextureIds[1] = ownSecond;
        r->m_auTextureIds[2] = ownThird;
        r->m_bSecondTextureOn = ownSecond != 0;
    }
    r->m_bSwitch2 = r->m_bSwitch3 = 1;
    const uint32_t word = s.m_lBaseColor;
    for (int k = 0; k < 3; ++k) {
        // A byte of 128 is full scale, and a word of 0 counts as 128 in all three channels rather
        // than as black. For 0x00804010 the low byte comes first: 16 gives 0.125, raised to 0.25;
        // 64 gives 0.5; 128 gives 1.
        const float c = word == 0 ? 128.0f : float((word >> (8 * k)) & 0xFF);
        r->m_vColourScale[k] = Clamp(c / 128.0f, 0.25f, 1.0f);
    }
    r->m_vColourScale[3] = 1.0f;
    const bool specular = pmfx && (flags & 2), reflection = pmfx && (flags & 4);
    const float defaultSpecular[3] = {1.0f, 0.99f, 0.97f}, defaultReflection[3] = {0.95f, 0.95f, 0.96f};
    for (int k = 0; k < 3; ++k) {
        r->m_vSpecularColour[k] = specular ? Clamp(F32(pmfx + 48 + 4 * k), 0.5f, 1.5f) : defaultSpecular[k];
        r->m_vReflectionColour[k] = reflection ? Clamp(F32(pmfx + 72 + 4 * k), 0.4f, 1.2f) : defaultReflection[k];
    }
    r->m_vSpecularColour[3] = r->m_vReflectionColour[3] = 1.0f;
    r->m_fSpecularPower = specular ? Clamp(F32(pmfx + 64), 12.0f, 64.0f) : 28.0f;
    // The factor is applied before the clamp: a stored level of 2 becomes 2.3 and is cut to 1.4.
    r->m_fSpecularLevel = specular ? Clamp(F32(pmfx + 68) * 1.15f, 0.35f, 1.4f) : 0.65f;
    r->m_fReflectionLevel = reflection ? Clamp(F32(pmfx + 88) * 1.1f, 0.2f, 0.85f) : 0.32f;
    for (int k = 0; k < 2; ++k) {
        const float b = pmfx ? F32(pmfx + 24 + 4 * k) : 1.0f;
        // The comparison is also false for NaN, so zero, negative and NaN scales all become 1.
        r->m_vBumpScale[k] = b > 0.01f ? b : 1.0f;
    }
}

}  // namespace

// All 256 bones start accepted, so every early return leaves the filter open; only a bone table
// that passes all the checks narrows it.
void PreviewAcceptedBones(uint32_t prim, SPreviewBones* bones)
{
    for (bool& b : bones->m_abAccepted)
        b = true;
    // A skinned head record (kind 1, 144 bytes) keeps its bone count at 72 and the handle of its
    // bone table at 112: 64-byte entries with the bone's name from byte 28.
    if (prim == 0 || prim >= kPrimHandleCount)
        return;
    const uint8_t* record = g_apPrimHandleToPointerTable[prim];
    if (!record || g_alPrimHandleToSizeTable[prim] < 144 || U16(record + 2) != 1)
        return;
    const uint32_t count = U16(record + 72);
    uint32_t table = 0;
    std::memcpy(&table, record + 112, 4);
    table = SDL_Swap32LE(table);
    if (count < 1 || count > 255 || table == 0 || table >= kPrimHandleCount)
        return;
    const uint8_t* entries = g_apPrimHandleToPointerTable[table];
    if (!entries || g_alPrimHandleToSizeTable[table] < count * 64)
        return;
    for (uint32_t i = 0; i < 256; ++i) {
        // The 33rd byte stays zero and terminates a name that fills all 32 bytes.
        char name[33] = {};
        if (i < count)
            std::memcpy(name, entries + 64 * i + 28, 32);
        bones->m_abAccepted[i] = i < count && IsStockBrasslingBone(name);
    }
}

// The first pass picks the usable sub-meshes and measures their box and totals; the second writes
// each one twice, once per placement. The model's counts must be zero on entry, because output is
// appended at them. The buffers are stored in the model as soon as they are allocated, so they can
// be set there even when the result is false.
bool PreviewBuildModel(const SPrimDecodeMesh& mesh, const SPreviewBones& bones, const uint8_t* prims, size_t primsSize,
                       SCpuModelData* model)
{
    bool selected[kPreviewMaxSubMeshes] = {};
    uint64_t vertices = 0, indices = 0;
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    const uint32_t subs = SDL_min(mesh.m_lSubMeshCount, uint32_t(kPreviewMaxSubMeshes));
    int count = 0;
    for (uint32_t i = 0; i < subs; ++i) {
        const SPrimDecodeSubMesh& s = mesh.m_pSubMeshes[i];
        if ((s.m_lDecodeFlags & kPrimDecodeFlag23) || s.m_lIndexCount == 0 || !(s.m_uByteD & 1) ||
            ((s.m_lDecodeFlags & kPrimDecodeByteB8) && !bones.m_abAccepted[s.m_uByteI]))
            continue;
        // The sums are made in 64 bits: in 32 bits 0xFFFFFFFF + 2 would wrap to 1 and pass the
        // test.
        if (uint64_t(s.m_lFirstVertex) + s.m_lVertexCount > mesh.m_lVertexCount ||
            uint64_t(s.m_lFirstIndex) + s.m_lIndexCount > mesh.m_lIndexCount)
            continue;
        selected[i] = true;
        ++count;
        vertices += s.m_lVertexCount;
        indices += s.m_lIndexCount;
        for (uint32_t v = 0; v < s.m_lVertexCount; ++v)
            for (int k = 0; k < 3; ++k) {
                lo[k] = SDL_min(lo[k], mesh.m_pVertices[s.m_lFirstVertex + v].m_vPosition[k]);
                hi[k] = SDL_max(hi[k], mesh.m_pVertices[s.m_lFirstVertex + v].m_vPosition[k]);
            }
    }
    // Vertices are written twice and indexed with 16 bits across the whole model. The limit gives
    // 32767 * 2 = 65534 vertices, so the highest index, 65533, still fits.
    if (count == 0 || vertices < 1 || vertices > 32767 || indices == 0)
        return false;
    const float span[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    const float c[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const float S = SDL_max(span[0], SDL_max(span[1], span[2])), Hy = span[1];
    model->m_pVertices = static_cast<SPreviewVertex*>(SDL_calloc(size_t(vertices) * 2, sizeof(SPreviewVertex)));
    model->m_pIndices = static_cast<uint16_t*>(SDL_calloc(size_t(indices) * 2, sizeof(uint16_t)));
    if (!model->m_pVertices || !model->m_pIndices)
        return false;
    for (uint32_t i = 0; i < subs && model->m_lSubMeshCount < uint32_t(kPreviewMaxSubMeshes); ++i) {
        if (!selected[i])
            continue;
        const SPrimDecodeSubMesh& s = mesh.m_pSubMeshes[i];
        SCpuSubMesh& r = model->m_aSubMeshes[model->m_lSubMeshCount++];
        SDL_zero(r);
        r.m_lFirstVertex = model->m_lVertexCount;
        // Both copies are appended to this one record back to back, so its vertex and index ranges
        // span the pair.
        r.m_lFirstIndex = model->m_lIndexCount;
        Material(s, Extension(s.m_lPrim, prims, primsSize), &r);
        const bool tangents = (s.m_lDecodeFlags & kPrimDecodeTangents) != 0;
        for (const SCopy& copy : s_aCopies) {
            const uint32_t first = model->m_lVertexCount;
            // For spans of 10 x 4 x 2, S is 10 and Hy is 4, so the first copy moves by (-1.4,
            // -0.64, 3.6).
            const float o[3] = {copy.m_vOffset[0] * S, copy.m_vOffset[1] * Hy, copy.m_vOffset[2] * S};
            for (uint32_t v = 0; v < s.m_lVertexCount; ++v) {
                const SPrimDecodeVertex& in = mesh.m_pVertices[s.m_lFirstVertex + v];
                SPreviewVertex& out = model->m_pVertices[model->m_lVertexCount++];
                const float p[3] = {in.m_vPosition[0] - c[0], in.m_vPosition[1] - c[1], -(in.m_vPosition[2] - c[2])};
                Apply(copy.m_aRows, p, out.m_vPosition);
                for (int k = 0; k < 3; ++k)
                    out.m_vPosition[k] += o[k];
                out.m_vPosition[3] = 1.0f;
                out.m_vTexture[0] = in.m_vTexture[0];
                out.m_vTexture[1] = in.m_vTexture[1];
                SDL_memset(out.m_aColour, 128, 4);
                if (tangents) {
                    Normalised(copy.m_aRows, in.m_vTangent, out.m_vTangent);
                    Normalised(copy.m_aRows, in.m_vTangent2, out.m_vBitangent);
                }
                Normalised(copy.m_aRows, in.m_vNormal, out.m_vNormal);
                out.m_vLight[0] = -0.45f, out.m_vLight[1] = 0.72f, out.m_vLight[2] = 0.53f;
                const uint8_t light1[4] = {50, 50, 51, 128}, light2[4] = {86, 85, 84, 128};
                std::memcpy(out.m_aLight1, light1, 4);
                std::memcpy(out.m_aLight2, light2, 4);
            }
            const float(*m)[3] = copy.m_aRows;
            // Negating z mirrors the mesh and reverses its winding. A positive determinant means
            // the placement adds no second mirror, so the last two indices of each triangle are
            // swapped to restore the winding.
            const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
            for (uint32_t t = 0; t + 3 <= s.m_lIndexCount; t += 3) {
                const uint16_t* tri = mesh.m_pIndices + s.m_lFirstIndex + t;
                // A triangle naming a vertex outside its sub-mesh is dropped.
                if (tri[0] >= s.m_lVertexCount || tri[1] >= s.m_lVertexCount || tri[2] >= s.m_lVertexCount)
                    continue;
                uint16_t* out = model->m_pIndices + model->m_lIndexCount;
                // Source indices count from the sub-mesh's first vertex and are rebased to this
                // copy's: with `first` at 100, triangle 0, 1, 2 becomes 100, 102, 101.
                out[0] = uint16_t(first + tri[0]);
                out[1] = uint16_t(first + (det > 0 ? tri[2] : tri[1]));
                out[2] = uint16_t(first + (det > 0 ? tri[1] : tri[2]));
                model->m_lIndexCount += 3;
            }
        }
        r.m_lVertexCount = model->m_lVertexCount - r.m_lFirstVertex;
        r.m_lIndexCount = model->m_lIndexCount - r.m_lFirstIndex;
    }
    float plo[3] = {INFINITY, INFINITY, INFINITY}, phi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t v = 0; v < model->m_lVertexCount; ++v)
        for (int k = 0; k < 3; ++k) {
            plo[k] = SDL_min(plo[k], model->m_pVertices[v].m_vPosition[k]);
            phi[k] = SDL_max(phi[k], model->m_pVertices[v].m_vPosition[k]);
        }
    float radius = 0.0f;
    for (int k = 0; k < 3; ++k)
        model->m_vCentre[k] = (plo[k] + phi[k]) / 2;
    // The centre is subtracted before the distance is taken, so the radius is measured from the
    // new origin and encloses both copies.
    for (uint32_t v = 0; v < model->m_lVertexCount; ++v) {
        float d2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            model->m_pVertices[v].m_vPosition[k] -= model->m_vCentre[k];
            d2 += model->m_pVertices[v].m_vPosition[k] * model->m_pVertices[v].m_vPosition[k];
        }
        radius = SDL_max(radius, std::sqrt(d2));
    }
    model->m_fRadius = SDL_max(radius, 0.01f);
    // Dropped triangles can leave sub-meshes without a single index, so both counts are tested.
    model->m_bReady = model->m_lSubMeshCount > 0 && model->m_lIndexCount > 0;
    // These are the spans of the single source pistol, not of the placed pair.
    SDL_memcpy(model->m_vSpans, span, sizeof span);
    return model->m_bReady;
}

void PreviewLogModel(const SCpuModelData& m)
{
    SDL_Log("launcher model: loaded Dual Ridavizovo (%u submeshes, %u verts, %u tris, %u textures, span=%.2fx%.2fx%.2f, "
            "r=%.2f)",
            unsigned(m.m_lSubMeshCount), unsigned(m.m_lVertexCount), unsigned(m.m_lIndexCount / 3),
            unsigned(m.m_lTextureCount), double(m.m_vSpans[0]), double(m.m_vSpans[1]), double(m.m_vSpans[2]),
            double(m.m_fRadius));
}
