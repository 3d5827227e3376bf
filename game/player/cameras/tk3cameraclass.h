// The game's camera geoms. ZTK3CameraClassBase is a camera that remembers its viewport (whole
// pixels, saved) and its base field of view, and owns the render view it draws into;
// ZTK3CameraClass adds the camera-mode controller and makes the render views: the main view on
// layer 0, the scope camera's view on layer 50, the event camera's inset and the HUD's layer 666.
#pragma once

#include "engine/objects/zcamera.h"
#include "engine/scene/zgeomref.h"
#include "game/player/cameras/cameraclassids.h"

#include <cstdint>

class ISerializerStream;
class ZRenderViewBase;
class ZTK3Camera;

// The game render's view of that layer (null when none); whether a view holds the camera; whether
// the view is still one of the game render's.
ZRenderViewBase* CameraClassFindView(uint32_t id);
bool CameraClassViewHas(ZRenderViewBase* view, const ZCAMERA* camera);
bool CameraClassViewAlive(const ZRenderViewBase* view);

class ZTK3CameraClassBase : public ZCAMERA {
public:
    static constexpr unsigned kClass = CameraClassIds::kCameraClassBase;

    using ZCAMERA::ZCAMERA;
    // Leaves its view when the view is still there.
    ~ZTK3CameraClassBase() override;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit2() override;
    void LoadSave(ISerializerStream& stream, bool save) override;

    // Stores the rectangle (left, top, width, height in pixels) and gives it to the view.
    virtual void SetViewPort(int x, int y, int w, int h);
    const uint32_t* ViewPort() const { return m_alViewport; }

    ZGEOMREF m_rPlayer = 0;
    uint32_t m_alViewport[4] = {};  // left, top, width, height
    float m_fBaseFov = 0.0f;        // radians, as the camera's own field of view
    ZRenderViewBase* m_pView = nullptr;
};

class ZTK3CameraClass : public ZTK3CameraClassBase {
public:
    static constexpr unsigned kClass = CameraClassIds::kCameraClass;
    // The render views' layers.
    static constexpr uint32_t kMainView = 0;
    static constexpr uint32_t kScopeView = 50;
    static constexpr uint32_t kHudView = 666;
    static constexpr uint32_t kGameCameraFlag = 0x400000;

    // Every game camera carries flag 0x400000; all but the event camera ("TK3EventCamera")
    // are main cameras.
    ZTK3CameraClass(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit2() override;
    void CopyData(const ZGEOM* source) override;

    // Makes the render views (with a render module); nothing without one.
    virtual void InitializeView();

    ZTK3Camera* m_pController = nullptr;
};
