// The decal store: the mark pool and its per-frame projection, the prim pools the marks fill,
// and the triangle step that clips a triangle to a decal's quad.
#include "engine/render/geometrydecal.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/texproj.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint16_t PrimDrawId(uint32_t handle)
{
    return PrimField<uint16_t>(handle, 6);
}

// At least one element is allocated, so a pool of no prims still has arrays that delete[] can
// take. Null handles give zeros. The caller owns the copy.
uint32_t* CopyHandles(const uint32_t* handles, uint32_t count)
{
    auto* out = new uint32_t[count ? count : 1]();
    if (handles && count)
        std::memcpy(out, handles, count * sizeof(uint32_t));
    return out;
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Exact comparison on purpose: it finds repeated vertices, not merely close ones.
bool SamePoint(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Copies `bytes` bytes at `offset` from one prim record to another, within both blocks.
void CopyPrimBytes(uint32_t dst, uint32_t src, uint32_t offset, uint32_t bytes)
{
    // Copies at most four bytes and leaves the target as it is when the source cannot be read.
    unsigned char value[4] = {};
    if (bytes <= sizeof value && PrimRead(src, offset, value, bytes))
        PrimWrite(dst, offset, value, bytes);
}

}  // namespace

// ---- prim pools ----------------------------------------------------------------------------

void ZArrayPrimAlloc::Create(const uint32_t* handles, uint32_t count)
{
    // Releases an earlier set first, so a pool can be made again. The prims must not have a draw
    // id yet, since an id is the sign that a prim is still being drawn.
    Destroy();
    for (uint32_t i = 0; handles && i < count; ++i) {
        if (PrimDrawId(handles[i]))
            ZFatalTrap("render: decal prim %u has a draw id (%u) when its pool is made", handles[i],
                       unsigned(PrimDrawId(handles[i])));
    }
    // The three arrays have the same length: m_pAll never changes and restores the others at a
    // flush, m_pFree is a stack, and m_pPending holds returned prims that still have a draw id.
    m_pAll = CopyHandles(handles, count);
    m_pFree = CopyHandles(handles, count);
    m_pPending = new uint32_t[count ? count : 1]();
    m_lTotal = m_lFree = count;
    m_lPending = 0;
}

uint32_t ZArrayPrimAlloc::New()
{
    // Pending prims are looked at only when the stack is empty. With 7 still carrying an id and 9
    // without one, 9 moves to the stack and is returned while 7 goes on waiting. A result of 0
    // means that no prim is available.
    if (m_lFree == 0) {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < m_lPending; ++i) {
            if (PrimDrawId(m_pPending[i]) == 0)
                m_pFree[m_lFree++] = m_pPending[i];
            else
                m_pPending[kept++] = m_pPending[i];
        }
        m_lPending = kept;
    }
    return m_lFree ? m_pFree[--m_lFree] : 0;
}

void ZArrayPrimAlloc::Free(uint32_t handle)
{
    // Once the free and pending prims together reach the total, nothing can be outstanding;
    // refusing more keeps both arrays within their length.
    if (!handle || m_lFree + m_lPending >= m_lTotal)
        return;
    if (PrimDrawId(handle) == 0)
        m_pFree[m_lFree++] = handle;
    else
        m_pPending[m_lPending++] = handle;
}

void ZArrayPrimAlloc::Flush()
{
    // Takes back every prim, handed out or not, so the marks must have let go of theirs before. A
    // remaining draw id is fatal, because the prim would be filled anew while a draw entry still
    // refers to it.
    for (uint32_t i = 0; i < m_lTotal; ++i) {
        if (PrimDrawId(m_pAll[i]))
            ZFatalTrap("render: decal prim %u still has a draw id (%u) at flush", m_pAll[i],
                       unsigned(PrimDrawId(m_pAll[i])));
    }
    if (m_lTotal)
        std::memcpy(m_pFree, m_pAll, m_lTotal * sizeof(uint32_t));
    m_lFree = m_lTotal;
    m_lPending = 0;
}

void ZArrayPrimAlloc::Destroy()
{
    delete[] m_pFree;
    delete[] m_pPending;
    delete[] m_pAll;
    m_pFree = m_pPending = m_pAll = nullptr;
    m_lFree = m_lPending = m_lTotal = 0;
}

// ---- the mark pool -------------------------------------------------------------------------

ZGeometryDecal::~ZGeometryDecal()
{
    End();
}

// Free marks form a list through their own memory: the first two bytes of each hold the index of
// the next, and 0xFFFF ends it. Mark 0 points to 1, and the last mark to nothing.
void ZGeometryDecal::Init()
{
    m_Bones.ClearBoneDecals();
    m_lActive = 0;
    m_nMarksInUse = 0;
    m_nFreeHead = 0;
    for (uint32_t i = 0; i < kMarks; ++i) {
        const uint16_t next = i + 1 < kMarks ? uint16_t(i + 1) : uint16_t(0xFFFF);
        std::memcpy(&m_aMarks[i], &next, sizeof next);
    }
}

void ZGeometryDecal::End()
{
    // Marks go before pools, because Destroy returns their prims to the pools. After that no draw
    // memory may be left over; the final Init makes the store usable again.
    for (uint32_t i = 0; i < m_lActive; ++i)
        Destroy(m_apActive[i]);
    m_lActive = 0;
    for (uint32_t i = 0; i < m_lAllocators; ++i)
        m_aAllocators[i].Destroy();
    m_lAllocators = 0;
    if (m_lMemoryInUse != 0)
        ZFatalTrap("render: decals keep %u bytes of draw memory at their end", m_lMemoryInUse);
    Init();
}

// Takes a mark from the free list and queues it for projection; no geometry is made until a later
// Update. The result is null when all marks are taken. Position and direction must be given, while
// rect may be null and then counts as four zeros.
ZDecalMark* ZGeometryDecal::Add(const float* position, const float* direction, uint32_t allocator,
                                uint32_t templatePrim, float half1, float half2, const float* rect, bool keep,
                                float angle)
{
    if (m_nFreeHead == 0xFFFF || m_nFreeHead >= kMarks)
        return nullptr;
    ZDecalMark* mark = &m_aMarks[m_nFreeHead];
    // The link to the next free mark lies in the mark's own first bytes, so it has to be read
    // before the memset.
    uint16_t next;
    std::memcpy(&next, mark, sizeof next);
    m_nFreeHead = next;
    ++m_nMarksInUse;
    std::memset(mark, 0, sizeof *mark);
    std::memcpy(mark->m_vPos, position, sizeof mark->m_vPos);
    std::memcpy(mark->m_vDir, direction, sizeof mark->m_vDir);
    mark->m_fAngle = angle + 90.0f;
    mark->m_lAllocator = allocator;
    mark->m_lTemplate = templatePrim;
    mark->m_lFlags = keep ? (kMarkNew | kMarkKeepUV) : kMarkNew;
    mark->m_fHalf1 = half1;
    mark->m_fHalf2 = half2;
    if (rect)
        std::memcpy(mark->m_afRect, rect, sizeof mark->m_afRect);
    mark->m_fOpacity = 1.0f;
    m_apActive[m_lActive++] = mark;
    return mark;
}

void ZGeometryDecal::Modify(ZDecalMark* mark, float opacity)
{
    mark->m_fOpacity = opacity;
    mark->m_lFlags |= kMarkModified;
}

// The mark stays in place until the next Update or Flush takes it out, and the pointer must not be
// used after that.
void ZGeometryDecal::Remove(ZDecalMark* mark)
{
    mark->m_lFlags |= kMarkRemoved;
}

// The function is called once, during Update; a repeated call needs a new SetCallBack.
void ZGeometryDecal::SetCallBack(ZDecalMark* mark, ZDecalCallBack function, void* user, uint32_t value)
{
    mark->m_pCallBack = function;
    mark->m_pUser = user;
    mark->m_lValue = value;
    mark->m_lFlags |= kMarkCallBack;
}

// The returned index is what Add expects as allocator. 0xFFFFFFFF means that there is no space for
// another pool.
uint32_t ZGeometryDecal::AddPrimArray(const uint32_t* handles, uint32_t count)
{
    if (m_lAllocators >= uint32_t(kPrimArraysMax))
        return 0xFFFFFFFFu;
    m_aAllocators[m_lAllocators].Create(handles, count);
    return m_lAllocators++;
}

// The link overwrites the start of the mark, so its prims and kept block must have been given up
// by Destroy before.
void ZGeometryDecal::ReleaseMark(ZDecalMark* mark)
{
    const auto index = uint16_t(mark - m_aMarks);
    std::memcpy(mark, &m_nFreeHead, sizeof m_nFreeHead);
    m_nFreeHead = index;
    --m_nMarksInUse;
}

void ZGeometryDecal::Update()
{
    if (!m_lAllocators || !m_lActive)
        return;
    uint32_t budget = m_lBudget;
    const int32_t frame = g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
    for (uint32_t i = 0; i < m_lActive;) {
        ZDecalMark* mark = m_apActive[i];
        // A mark has to be projected again when a target object is gone or its draw entry was
        // entered or left in this very frame. Destroy empties the target list, hence the break.
        for (uint32_t t = 0; t < mark->m_lTargets; ++t) {
            ZGEOM* object = ZGEOM::RefToPtr(mark->m_aTargets[t].m_rGeom);
            ZOldDrawResource* entry =
                object && object->m_pBaseGeom && m_pDraw ? m_pDraw->GetDrawIdEntry(object->m_pBaseGeom->m_nDrawId)
                                                         : nullptr;
            if (!object || (entry && entry->m_iFrame == frame)) {
                Destroy(mark);
                mark->m_lFlags |= kMarkReproject;
                break;
            }
        }
        if (mark->m_lFlags & kMarkRemoved) {
            Destroy(mark);
            // The last active mark fills the gap. Removing A from A B C leaves C B, and since i
            // does not advance, C gets its turn.
            m_apActive[i] = m_apActive[--m_lActive];
            m_apActive[m_lActive] = nullptr;
            ReleaseMark(mark);
            continue;   // the moved mark is examined next
        }
        if (mark->m_lFlags & kMarkReproject) {
            mark->m_lFlags &= ~uint32_t(0x0E);
            Create(mark);
        } else if (mark->m_lFlags & kMarkNew) {
            // New marks share the budget, and those that find it used up keep their flag for a
            // later frame. Marks to be projected again are done at once and cost nothing.
            if (budget > 0) {
                mark->m_lFlags &= ~uint32_t(0x0E);
                Create(mark);
                --budget;
            }
        }
        mark->m_lFlags &= ~uint32_t(kMarkModified);
        if (mark->m_lFlags & kMarkCallBack) {
            // The flag is cleared before the call, so a callback that calls SetCallBack again is
            // heard at the next Update.
            mark->m_lFlags &= ~uint32_t(kMarkCallBack);
            if (mark->m_pCallBack)
                mark->m_pCallBack(mark, mark->m_pUser, mark->m_lValue);
        }
        ++i;
    }
    // From now on one new mark is projected per update, which spreads the cost of many hits over
    // several frames; Flush lifts the limit for one update.
    m_lBudget = 1;
}

// Gives up all projected geometry but keeps the marks that were not removed. These are flagged for
// projection, so the next Update builds them again; of the other flags only the callback and the
// wish to keep the texture coordinates survive.
void ZGeometryDecal::Flush()
{
    for (uint32_t i = 0; i < m_lActive;) {
        ZDecalMark* mark = m_apActive[i];
        Destroy(mark);
        if (mark->m_lFlags & kMarkRemoved) {
            m_apActive[i] = m_apActive[--m_lActive];
            m_apActive[m_lActive] = nullptr;
            ReleaseMark(mark);
            continue;
        }
        mark->m_lFlags = (mark->m_lFlags & (kMarkCallBack | kMarkKeepUV)) | kMarkReproject;
        ++i;
    }
    // The pools come after the marks, as their flush traps on any prim that still has a draw id.
    for (uint32_t i = 0; i < m_lAllocators; ++i)
        m_aAllocators[i].Flush();
    m_lBudget = kMarks;
}

// Drops what Create made, namely attached prims, targets and the kept block; the mark itself stays
// active. Without a geom buffer the prims are neither detached nor returned.
void ZGeometryDecal::Destroy(ZDecalMark* mark)
{
    if (ZGeomBuffer::m_Instance) {
        ZArrayPrimAlloc* pool = GetPrimArray(mark->m_lAllocator);
        for (uint32_t t = 0; t < mark->m_lTargets; ++t) {
            const ZDecalTarget& target = mark->m_aTargets[t];
            if (!target.m_lPrim)
                continue;
            // Detaching comes before the pool's Free, which looks at the prim's draw id to choose
            // between the free stack and the pending list.
            ZGEOM* object = ZGEOM::RefToPtr(target.m_rGeom);
            if (object && object->m_pBaseGeom && m_pDraw)
                m_pDraw->DetachPrim(object->m_pBaseGeom, target.m_lPrim);
            if (pool)
                pool->Free(target.m_lPrim);
        }
    }
    mark->m_lTargets = 0;
    if (mark->m_pKept) {
        if (m_pDraw)
            m_pDraw->Free(mark->m_pKept, int(mark->m_lKeptBytes));
        // Limited to the current total, so the unsigned count cannot wrap below zero.
        m_lMemoryInUse -= std::min(m_lMemoryInUse, mark->m_lKeptBytes);
        mark->m_pKept = nullptr;
        mark->m_lKeptBytes = 0;
    }
}

// ---- projection ----------------------------------------------------------------------------

uint32_t ZGeometryDecal::AddSingleDecal(const ZDecalMark& mark, const float* localPos, const float* localDir,
                                        const float* localUp, const float* in, STriangleOut out, uint32_t room)
{
    // Cuts one triangle, given in the object's space, to the decal's quad and writes the result as
    // triangles. Returns how many were written, never more than room; 0 means that the triangle is
    // turned away or lies outside.
    const float* p0 = in;
    const float* p1 = in + 3;
    const float* p2 = in + 6;
    const float e1[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const float e2[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    float n[3];
    vcross(n, e1, e2);
    // Triangles without area are dropped, as are those not facing the hit. For a unit direction
    // the limit of -0.2 allows about 78 degrees between normal and reversed direction: a direct
    // hit gives -1 and passes, a grazing one gives 0 and fails.
    if (vnorm(n) == 0.0f || Dot(n, localDir) > -0.2f)
        return 0;
    float c[3];
    // The quad's centre is where the line through the mark along its direction meets the
    // triangle's plane. Each triangle thus gets a quad lying in its own plane.
    ClipLinePlane(c, p0, n, localPos, localDir);
    float frame[9];
    const float back[3] = {-n[0], -n[1], -n[2]};
    // An up vector nearly parallel to the normal cannot fix the rotation, so above 0.9 none is
    // passed on.
    createmat(frame, back, std::fabs(Dot(n, localUp)) > 0.9f ? nullptr : localUp);
    float turn[9];
    mrotaxis(mark.m_fAngle, frame[0], frame[1], frame[2], turn);
    float turned[9];
    mmmul(turned, frame, turn);
    const float half1 = std::max(1.0f, mark.m_fHalf1);
    const float half2 = std::max(1.0f, mark.m_fHalf2);
    float a[3];
    float b[3];
    vscalar(a, turned + 6, half1);
    vscalar(b, turned + 3, half2);
    float quad[12];
    // The corners run round the quad. With half sizes 2 and 3 along a and b they are (-2,-3),
    // (2,-3), (2,3) and (-2,3), measured from the centre.
    for (int k = 0; k < 3; ++k) {
        quad[0 + k] = c[k] - a[k] - b[k];
        quad[3 + k] = c[k] + a[k] - b[k];
        quad[6 + k] = c[k] + a[k] + b[k];
        quad[9 + k] = c[k] - a[k] + b[k];
    }
    // Room for the polygon as each of the four edges may add a point (and the clip's shift).
    float polygon[3 * 16];
    const int count = MakeInclusivePolygon(polygon, quad, 4, in, 3, n);
    if (count < 3)
        return 0;
    const float* r = mark.m_afRect;
    // A mark added without a rectangle has four zeros here, which gives the values 1, 1, 1, 0, 0,
    // 1.
    const float uv[6] = {r[1] + 1.0f, r[2] + 1.0f, r[1] + 1.0f, -r[0], -r[3], r[2] + 1.0f};
    ZUVProject project;
    project.CalcST(quad, quad + 3, quad + 6, n, uv);
    uint32_t added = 0;
    // Splits the polygon into a fan round its first point: five points give the triangles 0 1 2, 0
    // 2 3 and 0 3 4. Each takes nine position, six texture and nine normal floats.
    for (int i = 2; i < count && added < room; ++i, ++added) {
        const float* corners[3] = {polygon, polygon + 3 * (i - 1), polygon + 3 * i};
        for (int v = 0; v < 3; ++v) {
            std::memcpy(out.m_pPos + 9 * added + 3 * v, corners[v], 12);
            project.CalcUV(out.m_pUV + 6 * added + 2 * v, corners[v]);
            std::memcpy(out.m_pNormal + 9 * added + 3 * v, n, 12);
        }
    }
    return added;
}

// Collects the geometry round the mark and builds one prim for each object hit. The mark must hold
// no targets and no kept block, since targets are appended and the block pointer is overwritten.
// Without a collision system nothing is made.
void ZGeometryDecal::Create(ZDecalMark* mark)
{
    mark->m_fHalf1 = std::max(1.0f, mark->m_fHalf1);
    mark->m_fHalf2 = std::max(1.0f, mark->m_fHalf2);
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return;
    const float h = std::max(mark->m_fHalf1, mark->m_fHalf2);
    const float half[3] = {h, h, h};
    // The ones stand on the other diagonal, which swaps the first and third axis. The three half
    // sizes are equal, so the search box is the same cube either way.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // This buffer and the vertex arrays below are shared by all calls, so two projections must not
    // overlap.
    alignas(16) static char s_Strips[kStripBufferBytes];
    unsigned count = 0;
    collision->GetStripsInsideBox(&count, s_Strips, kStripBufferBytes, kIdentity, mark->m_vPos, half, 6, true, true,
                                  GLOBALTREE_DEFAULT);
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    // The records follow each other without padding: their headers are copied out.
    const char* const end = s_Strips + kStripBufferBytes;
    struct SStrip {
        ZRawStrip head;
        const char* at;
        bool valid;
    };
    auto read = [end](const char* p) {
        SStrip s{};
        s.at = p;
        // A record counts as valid only if its header and all its vertices end inside the buffer.
        // The size is worked out in 64 bits, so a large vertex count cannot wrap.
        if (p > end || size_t(end - p) < ZRawStrip::kVerticesAt)
            return s;
        std::memcpy(&s.head, p, sizeof s.head);
        s.valid = uint64_t(end - p - ZRawStrip::kVerticesAt) >= 12ull * uint64_t(s.head.Vertices());
        return s;
    };
    auto next = [](const SStrip& s) { return s.at + ZRawStrip::kVerticesAt + 12 * size_t(s.head.Vertices()); };
    // Texture coordinates of all targets are gathered one after another, so they can be copied as
    // one block at the end. Positions and normals are needed for one target at a time.
    static float s_aUV[ZDecalMark::kTargetsMax * kTrianglesMax * 6];
    uint32_t uvFloats = 0;
    SStrip strip = read(s_Strips);
    unsigned i = 0;
    while (i < count && strip.valid && mark->m_lTargets < ZDecalMark::kTargetsMax) {
        ZBaseGeom* record = strip.head.m_pRecord;
        // The strips of one object follow each other.
        const SStrip first = strip;
        unsigned strips = 0;
        // Steps over all strips of the object before any work is done, so each continue below goes
        // on with the next object. The copy in first leads back to the start of the group.
        while (i < count && strip.valid && strip.head.m_pRecord == record) {
            strip = read(next(strip));
            ++i;
            ++strips;
        }
        if (!record || (store && store->HasKeys(record->m_lPrim)))
            continue;
        ZDecalTarget& target = mark->m_aTargets[mark->m_lTargets];
        target.m_rGeom = record->m_pGeom ? record->m_pGeom->GetRef() : 0;
        target.m_lPrim = 0;
        // An object without a draw id is noted with no prim. When it gets a draw entry, Update
        // sees that entry's fresh stamp and projects the mark again.
        if (!record->m_nDrawId) {
            ++mark->m_lTargets;
            continue;
        }
        // Position, direction and up vector are brought into the object's space, where the prim's
        // vertices are stored.
        float pos[3] = {mark->m_vPos[0], mark->m_vPos[1], mark->m_vPos[2]};
        float dir[3] = {mark->m_vDir[0], mark->m_vDir[1], mark->m_vDir[2]};
        float up[3] = {0, 1, 0};
        record->GetLocalPointVect(pos, dir);
        record->GetLocalVect(up);
        static float s_aPos[kTrianglesMax * 9];
        static float s_aNormal[kTrianglesMax * 9];
        uint32_t triangles = 0;
        SStrip s = first;
        for (unsigned k = 0; k < strips && triangles < kTrianglesMax; ++k, s = read(next(s))) {
            STempStripsUniqueId id;
            std::memcpy(id.m_lWord, s.head.m_lHeader, sizeof id.m_lWord);
            const uint32_t prim = ZCollisionBase::GetPrimFromStripUniqueId(id);
            // A prim whose kind cannot be read yields 0xFFFF and is passed over.
            const uint16_t kind = PrimField<uint16_t>(prim, 2, 0xFFFF);
            if ((kind != 0 && kind != 6) || s.head.Vertices() < 3)
                continue;
            if ((PrimField<uint8_t>(prim, 52) & 0x02) && (PrimField<uint8_t>(prim, 18) & 0x40))
                continue;
            const auto* v = reinterpret_cast<const float*>(s.at + ZRawStrip::kVerticesAt);
            const uint32_t n = s.head.NumTriangles();
            for (uint32_t t = 0; t < n && triangles < kTrianglesMax; ++t) {
                // In a list each triangle has its own three vertices, in a strip the next one
                // starts a single vertex later. Triangle 2 begins at float 18 in a list and at
                // float 6 in a strip.
                const float* corner = v + (s.head.IsList() ? 9 * t : 3 * t);
                float tri[9];
                for (int c = 0; c < 3; ++c) {
                    // The strip's vertices are relative to the mark, so its position is added
                    // before the change to the object's space.
                    float p[3] = {corner[3 * c] + mark->m_vPos[0], corner[3 * c + 1] + mark->m_vPos[1],
                                  corner[3 * c + 2] + mark->m_vPos[2]};
                    record->GetLocalPoint(p);
                    std::memcpy(tri + 3 * c, p, 12);
                }
                // Repeated vertices, as used to join strips, make triangles without area.
                if (SamePoint(tri, tri + 3) || SamePoint(tri + 3, tri + 6) || SamePoint(tri, tri + 6))
                    continue;
                STriangleOut out{s_aPos + 9 * triangles, s_aUV + uvFloats + 6 * triangles, s_aNormal + 9 * triangles};
                triangles += AddSingleDecal(*mark, pos, dir, up, tri, out, kTrianglesMax - triangles);
            }
        }
        // The target was not counted yet, so the next object reuses its place.
        if (triangles == 0)
            continue;
        ZArrayPrimAlloc* pool = GetPrimArray(mark->m_lAllocator);
        const uint32_t prim = pool ? pool->New() : 0;
        // An exhausted pool ends the projection; targets finished before stay.
        if (!prim)
            break;
        if (PrimDrawId(prim))
            ZFatalTrap("render: decal prim %u has a draw id (%u) when it is filled", prim, unsigned(PrimDrawId(prim)));
        target.m_lPrim = prim;
        ++mark->m_lTargets;
        // The template supplies these fields; positions, normals and texture coordinates come from
        // the projection.
        CopyPrimBytes(prim, mark->m_lTemplate, 16, 4);
        CopyPrimBytes(prim, mark->m_lTemplate, 20, 4);
        CopyPrimBytes(prim, mark->m_lTemplate, 40, 4);
        CopyPrimBytes(prim, mark->m_lTemplate, 66, 1);
        CopyPrimBytes(prim, mark->m_lTemplate, 4, 2);
        const uint8_t zero = 0;
        const uint8_t layer = 10;
        PrimWrite(prim, 65, &zero, 1);
        PrimWrite(prim, 13, &layer, 1);
        if (store) {
            // The prim gets its triangle count and vertex data before AttachPrim links it to the
            // object. The data calls count vertices, three to a triangle.
            store->SetActiveNrTriangles(prim, int(triangles));
            store->SetPrimExtraData(prim, 1, s_aPos, int(3 * triangles));
            store->SetPrimExtraData(prim, 8, s_aUV + uvFloats, int(3 * triangles));
            store->SetPrimExtraData(prim, 4, s_aNormal, int(3 * triangles));
        }
        uvFloats += 6 * triangles;
        record->m_lControl |= ZBaseGeom::kControlLightChanged;
        if (m_pDraw)
            m_pDraw->AttachPrim(record, prim);
    }
    if ((mark->m_lFlags & kMarkKeepUV) && uvFloats && m_pDraw) {
        // Two targets with 4 and 6 triangles make 60 floats, so 240 bytes are kept. The mark owns
        // the block until Destroy frees it with the same size. When the allocation fails, the
        // decal is drawn without a kept copy.
        const uint32_t bytes = (uvFloats * 4) & ~3u;
        if (void* block = m_pDraw->Alloc(int(bytes), "decal uv", 0)) {
            std::memcpy(block, s_aUV, bytes);
            mark->m_pKept = block;
            mark->m_lKeptBytes = bytes;
            m_lMemoryInUse += bytes;
        }
    }
}

// ---- bone decals ---------------------------------------------------------------------------

void ZDecalMarkControllerBase::ClearBoneDecals()
{
    m_nCount = 0;
    m_nFreeHead = 0;
    for (uint32_t i = 0; i < kDecals; ++i) {
        // The reset comes first, because the link to the next free decal is then written over the
        // decal's first bytes.
        m_aDecals[i] = ZBonesDecal();
        const uint16_t next = i + 1 < kDecals ? uint16_t(i + 1) : uint16_t(0xFFFF);
        std::memcpy(&m_aDecals[i], &next, sizeof next);
    }
    for (ZBonesDecal*& head : m_apChains)
        head = nullptr;
    m_pNewest = m_pOldest = nullptr;
}

// Takes the oldest decal out of its object chain and the age list for reuse, or returns null when
// the age list is empty. The decal keeps its old owner data and m_nCount is unchanged, so filling
// it again is up to the caller.
ZBonesDecal* ZDecalMarkControllerBase::GetAvailBoneDecal()
{
    ZBonesDecal* oldest = m_pOldest;
    if (!oldest)
        return nullptr;
    // Walks along the links rather than the decals, so removing the first of a chain needs no
    // special case.
    ZBonesDecal** link = &m_apChains[oldest->m_bSlot];
    while (*link && *link != oldest)
        link = &(*link)->m_pNextOfObject;
    if (*link)
        *link = oldest->m_pNextOfObject;
    // A chain may hold decals of different owners, so the rest of it is searched for another one
    // of the same owner before the owner's control flag is touched.
    bool another = false;
    for (ZBonesDecal* d = m_apChains[oldest->m_bSlot]; d; d = d->m_pNextOfObject)
        another = another || d->m_pOwner == oldest->m_pOwner;
    ZGEOM* owner = ZGEOM::RefToPtr(oldest->m_rOwner);
    // The reference must still resolve to the same object as the stored pointer; otherwise the
    // owner has gone and its base geom is left alone.
    if (!another && owner && static_cast<void*>(owner) == static_cast<void*>(oldest->m_pOwner) && owner->m_pBaseGeom)
        owner->m_pBaseGeom->SetControl(0, ZBaseGeom::kControlBoneDecals);
    // The next newer decal becomes the oldest. If there is none, the list is empty and m_pNewest
    // has to be cleared too.
    m_pOldest = oldest->m_pNewer;
    if (m_pOldest)
        m_pOldest->m_pOlder = nullptr;
    else
        m_pNewest = nullptr;
    oldest->m_pNewer = oldest->m_pOlder = oldest->m_pNextOfObject = nullptr;
    return oldest;
}
