#include "engine/scene/ztreegroup.h"

#include "engine/scene/classregistry.h"

unsigned ZTreeGroup::m_Id = 0;
unsigned ZTreeGroup::m_Mask = 0;
ZGEOMCLASSINFO ZTreeGroup::m_OldClassInfo("ZTreeGroup", sizeof(ZTreeGroup), 0x100020, "ZGROUP", &ZTreeGroup::m_Id,
                                          &ZTreeGroup::m_Mask, &ZFactoryProducer<ZTreeGroup>::Create);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZTreeGroup>();
}  // namespace
