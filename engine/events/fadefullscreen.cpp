/*
 * Holds a copy of one cut and, at each view update, asks for the fade colour at the current frame
 * and draws a single sprite in it. A key count of 0 in that copy means no fade is running.
 */
#include "engine/events/fadefullscreen.h"

#include "engine/events/eventticks.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"

KVN_GEOM_CLASS_DEFINE(ZFadeFullScreen, 0x200114, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZFadeFullScreen>();

}  // namespace

ZFadeFullScreen::~ZFadeFullScreen()
{
    if (m_pPrimList)
        ZPrimControlBase::FreePrimList(m_pPrimList, 1);
}

void ZFadeFullScreen::ClassInit()
{
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rFadeFullScreen", int(GetRef()), eCOMTypeRef);
    m_Cut.m_lKeys = 0;
    if (!m_pPrimList)
        m_pPrimList = ZPrimControlBase::AllocPrimList(1);
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (m_pPrimList && prims)
        m_pPrimList[0] = prims->CreateSpriteArray(0, 0x60001, 1, false);
    m_Element.m_vPos[0] = -2.0f;
    m_Element.m_vPos[1] = -2.0f;
    m_Element.m_vPos[2] = 200.0f;
    m_Element.m_fSize = 400.0f;
    // The header points at this object's own element, so a colour written there reaches the next
    // draw without rebuilding the header.
    m_Header.m_pElements = &m_Element;
    m_Header.m_lCount = 1;
    m_Header.m_lPrim = 0;
}

void ZFadeFullScreen::Start(const SCut& cut, float now)
{
    m_fStart = now;
    m_Cut = cut;
}

bool ZFadeFullScreen::Colour(float now, uint32_t* color)
{
    if (m_Cut.m_lKeys == 0)
        return false;
    bool over = false;
    // False without over is a stretch of the cut with no colour to draw, so the cut is kept; only
    // over ends the fade.
    if (CutsFadeColor(m_Cut, now - m_fStart, color, &over))
        return true;
    if (over)
        m_Cut.m_lKeys = 0;
    return false;
}

bool ZFadeFullScreen::DrawBufferViewUpdate(void* drawBuffer, void*)
{
    // Converts ticks to cut frames, 1024 ticks giving 25, so 2048 ticks are frame 50. Start must
    // get its time on this scale.
    const float now = float(EventNow()) * (1.0f / 1024.0f) * 25.0f;
    uint32_t color = 0;
    if (!Colour(now, &color))
        return false;
    m_Element.m_lColor = color;
    if (drawBuffer && m_pPrimList && m_pPrimList[0]) {
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float zero[3] = {0, 0, 0};
        static_cast<ZDrawBuffer*>(drawBuffer)->DrawSpriteArray(int32_t(m_pPrimList[0]),
                                                               reinterpret_cast<uint32_t*>(&m_Header), identity,
                                                               zero, 11, true, 0);
    }
    return false;
}
