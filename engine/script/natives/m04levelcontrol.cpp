/*
 * Answers script questions about the M04 mission by asking its level control object, which is
 * fetched again on each call through LevelNativesMission. When that gives null, every question
 * answers 0. The role questions differ only in the bit they hand to M04Flag, while the globe and
 * agent questions call a method of their own.
 */
#include "engine/script/natives/m04levelcontrol.h"

#include "engine/actors/lnkobj.h"
#include "engine/scene/geom.h"
#include "engine/script/natives/levelcontrolaccess.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrolhideout.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"
#include "game/player/tk3action.h"

#include <cstdio>

namespace {

int M04Flag(uint8_t bit)
{
    // The null test has to come first because TKas is called on the object.
    ZTK3LevelControlM04* level = LevelNativesMission<ZTK3LevelControlM04>();
    return level && level->TKas(bit) ? 1 : 0;
}

}  // namespace

int M04Levelcontrol__Isglobeopen()
{
    ZTK3LevelControlM04* level = LevelNativesMission<ZTK3LevelControlM04>();
    // 0 stands for a closed globe as well as for a missing M04 level control, so a script cannot
    // tell the two apart.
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
