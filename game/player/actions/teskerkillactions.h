// The player's kills with the fibre wire and the syringe. The wire tightens while fire is held
// (at once with the simple wire) and on release starts the kill line-up behind the target: in a
// chair, in a seat, quickly where there is no room, or the normal strangle. The syringe goes
// into a drink or item (its poison bits) or, through the line-up, into an actor. Targets are held
// by ref: one deleted meanwhile ends the action cleanly.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "engine/actors/lnkaction.h"

#include <cstdint>

class ZTesker3;
class ZTK3Actor;
class ZTK3ItemWeapon;
class ZItem;
namespace Animation {
struct Header;
}

class ZTeskerActionStrangulate : public ZLnkAction {
public:
    static constexpr uint32_t kId = 0x10000007;
    enum EState : int32_t { kTightening = 0, kNormal = 1, kReleased = 2, kQuick = 3, kChair = 4 };

    ZTeskerActionStrangulate(ZTesker3* player, ZGEOM* wireTemplate);
    const char* Name() const override { return "ZTeskerActionStrangulate"; }
    bool Execute() override;
    bool Update() override;
    void Terminate() override;

    // The player stands behind the target (at least 120 degrees round from its facing) and it
    // lies within 45 degrees of his forward direction; the level control may veto.
    bool TargetInFront(ZTK3Actor* target);
    bool UseHighStrangle(ZTK3Actor* target);
    ZTK3Actor* Target() const;

    ZTesker3* m_pPlayer;
    ZGEOMREF m_rWireTemplate;
    ZGEOMREF m_rTarget;
    const char* m_pStrangleAnim = "/Die/Garotte_01";
    const char* m_pTightenAnim = "/CloseCombat/UB_TightenGarrot";
    const char* m_pTightenCrouchAnim = "/CloseCombat/UB_Tighten_Garrot_Crouch";
    const char* m_pReleaseAnim = nullptr;
    const char* m_pVictimAnim = nullptr;
    TIMETYPE m_tStart;
    TIMETYPE m_tKillStart;
    int32_t m_eState = kTightening;
    float m_fTightenLength = 0.0f;

private:
    bool Release();
    bool StartLineup(ZTK3Actor* target, const char* playerAnim, const char* victimAnim, int killType, float offset,
                     bool align);
    void SendToWire(const char* message);
};

class ZTeskerActionSyringe : public ZLnkAction {
public:
    static constexpr uint32_t kId = 0x10000007;
    enum EMode : int32_t { kOnActor = 0, kOnItem = 1, kNoLineup = 2 };

    ZTeskerActionSyringe(ZTesker3* player, ZTK3ItemWeapon* syringe, ZTK3Actor* actor, ZItem* item, float height);
    const char* Name() const override { return "ZTeskerActionSyringe"; }
    bool Execute() override;
    bool Update() override;
    bool CallBack() override;
    void Terminate() override;

    int SyringeKind() const;
    ZTK3Actor* Target() const;
    ZItem* Item() const;

    int32_t m_eMode;
    ZTesker3* m_pPlayer;
    ZGEOMREF m_rWeapon;
    Animation::Header* m_pPlayerAnim = nullptr;
    ZGEOMREF m_rTarget;
    TIMETYPE m_tStart;
    ZGEOMREF m_rItem;
    float m_mItem[9] = {};
    float m_vItem[3] = {};
    float m_fHeight = 0.0f;
    bool m_bInLineup = false;
    bool m_bControlsOff = false;

private:
    bool ExecuteOnActor(ZTK3Actor* actor);
    bool PlayOnItem(float height);
};
