#include "engine/render/render.h"
#include "engine/render/viewentries.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"

#include <cstddef>
#include <cstring>

ZCameraViewEntry* ZCameraViewEntry::FromHeader(ZOldDrawResource* header)
{
    static const ptrdiff_t offset = [] {
        const ZCameraViewEntry probe;
        return reinterpret_cast<const char*>(&probe.m_Header) - reinterpret_cast<const char*>(&probe);
    }();
    return header ? reinterpret_cast<ZCameraViewEntry*>(reinterpret_cast<char*>(header) - offset) : nullptr;
}

void ZCameraViewEntry::Update(ZOldViewBase* /*view*/)
{
    ZCAMERA* camera = m_pDrawEntry ? m_pDrawEntry->m_pCamera : nullptr;
    if (!camera)
        return;
    float matrix[9], position[3];
    camera->m_pBaseGeom->GetRootTM(matrix, position);
    std::memcpy(m_Mat, matrix, sizeof(m_Mat));
    std::memcpy(m_Pos, position, sizeof(m_Pos));
    tmat(m_InvMat, m_Mat);
    vmmul(m_InvPos, m_Pos, m_InvMat);
    vneg(m_InvPos);
}

void ZCameraViewEntry::CalcCameraToView(float* out, const uint32_t* viewport, const ZCameraSpace& cameraSpace,
                                        float width, float height, float screenWidth, float screenHeight,
                                        uint64_t depthRange)
{
    const uint32_t x0 = viewport[0], y0 = viewport[1], x1 = viewport[2], y1 = viewport[3];
    const float w = float(x1 - x0);
    const float h = float(y1 - y0);
    float sub[4];
    cameraSpace.GetViewport(sub);
    const float centreX = float(2048 - int32_t(uint32_t(screenWidth) / 2) + int32_t((x0 + x1) / 2)) +
                          (sub[0] + sub[2] / 2.0f - 0.5f) * w;
    const float centreY = float(2048 - int32_t(uint32_t(screenHeight) / 2) + int32_t((y0 + y1) / 2)) +
                          (sub[1] + sub[3] / 2.0f - 0.5f) * h;
    // An orthographic camera (flag 0x1) scales by its x scale whatever the depth; its projection
    // distance (1/8192) only stands in for the perspective one.
    const bool orthographic = cameraSpace.m_bFlag1 & 1;
    const float focal = (orthographic ? cameraSpace.m_fXScale : cameraSpace.m_fProjFactor) * w;
    float aspect = 1.0f;
    if (g_pSysInterface && g_pSysInterface->m_pRenderList) {
        float ax, ay;
        g_pSysInterface->m_pRenderList->PixelAspectXY(&ax, &ay);
        if (ay != 0.0f)
            aspect = ax / ay;
    }
    const float scaleX = width / screenWidth * sub[2];
    const float scaleY = -(height / screenHeight) * sub[2] / aspect;
    // The low half is the depth of the first depth argument (the far plane's), the high half
    // the near plane's.
    const float depthLow = float(uint32_t(depthRange));
    const float depthHigh = float(uint32_t(depthRange >> 32));
    if (!orthographic) {
        qrxFpuViewScreenMatrix(out, focal, scaleX, scaleY, centreX, centreY, depthLow, depthHigh, cameraSpace.m_fNear,
                               cameraSpace.m_fFar);
        return;
    }
    // Every point keeps w at the near distance, as a point on the near plane would have it, so
    // the depth limits of quads and the fog read an orthographic picture as they read a
    // perspective one; the depth runs linearly from the near plane to the far plane.
    const float n = cameraSpace.m_fNear > 0.0f ? cameraSpace.m_fNear : 1.0f;
    const float span = cameraSpace.m_fFar - cameraSpace.m_fNear;
    const float slope = span != 0.0f ? (depthLow - depthHigh) / span : 0.0f;
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    out[0] = n * focal * scaleX;
    out[5] = n * focal * scaleY;
    out[10] = n * slope;
    out[12] = n * centreX;
    out[13] = n * centreY;
    out[14] = n * (depthHigh - cameraSpace.m_fNear * slope);
    out[15] = n;
}

uint32_t MakeSortKey(uint32_t cameraPosition, uint32_t list, uint32_t packType, uint32_t sortPriority,
                     uint32_t texturePriority, uint32_t textureId, uint32_t kind)
{
    const uint32_t keyList = (list == 15 && packType == 4) ? 0u : list;
    return ((cameraPosition & 0xF) << 28) | ((keyList & 0xF) << 24) | ((sortPriority & 0xF) << 20) |
           ((texturePriority & 0x1F) << 15) | ((textureId & 0x7FF) << 4) | kind;
}
