// ZSecurityCamera ("ZGEOM_SecurityCamera", "SecurityCamera"): a camera that pans back and forth,
// sees as a seer of the visibility service, classifies what it sees (the player, bodies, weapons,
// items) and reports it to its security monitor, tapes the player and shows him a picture of
// himself at most every 120 s; it can be switched off, also by a shot. A camera no monitor has
// linked does nothing. Cameras stand still while the game has no GUI or a menu holds it.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "game/actors/tk3actor.h"

#include <cstddef>
#include <cstdint>

enum eCameraState : int32_t { CS_OFFLINE = 0, CS_TURNING = 1, CS_WAIT = 2 };

// The report of "securitycamera_objectvisible", "..._objectnotvisible" and
// "..._objectvisibleupdate" to the monitor's geom, as the scripts read it (refs as 32 bits).
struct SSecurityCameraReport {
    uint32_t m_rCamera;
    uint32_t m_rObject;
    uint32_t m_lFlags;
    uint32_t m_lFlags2;
};
static_assert(offsetof(SSecurityCameraReport, m_rObject) == 4 && offsetof(SSecurityCameraReport, m_lFlags) == 8 &&
                  offsetof(SSecurityCameraReport, m_lFlags2) == 12 && sizeof(SSecurityCameraReport) == 16,
              "camera report layout");

class ZSecurityCamera : public ZBaseConRout {
public:
    enum : unsigned short {
        kMsgObjectVisible = 2068,
        kMsgObjectNotVisible = 2069,
        kMsgObjectVisibleUpdate = 2070,
        kMsgActivate = 2071,
        kMsgDeactivate = 2072,
    };
    // Flags of the classification.
    enum : uint32_t { kBody = 0x20000000, kWeapon = 0x40000000, kItem = 0x80000000 };
    static constexpr int kBodies = 10;
    static constexpr float kPipInterval = 120.0f;
    static constexpr int kPipEvent = 10;

    ~ZSecurityCamera() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    // The body records after the property list (saved games only).
    void SaveObject(IOutputSerializerStream& stream) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void Init() override {}
    void Init2() override;
    void CopyData(ZEventBase* source) override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    virtual unsigned long GetFuseBox() const { return m_rFuseBox; }

    void SetFootPoint();
    void GetFootPoint(float* out) const;
    void CheckSoundState();
    void SendSoundMessage();
    void OnObjectVisible(unsigned short msg, ZTK3Actor::SVisibilityRecord& record);
    void SetupPictureInPicture();
    uint32_t GetDeadBodyFlags(ZLNKOBJ* body) const;
    void RegisterDeadBody(unsigned long ref);
    // The record of a body, or -1.
    int FindBody(const ZLNKOBJ* body) const;

    float m_fTurnAngle = 0.0f;
    float m_fTurnTime = 0.0f;
    float m_fWaitTime = 0.0f;
    float m_fStartDelay = 0.0f;
    float m_fVisionRange = 0.0f;
    float m_fFOV = 0.0f;
    float m_fTilt = 0.0f;
    float m_fPanOffset = 0.0f;
    int32_t m_iRadioChannel = 0;
    ZGEOMREF m_rCameraHead;
    ZGEOMREF m_rAttachedGeom;
    ZGEOMREF m_rFuseBox;
    ZGEOMREF m_rMotorSound;
    ZGEOMREF m_rPipSound;
    eCameraState m_eState = CS_OFFLINE;
    float m_fPanAngle = 0.0f;
    float m_fWaitStart = 0.0f;
    float m_fPanDirection = 1.0f;
    uint32_t m_nBodies = 0;
    uint32_t m_iNextBody = 0;
    float m_fLastPipTime = -120.0f;

    float m_mBase[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float m_vHeadPos[3] = {};
    float m_vFootPoint[3] = {};
    eCameraState m_ePrevState = CS_OFFLINE;
    ZGEOM* m_pHead = nullptr;
    ZGEOM* m_pAttached = nullptr;
    unsigned long m_rMonitor = 0;  // the monitor's geom, 0 until a monitor links the camera
    SBodyInfo m_aBodies[kBodies];
    int m_iPipHandle = 0;
    bool m_bSeer = false;
    // The head's place and orientation (tilted) have been taken: a loaded game, whose head comes
    // back panned and tilted, keeps them.
    bool m_bBaseTaken = false;

    static const RTP::ZPropertyInfo Info;

private:
    void Resolve();
    // The head's position and orientation, tilted, as the base of the sweep; nothing without a
    // head.
    void TakeBase();
    void Notify(unsigned long ref, const char* message);
    void NotifyMonitor(unsigned short id, void* data);
};
