#include "game/campaign/tk3levelcontrolm04.h"

#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"

namespace {

const ZLevelControlRegistration<ZTK3LevelControlM04> s_M04Registration("ZBoxPrimitive_LevelControlM04", "LevelControlM04");

}  // namespace

void ZTK3LevelControlM04::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M04");
    eGlobeLidState = eClosed;
}
