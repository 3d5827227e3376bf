/*
 * Keeps a view's camera list, viewport and optional drawing helpers in step with each other. Two
 * parallel arrays hold the cameras and their sort keys; insertion keeps them ordered and removal
 * closes the gap, so the live entries fill the slots below the count. Viewport changes go on to
 * the post filter and the surface, device-buffer calls to the filter alone, each when it exists.
 */
#include "engine/render/renderview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawinfo.h"
#include "engine/render/postfilter.h"
#include "engine/render/render.h"

ZRenderViewBase::ZRenderViewBase(ZRender* render, ZRenderDrawBase*, uint32_t index, uint32_t flags)
    : m_pRender(render), m_lIndex(index), m_lFlags(flags)
{
    // The first two entries stay 0, so the view starts as the render's full size, or as an empty
    // rectangle when render is null.
    m_alViewport[2] = render ? render->GetSizeX() : 0;
    m_alViewport[3] = render ? render->GetSizeY() : 0;
}

ZRenderViewBase::~ZRenderViewBase()
{
    delete m_pPostfilter;
    delete m_pSurface;
}

void ZRenderViewBase::EnablePostfilter()
{
    m_bPostfilterEnabled = 1;
    // The base CreatePostfilter does nothing, so without an override the flag is set while
    // m_pPostfilter keeps its value.
    CreatePostfilter();
}

void ZRenderViewBase::RemoveCameras()
{
    // RemoveCamera closes the gap, so slot 0 holds the next camera until the count reaches 0.
    while (m_iCameraCount > 0)
        RemoveCamera(m_apCameras[0]);
    if (IDraw* draw = IDraw::Instance())
        draw->Flush();
}

void ZRenderViewBase::SetViewport(const uint32_t* rect)
{
    for (int i = 0; i < 4; ++i)
        m_alViewport[i] = rect[i];
    // Corners become sizes: {10, 20, 110, 70} is passed on as 10, 20, 100, 50. An end must not lie
    // below its start, because the unsigned subtraction would wrap.
    const uint32_t width = rect[2] - rect[0];
    const uint32_t height = rect[3] - rect[1];
    if (m_pPostfilter)
        m_pPostfilter->SetViewport(rect[0], rect[1], width, height);
    if (m_pSurface)
        m_pSurface->SetViewport(rect[0], rect[1], width, height);
}

void ZRenderViewBase::SetOverrideScissor(const uint32_t* rect)
{
    for (int i = 0; i < 4; ++i)
        m_alScissor[i] = rect[i];
}

void ZRenderViewBase::AddCamera(ZCAMERA* camera)
{
    if (m_iCameraCount >= kMaxCameras)
        ZFatalTrap("render view %u: a 17th camera (%s)", m_lIndex, camera ? camera->GetName() : "none");
    const int32_t key = camera ? -camera->m_lCameraListPrio : 0;
    int at = 0;
    // Keys descend, and >= steps past equal ones, so cameras of equal priority keep their order of
    // arrival. With priorities 1 and 3 listed the keys are -1 and -3; adding 2 gives key -2, which
    // passes -1 and lands in slot 1.
    while (at < m_iCameraCount && m_aiCameraKeys[at] >= key)
        ++at;
    for (int i = m_iCameraCount; i > at; --i) {
        m_apCameras[i] = m_apCameras[i - 1];
        m_aiCameraKeys[i] = m_aiCameraKeys[i - 1];
    }
    m_apCameras[at] = camera;
    m_aiCameraKeys[at] = key;
    ++m_iCameraCount;
}

void ZRenderViewBase::RemoveCamera(ZCAMERA* camera)
{
    if (IDraw* draw = IDraw::Instance())
        draw->Invalidate();
    for (int i = 0; i < m_iCameraCount; ++i) {
        if (m_apCameras[i] != camera)
            continue;
        for (int j = i + 1; j < m_iCameraCount; ++j) {
            m_apCameras[j - 1] = m_apCameras[j];
            m_aiCameraKeys[j - 1] = m_aiCameraKeys[j];
        }
        --m_iCameraCount;
        m_apCameras[m_iCameraCount] = nullptr;
        return;
    }
    ZFatalTrap("render view %u: removing a camera it does not have", m_lIndex);
}

ZCAMERA* ZRenderViewBase::GetCamera(int i)
{
    return i >= 0 && i < m_iCameraCount ? m_apCameras[i] : nullptr;
}

ZDrawSurface* ZRenderViewBase::CreateSurface(uint32_t kind)
{
    if (m_pSurface)
        ZFatalTrap("render view %u: a second draw surface", m_lIndex);
    if (kind == ZDrawSurface::eWholeTarget)
        m_bWholeTarget = 1;
    m_pSurface = new ZDrawSurface(kind);
    return m_pSurface;
}

void ZRenderViewBase::GetDrawInfo(ZOldDrawInfo* info)
{
    info->m_alViewFigures[0] += m_alStats[0];
    info->m_alViewFigures[1] += m_alStats[3];
    info->m_alViewFigures[2] += m_alStats[4];
    info->m_alViewFigures[3] += m_alStats[8];
    // Clearing here makes each call report only what was counted since the one before.
    for (uint32_t& s : m_alStats)
        s = 0;
    if (m_iCameraCount > 0 && m_apCameras[0]) {
        float point[3] = {0.0f, 0.0f, 0.0f};
        m_apCameras[0]->GetRootPoint(point);
        // A root point of exactly zero leaves the position already in info untouched.
        if (point[0] != 0.0f || point[1] != 0.0f || point[2] != 0.0f) {
            for (int i = 0; i < 3; ++i)
                info->m_afPosition[i] = point[i];
        }
    }
}

bool ZRenderViewBase::IsCameraInView(ZGEOM* camera)
{
    for (int i = 0; i < m_iCameraCount; ++i) {
        if (static_cast<ZGEOM*>(m_apCameras[i]) == camera)
            return true;
    }
    return false;
}

void ZRenderViewBase::FreeDeviceBuffers()
{
    if (m_pPostfilter)
        m_pPostfilter->FreeDeviceBuffers();
}

void ZRenderViewBase::AllocateDeviceBuffers()
{
    if (m_pPostfilter)
        m_pPostfilter->AllocateDeviceBuffers();
}

ZPostFilter* ZRenderViewBase::FindPostFilterForCamera(ZGEOM* camera)
{
    return IsCameraInView(camera) ? m_pPostfilter : nullptr;
}
