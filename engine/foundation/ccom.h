// CCom: a named-value store with its own 16 KiB buffer. An offset allocator decides where each
// record goes (lowest waste), and a ref table indexes the records. The scene database keeps one
// for the named values of the loaded scene; the item code passes item state in short-lived ones.
#pragma once

#include "engine/foundation/offsetalloc.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sharedcom.h"

#include <cstdint>

class CCom : public CSharedCom {
public:
    static constexpr uint32_t kBufferSize = 16384;
    static constexpr uint32_t kFreeRanges = 16;

    CCom();
    ~CCom() override = default;

    void Clear() override;
    // A value replaces any value of the same name. When the buffer (or its table of free
    // ranges) has no room, the value is not stored and one line is logged.
    void AddValOfType(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast, uint32_t dataLength,
                      const void* data) override;
    using CSharedCom::AddValOfType;
    ComValueInfo* GetpVal(const char* name, uint32_t nameLength) override;
    void RemoveVal(const char* name, uint32_t nameLength) override;
    bool Exists(const char* name, uint32_t nameLength) override;
    // Copies every record of the other store into this one (no de-duplication).
    virtual void CopyAll(const CCom& other);

    // Raw blocks from the same buffer (a 4-byte size header); null when there is no room.
    void* Alloc(uint32_t size);
    void Free(void* p);

    int Count() const { return m_Index.Count(); }

    alignas(16) uint8_t m_Buffer[kBufferSize];
    uint8_t* m_pBase;
    REFTAB32 m_Index;
    ZOffsetAlloc m_Alloc;
    ZOffsetAlloc::ZLink m_FreeRanges[kFreeRanges];

private:
    bool Store(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast, uint32_t dataLength,
               const void* data);
    uint32_t BlockSizeAt(const uint8_t* block) const;
};
