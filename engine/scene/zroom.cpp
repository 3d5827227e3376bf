#include "engine/scene/zroom.h"

#include "engine/scene/classregistry.h"

unsigned ZROOM::m_Id = 0;
unsigned ZROOM::m_Mask = 0;
ZGEOMCLASSINFO ZROOM::m_OldClassInfo("ZROOM", sizeof(ZROOM), 0x100021, "ZTreeGroup", &ZROOM::m_Id, &ZROOM::m_Mask,
                                     &ZFactoryProducer<ZROOM>::Create);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZROOM>();
}  // namespace
