#include "engine/objects/zlight.h"

#include "engine/scene/classregistry.h"

unsigned ZLIGHT::m_Id = 0;
unsigned ZLIGHT::m_Mask = 0;

namespace {
ZGEOM* CreateNothing(ZGEOMCLASSINFO&)
{
    return nullptr;
}
}  // namespace

ZGEOMCLASSINFO ZLIGHT::m_OldClassInfo("ZLIGHT", sizeof(ZLIGHT), 0x80800004, "ZGEOM", &ZLIGHT::m_Id, &ZLIGHT::m_Mask,
                                      CreateNothing);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZLIGHT>();
}  // namespace
