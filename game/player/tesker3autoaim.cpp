#include "game/player/tesker3autoaim.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/listgroup.h"

void ZTesker3AutoAim::Init()
{
    m_pTracked = ZLIST::m_TrackLinkObjectsInstance;
    // The render's camera 0 is the current one.
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    m_pCamera = render ? render->GetCamera(0) : nullptr;
}

void ZTesker3AutoAim::Update()
{
    if (!m_pTracked)
        return;
    m_pAimTarget = nullptr;
    m_fBestDistance = 1e38f;
}
