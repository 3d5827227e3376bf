/*
 * Works out how far from a camera a 3-D item must stand to fit the screen, and where its centre
 * is. FitInFrustum gathers the field of view and the pixel aspect, has FitDistance turn them into
 * a distance, and steps that far from the camera's position along its matrix axis. CenterGeom
 * relies on GetCenSize for the centre it moves a geom away from.
 */
#include "game/gui/hud/guitool.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/render/primcontrol.h"
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>

namespace ZGUITool {

bool FitDistance(const float h[3], float t, float q, float r, float factor, bool wide, float* d)
{
    if (!(std::isfinite(t) && std::isfinite(q) && std::isfinite(r)) || t == 0.0f || q == 0.0f || r == 0.0f)
        return false;
    // Both directions are tried and the larger distance wins. With h = {2, 1, 1}, t = 0.5, q = 1,
    // r = 1.5 and wide off, a = 1 + 3 = 4 and b = 4 + 1 = 5, so the width decides.
    float a, b;
    if (wide) {
        // Swapping the x and z half-sizes changes neither a nor b here.
        const float big = std::max(h[0], h[2]);
        a = big + r * h[1] / (t * q);
        b = big / t + std::min(h[0], h[2]);
    } else {
        a = h[2] + r * h[1] / (t * q);
        b = h[0] / t + h[2];
    }
    *d = factor * std::max(a, b);
    return true;
}

bool FitInFrustum(float out[3], const float halfSize[3], ZCAMERA* camera, const float screen[2], float factor,
                  bool wide)
{
    if (!camera || !screen || screen[1] == 0.0f)
        return false;
    const float t = std::tan(camera->GetFOV() * float(M_PI) / 180.0f / 2.0f);
    float qx = 1.0f, qy = 1.0f;
    if (ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr)
        render->PixelAspectXY(&qx, &qy);
    // A zero qy becomes q = 0, which FitDistance refuses, so the division never runs on zero.
    const float q = qy != 0.0f ? qx / qy : 0.0f;
    float d = 0.0f;
    if (!FitDistance(halfSize, t, q, screen[0] / screen[1], factor, wide, &d))
        return false;
    float m[9], p[3];
    camera->GetRootTM(m, p);
    // (0, 0, 1) through the matrix: its third row (rows stand in reverse order).
    const float* axis = m;
    for (int i = 0; i < 3; ++i)
        out[i] = p[i] + d * axis[i];
    return true;
}

void GetCenSize(ZGEOM* geom, float centre[3], float halfSize[3])
{
    for (int i = 0; i < 3; ++i)
        centre[i] = halfSize[i] = 0.0f;
    if (!geom)
        return;
    if (geom->IsA<ZItem>())
        if (ZGEOM* main = static_cast<ZItem*>(geom)->GetMain())
            geom = main;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    uint32_t prim = geom->m_pBaseGeom ? geom->m_pBaseGeom->GetPrim() : 0;
    if (prims && prim) {
        const uint16_t kind = prims->GetPrimType(prim);
        if (kind == 0 || kind == 1 || kind == 6)
            prim = prims->GetSubPrim(prim, 0);
        else if (kind != 7)
            prim = 0;
        float c[3], h[3];
        if (prim && prims->CalcPrimCenSize(prim, c, h, false)) {
            for (int i = 0; i < 3; ++i) {
                centre[i] = c[i];
                halfSize[i] = h[i];
            }
        }
    }
    // Runs even when no box was found, on the zeros set at the start.
    geom->GetRootPoint(centre);
    geom->GetRootVect(halfSize);
}

void CenterGeom(ZGEOM* geom)
{
    if (!geom)
        return;
    float c[3], h[3];
    GetCenSize(geom, c, h);
    const float p[3] = {-c[0], -c[1], -c[2]};
    geom->SetPos(p);
}

}  // namespace ZGUITool
