// A queued call or change of state put on a script from outside, as one of its message handlers
// puts it: the root's handler flag set around the queueing, and a thread that slept with nothing
// queued woken for it (a sleeper keeps the rest of its sleep after the call).
#pragma once

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptkit.h"

#include <cstdint>

namespace kvntest {

// `queue()` queues on `root` (a KvHandlerArgs' Queue, KvHandlerChangeState).
template <class TQueue>
void ScriptQueueAsHandler(_ScriptState* root, TQueue queue)
{
    const uint16_t flags = root->m_nFlags;
    const bool idle = root->m_pFirstCall == nullptr;
    root->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
    queue();
    root->m_nFlags = flags;
    ZScheduledEvent* t = root->m_pThread;
    if (idle && root->m_pFirstCall && t) {
        auto* queued = static_cast<ScriptQueuedCall*>(root->m_pFirstCall);
        const float left = t->GetSleepTimeLeft();
        queued->m_fWait = left < 0.0f ? -1.0f : left;
        t->Sleep(0.0f);
    }
}

// A change to `state` asked as a handler asks it; it goes through on the script's next run.
inline void ScriptChangeStateAsHandler(_ScriptState* root, _STATECONTROLLER* state)
{
    ScriptQueueAsHandler(root, [root, state] { KvHandlerChangeState(root, state); });
}

}  // namespace kvntest
