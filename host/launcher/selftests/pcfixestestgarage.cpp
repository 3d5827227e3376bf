// The PC-fixes test's garage checks on the suburb level: the garage door's action text with
// the switch as it is, and the player moved to the door's action area.
#include "host/launcher/selftests/pcfixestest.h"

#include "engine/events/action.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// The suburb level's control while that level is on.
ZTK3LevelControlM05* PcFixesGarageLevel()
{
    // The level name is tested first, so on another level the game data is not touched. Both casts
    // give null for a different type, and the callers take null as nothing to do.
    if (SDL_strcmp(SelfTestLevelName(), "M05") != 0)
        return nullptr;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? dynamic_cast<ZTK3LevelControlM05*>(game->GetLevelControl()) : nullptr;
}

void PcFixesLogPlayer(ZTesker3* player)
{
    float m[9], p[3];
    player->GetRootTM(m, p);
    SDL_Log("pcfixes test: Vestro at (%.0f %.0f %.0f)", double(p[0]), double(p[1]), double(p[2]));
}

}  // namespace

void TestGarageNames()
{
    ZTK3LevelControlM05* level = PcFixesGarageLevel();
    // A zero reference is not resolved; together with a missing level it ends the check without a
    // log line.
    ZEventBase* event = level && level->m_rGarageAction ? RTP::EventFromRef(level->m_rGarageAction) : nullptr;
    if (!event)
        return;
    auto* action = dynamic_cast<ZAction*>(event);
    // An event that is not an action, or has no text, is logged with empty quotes, which still
    // shows that the event was found.
    const char* text = action ? action->m_strText.GetText() : nullptr;
    SDL_Log("pcfixes test: pc_fixes=%d M05 garage door action \"%s\"", int(Settings()->m_bPcFixes), text ? text : "");
}

// Acts on three frames only: the move at 200, then position and action text at 260 and 400, which
// show whether the player stayed there and whether the text changed.
void RunGarage(ZTesker3* player, uint32_t frame)
{
    ZTK3LevelControlM05* level = PcFixesGarageLevel();
    if (!level)
        return;
    if (frame == 200 && level->m_pGarageActionGeom) {
        float at[3], m[9];
        level->m_pGarageActionGeom->GetRootTM(m, at);
        SDL_Log("pcfixes test: moving Vestro to the garage door action area at (%.0f %.0f %.0f)", double(at[0]),
                double(at[1]), double(at[2]));
        // Only the position comes from the action area. The player's own rotation is read first
        // and handed back, so the move does not turn him.
        float keep[9], p[3];
        player->GetRootTM(keep, p);
        SelfTestPlacePlayer(player, at, keep);
        TestGarageNames();
    } else if (frame == 260 || frame == 400) {
        PcFixesLogPlayer(player);
        TestGarageNames();
    }
}
