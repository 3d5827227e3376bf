#include "engine/scene/zstdobj.h"

#include "engine/scene/classregistry.h"

unsigned ZSTDOBJ::m_Id = 0;
unsigned ZSTDOBJ::m_Mask = 0;
ZGEOMCLASSINFO ZSTDOBJ::m_OldClassInfo("ZSTDOBJ", sizeof(ZSTDOBJ), 0x200002, "ZGEOM", &ZSTDOBJ::m_Id, &ZSTDOBJ::m_Mask,
                                       &ZFactoryProducer<ZSTDOBJ>::Create);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZSTDOBJ>();
}  // namespace
