#include "game/player/tk3actioncontrol.h"

#include "engine/events/action.h"

int32_t ZTK3ActionControl::GetActionEnumType(EActionType type, ZAction*, bool)
{
    switch (type) {
    case AT_PICKUP: return 16;
    case AT_CLOTHES: return 17;
    case AT_OPENDOOR: return 2;
    case AT_CLOSEDOOR: return 3;
    case AT_PLACEITEM: return eActionPlace;
    case AT_RETRIEVEITEM: return eActionRetrieve;
    case AT_RELEASE: return eActionRelease;
    case AT_DRAG: return eActionDragBody;
    case AT_DROPBODY: return eActionDropBody;
    default: return eActionGeneric10;
    }
}

const char* ZTK3ActionControl::GetActionName(int32_t kind, ZAction* action)
{
    if (action && action->m_strText.GetText() && *action->m_strText.GetText())
        return ZAction::ResourceText(action->m_strText.GetText());
    switch (kind) {
    case 2: return ZAction::ResourceText("AllLevels/Actions/OpenDoor");
    case 3: return ZAction::ResourceText("AllLevels/Actions/CloseDoor");
    case eActionPlace:
    case eActionPlace2: return ZAction::ResourceText("AllLevels/Actions/PlaceItem");
    case eActionRetrieve:
    case eActionRetrieve2: return ZAction::ResourceText("AllLevels/Actions/RetrieveItem");
    default: return "";
    }
}
