// ZBaseCamera ("BaseCamera"): the base of the camera controllers on camera objects. It declares
// the scene's camera settings and applies them to its camera at Init, answers the main-camera
// messages, keeps the object the camera follows and carries the developer free camera, which
// detaches the camera from the game and flies it by pad, keyboard and mouse
// (basecamerafree.cpp). The game's cameras derive from it.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"

class ZCAMERA;
class ZBaseGeom;

// The free camera's mode (engine option "FreeCamMode"), the pad tilt inversion, and the mouse
// position the free camera saw last.
extern int g_iFreeCamMode;
extern int g_iInvertFreeCam;
extern float g_afFreeCamLastMouse[2];

// What the free camera's controls read this frame.
struct SFreeCamInput {
    float m_fTiltCamera = 0.0f, m_fTurnCamera = 0.0f, m_fMoveX = 0.0f, m_fMoveY = 0.0f;
    float m_afMode[4] = {};
    float m_fTurbo = 0.0f;
    float m_afMode1Move[3] = {};                          // keyboard axes x, y, z
    bool m_bMouseLeft = false, m_bMouseMiddle = false, m_bMouseRight = false;
    float m_afMouseDelta[2] = {};                         // mouse motion this frame
};

// Turns a direction by a mouse move from `last` to `current`: the vertical move times sy
// (negated with the invert-vertical option) changes the pitch, kept within ±89°, then the
// horizontal move times sx turns it about the world y axis (positive towards +x when looking
// along +z). The direction's length is kept.
void MouseConVect1(float* dir, const float* last, const float* current, float sx, float sy);
// Moves a record by the free camera's controls at `speed`; dt = the real frame time divided by
// the time multiplier (when positive). The controls are read from the input actions.
void KeyControlGeom(ZBaseGeom* record, float speed);
// The same with given controls and dt (the step every mode shares).
void KeyControlGeom(ZBaseGeom* record, float speed, const SFreeCamInput& input, float dt);
// The seconds the free camera flies this frame.
float FreeCamFrameTime();

class ZBaseCamera : public ZBaseConRout {
public:
    static constexpr float kMinSpeed = 1.0f;
    static constexpr float kMaxSpeed = 2000.0f;
    static constexpr float kSpeedStep = 1.4f;

    ZBaseCamera();

    virtual bool Is1stPerson() { return true; }
    virtual void SetFollowGeom(unsigned long ref) { m_rFollowGeom = ref; }
    virtual void SetFreeCam(bool on);
    virtual bool IsFreeCam() { return m_bFreeCam; }
    // Derived cameras provide these three.
    virtual void GetFocalPos(float*) {}
    virtual void GetFocalOffset(float*) {}
    virtual void GetCameraPosition(float*) {}
    virtual float GetQuality() { return 0.0f; }
    virtual void ActivateCamera();
    virtual void DeactivateCamera();
    virtual void EnableCamera(bool on) { m_bEnabled = on; }
    virtual void ResetCamToBestPos() {}

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // A saved speed or mouse factor outside its range is brought back into it.
    bool PostLoad(ISerializerStream& stream) override;
    int GetEventPriority() override { return 6; }
    void Init() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // The camera object, or null when the event sits on another kind of object.
    ZCAMERA* Camera() const;
    // "AddSpeed" (up) or "SubSpeed" (down) once.
    void StepSpeed(bool up);

    bool m_bActive = false;
    bool m_bEnabled = false;
    bool m_bAlign = false;
    bool m_bFreeCam = false;
    float m_fMouseSensitivity = 1.0f;
    float m_fFreeCamSpeed = 100.0f;
    ZGEOMREF m_rFollowGeom;

    static ZMessageResolver m_msgRequestQuality;
    static ZMessageResolver m_msgSendQuality;
    static ZMessageResolver m_msgActivateCamera;
    static ZMessageResolver m_msgDeactivateCamera;
    static ZMessageResolver m_msgEnableCamera;
    static ZMessageResolver m_msgDisableCamera;
    static ZMessageResolver m_msgAddCamToSort;
    static ZMessageResolver m_msgRemoveCamFromSort;
    static ZMessageResolver m_msgResetCamToBestPos;
    static ZMessageResolver m_msgFollowGeom;
    static ZMessageResolver m_msgGetFollowGeom;
    static ZMessageResolver m_msgIsFreeCam;

    static const RTP::ZPropertyInfo Info;

private:
    void FreeCamFrame();
};
