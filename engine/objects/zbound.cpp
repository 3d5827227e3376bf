#include "engine/objects/zbound.h"

#include "engine/scene/classregistry.h"

unsigned ZBOUND::m_Id = 0;
unsigned ZBOUND::m_Mask = 0;
ZGEOMCLASSINFO ZBOUND::m_OldClassInfo("ZBOUND", sizeof(ZBOUND), 0x20001C, "ZSTDOBJ", &ZBOUND::m_Id, &ZBOUND::m_Mask,
                                      &ZFactoryProducer<ZBOUND>::Create);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZBOUND>();
}  // namespace
