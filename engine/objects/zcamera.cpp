#include "engine/objects/zcamera.h"

#include "engine/scene/baseconrout.h"
#include "engine/scene/classregistry.h"

unsigned ZCAMERA::m_Id = 0;
unsigned ZCAMERA::m_Mask = 0;
ZGEOMCLASSINFO ZCAMERA::m_OldClassInfo("ZCAMERA", sizeof(ZCAMERA), ZCAMERA::kClass, "ZGEOM", &ZCAMERA::m_Id,
                                       &ZCAMERA::m_Mask, &ZFactoryProducer<ZCAMERA>::Create);

namespace {

// The camera's preview routine: attached to a scene's default camera; it does not steer the
// camera yet.
class ZCameraPreviewCamera : public ZBaseConRout {};

const bool s_bRegistered = ZRegisterGeomClass<ZCAMERA>();
const ZRoutineRegistration<ZCameraPreviewCamera> s_Preview("ZCAMERA_PreviewCamera", "PreviewCamera", "ZCAMERA", 0);

}  // namespace
