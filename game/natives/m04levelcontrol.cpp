/*
 * Answers script questions about the mission with 0 or 1. Each native fetches the level control
 * anew through LevelNativesMission, so during another mission the cast gives null and the answer
 * is 0. The disguise questions share M04Flag and differ just in the constant they pass.
 */
#include "game/natives/m04levelcontrol.h"

#include "game/natives/levelcontrolaccess.h"
#include "game/campaign/tk3levelcontrolm04.h"

#include <cstdint>

namespace {

// The null test comes first, so TKas is reached only with a level control of this mission; its
// result becomes exactly 1 or 0.
int M04Flag(uint8_t bit)
{
    ZTK3LevelControlM04* level = LevelNativesMission<ZTK3LevelControlM04>();
    return level && level->TKas(bit) ? 1 : 0;
}

}  // namespace

int M04Levelcontrol__Isglobeopen()
{
    ZTK3LevelControlM04* level = LevelNativesMission<ZTK3LevelControlM04>();
    return level && level->IsGlobeOpen() ? 1 : 0;
}

int M04Levelcontrol__Didtktalktoagent()
{
    ZTK3LevelControlM04* level = LevelNativesMission<ZTK3LevelControlM04>();
    return level && level->TKTalkedToAgent() ? 1 : 0;
}

int M04Levelcontrol__Istkastesker()
{
    return M04Flag(ZTK3LevelControlM04::kTKasTesker);
}

int M04Levelcontrol__Istkasbodyguard()
{
    return M04Flag(ZTK3LevelControlM04::kTKasBodyguard);
}

int M04Levelcontrol__Istkaspatient()
{
    return M04Flag(ZTK3LevelControlM04::kTKasPatient);
}

int M04Levelcontrol__Istkasguard()
{
    return M04Flag(ZTK3LevelControlM04::kTKasGuard);
}

int M04Levelcontrol__Istkaswarden()
{
    return M04Flag(ZTK3LevelControlM04::kTKasWarden);
}

int M04Levelcontrol__Istkastherapist()
{
    return M04Flag(ZTK3LevelControlM04::kTKasTherapist);
}
