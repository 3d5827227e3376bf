#include "game/campaign/tk3levelcontrolm06.h"

#include "engine/scene/messageresolver.h"
#include "game/actors/mardigrassfloat.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"

namespace {

const ZLevelControlRegistration<ZTK3LevelControlM06> s_M06Registration("ZBoxPrimitive_LevelControlM06", "LevelControlM06");

ZMessageResolver s_msgM06StartFloats("m06_startfloats");
ZMessageResolver s_msgM06StopFloats("m06_stopfloats");

}  // namespace

void ZTK3LevelControlM06::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M06");
}

void ZTK3LevelControlM06::PostInit2()
{
    ZTK3LevelControl::PostInit2();
    ZMardiGrassFloat::m_bMoveEnabled = m_bFloatsMoving;
}

int ZTK3LevelControlM06::Command(unsigned short msg, void* /*data*/)
{
    if (msg == 0)
        return 0;
    if (msg == s_msgM06StartFloats.Id() || msg == s_msgM06StopFloats.Id()) {
        m_bFloatsMoving = msg == s_msgM06StartFloats.Id();
        ZMardiGrassFloat::m_bMoveEnabled = m_bFloatsMoving;
    }
    return 0;
}
