// The actor states: dead, awake, unconscious and sleeping, and the operations that move between
// them.
#include "engine/actors/actor.h"

#include "engine/events/checkvisible.h"
#include "engine/scene/basegeom.h"

#include <SDL3/SDL_log.h>

// Returns the state held before; an out-of-range state changes nothing. The side effects run
// before m_ActorState is written, so whatever they call still sees the old state. They also run
// when the state is already the current one. Sleeping has none.
int ZActor::SetActorState(int state)
{
    const int previous = m_ActorState;
    if (state < ACTORSTATE_DEAD || state > ACTORSTATE_SLEEPING) {
        SDL_Log("actors: %s refuses actor state %d", m_pBaseGeom ? m_pBaseGeom->DisplayName() : "-", state);
        return previous;
    }
    ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible;
    switch (state) {
    case ACTORSTATE_DEAD:
        SetSoundActive(false);
        StopAudio();
        RemovePath(2, 3, false);
        RemoveCurrentLnkAction();
        ClearReservation();
        break;
    // Unlike death, this leaves the reservation and the sound alone.
    case ACTORSTATE_UNCONSCIOUS:
        SetSeeing(false);
        if (visibility)
            visibility->AddSeeableActor(this, kSeeableUnconscious);
        StopAllAnims(false);
        RemovePath(2, 3, false);
        RemoveCurrentLnkAction();
        break;
    case ACTORSTATE_AWAKE:
        if (visibility)
            visibility->RemoveSeeableActor(this);
        SetSeeing(true);
        break;
    default:
        break;
    }
    m_ActorState = int8_t(state);
    return previous;
}

void ZActor::Knockout()
{
    // The check keeps a second knockout from stopping animations and removing the path again.
    if (!IsUnconscious())
        SetActorState(ACTORSTATE_UNCONSCIOUS);
}

void ZActor::Revive()
{
    // Death is final here: a dead actor is left as it is.
    if (m_ActorState != ACTORSTATE_DEAD)
        Resurrect();
}
