// ZShotActivate ("ShotActivate"): an object that breaks when shot or caught in an explosion. It
// counts the damage of the bullets ("ProjectileHit") and splashes ("ExplosionSplash") that reach
// its geom; once its hit points are used up it activates its replacements (pre-placed geoms, or
// duplicates from a pooling group put where the object stood), throws the flagged parts of them
// into the world, deletes the objects listed for deletion, puts its lamp out and removes itself.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZBaseGeom;
class ZGEOM;
class ZMessageResolver;

class ZShotActivate : public ZBaseConRout {
public:
    ~ZShotActivate() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void PostInit() override;
    void End() override;
    void FrameUpdate() override;
    // May delete its own geom, and with it this event: callers touch nothing after. Always 0.
    int Command(unsigned short id, void* data) override;
    // Called when the object breaks, before its replacements come.
    virtual void OnActivate() {}

    // Adds the geom to (or takes it out of) its room's "RoomShotActivateList", which is made on
    // the first registration. Nothing for a geom outside any room but the scene's root.
    void RegisterObjectWithRoom(bool remove);

    // The level data's ref tables, kept as arrays.
    void SetActivateTable(const REFTAB32& table) { SetArray(m_prActivate, m_nActivate, table); }
    void GetActivateTable(REFTAB32& table) const { GetArray(m_prActivate, m_nActivate, table); }
    void SetDeleteTable(const REFTAB32& table) { SetArray(m_prDelete, m_nDelete, table); }
    void GetDeleteTable(REFTAB32& table) const { GetArray(m_prDelete, m_nDelete, table); }

    bool m_bActivated = false;
    ZGEOMREF m_rNotify;
    uint8_t m_nSplashDelay = 0;
    float m_fHitPoints = 0.0f;
    float m_fMinDamage = 0.0f;
    int32_t m_nActivate = 0;
    unsigned long* m_prActivate = nullptr;
    int32_t m_nDelete = 0;
    unsigned long* m_prDelete = nullptr;

    static ZMessageResolver s_msgProjectileHit, s_msgCanPenetrate, s_msgAdjustSoundGraph, s_msgNotifyDuplicateGeom,
        s_msgActivate, s_msgExplosionSplash, s_msgExplosionSplashDelayed;
    static const RTP::ZPropertyInfo Info;

private:
    static void SetArray(unsigned long*& array, int32_t& count, const REFTAB& table);
    static void GetArray(const unsigned long* array, int32_t count, REFTAB& table);
    void FreeArrays();
    bool ListsOwnGeomForDeletion() const;
    // The broken object's lamp goes out: its flicker ends, its switch forgets it and the first
    // switch of its room checks whether all its lamps are broken.
    void PutOutLamp();
    // One entry of the activation list; `splash` is the triggering splash, or null for a hit.
    void ActivateReplacement(unsigned long ref, ZBaseGeom* hitRecord, const void* splash);
    // Breaks the object; returns false when its own geom went with the deleted objects.
    bool Destroy(ZBaseGeom* hitRecord, const void* splash);
};
