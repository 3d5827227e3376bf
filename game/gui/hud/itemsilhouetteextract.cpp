// The triangles of an item silhouette: every drawn mesh under the item's geom, brought into the
// item's space, and the template's main position and muzzle exit that decide the view. Decoded
// meshes are checked against their query: counts, vertex indices and finite corners.
#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/gui/hud/itemsilhouettesteps.h"
#include "host/gpu/primdecode.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

constexpr uint32_t kSilSkipControl = 0x0400 | 0x0800 | 0x2000;
constexpr uint32_t kSilSkipMaterial = 0x0100200A;

struct SSilTriangles {
    float* m_pData = nullptr;   // 9 floats per triangle
    uint32_t m_lCount = 0;
    uint32_t m_lCapacity = 0;

    // Triangles past the cap are dropped silently. The buffer starts at 1024 triangles (36864
    // bytes) and doubles; if growing fails, the old block and its triangles stay valid. Extract
    // frees it.
    void Add(const float* corners)
    {
        if (m_lCount >= kSilhouetteMaxTriangles)
            return;
        if (m_lCount == m_lCapacity) {
            const uint32_t grown = m_lCapacity ? m_lCapacity * 2 : 1024;
            auto* data = static_cast<float*>(SDL_realloc(m_pData, size_t(grown) * 9 * sizeof(float)));
            if (!data)
                return;
            m_pData = data;
            m_lCapacity = grown;
        }
        SDL_memcpy(m_pData + size_t(m_lCount) * 9, corners, 9 * sizeof(float));
        ++m_lCount;
    }
};

// Returns a bit mask of hidden bones; 0, which hides nothing, for geoms of another type, without
// bone changes or without a render record.
uint32_t SilHiddenBones(ZGEOM* geom)
{
    if (!geom->IsA<ZLNKOBJ>() || !static_cast<ZLNKOBJ*>(geom)->m_pBoneModify)
        return 0;
    const SLnkObjRender* render = LnkObjRenderFind(static_cast<ZLNKOBJ*>(geom));
    return render ? render->m_lHiddenBones : 0;
}

// The byte is a bit position in the hidden mask, so 5 tests 0x20. The check against 32 keeps the
// shift defined, and larger values are never hidden this way.
bool SilSubMeshDrawn(const SPrimDecodeSubMesh& s, uint32_t hidden)
{
    if ((s.m_lDecodeFlags & kPrimDecodeFlag23) || !(s.m_uByteA & 1) || (s.m_lFlags & kSilSkipMaterial) ||
        s.m_lIndexCount < 3)
        return false;
    return !((s.m_lDecodeFlags & kPrimDecodeByteB8) && s.m_uByteI < 32 && (hidden & (1u << s.m_uByteI)));
}

// A point of the geom brought into the item's space, level by level up to the item.
void SilToItemSpace(ZGEOM* geom, ZGEOM* item, float* p)
{
    // Each level applies the matrix first and then the position, giving the point in the parent's
    // space. The loop stops before the item's own transform; were the item not among the parents,
    // it would run up to the root.
    for (ZGEOM* g = geom; g && g != item; g = g->ParentGroup()) {
        float m[9], pos[3];
        g->GetMatPos(m, pos);
        vmmul(p, m);
        p[0] += pos[0], p[1] += pos[1], p[2] += pos[2];
    }
}

void SilAddMesh(ZGEOM* geom, ZGEOM* item, SSilTriangles& out)
{
    const uint32_t prim = geom->m_pBaseGeom->GetPrim();
    SPrimDecodeSizes sizes{};
    if (!PrimDecodeQuery(prim, &sizes) || !sizes.m_lSubMeshes || !sizes.m_lVertices || !sizes.m_lIndices)
        return;
    SPrimDecodeMesh mesh{};
    // The buffers were sized by the query, so the decoded counts must not exceed it before
    // anything is read. The mesh starts zeroed, so the frees at the end are valid however far this
    // chain got.
    if (PrimDecodeMeshAlloc(sizes, &mesh) && PrimDecode(prim, &mesh) && mesh.m_lSubMeshCount <= sizes.m_lSubMeshes &&
        mesh.m_lVertexCount <= sizes.m_lVertices && mesh.m_lIndexCount <= sizes.m_lIndices) {
        const uint32_t hidden = SilHiddenBones(geom);
        for (uint32_t m = 0; m < mesh.m_lSubMeshCount; ++m) {
            const SPrimDecodeSubMesh& s = mesh.m_pSubMeshes[m];
            // The first index is checked before the subtraction, so that cannot wrap, whereas
            // adding first index and count could overflow 32 bits and pass.
            if (!SilSubMeshDrawn(s, hidden) || s.m_lFirstIndex > mesh.m_lIndexCount ||
                s.m_lIndexCount > mesh.m_lIndexCount - s.m_lFirstIndex)
                continue;
            const uint16_t* indices = mesh.m_pIndices + s.m_lFirstIndex;
            // Indices left over after the last full triangle are ignored: 8 indices give 2
            // triangles.
            for (uint32_t k = 0; 3 * k + 2 < s.m_lIndexCount; ++k) {
                float corners[9];
                bool ok = true;
                for (int c = 0; c < 3 && ok; ++c) {
                    // Indices count from the submesh's first vertex; the 64-bit sum cannot wrap
                    // before it is compared.
                    const uint64_t v = uint64_t(indices[3 * k + c]) + s.m_lFirstVertex;
                    ok = v < mesh.m_lVertexCount;
                    if (!ok)
                        break;
                    float* p = corners + 3 * c;
                    SDL_memcpy(p, mesh.m_pVertices[v].m_vPosition, 3 * sizeof(float));
                    if (geom != item)
                        SilToItemSpace(geom, item, p);
                    // Tested after the transform, so a bad matrix is caught as well as a bad
                    // vertex. One failing corner drops the whole triangle.
                    ok = std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
                }
                if (ok)
                    out.Add(corners);
            }
        }
    }
    SDL_free(mesh.m_pSubMeshes);
    SDL_free(mesh.m_pVertices);
    SDL_free(mesh.m_pIndices);
    SDL_free(mesh.m_pVariantVertices);
}

// Groups are refused here, but Extract's walk still visits what lies under them.
bool SilGeomDrawn(ZGEOM* geom)
{
    return geom && !geom->IsA<ZGROUP>() && geom->m_pBaseGeom && geom->m_pBaseGeom->GetPrim() != 0 &&
           !(geom->m_pBaseGeom->GetControl() & kSilSkipControl);
}

// A point of a template geom in the template's space.
bool SilTemplatePoint(ZGEOM* geom, ZItemTemplate* templ, float* out)
{
    // The template itself does not count as a point. When this returns false, out is left
    // untouched; otherwise it starts at zero and the two calls below rewrite it in place, one
    // after the other.
    if (!geom || geom == templ || !geom->m_pBaseGeom || !templ->m_pBaseGeom)
        return false;
    out[0] = out[1] = out[2] = 0.0f;
    geom->m_pBaseGeom->GetRootPoint(out);
    templ->m_pBaseGeom->GetLocalPoint(out);
    return true;
}

}  // namespace

bool Extract(ZItem* item, SSilhouetteEntrySDL* entry, float aspect)
{
    if (!item || !entry || !item->m_pBaseGeom)
        return false;
    SSilTriangles triangles;
    if (SilGeomDrawn(item))
        SilAddMesh(item, item, triangles);
    const ZBaseGeom* cursor = item->m_pBaseGeom;
    // The item's own mesh was added above, so it is skipped here to keep its triangles from being
    // counted twice.
    while (ZBaseGeom* r = item->RecurGetNext(&cursor))
        if (r->m_pGeom && r->m_pGeom != item && SilGeomDrawn(r->m_pGeom))
            SilAddMesh(r->m_pGeom, item, triangles);
    SSilhouettePoints points{};
    if (ZItemTemplate* templ = item->GetItemTemplate()) {
        // Without a template, or when a point cannot be had, its flag stays false and the outline
        // is still made from the triangles alone.
        points.m_bMainPos = SilTemplatePoint(templ->GetMainPos(), templ, points.m_vMainPos);
        if (item->IsA<ZItemWeapon>())
            if (ZItemTemplateWeapon* weapon = static_cast<ZItemWeapon*>(item)->GetWeaponTemplate()) {
                points.m_bFirearm = weapon->CanFireProjectiles();
                points.m_bMuzzle = SilTemplatePoint(weapon->m_pMuzzleExit, templ, points.m_vMuzzle);
            }
    }
    // SilhouetteOutline runs only with at least one triangle. The triangle buffer is freed right
    // after it, whatever the result, so the entry must not keep a pointer into it. A false result
    // makes ItemSilhouette start its retry countdown.
    const bool ok = triangles.m_lCount > 0 && SilhouetteOutline(triangles.m_pData, triangles.m_lCount, points, aspect, entry);
    SDL_free(triangles.m_pData);
    return ok;
}
