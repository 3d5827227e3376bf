// The player's control schemes: each turns one device's movement and look input into the
// movement control's turn, move vector, speed percentage and the player's status bits. The
// strafe schemes (first person, guides) walk and strafe relative to the camera; the normal
// schemes turn the player towards the wanted direction before walking.
#pragma once

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ZTK3MovementControl;
class ZTesker3;

// Bits of the player's movement status the schemes set.
namespace TK3MoveStatus {
constexpr uint32_t kForward = 0x1;
constexpr uint32_t kRun = 0x2;
constexpr uint32_t kBackward = 0x4;
constexpr uint32_t kLeft = 0x8;
constexpr uint32_t kRight = 0x10;
constexpr uint32_t kTurnNegative = 0x20;
constexpr uint32_t kTurnPositive = 0x40;
// Bits of the player's own status word.
constexpr uint32_t kSideRunLeft = 0x4;
constexpr uint32_t kSideRunRight = 0x8;
constexpr uint32_t kTurnAroundPositive = 0x4000;
constexpr uint32_t kTurnAroundNegative = 0x8000;
constexpr uint32_t kSharpTurnPositive = 0x10000;
constexpr uint32_t kSharpTurnNegative = 0x20000;
// Below this an input counts as none.
constexpr float kEpsilon = 1.0f / 8192.0f;
}  // namespace TK3MoveStatus

class ZTesker3ControlBase {
public:
    explicit ZTesker3ControlBase(ZTK3MovementControl* owner);
    virtual ~ZTesker3ControlBase() = default;
    ZTesker3ControlBase(const ZTesker3ControlBase&) = delete;
    ZTesker3ControlBase& operator=(const ZTesker3ControlBase&) = delete;

    virtual void Update() = 0;
    virtual void Activate() {}
    virtual void SetTeskerMovementStatus();
    virtual void SetTurn(float (&turn)[2]);
    virtual void SetTurnSpeed(float speed);
    virtual float* GetMove() { return &m_fSideInput; }
    virtual bool GetTurnTeskerFaceCameraDirection();
    virtual void GetCameraVector(float (&out)[3]);
    virtual void CalcSetMoveSpeedFromVect(float (&matrix)[9], float (&vector)[3], float (&input)[2]);
    virtual void UpdateMovementSpeedMult() {}
    virtual float GetRecoilScaleX() { return 1.0f; }
    virtual float GetRecoilScaleY() { return 1.0f; }
    virtual void LoadObject(IInputSerializerStream&) {}
    virtual void SaveObject(IOutputSerializerStream&) {}
    // Which device the scheme reads.
    virtual bool IsConsoleScheme() const { return false; }
    virtual bool IsStrafeScheme() const { return false; }

    // Shared steps.
    ZTesker3* Player() const;
    bool ControlsEnabled() const;
    bool RunHeld() const;
    // The world move vector from the side and forward inputs.
    void CalcSetMoveSpeedFromVect();
    // The base status rule of the strafe schemes.
    void SetStrafeStatus(bool withRun);

    float m_fSideInput = 0.0f;
    float m_fForwardInput = 0.0f;
    ZTK3MovementControl* m_pOwner;
};

// Turns a wanted direction into the player's turn speed and turn bits.
class ZTesker3ControlTurnCalcFacingBase {
public:
    explicit ZTesker3ControlTurnCalcFacingBase(ZTesker3* player) : m_pPlayer(player) {}
    void CalcTurnSpeedFromVector(const float (&v)[3], float limit);
    // Keeps facing the camera: forward, backward or sideways by the input's angle; w turns with it.
    void SetupStrafeBitsTurnAround(const float (&input)[2], float (&w)[3]);

    ZTesker3* m_pPlayer;
};

class ZTesker3ControlMouseBase : public ZTesker3ControlBase {
public:
    using ZTesker3ControlBase::ZTesker3ControlBase;
    void Update() override {}
    void Activate() override;
    void UpdateMovementSpeedMult() override;

    int32_t m_iSpeedStep = 0;
    float m_fTargetSpeed = 0.0f;
};

class ZTesker3ControlMouseStrafe : public ZTesker3ControlMouseBase {
public:
    using ZTesker3ControlMouseBase::ZTesker3ControlMouseBase;
    void Update() override;
    void SetTurnSpeed(float speed) override;
    void GetCameraVector(float (&out)[3]) override;
    float GetRecoilScaleX() override { return 5.0f; }
    float GetRecoilScaleY() override { return 3.0f; }
    bool IsStrafeScheme() const override { return true; }
};

class ZTesker3ControlMouse : public ZTesker3ControlMouseBase {
public:
    explicit ZTesker3ControlMouse(ZTK3MovementControl* owner);
    void Update() override;
    void SetTeskerMovementStatus() override;
    void SetTurn(float (&turn)[2]) override;

    ZTesker3ControlTurnCalcFacingBase m_Facing;
    float m_fInputMagnitude = 0.0f;
    float m_fInputAngle = 0.0f;
};

class ZTesker3ControlConsoleStrafe : public ZTesker3ControlBase {
public:
    using ZTesker3ControlBase::ZTesker3ControlBase;
    void Update() override;
    void SetTurn(float (&turn)[2]) override;
    void GetCameraVector(float (&out)[3]) override;
    bool IsConsoleScheme() const override { return true; }
    bool IsStrafeScheme() const override { return true; }

    float m_vLeftStick[2] = {};
    float m_fLeftMagnitude = 0.0f;
    float m_fLeftAngle = 0.0f;
    float m_vRightStick[2] = {};
    float m_fRightMagnitude = 0.0f;
    float m_fRightAngle = 0.0f;
};

class ZTesker3ControlConsole : public ZTesker3ControlBase {
public:
    explicit ZTesker3ControlConsole(ZTK3MovementControl* owner);
    void Update() override;
    void SetTeskerMovementStatus() override;
    void SetTurn(float (&turn)[2]) override;
    bool IsConsoleScheme() const override { return true; }

    ZTesker3ControlTurnCalcFacingBase m_Facing;
    float m_vLeftStick[2] = {};
    float m_fLeftMagnitude = 0.0f;
    float m_fLeftAngle = 0.0f;
    int32_t m_iStandStill = 0;
};

// Length and angle (atan2(side, forward), 0 for a length within the epsilon) of an input.
void TK3InputPolar(float side, float forward, float* magnitude, float* angle);
