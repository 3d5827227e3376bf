// ZTK3ItemBomb: the game's bomb, a game weapon armed by message ("TK3ExplodeBomb") that explodes
// after its template's delay, or at once ("TK3ExplodeBombNoDelay", or a bullet hitting it). The
// explosion hides it, gathers up to 30 targets (bodies and geoms with an "ExplosionController"
// event) nearest first and damages three of them a frame by the template's falloff. Everything
// it keeps is saved, so a saved explosion resumes. Main thread only.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "game/player/items/tk3itemweapon.h"

#include <cstdint>

class ZROOM;
class ZTK3ItemTemplateBomb;

class ZTK3ItemBomb : public ZTK3ItemWeapon {
public:
    using ZTK3ItemWeapon::ZTK3ItemWeapon;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // A saved target count above the table or a next target beyond it is refused (one line);
    // the explosion then has nothing left to process.
    bool PostLoad(ISerializerStream& stream) override;
    // Class calls 32 and 16: the countdown and the blast run in the frame update.
    void ClassInit() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    bool SetState(ITEMSTATE state, CCom* values) override;

    // The game bomb template, or null.
    ZTK3ItemTemplateBomb* GetBombTemplate();
    // Arms the countdown (ignored once armed or exploded).
    void Arm();
    // Explodes now (ignored once exploded); `byShot` drops it from the player's armed bombs.
    void ExplodeNow(bool byShot);
    void Explode();
    void UpdateExplosion();
    // The blast reaches a target in one of the rooms given, or one a world line test from the
    // bomb hits first.
    bool Reaches(ZGEOM* target, const float* from, const float* to, ZROOM* const* rooms, unsigned roomCount);
    // The damage the blast does at distance d (0 at or beyond the outer radius).
    float DamageAt(float d);
    // Damages the target the line reaches; false when it is out of range.
    bool ApplyDamage(ZGEOM* target, const float* from, const float* to);
    // Sends the target a damage record ("ProjectileHit", kind 7, the amount, this bomb as weapon
    // and attacker); a body is hit at a random bone.
    void ProjectileHitEvent(float damage, ZGEOM* target, const float* from, const float* to);
    void SendDamageShatter(ZGEOM* geom, const float point[3]);
    void ActivateEffect();
    // The trigger line goes ("RemoveTriggerLine" to itself).
    void RemoveTriggerLine();
    // The geom the bomb was placed on hears "ShowPlaceBombAction" and is forgotten.
    void ForgetPlacement();
    // Adds a target while there are fewer than kMaxTargets; false when full or null.
    bool AddTarget(ZGEOM* geom);
    void SortTargetsByDistance();

    static constexpr uint32_t kMaxTargets = 30;
    static constexpr int kTargetsPerFrame = 3;
    static constexpr int32_t kEventCameraTicks = 4096;

    uint8_t m_bExploded = 0;
    uint8_t m_bExploding = 0;
    uint8_t m_bArmed = 0;
    uint32_t m_nTargets = 0;
    ZGEOMREF m_aTargets[kMaxTargets];
    uint32_t m_iNextTarget = 0;
    TIMETYPE m_tExplosionTime;
    uint32_t m_lUnknown = 0;
    REFTAB32 m_UnknownTable;
    ZGEOMREF m_rNotifyGeom;
    uint32_t m_lEventCamera = 0;
    TIMETYPE m_tEventCameraOpened;
    // The spot the bomb was placed at (the context check's bomb-placing geom), or none.
    ZGEOMREF m_rPlacedOn;
    // The damages the last processed targets were given (for the mission's bookkeeping).
    float m_fLastDamage = 0.0f;

    static constexpr unsigned kClass = 1049680;
    static const RTP::ZPropertyInfo Info;
};
