// ZItem: the tables of state geometry: reusable geometry taken over by name, events due at a
// time and geometry deleted at a time.
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/strutil.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/eventbuffer.h"

namespace {

// Null when there is no event buffer or the ref leads to no event.
ZEventBase* EventOfRef(REF ref)
{
    return ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(static_cast<unsigned long>(ref))
                                    : nullptr;
}

// Removes every entry of the ref from a sorted table.
void RemoveAll(ZPoolAllocLinkSortRefTab* table, REF ref)
{
    if (!table)
        return;
    for (REF* entry = table->FirstEntry(); entry;) {
        // The next entry is fetched first, because the current one may be deleted.
        REF* next = table->GetNextRefPtr(entry);
        if (*entry == ref)
            table->DelRefPtr(entry);
        entry = next;
    }
}

}  // namespace

// Hands over reusable geometry by name, ignoring case. The match leaves all three tables, so no
// later clean-up deletes geometry that is in use again.
ZGEOM* ZItem::GetMarkedGeom(const char* name)
{
    if (!m_pStateReuse || !name)
        return nullptr;
    RefRun run;
    m_pStateReuse->RunInitNxtRef(run);
    while (REF ref = m_pStateReuse->RunNxtRef(run)) {
        ZGEOM* object = ZGEOM::RefToPtr(ref);
        if (!object) {
            // Refs whose object has gone are weeded out during the search.
            m_pStateReuse->RunDelRef(run);
            continue;
        }
        if (!object->GetName() || AsciiStrICmp(object->GetName(), name) != 0)
            continue;
        if (m_pStateRemove)
            m_pStateRemove->RemoveIfExists(ref);
        RemoveAll(m_pDeactivateStates, ref);
        m_pStateReuse->RunDelRef(run);
        return object;
    }
    return nullptr;
}

// A null event adds nothing, but the class call is enabled all the same.
void ZItem::AddActivate(ZItemState* event, float time)
{
    EnableClassCall(16);
    if (m_pActivateStates && event)
        m_pActivateStates->AddSort(event->m_rEvent, time, 2);
}

void ZItem::AddDeactivate(unsigned long ref, float time)
{
    EnableClassCall(16);
    if (m_pDeactivateStates && ref)
        m_pDeactivateStates->AddSort(ref, time, 2);
}

void ZItem::UpdateActivate()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!m_pActivateStates || !itemTemplate)
        return;
    const float now = ItemStateNow();
    const unsigned long self = GetRef();
    while (REF* entry = m_pActivateStates->FirstEntry()) {
        // The table is sorted by time, so the first entry not yet due ends the loop. With times 1,
        // 2 and 5 and now at 2, the first two are applied.
        if (m_pActivateStates->GetSort(entry) > now)
            break;
        const REF ref = *entry;
        // Removed before the state is applied, so entries added by that call are met by the loop
        // as new ones.
        m_pActivateStates->DelRefPtr(entry);
        ZEventBase* event = EventOfRef(ref);
        if (event && event->m_pGeom)
            itemTemplate->SetStateGeometry(this, event->m_pGeom);
        if (ZGEOM::RefToPtr(self) != this || !m_pActivateStates)
            return;
    }
}

void ZItem::UpdateDeactivate()
{
    if (!m_pDeactivateStates)
        return;
    const float now = ItemStateNow();
    const unsigned long self = GetRef();
    while (REF* entry = m_pDeactivateStates->FirstEntry()) {
        const REF ref = *entry;
        ZGEOM* object = ZGEOM::RefToPtr(ref);
        // Only a living object can hold up the loop. An entry whose object has gone is dropped
        // whatever its time.
        if (object && m_pDeactivateStates->GetSort(entry) > now)
            break;
        m_pDeactivateStates->DelRefPtr(entry);
        if (!object)
            continue;
        // The ref leaves the other tables before the deletion, so neither still names the object
        // afterwards.
        if (m_pStateReuse)
            m_pStateReuse->RemoveIfExists(ref);
        if (m_pStateRemove)
            m_pStateRemove->RemoveIfExists(ref);
        // An object the item may not delete is merely forgotten.
        if (ItemMayDeleteCopy(*this, object))
            object->Delete();
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
}
