// The level control's fight counts and the mission's end, with the mods' hooks.
#include "game/campaign/tk3levelcontrol.h"

#include "host/mods/api/apihooks.h"

#include <SDL3/SDL_stdinc.h>

void ZTK3LevelControl::WeaponUsed(unsigned long weapon, unsigned long actor)
{
    PortModOnWeaponUsed(weapon, actor);
    ++m_stats.weaponsUsed;
}

void ZTK3LevelControl::CharacterKilled(unsigned long actor)
{
    ++m_stats.killed;
    PortModOnActorKilled(actor);
}

void ZTK3LevelControl::MissionCompleted()
{
    if (PortModSuppressMissionOutcome(false, ""))
        return;
    m_eMissionOutcome = kOutcomeCompleted;
}

void ZTK3LevelControl::MissionFailed(const char* reason)
{
    if (PortModSuppressMissionOutcome(true, reason))
        return;
    m_eMissionOutcome = kOutcomeFailed;
    SDL_strlcpy(m_szFailedReason, reason ? reason : "", sizeof(m_szFailedReason));
}
