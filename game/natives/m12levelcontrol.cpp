/*
 * Drives the mission's high noon, bombs and object move from scripts by forwarding to its level
 * control, and steers the player directly in the last two natives. Both targets are fetched again
 * on each call, so nothing is cached between calls. A script can therefore call these at any time:
 * without the target, an action is skipped and a question answers 0.
 */
#include "game/natives/m12levelcontrol.h"

#include "engine/actors/lnkobj.h"
#include "game/natives/levelcontrolaccess.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/player/tesker3.h"

void M12Levelcontrol__Sionhighnoon()
{
    if (ZTK3LevelControlM12* level = LevelNativesMission<ZTK3LevelControlM12>())
        level->OnHighNoon();
}

void M12Levelcontrol__Siafterhighnoon()
{
    if (ZTK3LevelControlM12* level = LevelNativesMission<ZTK3LevelControlM12>())
        level->AfterHighNoon();
}

int M12Levelcontrol__Sihighnoonactive()
{
    ZTK3LevelControlM12* level = LevelNativesMission<ZTK3LevelControlM12>();
    return level && level->HighNoonActive() ? 1 : 0;
}

int M12Levelcontrol__Sihighnoonsilenced()
{
    ZTK3LevelControlM12* level = LevelNativesMission<ZTK3LevelControlM12>();
    return level && level->HighNoonSilenced() ? 1 : 0;
}

int M12Levelcontrol__Isweaponremotebomb(REF item)
{
    // IsWeaponRemoteBomb is static and needs no object; the lookup merely limits the answer to
    // this mission, so elsewhere even a matching item gives 0.
    return LevelNativesMission<ZTK3LevelControlM12>() && ZTK3LevelControlM12::IsWeaponRemoteBomb(item) ? 1 : 0;
}

void M12Levelcontrol__Displaybombhint()
{
    if (LevelNativesMission<ZTK3LevelControlM12>())
        ZTK3LevelControlM12::DisplayBombHint();
}

void M12Levelcontrol__Moveobject(REF object, REF from, REF to, float duration, float delay)
{
    if (ZTK3LevelControlM12* level = LevelNativesMission<ZTK3LevelControlM12>())
        level->MoveObject(object, from, to, duration, delay);
}

void M12Levelcontrol__Disableteskercontrols(int off)
{
    ZTesker3* player = LevelNativesPlayer();
    if (!player)
        return;
    // Any nonzero value takes the controls away and 0 gives them back, so a script that disables
    // them needs a later call with 0.
    if (off != 0)
        player->DisableControls(char(0));
    else
        player->EnableControls();
}

void M12Levelcontrol__Teskerfallforward()
{
    ZTesker3* player = LevelNativesPlayer();
    // The animation is looked up by name on each call; if the player has none of that name, no
    // action starts.
    if (Animation::Header* anim = player ? player->GetAnimHeaderFromHandleName("/_Special/Pushed_By_Bomb") : nullptr)
        player->StartActionPlayAnim(anim, 0);
}
