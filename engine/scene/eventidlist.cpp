/*
 * Keeps a scene object's event refs in four bytes, where the first byte selects the form: empty,
 * one direct value, or the id of a chain in the shared pool. Add moves a list from direct to
 * chained at the second value, and Remove moves it back when one value remains. The pool must
 * exist before a list chains and as long as it stays chained.
 */
#include "engine/scene/eventidlist.h"

#include "engine/foundation/fataltrap.h"

ZGeomEventListBuffers* ZGeomEventList::m_pGeomEventListBuffers = nullptr;

// An existing pool is replaced, so no list may still be chained then: its id would point into the
// old pool.
void ZGeomEventList::Create_Geom_Event_Buffer_Lists()
{
    delete m_pGeomEventListBuffers;
    m_pGeomEventListBuffers = new ZGeomEventListBuffers;
}

void ZGeomEventList::Destroy_Geom_Event_Buffer_Lists()
{
    delete m_pGeomEventListBuffers;
    m_pGeomEventListBuffers = nullptr;
}

ZGeomEventListBuffers& ZGeomEventList::Pool()
{
    if (!m_pGeomEventListBuffers)
        ZFatalTrap("geom event lists: no shared buffers");
    return *m_pGeomEventListBuffers;
}

// The low byte comes first: 0x012345 is stored as 45, 23, 01.
void ZGeomEventList::SetDirect(unsigned value)
{
    m_aData[0] = kDirect;
    m_aData[1] = static_cast<uint8_t>(value);
    m_aData[2] = static_cast<uint8_t>(value >> 8);
    m_aData[3] = static_cast<uint8_t>(value >> 16);
}

void ZGeomEventList::SetFirst(SGeomEventListBufferEntity_Id id)
{
    m_aData[0] = kChained;
    m_aData[1] = static_cast<uint8_t>(id);
    m_aData[2] = static_cast<uint8_t>(id >> 8);
    m_aData[3] = 0;
}

void ZGeomEventList::Add(unsigned value)
{
    if (value > kMaxValue)
        ZFatalTrap("geom event list: value %u does not fit 24 bits", value);
    switch (m_aData[0]) {
    case kEmpty:
        SetDirect(value);
        return;
    case kDirect: {
        unsigned held = Direct();
        if (held == value)
            return;
        ZGeomEventListBuffers& pool = Pool();
        // The value already held enters the chain first, which keeps the order of addition.
        SGeomEventListBufferEntity_Id first = pool.Alloc_Value(held);
        pool.Alloc_Link_Value(first, value);
        SetFirst(first);
        return;
    }
    default:
        if (!Pool().Exists(First(), value))
            Pool().Alloc_Link_Value(First(), value);
        return;
    }
}

void ZGeomEventList::Remove(unsigned value)
{
    if (m_aData[0] == kDirect) {
        if (Direct() == value)
            SetEmpty();
        return;
    }
    if (m_aData[0] != kChained)
        return;
    ZGeomEventListBuffers& pool = Pool();
    SGeomEventListBufferEntity_Id first = pool.Free_Value(First(), value);
    // A null id means the chain has no entries left.
    if (GeomEventIsNull(first)) {
        SetEmpty();
        return;
    }
    if (pool.Get_List_Size(first) == 1) {
        // The value is read before the entry is freed, because a free entry reuses those bytes for
        // its free list links.
        unsigned last = pool.Get_Value(first);
        pool.Free_Entity(first);
        SetDirect(last);
        return;
    }
    // The head is stored again because removing the first value changes it.
    SetFirst(first);
}

bool ZGeomEventList::Exists(unsigned value) const
{
    switch (m_aData[0]) {
    case kDirect:
        return Direct() == value;
    case kChained:
        return Pool().Exists(First(), value);
    default:
        return false;
    }
}

unsigned ZGeomEventList::Count() const
{
    switch (m_aData[0]) {
    case kDirect:
        return 1;
    case kChained:
        return Pool().Get_List_Size(First());
    default:
        return 0;
    }
}

// Event refs start at 1, so a result of 0 cannot be mistaken for one.
unsigned ZGeomEventList::GetValueNr(unsigned n) const
{
    switch (m_aData[0]) {
    case kDirect:
        return n == 0 ? Direct() : 0;
    case kChained:
        return Pool().Get_Value_Nr(First(), n);
    default:
        return 0;
    }
}

// The destructor frees nothing, so a chained list must be cleared to return its entries to the
// pool.
void ZGeomEventList::Clear()
{
    if (m_aData[0] == kChained)
        Pool().Free_All(First());
    SetEmpty();
}
