// Moving an item between the player's hand and a place in the world: putting it into a
// container (ZTK3PlaceAction), taking it out (ZTK3RetrieveAction), both with the reach that
// fits the container's height, and setting it down at a marked spot (ZTeskerActionPlaceItemToPos)
// with the reach of the spot's height, or the suitcase put-down. The variant that plays a hand
// animation instead of the reach has no starter and is not made.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZItem;
class ZItemContainer;

// One height band of the reach animations: the segment and the callback frame.
struct STeskerReachBand {
    float m_fStart;
    float m_fEnd;
    float m_fCallBack;
};
// The band for a height difference h (a larger h is a lower target).
STeskerReachBand TeskerReachBand(float h);

// The place and retrieve actions share their layout and their way of reaching.
class ZTK3ContainerAction : public ZTeskerAction {
public:
    ZTK3ContainerAction(uint32_t id, ZItem* item, ZItemContainer* container);

    bool Execute() override;
    bool CallBack() override;
    bool Update() override { return true; }
    void Terminate() override {}
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pCurrentAnim; }
    // The hand the container has to be in for this id: true the left.
    virtual bool ContainerHandLeft() const = 0;
    // Moves the item in or out.
    virtual void MoveItem() = 0;
    // Whether an animation of the action is still running.
    bool AnimRunning() const;
    // True for the ids whose container is in the left hand (the right hand reaches).
    static bool ContainerHandLeftFor(uint32_t id);

    ZItem* m_pItem;
    ZItemContainer* m_pContainer;
    Animation::Header* m_pReachAnim = nullptr;
    Animation::Header* m_pHandAnim = nullptr;
    bool m_bContainerInHand = false;
};

class ZTK3PlaceAction : public ZTK3ContainerAction {
public:
    static constexpr uint32_t kIdRightReaches = 0x1000001e;
    static constexpr uint32_t kIdLeftReaches = 0x1000001f;

    using ZTK3ContainerAction::ZTK3ContainerAction;
    const char* Name() const override { return "ZTK3PlaceAction"; }
    bool ContainerHandLeft() const override { return ContainerHandLeftFor(m_lActionId); }
    void MoveItem() override { InsertItem(); }
    void InsertItem();
};

class ZTK3RetrieveAction : public ZTK3ContainerAction {
public:
    static constexpr uint32_t kIdToRight = 0x10000020;
    static constexpr uint32_t kIdToLeft = 0x10000021;

    using ZTK3ContainerAction::ZTK3ContainerAction;
    const char* Name() const override { return "ZTK3RetrieveAction"; }
    bool ContainerHandLeft() const override { return ContainerHandLeftFor(m_lActionId); }
    void MoveItem() override { RetrieveItem(); }
    void RetrieveItem();
};

class ZTeskerActionPlaceItemToPos : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000026;
    static constexpr int32_t kNoFollowUp = 42;
    static constexpr int32_t kFollowUpWeaponStorage = 36;

    ZTeskerActionPlaceItemToPos();
    const char* Name() const override { return "ZTeskerActionPlaceItemToPos"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pCurrentAnim; }
    // Brings the player 40 before the point, facing it, over 5 frames.
    void SnapTeskerToPos(float* position);

    ZItem* m_pItem = nullptr;
    ZGEOM* m_pTarget = nullptr;
    float m_fCallBackFrame = -1.0f;
    float m_mStored[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vStored[3] = {};
    bool m_bUseStored = false;
    Animation::Header* m_pReachAnim = nullptr;
    bool m_bEnablePickup = false;
    int32_t m_eFollowUp = kNoFollowUp;
    ZGEOM* m_pFollowUpGeom = nullptr;

private:
    bool m_bControlsOff = false;
    bool m_bDone = false;
};
