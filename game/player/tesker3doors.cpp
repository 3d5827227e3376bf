// What the player character answers doors beyond the moves every player answers.
#include "game/player/tesker3.h"

#include "engine/scene/messageresolver.h"

namespace {

ZMessageResolver s_msgPickLockStop("MSG_PICKLOCKSTOP");

}  // namespace

bool ZTesker3::DoorCommand(unsigned short id, void* data, int* result)
{
    if (id != 0 && id == s_msgPickLockStop.Id()) {
        m_bLockPicking = false;
        m_lVisibility[0] &= ~kVisPickingLock;
        *result = 0;
        return true;
    }
    return false;
}
