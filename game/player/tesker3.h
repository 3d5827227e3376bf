// ZTesker3: the game's player character. For now only what the actions and the visibility
// service need of it: it joins the scene's action controller as an evaluator at its second class
// initialisation, finds every action the controller hands it within reach, keeps the last action
// handed to it, and is a seeable of the player's kind from its last class initialisation on. It
// also keeps what the characters who see it read: its two visibility words, its vision-range
// multiplier and view flags, and who inspects it now. Its input, inventory, weapons, closets,
// camera views and movement are not here yet.
#pragma once

#include "engine/actors/player.h"
#include "engine/foundation/reftab.h"

class ZTesker3 : public ZPlayer {
public:
    using ZPlayer::ZPlayer;

    KVN_GEOM_CLASS_IDENTITY()

    ~ZTesker3() override;

    void ClassInit() override;
    void ClassInit2() override;
    void PostClassInit() override;
    // Through a scope or binoculars only door and elevator-button actions are within reach;
    // otherwise every action within the controller's nearest section is (the rules per action
    // type are not here yet).
    bool CanOperateObject(ZAction* action) override;
    void OperateObject(ZAction* action) override { m_pLastOperated = action; }
    // The player character's death (a car running the player over passes true, false); for now
    // it only marks the character dead: no death sequence, camera or level failure yet.
    using ZPlayer::Die;
    virtual void Die(bool, bool) { m_bDead = true; }
    bool IsDead() override { return m_bDead; }
    // Whether shots start at the scope camera: the camera routine is in its scope (3) or
    // binocular (9) mode. The character has no scope flag of its own yet.
    virtual bool IsInScopeMode();

    // The disguise worn now and the player's own suit: the group "TeskerTemplate" beside the
    // player's group, found at class initialisation (no disguise class and no changing yet).
    // The difficulty's lock-picking time multiplier ("LockPickTimeMultiplier").
    float m_fLockPickTimeMultiplier = 1.0f;

    ZGEOM* m_pCurrentOutfit = nullptr;
    ZGEOM* m_pDefaultOutfit = nullptr;

    // Characters start and end inspecting the player: the player keeps who inspects it and
    // hands the inspection to the cloth tracker on its geom, when it has one.
    virtual void OnStartInspection(unsigned long actor);
    virtual void OnEndInspection(unsigned long actor);
    // The dress quality of what the player wears: a disguise definition's own, eQualityTesker
    // for his own suit, -1 for nothing (tesker3disguise.cpp).
    int GetDressQuality() const;
    // A custom security zone tells the player he is inside it (every frame) or has left it; the
    // zone flags he stands in now, and the flags of his room (rooms do not set them yet).
    virtual void OnEnterCustomSecurityZone(uint32_t zone, ZGEOM* geom);
    virtual void OnLeaveCustomSecurityZone(uint32_t zone, ZGEOM* geom);
    uint32_t m_lCurrentZone = 0;
    uint32_t m_lRoomZone = 0;
    // What frisk points and metal detectors test: the suitcase he carries (0: none; a carried
    // suitcase is always his own here), the items of his two hand slots, and the accessory
    // geoms he wears (no hands, carrying or dressing yet sets them).
    virtual bool IsCarryingSuitcase(bool /*ownOnly*/) const { return m_rSuitcase != 0; }
    // Seers are told of him again (the visibility service refreshes on its own pass yet).
    virtual void SendObjectVisibleUpdate() {}
    unsigned long m_rSuitcase = 0;
    unsigned long m_rHandItems[2] = {};
    REFTAB m_WornAccessories{4, 0};
    // Whether a weapon can be kept out of sight (no weapon can yet), and whether the fibre wire
    // in hand is pulled tight (never yet).
    virtual bool IsHideableWeapon(ZItem*) { return false; }
    virtual bool IsFiberwireTightened() { return false; }
    // Whether the player sees through its own eyes in a view (never yet).
    virtual bool IsFirstPersonCamera(int, bool) { return false; }
    using ZLNKWHANDS::IsFirstPersonCamera;

    // Visibility words the characters copy into what they report of the player.
    enum : uint32_t {
        kVisMovingCarefully = 0x10000,
        kVisRunning = 0x20000,
        kVisPickingLock = 0x100000,
        kVisSneaking = 0x800000,
        kVisWeaponsForbidden = 0x2000000,
    };
    uint32_t m_lVisibility[2] = {};
    float m_fVisionRangeMultiplier = 1.0f;
    uint8_t m_ViewFlags = 0;
    REFTAB m_Inspectors{8, 0};
    ZAction* m_pLastOperated = nullptr;
    bool m_bDead = false;
    // The death sequence runs (cut sequences do not start meanwhile).
    bool m_bDeathSequence = false;
    // The player's camera-mode controller, when it has one.
    class ZTK3Camera* m_pCameraController = nullptr;

    static constexpr int kCameraModeScope = 3;
    static constexpr int kCameraModeBinoculars = 9;
    static constexpr unsigned kClass = 0x200401;
};
