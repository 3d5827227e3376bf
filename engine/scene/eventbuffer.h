// ZEventBuffer: the memory of every event of the loaded scene and the event refs. A ref is
// slot + generation * 8192 + 1 over a table of 8192 slots with a 16-bit generation each, so a
// ref that outlives its event converts to null instead of to whatever reuses the slot. The
// buffer also saves and restores the table of all events for the engine save image.
// One buffer exists while a scene is loaded, reached through ZEventBuffer::m_Instance.
#pragma once

#include "engine/foundation/serializer.h"

#include <new>

#include <cstdint>

class ZEventBase;
class ZFixedSizeMemoryManagerBase;
class ZOffsetAlloc;

class ZEventBuffer : public ZSerializable {
public:
    static constexpr uint32_t kSlots = 8192;
    static constexpr uint32_t kFreeBlocks = 512;
    // The largest event: its size in words must fit the event's 16-bit word count.
    static constexpr uint32_t kMaxEventSize = 0x3FFFF - 3;

    explicit ZEventBuffer(unsigned size);
    ~ZEventBuffer() override;
    ZEventBuffer(const ZEventBuffer&) = delete;
    ZEventBuffer& operator=(const ZEventBuffer&) = delete;

    // New event memory of the given size (unrounded); the ref table stays.
    void InitEventBuffer(unsigned size);
    // Releases the event memory; the ref table stays.
    void FreeEventBuffer();

    // Memory for an event of `size` bytes with its word count written, or null (one line
    // logged) when the event memory has no free block large enough.
    void* AllocEventRam(unsigned size);
    // Takes the memory of an event of class T and constructs it there; null when there is no
    // room. The word count is written again once the constructors have run, since the
    // compiler may treat the memory as undefined until then.
    template <class T, class... Args>
    T* NewEvent(Args&&... args)
    {
        void* memory = AllocEventRam(sizeof(T));
        if (!memory)
            return nullptr;
        uint16_t words = static_cast<uint16_t>((sizeof(T) + 3u) / 4u);
        T* event = new (memory) T(static_cast<Args&&>(args)...);
        event->m_nRamWords = words;
        return event;
    }
    void FreeEventRam(ZEventBase* event);
    void FreeEventRam(void* memory, unsigned ramWords);

    uint32_t AllocRef(ZEventBase* event);
    // Takes the slot and generation of a saved index (ref - 1) and returns index + 1.
    uint32_t AllocRefDirect(ZEventBase* event, uint32_t index);
    void FreeRef(unsigned long ref);
    ZEventBase* ConvEventRefToPtr(unsigned long ref) const;

    // True when the index (ref - 1) names a slot and a generation a ref can carry.
    static bool IsValidIndex(uint32_t index) { return index / kSlots <= 32767u; }

    void PreSave(ISerializerStream&) override {}
    void PostSave(ISerializerStream&) override {}
    void PreLoad(ISerializerStream&) override {}
    bool PostLoad(ISerializerStream&) override { return true; }
    bool PostProcess(unsigned, unsigned) override { return true; }
    // The table of all events: their refs and type names (eventbuffersave.cpp).
    void SaveObject(IOutputSerializerStream& stream) override;
    void LoadObject(IInputSerializerStream& stream) override;

    // Inspection.
    unsigned UsedBytes() const { return static_cast<unsigned>(m_nUsed); }
    unsigned MemorySize() const { return m_nMemorySize; }
    uint8_t* Memory() const { return m_pMemory; }
    unsigned LiveCount() const;
    // The event of a slot, or null when the slot is free.
    ZEventBase* SlotEvent(uint32_t slot) const;
    // The saved index form (slot + generation * 8192) of a used slot.
    uint32_t SlotIndex(uint32_t slot) const;

    static ZEventBuffer* m_Instance;

    ZFixedSizeMemoryManagerBase* m_pRefTable;
    uint8_t* m_pMemory = nullptr;
    unsigned m_nMemorySize = 0;
    ZOffsetAlloc* m_pAllocator = nullptr;
    int m_nUsed = 0;

private:
    void MakeMemory(unsigned size);
    void ReleaseMemory();
};
