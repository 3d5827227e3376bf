// The desktop view's resident entries: the shadow break entry, at which the draw pass returns
// so that the shadows are made between two passes, and the default camera's post-filter entry,
// which closes that camera's entries (and clears it when it saw nothing of its own).
#include "host/gpu/olddrawsdl.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/viewentries.h"
#include "host/settings.h"

void ZOldViewSDL::AddAlwaysDrawMaterials()
{
    const int32_t detail = Settings()->m_lShadowDetail;
    if (g_pSysInterface)
        g_pSysInterface->m_lShadowDetail = detail;
    const ZCameraViewEntry* camera = ResidentGeom()->m_pCamera;
    const uint32_t order = camera ? uint32_t(camera->m_nListPosition) << 28 : 0;
    if (detail != 0)
        AddAlwaysDraw(&m_ShadowBreakEntry, camera ? kShadowBreakKey | order : 15u);
    if (camera)
        AddAlwaysDraw(&m_PostFilterEntry, kPostFilterKey | order);
}
