/*
 * Runs the subscribed callbacks in the order they were added and owns them until they are deleted.
 * While a walk is under way a removed callback only leaves a null slot, and _RemoveEvents closes
 * the gaps before and after it.
 */
#include "engine/sound/frameupdate.h"

namespace Audio::Events {

Container Event_FrameUpdate;

void Container::operator()(const StructEvent::empty& argument)
{
    _RemoveEvents();
    if (!m_bEnabled)
        return;
    m_bStopRequest = 0;
    m_bWalking = 1;
    // The count is taken once, so a callback added during the walk first runs at the next update.
    const uint32_t count = m_lCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (m_bStopRequest) {
            m_bStopRequest = 0;
            break;
        }
        if (!m_bEnabled)
            break;
        IStructEventCall* call = m_apCalls[i];
        if (!call)
            continue;
        (*call)(argument);
        // The callback may have removed itself and be deleted already, so the slot is compared
        // before the object is touched.
        if (m_apCalls[i] == call && call->m_bRemoveAfterCall == 1) {
            m_apCalls[i] = nullptr;
            delete call;
        }
    }
    m_bWalking = 0;
    _RemoveEvents();
}

bool Container::Add(IStructEventCall* call)
{
    if (!call)
        return false;
    // Gaps may be closed only outside a walk; moving slots during one would make it skip
    // callbacks.
    if (m_lCount >= kCapacity && !m_bWalking)
        _RemoveEvents();
    if (m_lCount >= kCapacity) {
        delete call;
        return false;
    }
    m_apCalls[m_lCount++] = call;
    return true;
}

bool Container::Remove(IStructEventCall* call)
{
    for (uint32_t i = 0; i < m_lCount; ++i) {
        if (m_apCalls[i] == call) {
            m_apCalls[i] = nullptr;
            delete call;
            return true;
        }
    }
    return false;
}

void Container::_RemoveEvents()
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        if (m_apCalls[i])
            m_apCalls[kept++] = m_apCalls[i];
    }
    for (uint32_t i = kept; i < m_lCount; ++i)
        m_apCalls[i] = nullptr;
    m_lCount = kept;
}

void Container::Clear()
{
    for (uint32_t i = 0; i < m_lCount; ++i) {
        delete m_apCalls[i];
        m_apCalls[i] = nullptr;
    }
    m_lCount = 0;
}

}  // namespace Audio::Events
