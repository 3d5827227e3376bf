// ZMenu3DCam: how a menu element shows a 3-D object (a weapon, an upgrade) in a view of its own:
// a camera with its own render view, a geom moved under the camera's parent group and turned about
// the vertical axis relative to its matrix when it was attached. The widget pools hand out their
// four through the reserved flag.
#pragma once

#include "engine/objects/valueeasing.h"

#include <cstdint>

class ZCAMERA;
class ZGEOM;
class ZGROUP;
class ZRenderViewBase;

class ZMenu3DCam {
public:
    // Mode flags of a menu camera's view.
    static constexpr uint32_t kCameraModes = 0x298000;
    static constexpr uint32_t kClearColour = 0xFF00FF;

    ZMenu3DCam() = default;
    virtual ~ZMenu3DCam() = default;
    ZMenu3DCam(const ZMenu3DCam&) = delete;
    ZMenu3DCam& operator=(const ZMenu3DCam&) = delete;

    virtual void SetCamera(ZCAMERA* camera);
    // Makes the render view and gives the camera to it (no render: the camera alone is set up).
    virtual void CreateView(uint32_t index);
    // The view's rectangle in screen pixels; the width at the window manager's UI scale.
    virtual void SetViewPort(const float* position, const float* size);
    virtual void AttachGeomToCamParent(ZGEOM* geom);
    virtual void DetachGeom(ZGROUP* group);
    virtual void ForceRotation(float degrees);
    virtual void SetReserved(bool reserved);
    virtual void ClearBackground(bool clear);

    ZCAMERA* GetCamera() const { return m_pCamera; }
    ZGEOM* GetAttached() const { return m_pAttached; }
    bool IsReserved() const { return m_bReserved; }

    ZEaseIn m_aEase[3];

private:
    ZCAMERA* m_pCamera = nullptr;
    ZRenderViewBase* m_pView = nullptr;
    ZGEOM* m_pAttached = nullptr;
    bool m_bReserved = false;
    float m_fCameraX = 0.0f;
    float m_aAttachedMat[9] = {};
};
