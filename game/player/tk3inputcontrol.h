// ZTK3InputControl: the player's input, sampled once a frame from the named actions of the
// player's binding block into plain flags and bytes that the player and its controls read. On a
// controller a throw needs the button held for more than half a second, and nothing is dropped
// during a cut sequence or for half a second after it.
#pragma once

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ISerializerStream;

class ZTK3InputControl {
public:
    // Movement flags.
    enum : uint16_t {
        kLeanOutLeft = 0x1,
        kLeanOutRight = 0x2,
        kLeanOutLeftShoot = 0x4,
        kLeanOutRightShoot = 0x8,
        kMovementIncrease = 0x20,
        kMovementDecrease = 0x40,
        kCrouchSneak = 0x80,
        kRun = 0x100,
    };
    // Weapon flags.
    enum : uint8_t { kFireWeapon = 0x1, kFireWeapon2 = 0x2, kReloadWeapon = 0x4 };
    // Camera actions and context actions by index.
    enum : int { kToggleCamera, kCameraZoomIn, kCameraZoomOut, kCameraZoom, kCameraActions };
    enum : int { kDropBody, kCancelExit, kDropItem, kThrowItem, kPickupItem, kUseAction, kContextActions };

    // On a controller at this moment, the player's block learns that it is used with one.
    ZTK3InputControl();
    virtual ~ZTK3InputControl() = default;
    ZTK3InputControl(const ZTK3InputControl&) = delete;
    ZTK3InputControl& operator=(const ZTK3InputControl&) = delete;

    // Save games only: "m_bActive" and "m_fCutSeqTime".
    virtual void LoadObject(IInputSerializerStream& stream);
    virtual void SaveObject(IOutputSerializerStream& stream);

    void Update();
    void UpdateCameraActions();
    void UpdateBaseMovements();
    void UpdateBaseMovementsPC();
    void UpdateBaseMovementsConsole();
    // Whether the throw input is down now (a throw winds up while it is).
    static bool ThrowItemDown();
    void UpdateBaseActions();

    uint16_t m_lMovementFlags = 0;
    uint8_t m_lWeaponFlags = 0;
    uint8_t m_aCameraActions[kCameraActions] = {};
    uint8_t m_aContextActions[kContextActions] = {};
    uint8_t m_bActive = 1;
    float m_fCutSeqTime = 0.0f;
    float m_fThrowHoldStart = 0.0f;

private:
    void ExchangeFields(ISerializerStream& stream);
};
