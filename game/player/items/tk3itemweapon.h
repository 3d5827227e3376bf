// ZTK3ItemWeapon: the game's weapon item. It builds up recoil as rounds are fired and lets it
// decay, picks its shot sound and noise by its template's silencer kind, keeps the magazine and
// shell events of a reload in frame order, names its bloody variant and whether metal detectors
// find it, and keeps what a reload cycle sets on it (the frame its shell-ejection animation
// restarts from and the time its reload sound was last played for). Playing the animations and
// sounds and throwing out the magazines and shells are not done yet. Main thread only.
#pragma once

#include "engine/objects/itemweapon.h"
#include "game/player/items/tk3itemtype.h"

#include <cstdint>

class ZLNKOBJ;
class ZTK3ItemTemplateWeapon;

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

    // The ground object (the first child called "Ground*") as a body, or null; looked up when
    // it is not known yet.
    ZLNKOBJ* GetGround();

    // The game weapon template, or null.
    ZTK3ItemTemplateWeapon* GetTK3WeaponTemplate() const;
    virtual ETK3ItemType GetTK3ItemType();
    virtual bool IsDetectable() { return true; }
    // The fibre wire and the syringes.
    bool IsUndetectable();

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
    // Removes and answers the next event whose frame is not later than frame; -1 when none.
    int PopMetaKeyEvent(float frame);

    virtual void SetShellAnimFrameNr(float frame) { m_fShellAnimFrame = frame; }
    virtual void PlayReloadSound(float time)
    {
        m_fReloadSoundTime = time;
        ++m_iReloadSounds;
    }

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
    int32_t m_lPendingEvents = 0;
    int32_t m_alEventCode[kMaxPendingEvents] = {};
    float m_afEventFrame[kMaxPendingEvents] = {};

    float m_fShellAnimFrame = -1.0f;
    float m_fReloadSoundTime = -1.0f;
    int m_iReloadSounds = 0;

    static constexpr unsigned kClass = 1049643;
    static const RTP::ZPropertyInfo Info;
};
