/*
 * Checks a compiled octree held in a flat byte block and answers box, line, point and visit-all
 * queries on it. The constructor runs Validate over the whole tree first; the walks then follow
 * indices without bounds checks and rely on that result. World coordinates are quantised to a
 * 16-bit grid per axis before they are compared with nodes and objects. A query binds the node and
 * object arrays to the caller's info record, and the point and visit-all walks hand object ids to
 * its callback. A tree that failed to load stays invalid, and its queries return without results.
 */
#include "engine/animphys/octreecompiled.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/collide.h"
#include "engine/foundation/lebytes.h"

namespace {

constexpr uint32_t kMaxChildren = 8;

float ReadF32(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}
// The highest grid coordinate, used as the upper face of the tree's cube in the line clipping.
constexpr float kTop = 65535.0f;

// State shared by the whole recursion of one validation. m_pWhy stays null until a check fails.
struct SCheck {
    const uint8_t* m_pData;
    uint32_t m_lSize;
    uint32_t m_nNodes;
    uint32_t m_nObjects;  // entries that fit the table
    uint32_t m_nUsed;     // end of the furthest object range reached
    EOctreeIds m_eIds;
    uint8_t* m_pSeen;
    const char* m_pWhy;
};

// The caller must have checked that `node` lies inside the node array, as its fields are read
// straight away.
bool CheckNode(SCheck* c, uint32_t node, int depth)
{
    const uint8_t* n = c->m_pData + ZOctreeCompiled::kNodesAt + node * ZOctreeCompiled::kNodeBytes;
    const uint16_t flags = ReadLE16(n);
    const uint32_t firstChild = ReadLE16(n + 2);
    const uint32_t firstObject = ReadLE16(n + 4);
    // The flag word packs the octant in bits 0-2, the object count in bits 3-14 and a last-sibling
    // mark in bit 15. 0x801D reads as octant 5, three objects, last sibling.
    const uint32_t objects = (flags >> 3) & 0xFFFu;
    if (objects) {
        // The first test keeps the subtraction in the second from wrapping below zero.
        if (firstObject >= c->m_nObjects || objects > c->m_nObjects - firstObject) {
            c->m_pWhy = "object range outside the object table";
            return false;
        }
        if (firstObject + objects > c->m_nUsed)
            c->m_nUsed = firstObject + objects;
        if (c->m_eIds == EOctreeIds::kRoomRecords) {
            const uint8_t* table = c->m_pData + ReadLE32(c->m_pData);
            for (uint32_t i = firstObject; i < firstObject + objects; ++i) {
                const uint32_t id = ReadLE32(table + i * ZOctreeCompiled::kObjectBytes);
                // Here an id is a byte offset into the tree data: it must be 4-byte aligned, lie
                // past the header and leave room for a whole record. Testing id against the size
                // first keeps the subtraction from wrapping.
                if (id % 4 || id < ZOctreeCompiled::kNodesAt || id > c->m_lSize ||
                    c->m_lSize - id < ZOctreeCompiled::kRoomRecordBytes) {
                    c->m_pWhy = "room record outside the tree data";
                    return false;
                }
            }
        }
    }
    // Index 0 is the root, which is nobody's child, so 0 can stand for "no children".
    if (firstChild == 0)
        return true;
    // Also limits how deep the recursive query walks can go.
    if (depth >= ZOctreeCompiled::kMaxDepth) {
        c->m_pWhy = "deeper than 16 levels";
        return false;
    }
    for (uint32_t k = 0;; ++k) {
        const uint32_t child = firstChild + k;
        if (k == kMaxChildren) {
            c->m_pWhy = "more than eight children";
            return false;
        }
        if (child >= c->m_nNodes) {
            c->m_pWhy = "child outside the node array";
            return false;
        }
        // Refusing a second visit rules out cycles and shared subtrees, so later walks end and
        // meet a node once. The mark is set before descending, so a link back to an ancestor is
        // caught as well.
        if (c->m_pSeen[child]) {
            c->m_pWhy = "node reached twice";
            return false;
        }
        c->m_pSeen[child] = 1;
        if (!CheckNode(c, child, depth + 1))
            return false;
        // Siblings lie next to each other and the marked one ends the run. The query walks stop on
        // this bit alone, which is why a run without it is refused above.
        if (ReadLE16(c->m_pData + ZOctreeCompiled::kNodesAt + child * ZOctreeCompiled::kNodeBytes) & 0x8000u)
            return true;
    }
}

}  // namespace

bool ZOctreeCompiled::Validate(const uint8_t* data, uint32_t size, EOctreeIds ids, const char** why)
{
    *why = nullptr;
    if (!data || size < kNodesAt + kNodeBytes) {
        *why = "too short";
        return false;
    }
    // The header and node array are later read through typed pointers, which need this alignment.
    if (reinterpret_cast<uintptr_t>(data) % 4) {
        *why = "not 4-byte aligned";
        return false;
    }
    const uint32_t table = ReadLE32(data);
    // A table offset equal to the size is allowed and means a tree without objects.
    if (table < kNodesAt + kNodeBytes || table > size) {
        *why = "object table offset outside the data";
        return false;
    }
    SCheck c{data, size, (table - kNodesAt) / kNodeBytes, (size - table) / kObjectBytes, 0, ids, nullptr, nullptr};
    if (c.m_nNodes > 65536)
        c.m_nNodes = 65536;  // 16-bit child indices reach no further
    // The trailing parentheses zero the array, so that no node counts as seen at the start.
    c.m_pSeen = new (std::nothrow) uint8_t[c.m_nNodes]();
    if (!c.m_pSeen) {
        *why = "out of memory";
        return false;
    }
    c.m_pSeen[0] = 1;
    const bool ok = CheckNode(&c, 0, 0);
    delete[] c.m_pSeen;
    *why = c.m_pWhy;
    return ok;
}

// The tree keeps a pointer into `data` without copying the block, so the buffer must outlive it.
// m_bValid is set only as the last step; the early returns leave the tree unusable but harmless to
// query.
ZOctreeCompiled::ZOctreeCompiled(const uint8_t* data, uint32_t size, EOctreeIds ids) : m_pData(data), m_lSize(size)
{
    const char* why = nullptr;
    if (!Validate(data, size, ids, &why)) {
        SDL_Log("collision: compiled tree of %u bytes rejected: %s", size, why ? why : "damaged");
        return;
    }
    m_fScale = ReadF32(data + 16);
    const float origin[3] = {ReadF32(data + 4), ReadF32(data + 8), ReadF32(data + 12)};
    SetOrigin(origin);
    const uint32_t table = ReadLE32(data);
    m_nNodes = (table - kNodesAt) / kNodeBytes;
    // Has to match the limit in Validate, so that the count given to queries covers the same nodes
    // that were checked.
    if (m_nNodes > 65536)
        m_nNodes = 65536;
    m_nObjects = (size - table) / kObjectBytes;
    if (table % 4 && m_nObjects) {
        // The object table is read as 32-bit words: a table the compiler left unaligned is
        // worked on in an aligned copy (remapping writes both).
        m_pAlignedObjects = new (std::nothrow) ZItemCompiled[m_nObjects];
        if (!m_pAlignedObjects) {
            SDL_Log("collision: no memory for a compiled tree's object table");
            return;
        }
        std::memcpy(m_pAlignedObjects, data + table, size_t{m_nObjects} * kObjectBytes);
    }
    m_bValid = true;
}

ZOctreeCompiled::~ZOctreeCompiled()
{
    // Only the aligned copy belongs to the tree; the data block is left to its owner.
    delete[] m_pAlignedObjects;
}

const ZNodeCompiled* ZOctreeCompiled::GetBasePtrNodes() const
{
    return m_bValid ? reinterpret_cast<const ZNodeCompiled*>(m_pData + kNodesAt) : nullptr;
}

// Once an aligned copy exists it is the table that all readers use.
const ZItemCompiled* ZOctreeCompiled::GetBasePtrObjects() const
{
    if (!m_bValid)
        return nullptr;
    if (m_pAlignedObjects)
        return m_pAlignedObjects;
    return reinterpret_cast<const ZItemCompiled*>(m_pData + ReadLE32(m_pData));
}

const ZItemCompiled* ZOctreeCompiled::Object(uint32_t index) const
{
    return index < ObjectCount() ? GetBasePtrObjects() + index : nullptr;
}

// An index out of range gives 0, which a caller cannot tell from a stored id of 0.
uint32_t ZOctreeCompiled::ObjectId(uint32_t index) const
{
    const ZItemCompiled* o = Object(index);
    return o ? o->m_uId : 0;
}

long ZOctreeCompiled::Quantise(float w, int axis) const
{
    const float q = QuantiseFloat(w, axis);
    // Limits the value to plus or minus 2^30 before the cast, since converting a float that does
    // not fit is undefined. The negated test sends NaN to the lower limit too.
    if (!(q > -1073741824.0f))
        return -1073741824L;
    if (q > 1073741824.0f)
        return 1073741824L;
    return static_cast<long>(q);
}

void ZOctreeCompiled::Bind(SRecurseInfoCompiled* info) const
{
    info->m_pNodes = GetBasePtrNodes();
    info->m_pItems = GetBasePtrObjects();
    info->m_nNodes = m_nNodes;
    info->m_nItems = m_nObjects;
}

void ZOctreeCompiled::CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max) const
{
    if (!m_bValid)
        return;
    long lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = Quantise(min[k], k);
        hi[k] = Quantise(max[k], k);
        // A box wholly beyond the grid on one axis cannot meet anything, so `info` is left unbound
        // and no walk starts.
        if (lo[k] >= 65536 || hi[k] < 0)
            return;
    }
    CheckCubeAsm cube{};
    for (int k = 0; k < 3; ++k) {
        if (lo[k] < 0)
            lo[k] = 0;
        // Leaves room for the + 1 below: 65535 + 1 would wrap to 0 in 16 bits.
        if (hi[k] > 65534)
            hi[k] = 65534;
        // Shifting by 32768 lets signed 16-bit comparisons keep the unsigned order: 0 becomes
        // -32768, and an upper limit of 65534 + 1 becomes 32767.
        cube.m_iMinBiased[k] = static_cast<int16_t>(lo[k] - 32768);
        cube.m_iMaxBiased[k] = static_cast<int16_t>(hi[k] + 1 - 32768);
        cube.m_uMin[k] = static_cast<uint16_t>(lo[k]);
        cube.m_uMaxPlusOne[k] = static_cast<uint16_t>(hi[k] + 1);
    }
    Bind(info);
    OctreeCompiled_CheckCube(info, &cube);
}

int ZOctreeCompiled::CheckLinesegment(SRecurseInfoCompiled* info, const float* start, const float* end) const
{
    if (!m_bValid)
        return 0;
    float s[3], e[3], d[3];
    for (int k = 0; k < 3; ++k) {
        s[k] = QuantiseFloat(start[k], k);
        e[k] = QuantiseFloat(end[k], k);
        d[k] = e[k] - s[k];
        // Infinite or NaN coordinates are turned away before the integer conversions further down.
        if (!std::isfinite(s[k]) || !std::isfinite(e[k]) || !std::isfinite(d[k]))
            return 0;
    }
    // The part of the segment inside the tree's cube: its bounding box limits the walk. The
    // walk itself runs on the whole segment so that its fractions are those of the caller's.
    float cs[3], ce[3];
    std::memcpy(cs, s, sizeof(cs));
    std::memcpy(ce, e, sizeof(ce));
    auto outside = [](const float* p) {
        return p[0] < 0.0f || p[1] < 0.0f || p[2] < 0.0f || p[0] > kTop || p[1] > kTop || p[2] > kTop;
    };
    float t;
    if (outside(s)) {
        // An end outside the cube is moved to where the segment enters it. With x from -100 to
        // 300, t is 0.25 and the clipped start is at 0. A segment that misses the cube ends the
        // query.
        if (!LineVS_AABB(&t, 0, 0, 0, kTop, kTop, kTop, s[0], s[1], s[2], d[0], d[1], d[2]))
            return 0;
        for (int k = 0; k < 3; ++k)
            cs[k] = s[k] + d[k] * t;
    }
    if (outside(e)) {
        // Shoots backwards from the end, so t counts from there and the step is subtracted.
        if (!LineVS_AABB(&t, 0, 0, 0, kTop, kTop, kTop, e[0], e[1], e[2], -d[0], -d[1], -d[2]))
            return 0;
        for (int k = 0; k < 3; ++k)
            ce[k] = e[k] - d[k] * t;
    }
    int bounds[6];
    for (int k = 0; k < 3; ++k) {
        // Rounding outwards keeps partly covered grid cells: 10.3 to 12.1 becomes 10 to 13, stored
        // as -32758 and -32755.
        const float lo = std::floor(cs[k] < ce[k] ? cs[k] : ce[k]);
        const float hi = std::ceil(cs[k] < ce[k] ? ce[k] : cs[k]);
        bounds[k] = static_cast<int>(!(lo > 0.0f) ? 0.0f : (lo > kTop ? kTop : lo)) - 32768;
        bounds[3 + k] = static_cast<int>(!(hi > 0.0f) ? 0.0f : (hi > kTop ? kTop : hi)) - 32768;
    }
    Bind(info);
    return CheckLineOct(info, s, e, bounds);
}

// Expects `q` on the grid, with `centre` belonging to `node` and `depth` starting at 1 for the
// root.
void ZOctreeCompiled::PointNode(SRecurseInfoCompiled* info, uint32_t node, const long* q, const long* centre,
                                int depth) const
{
    const ZNodeCompiled* nodes = GetBasePtrNodes();
    const ZItemCompiled* objects = GetBasePtrObjects();
    const ZNodeCompiled& n = nodes[node];
    const uint32_t count = (n.m_uFlags >> 3) & 0xFFFu;
    for (uint32_t i = n.m_uFirstItem; i < n.m_uFirstItem + count; ++i) {
        const ZItemCompiled& o = objects[i];
        // Both ends are inclusive, so a point on an object's face counts.
        if (o.m_uMin[0] <= q[0] && q[0] <= o.m_uMax[0] && o.m_uMin[1] <= q[1] && q[1] <= o.m_uMax[1] &&
            o.m_uMin[2] <= q[2] && q[2] <= o.m_uMax[2])
            info->m_pCallback(o.m_uId, info);
    }
    if (n.m_uFirstChild == 0)
        return;
    // Child cells are loose, twice the size of a plain octant. Below the root h is 16384 and w is
    // 32768, so on one axis the low child spans -16384 to 49152 and the high one 16384 to 81920. A
    // point at 20000 lies in both, so the loop goes on after a match.
    const long h = 32768L >> depth, w = 65536L >> depth;
    for (uint32_t c = n.m_uFirstChild;; ++c) {
        const ZNodeCompiled& child = nodes[c];
        long cc[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            cc[k] = centre[k] + ((child.m_uFlags >> k) & 1u ? h : -h);
            inside = inside && q[k] >= cc[k] - w && q[k] < cc[k] + w;
        }
        if (inside)
            PointNode(info, c, q, cc, depth + 1);
        if (child.m_uFlags & 0x8000u)
            break;
    }
}

void ZOctreeCompiled::CheckPoint(SRecurseInfoCompiled* info, const float* point) const
{
    if (!m_bValid)
        return;
    const long q[3] = {Quantise(point[0], 0), Quantise(point[1], 1), Quantise(point[2], 2)};
    const long centre[3] = {32768, 32768, 32768};
    Bind(info);
    PointNode(info, 0, q, centre, 1);
}

// Works in one of two modes: with `remap` it rewrites ids and never touches `info`, which may be
// null; without it `info` must be bound and have a callback.
void ZOctreeCompiled::EverythingNode(SRecurseInfoCompiled* info, uint32_t node, uint32_t (*remap)(uint32_t)) const
{
    const ZNodeCompiled& n = GetBasePtrNodes()[node];
    const uint32_t count = (n.m_uFlags >> 3) & 0xFFFu;
    for (uint32_t i = n.m_uFirstItem; i < n.m_uFirstItem + count; ++i) {
        // Remapping writes into the scene's own (writable) buffer the tree was made over.
        auto* o = const_cast<ZItemCompiled*>(GetBasePtrObjects() + i);
        if (remap) {
            o->m_uId = remap(o->m_uId);
            // The table in the buffer is unaligned in this case, so the id, the first four bytes
            // of an entry, is written bytewise to keep buffer and copy equal.
            if (m_pAlignedObjects)
                std::memcpy(const_cast<uint8_t*>(m_pData) + ReadLE32(m_pData) + i * kObjectBytes, &o->m_uId, 4);
        } else
            info->m_pCallback(o->m_uId, info);
    }
    if (n.m_uFirstChild == 0)
        return;
    for (uint32_t c = n.m_uFirstChild;; ++c) {
        EverythingNode(info, c, remap);
        if (GetBasePtrNodes()[c].m_uFlags & 0x8000u)
            break;
    }
}

void ZOctreeCompiled::GetEverything(SRecurseInfoCompiled* info) const
{
    if (m_bValid) {
        Bind(info);
        EverythingNode(info, 0, nullptr);
    }
}

// Replaces the ids in place, so a second call would pass `f` the ids already replaced.
void ZOctreeCompiled::RemapObjects(uint32_t (*f)(uint32_t id))
{
    if (m_bValid && f)
        EverythingNode(nullptr, 0, f);
}
