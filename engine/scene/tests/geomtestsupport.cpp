#include "engine/scene/tests/geomtestsupport.h"

namespace kvntest {

unsigned STestGeom::m_Id = 0;
unsigned STestGeom::m_Mask = 0;
ZGEOMCLASSINFO STestGeom::m_OldClassInfo("STestGeom", sizeof(STestGeom), STestGeom::kClass, "ZSTDOBJ",
                                         &STestGeom::m_Id, &STestGeom::m_Mask, &ZFactoryProducer<STestGeom>::Create);
unsigned STestLight::m_Id = 0;
unsigned STestLight::m_Mask = 0;
ZGEOMCLASSINFO STestLight::m_OldClassInfo("STestLight", sizeof(STestLight), STestLight::kClass, "ZLIGHT",
                                          &STestLight::m_Id, &STestLight::m_Mask,
                                          &ZFactoryProducer<STestLight>::Create);

namespace {
const bool s_bGeomRegistered = ZRegisterGeomClass<STestGeom>();
const bool s_bLightRegistered = ZRegisterGeomClass<STestLight>();
}  // namespace

}  // namespace kvntest
