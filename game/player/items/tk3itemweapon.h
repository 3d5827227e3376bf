// ZTK3ItemWeapon: the game's weapon item. It builds up recoil as rounds are fired and lets it
// decay, plays its shot sounds with the noise its template's silencer kind makes, plays the
// reload, fire, chamber and use animations of its ground object and answers their magazine and
// shell events (throwing out magazines, revolver bullets and shells from its template's pools),
// names its bloody variant and whether metal detectors find it, and hides itself from the
// player's view through a scope. Main thread only.
#pragma once

#include "engine/objects/itemweapon.h"
#include "game/player/items/tk3itemtype.h"

#include <cstdint>

class ZLNKOBJ;
class ZMessageResolver;
class ZTK3ItemTemplateWeapon;
namespace Animation {
class ActiveAnimation;
struct Header;
}

class ZTK3ItemWeapon : public ZItemWeapon {
public:
    using ZItemWeapon::ZItemWeapon;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override;
    // The engine's; a weapon silenced without a noise event makes none; no reload is running.
    void ClassInit2() override;
    // The engine's; the ground object, and the clip bone (a revolver's first bullet).
    void PostClassInit() override;
    // Seen by characters unless a saved game is being restored (it says what was seen); the
    // pickup pistol never is.
    void PostClassInit2() override;

    // The ground object (the first child called "Ground*") as a body, or null; looked up when
    // it is not known yet.
    ZLNKOBJ* GetGround();
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    int AnimCallBackToId(ZAnimCallBack callback) override;
    ZAnimCallBack AnimCallBackFromId(int id) override;
    // Saved games also carry the active weapon animation by its id ("m_pBoneAnimId").
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    // Hidden in the player's view through a scope or binoculars while in the player's right hand.
    bool WantViewPrimHide(int view, bool flag) override;

    // Firing: the engine's shot; held by the player, the recoil builds up; then the shot's sound.
    void FireRound() override;
    void EmptyFire() override;
    // A sound of the template's set as a 3D sound at the holder; the noise kind only while the
    // weapon makes noise. 0 without a sound module or sound.
    uint32_t PlaySound(int index, int noise);
    void ReloadStart() override;
    // Held by the player while the weapons control uses its one-hand reload for the right hand:
    // the weapon plays no reload animation of its own and takes no events from it.
    bool IsPlayerOneHandReload();
    void ReloadEnd() override;
    void ReloadStartActivateAnimation() override;
    void FireRoundActivateAnimation() override;
    virtual void ChamberActivateAnimation();
    virtual void UseItemActivateAnimation();
    // The reload sound again when it is gone (the reload animation's key 500).
    bool ReloadSoundCallback(Animation::ActiveAnimation* layer, float frame, float current, unsigned long argument);
    // The shell of a shot: the first call notes where the shell bone is, the second throws the
    // shell out along its movement and hides the bone.
    bool FireAnimCallback(Animation::ActiveAnimation* layer, float frame, float current, unsigned long bone);
    // A new item of this melee weapon's bloody kind from the scene's weapons group, or null.
    ZItem* GetBloodyVersionOfWeapon();

    // The game weapon template, or null.
    ZTK3ItemTemplateWeapon* GetTK3WeaponTemplate() const;
    virtual ETK3ItemType GetTK3ItemType();
    virtual bool IsDetectable() { return true; }
    // The fibre wire and the syringes.
    bool IsUndetectable();
    // One of a pair of pistols the player holds one in each hand (not saved: the pair is made
    // again from its record).
    bool m_bDualWield = false;

    // A shot: the build-up grows by the recoil per shot (at most 1) and is the current recoil.
    void FireRecoil();
    // Once per update: the build-up decays, the history shifts and the current recoil halves.
    void UpdateRecoil();
    // The recoil vector (horizontal, vertical) of the current recoil, varied at random as the
    // template says; (0, 0) below 2^-13.
    void GetRecoil(float out[2]);

    // The sound index and noise kind of a shot by the template's silencer kind. An unsilenced
    // shot draws once from the system's generator and, one shot in 16, asks for the extra sound
    // (index 8, noise kind 0) too.
    struct SShotSound {
        int m_iIndex;
        int m_iNoise;
        bool m_bExtra;
    };
    SShotSound ShotSound();

    // The kind of the bloody variant of a melee kind, NoType when it has none.
    static ETK3ItemType BloodyKind(ETK3ItemType type);

    // Reload events of the reload animation (codes 11, 12, 13), largest frame first; a sixth is
    // not taken.
    static constexpr int kMaxPendingEvents = 5;
    // Takes the animation's events (frame, code pairs, in order): codes 11-13 only, at most five.
    void InitializeMetaKeyEvents(const float* frames, const int* codes, int count);
    virtual void InitializeMetaKeyEvents(Animation::Header* header);
    // Removes and answers the next event whose frame is not later than frame; -1 when none.
    int PopMetaKeyEvent(float frame);
    // The events due at the active weapon animation's frame.
    virtual void UpdateMetaKeyEvents();
    // The events due at frame: 13 throws the magazine (a revolver's six bullets) out and hides
    // it, 12 shows it, 11 hides it.
    void ProcessMetaKeyEvents(float frame);
    // Shell-by-shell reloads: the shell bone follows the keys at the animation's frame.
    virtual void UpdateReloadShellAnim() { UpdateReloadShellAnimMetaKeys(); }
    virtual void UpdateReloadShellAnimMetaKeys();

    // The reload animation again from frame (a shell-by-shell reload's next shell).
    virtual void SetShellAnimFrameNr(float frame);
    virtual void PlayReloadSound(float time);
    // A previous reload sound goes; the new one starts `time` seconds in.
    void StartReloadSound(float time);

    uint8_t m_bNoise = 1;
    float m_afRecoilHistory[4] = {};
    float m_fRecoil = 0.0f;
    float m_fRecoilDecay = 0.8f;
    float m_fRecoilPerShot = 0.1f;
    float m_fRecoilBuildUp = 0.0f;
    int32_t m_lClipBoneNr = 0;
    int32_t m_lLastShellFrame = 0;
    float m_vClipReference[3] = {};
    bool m_bFlag = false;
    bool m_bReloadInProgress = false;
    bool m_bRevolver = false;
    uint64_t m_rGround = 0;
    uint32_t m_rReloadSound = 0;
    Animation::Header* m_pReloadAnim = nullptr;
    Animation::Header* m_pFireAnim = nullptr;
    Animation::Header* m_pSwapAnim = nullptr;
    Animation::Header* m_pUseAnim = nullptr;
    // The active weapon animation by its sequence id on the ground object (-1: none), so a layer
    // that has ended or been reused is never taken for it.
    int32_t m_lActiveAnimId = -1;
    Animation::ActiveAnimation* GetActiveWeaponAnim();
    int32_t m_lPendingEvents = 0;
    int32_t m_alEventCode[kMaxPendingEvents] = {};
    float m_afEventFrame[kMaxPendingEvents] = {};

    // What the engine's reload action last asked for: the frame a shell restarts the animation
    // from, and how many times the reload sound was started.
    float m_fShellAnimFrame = -1.0f;
    float m_fReloadSoundTime = -1.0f;
    int m_iReloadSounds = 0;

    static constexpr unsigned kClass = 1049643;
    static ZMessageResolver m_msgActivateWire;
    static ZMessageResolver m_msgDeactivateWire;
    static const RTP::ZPropertyInfo Info;
};
