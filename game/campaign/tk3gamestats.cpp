/*
 * Reports the tension kept by the game data as a whole number, 0 without game data.
 */
#include "game/campaign/tk3gamestats.h"

#include "game/campaign/tk3gamedata.h"

int ZTK3GameStats::GetIntensity() const
{
    return m_pGame ? static_cast<int>(m_pGame->m_fTension) : 0;
}
