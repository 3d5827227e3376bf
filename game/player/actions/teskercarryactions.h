// The player's carrying actions: suitcases picked up into the left hand from the matching side
// and set down beside him (upright, and into the lift he stands in), crates picked up, set down,
// taken from and put into a lift, and a tray of burgers picked up and set down on a plate spot.
// The starters choose the animation and the item; each action ends with its animation.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZGROUP;
class ZItem;

// What every carrying action shares: the animation it plays, the item, and the callback's ending.
class ZTeskerCarryAction : public ZTeskerAction {
public:
    using ZTeskerAction::ZTeskerAction;

    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pStarted; }
    // The destination the animation brings the player to (all zero when there is none).
    virtual void CalcTeskerPosAndOrientation(float* matrix, float* position);

    // Starts the animation once with mode 1 as the current one; null when it cannot start.
    Animation::ActiveAnimation* Start(Animation::Header* anim, unsigned mode = 1);
    // Steers the player to the destination over that many frames; an all-zero one (no box, lift
    // or spot to go by) leaves him where he is.
    void SteerTo(const float* matrix, const float* position, float frames);
    // Takes a free item into a hand: its rigid body freed, the hand's target let go over 0.3 s,
    // told it moves, attached and shown normally.
    void TakeIntoHand(ZItem* item, bool left);
    // Holding the item's carry pose off, and third person forced, for the duration.
    void HoldAnimsOff();
    void ForceThirdPerson();
    // Gives back what the two above and the controls took.
    void GiveBack();

    Animation::Header* m_pAnim = nullptr;
    ZItem* m_pItem = nullptr;
    Animation::ActiveAnimation* m_pStarted = nullptr;

protected:
    bool m_bControlsOff = false;
    bool m_bHoldAnimsOff = false;
    bool m_bThirdPerson = false;
    void ControlsOff();
};

class ZTeskerPickupSuitcase : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x10000038;
    static constexpr const char* kAnimA = "/PickPut/PickUp_Suitcase_Ground";
    static constexpr const char* kAnimB = "/PickPut/PickUp_Suitcase_From_Right";

    ZTeskerPickupSuitcase();
    const char* Name() const override { return "ZTeskerPickupSuitcase"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveBack(); }
    void SetSuitcase(ZItem* suitcase) { m_pItem = suitcase; }
    // Which animation reaches a suitcase at that point: 1 A, 2 B, 0 none.
    int ChooseAnim(const float* suitcasePos) const;

    Animation::Header* m_pAnimB = nullptr;
    int32_t m_iCalls = 0;
};

class ZTeskerPutDownSuitcase : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x10000022;
    static constexpr const char* kAnimName = "/Hero_Generic/PutDown_Suitcase";

    ZTeskerPutDownSuitcase();
    const char* Name() const override { return "ZTeskerPutDownSuitcase"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveBack(); }
    // Stands the suitcase on the floor at the player's feet (into his lift when he is in one).
    void SetDown();

    int32_t m_iCalls = 0;
};

class ZTeskerPickupBox : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x1000003a;
    static constexpr const char* kAnimName = "/PickPut/PickUp_Box";
    static constexpr const char* kAnimHighName = "/PickPut/PickUp_Box_75";

    ZTeskerPickupBox();
    const char* Name() const override { return "ZTeskerPickupBox"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveBack(); }
    void CalcTeskerPosAndOrientation(float* matrix, float* position) override;
    void SetBox(ZItem* box) { m_pItem = box; }
    // The animation for a box at that height over the player's feet.
    static const char* AnimFor(float playerY, float boxY);
};

class ZTeskerPutDownBox : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x1000003b;
    static constexpr const char* kAnimName = "/PickPut/PutDown_Box";

    ZTeskerPutDownBox();
    const char* Name() const override { return "ZTeskerPutDownBox"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveBack(); }
};

class ZTeskerBoxFromElevator : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x1000003c;
    static constexpr const char* kAnimName = "/_Special/Crate_From_Elevator";

    ZTeskerBoxFromElevator();
    const char* Name() const override { return "ZTeskerBoxFromElevator"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveBack(); }
    void CalcTeskerPosAndOrientation(float* matrix, float* position) override;
    void SetBox(ZItem* box) { m_pItem = box; }

    ZGROUP* m_pElevator = nullptr;
};

class ZTeskerBoxToElevator : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x1000003d;
    static constexpr const char* kAnimName = "/_Special/Crate_To_Elevator";

    ZTeskerBoxToElevator();
    const char* Name() const override { return "ZTeskerBoxToElevator"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveBack(); }
    void CalcTeskerPosAndOrientation(float* matrix, float* position) override;

    ZGROUP* m_pElevator = nullptr;
};

class ZTeskerPickupBurgers : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x10000041;
    static constexpr const char* kAnimName = "/_Special/Burger_Plate_Up";

    ZTeskerPickupBurgers();
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveBack(); }
    void CalcTeskerPosAndOrientation(float* matrix, float* position) override;
    void SetBurgers(ZItem* burgers) { m_pItem = burgers; }
};

class ZTeskerPutDownBurgers : public ZTeskerCarryAction {
public:
    static constexpr uint32_t kId = 0x10000042;
    static constexpr const char* kAnimName = "/_Special/Burger_Plade_Down";
    static constexpr float kWeight = 2.0f;

    ZTeskerPutDownBurgers();
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override;
    void CalcTeskerPosAndOrientation(float* matrix, float* position) override;

    ZGEOM* m_pSpot = nullptr;
    float m_fSavedWeight = 1.0f;

private:
    bool m_bWeightSet = false;
};

// Where the player stands to reach a thing facing along `facing` at `pos`: the facing turned
// toward him, `distance` out along it, at his height; the matrix faces along it.
void TeskerCarryDestination(const float* facing, const float* pos, const float* playerPos, float distance,
                            float* matrix, float* position);
