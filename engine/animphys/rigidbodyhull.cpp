// The rigid body's hull: points of the object's meshes (decoded meshes and collision strips) or
// the corners of its boxes, in the body object's own space, cut to the vertex limit.
#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/physicstrace.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/primhandles.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "host/gpu/primdecode.h"

#include <cstring>
#include <new>

namespace {

constexpr float kTolerance = 0.001f;
// Strip prims whose groups or vertex count go past this are not read for a hull.
constexpr uint32_t kStripVertexLimit = 512;
// Sub-meshes with any of these draw-mode bits (see-through kinds) give no hull points.
constexpr uint32_t kSeeThroughModes = 0x0100200Au;

// Offers a point to the hull buffer (limit L): a point within the tolerance of one already there
// is not added; the count grows past the limit without writing. True while count ≤ L.
bool AddVertex(float (*buffer)[3], const float* point, int* count, float tolerance, int limit)
{
    if (*count < limit) {
        for (int i = 0; i < *count; ++i) {
            const float d[3] = {buffer[i][0] - point[0], buffer[i][1] - point[1], buffer[i][2] - point[2]};
            if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < tolerance)
                return true;
        }
        std::memcpy(buffer[*count], point, 12);
    }
    ++*count;
    return *count <= limit;
}

// The eight corners of a box, x+ before x−, then y+ before y−, then z+ before z−.
bool AddBBox(float (*buffer)[3], const float* centre, const float* size, int* count, int limit)
{
    for (int sx = 1; sx >= -1; sx -= 2)
        for (int sy = 1; sy >= -1; sy -= 2)
            for (int sz = 1; sz >= -1; sz -= 2) {
                const float corner[3] = {centre[0] + sx * size[0], centre[1] + sy * size[1], centre[2] + sz * size[2]};
                if (!AddVertex(buffer, corner, count, kTolerance, limit))
                    return false;
            }
    return true;
}

// An object's own box: a link object's bones, else its centre and size.
void OwnBox(ZGEOM* geom, float* centre, float* size)
{
    if (geom->IsA<ZLNKOBJ>()) {
        static_cast<ZLNKOBJ*>(geom)->GetBonesCenSize(centre, size);
        return;
    }
    geom->GetCen(centre);
    geom->GetSize(size);
}

// A child's box in its parent's space: size turned by its matrix, centre moved by its placement.
void ChildBox(ZGEOM* child, float* centre, float* size)
{
    float m[9];
    float p[3];
    child->m_pBaseGeom->GetMatPos(m, p);
    float c[3];
    OwnBox(child, c, size);
    TransformBox(m, size);
    vmmul(centre, c, m);
    for (int k = 0; k < 3; ++k)
        centre[k] += p[k];
}

// Carries points of one object's space into another's through world space.
class CSpaceChange {
public:
    CSpaceChange(const ZGEOM* from, const ZGEOM* to)
    {
        from->m_pBaseGeom->GetRootTM(m_mFrom, m_vFrom);
        to->m_pBaseGeom->GetRootTM(m_mTo, m_vTo);
    }
    void Apply(const float* in, float* out) const
    {
        float world[3];
        vmmul(world, in, m_mFrom);
        for (int k = 0; k < 3; ++k)
            world[k] += m_vFrom[k] - m_vTo[k];
        vmtmul(out, world, m_mTo);
    }

private:
    float m_mFrom[9];
    float m_vFrom[3];
    float m_mTo[9];
    float m_vTo[3];
};

// Bits by part number of the parts a link object hides; 0 for other objects.
uint32_t HiddenParts(ZGEOM* geom)
{
    if (!geom->IsA<ZLNKOBJ>() || !static_cast<ZLNKOBJ*>(geom)->m_pBoneModify)
        return 0;
    const SLnkObjRender* render = LnkObjRenderFind(static_cast<ZLNKOBJ*>(geom));
    return render ? render->m_lHiddenBones : 0;
}

bool SubMeshGivesHull(const SPrimDecodeSubMesh& s, uint32_t hidden)
{
    if ((s.m_lDecodeFlags & kPrimDecodeFlag23) || !(s.m_uByteA & 1) || (s.m_lFlags & kSeeThroughModes))
        return false;
    const uint32_t part = s.m_uByteI;
    return !((s.m_lDecodeFlags & kPrimDecodeByteB8) && part < 32 && (hidden & (1u << part)));
}

// The decoded mesh's extreme points along the 124 directions of the 5 × 5 × 5 grid.
bool AddDecodedMesh(ZGEOM* record, ZGEOM* body, uint32_t prim, float (*buffer)[3], int* count, int limit)
{
    SPrimDecodeSizes sizes;
    if (!PrimDecodeQuery(prim, &sizes) || sizes.m_lVertices == 0)
        return false;
    SPrimDecodeMesh mesh = {};
    mesh.m_pSubMeshes = new (std::nothrow) SPrimDecodeSubMesh[sizes.m_lSubMeshes ? sizes.m_lSubMeshes : 1];
    mesh.m_pVertices = new (std::nothrow) SPrimDecodeVertex[sizes.m_lVertices];
    mesh.m_pIndices = new (std::nothrow) uint16_t[sizes.m_lIndices ? sizes.m_lIndices : 1];
    const uint32_t variants = sizes.m_lVariantVertices ? sizes.m_lVariantVertices : 1;
    mesh.m_pVariantVertices = new (std::nothrow) SPrimDecodeVertex[variants];
    float(*positions)[3] = new (std::nothrow) float[sizes.m_lVertices][3];
    mesh.m_lSubMeshCapacity = sizes.m_lSubMeshes;
    mesh.m_lVertexCapacity = sizes.m_lVertices;
    mesh.m_lIndexCapacity = sizes.m_lIndices;
    mesh.m_lVariantCapacity = variants;
    bool ok = false;
    if (mesh.m_pSubMeshes && mesh.m_pVertices && mesh.m_pIndices && mesh.m_pVariantVertices && positions &&
        PrimDecode(prim, &mesh)) {
        const uint32_t hidden = HiddenParts(record);
        const CSpaceChange change(record, body);
        uint32_t used = 0;
        for (uint32_t m = 0; m < mesh.m_lSubMeshCount; ++m) {
            const SPrimDecodeSubMesh& s = mesh.m_pSubMeshes[m];
            if (!SubMeshGivesHull(s, hidden))
                continue;
            for (uint32_t v = s.m_lFirstVertex; v < s.m_lFirstVertex + s.m_lVertexCount && v < mesh.m_lVertexCount;
                 ++v)
                change.Apply(mesh.m_pVertices[v].m_vPosition, positions[used++]);
        }
        ok = used > 0;
        for (int i = -2; i <= 2 && ok; ++i)
            for (int j = -2; j <= 2 && ok; ++j)
                for (int k = -2; k <= 2 && ok; ++k) {
                    if (i == 0 && j == 0 && k == 0)
                        continue;
                    uint32_t best = 0;
                    float bestDot = 0.0f;
                    for (uint32_t v = 0; v < used; ++v) {
                        const float dot = positions[v][0] * i + positions[v][1] * j + positions[v][2] * k;
                        if (v == 0 || dot > bestDot) {
                            best = v;
                            bestDot = dot;
                        }
                    }
                    ok = AddVertex(buffer, positions[best], count, kTolerance, limit);
                }
    }
    delete[] positions;
    delete[] mesh.m_pVariantVertices;
    delete[] mesh.m_pIndices;
    delete[] mesh.m_pVertices;
    delete[] mesh.m_pSubMeshes;
    return ok;
}

// True when a strip prim of the chain holds more vertices than a hull reads.
bool StripChainTooLarge(uint32_t prim)
{
    uint32_t steps = 0;
    for (uint32_t p = prim; p && PrimBlock(p) && steps < kPrimChainLimit; p = PrimField<uint32_t>(p, 8), ++steps) {
        uint32_t sum = 0;
        const unsigned groups = ZPrimControlPS2::StripGroupCount(p);
        for (unsigned g = 0; g < groups; ++g) {
            ZPrimControlPS2::SStripGroup group;
            ZPrimControlPS2::GetStripGroup(p, g, group);
            sum += group.m_lVertices;
        }
        if (sum > kStripVertexLimit || PrimField<uint16_t>(p, 30) > kStripVertexLimit)
            return true;
    }
    return false;
}

// Every vertex of the collision module's strips of the prim.
bool AddStrips(ZGEOM* record, ZGEOM* body, uint32_t prim, uint16_t kind, float (*buffer)[3], int* count, int limit)
{
    if ((kind == 0 || kind == 6) && StripChainTooLarge(prim))
        return false;
    ZCollisionBase* module = ZCollisionBase::s_pCollisionBase;
    SPrimStripList* lists = module ? module->GetStripsFromPrim(prim) : nullptr;
    const CSpaceChange change(record, body);
    bool ok = true;
    for (const SPrimStripList* list = lists; list && ok; list = list->m_pPrevious)
        for (uint32_t v = 0; v < list->m_lVertices && ok; ++v) {
            float point[3];
            change.Apply(list->m_pPositions + 3 * v, point);
            ok = AddVertex(buffer, point, count, kTolerance, limit);
        }
    ZCollisionBase::FreeStripsFromPrim(lists);
    return ok;
}

// One mesh's hull points, in the body object's space; false when the mesh cannot give them.
bool AddVertices(ZGEOM* record, ZGEOM* body, float (*buffer)[3], int* count, int limit)
{
    const uint32_t prim = record->m_pBaseGeom ? record->m_pBaseGeom->GetPrim() : 0;
    if (prim == 0)
        return false;
    const uint16_t kind = PrimField<uint16_t>(prim, 2, 0xFFFF);
    if (kind == 1)
        return AddDecodedMesh(record, body, prim, buffer, count, limit);
    return AddStrips(record, body, prim, kind, buffer, count, limit);
}

bool IsStandardObject(const ZBaseGeom* r)
{
    return r && r->m_pGeom && r->m_pGeom->IsA<ZSTDOBJ>();
}

bool IsGroup(const ZBaseGeom* r)
{
    return r && r->m_pGeom && r->m_pGeom->IsA<ZGROUP>();
}

// The meshes of the object: its own, an item container's children back to its first group
// child, or a group's whole sub-tree.
bool AddMeshes(ZGEOM* geom, float (*buffer)[3], int* count, int limit)
{
    if (geom->IsA<ZItemContainer>()) {
        for (ZBaseGeom* r = static_cast<ZGROUP*>(geom)->m_pLastChild; r && !IsGroup(r); r = r->GetPrev())
            if (IsStandardObject(r) && !AddVertices(r->m_pGeom, geom, buffer, count, limit))
                return false;
        return true;
    }
    if (geom->IsA<ZGROUP>()) {
        auto* group = static_cast<ZGROUP*>(geom);
        const ZBaseGeom* cursor = geom->m_pBaseGeom;
        while (ZBaseGeom* r = group->RecurGetNext(&cursor))
            if (IsStandardObject(r) && !IsGroup(r) && !AddVertices(r->m_pGeom, geom, buffer, count, limit))
                return false;
        return true;
    }
    return geom->IsA<ZSTDOBJ>() && AddVertices(geom, geom, buffer, count, limit);
}

}  // namespace

int CRigidBody::GetVertices(float (*buffer)[3], bool boxOnly)
{
    const int limit = PcPhysics() ? kMaxVerticesPc : kMaxVerticesConsole;
    ZGEOM* geom = m_pGeom;
    if (!geom)
        return 0;
    int count = 0;
    if (!boxOnly) {
        if (!AddMeshes(geom, buffer, &count, limit))
            count = 0;
        if (count >= 1 && count <= limit)
            return count;
    }
    count = 0;
    if (geom->IsA<ZGROUP>()) {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(geom)->m_pFirstChild; child; child = child->Next()) {
            ZGEOM* object = child->m_pGeom;
            if (!object || !(object->IsA<ZLNKOBJ>() || object->IsA<ZSTDOBJ>()))
                continue;
            float c[3];
            float s[3];
            ChildBox(object, c, s);
            if (!AddBBox(buffer, c, s, &count, limit))
                return 0;
        }
    } else if (geom->IsA<ZLNKOBJ>() || geom->IsA<ZSTDOBJ>()) {
        float c[3];
        float s[3];
        OwnBox(geom, c, s);
        if (!AddBBox(buffer, c, s, &count, limit))
            return 0;
    }
    return count <= limit ? count : 0;
}
