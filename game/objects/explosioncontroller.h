// CExplosionController ("ExplosionController"): an explosive object of the level (gas bottles,
// barrels). Shots ("ProjectileHit") wear down its hit points, or its explode message sets it
// off. The blast then damages up to 30 characters and other explosives around it, three a
// frame, nearest first (an explosive reached goes off in turn), makes the crowd panic, tells the
// level control, leaves a noise for the actors to hear, spawns its effect and swaps geoms when
// it is over. Main thread only.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

struct COLI;
class ZGEOM;
class ZROOM;

class CExplosionController : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // A loaded charge whose hit points are gone or whose geom is inactive stays quiet.
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override {}
    void Init2() override { Reset(); }
    // The geoms shown after the blast are hidden, those hidden after it shown; intact again.
    void Reset() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    void Explode();
    // Deals the blast to at most three more candidates.
    void UpdateExplosion();
    void ExplosionCleanup();
    // Sends a candidate the blast's damage record ("ProjectileHit", kind 7).
    void ProjectileHitEvent(float damage, COLI* coli);
    // What a "ProjectileHit" record takes from the hit points: a blast's amount, else the
    // weapon's damage over the shooter's distance.
    float CalcCausedDamage(const void* record);
    // The damage at distance d from the centre (0 at or beyond the outer radius).
    float DamageAt(float d) const;
    void ActivateEffect();

    static constexpr uint32_t kMaxVictims = 30;
    static constexpr int kVictimsPerFrame = 3;
    static constexpr unsigned kMaxRooms = 32;

    float m_fBlastDamage = 0.0f;
    float m_fInnerRadius = 0.0f;
    float m_fOuterRadius = 0.0f;
    ZGEOMREF m_rEffect;
    ZGEOMREF m_rShowOnExplode;
    REFTAB m_ShowAfter{2, 0};
    REFTAB m_HideAfter{2, 0};
    float m_fHitPoints = 0.0f;
    ZMsg m_msgExplode;
    bool m_bExploded = false;
    bool m_bExploding = false;
    uint32_t m_nVictims = 0;
    // Held as refs and resolved at each use: a candidate may be gone by a later frame.
    ZGEOMREF m_Victims[kMaxVictims];
    int32_t m_nNextVictim = 0;

    // The centre of the explosion being prepared (the candidates' sort); cleared at engine start.
    static float m_vExplosionCenter[3];
    static void StaticReset();

    static const RTP::ZPropertyInfo Info;
};
