// ZShatter ("ZGEOM_Shatter", "Shatter"): the event of a breakable object. The intact object is
// an ordinary scene object; its shards are the children of a shard group hidden until the object
// breaks. Breaking hides the object, shows the shards and gives each a rigid body from the one
// shard pool shared by all breakable objects of the scene, thrown by what broke it.
// ZRoomShatterList ("ZROOM_RoomShatterList") lists the breakable objects of a room. Main thread
// only.
#pragma once

#include "engine/animphys/rigidbody.h"
#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZGROUP;
class ZRigidBodyPool;

class ZShatter : public ZBaseConRout {
public:
    enum : uint8_t { kFrozen = 0x01, kShootable = 0x02, kAlignPivot = 0x04, kVital = 0x08 };

    ZShatter();
    ~ZShatter() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void Init2() override;
    int Command(unsigned short id, void* data) override;
    void End() override;

    // Set-up: false (and the event removes itself) when the shard group is no group.
    bool Setup();
    // Takes rigid bodies for up to n shards; the group and the shards left without one.
    bool PrepareShards(ZGROUP** group, uint32_t n, ZArray<ZGEOM*>* leftovers);
    void ActivateShards(ZGROUP* group, const SRigidBodyVelocity* velocity, const SExplosion* explosion, float spin,
                        ZArray<ZGEOM*>* leftovers);
    void HandleActivation();
    void HandleHit(SHitInfo* hit);
    void HandleCollision(const COLI* collision);
    void HandleExplosion(const SExplosion* explosion);
    void RegisterShatterObjectWithRoom(bool remove);

    void SetRemovals(const REFTAB32& table);
    void SetRemains(const REFTAB32& table);
    void SetFlag(uint8_t flag, bool on) { m_nFlags = on ? (m_nFlags | flag) : (m_nFlags & ~flag); }

    // Forgets the counters and the pool (engine restart).
    static void NukeIt();

    uint8_t m_nFlags = 0;
    uint32_t m_lShardCount = 0;
    uint32_t* m_pRemovals = nullptr;  // count, then refs
    uint32_t* m_pRemains = nullptr;
    ZGEOMREF m_rShardGroup;
    uint32_t m_lBreakSound = 0;
    uint32_t m_lSoundMaterial = 0;
    uint32_t m_lShardMaterial = 0;
    float m_fCollisionThreshold = 0.0f;

    static uint32_t m_lNumShatter;
    static uint32_t m_lMaxShards;
    static uint32_t m_lAllShards;
    static ZRigidBodyPool* m_pShardPool;
    static int m_SoundMaterial;
    static const RTP::ZPropertyInfo Info;

private:
    // Plays a sound at the object's placement through its parent group with event kind 17.
    void PlayAtObject(uint32_t sound);
    bool m_bCounted = false;
};

class ZRoomShatterList : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override;
    void AddObjectToList(ZGEOM* object);
    void RemoveObjectFromList(ZGEOM* object);

    REFTAB m_List{16, 0};
};
