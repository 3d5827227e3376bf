// The hand item actions of a body with hands: take an item out (get), put it away, pick it up
// from the world, drop it, swap the two hands' items, reload a weapon and chamber a round. Each
// plays one animation and does its work in a callback at a frame of it or when the hand's IK
// target arrives; all live in the link-action pool.
#pragma once

#include "engine/actors/lnkaction.h"

#include <cstdint>

class ZIKHAND;
class ZItem;
class ZItemTemplateWeapon;
class ZItemWeapon;
class ZLNKWHANDS;
namespace Animation {
struct Header;
}

// Hand action ids.
enum : uint32_t {
    kHandPickupLeft = 3,
    kHandPickupRight = 4,
    kHandPutLeft = 5,
    kHandPutRight = 6,
    kHandGetLeft = 7,
    kHandGetRight = 8,
    kHandDropLeft = 9,
    kHandDropRight = 10,
    kHandSwap = 11,
    kHandReloadLeft = 12,
    kHandReloadRight = 13,
    kHandChamberRight = 14,
    kHandChamberLeft = 15,
};

// The frame of the first meta key of the animation with that value, or -1.
float GetMetaFrameNr(Animation::Header* animation, uint32_t value);

class ZActionGetItem : public ZLnkAction {
public:
    ZActionGetItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* getItem,
                   Animation::Header* getWeapon, bool mirror);
    bool Execute() override;
    bool CallBack() override;
    const char* Name() const override { return "ZActionGetItem"; }
    bool AnimEnd(Animation::ActiveAnimation* layer) override;
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void SetItem(ZItem* item) { m_pItem = item; }

    ZItem* m_pItem = nullptr;
    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pHand;
    bool m_bMirrorLHandAnims;
    Animation::Header* m_pAnimGetItem;
    Animation::Header* m_pAnimGetWeapon;
    int32_t m_SequenceID = -1;
};

class ZActionPutItem : public ZLnkAction {
public:
    ZActionPutItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* putItem,
                   Animation::Header* putWeapon, bool mirror);
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    const char* Name() const override { return "ZActionPutItem"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pHand;
    Animation::Header* m_pAnimPutItem;
    Animation::Header* m_pAnimPutWeapon;
    bool m_bMirrorLHandAnims;
    float m_fHideItemFrame = 0.0f;
    Animation::ActiveAnimation* m_pActiveAnim = nullptr;
};

class ZActionPickupItem : public ZLnkAction {
public:
    ZActionPickupItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* pickup);
    bool Execute() override;
    bool CallBack() override;
    // A pick-up ended before the hand arrived leaves no callback behind on the hand's target.
    void Terminate() override;
    const char* Name() const override { return "ZActionPickupItem"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void SetItem(ZItem* item) { m_pItem = item; }
    // The frames of the pick-up animation for an item `d` units below the pelvis.
    static void SegmentFor(float d, float& start, float& end);

    ZItem* m_pItem = nullptr;
    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pHand;
    Animation::Header* m_pAnimPickupItem;
};

class ZActionDropItem : public ZLnkAction {
public:
    ZActionDropItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* drop);
    bool Execute() override;
    bool CallBack() override;
    const char* Name() const override { return "ZActionDropItem"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pHand;
    Animation::Header* m_pAnimDropItem;
};

class ZActionSwapItems : public ZLnkAction {
public:
    ZActionSwapItems(uint32_t id, ZLNKWHANDS* actor, Animation::Header* swap);
    bool Execute() override;
    bool CallBack() override;
    const char* Name() const override { return "ZActionSwapItem"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pFirstHand;
    ZIKHAND* m_pSecondHand;
    Animation::Header* m_pAnimSwapItems;
};

class ZActionReloadItem : public ZLnkAction {
public:
    enum : int { kRevolver, kPistol, kSubMachineGun, kRifle, kPumpgun, kShotgun, kRPG, kReloadAnims };

    // `anims` in the order above.
    ZActionReloadItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* const (&anims)[kReloadAnims],
                      bool mirror);
    ZActionReloadItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* animation, bool mirror);
    bool Execute() override;
    bool Update() override;
    void Terminate() override;
    const char* Name() const override { return "ZActionReloadItem"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    virtual Animation::Header* GetReloadAnim(ZItemTemplateWeapon* weaponTemplate);
    // 1 revolver, 2 pistol, 3 sub-machine gun, 4 rifle, 5 shotgun, 6 pumpgun, 7 RPG; 0 else.
    virtual unsigned GetReloadAnimId(Animation::Header* animation);
    virtual Animation::Header* GetReloadAnimFromId(unsigned id);
    virtual float GetStartTime() { return m_fReloadStartTime; }
    virtual ZIKHAND* GetHand() { return m_pHand; }
    virtual ZLNKWHANDS* GetActor() { return m_pActor; }

    // Frames of the meta keys 1 and 2 of the current animation, in seconds (both 0 without).
    void SetSingleLoadStartEnd();
    void ReloadWeapon(ZItemWeapon* weapon, int n);
    bool WeaponReloaded(ZItemWeapon* weapon);
    // Fills the magazine as far as the store allows and ends.
    void Finish(ZItemWeapon* weapon);

    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pHand;
    Animation::Header* m_aAnims[kReloadAnims];
    Animation::Header* m_pCurrentReloadAnim = nullptr;
    float m_fReloadStartTime = 0.0f;
    float m_fCycleTime = 0.0f;
    float m_fSingleLoadTimeStart = 0.0f;
    float m_fSingleLoadTimeEnd = 0.0f;
    bool m_bMirrorAnim;
    bool m_bFinishInNextCycle = false;
    bool m_bFinishCycle = false;
};

class ZActionChamberItem : public ZLnkAction {
public:
    enum : int { kGun, kRifle, kPumpgun, kShotgun, kRPG, kGrenade, kChamberAnims };

    ZActionChamberItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand,
                       Animation::Header* const (&anims)[kChamberAnims]);
    bool Execute() override;
    bool Update() override;
    const char* Name() const override { return "ZActionChamberItem"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    // Chambers, announces "ChamberDone" and ends (false).
    bool ChamberWeapon(ZItemWeapon* weapon);

    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pHand;
    Animation::Header* m_aAnims[kChamberAnims];
    Animation::Header* m_pCurrentChamberAnim = nullptr;
    float m_fChamberStartTime = 0.0f;
};

// Saved forms shared by the actions: the hand as "handID" (1 right, 2 left, 0 neither) and the
// active animation as its index among the actor's layers ("activeAnimIndex", -1 none).
void SaveLnkActionHand(ISerializerStream& stream, bool saving, ZLNKWHANDS* actor, ZIKHAND*& hand);
void SaveLnkActionActiveAnim(ISerializerStream& stream, bool saving, ZLNKWHANDS* actor,
                             Animation::ActiveAnimation*& layer);
