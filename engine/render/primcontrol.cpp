#include "engine/render/primcontrol.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/renderbasedll.h"

ZPrimControlBase* ZPrimControlBase::Instance()
{
    return g_pRenderDll ? g_pRenderDll->m_pPrimControl : nullptr;
}

bool ZPrimControlBase::CalcPrimCenSizeAlongMat(uint32_t prim, float* centre, float* half, const float* matrix)
{
    if (!CalcPrimCenSize(prim, centre, half, true))
        return false;
    vmmul(centre, matrix);
    TransformBox(matrix, half);
    return true;
}
