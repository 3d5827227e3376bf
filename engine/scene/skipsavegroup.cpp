#include "engine/scene/skipsavegroup.h"

#include "engine/scene/classregistry.h"

unsigned ZSkipSaveGroup::m_Id = 0;
unsigned ZSkipSaveGroup::m_Mask = 0;
ZGEOMCLASSINFO ZSkipSaveGroup::m_OldClassInfo("ZSkipSaveGroup", sizeof(ZSkipSaveGroup), 0x101770, "ZGROUP",
                                              &ZSkipSaveGroup::m_Id, &ZSkipSaveGroup::m_Mask,
                                              &ZFactoryProducer<ZSkipSaveGroup>::Create);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZSkipSaveGroup>();
}  // namespace
