#include "game/campaign/tk3levelcontrolm11.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/actors/hflowm11.h"
#include "game/campaign/tk3levelcontrolregistry.h"

namespace {

const ZLevelControlRegistration<ZTK3LevelControlM11> s_M11Registration("ZBoxPrimitive_LevelControlM11", "LevelControlM11");

}  // namespace

void ZTK3LevelControlM11::Init2()
{
    ZTK3LevelControl::Init2();
    int crowd = 0;
    m_rCrowd = g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowd) ? unsigned(crowd) : 0;
}

ZHFlowM11* ZTK3LevelControlM11::GetCrowd() const
{
    ZGEOM* geom = m_rCrowd ? ZGEOM::RefToPtr(m_rCrowd) : nullptr;
    return geom && geom->IsA<ZHFlowM11>() ? static_cast<ZHFlowM11*>(geom) : nullptr;
}
