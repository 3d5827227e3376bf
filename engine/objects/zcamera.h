// ZCAMERA: the scene object a scene is looked through. Its position and orientation are the
// eye; its members hold the projection (field of view or orthographic scale, near and far), the
// six clip planes of its view volume, the viewport on the target, clear and fog settings, its
// place in the render module's camera list, the geoms it always draws and a room hint. The
// property list and the save extension are in zcameraprops.cpp, the projections in
// zcameraproj.cpp.
#pragma once

#include "engine/scene/cameraspace.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZRender;
class ZROOM;

// The field of view (degrees) first-person views use; the clip-plane rebuild takes it over.
extern float g_fFirstPersonFOV;

enum ZCamAspectParms : int32_t {
    CAMERA_ASPECT_NORMAL = 0,
    CAMERA_ASPECT_WIDESCREEN = 1,
    CAMERA_ASPECT_PANAVISION = 2,
    CAMERA_ASPECT_FORCE_4_3 = 3,
};

class ZCAMERA : public ZGEOM {
public:
    static constexpr unsigned kClass = 0x400003;

    using ZGEOM::ZGEOM;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    void CalcCenSize() override;
    bool DisableParentBoundAdjust() override { return true; }
    void CopyData(const ZGEOM* source) override;

    // Flag bits of m_lFlags.
    enum : uint32_t {
        kOrthographic = 0x1,
        kFlag1 = kOrthographic,
        kChanged = 0x2,      // a projection value changed since the clip planes were built
        kActive = 0x20,
        kNoClear = 0x8000,   // the renderer leaves the camera's area as it is
        kDisableGates = 0x10000,
        kFogDisabled = 0x80000,
        kFlag200000 = 0x200000,
        kWholePicture = 0x800000,
        kFreeCamera = 0x2000000,
        kMainCamera = 0x4000000,
    };
    enum : int32_t { kClearFill = 0, kClearLetterbox = 4 };

    virtual void SetNear(float value);
    virtual void SetFar(float value);
    virtual void SetBackColor(int color) { m_lBackColor = uint32_t(color); }
    virtual void SetTargetLen(float value);
    // Fields of view given in degrees, stored in radians; a change sets kChanged.
    virtual void SetFOV(float degrees);
    virtual float GetFOV() const;
    virtual void SetFOVFirstPerson(float degrees);
    virtual float GetFOVFirstPerson() const;

    // The views call these around each frame's update of this camera; nothing happens here.
    virtual void ViewUpdateBegin() {}
    virtual void ViewUpdateEnd() {}

    // Attaches the camera to a render target: the target's size in pixels.
    virtual void Init(ZRender* render);

    // The viewport (left, top, width, height as fractions of the target) and its aspect
    // (height / width). A width of 0 keeps the viewport as it was.
    virtual void SetViewport(float x, float y, float w, float h);
    virtual void GetViewport(float* out) const;
    virtual void SetViewAspect(float aspect) { m_fViewAspect = aspect; }
    virtual float GetViewAspect() const { return m_fViewAspect; }
    // The root group the camera's scene is drawn from: the scene root for 0 or a stale ref.
    virtual ZGEOM* GetCameraRoot() const;

    // Active flag: a change first makes the first render module's entries leave.
    virtual void ActivateCam();
    virtual void DeactivateCam();
    virtual bool IsActive() const { return (m_lFlags & kActive) != 0; }

    // Geoms drawn even when off screen: at most two; adding a listed geom changes nothing and
    // a third is refused.
    static constexpr unsigned kMaxAlwaysDraw = 2;
    virtual void AddAlwaysDrawGeom(ZGEOM* geom);
    virtual bool RemoveAlwaysDrawGeom(ZGEOM* geom);
    unsigned AlwaysDrawCount() const { return m_lNrAlwaysDraw; }
    ZGEOM* AlwaysDrawGeom(unsigned i) const { return i < m_lNrAlwaysDraw ? m_apAlwaysDraw[i] : nullptr; }

    virtual void SetCamPrio(int) {}
    // Turns the camera towards a point given in its parent's space.
    virtual void SetCamTaget(const float* target, float ignored);
    // Rebuilds the projection and the six clip planes (near, far, right, left, bottom, top)
    // for a target of width x height pixels; fov in radians.
    virtual void SetCam6ClipPlanes(float fov, float nearDistance, float farDistance, int width, int height,
                                   float pixelAspect);
    // Camera space to picture, picture back to camera space at the depth in out[2], and a
    // picture point to a ray (point and direction).
    virtual void Proj2D(float* out, const float* point) const;
    virtual void Proj3D(float* out, const float* point) const;
    virtual void Proj2D3D(float* point, float* direction) const;
    virtual void SetCameraRoot(unsigned long ref) { m_rCameraRoot = ref; }
    virtual void SetCameraListPrio(float priority);
    virtual void SetCurrentRoomHint(ZROOM* room) { m_pCurrentRoomHint = room; }
    virtual ZROOM* GetCurrentRoomHint() const { return m_pCurrentRoomHint; }
    // Picks the scene point under the picture's centre: the hit point and its geom ref, or the
    // far end of the line and false.
    virtual bool GetScreenSelect(float* point, unsigned long* ref, bool ignored, unsigned mask, float extra);
    // Selects the wide-screen field of view (81 degrees, else 67) without marking a change.
    virtual void SetWideScreen(bool wide);
    // Picks the current room from candidate rooms: the only one; else the hint, else the current
    // room when among them; else the first. No candidate changes nothing.
    virtual void FindCurrentRoom(ZROOM** rooms, unsigned count);

    // The room the camera is in: the one last found, or the scene root.
    ZROOM* CurrentRoom() const;
    bool IsFreeCamera() const { return (m_lFlags & kFreeCamera) != 0; }

    // Property accessors of the scene property stream.
    void SetAspect(ZCamAspectParms aspect);
    void SetFOVProperty(float degrees) { m_fFOV = degrees * 0.01745329f; }
    float GetFOVProperty() const { return m_fFOV * 57.295784f; }
    void SetBackColProperty(int r, int g, int b);
    void GetBackColProperty(int* rgb) const;
    void SetFogEnabled(bool on);
    bool GetFogEnabled() const { return (m_lFlags & kFogDisabled) == 0; }
    void SetDisableGates(bool on);
    bool GetDisableGates() const { return (m_lFlags & kDisableGates) != 0; }
    void SetWinPos(float wx, float wy, float ww, float wh);
    void SetTargetSubWindow(int n);
    void SetWindowListPri(int priority);

    ZGEOM* m_apAlwaysDraw[kMaxAlwaysDraw] = {};
    uint32_t m_lNrAlwaysDraw = 0;
    int32_t m_lClearType = kClearFill;
    float m_afProjScale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t m_lFlags = kActive;
    int32_t m_lCameraListPrio = 0;   // the camera's place among a view's cameras (ascending)
    float m_afScreenSize[2] = {0.0f, 0.0f};   // the target's width and height in pixels
    float m_fProjDist = 1.0f;
    float m_fFOV = 1.16937f;
    float m_fFOVFirstPerson = 0.523599f;
    float m_fTargetLen = 400.0f;
    float m_fNear = 5.0f;
    float m_fFar = 20000.0f;
    uint32_t m_lBackColor = 0;   // 0x00RRGGBB
    uint32_t m_lSpare = 0;
    float m_fFogStart = 0.0f;  // fractions of the far distance
    float m_fFogEnd = 0.0f;
    CCLIPPLANES m_ClipPlanes;
    ZROOM* m_pCurrentRoom = nullptr;
    ZGEOMREF m_rCameraRoot = 0;
    float m_afViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float m_fViewAspect = 1.0f;
    float m_afSpare[2] = {1.0f, 1.0f};
    ZROOM* m_pCurrentRoomHint = nullptr;
    bool m_bWideScreen = false;
    ZRender* m_pTargetRender = nullptr;
    uint32_t m_lFlags2 = 0;
    int32_t m_iPriority = 0;         // the priority the render's AddCamera gave it

    static const RTP::ZPropertyInfo Info;

private:
    void SetActive(bool on);
};
