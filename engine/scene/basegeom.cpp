/*
 * Handles the life of a scene record, its name, links and prim, and the search for its owners. A
 * record takes a slot of the geom buffer when created; the destructor undoes its light, render,
 * room and parent ties while its fields are still valid, and gives the slot back last. Questions
 * about behaviour go to the attached scene object, with a fixed answer when there is none. Owner
 * searches climb the parent pointers, but dynamic records are answered from their room list or
 * with the scene root.
 */
#include "engine/scene/basegeom.h"

#include "engine/foundation/fataltrap.h"
#include "engine/objects/zlight.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "engine/scene/ztreegroup.h"

#include <cstring>

ZGEOM* SceneRoot()
{
    return g_pEngineData ? reinterpret_cast<ZGEOM*>(static_cast<ZGROUP*>(g_pEngineData->m_pRoot)) : nullptr;
}

// The buffer hands out whole record slots, so the size is not used. As the operator is noexcept, a
// null result makes the new expression skip the constructor and yield null.
void* ZBaseGeom::operator new(size_t size) noexcept
{
    (void)size;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer)
        ZFatalTrap("scene records: no geom buffer");
    return buffer->AllocBaseGeom();
}

void* ZBaseGeom::operator new(size_t size, unsigned slot) noexcept
{
    (void)size;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer)
        ZFatalTrap("scene records: no geom buffer");
    return buffer->AllocBaseGeomDirect(slot);
}

ZBaseGeom::ZBaseGeom()
    : m_Pos{}, m_Cen{}, m_lControl(kControlLightChanged), m_Size{}, m_fRadius(0.0f), m_pParent(nullptr),
      m_lLightWord(0), m_nDrawId(0), m_nRoomList(0), m_nPrev(0), m_nNext(0), m_pGeom(nullptr),
      m_pDynamicEntry(nullptr), m_lPrim(0), m_pName(nullptr)
{
    // Rows are stored z, y, x, so the ones of the identity lie at indices 2, 4 and 6.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    std::memcpy(m_Mat, kIdentity, sizeof(m_Mat));
    if (SceneRunTime())
        m_lControl |= kControlChanged;
    else
        SetControl(kControlMadeLoading, 0);
}

ZBaseGeom::~ZBaseGeom()
{
    if (ListId()) {
        if (CListUser* lights = SceneLightTable())
            lights->DisconnectFromAllMembers(this);
    }
    SetControl(0, kControlLightMember);
    if (ZRender* render = SceneRenderTarget())
        render->RemoveBaseGeom(this);

    // The type is read before Delete, because the object may be gone afterwards. It is published
    // just before the slot is freed.
    uint32_t geomType = kBareRecordType;
    if (m_pGeom) {
        geomType = m_pGeom->GetGeomType();
        // The bit is set before the call, so object and record cannot keep deleting each other: if
        // the bit is already there, Delete is not called again.
        if (!(m_lControl & kControlDeleting)) {
            m_lControl |= kControlDeleting;
            m_pGeom->Delete();
        }
    } else {
        // A bare record has no object to do this work, so it leaves its dynamic container and its
        // parent group itself.
        if (IsDynamic()) {
            DetachFromDynamicContainer(nullptr);
            FreeRoomList();
        }
        if (ZGEOM* parent = ParentGroup())
            static_cast<ZGROUP*>(parent)->DetachGeom(this, true);
    }
    if (IsDynamic())
        FreeRoomList();

    ZGeomBuffer::m_lDeletingGeomType = geomType;
    m_pGeom = nullptr;
    ReleaseName();
    // A record that lies outside the buffer's table has no slot to give back.
    if (ZGeomBuffer* buffer = ZGeomBuffer::m_Instance; buffer && buffer->IsRecord(this))
        buffer->FreeBaseGeom(this);
}

void ZBaseGeom::ReleaseName()
{
    if (m_pName)
        SceneDeleteCheck(m_pName);
    m_pName = nullptr;
}

void ZBaseGeom::SetName(const char* name)
{
    // The new name is made ready before the old one is released, so SetName(GetName()) does not
    // read freed memory.
    const char* kept = nullptr;
    if (name) {
        if (SceneInStaticBuffer(name)) {
            kept = name;
        } else {
            size_t length = std::strlen(name);
            char* copy = new char[length + 1];
            std::memcpy(copy, name, length + 1);
            kept = copy;
        }
    }
    ReleaseName();
    m_pName = kept;
}

MYSTR ZBaseGeom::CalcTotalName(bool full) const
{
    if (m_pGeom)
        return m_pGeom->CalcTotalName(full);
    return MYSTR("<NONAME>");
}

uint16_t ZBaseGeom::IndexOf(const ZBaseGeom* record)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!record || !buffer || !buffer->IsRecord(record))
        return 0;
    // Slot 0 becomes index 1, which leaves 0 free to mean no record.
    return static_cast<uint16_t>(buffer->SlotOf(record) + 1);
}

ZBaseGeom* ZBaseGeom::FromIndex(uint16_t index)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // The index is 1-based, so one equal to m_nSlots is still valid: with 100 slots, 1 to 100 are
    // accepted.
    if (!index || !buffer || index > buffer->m_nSlots)
        return nullptr;
    return buffer->Record(index - 1u);
}

ZGEOM* ZBaseGeom::ParentGroup() const
{
    return m_pParent ? m_pParent->m_pGeom : nullptr;
}

// Meaningful only while the record has no dynamic parent, because m_nRoomList then holds that
// parent's index instead of a list number.
ZBaseGeomRoomList* ZBaseGeom::GetRoomListPtr() const
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer ? buffer->GetRoomList(m_nRoomList) : nullptr;
}

void ZBaseGeom::SetRoomList(const ZBaseGeomRoomList* list)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    m_nRoomList = static_cast<uint16_t>(buffer ? buffer->GetRoomListNr(list) : 0);
}

bool ZBaseGeom::ObjectIs(unsigned id, unsigned mask) const
{
    return m_pGeom && m_pGeom->IsA(id, mask);
}

bool ZBaseGeom::IsGroupRecord() const
{
    return ObjectIs(ZGROUP::m_Id, ZGROUP::m_Mask);
}

bool ZBaseGeom::IsLightRecord() const
{
    return ObjectIs(ZLIGHT::m_Id, ZLIGHT::m_Mask);
}

// Forwards to the scene object.

bool ZBaseGeom::DoInit()
{
    return m_pGeom ? m_pGeom->DoInit() : true;
}

void ZBaseGeom::SendCommand(unsigned short id, void* data, ZGEOM* sender)
{
    if (m_pGeom)
        m_pGeom->SendCommand(id, data, sender);
}

void ZBaseGeom::SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender)
{
    if (m_pGeom)
        m_pGeom->SendCommandRecursive(id, data, sender);
}

bool ZBaseGeom::RequestCustomDraw()
{
    return m_pGeom && m_pGeom->RequestCustomDraw();
}

int ZBaseGeom::GetBoundTreeType()
{
    return m_pGeom ? m_pGeom->GetBoundTreeType() : 0;
}

bool ZBaseGeom::ChkEvents() const
{
    return m_pGeom && m_pGeom->ChkEvents();
}

bool ZBaseGeom::WantCameraMsg() const
{
    return m_pGeom && m_pGeom->WantCameraMsg();
}

bool ZBaseGeom::IsMovingObject() const
{
    return m_pGeom && m_pGeom->IsMovingObject();
}

bool ZBaseGeom::IsDerivedFromStdObj(unsigned classId) const
{
    return classId == ZSTDOBJ::m_Id;
}

void ZBaseGeom::Freeze(bool freeze)
{
    if (m_pGeom)
        m_pGeom->Freeze(freeze);
}

// Prim.

void ZBaseGeom::SetPrim(uint32_t prim)
{
    // ChangePrim runs when m_lPrim already holds the new prim, so the old one is passed along. It
    // is skipped for a first prim, for a record without a draw entry and for lights. Setting the
    // same prim again does not mark the record changed.
    uint32_t old = m_lPrim;
    m_lPrim = prim;
    if (old && m_nDrawId && !IsLightRecord()) {
        if (ZRender* render = SceneRenderTarget())
            render->ChangePrim(this, old);
    }
    if (old != prim)
        m_lControl |= kControlChanged;
}

void ZBaseGeom::CreateUniquePrim()
{
    if (!m_lPrim)
        return;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (!prims)
        return;
    // Up to frame 100, or without the system interface, a copy is made even if the prim is already
    // unique; from frame 101 a unique prim is kept.
    if (g_pSysInterface && g_pSysInterface->m_lFrameCount > 100 && prims->IsPrimUnique(m_lPrim))
        return;
    // A result of 0 means no copy was made, and the record then keeps the prim it has.
    uint32_t copy = prims->CopyPrim(m_lPrim, 0);
    if (copy)
        SetPrim(copy);
}

// Owners.

ZTreeGroup* ZBaseGeom::GetTreeGroup() const
{
    // A group starts with itself, so a tree group is its own answer; other records start at their
    // parent.
    const ZBaseGeom* start = IsGroupRecord() ? this : m_pParent;
    for (const ZBaseGeom* r = start; r; r = r->m_pParent) {
        if (r->ObjectIs(ZTreeGroup::m_Id, ZTreeGroup::m_Mask))
            return static_cast<ZTreeGroup*>(r->m_pGeom);
    }
    return nullptr;
}

ZTreeGroup* ZBaseGeom::GetDynamicTreeGroup() const
{
    const ZBaseGeom* start = IsGroupRecord() ? this : m_pParent;
    for (const ZBaseGeom* r = start; r; r = r->m_pParent) {
        if (!r->ObjectIs(ZTreeGroup::m_Id, ZTreeGroup::m_Mask))
            continue;
        ZTreeGroup* tree = static_cast<ZTreeGroup*>(r->m_pGeom);
        if (tree->IsDynamicContainer())
            return tree;
        // A private tree that is not a dynamic container ends the search, so a container above it
        // is not found. A tree that is neither is passed over.
        if (tree->IsPrivate())
            return nullptr;
    }
    return nullptr;
}

// The search starts at the parent, so a room is not its own owner here, unlike in GetOwnerRoom. A
// parentless group owns itself, and other parentless records have no owner.
ZGEOM* ZBaseGeom::GetOwner(bool stopAtOwnerGroup) const
{
    if (IsDynamic())
        return SceneRoot();
    if (!m_pParent)
        return IsGroupRecord() ? m_pGeom : nullptr;
    for (const ZBaseGeom* r = m_pParent; r; r = r->m_pParent) {
        if (r->ObjectIs(ZROOM::m_Id, ZROOM::m_Mask))
            return r->m_pGeom;
        if (stopAtOwnerGroup && r->IsGroupRecord() &&
            (static_cast<ZGROUP*>(r->m_pGeom)->GroupControl() & ZGROUP::kOwnerGroup))
            return r->m_pGeom;
    }
    return nullptr;
}

ZGEOM* ZBaseGeom::GetOwnerRoom() const
{
    // The record's own dynamic bit comes first; otherwise the dynamic parent's room list is used.
    // The first entry is the main room, and a missing or empty list gives the scene root, not
    // null.
    if (m_lControl & (kControlDynamic | kControlDynamicParent)) {
        const ZBaseGeom* holder = (m_lControl & kControlDynamic) ? this : GetDynamicParent();
        ZBaseGeomRoomList* list = holder ? holder->GetRoomListPtr() : nullptr;
        if (list && list->m_nCount)
            return reinterpret_cast<ZGEOM*>(static_cast<ZGROUP*>(list->m_apRooms[0]));
        return SceneRoot();
    }
    // The climb includes the record itself, so a room returns itself; null means that there is no
    // room on the way up.
    for (const ZBaseGeom* r = this; r; r = r->m_pParent) {
        if (r->ObjectIs(ZROOM::m_Id, ZROOM::m_Mask))
            return r->m_pGeom;
    }
    return nullptr;
}
