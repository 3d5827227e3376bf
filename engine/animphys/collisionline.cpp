// Line queries of the collision module: one record, a record with its children, a tree group's
// dynamic objects, and the whole scene.
#include <cstring>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/roomquery.h"
#include "engine/foundation/collide.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"

namespace {

constexpr uint32_t kSkipped = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden;

// The segment against the record's bound box in the record's space; the entry fraction.
bool CrossesBound(const ZBaseGeom* record, const float* start, const float* dir, float* t)
{
    const float* c = record->m_Cen;
    const float* s = record->m_Size;
    return LineVS_AABB(t, c[0] - s[0], c[1] - s[1], c[2] - s[2], c[0] + s[0], c[1] + s[1], c[2] + s[2], start[0],
                       start[1], start[2], dir[0], dir[1], dir[2]);
}

void ToLocal(const ZBaseGeom* record, const float* start, const float* dir, float* localStart, float* localDir)
{
    std::memcpy(localStart, start, 3 * sizeof(float));
    std::memcpy(localDir, dir, 3 * sizeof(float));
    record->GetLocalPointVect(localStart, localDir);
}

struct SRoomLine {
    ZCollisionBase* m_pModule;
    SExtendedImpactInfo* m_pHit;
    int m_iType;
    const float* m_pStart;
    const float* m_pDir;
    bool m_bTwoSided;
    unsigned m_lMask;
    int m_iResult;
};

// Every object of the room's bound tree of the type, by its own geometry.
bool LineInRoom(ZROOM* room, void* context)
{
    auto* q = static_cast<SRoomLine*>(context);
    const ZOctreeCompiled* tree = room->GetGlobalTreePtr(q->m_iType);
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!tree || !buffer || (room->m_pBaseGeom->m_lControl & kSkipped))
        return true;
    for (uint32_t i = 0; i < tree->ObjectCount(); ++i) {
        ZBaseGeom* record = buffer->GeomRefToBasePtr(tree->ObjectId(i));
        if (!record || (record->m_lControl & kSkipped) || !(record->m_lControl & q->m_lMask) || !record->m_lPrim)
            continue;
        float start[3], dir[3];
        ToLocal(record, q->m_pStart, q->m_pDir, start, dir);
        q->m_iResult |= q->m_pModule->CalcLineCollision(*q->m_pHit, record, start, dir, q->m_bTwoSided, q->m_lMask);
    }
    return true;
}

}  // namespace

void CopyImpactToColi(COLI* query, const SExtendedImpactInfo& hit)
{
    std::memcpy(query->m_vHit, hit.m_vHit, sizeof(hit.m_vHit));
    query->m_fFraction = hit.m_fFraction;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    query->m_rGeom = buffer ? buffer->GeomPtrToRef(hit.m_pRecord) : 0;
    query->m_uStripHeader[0] = hit.m_lStripId[0];
    query->m_uStripHeader[1] = hit.m_lStripId[1];
    std::memcpy(query->m_Triangle, hit.m_Triangle, sizeof(hit.m_Triangle));
}

int ZCollisionBase::CalcLineCollision(SExtendedImpactInfo& hit, ZBaseGeom* record, const float* start,
                                      const float* dir, bool, unsigned mask)
{
    float t;
    if (!record || !record->m_lPrim || !(record->GetColiBits() & mask) || !CrossesBound(record, start, dir, &t) ||
        !(t < hit.m_fFraction))
        return 0;
    hit.m_fFraction = t;
    for (int k = 0; k < 3; ++k)
        hit.m_vHit[k] = start[k] + dir[k] * t;
    hit.m_pRecord = record;
    hit.m_lTriangle = 0;
    hit.m_lStripId[0] = 3;
    hit.m_lStripId[1] = record->m_lPrim;
    return 1;
}

int ZCollisionBase::CalcColiLort(SExtendedImpactInfo& hit, ZBaseGeom* record, int treeType, const float* start,
                                 const float* dir, unsigned mask, bool twoSided, const ZGEOMCLASSINFO* classFilter)
{
    float localStart[3], localDir[3], t;
    ToLocal(record, start, dir, localStart, localDir);
    if (!CrossesBound(record, localStart, localDir, &t) || !(t < hit.m_fFraction))
        return 0;
    ZGEOM* object = record->m_pGeom;
    if (object && object->IsA<ZGROUP>()) {
        int result = 0;
        for (ZBaseGeom* child = static_cast<ZGROUP*>(object)->m_pFirstChild; child; child = child->Next()) {
            if (!(child->m_lControl & kSkipped) && (child->m_lControl & ZBaseGeom::kControlColiBits))
                result |= CalcColiLort(hit, child, treeType, start, dir, mask, twoSided, classFilter);
        }
        return result;
    }
    if (!(record->m_lControl & mask))
        return 0;
    if (treeType != kAnyTreeType && record->GetBoundTreeType() != treeType)
        return 0;
    if (classFilter && !(object && object->IsA(*classFilter->m_pId, *classFilter->m_pMask)))
        return 0;
    // Boned bodies test their bones once link objects exist; until then every record goes to
    // its geometry.
    hit.m_lStripId[0] = 0;
    if (!CalcLineCollision(hit, record, localStart, localDir, twoSided, mask))
        return 0;
    hit.m_pRecord = record;
    hit.m_lPrim = record->m_lPrim;
    return 1;
}

int ZCollisionBase::CalcDynamicLineCollision(SExtendedImpactInfo& hit, ZTreeGroup* group, int treeType,
                                             const float* start, const float* dir, bool twoSided, unsigned mask)
{
    return group && group->CalcDynamicLineColi(hit, treeType, start, dir, twoSided, mask, nullptr) ? 1 : 0;
}

int ZCollisionBase::CalcLineColi(SExtendedImpactInfo& hit, int treeType, const float* start, const float* dir,
                                 bool twoSided, unsigned mask, bool staticRooms, bool dynamic)
{
    hit.m_lStripId[0] = hit.m_lStripId[1] = 0;
    SRoomLine query{this, &hit, treeType, start, dir, twoSided, mask, 0};
    if (staticRooms)
        ForEachSceneRoom(LineInRoom, &query);
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (dynamic && root && root->IsDynamicContainer())
        query.m_iResult |= CalcDynamicLineCollision(hit, root, treeType, start, dir, twoSided, mask);
    if (!query.m_iResult || !hit.m_pRecord)
        return 0;
    hit.m_pRecord->GetRootPoint(hit.m_vHit);
    hit.m_lMaterial = 1;  // the default descriptor until materials are read
    return 1;
}
