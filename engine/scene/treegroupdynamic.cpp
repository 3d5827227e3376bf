// The dynamic tree of a tree group: a quadtree, in the group's space, of the dynamic records
// with collision bits below it, kept up to date as they move.
#include <cstring>
#include <new>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/quadtree.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "engine/scene/ztreegroup.h"

namespace {

constexpr uint32_t kExpandsBounds = 0x80000;
constexpr float kMargin = 0.1f;
constexpr float kRootMinimum = 5000.0f;
constexpr float kMinimum = 1000.0f;
constexpr float kQuantisedHalf = 32000.0f;

// The axis-aligned box, in the group's space, around a box (centre ± half in the record's
// space) turned by the record's root rotation.
void BoxInGroup(const ZBaseGeom* group, const ZBaseGeom* record, const float* centre, const float* half,
                float* min, float* max)
{
    // The centre is changed in place, so the caller's array is copied. GetRootMatPos has to come
    // first: it takes the identity matrix and the centre to root space, from where GetLocalMatPos
    // takes them into the group's.
    float matrix[9], c[3] = {centre[0], centre[1], centre[2]};
    mreset(matrix);
    record->GetRootMatPos(matrix, c);
    group->GetLocalMatPos(matrix, c);
    AxisAlignedBounds(matrix, c, half, min, max);
}

// Lights and records that widen their bounds, anywhere below the group.
void Widen(const ZBaseGeom* group, const ZBaseGeom* parent, float* min, float* max)
{
    // The parent's object is cast without a test, so it must be a ZGROUP; the recursion checks
    // this before it descends. Groups are descended whether or not their own record widened the
    // box.
    for (ZBaseGeom* r = static_cast<ZGROUP*>(parent->m_pGeom)->m_pFirstChild; r; r = r->Next()) {
        const bool light = r->IsLightRecord();
        if (light || (r->m_lControl & kExpandsBounds)) {
            float lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                lo[k] = r->m_Cen[k] - r->m_Size[k];
                hi[k] = r->m_Cen[k] + r->m_Size[k];
            }
            if ((r->m_lControl & kExpandsBounds) && r->m_pGeom) {
                float extra[3] = {};
                r->m_pGeom->ExpandBounds(lo, hi, extra, r);
            }
            float centre[3], half[3], boxMin[3], boxMax[3];
            for (int k = 0; k < 3; ++k) {
                centre[k] = (lo[k] + hi[k]) * 0.5f;
                half[k] = (hi[k] - lo[k]) * 0.5f;
            }
            BoxInGroup(group, r, centre, half, boxMin, boxMax);
            vmin(min, boxMin);
            vmax(max, boxMax);
        }
        if (r->m_pGeom && r->m_pGeom->IsA<ZGROUP>())
            Widen(group, r, min, max);
    }
}

// Collects the records of a tree's objects.
struct SEntries : SRecurseInfoCompiled {
    ZBaseGeom** m_ppOut;
    unsigned m_nCount;
    unsigned m_nCapacity;
};

int TakeEntry(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SEntries*>(info);
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    ZBaseGeom* record = buffer ? buffer->GeomRefToBasePtr(id) : nullptr;
    // A ref that does not resolve is passed over, so the count can end below the tree's Count().
    if (record && q->m_nCount < q->m_nCapacity)
        q->m_ppOut[q->m_nCount++] = record;
    return 1;
}

// The records of the tree's objects, in a block of their own (null when empty).
ZBaseGeom** TreeRecords(CQuadtree* tree, unsigned* count)
{
    *count = 0;
    // With a null result the count is 0, so callers can loop over the count and delete[] the block
    // without testing it.
    if (!tree || tree->Count() <= 0)
        return nullptr;
    auto** records = new (std::nothrow) ZBaseGeom*[tree->Count()];
    if (!records)
        return nullptr;
    SEntries q{};
    q.m_pCallback = TakeEntry;
    q.m_ppOut = records;
    q.m_nCapacity = static_cast<unsigned>(tree->Count());
    tree->GetEverything(&q);
    *count = q.m_nCount;
    return records;
}

}  // namespace

// Starts from the group's own box, lets Widen grow it, and adds the margin on both sides. An axis
// from -10 to 30 becomes -10.1 to 30.1, giving centre 10 and half size 20.1. The largest half of
// the three axes is returned, since the tree takes one scale for them all.
float ZTreeGroup::GetOriginAndSize(float* centre) const
{
    const ZBaseGeom* own = m_pBaseGeom;
    float min[3], max[3];
    for (int k = 0; k < 3; ++k) {
        min[k] = own->m_Cen[k] - own->m_Size[k];
        max[k] = own->m_Cen[k] + own->m_Size[k];
    }
    Widen(own, own, min, max);
    float largest = 0.0f;
    for (int k = 0; k < 3; ++k) {
        min[k] -= kMargin;
        max[k] += kMargin;
        const float half = (max[k] - min[k]) * 0.5f;
        centre[k] = min[k] + half;
        if (half > largest)
            largest = half;
    }
    return largest;
}

// An existing tree is freed first, so this also serves as a rebuild. The tree must exist before
// AttachDynamicGeoms runs, because AddDynamicGeom gives null without one. The child tree groups
// then do the same for themselves.
void ZTreeGroup::CreateDynamicTrees()
{
    FreeDynamicTrees();
    m_pDynamicTree = new (std::nothrow) CQuadtree(kDynamicTreeCapacity);
    if (!m_pDynamicTree)
        return;
    float centre[3];
    const float half = GetOriginAndSize(centre);
    const float minimum = SceneRoot() == this ? kRootMinimum : kMinimum;
    m_pDynamicTree->SetOrigin(centre);
    // A half size of 8000 gives a scale of 32000 / 8000 = 4. A small scene root is held to 5000,
    // hence 6.4, and other small groups to 1000, hence 32, so their trees reach beyond the
    // measured box.
    m_pDynamicTree->SetScale(kQuantisedHalf / (half > minimum ? half : minimum));
    AttachDynamicGeoms(m_pBaseGeom);
    ZTreeGroup* const* children = nullptr;
    const unsigned n = GetDynamicChildTreeGroupList(&children);
    for (unsigned i = 0; i < n; ++i)
        children[i]->CreateDynamicTrees();
}

void ZTreeGroup::FreeDynamicTrees()
{
    if (!m_pDynamicTree)
        return;
    unsigned count;
    // The records' entry pointers are cleared while the tree can still list them; deleting the
    // tree first would leave them pointing at freed entries.
    ZBaseGeom** records = TreeRecords(m_pDynamicTree, &count);
    for (unsigned i = 0; i < count; ++i)
        records[i]->m_pDynamicEntry = nullptr;
    delete[] records;
    delete m_pDynamicTree;  // frees the entries
    m_pDynamicTree = nullptr;
}

// Gives the record's entry in this tree, moving the one it has rather than adding a second. A new
// entry is returned but not stored in m_pDynamicEntry here, so that is left to the caller.
CQuadtreeObj* ZTreeGroup::AddDynamicGeom(ZBaseGeom* record)
{
    if (!m_pDynamicTree)
        return nullptr;
    if (record->m_pDynamicEntry && record->m_pDynamicEntry->m_pTree == m_pDynamicTree) {
        MoveDynamicGeom(record);
        return record->m_pDynamicEntry;
    }
    float min[3], max[3];
    BoxInGroup(m_pBaseGeom, record, record->m_Cen, record->m_Size, min, max);
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // The tree holds a ref, not a pointer; TakeEntry turns it back into a record through the same
    // buffer.
    const unsigned long ref = buffer ? buffer->GeomPtrToRef(record) : 0;
    return m_pDynamicTree->AddMinMax(min, max, static_cast<uint32_t>(ref));
}

void ZTreeGroup::MoveDynamicGeom(ZBaseGeom* record)
{
    if (!m_pDynamicTree || !record->m_pDynamicEntry)
        return;
    float min[3], max[3];
    BoxInGroup(m_pBaseGeom, record, record->m_Cen, record->m_Size, min, max);
    m_pDynamicTree->Move(record->m_pDynamicEntry, min, max);
}

void ZTreeGroup::RemoveDynamicGeom(ZBaseGeom* record)
{
    if (!m_pDynamicTree || !record->m_pDynamicEntry || record->m_pDynamicEntry->m_pTree != m_pDynamicTree)
        return;
    m_pDynamicTree->Delete(record->m_pDynamicEntry);
    record->m_pDynamicEntry = nullptr;
}

namespace {

// Whether the walk below a record stops there: a private tree group, or another container.
bool ClosedTo(const ZTreeGroup* container, const ZBaseGeom* record)
{
    if (!record->m_pGeom || !record->m_pGeom->IsA<ZTreeGroup>())
        return false;
    const auto* tree = static_cast<const ZTreeGroup*>(record->m_pGeom);
    return tree->IsPrivate() || (tree->IsDynamicContainer() && tree != container);
}

// Visits depth first, children before their parent, and leaves out the container's own record. A
// closed tree group is left out together with its contents. Next() is read after the child has
// been visited, so fn must not unlink or destroy the record it is given.
template <class Fn>
void WalkDynamic(const ZTreeGroup* container, ZBaseGeom* record, Fn fn)
{
    if (record->m_pGeom && record->m_pGeom->IsA<ZGROUP>()) {
        if (ClosedTo(container, record))
            return;
        for (ZBaseGeom* child = static_cast<ZGROUP*>(record->m_pGeom)->m_pFirstChild; child; child = child->Next())
            WalkDynamic(container, child, fn);
    }
    if (record != container->m_pBaseGeom)
        fn(record);
}

}  // namespace

void ZTreeGroup::AttachDynamicGeoms(ZBaseGeom* record)
{
    if (!record)
        return;
    WalkDynamic(this, record, [](ZBaseGeom* r) {
        if ((r->m_lControl & (ZBaseGeom::kControlDynamic | ZBaseGeom::kOffScreenRoomBits)) == ZBaseGeom::kControlDynamic)
            r->AttachToDynamicContainer();
    });
}

void ZTreeGroup::DetachDynamicGeoms(ZBaseGeom* record)
{
    if (!record)
        return;
    WalkDynamic(this, record, [this](ZBaseGeom* r) {
        if (r->IsDynamic())
            r->DetachFromDynamicContainer(this);
    });
}

void ZTreeGroup::ClassInit()
{
    ZGROUP::ClassInit();
    if (!m_pDynamicTree)
        return;
    unsigned count;
    // Detaching and attaching change the tree, so the records are copied out first and the loop
    // runs over the copy.
    ZBaseGeom** records = TreeRecords(m_pDynamicTree, &count);
    for (unsigned i = 0; i < count; ++i) {
        records[i]->DetachFromDynamicContainer(nullptr);
        records[i]->AttachToDynamicContainer();
    }
    delete[] records;
}

// The entry alone names what is deleted; the record is not used. Without a tree for the type the
// call does nothing.
void ZTreeGroup::RemoveGlobalBound(int type, ZBaseGeom*, void* entry)
{
    if (ZOctreeCompiled* tree = GetGlobalTreePtr(type))
        tree->Delete(entry, 0);
}

void ZTreeGroup::MoveGlobalBound(int type, ZBaseGeom*, void* entry, const float* min, const float* max)
{
    if (ZOctreeCompiled* tree = GetGlobalTreePtr(type))
        tree->Move(entry, min, max);
}
