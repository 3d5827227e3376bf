// The player's start of the use-keycard action.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/objects/zitem.h"
#include "game/player/actions/teskeractionusekeycard.h"

void ZTesker3::StartActionUseKeyCard(ZItem* card, ZGEOM* reader, bool valid)
{
    m_bSwapItemsPending = false;
    // One link action at a time; the movement flags keep only dragging, and a dragged body is let go.
    if (CurrentLnkActionId() != 0)
        return;
    const bool dragging = (m_lStatus & kStatusDragging) != 0;
    m_lStatus &= kStatusDragging;
    if (dragging)
        ControlDrop(nullptr);
    // The right hand makes way for the card (a weapon may go into the left hand, and comes back
    // when the swipe ends); what cannot make way the swipe itself puts out of the hand.
    if (ZItem* right = GetRHandItem(); right && right != card) {
        const bool weapon = GetRHandWeapon() != nullptr;
        if (EmptyRHand(true) && weapon && CheckActionQueueForId(kHandSwap))
            m_bSwapItemsPending = true;
    }
    RunLnkAction(ZLnkAction::Create<ZTeskerActionUseKeyCard>(card, reader, valid));
}
