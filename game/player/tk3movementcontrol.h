// ZTK3MovementControl: the player's movement control, a base of the player. So far only its
// saved fields and the turn ease; the control schemes and the movement status they compute are
// not here yet.
#pragma once

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ISerializerStream;
struct CEaseInOut;

class ZTK3MovementControl {
public:
    ZTK3MovementControl();
    virtual ~ZTK3MovementControl();
    ZTK3MovementControl(const ZTK3MovementControl&) = delete;
    ZTK3MovementControl& operator=(const ZTK3MovementControl&) = delete;

    virtual void LoadObject(IInputSerializerStream& stream);
    virtual void SaveObject(IOutputSerializerStream& stream);
    void Init() {}

    uint8_t m_bDisableMovement = 0;
    float m_vTurn[2] = {};
    float m_vTurnScale[2] = {1.0f, 1.0f};
    float m_vMoveVector[3] = {};
    float m_fMovementSpeedPrc = 0.0f;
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
