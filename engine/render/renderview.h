// ZRenderViewBase: what a view is to its render and to the draw database: a rectangle of the
// render's target, up to 16 cameras in ascending list priority, an optional post filter and an
// optional draw surface (both owned). ZDrawSurface is the least target a view may own.
#pragma once

#include <cstdint>

class ZRender;
class ZRenderDrawBase;
class ZCAMERA;
class ZGEOM;
class ZPostFilter;
struct ZOldDrawInfo;

class ZDrawSurface {
public:
    enum TARGET : uint32_t { eWholeTarget = 0 };

    explicit ZDrawSurface(uint32_t kind) : m_eKind(TARGET(kind)) {}
    virtual ~ZDrawSurface() = default;
    virtual void Begin() {}
    virtual void End() {}
    virtual void SetViewport(uint32_t /*x*/, uint32_t /*y*/, uint32_t /*width*/, uint32_t /*height*/) {}

    TARGET m_eKind;
};

class ZRenderViewBase {
public:
    static constexpr int kMaxCameras = 16;

    ZRenderViewBase(ZRender* render, ZRenderDrawBase* draw, uint32_t index, uint32_t flags);
    // Deletes the post filter and the surface.
    virtual ~ZRenderViewBase();
    ZRenderViewBase(const ZRenderViewBase&) = delete;
    ZRenderViewBase& operator=(const ZRenderViewBase&) = delete;

    virtual ZRender* Render() { return m_pRender; }
    virtual void Init() {}
    virtual void End() {}
    virtual const uint32_t* Viewport() { return m_alViewport; }
    virtual void EnablePostfilter();
    virtual void RemoveCameras();
    // x0, y0, x1, y1 (ends exclusive); the post filter and the surface get x, y, width, height.
    virtual void SetViewport(const uint32_t* rect);
    virtual void SetOverrideScissor(const uint32_t* rect);
    // Placed before the first camera of a smaller key (key = −list priority); a 17th is fatal.
    virtual void AddCamera(ZCAMERA* camera);
    // Fatal when the camera is not there.
    virtual void RemoveCamera(ZCAMERA* camera);
    virtual ZCAMERA* GetCamera(int i);
    // At most one surface a view (a second is fatal); kind 0 sets the whole-target flag.
    virtual ZDrawSurface* CreateSurface(uint32_t kind);
    virtual void GetDrawInfo(ZOldDrawInfo* info);
    virtual bool IsCameraInView(ZGEOM* camera);
    virtual void FreeDeviceBuffers();
    virtual void AllocateDeviceBuffers();
    virtual void CreatePostfilter() {}
    virtual ZPostFilter* GetPostfilter() { return m_pPostfilter; }
    virtual ZPostFilter* FindPostFilterForCamera(ZGEOM* camera);

    uint32_t Index() const { return m_lIndex; }
    uint32_t Id() const { return m_lFlags; }
    bool WholeTarget() const { return m_bWholeTarget != 0; }
    int CameraCount() const { return m_iCameraCount; }

    uint32_t m_alStats[12] = {};
    ZRender* m_pRender;
    uint32_t m_alViewport[4] = {};
    uint32_t m_alScissor[4] = {};
    uint32_t m_lIndex;
    uint32_t m_lFlags;   // the creation flags: the id the view was made with
    int32_t m_iCameraCount = 0;
    ZCAMERA* m_apCameras[kMaxCameras] = {};
    int32_t m_aiCameraKeys[kMaxCameras] = {};
    uint8_t m_bPostfilterEnabled = 0;
    ZPostFilter* m_pPostfilter = nullptr;
    uint8_t m_bWholeTarget = 0;
    ZDrawSurface* m_pSurface = nullptr;
};
