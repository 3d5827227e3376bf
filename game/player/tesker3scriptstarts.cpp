/*
 * Starts two player actions on request and tells whether a lock is being picked. Both starts
 * create an action, remember it in m_pLastStarted and hand it to RunLnkAction, whose result is the
 * answer. The computer refuses while another link action runs; the animation does not ask.
 */
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/actions/teskeractionplayanim.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

bool ZTesker3::StartActionUseComputer(ZGEOM* computer, bool fullAnim)
{
    // No prologue: a dragged body stays in hand. Both hands make way, the left first; the use
    // waits for neither that cannot.
    if (!computer || CurrentLnkActionId() != 0)
        return false;
    // If the left hand cannot be emptied, the right is not tried. If only the right fails, the
    // left hand's change is not undone here.
    if (!EmptyLHand(false, false) || !EmptyRHand(false))
        return false;
    auto* action = dynamic_cast<ZTeskerUseComputer*>(CreateLnkAction(ZTeskerUseComputer::kId));
    // Null covers both no action and one of another type.
    if (!action) {
        SDL_Log("player: no use-computer action to start");
        return false;
    }
    action->m_pComputer = computer;
    action->m_bFullAnim = fullAnim;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

bool ZTesker3::StartActionPlayAnim(Animation::Header* anim, uint32_t mode)
{
    if (!anim)
        return false;
    auto* action = new ZTeskerActionPlayAnim(this, anim, mode);
    m_pLastStarted = action;
    return RunLnkAction(action);
}

bool ZTesker3::IsLockpicking() const
{
    // Asks the queue rather than the current action; without a queue the answer is false.
    return m_pActionQueue && m_pActionQueue->CheckActionQueueForId(kActionPickLock);
}
