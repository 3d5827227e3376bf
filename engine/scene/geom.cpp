#include "engine/scene/geom.h"

unsigned ZGEOM::m_Id = 0;
unsigned ZGEOM::m_Mask = 0;

namespace {
ZGEOM* CreateNothing(ZGEOMCLASSINFO&)
{
    return nullptr;
}
}  // namespace

ZGEOMCLASSINFO ZGEOM::m_OldClassInfo("ZGEOM", sizeof(ZGEOM), 0, nullptr, &ZGEOM::m_Id, &ZGEOM::m_Mask, CreateNothing);

ZFactory<ZGEOM>& ZGEOM::GetFactory()
{
    static ZFactory<ZGEOM> s_Factory;
    return s_Factory;
}

namespace {
struct SRegisterGeom {
    SRegisterGeom() { ZGEOM::m_OldClassInfo.Register(ZGEOM::GetFactory()); }
} s_RegisterGeom;
}  // namespace
