// The agent's scripted syringe scene: ZTeskerSedateCIAAgent puts him to sleep with the
// heart-attack syringe, ZTeskerReviveCIAAgent wakes him again. The player stands at the agent,
// both stand still under the animation's control, the agent hears that the scene starts, and
// at the callback the action ends: the syringe goes back into the inventory; after a revival
// the agent moves again, after a sedation he stays still.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZItem;
class ZTK3Actor;

class ZTeskerAgentSyringeAction : public ZTeskerAction {
public:
    static constexpr const char* kSyringe = "CC_Syringe_HeartAttack_01";

    ZTeskerAgentSyringeAction(uint32_t id, bool revive);

    bool Execute() override;
    bool CallBack() override { return false; }
    void Terminate() override;
    // The last heart-attack syringe the player carries, or null.
    ZItem* LookForSyringe();
    void CalcTeskerPosAndOrientation(float* matrix, float* position);

    Animation::Header* m_pAnim = nullptr;
    ZTK3Actor* m_pAgent = nullptr;
    ZItem* m_pSyringe = nullptr;

private:
    bool m_bRevive;
    bool m_bExecuted = false;
};

class ZTeskerSedateCIAAgent : public ZTeskerAgentSyringeAction {
public:
    static constexpr uint32_t kId = 0x1000001d;
    static constexpr unsigned short kMsgStartSedating = 2206;
    explicit ZTeskerSedateCIAAgent(uint32_t id) : ZTeskerAgentSyringeAction(id, false) {}
    const char* Name() const override { return "ZTeskerSedateCIAAgent"; }
};

class ZTeskerReviveCIAAgent : public ZTeskerAgentSyringeAction {
public:
    static constexpr uint32_t kId = 0x10000023;
    static constexpr unsigned short kMsgStartWakeup = 2210;
    explicit ZTeskerReviveCIAAgent(uint32_t id) : ZTeskerAgentSyringeAction(id, true) {}
    const char* Name() const override { return "ZTeskerReviveCIAAgent"; }
};

// ZTeskerActionPlaceBomb (0x1000001c): the bomb is set down at its spot at the callback frame
// of the place animation (played mirrored when asked), then the level and the display hear of
// it.
class ZTeskerActionPlaceBomb : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x1000001c;
    explicit ZTeskerActionPlaceBomb(uint32_t id);
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override;
    // The bomb out of the hands and set down (what the callback does).
    void PlaceNow();

    ZItem* m_pBomb = nullptr;
    Animation::Header* m_pAnim = nullptr;
    ZTesker3* m_pTesker;
    ZGEOM* m_pDestination = nullptr;
    ZGEOM* m_pPlacement = nullptr;
    int32_t m_iCallBackFrame = 0;
    bool m_bEnablePickup = true;
    bool m_bMirrored = false;

private:
    bool m_bExecuted = false;
};

// ZTeskerActionBalconyJump (0x1000001b): the jump across to a balcony, landing on the floor
// under the target point (or at the point with no floor within 100). A jump started without a
// balcony (m_bInPlace) plays from where the player stands, aligned to nothing; one made from its
// id alone (a restored game) has neither and ends at once.
class ZTeskerActionBalconyJump : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x1000001b;
    explicit ZTeskerActionBalconyJump(uint32_t id);
    const char* Name() const override { return "ZTeskerActionBalconyJump"; }
    bool Execute() override;
    bool CallBack() override { return false; }
    void Terminate() override;

    Animation::Header* m_pAnim = nullptr;
    ZTesker3* m_pTesker;
    ZGEOM* m_pTarget = nullptr;
    bool m_bInPlace = false;
    float m_vLanding[3] = {};

private:
    bool m_bExecuted = false;
};
