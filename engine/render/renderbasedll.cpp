#include "engine/render/renderbasedll.h"

#include "engine/render/primcontrol.h"

ZRenderBaseDll* g_pRenderDll = nullptr;

ZRenderBaseDll::~ZRenderBaseDll()
{
    delete m_pPrimControl;
}
