// ZTK3MovementHumanShield (movement id 9): the player holding a character in front of himself as
// a human shield. It walks and turns the pair with its own animations, places the victim at the
// player every frame with the matching animation of the victim's class, runs the reload
// sequence (down, reloading while the reload action runs, up), and lets go when the victim is no
// longer awake, when the player would fall, or when the shield bit is cleared.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZTK3Actor;

// Animation progress per radian of turn for the shield's turn animations (1 at start).
extern float g_HumanShieldAS;

class ZTK3MovementHumanShield : public ZTK3MovementBaseMove {
public:
    enum EStatus : int32_t { kWalking = 0, kReloadDown = 7, kReloading = 8, kReloadUp = 9 };
    static constexpr uint32_t kStatusHumanShield = 0x2000;
    static constexpr uint16_t kLockSpine = 0x1000;
    // The script message a victim let go hears (no data).
    static constexpr unsigned short kMsgResumeFromZombie = 2353;
    static constexpr float kHoldDist = 100.0f;
    static constexpr float kReloadDist = 150.0f;
    static constexpr float kHeldEnd = 0.9998779f;
    static constexpr uint32_t kReloadActionId = 13;

    explicit ZTK3MovementHumanShield(ZPlayer* owner);

    void LoadSave(ISerializerStream& stream, bool saving) override;
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;

    // Starts the reload sequence; ignored unless walking.
    void ActivateReload();
    void UpdateCrossHairStatus();
    float GetActiveAnimReload(Animation::Header** out);
    // The victim, resolved by its ref (null once it is gone).
    ZTK3Actor* Victim() const;

    ZGEOMREF m_rVictim;
    float m_fVictimAmbientPrc = 0.0f;
    float m_fSecondPrc = 0.0f;
    bool m_bTurning = false;
    bool m_bVictimHeld = false;
    int32_t m_eStatus = kWalking;
    bool m_bReloadCameraPushed = false;

    ZAnimVariationDefs m_WalkForward;
    ZAnimVariationDefs m_WalkForwardAim;
    ZAnimVariationDefs m_WalkBackwards;
    ZAnimVariationDefs m_WalkLeft;
    ZAnimVariationDefs m_WalkRight;
    ZAnimVariationDefs m_TurnLeft;
    ZAnimVariationDefs m_TurnRight;
    ZAnimVariationDefs m_Stand;
    Animation::Header* m_pReloadDown = nullptr;
    Animation::Header* m_pReloadUp = nullptr;
    Animation::Header* m_pReloadAmbient = nullptr;
    // The turn this frame's speed asks for, radians per 1/60 s.
    float m_fTurnRate = 0.0f;
    // The victim animation the last GetActiveAnim played (null for none).
    Animation::Header* m_pVictimAnim = nullptr;

private:
    void SetLockSpine(bool on);
    void SetCrosshairHidden(bool on);
    void PushDist(float d);
    void PopDist();
    bool m_bHoldPushed = false;
};
