/*
 * Quantises world boxes to integers, hangs each object on one node chosen by its largest extent
 * and its centre, and answers box and segment queries by walking down from the root. Place creates
 * missing nodes from the pool, while Move and Delete hand emptied ones back. An object may stick
 * out of its cell by up to half a cell, so queries test a child against a square twice as wide as
 * its cell. Origin and scale belong before the first object, since stored boxes are not quantised
 * again when they change.
 */
#include "engine/animphys/quadtree.h"

#include <new>

#include "engine/foundation/collide.h"

namespace {

constexpr int kTop = 65535;

int Clamp16(int v) { return v < 0 ? 0 : (v > kTop ? kTop : v); }

// Index of the highest set bit; a negative value is inverted first; 31 for 0.
int Log2(int x)
{
    unsigned v = static_cast<unsigned>(x < 0 ? ~x : x);
    if (v == 0)
        return 31;
    int n = 0;
    while (v >>= 1)
        ++n;
    return n;
}

// Height counts too, although the tree splits only x and z, so a tall thin box sits in a larger
// cell than its footprint needs. Both ends are included: 10 to 19 gives 10.
int LargestExtent(const CQuadtreeObj* o)
{
    int e = 0;
    for (int k = 0; k < 3; ++k) {
        const int x = o->m_nMax[k] - o->m_nMin[k] + 1;
        e = x > e ? x : e;
    }
    return e;
}

void Centre(const uint16_t* min, const uint16_t* max, int* x, int* z)
{
    *x = min[0] + (max[0] - min[0] + 1) / 2;
    *z = min[2] + (max[2] - min[2] + 1) / 2;
}

}  // namespace

// Pool memory arrives without a constructor having run, so every field is set here. The depth of 0
// suits the root; ChildFor overwrites it for other nodes.
void CNodeQuad::Init(CMemPool*, int parent)
{
    for (uint16_t& c : m_nChild)
        c = 0;
    m_nParent = static_cast<uint16_t>(parent);
    m_nDepth = 0;
    m_pFirst = nullptr;
}

// Links at the head of the list. The object must not be in another list, whose neighbours would
// keep pointing at it.
void CNodeQuad::Attach(CQuadtreeObj* object)
{
    object->m_pPrev = nullptr;
    object->m_pNext = m_pFirst;
    if (m_pFirst)
        m_pFirst->m_pPrev = object;
    m_pFirst = object;
    object->m_pNode = this;
}

void CNodeQuad::Detach(CQuadtreeObj* object)
{
    if (object->m_pPrev)
        object->m_pPrev->m_pNext = object->m_pNext;
    else
        m_pFirst = object->m_pNext;
    if (object->m_pNext)
        object->m_pNext->m_pPrev = object->m_pPrev;
    object->m_pNext = object->m_pPrev = nullptr;
    object->m_pNode = nullptr;
}

bool CNodeQuad::IsEmpty() const
{
    return !m_pFirst && !m_nChild[0] && !m_nChild[1] && !m_nChild[2] && !m_nChild[3];
}

CQuadtree::CQuadtree(unsigned capacity)
{
    // The root needs one element, and the upper limit keeps each index within the 16 bits of the
    // child and parent fields.
    if (capacity < 1)
        capacity = 1;
    if (capacity > CMemPool::kMaxItems)
        capacity = CMemPool::kMaxItems;
    m_Pool.Init(sizeof(CNodeQuad), capacity, alignof(CNodeQuad));
    auto* root = static_cast<CNodeQuad*>(m_Pool.Alloc());
    // The root names itself as parent. A parent of 0 therefore marks the root and its direct
    // children, which DeleteEmptySingle relies on.
    root->Init(&m_Pool, 0);
}

// Each Detach moves the list head on, which ends the loop. Objects not linked to a node are not
// reached, so they stay with whoever detached them.
void CQuadtree::FreeObjects(CNodeQuad* node)
{
    while (CQuadtreeObj* o = node->m_pFirst) {
        node->Detach(o);
        delete o;
    }
    for (uint16_t c : node->m_nChild)
        if (c)
            FreeObjects(Node(c));
}

CQuadtree::~CQuadtree()
{
    // Objects still held are freed with the tree rather than left behind.
    FreeObjects(Node(0));
    m_Pool.DeInit();
}

void CQuadtree::SetOrigin(const float* origin)
{
    for (int k = 0; k < 3; ++k)
        m_vOrigin[k] = origin[k];
}

int CQuadtree::Quantise(float w, int axis) const
{
    // With origin 0 and scale 0.125 one unit is 8 world units, so 80 becomes 32778. The limits
    // below keep the cast to int defined and leave room for the small offsets callers add and for
    // the difference of two results.
    float q = (w - m_vOrigin[axis]) * m_fScale + 32768.0f;
    // Far outside the tree (or not a number): any value beyond the range serves.
    if (!(q > -1e9f))
        q = -1e9f;
    if (q > 1e9f)
        q = 1e9f;
    return static_cast<int>(q);
}

int CQuadtree::GetDepth(int extent)
{
    if (extent < 2)
        return 15;
    // Picks the depth whose cell is the smallest power of two above the extent: 100 has highest
    // bit 6, giving depth 9 and cells 65536 >> 9 = 128 wide. From 32768 up the object stays in the
    // root.
    const int d = 15 - Log2(extent);
    return d < 0 ? 0 : d;
}

// The new object is neither in a node nor counted; AddMinMax does both.
CQuadtreeObj* CQuadtree::CreateObject(uint32_t id)
{
    auto* object = new (std::nothrow) CQuadtreeObj();
    if (object) {
        object->m_lId = id;
        object->m_pTree = this;
    }
    return object;
}

// Null means that the child is missing and either was not asked for or could not be had from a
// full pool.
CNodeQuad* CQuadtree::ChildFor(CNodeQuad* node, int quadrant, bool allocate)
{
    if (node->m_nChild[quadrant])
        return Node(node->m_nChild[quadrant]);
    if (!allocate)
        return nullptr;
    int index;
    auto* child = static_cast<CNodeQuad*>(m_Pool.Alloc(index));
    if (!child)
        return nullptr;
    child->Init(&m_Pool, static_cast<int>(IndexOf(node)));
    // Must follow Init, which sets the depth to 0.
    child->m_nDepth = static_cast<int16_t>(node->m_nDepth + 1);
    node->m_nChild[quadrant] = static_cast<uint16_t>(index);
    return child;
}

// Descends from the root towards the depth the object's size asks for; the child at each step
// is the one whose cell holds the object's centre. A full pool stops the descent.
void CQuadtree::Place(CQuadtreeObj* object)
{
    const int target = GetDepth(LargestExtent(object));
    int x, z;
    Centre(object->m_nMin, object->m_nMax, &x, &z);
    CNodeQuad* node = Node(0);
    while (node->m_nDepth < target) {
        // Each level reads one bit of the centre, from bit 15 down. At the root x = 40000 has it
        // set and z = 100 has not, so quadrant 1 is taken.
        const int bit = 32768 >> node->m_nDepth;
        CNodeQuad* child = ChildFor(node, ((x & bit) ? 1 : 0) | ((z & bit) ? 2 : 0), true);
        if (!child)
            break;
        node = child;
    }
    node->Attach(object);
}

CQuadtreeObj* CQuadtree::AddMinMax(const float* min, const float* max, uint32_t id)
{
    return AddMinMax(Quantise(min[0], 0), Quantise(min[1], 1), Quantise(min[2], 2), Quantise(max[0], 0) + 1,
                     Quantise(max[1], 1) + 1, Quantise(max[2], 2) + 1, id);
}

CQuadtreeObj* CQuadtree::AddMinMax(int minX, int minY, int minZ, int maxX, int maxY, int maxZ, uint32_t id)
{
    CQuadtreeObj* object = CreateObject(id);
    if (!object)
        return nullptr;
    int lo[3] = {minX, minY, minZ}, hi[3] = {maxX, maxY, maxZ};
    bool inside = true;
    // One coordinate out of range on one axis is enough to shift the box on all three.
    for (int k = 0; k < 3; ++k)
        inside = inside && lo[k] >= 0 && lo[k] <= kTop && hi[k] >= 0 && hi[k] <= kTop;
    for (int k = 0; k < 3; ++k) {
        if (!inside) {
            // A box from -10 to 20 becomes 65505 to 65535. If it is wider than the whole range,
            // the clamp below cuts the minimum to 0.
            lo[k] = lo[k] - hi[k] + kTop;
            hi[k] = kTop;
        }
        object->m_nMin[k] = static_cast<uint16_t>(Clamp16(lo[k]));
        object->m_nMax[k] = static_cast<uint16_t>(Clamp16(hi[k]));
    }
    Place(object);
    ++m_nObjects;
    return object;
}

void CQuadtree::Move(CQuadtreeObj* object, const float* min, const float* max)
{
    const int lo[3] = {Quantise(min[0], 0), Quantise(min[1], 1), Quantise(min[2], 2)};
    const int hi[3] = {Quantise(max[0], 0) + 1, Quantise(max[1], 1) + 1, Quantise(max[2], 2) + 1};
    Move(object, lo, hi);
}

void CQuadtree::Move(CQuadtreeObj* object, const int* min, const int* max)
{
    // A detached object is ignored, not linked in again.
    if (!object || object->m_pTree != this || !object->m_pNode)
        return;
    int oldX, oldZ;
    // The old centre has to be taken before the box is overwritten, as the cell tests below
    // compare the two.
    Centre(object->m_nMin, object->m_nMax, &oldX, &oldZ);
    for (int k = 0; k < 3; ++k) {
        object->m_nMin[k] = static_cast<uint16_t>(Clamp16(min[k]));
        object->m_nMax[k] = static_cast<uint16_t>(Clamp16(max[k]));
    }
    int x, z;
    Centre(object->m_nMin, object->m_nMax, &x, &z);
    CNodeQuad* node = object->m_pNode;
    const int d = node->m_nDepth;
    const int cell = 65536 >> d;
    const int e = LargestExtent(object);
    // The object leaves first so that its node can count as empty, and the nodes freed are then
    // available to Place.
    auto again = [&] {
        node->Detach(object);
        DeleteEmpty(node);
        Place(object);
    };
    // At depth 9 an extent of 64 to 128 may stay, one more than Place would choose, so a box
    // wavering between 127 and 128 is not moved about. An object held too high by a full pool
    // falls below the lower limit and is placed afresh on each move.
    if (e > cell || e < (32768 >> d)) {
        again();
        return;
    }
    const int shift = 16 - d;  // cells of this depth are 1 << shift wide
    if ((x >> shift) == (oldX >> shift) && (z >> shift) == (oldZ >> shift))
        return;
    // With d = 9 the shift is 7: a centre going from 800 to 1000 changes cell 6 to 7 but stays in
    // parent cell 3, so only the sibling is needed. From 1000 to 1030 the parent changes from 3 to
    // 4 and the object is placed from the root.
    if (d > 0 && (x >> (shift + 1)) == (oldX >> (shift + 1)) && (z >> (shift + 1)) == (oldZ >> (shift + 1))) {
        // A sibling cell of the same parent.
        CNodeQuad* parent = Node(node->m_nParent);
        const int bit = 32768 >> parent->m_nDepth;
        const int quadrant = ((x & bit) ? 1 : 0) | ((z & bit) ? 2 : 0);
        // With the sibling missing and no node left for it, the object stays where it is.
        if (!parent->m_nChild[quadrant] && m_Pool.InUse() >= m_Pool.m_lCount)
            return;
        node->Detach(object);
        // Just this node is freed. Climbing on as DeleteEmpty does could free the parent that is
        // about to receive the object's new cell.
        if (node->m_nParent != 0)
            DeleteEmptySingle(node);
        // The result is used without a null test because the check above has made sure of a
        // sibling or a free node.
        ChildFor(parent, quadrant, true)->Attach(object);
        return;
    }
    again();
}

void CQuadtree::Detach(CQuadtreeObj* object)
{
    // The object stays allocated and counted, and an emptied node is kept.
    if (object && object->m_pTree == this && object->m_pNode)
        object->m_pNode->Detach(object);
}

void CQuadtree::Delete(CQuadtreeObj* object)
{
    if (!object || object->m_pTree != this)
        return;
    if (CNodeQuad* node = object->m_pNode) {
        // The node was saved in a local because this call clears the object's pointer to it.
        node->Detach(object);
        DeleteEmpty(node);
    }
    --m_nObjects;
    delete object;
}

// Frees an empty node that is neither the root nor a child of the root; true when freed.
bool CQuadtree::DeleteEmptySingle(CNodeQuad* node)
{
    const unsigned index = IndexOf(node);
    if (index == 0 || node->m_nParent == 0 || !node->IsEmpty())
        return false;
    CNodeQuad* parent = Node(node->m_nParent);
    // The link goes before the node does; a stale index would lead to whatever element takes the
    // slot next.
    for (uint16_t& c : parent->m_nChild)
        if (c == index)
            c = 0;
    m_Pool.DeAlloc(node);
    return true;
}

void CQuadtree::DeleteEmpty(CNodeQuad* node)
{
    while (node) {
        // Read before the node may be freed. The climb ends at the first node still in use or, at
        // the latest, at a child of the root.
        CNodeQuad* parent = Node(node->m_nParent);
        if (!DeleteEmptySingle(node))
            return;
        node = parent;
    }
}

void CQuadtree::CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max)
{
    CheckCube(info, Quantise(min[0], 0) - 1, Quantise(min[1], 1) - 1, Quantise(min[2], 2) - 1,
              Quantise(max[0], 0) + 2, Quantise(max[1], 1) + 2, Quantise(max[2], 2) + 2);
}

void CQuadtree::CheckCube(SRecurseInfoCompiled* info, int minX, int minY, int minZ, int maxX, int maxY, int maxZ)
{
    const int lo[3] = {minX, minY, minZ}, hi[3] = {maxX, maxY, maxZ};
    CheckCubeNode(info, Node(0), lo, hi, 32768, 32768);
}

void CQuadtree::CheckCubeNode(SRecurseInfoCompiled* info, CNodeQuad* node, const int* lo, const int* hi, int cx,
                              int cz)
{
    for (CQuadtreeObj* o = node->m_pFirst; o;) {
        CQuadtreeObj* next = o->m_pNext;  // the callback may delete the object
        // The comparison is strict, so boxes that merely touch do not count: a query starting at
        // 20 misses an object ending at 20.
        if (lo[0] < o->m_nMax[0] && o->m_nMin[0] < hi[0] && lo[1] < o->m_nMax[1] && o->m_nMin[1] < hi[1] &&
            lo[2] < o->m_nMax[2] && o->m_nMin[2] < hi[2])
            info->m_pCallback(o->m_lId, info);
        o = next;
    }
    const int d = node->m_nDepth + 1;
    // h is half the child's cell and w the whole, so centre ± w is the loose square. Under the
    // root h is 16384 and w 32768: child 1 is centred on x = 49152 and reaches from 16384 to
    // 81920.
    const int h = 32768 >> d, w = 65536 >> d;
    for (int q = 0; q < 4; ++q) {
        if (!node->m_nChild[q])
            continue;
        const int ccx = cx + ((q & 1) ? h : -h), ccz = cz + ((q & 2) ? h : -h);
        if (lo[0] >= ccx + w || hi[0] < ccx - w || lo[2] >= ccz + w || hi[2] < ccz - w)
            continue;
        CNodeQuad* child = Node(node->m_nChild[q]);
        // The subtree is reported without further tests, y included, so the callback can get
        // objects above or below the query box.
        if (lo[0] <= ccx - w && hi[0] >= ccx + w && lo[2] <= ccz - w && hi[2] >= ccz + w)
            GetObjects(info, child);
        else
            CheckCubeNode(info, child, lo, hi, ccx, ccz);
    }
}

void CQuadtree::GetObjects(SRecurseInfoCompiled* info, CNodeQuad* node)
{
    for (CQuadtreeObj* o = node->m_pFirst; o;) {
        CQuadtreeObj* next = o->m_pNext;
        info->m_pCallback(o->m_lId, info);
        o = next;
    }
    for (int q = 0; q < 4; ++q)
        if (node->m_nChild[q])
            GetObjects(info, Node(node->m_nChild[q]));
}

void CQuadtree::GetEverything(SRecurseInfoCompiled* info)
{
    GetObjects(info, Node(0));
}

bool Line2D_VS_AABB(float minX, float minZ, float maxX, float maxZ, const float* start, const float* delta,
                    float* fraction)
{
    const float sx = start[0], sz = start[2], dx = delta[0], dz = delta[2];
    if (sx >= minX && sx <= maxX && sz >= minZ && sz <= maxZ) {
        *fraction = 0.0f;
        return true;
    }
    // Fraction at which the segment enters the slab, through the far side when it runs backwards.
    // For a slab of 0 to 10, a start of -10 and a delta of 40 give 0.25. A start already within
    // the slab gives a negative value, and -1 stands for no movement on the axis.
    const float tx = dx < 0.0f ? (maxX - sx) / dx : (dx > 0.0f ? (minX - sx) / dx : -1.0f);
    const float tz = dz < 0.0f ? (maxZ - sz) / dz : (dz > 0.0f ? (minZ - sz) / dz : -1.0f);
    // The segment is in the square only once it has entered both slabs, so the later entry
    // decides.
    const float t = tx > tz ? tx : tz;
    // Written as a negation so that a NaN is rejected as well.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    // The point at t lies on the edge of the deciding axis, which leaves only the other axis to
    // check.
    if (tx > tz) {
        const float z = sz + t * dz;
        if (z < minZ || z > maxZ)
            return false;
    } else {
        const float x = sx + t * dx;
        if (x < minX || x > maxX)
            return false;
    }
    *fraction = t;
    return true;
}

int CQuadtree::CheckLineNode(SRecurseInfoCompiled* info, CNodeQuad* node, const float* s, const float* d, float cx,
                             float cz)
{
    int result = 0;
    for (CQuadtreeObj* o = node->m_pFirst; o;) {
        CQuadtreeObj* next = o->m_pNext;
        float t;
        if (LineVS_AABB(&t, o->m_nMin[0], o->m_nMin[1], o->m_nMin[2], o->m_nMax[0], o->m_nMax[1], o->m_nMax[2], s[0],
                        s[1], s[2], d[0], d[1], d[2]))
            result |= info->m_pCallback(o->m_lId, info) != 0;
        o = next;
    }
    const int depth = node->m_nDepth + 1;
    const float h = static_cast<float>(32768 >> depth), w = static_cast<float>(65536 >> depth);
    for (int q = 0; q < 4; ++q) {
        if (!node->m_nChild[q])
            continue;
        const float ccx = cx + ((q & 1) ? h : -h), ccz = cz + ((q & 2) ? h : -h);
        float t;
        if (Line2D_VS_AABB(ccx - w, ccz - w, ccx + w, ccz + w, s, d, &t))
            result |= CheckLineNode(info, Node(node->m_nChild[q]), s, d, ccx, ccz);
    }
    return result;
}

int CQuadtree::CheckLinesegment(SRecurseInfoCompiled* info, const float* a, const float* b)
{
    float start[3], end[3], delta[3];
    for (int k = 0; k < 3; ++k) {
        // The same mapping as Quantise but kept as floats, without truncation or limits, so the
        // segment keeps its exact direction.
        start[k] = (a[k] - m_vOrigin[k]) * m_fScale + 32768.0f;
        end[k] = (b[k] - m_vOrigin[k]) * m_fScale + 32768.0f;
        delta[k] = end[k] - start[k];
    }
    return CheckLineNode(info, Node(0), start, delta, 32768.0f, 32768.0f);
}
