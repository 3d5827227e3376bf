// What the player character answers doors beyond the moves every player answers.
#include "game/player/tesker3.h"

#include "engine/scene/messageresolver.h"

namespace {

ZMessageResolver s_msgPickLockStop("MSG_PICKLOCKSTOP");
ZMessageResolver s_msgInventoryList("MSG_GETINVENTORYLISTPTR");

}  // namespace

int ZTesker3::ClassCommand(unsigned short id, void* data)
{
    if (id != 0 && id == s_msgPickLockStop.Id()) {
        m_lVisibility[0] &= ~kVisPickingLock;
        return 0;
    }
    if (id != 0 && id == s_msgInventoryList.Id()) {
        if (data)
            *static_cast<REFTAB**>(data) = &m_InventoryItems;
        return 0;
    }
    return ZPlayer::ClassCommand(id, data);
}
