// Rigid-body pools: a bounded number of rigid-body events handed out to scene objects at run
// time and taken back when the bodies rest. ZRigidBodyPoolManager (a runtime component) keeps
// up to three named pools; a pooled body carries pool << 12 | slot as its id. Main thread only.
#pragma once

#include "engine/foundation/component.h"
#include "engine/foundation/proptypes.h"

#include <cstdint>

class CRigidBody;
class ZGEOM;
class ZGROUP;

class ZRigidBodyPool {
public:
    ZRigidBodyPool() = default;
    ~ZRigidBodyPool();
    ZRigidBodyPool(const ZRigidBodyPool&) = delete;
    ZRigidBodyPool& operator=(const ZRigidBodyPool&) = delete;

    // Only on a pool without capacity: `size` empty slots, cursor 0. Whether it created.
    bool Create(uint32_t size);
    // A new rigid body for the object in the next free slot from the cursor; false when none
    // is free (or the object takes no event).
    bool Assign(ZGEOM* geom);
    // Bodies for `count` of the group's children that have none (drawn at random when there
    // are more); with `force`, bodies flying elsewhere are taken when too few slots are free.
    bool Assign(const ZGROUP* group, uint32_t count, ZArray<ZGEOM*>* chosen, ZArray<ZGEOM*>* left, bool force);
    // Disables and deletes `n` pooled bodies from the slot assigned last onward.
    bool ForceRemoval(uint16_t n);
    bool Remove(uint32_t slot);
    void CleanUp();

    uint32_t Capacity() const { return m_lCapacity; }
    uint32_t FreeCount() const { return m_lFree; }

    int16_t m_nId = -1;
    CRigidBody** m_ppBodies = nullptr;
    uint8_t* m_pUsed = nullptr;
    uint32_t m_lCapacity = 0;
    uint32_t m_lFree = 0;
    uint16_t m_nCursor = 0;
};

class ZRigidBodyPoolManager : public ZComponent<ZRuntimeComponentBase, ZRuntimeComponentDescription> {
public:
    static constexpr uint32_t m_lMaxEntries = 3;
    static constexpr uint32_t kNameChars = 64;

    ~ZRigidBodyPoolManager() override;

    // The pool of that name, or a new one; null when the name is empty, has 64 characters or
    // more, or all three entries are taken.
    ZRigidBodyPool* Add(const char* name);
    ZRigidBodyPool* Find(const char* name) const;
    // Frees the slot of a pooled body's id; false for an id out of range.
    bool Remove(uint16_t id);
    static uint16_t CreateID(uint32_t pool, uint32_t slot) { return static_cast<uint16_t>(slot | pool << 12); }
    // Through the manager instance, when there is one.
    static bool RemoveId(uint16_t id);
    static ZRigidBodyPoolManager* Instance();

    struct SEntry {
        char m_szName[kNameChars];
        ZRigidBodyPool* m_pPool;
    };
    SEntry* m_pEntries = nullptr;
    uint32_t m_lCount = 0;
};

using ZRigidBodyPoolManagerSingleton = ZComponentSingleton<ZRigidBodyPoolManager, ZRuntimeComponentBase>;
