// ZTK3MovementControl: the player's movement control, a base of the player. So far only its
// saved fields; the control schemes, the turn ease and the movement status they compute are
// not here yet.
#pragma once

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ISerializerStream;

class ZTK3MovementControl {
public:
    ZTK3MovementControl() = default;
    virtual ~ZTK3MovementControl() = default;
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

private:
    void ExchangeFields(ISerializerStream& stream);
};
