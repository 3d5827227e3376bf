#include "engine/objects/ztrianglelist.h"

#include "engine/render/drawbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/zroom.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZTriangleList, 0x2000FE, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZTriangleList>();

}  // namespace

void ZTriangleList::ClassInit()
{
    Hide(true);
    if (m_lSplashCount) {
        ZGEOM* owner = m_pBaseGeom ? m_pBaseGeom->GetOwnerRoom() : nullptr;
        if (owner && owner->IsA<ZROOM>())
            static_cast<ZROOM*>(owner)->m_rTriangleList = GetRef();
        // The strip count is the data's second word; the data is read only within its bytes.
        uint32_t strips = 0;
        if (m_pSplashData && m_lSplashDataBytes >= 8)
            std::memcpy(&strips, m_pSplashData + 4, 4);
        for (uint32_t i = 0; i < strips && i < kStripStates; ++i)
            m_aiStripState[i] = -1;
    }
    int level = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal("RainLevel", &level);
    ZRender* render = SceneRenderTarget();
    if (auto* draw = dynamic_cast<ZOldDrawBase*>(render ? render->GetDrawBase() : nullptr))
        draw->SetRainLevel(uint32_t(level));
}
