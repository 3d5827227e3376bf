/*
 * Puts action events on scene objects through the routine registry and finds them again by type.
 * AddAction and FindOn both pass an event through IsAction before casting it, and FindAction is
 * FindOn applied to this event's own object.
 */
#include "engine/events/zaction.h"

#include "engine/scene/geom.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// AddAction creates the event by the first name and IsAction recognises it by the second, so the
// strings used there must change along with these.
const ZRoutineRegistration<ZAction> s_Action("ZGEOM_Action", "Action", "ZGEOM", 0);

bool IsAction(ZEventBase* event)
{
    const char* name = event ? event->EventName() : nullptr;
    return name && SDL_strcasecmp(name, "Action") == 0;
}

}  // namespace

ZAction* ZAction::AddAction(ZGEOM* object, const char* name, const char* name2, int type, unsigned short message,
                            int zero, int priority, unsigned flags)
{
    ZEventBase* event = object ? object->AddEvent("ZGEOM_Action") : nullptr;
    if (!IsAction(event))
        return nullptr;
    auto* action = static_cast<ZAction*>(event);
    action->Initialize(name, name2, type, message, zero, priority, flags, 0);
    return action;
}

ZAction* ZAction::FindOn(ZGEOM* object, int type)
{
    if (!object)
        return nullptr;
    ZEventBase* events[64];
    // No more than 64 events of an object are searched.
    const unsigned n = object->CollectEvents(events, 64);
    for (unsigned i = 0; i < n; ++i) {
        if (IsAction(events[i]) && static_cast<ZAction*>(events[i])->m_iType == type)
            return static_cast<ZAction*>(events[i]);
    }
    return nullptr;
}

void ZAction::Initialize(const char* name, const char* name2, int type, unsigned short message, int, int priority,
                         unsigned flags, int)
{
    SetNames(name, name2);
    m_iType = type;
    m_nMessage = message;
    m_iPriority = priority;
    m_lFlags = flags;
}

ZAction* ZAction::FindAction(const char*, const char*, int type, int)
{
    return FindOn(m_pGeom, type);
}

void ZAction::SetNames(const char* name, const char* name2)
{
    // A label longer than 63 characters is cut to fit, and null becomes an empty label.
    SDL_strlcpy(m_szName, name ? name : "", sizeof m_szName);
    SDL_strlcpy(m_szName2, name2 ? name2 : "", sizeof m_szName2);
}
