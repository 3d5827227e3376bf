#include "game/gui/toolkit/control.h"

#include "engine/scene/classregistry.h"
#include "game/gui/toolkit/guiwindows.h"

KVN_GEOM_CLASS_DEFINE(ZCONTROL, ZCONTROL::kClass, "ZWINGROUP")

namespace {

const bool s_bControlRegistered = ZRegisterGeomClass<ZCONTROL>();

bool ControlIsOfClass(const ZGEOM* geom, unsigned classNumber)
{
    const ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(classNumber);
    return info && info->m_pId && info->m_pMask && geom->IsA(*info->m_pId, *info->m_pMask);
}

}  // namespace

void ZCONTROL::MouseEnter(bool /*sound*/)
{
    if (ZWINDOWS* windows = GetSystem())
        windows->SetFocusedControl(this);
}

bool ControlFades(const ZGEOM* group)
{
    return group && (ControlIsOfClass(group, ZCONTROL::kButtonClass) || ControlIsOfClass(group, ZCONTROL::kScrollbarClass));
}
