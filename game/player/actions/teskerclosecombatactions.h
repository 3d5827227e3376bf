// The player's take-downs from the front and the moves around a body: stunning an unarmed
// character and taking an armed one's gun (both through the kill line-up, the disarm falling back
// to an upper-body animation in first person or in a lift), the lift-up before dragging a body,
// and strangling a character in a lift from its open side. Characters are held by ref.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZTK3Actor;
class ZItem;
class ZTK3MovementKillTargetAnimLineup;
namespace Animation {
struct Header;
}

// The line-up values the stun (offset 65) and the disarm (90, third person forced) write.
void TeskerSetupFrontLineup(ZTK3MovementKillTargetAnimLineup* lineup, float offset, bool forceThirdPerson);

class ZTeskerActionCloseCombatStunTarget : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000030;
    static constexpr unsigned short kMsgActorHurt = 2351;
    explicit ZTeskerActionCloseCombatStunTarget(ZTesker3* player);
    const char* Name() const override { return "ZTeskerActionCloseCombatStunTarget"; }
    bool Execute() override;
    bool Update() override;
    void Terminate() override;
    ZTK3Actor* Target() const;

    ZGEOMREF m_rTarget;
    Animation::Header* m_pPlayerAnim = nullptr;
    Animation::Header* m_pVictimAnim = nullptr;
    const char* m_pAfterHurtAnim = "/CloseCombat/Pacify_Ambient_01";
    bool m_bFirstUpdate = false;
};

class ZTeskerActionCloseCombatDisarmTarget : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000031;
    static constexpr unsigned short kMsgEnterZombie = 2344;
    static constexpr unsigned short kMsgResumeFromZombie = 2353;
    static constexpr unsigned short kMsgDisarm = 2354;
    explicit ZTeskerActionCloseCombatDisarmTarget(ZTesker3* player);
    const char* Name() const override { return "ZTeskerActionCloseCombatDisarmTarget"; }
    bool Execute() override;
    bool Update() override;
    void Terminate() override;
    bool DisarmTarget();
    ZTK3Actor* Target() const;

    ZGEOMREF m_rTarget;
    Animation::Header* m_pPlayerAnim = nullptr;
    Animation::Header* m_pVictimAnim = nullptr;
    Animation::Header* m_pFallbackAnim = nullptr;
    const char* m_pAfterHurtAnim = "/CloseCombat/Pacify_Ambient_01";
    bool m_bFirstUpdate = false;
    bool m_bDisarmed = false;
    float m_fThreshold = 0.75f;
    float m_fProgress = 0.0f;
    bool m_bFallback = false;
    bool m_bRestoreTargetFlag = true;
};

class ZTeskerActionStartDragBody : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000033;
    explicit ZTeskerActionStartDragBody(ZTesker3* player);
    const char* Name() const override { return "ZTeskerActionStartDragBody"; }
    bool Execute() override;
    bool CallBack() override;
    // Where the callback falls: from meta key 1 to 5, else half the length.
    static float CallBackFrame(Animation::Header* anim);

    ZGEOMREF m_rBody;
    Animation::Header* m_pAnim = nullptr;
};

class ZTeskerStartStrangleInElev : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000032;
    ZTeskerStartStrangleInElev();
    const char* Name() const override { return "ZTeskerStartStrangleInElev"; }
    bool Execute() override;
    bool CallBack() override { return false; }
    void Terminate() override;
    // The stand point beside the victim on the lift's open side (the player's own place when it
    // is walled on all four sides) and the matrix facing away from the lift's origin.
    void CalcTeskerPosAndOrientation(float* matrix, float* position);
    // One probe of the lift's sides (lift-local points); true when a wall is met.
    virtual bool ProbeHits(const float* from, const float* to);

    Animation::Header* m_pAnim = nullptr;
    ZGEOMREF m_rVictim;
    ZGEOMREF m_rElevator;
    ZGEOMREF m_rLeftItem;
};
