// ZCAMERA: the camera object. So far its class identity, the flag and colour words a scene's
// default camera sets, its preview routine's name, its current room, the active flag, the
// always-drawn geoms and the field-of-view and background-colour setters; projection setters,
// property streams and saves are not here yet.
#pragma once

#include "engine/scene/cameraspace.h"
#include "engine/scene/geom.h"

#include <cstdint>

class ZRender;
class ZROOM;

class ZCAMERA : public ZGEOM {
public:
    static constexpr unsigned kClass = 0x400003;

    using ZGEOM::ZGEOM;

    KVN_GEOM_CLASS_IDENTITY()
    void CalcCenSize() override { m_pBaseGeom->CalcCenSize(true); }

    // Flag bits of the first flag word.
    enum : uint32_t {
        kFlag1 = 0x1,
        kChanged = 0x2,      // a projection value changed since the camera space was built
        kActive = 0x20,
        kDisableGates = 0x10000,
        kFogDisabled = 0x80000,
        kFlag200000 = 0x200000,
        kWholePicture = 0x800000,
        kFreeCamera = 0x2000000,
        kMainCamera = 0x4000000,
    };

    // Attaches the camera to a render target: the target's size in pixels.
    virtual void Init(ZRender* render);

    // The viewport (left, top, width, height as fractions of the picture) and its aspect; the
    // camera does not fit them to a render target yet.
    void GetViewport(float* out) const;
    float GetViewAspect() const { return m_fViewAspect; }

    // The room the camera is in: the one last found, or the scene root.
    ZROOM* CurrentRoom() const;
    void SetCurrentRoomHint(ZROOM* room) { m_pCurrentRoomHint = room; }
    ZROOM* GetCurrentRoomHint() const { return m_pCurrentRoomHint; }
    // Picks the current room from candidate rooms: the only one; else the hint, else the current
    // room when among them; else the first. No candidate changes nothing.
    virtual void FindCurrentRoom(ZROOM** rooms, unsigned count);
    bool IsFreeCamera() const { return (m_lFlags & kFreeCamera) != 0; }

    // Field of view given in degrees, stored in radians; a change sets kChanged.
    virtual void SetFOV(float degrees);
    virtual float GetFOV() const;
    virtual void SetBackColor(int color) { m_lColor = uint32_t(color); }

    // The views call these around each frame's update of this camera; nothing happens here.
    virtual void ViewUpdateBegin() {}
    virtual void ViewUpdateEnd() {}

    // Active flag: a change first makes the first render module's entries leave.
    virtual void ActivateCam();
    virtual void DeactivateCam();
    virtual bool IsActive() const { return (m_lFlags & kActive) != 0; }

    // Geoms drawn even when off screen: at most two; adding a listed geom changes nothing.
    static constexpr unsigned kMaxAlwaysDraw = 2;
    virtual void AddAlwaysDrawGeom(ZGEOM* geom);
    virtual bool RemoveAlwaysDrawGeom(ZGEOM* geom);
    unsigned AlwaysDrawCount() const { return m_nAlwaysDraw; }
    ZGEOM* AlwaysDrawGeom(unsigned i) const { return i < m_nAlwaysDraw ? m_apAlwaysDraw[i] : nullptr; }

    uint32_t m_lFlags = 0;
    uint32_t m_lColor = 0;  // background colour, 0x00RRGGBB
    uint32_t m_lFlags2 = 0;
    float m_fFov = 0.0f;
    float m_fFpFov = 0.0f;
    float m_fProjFactor = 1.0f;
    float m_fXScale = 1.0f;
    float m_fYScale = 1.0f;
    float m_fNear = 5.0f;
    float m_fFar = 20000.0f;
    float m_fFogStart = 0.0f;  // fractions of the far distance
    float m_fFogEnd = 0.0f;
    CCLIPPLANES m_ClipPlanes;
    unsigned long m_rCameraRoot = 0;
    float m_aViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float m_fViewAspect = 1.0f;
    int32_t m_iPriority = 0;         // the priority the render's AddCamera gave it
    int32_t m_lCameraListPrio = 0;   // the camera's place among a view's cameras (ascending)
    float m_afScreenSize[2] = {0.0f, 0.0f};   // the target's width and height in pixels
    ZROOM* m_pCurrentRoom = nullptr;
    ZROOM* m_pCurrentRoomHint = nullptr;
    unsigned m_nAlwaysDraw = 0;
    ZGEOM* m_apAlwaysDraw[kMaxAlwaysDraw] = {};

private:
    void SetActive(bool on);
};
