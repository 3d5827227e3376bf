// ZPhysicsBasedAnimated ("ZLNKOBJ_PhysicsBasedAnimated", "PhysicsBasedAnimated"): the event that
// makes a boned object physics-driven. It ties the object to one body of one bone extension of
// the scene's pool, hands them to the object's bone modifier, wakes the body when the object
// moves, lets the player push it, takes projectile hits, grabs and releases, and plays a creak
// when a link folds, a stretch sound rising with strain and a fracture sound. Frame updates run
// only while the object is drawn (camera messages 2054 on, 2053 off). Main thread only.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZBoneExtend;
class ZSDOwner;
struct SBodyFracture;
struct SHitInfo;

// The data of the "Grab" and "Release" messages.
struct SBodyGMR {
    float m_vUnused[3];
    float m_vPoint[3];
    float m_fRadius;
    uint8_t m_bHolding;   // written
    uint8_t m_bUnused;
    uint16_t m_nParticle; // read and written; 0 = search near the point
    float m_fStrain;      // written
};

class ZPhysicsBasedAnimated : public ZBaseConRout {
public:
    enum : uint8_t {
        kActive = 0x01,
        kStartAwake = 0x02,
        kPlayerCollision = 0x04,
        kProjectileHits = 0x08,
        kSoundsSetUp = 0x10,
        kHasExtension = 0x80,
    };
    enum : unsigned short { kMsgNotDrawn = 2053, kMsgDrawn = 2054 };
    enum : int { kCreak = 0, kStretch = 1, kFractureSound = 2 };
    static constexpr uint16_t kNoExtension = 65535;

    struct SSoundEffects {
        enum : uint8_t { kCreaks = 0x01, kStretchSound = 0x02, kFractureSound = 0x04 };
        struct SStretch {
            float m_fLastStrain = 0.0f;
            uint32_t m_rSound = 0;
        };
        struct SDeformSound {
            static constexpr uint16_t kSlots = 3;
            SDeformSound(uint16_t links, uint16_t slots);
            ~SDeformSound();
            SDeformSound(const SDeformSound&) = delete;
            SDeformSound& operator=(const SDeformSound&) = delete;

            uint16_t m_nLinks;
            uint16_t m_nSlots;
            uint8_t* m_pFolded;
            uint32_t* m_pSounds;
        };
        SSoundEffects() = default;
        ~SSoundEffects();
        SSoundEffects(const SSoundEffects&) = delete;
        SSoundEffects& operator=(const SSoundEffects&) = delete;

        uint8_t m_bFlags = 0;
        SStretch* m_pStretch = nullptr;
        SDeformSound* m_pCreak = nullptr;
    };

    ZPhysicsBasedAnimated() = default;
    ~ZPhysicsBasedAnimated() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void End() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void CopyData(ZEventBase*) override {}

    bool ProjectileHit(const SHitInfo* hit);
    bool Fracture(const SBodyFracture* fracture);
    void Grab(SBodyGMR* gmr);
    void Release(SBodyGMR* gmr);
    void Release();
    void Collision();
    // Starts sound enum index soundIndex of the object's sound set at a bone; the sound ref or 0.
    uint32_t PlaySound(int soundIndex, uint16_t bone, bool fromEnum = true);
    void SoundEffects();
    bool Linkage(ZPhysicsBasedAnimated* other, uint16_t bone);
    // The extension (and its body), or null without one.
    ZBoneExtend* BoneExtend(uint16_t* body);

    void SetAwake(const bool& on) { SetFlag(kStartAwake, on); }
    void SetProjectileHit(const bool& on) { SetFlag(kProjectileHits, on); }
    void SetHeroCollision(const bool& on) { SetFlag(kPlayerCollision, on); }

    // Whether a sound ref names a sound that plays (not paused, state playing).
    static bool SoundPlaying(uint32_t ref);

    float m_vLastPos[3] = {};
    uint16_t m_nLinkBone = 0;
    SSoundEffects* m_pSoundEffects = nullptr;
    uint8_t m_bFlags = 0;
    ZSDOwner* m_pSDOwner = nullptr;
    uint16_t m_nExtension = kNoExtension;
    uint16_t m_nBody = 0;

    static const RTP::ZPropertyInfo Info;

private:
    void SetFlag(uint8_t flag, bool on) { m_bFlags = on ? (m_bFlags | flag) : (m_bFlags & ~flag); }
    // The extension when the event has one and the body lies in it.
    ZBoneExtend* Extension();
};
