/*
 * Manages the splash data of a room and the state that class init derives from it. Data and
 * m_lSplashCount must both be set before ClassInit, which otherwise skips the room and the strip
 * states but still passes on the rain level. Load2 runs ClassInit again, so its steps have to
 * stand repetition.
 */
#include "engine/objects/ztrianglelist.h"

#include "engine/foundation/sharedcom.h"
#include "engine/render/drawbase.h"
#include "engine/render/render.h"
#include "engine/render/splashstrips.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZTriangleList, 0x2000FE, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZTriangleList>();

// The scene value "RainLevel", 0 when the scene has none.
uint32_t SceneRainLevel()
{
    int level = 0;
    if (g_pEngineData && !g_pEngineData->GetSceneCom()->GetVal("RainLevel", &level))
        level = 0;
    return uint32_t(level);
}

}  // namespace

ZTriangleList::ZTriangleList(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    if (g_pEngineData)
        m_msgEditorCalcTable = g_pEngineData->RegisterZMsg("MSG_EDITORCALCTABLE", 0, nullptr, 0);
}

ZTriangleList::~ZTriangleList()
{
    delete[] m_pOwnedSplashData;
    m_pOwnedSplashData = nullptr;
    m_pSplashData = nullptr;
}

// Handing over the block already owned does not free it. Null frees the old block and clears the
// byte count, but m_lSplashCount stays as it was.
void ZTriangleList::TakeSplashData(uint8_t* data, uint32_t bytes)
{
    if (m_pOwnedSplashData != data)
        delete[] m_pOwnedSplashData;
    m_pOwnedSplashData = data;
    m_pSplashData = data;
    m_lSplashDataBytes = data ? bytes : 0;
}

void ZTriangleList::ClassInit()
{
    Hide(true);
    // A list that claims splash triangles without data has nothing for its room.
    if (m_lSplashCount && m_pSplashData) {
        ZGEOM* owner = m_pBaseGeom ? m_pBaseGeom->GetOwnerRoom() : nullptr;
        if (owner && owner->IsA<ZROOM>())
            static_cast<ZROOM*>(owner)->m_rTriangleList = GetRef();
        uint32_t strips = SplashStripCount(m_pSplashData, m_lSplashDataBytes);
        // m_aiStripState has 16 entries, so with 20 strips only the first 16 are reset.
        if (strips > kMaxStrips)
            strips = kMaxStrips;
        for (uint32_t i = 0; i < strips; ++i)
            m_aiStripState[i] = -1;
    }
    ZRender* render = SceneRenderTarget();
    if (render && render->GetDrawBase())
        static_cast<ZOldDrawBase*>(render->GetDrawBase())->SetRainLevel(SceneRainLevel());
}

void ZTriangleList::CalcCenSize()
{
    if (!m_lSplashCount) {
        ZSTDOBJ::CalcCenSize();
        return;
    }
    SetCen(m_vCenter);
    SetSize(m_vSize);
    // The radius is the length of the size vector plus a margin of 1: a size of (3, 4, 0) gives 6.
    SetRadius(std::sqrt(m_vSize[0] * m_vSize[0] + m_vSize[1] * m_vSize[1] + m_vSize[2] * m_vSize[2]) + 1.0f);
}
