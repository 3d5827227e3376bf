/*
 * Passes objective text and path changes on to the briefing control held by the game data, with
 * the index handed over unchecked. When the current game data is not a ZTK3GameData, each call
 * does nothing.
 */
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

namespace {

ZTK3GameData* ObjectivesGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

}  // namespace

void ZTK3LevelControl::ClearChangedObjectiveText(int index)
{
    if (ZTK3GameData* game = ObjectivesGameData())
        game->m_BriefingControl.ClearChangedObjectiveText(index);
}

void ZTK3LevelControl::ChangeObjectivePath(int index, const char* path)
{
    if (ZTK3GameData* game = ObjectivesGameData())
        game->m_BriefingControl.ChangeObjectivePath(index, path);
}

void ZTK3LevelControl::ClearChangedObjectivePath(int index)
{
    if (ZTK3GameData* game = ObjectivesGameData())
        game->m_BriefingControl.ClearChangedObjectivePath(index);
}
