// ZTesker3: the steal-tape action at a video recorder: the left hand makes way and takes the tape.
#include "game/player/tesker3.h"

#include "game/player/actions/teskerdeviceactions.h"

#include <SDL3/SDL_log.h>

bool ZTesker3::StartActionStealTape(ZGEOM* recorder)
{
    if (!recorder || !StartActionPrologue())
        return false;
    if (GetLHandItem() && !EmptyLHand(false, false))
        return false;
    auto* steal = dynamic_cast<ZTeskerActionStealTape*>(CreateLnkAction(ZTeskerActionStealTape::kId));
    if (!steal) {
        SDL_Log("player: no steal-tape action to start");
        m_pLastStarted = nullptr;
        return false;
    }
    steal->m_pTarget = recorder;
    steal->m_pAnim = Anim("/PickPut/Left");
    m_pLastStarted = steal;
    return RunLnkAction(steal);
}
