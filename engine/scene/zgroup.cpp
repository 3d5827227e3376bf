// Groups: construction, children, creation of children, group flags, the bound table, the
// light list, the property list and class registration.
#include "engine/scene/zgroup.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/zbound.h"
#include "engine/objects/zlight.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "engine/scene/ztreegroup.h"

#include <SDL3/SDL_log.h>

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZGROUP, 0x100001, "ZGEOM")
KVN_GEOM_CLASS_DEFINE(ZEditorGroup, 0x10002B, "ZGROUP")

namespace {

const bool s_bGroupRegistered = ZRegisterGeomClass<ZGROUP>();
const bool s_bEditorGroupRegistered = ZRegisterGeomClass<ZEditorGroup>();

// The group's run-time properties: a float and two flags, each passed through accessors.
template <class T, void (*Get)(ZGROUP&, T&), void (*Set)(ZGROUP&, const T&)>
struct SGroupProperty {
    // One function serves both directions, which is why s_Ops holds it twice. On saving, Get fills
    // the value before the stream takes it; otherwise the stream fills it and Set stores it, so
    // the flag setters keep the other bits of the group control word.
    static void Exchange(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        ZGROUP& group = reinterpret_cast<ZGROUP&>(object);
        T value{};
        if (stream.IsSaving())
            Get(group, value);
        stream.Exchange(stream.GetToken(node.m_pName), value);
        if (!stream.IsSaving())
            Set(group, value);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Exchange, &Exchange};
};

void GetMultiplier(ZGROUP& g, float& v)
{
    v = g.m_fPFResMultiplier;
}
void SetMultiplier(ZGROUP& g, const float& v)
{
    g.m_fPFResMultiplier = v;
}
void GetShinesIn(ZGROUP& g, bool& v)
{
    g.GetLightShinesIn(v);
}
void SetShinesIn(ZGROUP& g, const bool& v)
{
    g.SetLightShinesIn(v);
}
void GetShinesOut(ZGROUP& g, bool& v)
{
    g.GetLightShinesOut(v);
}
void SetShinesOut(ZGROUP& g, const bool& v)
{
    g.SetLightShinesOut(v);
}

// The nodes are chained through their first field and so are defined last to first: the list
// starts at s_Multiplier, then s_ShinesIn, then s_ShinesOut.
const RTP::ZPropertyBase s_ShinesOut = {nullptr, nullptr, 1,
                                        &SGroupProperty<bool, GetShinesOut, SetShinesOut>::s_Ops};
const RTP::ZPropertyBase s_ShinesIn = {&s_ShinesOut, nullptr, 1, &SGroupProperty<bool, GetShinesIn, SetShinesIn>::s_Ops};
const RTP::ZPropertyBase s_Multiplier = {&s_ShinesIn, nullptr, 1,
                                         &SGroupProperty<float, GetMultiplier, SetMultiplier>::s_Ops};

}  // namespace

const RTP::ZPropertyInfo ZGROUP::Info = {&s_Multiplier, &ZGEOM::Info, "ZGROUP"};
const RTP::ZPropertyInfo ZEditorGroup::Info = {nullptr, &ZGROUP::Info, "ZEditorGroup"};

// The control word starts as kLightShinesIn (0x1000000) plus kLightShinesOut (0x2000000), so both
// flags read true until a setter clears them.
ZGROUP::ZGROUP(const char* name, ZBaseGeom* record)
    : ZGEOM(name, record), m_vGroupSize{}, m_vGroupCen{}, m_lGroupControl(0x3000000), m_fNearOverride(0.0f),
      m_fFarOverride(0.0f), m_pBoundTable(nullptr), m_lLightList(0), m_pFirstChild(nullptr), m_pLastChild(nullptr),
      m_fPFResMultiplier(1.0f), m_nChildCount(0)
{
}

ZGROUP::~ZGROUP()
{
    // The children go while the bound table is still there, since detaching a ZBOUND child goes
    // through RemoveBound. If a derived destructor has already emptied the list, this does
    // nothing.
    DeleteChildren();
    delete m_pBoundTable;
    m_pBoundTable = nullptr;
}

void ZGROUP::DeleteChildren()
{
    while (ZBaseGeom* child = m_pFirstChild) {
        delete child;
        if (m_pFirstChild == child)
            Unlink(child);  // a child already on its way out elsewhere
    }
}

bool ZGROUP::IsGroupChild(const ZBaseGeom* record) const
{
    // A record may have no object; its class is then looked up from the record.
    if (record->m_pGeom)
        return record->m_pGeom->IsA<ZGROUP>();
    return record->IsDerivedFromStdObj(ZGROUP::m_Id);
}

void ZGROUP::AttachGeom(ZBaseGeom* record, bool)
{
    if (!record)
        return;
    // A group cannot take itself or a group that holds it: the tree would close into a loop.
    for (const ZBaseGeom* up = m_pBaseGeom; up; up = up->m_pParent) {
        if (up == record) {
            SDL_Log("scene: %s cannot take %s, which holds it", m_pBaseGeom->DisplayName(), record->DisplayName());
            return;
        }
    }
    // A record is in one child list at a time, so it leaves its old parent first, trees included.
    // If that parent is this group, the effect is to move it within the list.
    if (ZGEOM* parent = record->ParentGroup())
        static_cast<ZGROUP*>(parent)->DetachGeom(record, false);
    ZBaseGeom* own = m_pBaseGeom;
    if ((own->m_lControl & ZBaseGeom::kControlInactive) && !(record->m_lControl & ZBaseGeom::kControlInactive))
        record->MakeInactive();
    const unsigned type = GetBaseGeomListType(record);
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // Type 2 is the one kept on the light list and, further down, the one that marks the groups
    // above as containing light.
    if (type == 2 && buffer)
        m_lLightList = buffer->AddGeoms(m_lLightList, record, record);
    record->m_pParent = own;
    const bool groupChild = IsGroupChild(record);
    // Groups go to the front and others to the back, so groups stay ahead of the rest. With G1, a
    // in the list, attaching b gives G1, a, b, and then attaching G2 gives G2, G1, a, b. The first
    // child of an empty list becomes both ends.
    if (groupChild || !m_pFirstChild) {
        record->SetPrev(nullptr);
        record->SetNext(m_pFirstChild);
        if (m_pFirstChild)
            m_pFirstChild->SetPrev(record);
        else
            m_pLastChild = record;
        m_pFirstChild = record;
    } else {
        record->SetNext(nullptr);
        record->SetPrev(m_pLastChild);
        m_pLastChild->SetNext(record);
        m_pLastChild = record;
    }
    ++m_nChildCount;
    if ((own->m_lControl & ZBaseGeom::kControlHidden) && !SceneRestoringGame())
        record->Hide(true);
    if (record->m_pGeom && record->m_pGeom->IsA<ZBOUND>())
        LinkBound(record->m_pGeom->GetRef());
    if (ZTreeGroup* tree = own->GetTreeGroup())
        tree->AttachTreeGroupChilds(record);
    if (ZTreeGroup* container = own->GetDynamicTreeGroup())
        container->AttachDynamicGeoms(record);
    ZGROUP* childGroup = groupChild && record->m_pGeom ? static_cast<ZGROUP*>(record->m_pGeom) : nullptr;
    // The mark has to reach the groups above, and a child group marked before it was attached has
    // not passed it on to them yet. The light mark below is carried up for the same reason.
    if (record->IsDynamic() || (childGroup && (childGroup->m_lGroupControl & kBoundsInvalid)))
        InvalidateBounds();
    if (type == 2 || (childGroup && (childGroup->m_lGroupControl & kContainsLight)))
        GroupContainsLight();
    // The record's dynamic parent is this group if it is dynamic, otherwise the one this group
    // already has.
    if (own->m_lControl & (ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent))
        record->SetDynamicParent(own->IsDynamic() ? own : own->GetDynamicParent());
    // True when kControlDynamic is the only bit set among those of 0x240C00. DetachGeom uses the
    // same test to undo this step, so the two must change together.
    if ((record->m_lControl & 0x240C00) == ZBaseGeom::kControlDynamic) {
        // AttachDynamicGeoms above may already have given the record its entry.
        if (!record->m_pDynamicEntry)
            record->AttachToDynamicContainer();
        record->AssignToRooms();
    }
    record->AttachToRoomsDrawLists(nullptr);
}

// Takes the record out of the chain and nothing more: trees, light list and bound table are left
// to DetachGeom. The record must be in this group's list, as its neighbours' links and the two
// ends are rewritten without a check.
void ZGROUP::Unlink(ZBaseGeom* record)
{
    ZBaseGeom* prev = record->GetPrev();
    ZBaseGeom* next = record->Next();
    if (prev)
        prev->SetNext(next);
    else
        m_pFirstChild = next;
    if (next)
        next->SetPrev(prev);
    else
        m_pLastChild = prev;
    record->SetPrev(nullptr);
    record->SetNext(nullptr);
    record->m_pParent = nullptr;
    if (m_nChildCount)
        --m_nChildCount;
}

// Undoes the steps of AttachGeom while m_pParent still leads upwards, and unlinks near the end. A
// record that is not a child of this group is ignored. With keepTrees set, the calls to the
// dynamic container and the tree group are left out.
void ZGROUP::DetachGeom(ZBaseGeom* record, bool keepTrees)
{
    if (!record || record->m_pParent != m_pBaseGeom)
        return;
    ZBaseGeom* own = m_pBaseGeom;
    record->DetachFromRoomsDrawLists(nullptr);
    if ((record->m_lControl & 0x240C00) == ZBaseGeom::kControlDynamic) {
        if (record->m_pDynamicEntry)
            record->DetachFromDynamicContainer(this);
        record->FreeRoomList();
    }
    if (own->m_lControl & (ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent))
        record->RemoveDynamicParent();
    if (!keepTrees) {
        if (ZTreeGroup* container = own->GetDynamicTreeGroup())
            container->DetachDynamicGeoms(record);
        if (ZTreeGroup* tree = own->GetTreeGroup())
            tree->DetachTreeGroupChilds(record);
    }
    if (GetBaseGeomListType(record) == 2) {
        if (ZRender* render = SceneRenderTarget()) {
            // Reaches the rooms among this group and its ancestors through m_pParent, so it must
            // run before Unlink clears that pointer.
            for (ZBaseGeom* r = record->m_pParent; r; r = r->m_pParent) {
                if (r->m_pGeom && r->m_pGeom->IsA<ZROOM>())
                    render->UpdateBaseGeom(r);
            }
        }
        ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
        if (buffer && buffer->Exists(m_lLightList, record))
            m_lLightList = buffer->RemoveGeoms(m_lLightList, record, record);
    }
    Unlink(record);
    if (record->m_pGeom && record->m_pGeom->IsA<ZBOUND>())
        RemoveBound(record->m_pGeom->GetRef());
}

ZGEOM* ZGROUP::CreateGeom(const char* name, unsigned classId, bool flag)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer)
        return nullptr;
    ZBaseGeom* record = buffer->AllocGeom(name, static_cast<int>(classId), nullptr);
    if (!record)
        return nullptr;
    AttachGeom(record, flag);
    return record->m_pGeom;
}

ZGEOM* ZGROUP::CreateResourceGeom(const char* name, unsigned resourceId, unsigned classId, bool flag)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer)
        return nullptr;
    // With resources disabled the resource id is ignored and this does the same as CreateGeom.
    ZBaseGeom* record = SceneResourcesDisabled()
                            ? buffer->AllocGeom(name, static_cast<int>(classId), nullptr)
                            : buffer->AllocResourceGeom(name, resourceId, static_cast<int>(classId));
    if (!record)
        return nullptr;
    AttachGeom(record, flag);
    return record->m_pGeom;
}

// DoInit runs after the attach, so the object is initialised with its parent in place.
ZGEOM* ZGROUP::CreateAndInitGeom(const char* name, unsigned classId, bool flag)
{
    ZGEOM* object = CreateGeom(name, classId, flag);
    if (object)
        object->DoInit();
    return object;
}

bool ZGROUP::IsRoot() const
{
    return static_cast<const ZGEOM*>(this) == SceneRoot();
}

// Counts the records above this one: 0 without a parent, 2 for a child of a child of the root.
int ZGROUP::GroupDepth() const
{
    int depth = 0;
    for (const ZBaseGeom* r = m_pBaseGeom->m_pParent; r; r = r->m_pParent)
        ++depth;
    return depth;
}

// Marks this group and the groups above it. DetachGeom leaves the bit set, so it says that a light
// may be below, not that one is.
void ZGROUP::GroupContainsLight()
{
    for (ZBaseGeom* r = m_pBaseGeom; r; r = r->m_pParent) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZGROUP>())
            static_cast<ZGROUP*>(r->m_pGeom)->m_lGroupControl |= kContainsLight;
    }
}

void ZGROUP::InvalidateBounds()
{
    for (ZBaseGeom* r = m_pBaseGeom; r; r = r->m_pParent) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZGROUP>())
            static_cast<ZGROUP*>(r->m_pGeom)->m_lGroupControl |= kBoundsInvalid;
    }
}

// One non-zero value is enough: {0, 500} turns the override on, {0, 0} turns it off.
void ZGROUP::SetOverRideNearFar(const float* values)
{
    m_fNearOverride = values[0];
    m_fFarOverride = values[1];
    if (m_fNearOverride != 0.0f || m_fFarOverride != 0.0f)
        m_lGroupControl |= kNearFarOverride;
    else
        m_lGroupControl &= ~kNearFarOverride;
}

void ZGROUP::SetLightShinesIn(const bool& on)
{
    on ? m_lGroupControl |= kLightShinesIn : m_lGroupControl &= ~kLightShinesIn;
}

void ZGROUP::SetLightShinesOut(const bool& on)
{
    on ? m_lGroupControl |= kLightShinesOut : m_lGroupControl &= ~kLightShinesOut;
}

void ZGROUP::LinkBound(unsigned long ref)
{
    if (!m_pBoundTable)
        m_pBoundTable = new REFTAB32;
    if (!m_pBoundTable->Exists(ref))
        m_pBoundTable->Add(ref);
}

// The table exists only while it holds a ref: LinkBound creates it for the first one and this
// deletes it with the last, so a null pointer means that no bounds are linked.
void ZGROUP::RemoveBound(unsigned long ref)
{
    if (!m_pBoundTable)
        return;
    m_pBoundTable->Remove(ref);
    if (m_pBoundTable->Count() == 0) {
        delete m_pBoundTable;
        m_pBoundTable = nullptr;
    }
}

ZBaseGeom** ZGROUP::GetStaticLights(ZBaseGeom** out, ZBaseGeom** end)
{
    SGeomPairRecursion walk;
    // The low three bits of a pair's first word are a tag. Pairs with a tag other than 2 are
    // skipped, and the mask strips the tag to leave the pointer: 0x5002 has tag 2 and address
    // 0x5000.
    for (walk.InitPair(m_lLightList); walk.m_pPair && out < end; walk.NextPair()) {
        if ((walk.m_pPair[0] & 7) != 2)
            continue;
        *out++ = reinterpret_cast<ZBaseGeom*>(walk.m_pPair[0] & ~uint64_t(7));
        // Tested again because a pair can write two records and the array may have had space for
        // one.
        if (out < end)
            *out++ = reinterpret_cast<ZBaseGeom*>(walk.m_pPair[1] & ~uint64_t(7));
    }
    return out;
}
