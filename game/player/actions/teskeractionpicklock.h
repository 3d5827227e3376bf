// ZTeskerActionPickLock (0x10000005): the player walks to a door's keyhole and picks its lock.
// A guided walk brings him to the stand point before the keyhole; then the loop animation is
// posed over its length again and again while the door is asked, in every odd second, whether
// the lock gave; the stop animation ends it. The door no longer locked, or the player moving,
// break it off; a suitcase or tool box in the left hand is set aside while he works. A saved
// game keeps the pick in progress.
#pragma once

#include "game/player/actions/teskeraction.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

class ISerializerStream;
class ZGEOM;
class ZItem;

class ZTeskerActionPickLock : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000005;
    enum EPhase : int32_t { kWalking = 0, kPicking = 1, kStopping = 2 };
    // The movement bits that break the work off.
    static constexpr uint32_t kMovingBits = 0x1e07f;

    ZTeskerActionPickLock();

    const char* Name() const override { return "ZTeskerActionPickLock"; }
    bool Execute() override;
    bool Update() override;
    void Terminate() override;
    // The pick in progress: the door, the item set aside, the phase and its start (see
    // teskeractionpicklocksave.cpp).
    void LoadSave(ISerializerStream& stream, bool saving) override;

    // Where the player stands to pick the lock, facing the door; false without a door.
    bool PickLockInitialMatPos(ZGEOM* door, float* matrix, float* position);
    // One picking step: whether the door says it is open now.
    bool RequestPickLock();
    // The door's locked flag from "RequestDoorInfo".
    int DoorInfo();
    // Progress through the phase's animation, 0 to 1 over its length.
    float Progress() const;

    Animation::Header* m_pLoopAnim = nullptr;
    Animation::Header* m_pStopAnim = nullptr;
    Animation::Header* m_pStartAnim = nullptr;
    Animation::Header* m_pPhaseAnim = nullptr;
    ZGEOM* m_pDoor = nullptr;
    ZItem* m_pSetAside = nullptr;
    int32_t m_ePhase = kWalking;
    uint16_t m_msgPickLockRequest = 0;
    uint16_t m_msgRequestDoorInfo = 0;
    bool m_bArrived = false;
    TIMETYPE m_tPhaseStart;

private:
    void StartPhase(int32_t phase, Animation::Header* anim);
    void TakeBackSetAside();
    bool m_bExecuted = false;
    bool m_bForcedThirdPerson = false;
};
