#include "engine/scene/zstdobj.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"

unsigned ZSTDOBJ::m_Id = 0;
unsigned ZSTDOBJ::m_Mask = 0;
ZGEOMCLASSINFO ZSTDOBJ::m_OldClassInfo("ZSTDOBJ", sizeof(ZSTDOBJ), 0x200002, "ZGEOM", &ZSTDOBJ::m_Id, &ZSTDOBJ::m_Mask,
                                       &ZFactoryProducer<ZSTDOBJ>::Create);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZSTDOBJ>();
}  // namespace

bool ZSTDOBJ::RequestCustomDraw()
{
    if (GetObjectId() != m_Id)
        m_GeomControl |= kCustomDraw;
    return ZGEOM::RequestCustomDraw();
}

void ZSTDOBJ::Select(bool on)
{
    ZGEOM::Select(on);
    if (!(m_GeomControl & (0x2 | kBoundDisplayed | kSelected)))
        m_GeomControl &= ~0xF;
}

void ZSTDOBJ::DispBound(bool on) { ZSTDOBJ::Select(on); }

void ZSTDOBJ::ClassInit()
{
    if (m_pBaseGeom && (m_pBaseGeom->m_lControl & ZBaseGeom::kControlDynamicParent))
        m_pBaseGeom->SetControl(0x2000000, 0);
}
