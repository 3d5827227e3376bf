/*
 * Runs link actions one after another from a table of pointers. Execute appends, Update starts the
 * first entry when nothing is current and then hands over to the base dispatcher, and
 * RemoveCurrentAction ends that entry so the next can start. The code relies on m_pCurrent, when
 * set, being the first entry. LoadSave writes the entries in order and rebuilds them on loading.
 */
#include "game/player/actions/lnkactionqueue.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/serializer.h"
#include "game/player/actions/teskeractionpicklock.h"

#include <SDL3/SDL_log.h>

namespace {

// The table stores action pointers cast to REF; a null entry gives a null action.
ZLnkAction* QueueAction(const REF* entry)
{
    return entry ? reinterpret_cast<ZLnkAction*>(*entry) : nullptr;
}

// What follows an unreadable record cannot be found: the rest of the stream counts as damaged.
void QueueStreamDamaged(ISerializerStream& stream)
{
    if (auto* packed = dynamic_cast<ZPackedInput*>(&stream))
        packed->MarkFailed();
}

const char* QueueOwnerName(const ZIKLNKOBJ* owner)
{
    return owner && owner->GetName() ? owner->GetName() : "<NONAME>";
}

// With the player's trace (KELVANE_TRACE_PLAYER) every action's start and end is one line with
// its id, its name and the game time in ticks.
void QueueTraceAction(const char* what, const ZLnkAction* action)
{
    if (!action || !EnvSwitchOn("KELVANE_TRACE_PLAYER"))
        return;
    SDL_Log("player action %s 0x%x %s at %d", what, unsigned(action->GetActionId()), action->Name(),
            g_pSysInterface ? int(g_pSysInterface->m_FrameTime.secs) : 0);
}

}  // namespace

ZLnkActionQueue::ZLnkActionQueue(ZIKLNKOBJ* owner, uint32_t* activeWord)
    : ZActionDispatcher(owner), m_pActiveWord(activeWord)
{
}

ZLnkActionQueue::~ZLnkActionQueue()
{
    // Cleared first so that the base destructor, which runs after this body, sees no pointer to a
    // deleted action.
    m_pCurrent = nullptr;
    DeleteEntries();
    delete m_pQueue;
    m_pQueue = nullptr;
}

LINKREFTAB& ZLnkActionQueue::Queue()
{
    // The table is made on first use; until then Count answers 0 and Entry null.
    if (!m_pQueue)
        m_pQueue = new LINKREFTAB(4, 0);
    return *m_pQueue;
}

int ZLnkActionQueue::Count() const
{
    return m_pQueue ? m_pQueue->Count() : 0;
}

ZLnkAction* ZLnkActionQueue::Entry(int i) const
{
    return m_pQueue ? reinterpret_cast<ZLnkAction*>(m_pQueue->GetRefNr(i)) : nullptr;
}

bool ZLnkActionQueue::Execute(ZLnkAction* action)
{
    if (!action)
        return false;
    Queue().AddEnd(reinterpret_cast<REF>(action));
    return true;
}

bool ZLnkActionQueue::Update()
{
    if (!m_pCurrent && m_pQueue) {
        if (ZLnkAction* first = QueueAction(m_pQueue->FirstEntry())) {
            // Set before the action starts, so code run by its start already finds the id in the
            // word.
            if (m_pActiveWord)
                *m_pActiveWord |= first->GetActionId();
            QueueTraceAction("start", first);
            // A refused start removes the action again at once.
            ZActionDispatcher::Execute(first);
        }
    }
    return ZActionDispatcher::Update();
}

void ZLnkActionQueue::RemoveCurrentAction()
{
    ZLnkAction* action = m_pCurrent;
    // Cleared before Terminate, so a nested call from there returns at once instead of ending the
    // action twice.
    m_pCurrent = nullptr;
    if (!action || !m_pQueue || QueueAction(m_pQueue->FirstEntry()) != action)
        return;
    action->Terminate();
    QueueTraceAction("end", action);
    // With 0x20 already in the word and an id of 0x10000001, the start gives 0x10000021 and this
    // brings back 0x20.
    if (m_pActiveWord)
        *m_pActiveWord &= ~action->GetActionId();
    m_pQueue->DelRefPtr(m_pQueue->FirstEntry());
    // An action that does not ask for deletion is just unlinked and lives on.
    if (action->DeleteOnExit())
        delete action;
}

void ZLnkActionQueue::DeleteEntries()
{
    if (!m_pQueue)
        return;
    // Takes the first entry each round, and unlinks it before the delete so the table holds no
    // pointer to a dead action.
    while (REF* entry = m_pQueue->FirstEntry()) {
        ZLnkAction* action = QueueAction(entry);
        m_pQueue->DelRefPtr(entry);
        if (action && action->DeleteOnExit())
            delete action;
    }
}

void ZLnkActionQueue::RemoveAllActions()
{
    DropAction();
    DeleteEntries();
}

bool ZLnkActionQueue::CheckActionQueueForId(unsigned id)
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (ZLnkAction* action = Entry(i); action && action->GetActionId() == id)
            return true;
    return false;
}

void ZLnkActionQueue::LoadSave(ISerializerStream& stream, bool saving)
{
    // One flag is enough to save the running action, because it is the first entry of the queue.
    bool currentIsNull = m_pCurrent == nullptr;
    stream.Exchange("currentActionIsNULL", currentIsNull);
    int count = Count();
    stream.Exchange("count", count);
    if (saving) {
        for (int i = 0; i < count; ++i) {
            ZLnkAction* action = Entry(i);
            LoadSaveLnkAction(stream, true, action);
        }
        return;
    }

    // Loading replaces what the queue holds.
    m_pCurrent = nullptr;
    DeleteEntries();
    // The queue has been emptied by now, so a refused count leaves it empty; 64 passes, 65 does
    // not.
    if (count < 0 || unsigned(count) > kMaxSavedActions) {
        SDL_Log("link action: %s: saved queue of %d actions refused", QueueOwnerName(m_pOwner), count);
        QueueStreamDamaged(stream);
        return;
    }
    auto& input = static_cast<IInputSerializerStream&>(stream);
    for (int i = 0; i < count && !input.IsFailed(); ++i) {
        uint32_t id = 0;
        stream.Exchange("actionID", id);
        ZLnkAction* action = CreateLoadedLnkAction(id);
        if (action) {
            action->LoadSave(stream, false);
            Queue().AddEnd(reinterpret_cast<REF>(action));
            continue;
        }
        // The unsigned subtraction tests both ends at once: 0x10000046 gives 0x45 and passes,
        // 0x10000047 gives 0x46 and fails, and 0 wraps to 0xEFFFFFFF and fails.
        if (id - kFirstGameId < kGameIds && id != ZTeskerActionPickLock::kId) {
            // A game action's record is its id alone: it is read past and the queue goes on.
            ZLnkAction skipped(id);
            skipped.LoadSave(stream, false);
            SDL_Log("link action: %s: saved action %d of %d (0x%x) cannot be made, left out",
                    QueueOwnerName(m_pOwner), i + 1, count, unsigned(id));
            continue;
        }
        // The rest of the record belongs to an action nobody can read: the queue ends here.
        SDL_Log("link action: %s: saved action %d of %d (0x%x) cannot be made, the queue ends there",
                QueueOwnerName(m_pOwner), i + 1, count, unsigned(id));
        QueueStreamDamaged(stream);
        break;
    }
    // Made current without Execute, so Update does not start the resumed action again.
    if (!currentIsNull && m_pQueue)
        m_pCurrent = QueueAction(m_pQueue->FirstEntry());
}
