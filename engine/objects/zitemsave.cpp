// ZItem: the property list and the saved-game records of the four state tables.
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/proptemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <vector>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using I = ZItem;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

const RTP::ZPropertyBase s_Moving = {nullptr, nullptr, kSaveStream, kMember<&I::m_bMoving>};
const RTP::ZPropertyBase s_LastSeeable = {&s_Moving, nullptr, kSaveStream, kMember<&I::m_fLastSeeableUpdate>};
const RTP::ZPropertyBase s_SeeableId = {&s_LastSeeable, nullptr, kSaveStream, kMember<&I::m_lSeeableId>};
const RTP::ZPropertyBase s_Main = {&s_SeeableId, nullptr, kSaveStream, kMember<&I::m_rMain>};
const RTP::ZPropertyBase s_Owner = {&s_Main, nullptr, kSaveStream, kMember<&I::m_rOwner>};
const RTP::ZPropertyBase s_Visible = {&s_Owner, nullptr, kBoth, kMember<&I::m_bVisibleToNPCs>};
const RTP::ZPropertyBase s_Template = {&s_Visible, nullptr, kBoth, kMember<&I::m_rTemplate>};
const RTP::ZPropertyBase s_State = {&s_Template, nullptr, kSaveStream, RTP::kEnum<&I::m_eState, g_ItemStateInfo>};

// A saved table's entries: far more than the item pool could ever hold is damage.
constexpr int kMaxSavedEntries = 0x60000 / 8;

bool SavedGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

void SaveGroup(ISerializerStream& stream, const char* countName, REFTAB* table)
{
    int count = table ? table->Count() : 0;
    stream.Exchange(countName, count);
    if (!table)
        return;
    RefRun run;
    table->RunInitNxtRef(run);
    for (int i = 0; i < count; ++i) {
        unsigned long ref = static_cast<unsigned long>(table->RunNxtRef(run));
        stream.Exchange("ref", ref);
    }
}

// Reads one group and appends its refs (without a time for the sorted tables); the number of
// entries appended.
int LoadGroup(ISerializerStream& stream, const char* countName, REFTAB* table, bool sorted)
{
    int count = 0;
    stream.Exchange(countName, count);
    if (!RTP::StreamSound(stream))
        return 0;
    if (count <= 0) {
        if (table)
            table->Clear();
        return 0;
    }
    if (count > kMaxSavedEntries) {
        SDL_Log("items: the save names %d entries for %s; the group is skipped", count, countName);
        return -1;
    }
    std::vector<unsigned long> refs;
    refs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        unsigned long ref = 0;
        stream.Exchange("ref", ref);
        if (!RTP::StreamSound(stream)) {
            SDL_Log("items: the save holds fewer entries than the %d of %s; the group is skipped", count,
                    countName);
            return -1;
        }
        refs.push_back(ref);
    }
    if (!table)
        return 0;
    // The save holds the whole table: what the scene's own build left in it is replaced.
    table->Clear();
    for (unsigned long ref : refs) {
        if (sorted)
            static_cast<LINKSORTREFTAB*>(table)->AddSort(ref, 0.0f, 2);
        else
            table->Add(ref);
    }
    return count;
}

// Drops from a loaded table every ref the item may not delete as its own copy; how many.
int DropForeignCopies(const ZItem& item, REFTAB* table)
{
    if (!table)
        return 0;
    int dropped = 0;
    RefRun run;
    table->RunInitNxtRef(run);
    while (REF ref = table->RunNxtRef(run)) {
        ZGEOM* copy = ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
        if (copy && !ItemMayDeleteCopy(item, copy)) {
            table->RunDelRef(run);
            ++dropped;
        }
    }
    return dropped;
}

}  // namespace

const RTP::ZPropertyInfo ZItem::Info = {&s_State, &ZGROUP::Info, "ZItem"};

void ZItem::PostSave(ISerializerStream& stream)
{
    ZGROUP::PostSave(stream);
    if (!SavedGame(stream))
        return;
    SaveGroup(stream, "m_pStateRemoveCount", m_pStateRemove);
    SaveGroup(stream, "m_pStateReuseCount", m_pStateReuse);
    SaveGroup(stream, "m_pDeactivateStatesCount", m_pDeactivateStates);
    SaveGroup(stream, "m_pActivateStatesCount", m_pActivateStates);
}

bool ZItem::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZGROUP::PostLoad(stream);
    if (!SavedGame(stream))
        return ok;
    m_bCreateFromTemplate = false;
    // Times are not saved: restored timed entries fall due on the first frame after loading.
    const int groups[4] = {LoadGroup(stream, "m_pStateRemoveCount", m_pStateRemove, false),
                           LoadGroup(stream, "m_pStateReuseCount", m_pStateReuse, false),
                           LoadGroup(stream, "m_pDeactivateStatesCount", m_pDeactivateStates, true),
                           LoadGroup(stream, "m_pActivateStatesCount", m_pActivateStates, true)};
    (void)groups;
    // The item deletes what these tables name (with itself, when it expires, when a group is
    // copied afresh over it): never what must outlive it.
    const int dropped = DropForeignCopies(*this, m_pStateRemove) + DropForeignCopies(*this, m_pStateReuse) +
                        DropForeignCopies(*this, m_pDeactivateStates);
    if (dropped > 0)
        SDL_Log("items: the save names %d state copies of %s that are not its own; they are dropped", dropped,
                m_pBaseGeom->DisplayName());
    int restored = 0;
    for (REFTAB* table : {static_cast<REFTAB*>(m_pStateRemove), static_cast<REFTAB*>(m_pStateReuse),
                          static_cast<REFTAB*>(m_pDeactivateStates), static_cast<REFTAB*>(m_pActivateStates)})
        restored += table ? table->Count() : 0;
    g_DebugItemStateRefs += restored;
    if ((m_pDeactivateStates && m_pDeactivateStates->Count() > 0) ||
        (m_pActivateStates && m_pActivateStates->Count() > 0))
        EnableClassCall(16);
    return ok;
}
