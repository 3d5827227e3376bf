/*
 * Adds action events to a geom and takes them away again, either by the ref that AddCUIAction
 * returned or by name through a message sent to the geom.
 */
#include "game/objects/cuiaction.h"

#include "engine/events/action.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"

namespace {

ZMessageResolver s_msgRemoveNamedAction("RemoveNamedAction");

}  // namespace

unsigned long AddCUIAction(ZGEOM* geom, const char* name, const char* text, int type, unsigned short message,
                           unsigned long data, int a, int b)
{
    auto* action = geom ? dynamic_cast<ZAction*>(geom->AddEvent("ZGEOM_Action")) : nullptr;
    if (!action)
        return 0;
    action->Initialize(name, text, EActionType(type), message, data, a, b, 0);
    return action->m_rEvent;
}

void RemoveCUIAction(ZGEOM* /*geom*/, unsigned long ref)
{
    // A ref may name nothing, or an event of another kind, so the cast decides; 0 isn't looked up
    // at all.
    if (auto* action = ref ? dynamic_cast<ZAction*>(RTP::EventFromRef(ref)) : nullptr)
        action->SafeDelete();
}

void RemoveCUIAction(ZGEOM* geom, const char* name)
{
    if (geom && name)
        geom->SendCommand(s_msgRemoveNamedAction.Id(), const_cast<char*>(name), nullptr);
}
