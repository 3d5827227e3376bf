#include "engine/scene/geomcontrol.h"

ZEngineGeomControl EngineGeomControl;

void ZEngineGeomControl::UpdateMovedGeoms()
{
    m_nQueued = 0;
}
