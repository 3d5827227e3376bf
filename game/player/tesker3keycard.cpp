// The player's start of the use-keycard action.
#include "game/player/tesker3.h"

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
    RunLnkAction(ZLnkAction::Create<ZTeskerActionUseKeyCard>(card, reader, valid));
}
