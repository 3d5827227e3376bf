// The player's actions on other characters that do not kill: taking the clothes of a body or of
// a clothes bundle (the old clothes are left as a bundle), pushing an actor, and taking and
// releasing a human shield. Actors and bundles are held by ref: one gone meanwhile ends the
// action cleanly.
#pragma once

#include "game/player/actions/teskeraction.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZTK3Actor;
class ZTK3ClothBundle;
class ZTK3TkAs;

class ZTeskerActionChangeClothes : public ZTeskerAction {
public:
    static constexpr const char* kAnimName = "/Movement/Ambient/ChangeClothes";
    static constexpr int kSecondCallBackFrame = 50;
    // Movement bits that end the action once both callbacks came.
    static constexpr uint32_t kMoveBits = 0x1e07f;

    using ZTeskerAction::ZTeskerAction;

    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    void Terminate() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pChangeAnim; }

    // The clothes are taken (first callback); false ends the action.
    virtual bool TakeClothes() = 0;
    // May the change start at all.
    virtual bool CanStart() { return true; }
    // Leaves what the player wears as a bundle at his feet with his accessories and clothes state,
    // registered with the level control.
    void LeaveOwnClothes();

    ZGEOMREF m_rBody;
    Animation::Header* m_pAnim = nullptr;
    ZGEOMREF m_rDisguise;
    ZGEOMREF m_rBundleDisguise;
    uint32_t m_lCallBacks = 0;
    Animation::ActiveAnimation* m_pChangeAnim = nullptr;

private:
    bool m_bControlsOff = false;
    bool m_bGuiOff = false;
    bool m_bStarted = false;
};

class ZTeskerActionChangeClothesFromBody : public ZTeskerActionChangeClothes {
public:
    static constexpr uint32_t kId = 0x10000002;
    static constexpr int kMaxAccessories = 3;

    explicit ZTeskerActionChangeClothesFromBody(ZTK3Actor* body = nullptr, ZTK3TkAs* disguise = nullptr);
    const char* Name() const override { return "ZTeskerActionChangeClothesFromBody"; }
    bool CanStart() override;
    bool TakeClothes() override;
};

class ZTeskerActionChangeClothesFromBundle : public ZTeskerActionChangeClothes {
public:
    static constexpr uint32_t kId = 0x10000001;

    explicit ZTeskerActionChangeClothesFromBundle(ZTK3ClothBundle* bundle = nullptr);
    const char* Name() const override { return "ZTeskerActionChangeClothesFromBundle"; }
    bool TakeClothes() override;
};

class ZTeskerActionPushActor : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000003;
    static constexpr int kLevelBarFighters = 8;

    explicit ZTeskerActionPushActor(ZTK3Actor* target = nullptr);
    const char* Name() const override { return "ZTeskerActionPushActor"; }
    bool Execute() override;
    bool CallBack() override;
    // Clears the pushing flag and the current victim this push set, however it ends.
    void Terminate() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pCurrentAnim; }
    ZTK3Actor* Target() const;

    ZGEOMREF m_rTarget;
    Animation::Header* m_pAnim = nullptr;
    // Passed to the target's OnPushed; it also keeps the player from turning to the target.
    bool m_bFlag = false;
    // 0: the animation's own.
    float m_fAnimSpeed = 0.0f;
    // Each push keeps its own toggle: false until its push has happened.
    bool m_bFirst = false;

private:
    // Set while this push holds the player's pushing flag.
    bool m_bFlagsSet = false;
};

class ZTeskerActionHumanShield : public ZLnkAction {
public:
    static constexpr uint32_t kId = 0x1000000a;
    static constexpr const char* kGrabAnim = "/Human_Shield/Grab";
    // The script message a victim hears when it is taken (no data).
    static constexpr unsigned short kMsgEnterHumanShieldState = 2340;
    static constexpr float kCameraDist = 100.0f;
    static constexpr uint32_t kStatusHumanShield = 0x2000;
    // Sent to a victim let go before the grab finished (no data).
    static constexpr unsigned short kMsgResumeFromZombie = 2353;

    explicit ZTeskerActionHumanShield(ZTesker3* player = nullptr, ZTK3Actor* victim = nullptr);
    const char* Name() const override { return "ZTeskerActionHumanShield"; }
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    void Terminate() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pGrab; }
    ZTK3Actor* Victim() const;
    // Moves the victim to the player's root pose unless the way from its pelvis is blocked.
    void SnapTargetToPos();

    ZGEOMREF m_rVictim;
    Animation::Header* m_pGrabAnim = nullptr;
    ZTesker3* m_pPlayer;

private:
    Animation::ActiveAnimation* m_pGrab = nullptr;
    bool m_bCameraPushed = false;
    bool m_bThirdPersonForced = false;
};

class ZTeskerActionHumanShieldRelease : public ZLnkAction {
public:
    static constexpr uint32_t kId = 0x10000012;
    static constexpr const char* kReleaseAnim = "/Human_Shield/KnockOut";
    // The script message a victim hears when it is knocked out (no data).
    static constexpr unsigned short kMsgActorUnconscious = 2349;

    explicit ZTeskerActionHumanShieldRelease(ZTesker3* player = nullptr);
    const char* Name() const override { return "ZTeskerActionHumanShieldRelease"; }
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pRelease; }
    ZTK3Actor* Victim() const;

    Animation::Header* m_pReleaseAnim = nullptr;
    ZTesker3* m_pPlayer;
    ZGEOMREF m_rVictim;
    uint8_t m_bKnockedOut = 0;

private:
    void KnockOut();
    Animation::ActiveAnimation* m_pRelease = nullptr;
};
