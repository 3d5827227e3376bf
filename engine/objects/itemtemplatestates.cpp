// ZItemTemplate: the state table (state geoms entered by their item-state events) and the
// questions items ask of it.
#include "engine/foundation/reftab.h"
#include "engine/foundation/strutil.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The state set is one 32-bit word: every bit of it is looked at, no more.
constexpr int kStateBits = 32;

}  // namespace

// The nine-letter prefix matches both "ItemState" and "ItemStateProjectile", in any letter case.
// The cast rests on the name alone, so an event whose name starts this way has to be a ZItemState.
// The first match wins, and 64 events at most are looked at.
ZItemState* ZItemTemplate::StateEventOf(ZGEOM* geom)
{
    if (!geom)
        return nullptr;
    ZEventBase* events[64];
    const unsigned n = geom->CollectEvents(events, 64);
    for (unsigned i = 0; i < n; ++i) {
        const char* name = events[i]->EventName();
        if (name && SDL_strncasecmp(name, "ItemState", 9) == 0)
            return static_cast<ZItemState*>(events[i]);
    }
    return nullptr;
}

// Splits the set into single-bit states, one table entry for each: states = 5 enters the geom
// under 1 and under 4. CheckStateExists and the Find methods compare for equality, so an entry
// must hold one bit, not a set.
void ZItemTemplate::StateNotify(ZGEOM* stateGeom, int states)
{
    if (!m_pStates || !stateGeom)
        return;
    const REF ref = stateGeom->GetRef();
    for (int j = 0; j < kStateBits; ++j) {
        // The shift is unsigned so that bit 31 is a valid state too.
        const uint32_t state = 1u << j;
        if (!(static_cast<uint32_t>(states) & state))
            continue;
        // An event registers again after a saved game restored the table: keep one entry.
        bool present = false;
        RefRun run;
        m_pStates->RunInitNxtRef(run);
        while (REF* entry = m_pStates->RunNxtRefPtr(run)) {
            if (entry[0] == ref && entry[1] == state) {
                present = true;
                break;
            }
        }
        if (present)
            continue;
        // Add hands back the entry's extra word, which has to be filled at once because the
        // searches read the state from there.
        if (REF* extra = m_pStates->Add(ref))
            *extra = state;
    }
}

void ZItemTemplate::SetStates(CCom* values)
{
    if (!m_pStates || !values)
        return;
    int state = 0;
    values->GetVal("lState", &state);
    // Collect first: the events' answers may add or drop entries.
    REFTAB due(16, 0);
    RefRun run;
    m_pStates->RunInitNxtRef(run);
    while (REF* entry = m_pStates->RunNxtRefPtr(run)) {
        ZGEOM* geom = ZGEOM::RefToPtr(entry[0]);
        if (!geom) {
            // Entries of deleted geoms are dropped during the walk, whatever their state.
            m_pStates->RunDelRef(run);
            continue;
        }
        if (static_cast<int>(entry[1]) == state)
            due.Add(entry[0]);
    }
    RefRun walk;
    due.RunInitNxtRef(walk);
    // Each ref is resolved again just before its call, so a geom deleted by an earlier event's
    // answer is passed over. All events get the same `values` to answer into.
    while (REF ref = due.RunNxtRef(walk)) {
        ZItemState* event = StateEventOf(ZGEOM::RefToPtr(ref));
        if (event)
            event->Call(ZEventBase::kCommand, values, m_msgItemGetAnimName);
    }
}

// The item itself travels as the command's data. A geom without a state event is left alone.
void ZItemTemplate::SetStateGeometry(ZItem* item, ZGEOM* stateGeom)
{
    if (ZItemState* event = StateEventOf(stateGeom))
        event->Call(ZEventBase::kCommand, item, m_msgItemSetState);
}

// The result uses the ref slot for state values: entries (A,1), (B,4), (C,1) give 1, 4. Without a
// state table the caller still gets an empty table to delete, not null.
REFTAB* ZItemTemplate::GetAvailableStates()
{
    auto* out = new REFTAB(32, 0);
    if (!m_pStates)
        return out;
    RefRun run;
    m_pStates->RunInitNxtRef(run);
    while (REF* entry = m_pStates->RunNxtRefPtr(run)) {
        if (!out->Exists(entry[1]))
            out->Add(entry[1]);
    }
    return out;
}

bool ZItemTemplate::CheckStateExists(ITEMSTATE state, const char* name)
{
    if (!m_pStates)
        return false;
    RefRun run;
    m_pStates->RunInitNxtRef(run);
    while (REF* entry = m_pStates->RunNxtRefPtr(run)) {
        if (static_cast<ITEMSTATE>(entry[1]) != state)
            continue;
        // Without a name the entry alone is enough, and its geom is not resolved.
        if (!name)
            return true;
        ZGEOM* geom = ZGEOM::RefToPtr(entry[0]);
        if (geom && geom->GetName() && AsciiStrICmp(geom->GetName(), name) == 0)
            return true;
    }
    return false;
}

void ZItemTemplate::FindStateGeoms(REFTAB* out, ITEMSTATE state, const char* name)
{
    if (!m_pStates || !out)
        return;
    RefRun run;
    m_pStates->RunInitNxtRef(run);
    while (REF* entry = m_pStates->RunNxtRefPtr(run)) {
        ZGEOM* geom = ZGEOM::RefToPtr(entry[0]);
        // Tested before the state, so a search for one state also clears dead entries of the
        // others.
        if (!geom) {
            m_pStates->RunDelRef(run);
            continue;
        }
        if (static_cast<ITEMSTATE>(entry[1]) != state)
            continue;
        if (!name || (geom->GetName() && striwcmp(geom->GetName(), name) == 0))
            out->Add(entry[0]);
    }
}

// Goes by entry, not by geom: a main geom entered under two states is handed to Add twice.
void ZItemTemplate::FindMainState(REFTAB* out)
{
    if (!m_pStates || !out)
        return;
    RefRun run;
    m_pStates->RunInitNxtRef(run);
    while (REF* entry = m_pStates->RunNxtRefPtr(run)) {
        ZGEOM* geom = ZGEOM::RefToPtr(entry[0]);
        if (!geom) {
            m_pStates->RunDelRef(run);
            continue;
        }
        ZItemState* event = StateEventOf(geom);
        if (event && event->IsMain())
            out->Add(entry[0]);
    }
}
