/*
 * Scans at most 64 cameras and stops at the first empty slot; without a system interface or its
 * render module there is nothing to scan and the answer is null.
 */
#include "game/gui/hud/osdgamecamera.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"

ZCAMERA* OsdGameCamera()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (!render)
        return nullptr;
    ZCAMERA* found = nullptr;
    for (int i = 0; i < 64; ++i) {
        ZCAMERA* camera = render->GetCamera(i);
        if (!camera)
            break;
        if (camera->m_lFlags & ZCAMERA::kMainCamera)
            found = camera;
    }
    return found;
}
