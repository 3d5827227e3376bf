// The player's device and object actions: a switch, button or lever; a locked door opened
// with its key; a knock on a door; fluid poured over a device; a poisoned drink; a laptop; a
// gas valve; a tape taken; a utility box wrecked; a weight dropped on someone. Each brings the
// player to a stand point beside its object during the first frames of one animation, reacts
// to the animation's callbacks and ends with the animation or at a callback.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZItem;
class ZLNKWHANDS;
class ZMatPosAnim;

namespace TeskerDeviceTools {
// Before the object's front at a distance: orientation along minus its facing row, the
// player's own height.
void FrontOf(ZGEOM* target, float distance, const float* player, float* matrix, float* position);
// One unit out along the door's facing row, oriented along it (the knock).
void KnockAt(ZGEOM* door, const float* player, float* matrix, float* position);
// Around a valve: 63 out toward the player and 5 to his left.
void AroundValve(ZGEOM* valve, const float* player, float* matrix, float* position);
}  // namespace TeskerDeviceTools

// Shared by the ten: the animation that Execute started ends the action when asked.
class ZTeskerDeviceAction : public ZTeskerAction {
public:
    explicit ZTeskerDeviceAction(uint32_t id) : ZTeskerAction(id) {}
    bool AnimEndOfOwn(Animation::ActiveAnimation* layer) const
    {
        return layer && m_pStarted && layer == m_pStarted;
    }

protected:
    // Starts the animation on the player and keeps its layer; controls off when asked.
    Animation::ActiveAnimation* Start(Animation::Header* anim, unsigned mode, bool controlsOff);
    Animation::ActiveAnimation* StartSegment(Animation::Header* anim, float start, float end, bool controlsOff);
    void GiveControlsBack();
    void ForceThirdPerson();
    void ReleaseThirdPerson();
    void Injecting(bool on);
    Animation::ActiveAnimation* m_pStarted = nullptr;
    bool m_bControlsOff = false;
    bool m_bThirdPerson = false;
    bool m_bInjectingSet = false;
};

class ZTeskerActionUseSwitch : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x10000024;
    ZTeskerActionUseSwitch(uint32_t id, ZLNKWHANDS* hands) : ZTeskerDeviceAction(id), m_pHands(hands) {}
    const char* Name() const override { return "ZTeskerActionUseSwitch"; }
    bool Execute() override;
    bool CallBack() override;
    // Without a meta key 5 the switch still ends with its animation.
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return AnimEndOfOwn(layer) && !m_bCallsBack; }
    bool CalculateDestPosAndOrientation(float* matrix, float* position);
    // The animation and distances a context-action kind (43, 49, 50) gives; false for others.
    bool SetupForKind(int kind);
    ZGEOM* m_pTarget = nullptr;
    float m_fDistance = 100.0f;
    float m_fSideOffset = 0.0f;
    bool m_bMirrored = false;
    bool m_bOperate = false;
    ZLNKWHANDS* m_pHands;
    Animation::Header* m_pAnim = nullptr;
    bool m_bCallsBack = false;
};

class ZTeskerUnlockDoor : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x1000002a;
    explicit ZTeskerUnlockDoor(uint32_t id) : ZTeskerDeviceAction(id) {}
    const char* Name() const override { return "ZTeskerUnlockDoor"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override { GiveControlsBack(); }
    bool CalcTeskerPosAndOrientation(float* matrix, float* position);
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pDoor = nullptr;
    uint8_t m_bCanUnlock = 0;
};

// Knock, fluid and poison: one animation and nothing else.
class ZTeskerActionKnockOnDoor : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x10000043;
    explicit ZTeskerActionKnockOnDoor(uint32_t id) : ZTeskerDeviceAction(id) {}
    const char* Name() const override { return "ZTeskerActionKnockOnDoor"; }
    bool Execute() override;
    bool CallBack() override { return true; }
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return AnimEndOfOwn(layer); }
    void Terminate() override { GiveControlsBack(); }
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pDoor = nullptr;
};

class ZTeskerActionPourFluidOverDevice : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x1000002e;
    explicit ZTeskerActionPourFluidOverDevice(uint32_t id) : ZTeskerDeviceAction(id) {}
    bool Execute() override;
    bool CallBack() override { return true; }
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return AnimEndOfOwn(layer); }
    void Terminate() override { GiveControlsBack(); }
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pDevice = nullptr;
    ZItem* m_pFluid = nullptr;
};

class ZTeskerActionPoisonBottle : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x10000046;
    explicit ZTeskerActionPoisonBottle(uint32_t id) : ZTeskerDeviceAction(id) {}
    bool Execute() override;
    bool CallBack() override { return true; }
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return AnimEndOfOwn(layer); }
    void Terminate() override { GiveControlsBack(); }
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pTarget = nullptr;
};

class ZTeskerUseComputer : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x10000036;
    static constexpr float kShortEnd = 69.0f;
    explicit ZTeskerUseComputer(uint32_t id) : ZTeskerDeviceAction(id) {}
    bool Execute() override;
    bool CallBack() override { return true; }
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return AnimEndOfOwn(layer); }
    void Terminate() override { GiveControlsBack(); }
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pComputer = nullptr;
    bool m_bFullAnim = true;
};

class ZTeskerOpenGas : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x10000035;
    explicit ZTeskerOpenGas(uint32_t id) : ZTeskerDeviceAction(id) {}
    const char* Name() const override { return "ZTeskerOpenGas"; }
    bool Execute() override;
    bool CallBack() override { return true; }
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return AnimEndOfOwn(layer); }
    void Terminate() override;
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pValve = nullptr;
    ZGEOM* m_pActor = nullptr;
    uint16_t m_msgActor = 0;
    uint32_t m_rSoundGeom = 0;
    bool m_bSoundOn = false;
};

class ZTeskerActionStealTape : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x1000003f;
    static constexpr float kFirst = 90.0f;
    static constexpr float kLast = 135.0f;
    explicit ZTeskerActionStealTape(uint32_t id) : ZTeskerDeviceAction(id) {}
    bool Execute() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return AnimEndOfOwn(layer); }
    void Terminate() override;
    ZGEOM* m_pTarget = nullptr;
    Animation::Header* m_pAnim = nullptr;
};

class ZTeskerBreakUtilBox : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x10000027;
    explicit ZTeskerBreakUtilBox(uint32_t id) : ZTeskerDeviceAction(id) {}
    const char* Name() const override { return "ZTeskerBreakUtilBox"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override;
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pBox = nullptr;
    int32_t m_iCounter = 0;
    ZMatPosAnim* m_pLidAnim = nullptr;
    ZGEOM* m_pLid = nullptr;
    bool m_bAntenna = false;
};

class ZTeskerDropWeight : public ZTeskerDeviceAction {
public:
    static constexpr uint32_t kId = 0x10000025;
    explicit ZTeskerDropWeight(uint32_t id) : ZTeskerDeviceAction(id) {}
    const char* Name() const override { return "ZTeskerDropWeight"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override;
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pVictim = nullptr;
    ZItem* m_pWeight = nullptr;
    int32_t m_iCounter = 0;

private:
    bool m_bCollisionOff = false;
};
