// ZSoundObjectManager: the sound module's fixed pool of 512 sound objects (at most 511 alive)
// named by generational refs (slot in bits 0-8, generation from bit 9; never 0). A freed ref
// converts to no object. The pool saves its allocator state and its live objects with their
// ref chains; loading checks that state before use and loads an empty pool when it is damaged.
#pragma once

#include <cstdint>

class ALLOCREF;
class ISerializerStream;
class ZSoundObject;
class ZRefAlloc;

class ZSoundObjectManager {
public:
    enum { kObjects = 512, kMaxAlive = 511, kShift = 9 };

    ZSoundObjectManager() = default;
    ~ZSoundObjectManager();
    ZSoundObjectManager(const ZSoundObjectManager&) = delete;
    ZSoundObjectManager& operator=(const ZSoundObjectManager&) = delete;

    void Initialize();
    // The new object's ref, 0 when the pool is full or not set up.
    uint32_t AllocateObject();
    void FreeObject(uint32_t ref);
    ZSoundObject* ConvRefToPtr(uint32_t ref) const;
    void Reset();
    void Destroy();
    void PopScene();
    void CheckAndInitRefs();
    void CheckAndRemoveRefs();
    void CorrectDelayValue(float seconds);
    // The chains are those of the module's node pool.
    void Save(ISerializerStream& stream, ZRefAlloc& chains);
    void Load(ISerializerStream& stream, ZRefAlloc& chains);

    ZSoundObject* Object(int i) const;
    int Count() const { return m_iCount; }
    int FreeHead() const { return m_iFreeHead; }
    ALLOCREF* Allocator() const { return m_pAllocator; }

    ALLOCREF* m_pAllocator = nullptr;
    uint32_t* m_pSlotMap = nullptr;
    ZSoundObject* m_pObjects = nullptr;
    int32_t m_aFreeList[kObjects] = {};
    int32_t m_iCount = 0;
    int32_t m_iFreeHead = 0;

private:
    void NewRefs();
    // False when the loaded allocator, slot map and objects do not describe one pool.
    bool LoadedStateValid() const;
};
