// The draw database's memory: one pool that the draw database takes its entries from, lent to
// other users (the save memory manager) while drawing is flushed. IDraw::Instance() reaches the
// draw database of the system's render.
//
// So far only the memory, the valid flag and flushing exist: no views, draw entries, draw ids,
// marks or frame passes yet, and IDraw::Instance() answers the newest draw base still alive
// instead of asking the system object's first render.
#pragma once

#include <cstdint>

class ZOffsetAlloc;

class IDraw {
public:
    static IDraw* Instance();

    virtual ~IDraw() = default;
    virtual bool IsValid() = 0;
    virtual bool ShouldFlush() = 0;
    virtual void InitAllocation() = 0;
    virtual int GetLargestFreeBlock() = 0;
    virtual void* Alloc(int size, const char* tag, unsigned flags) = 0;
    virtual void Free(void* block, int size) = 0;
    // Sprite memory (from the high end of the draw database's pool); null when nothing fits.
    virtual void* AllocSprites(int size) = 0;
    virtual void FreeSprites(void* block, int size) = 0;
    virtual void End() = 0;
    virtual void Flush() = 0;
    virtual void Invalidate() = 0;
    // The size of the memory the next InitAllocation makes (only the draw database has one).
    virtual void SetMemorySize(unsigned /*bytes*/) {}
};

// The scene-side draw database interface: the valid flag; draw memory requests reaching it are
// fatal (the draw database provides the memory).
class ZRenderDrawBase : public IDraw {
public:
    ZRenderDrawBase();
    ~ZRenderDrawBase() override;
    ZRenderDrawBase(const ZRenderDrawBase&) = delete;
    ZRenderDrawBase& operator=(const ZRenderDrawBase&) = delete;

    bool IsValid() override { return m_bValid != 0; }
    bool ShouldFlush() override { return m_bValid != 1; }
    void InitAllocation() override {}
    int GetLargestFreeBlock() override { return 0; }
    void* Alloc(int size, const char* tag, unsigned flags) override;
    void Free(void* block, int size) override;
    void* AllocSprites(int size) override;
    void FreeSprites(void* block, int size) override;
    void End() override { m_bInitialised = 0; }
    void Flush() override { m_bValid = 1; }
    void Invalidate() override { m_bValid = 0; }

protected:
    unsigned char m_bValid = 0;
    unsigned char m_bInitialised = 0;
};

// The draw database: its pool of draw memory (3,211,264 bytes unless SetMemorySize says
// otherwise before the pool is made), handed out in multiples of 16 bytes.
class ZOldDrawBase : public ZRenderDrawBase {
public:
    static constexpr unsigned kDefaultPoolSize = 0x310000;
    static constexpr unsigned kDrawIdTableBytes = 0x8000;

    ZOldDrawBase() = default;
    ~ZOldDrawBase() override;

    void InitAllocation() override;
    int GetLargestFreeBlock() override;
    // From the low end of the pool; null (and the valid flag cleared) when nothing fits.
    void* Alloc(int size, const char* tag, unsigned flags) override;
    void Free(void* block, int size) override;
    // Rounded up to 16 from the high end of the pool, counted; null (the valid flag kept) when
    // nothing fits.
    void* AllocSprites(int size) override;
    void FreeSprites(void* block, int size) override;
    void End() override;
    void SetMemorySize(unsigned bytes) override { m_lPoolSize = bytes; }

private:
    unsigned m_lPoolSize = kDefaultPoolSize;
    ZOffsetAlloc* m_pPoolAllocator = nullptr;
    unsigned char* m_pPoolRaw = nullptr;
    unsigned char* m_pPoolBase = nullptr;   // the raw pool rounded up to 128 bytes
    void** m_ppDrawIds = nullptr;           // the draw-id table, 4,096 entries from the pool

public:
    unsigned m_lSpriteBlocks = 0;
    unsigned m_lSpriteBytes = 0;
};
