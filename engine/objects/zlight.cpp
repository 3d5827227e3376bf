#include "engine/objects/zlight.h"

#include "engine/foundation/reftab.h"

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

ZLIGHT::~ZLIGHT()
{
    delete m_pExcluded;
    m_pExcluded = nullptr;
}

bool ZLIGHT::IsGeomExcluded(unsigned long ref) const { return m_pExcluded && m_pExcluded->Exists(ref); }

void ZLIGHT::ExcludeGeom(unsigned long ref)
{
    if (!m_pExcluded)
        m_pExcluded = new REFTAB(32, 0);
    m_pExcluded->AddUnique(ref);
}
