// ZLNKWHANDS: a boned body with two hands (non-player characters and the player). Each hand
// (ZIKHAND) holds one item on a bone and carries the hand's IK target; the body keeps the items
// in reach, its aim target, its speech sound sets and the gesture animations, and saves the
// class-wide damage multipliers with every body.
#pragma once

#include "engine/actors/bonecollision.h"
#include "engine/actors/ctrliklnkobj.h"
#include "engine/scene/animvariation.h"

#include <cstdint>

class REFTAB;
class ZLnkAction;
class ZMessageResolver;
class ZItem;
class ZItemWeapon;
class ZItemTemplate;
class ZSDOwner;
class ZDllSound;
class ZLNKWHANDS;
namespace Animation {
struct ZPoseCollection;
}

class ZIKHAND : public ZTARGET {
public:
    enum : uint8_t { kDetached = 2 };

    explicit ZIKHAND(uint32_t bone);

    using ZTARGET::LoadSave;
    void LoadSave(ZIKLNKOBJ* owner, ISerializerStream& stream, bool saving) override;
    // Attaches a live item (the previous ref is answered) or, with 0 or a dead ref, detaches and
    // places the held item. The same item again changes nothing.
    virtual unsigned long AttachItem(ZIKLNKOBJ* owner, unsigned long ref);
    virtual unsigned long SlipItem(ZIKLNKOBJ* owner) { return AttachItem(owner, 0); }
    virtual ZItem* GetItem() const;
    virtual int GetItemType() const;
    virtual void Reset();
    virtual void SetTarget(ZIKLNKOBJ* owner, const float* matrix, const float* position, float time,
                           ZIKCallBack callback);
    // Puts the item at the bone plus the item offset turned by the bone.
    void PlaceItem(ZIKLNKOBJ* owner, ZItem* item);

    unsigned long m_rItem = 0;
    bool m_bIKItemEnabled = false;
    uint32_t m_lBoneId;
    float m_vItemOffset[3];
    unsigned short m_nHandMessage = 0;
};

class ZLNKWHANDS : public ZCTRLIKLNKOBJ {
public:
    enum : uint8_t { kMaskDialog = 1, kMaskAimDisabled = 2, kMaskAimInPosition = 4 };
    enum : int { kDamageMultipliers = 10 };
    // Bit of the link object's flags word (m_Active) that holds the aim where it is.
    enum : uint32_t { kActiveAimFrozen = 0x400000 };
    // Bone id a position aim target names.
    enum : int { kAimDefaultBone = 4 };
    // Reload animations read from the property stream of saved games, in list order.
    enum : int {
        kGetItem,
        kPickupLeft,
        kPickupRight,
        kSwapItems,
        kReloadRevolverLeft,
        kReloadRevolverRight,
        kReloadPistol,
        kReloadRifle,
        kReloadSmg,
        kReloadShotgun,
        kReloadPumpgun,
        kReloadRpg,
        kReloadOneHanded,
        kAnimHandles
    };

    ZLNKWHANDS(const char* name, ZBaseGeom* record);
    ~ZLNKWHANDS() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadSave(ISerializerStream& stream, bool save) override;
    void ClassInit() override;
    int ClassCommand(unsigned short id, void* data) override;
    void CalcAnimRemapNames() override;
    void Reset() override;
    void UpdateTargets() override;

    virtual void AddNearItem(unsigned long ref);
    virtual void RemoveNearItem(unsigned long ref);
    virtual REFTAB* GetNearItems() const { return m_pNearItems; }
    virtual void OnBoidPushing() {}
    virtual void OnBoidPushed() {}
    // Lets the item go from the hand that holds it and drops it into the world.
    virtual void LetItemFall(ZItem* item);
    virtual bool ShowReloadAnim(ZItemWeapon*) { return true; }
    virtual bool ShowChamberAnim(ZItemWeapon*) { return true; }
    virtual bool OnlyVerticalAim() { return false; }
    // Bit 0: the first, bit 1: the second hand attacher holds its bones instead of animating them.
    virtual int8_t DontAnimateAttachers() { return 0; }
    virtual bool IsFirstPersonCamera() { return false; }
    virtual float GetCombatStrength() { return 0.0f; }
    // Left to the bodies that use them: each logs once and answers 0 here.
    virtual int GetAmmoFor(ZItemWeapon* weapon);
    virtual void SetAmmoFor(ZItemWeapon* weapon, int count);
    virtual void UpdateItemActions();
    virtual bool CallBackItemAction();
    virtual bool ControlUseTwo(unsigned long first, unsigned long second);
    virtual bool ControlUseOneExtra(unsigned long item);
    virtual int GetPickupAction(ZItem* item);
    virtual void SetDamageMultForBone(int part, float value);

    // Aiming. The aim target keeps a geom (with a bone) or a world position; every frame
    // UpdateAimTarget turns it into the aim point of the pose, the weapons' target and the
    // aim animation layer, and lets the recoil decay.
    virtual void SetAimTarget(const float* position, float time, ZIKCallBack callback);
    // `position` is in the body's frame; a geom ref of 0 aims at that position.
    virtual void SetAimTarget(unsigned long geom, const float* position, float time, ZIKCallBack callback,
                              int bone);
    virtual void RemoveAimTarget(float time, ZIKCallBack callback);
    virtual void FreezeAimTarget();
    virtual void DisableAim();
    virtual void EnableAim();
    // The aim point in world space: the target geom's bone point (the caller's vector its
    // offset in the bone's frame), else the stored position; false with neither.
    virtual bool GetAimTarget(float* point);
    virtual bool GetAimTarget(unsigned long* ref) const;
    virtual unsigned long GetAimTarget() const;
    virtual bool IsAiming() const { return m_AimTarget.IsEnabled(); }
    // Answers whether the aim is in position.
    virtual bool UpdateAimTarget();
    // The dual-hold animation for two handguns of one type (the outs are left for subclasses).
    virtual Animation::Header* GetAimAnim(Animation::Header** animation, uint32_t* flags);
    virtual void SetAimAnimPrc(float) {}
    virtual void FireShotNotify();
    virtual bool CheckRHandFireTarget();
    virtual ZGEOM* GetRHandFireTarget();
    // A point in the frame of bone `bone` (low byte) of a body, else of the geom, to world.
    static void CalcAimTarget(ZGEOM* geom, float* point, uint32_t bone);

    // Hits and damage.
    virtual const char* GetAnimNameFromCollision(SIKBoneCollision* collision, bool big, ZItemTemplate* weapon);
    virtual void SetHitAnimation(const char* name) { m_pHitAnimation = name; }
    virtual void SetHitAnimHandle(ZAnimVariationHandle handle) { m_HitAnimHandle = handle; }
    // 0 the right foot, 1 the left foot, anything else the body itself (with foot dust).
    virtual void PlayFootStep(int side);
    // A material descriptor's "SoundMaterial" (the database reads descriptors 0 and 1 from its
    // first row, n from row n - 1), or 0.
    static int32_t FootStepSoundMaterial(uint32_t descriptor);
    // The step sound the audio mapping gives `material`, placed by the parent group in its own
    // frame at the world point (matrix, position), with the step event when it is switched on.
    void AddFootStepSoundToGroup(ZDllSound* module, int32_t material, float* matrix, float* position);
    // The class-wide multiplier of a body part (0 to 9); the default one for any other part.
    static float GetDamageMultForBone(int part);

    // Item use (messages the body sends to itself) and the default hand decisions.
    ZLnkAction* CreateLnkAction(uint32_t id) override;
    virtual void SetAimInPosition(bool on);
    // 0.8 to 1.2, drawn anew each time.
    virtual float GetDrawWeaponSpeed();
    // Creates hand action `id` (3 to 15) with the item for pick-up and get, and runs it; false
    // when it was not made or was refused.
    virtual bool AddAction(uint32_t id, unsigned long itemRef);
    // Loads the weapon from the body's store at once, without animation.
    virtual void ReloadItem(ZItem* item);
    // 0: no pick-up; else the pick-up plan 1 to 7.
    virtual int ControlPickup(ZItem* item);
    virtual bool ControlUseOneAlone(unsigned long item);
    virtual bool ControlDrop(ZItem* item);
    bool IsItemMessage(unsigned short id) const;
    // Acts on an item message (its data a value store); true when the message also goes to the
    // geom's own handler (no item template found).
    bool HandleItemMessage(unsigned short id, void* data);
    // Runs the hand actions of pick-up plan 1 to 7 for the item (`onTheLeft`: the item lies on
    // the body's left, beyond its pelvis in x).
    void RunPickupPlan(ZItem* item, int plan, bool onTheLeft);
    virtual void UseItem(ZItem* item, int type);
    virtual void DropItem(ZItem* item);
    virtual void PickupItem(ZItem* item);
    virtual void Reload(ZItem* item);
    virtual void Chamber(ZItem* item);
    // Releases the item into the world at the farthest collision-free spot between the body's
    // centre and where the item is, and gives it a rigid body when `physics` is set.
    virtual void PerformDrop(ZItem* item, bool physics, bool extra);
    // The group a dropped item lies in: the nearest group around the body that does not move
    // (the body's own moving group would carry the item along with him), else its parent.
    ZGROUP* DropGroup() const;
    // The axis-aligned box around the half-size box at two poses: its centre and half size.
    static void CreateAAColiBox(const float* matrixA, const float* positionA, const float* matrixB,
                                const float* positionB, const float* halfSize, float* outCentre, float* outHalfSize);

    virtual ZIKHAND* GetRHand() { return &m_RightHand; }
    virtual ZIKHAND* GetLHand() { return &m_LeftHand; }
    virtual ZItem* GetLHandItem() { return m_LeftHand.GetItem(); }
    virtual ZItem* GetRHandItem() { return m_RightHand.GetItem(); }
    virtual ZItemWeapon* GetLHandWeapon();
    virtual ZItemWeapon* GetRHandWeapon();
    virtual int GetRHandItemType() { return m_RightHand.GetItemType(); }
    virtual int GetLHandItemType() { return m_LeftHand.GetItemType(); }
    virtual void SetRHandItemState(uint32_t state);
    virtual void SetLHandItemState(uint32_t state);
    virtual void AttachItemToHand(ZIKHAND* hand, unsigned long ref);
    virtual unsigned long AttachRHandItem(unsigned long ref) { return m_RightHand.AttachItem(this, ref); }
    virtual unsigned long AttachLHandItem(unsigned long ref) { return m_LeftHand.AttachItem(this, ref); }
    virtual void SetDialog(bool on);
    virtual bool GetDialog() const { return (m_Mask1 & kMaskDialog) != 0; }
    virtual void DialogListen(int n);
    virtual void DialogTalk(int n);
    virtual void SlipRHandItem();
    virtual void SlipLHandItem();
    virtual void ForceLHandItem(ZItem* item, bool immediate);
    virtual void ForceRHandItem(ZItem* item, bool immediate);
    virtual void DestroyRHandItem();
    virtual void DestroyLHandItem();
    virtual void EmptyHands();
    virtual void SetLHandIKTarget(const float* matrix, const float* position, float time, ZIKCallBack callback);
    virtual void SetRHandIKTarget(const float* matrix, const float* position, float time, ZIKCallBack callback);
    virtual void RemoveLHandIKTarget(float time, ZIKCallBack callback);
    virtual void RemoveRHandIKTarget(float time, ZIKCallBack callback);

    // Speech: the speech set's sound for an enum index, played at the head (0 without a sound
    // module or sound).
    virtual uint32_t PlaySpeech(int index, int parameter, bool flag);
    virtual uint32_t PlaySpeechResource(uint32_t sound, int parameter);
    void StopSpeech(bool removeTargets);
    bool IsSpeechPlaying() const;
    // The lip pose of a speaking sound: started when the sound's meta stream is ready and holds
    // lip data, stopped when that sound stops (both only with a sound module).
    void StartSpeechPose(uint32_t soundRef);
    void StopSpeechPose(uint32_t soundRef);

    // Half the weight of each active pose of the pose animation (weight below 5, pose name at
    // most 125) goes to the pose's weight slot in `poses`.
    virtual void GetPoseEffects(float* weights, const Animation::ZPoseCollection& poses);

    // Bit 0 the left, bit 1 the right attach record: Get copies the record into the skeleton's
    // entry of the hand's item bone, Set copies the entry into the record (only for bones the
    // skeleton has).
    void GetAttachBones(unsigned which);
    void SetAttachBones(unsigned which);
    // The bodies with hands whose records lie in the oriented box (dynamic geoms), at most
    // end - out of them; answers their number.
    static int GetListOfLWHObjectsWithinBox(ZLNKWHANDS** out, ZLNKWHANDS** end, const float* matrix,
                                            const float* position, const float* size);

    void OnMoving();
    void OnMoved();
    void UpdateVisibilityPosition();
    // Clears the shared-animation flag and puts the class-wide values back (engine restart).
    static void StaticReset();

    float m_fLastUpdatedPosition = 0.0f;
    bool m_bInMotion = false;
    float m_aLeftAttach[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    float m_aRightAttach[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    uint32_t m_rSpeechSound = 0;
    ZSDOwner* m_pSpeechSet = nullptr;
    ZSDOwner* m_pSecondSet = nullptr;
    float m_fSpeechVolumeOffset = 0.0f;
    bool m_bFootStepSoundsEnabled = false;
    bool m_bFootStepEventsEnabled = false;
    uint32_t m_lFootStepEvent = 0;
    int32_t m_ContactMaterialDescID = 1;
    uint32_t m_rMaterial = 0;
    void* m_pCutSequence = nullptr;
    float m_fRecoil = 0.0f;
    const char* m_pHitAnimation = nullptr;
    ZAnimVariationHandle m_HitAnimHandle;
    ZAnimVariationHandle m_aAnimHandles[kAnimHandles];
    ZTARGET m_AimTarget;
    ZIKHAND m_LeftHand;
    ZIKHAND m_RightHand;
    REFTAB* m_pNearItems = nullptr;
    uint8_t m_Mask1 = 0;
    // Set on an item's base geom: the item stays out of the near-item list.
    static constexpr uint32_t kControlNotNear = 0x400;

    static bool bInitializedStaticAnimsZLNKWHANDS;
    static ZAnimVariationHandle m_pPullGunRight, m_pPutItemLeft, m_pPutItemRight, m_pPutGunLeft, m_pPutGunRight,
        m_pDropItemLeft, m_pDropItemRight, m_pAimRHandGuns, m_pChamberGunLeft, m_pChamberGunRight, m_pChamberRifle,
        m_pChamberShotgun, m_pChamberPumpgun, m_pChamberRPG, m_pChamberGrenade;
    static ZAnimVariationHandle m_pListen[2];
    static ZAnimVariationHandle m_pTalk[2];
    static float m_fDmgMultDefault, m_fDmgMultTorso, m_fDmgMultHead, m_fDmgMultFace, m_fDmgMultLeftHand,
        m_fDmgMultLeftArm, m_fDmgMultLeftLeg, m_fDmgMultRightHand, m_fDmgMultRightArm, m_fDmgMultRightLeg;
    static unsigned short s_msgCutSequenceEnd;
    static ZMessageResolver m_msgEnterItemRange;
    static ZMessageResolver m_msgDropItem, m_msgUseItem, m_msgPickupItem, m_msgCanPickupItem, m_msgReloadWeapon;
    static ZMessageResolver m_msgLeaveItemRange;
    static ZMessageResolver m_msgSoundStopped, m_msgNotifyMetaStreamReady;

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 0x200073;
};
