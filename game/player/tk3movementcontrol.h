// ZTK3MovementControl: the player's movement control, a base of the player. It turns movement
// and look input into a turn, a world move vector, a speed percentage (walk to run) and the bits
// of the player's movement status, through one of four control schemes at a time (strafing and
// normal, for keyboard and mouse and for a game controller), following the device last used.
#pragma once

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ISerializerStream;
class ZTesker3ControlBase;
struct CEaseInOut;

// The raw look input of the last scheme update, and the scope's factor on look input (reset to 1
// before use when above 1 or below 0.1).
extern float g_SuperDuperInputVect[2];
extern float g_fZoomInputScale;
// The normal mouse scheme lets the camera behaviour read the input (1 at start).
extern int g_SmartCam;

class ZTK3MovementControl {
public:
    ZTK3MovementControl();
    virtual ~ZTK3MovementControl();
    ZTK3MovementControl(const ZTK3MovementControl&) = delete;
    ZTK3MovementControl& operator=(const ZTK3MovementControl&) = delete;

    // The schemes by the order they are made in.
    enum EScheme : int { kMouseStrafe, kMouse, kConsoleStrafe, kConsole, kSchemes };
    // 0 strafe, 1 normal (of the current device); other values keep the scheme.
    enum EMovementType : int { kMovementStrafe = 0, kMovementNormal = 1 };

    virtual void LoadObject(IInputSerializerStream& stream);
    virtual void SaveObject(IOutputSerializerStream& stream);
    // Selects the normal scheme.
    void Init() { SetMovementControlType(kMovementNormal); }

    // Selects the scheme and runs its Activate (also when it is kept).
    void SetMovementControlType(int type);
    // Once a frame: counts the update, eases the turn, follows a change of input device and runs
    // the active scheme.
    void Update();
    void UpdateMovementStatus();
    void UpdateMovementSpeedMult();
    float GetMovementSpeedPrc();
    bool GetTurnTeskerFaceCameraDirection();
    // Stores the turn (scaled) and adds the other device's look once per update.
    void SetTurn(const float (&turn)[2]);
    ZTesker3ControlBase* ActiveScheme() const { return m_pActiveScheme; }
    ZTesker3ControlBase* Scheme(int which) const
    {
        return which >= 0 && which < kSchemes ? m_apSchemes[which] : nullptr;
    }
    int ActiveSchemeIndex() const;
    // The player this control belongs to (null for a control that is no player's base).
    virtual class ZTesker3* ControlPlayer() { return nullptr; }
    static void StaticReset();

    // Updates counted, and the update in which the other device's look was last added.
    static int32_t s_lControlUpdate;
    static int32_t s_lOtherLookUpdate;

    uint8_t m_bDisableMovement = 0;
    float m_vTurn[2] = {};
    float m_vTurnScale[2] = {1.0f, 1.0f};
    float m_vMoveVector[3] = {};
    float m_fMovementSpeedPrc = 0.0f;
    ZTesker3ControlBase* m_pActiveScheme = nullptr;
    ZTesker3ControlBase* m_apSchemes[kSchemes] = {};
    uint8_t m_bStrafeModeActive = 0;
    uint8_t m_bNoTurnStrafeMode = 0;
    uint8_t m_bForceFaceCamera = 0;
    float m_fTurnToWalkAngle = 0.0f;
    // The controller's turn acceleration (owned): 5 % of the turn at first, all of it after a
    // moment.
    CEaseInOut* m_pTurnEase = nullptr;

private:
    void ExchangeFields(ISerializerStream& stream);
};
