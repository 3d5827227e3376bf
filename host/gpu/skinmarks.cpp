// Decal marks stuck on a boned body: each mark of the body's list, carried from its bone's
// space into the model by that bone, is clipped against the skinned triangles near it and
// drawn as a textured overlay just off the surface.
#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/geometrydecal.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/skinmarks.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/texturecache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sizes the stack buffers in DrawBoneMarks and caps the count in BoneMarkClip; both must use the
// same value or the clip could write past the buffers.
constexpr uint32_t kSkinMarkTriangles = ZGeometryDecal::kTrianglesMax;

// The mark's prim: a record of kind 0 or 1 behind its prim reference, null otherwise.
const unsigned char* SkinMarkPrim(uint32_t reference, uint32_t* size)
{
    // The top bit of the reference is masked off before the lookup, and a zero reference means the
    // mark has no prim. The size is read only after the null test, because a failed lookup may
    // leave it unset.
    const unsigned char* prim = reference ? PrimBlock(reference & 0x7fffffffu, size) : nullptr;
    // 72 bytes cover the fields read from the prim later, the furthest being the byte at offset
    // 66.
    if (!prim || *size < 72)
        return nullptr;
    uint16_t kind = 0;
    std::memcpy(&kind, prim + 2, sizeof kind);
    return kind == 0 || kind == 1 ? prim : nullptr;
}

// Copies the field out byte by byte, so the offset needs no alignment. It checks no bounds: the
// offsets must stay inside the 72 bytes SkinMarkPrim has verified.
template <class T>
T SkinMarkAt(const unsigned char* prim, uint32_t at)
{
    T v;
    std::memcpy(&v, prim + at, sizeof v);
    return v;
}

}  // namespace

// Indices count from the start of the draw's vertex run, so `vertices` must point at that run's
// first vertex. The three output arrays need room for kSkinMarkTriangles triangles.
uint32_t BoneMarkClip(const SBoneDrawSDL& draw, const SDrawVertexSDL* vertices, const ZDecalMark& work,
                      const float* pos, const float* dir, float size, float* positions, float* uvs, float* normals)
{
    const SSkinMeshSDL* mesh = draw.m_pSkinMesh;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    uint32_t made = 0;
    // Triangles are taken in index order until the room is used up, so on a dense mesh the later
    // ones get no part of the mark.
    for (uint32_t t = 0; t + 2 < mesh->m_lIndexCount && made < kSkinMarkTriangles; t += 3) {
        float tri[9];
        // The box starts inside out, so the first corner sets both bounds.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int c = 0; c < 3; ++c) {
            const SDrawVertexSDL& v = vertices[mesh->m_pIndices[t + c]];
            const float p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                tri[c * 3 + k] = p[k];
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        bool near = true;
        // The box is grown by the mark's size on each axis: with size 4, a triangle spanning x 10
        // to 12 accepts positions from 6 to 16. This spares far triangles the full clip.
        for (int k = 0; k < 3; ++k)
            near = near && pos[k] >= lo[k] - size && pos[k] <= hi[k] + size;
        if (!near)
            continue;
        // Output continues behind the triangles already made. With 5 made, positions and normals
        // go on at float 45 and uvs at float 30, and the clip is told that only the remaining room
        // is left.
        ZGeometryDecal::STriangleOut out{positions + made * 9, uvs + made * 6, normals + made * 9};
        made += ZGeometryDecal::AddSingleDecal(work, pos, dir, up, tri, out, kSkinMarkTriangles - made);
    }
    return made;
}

// Finds the object's chain through its bone modifier, then for each mark carries it into the
// model, clips it and records one overlay draw. The body must already be recorded in the list,
// because its skinned vertices are read from there.
void DrawBoneMarks(SDrawListSDL* list, const SBoneDrawSDL& draw, unsigned firstVertex, ZLNKOBJ* object,
                   const ZDecalMarkControllerBase& controller)
{
    const SLnkObjRender* render = object ? LnkObjRenderFind(object) : nullptr;
    const ZBoneModifyBase* modifier = render ? render->m_pBoneModifier : nullptr;
    // The sum is done in 64 bits so that a huge first vertex, such as kSkinNoVertexRun, cannot
    // wrap round and pass the test.
    if (!modifier || !draw.m_pBones || !draw.m_pSkinMesh ||
        uint64_t(firstVertex) + draw.m_pSkinMesh->m_lVertexCount > list->m_lVertexCount)
        return;
    const SDrawVertexSDL* vertices = list->m_pVertices + firstVertex;
    const unsigned long ref = object->GetRef();
    for (const ZBonesDecal* mark = controller.m_apChains[modifier->m_bSlot]; mark; mark = mark->m_pNextOfObject) {
        // Both the pointer and the reference must match; a mark that agrees in just one of them
        // belongs to something else and is passed over.
        if (mark->m_pOwner != object || mark->m_rOwner != ref)
            continue;
        // The mark stores a bone id, not an index. The result may be negative or beyond the draw's
        // bones, so it is tested before the 12 floats are addressed.
        const int bone = object->GetBoneNrFromId(int(mark->m_lBone));
        uint32_t primSize = 0;
        const unsigned char* prim = SkinMarkPrim(mark->m_lValue, &primSize);
        if (bone < 0 || uint32_t(bone) >= draw.m_lBoneCount || !prim)
            continue;
        const float* m = draw.m_pBones + size_t(bone) * 12;
        float pos[3], dir[3];
        // The position takes the bone's rotation and then its translation from floats 9 to 11. The
        // direction takes the rotation alone and is normalised, since a bone may scale it and the
        // clip expects a unit vector.
        vmmul(pos, mark->m_vPos, m);
        for (int k = 0; k < 3; ++k)
            pos[k] += m[9 + k];
        vmmul(dir, mark->m_vDir, m);
        vnorm(dir);
        ZDecalMark work{};
        // The mark's size serves as both half extents here and as the margin of the box test in
        // the clip.
        work.m_fHalf1 = work.m_fHalf2 = mark->m_fSize;
        work.m_fAngle = mark->m_fAngle * 57.29578f;   // the mark keeps radians, the clip degrees
        work.m_fOpacity = 1.0f;
        float positions[kSkinMarkTriangles * 9], uvs[kSkinMarkTriangles * 6], normals[kSkinMarkTriangles * 9];
        const uint32_t made =
            BoneMarkClip(draw, vertices, work, pos, dir, mark->m_fSize, positions, uvs, normals);
        if (made == 0)
            continue;
        const uint16_t textureId = SkinMarkAt<uint16_t>(prim, 4);
        ZTextureBase* texture = g_pRenderDll ? g_pRenderDll->GetTexture(textureId) : nullptr;
        bool linear = true;
        SDL_GPUTexture* gpu = texture ? TextureForDraw(list, texture, &linear) : nullptr;
        if (!gpu)
            continue;
        SGsStateSDL gs;
        GsCalcMaterialState(&gs, GsRoomFogColor(), SkinMarkAt<uint32_t>(prim, 16), SkinMarkAt<uint16_t>(prim, 2),
                            textureId, SkinMarkAt<uint8_t>(prim, 66), true);
        SDrawStateSDL state;
        SFragmentUniformsSDL fragment{};
        uint32_t blend = 0;
        GsToDrawState(&gs, &state, &fragment, &blend);
        // These replace what the prim's material asked for: the overlay writes no depth, so marks
        // leave the body's depth values as they are.
        state.depthTest = 2;
        state.depthWrite = 0;
        state.cull = 0;
        SDrawUniformsSDL uniforms;
        DrawUniformsDefault(&uniforms);
        // The overlay's vertices are in the body's model space, so they need the body's own matrix
        // and fog values to land on the same surface. The other uniforms keep their defaults.
        std::memcpy(uniforms.ObjectToClip, draw.m_Uniforms.ObjectToClip, sizeof uniforms.ObjectToClip);
        uniforms.FogDepth[0] = draw.m_Uniforms.FogDepth[0];
        uniforms.FogDepth[1] = draw.m_Uniforms.FogDepth[1];
        const uint32_t block = DrawListAddUniforms(list, &uniforms, &fragment);
        SDrawVertexSDL* out = DrawListAddVertices(list, &state, gpu, DrawSampler(linear, true, true), block, blend,
                                                  made * 3);
        // A list that gives no vertices ends the whole walk, whereas a missing texture skips one
        // mark.
        if (!out)
            return;
        for (uint32_t i = 0; i < made * 3; ++i) {
            const float* p = positions + i * 3;
            const float* n = normals + i * 3;
            // Each vertex is lifted 0.05 along its normal to keep it off the skin: with normal (0,
            // 0, 1), z 10 becomes 10.05. The colour 0x80 is 1.0 on the 128 scale, leaving the
            // texture unchanged.
            out[i] = SDrawVertexSDL{p[0] + 0.05f * n[0], p[1] + 0.05f * n[1], p[2] + 0.05f * n[2], 1.0f,
                                    uvs[i * 2], uvs[i * 2 + 1], 0x80, 0x80, 0x80, 0x80};
        }
    }
}
