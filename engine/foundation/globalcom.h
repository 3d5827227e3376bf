// CGlobalCom: a named-value store that appends records to a buffer its owner supplies and
// compacts the buffer when it runs full. The program's global store g_GlobalCom keeps the
// engine options, the configuration entries, the save path and name, the load-failure flag and
// what other subsystems keep across scene changes; it survives engine restarts.
#pragma once

#include "engine/foundation/sharedcom.h"

#include <cstdint>

class CGlobalCom : public CSharedCom {
public:
    // Each record: its size (rounded up to 16), a live flag, 3 unused bytes, the value record.
    struct __attribute__((packed)) SRecord {
        uint32_t m_lSize;
        uint8_t m_bLive;
        uint8_t m_Unused[3];
        ComValueInfo m_Info;
    };
    static_assert(sizeof(SRecord) == 24);

    CGlobalCom(void* buffer, uint32_t capacity);

    void Clear() override { m_lUsed = 0; }
    void RemoveVal(const char* name, uint32_t nameLength) override;
    bool Exists(const char* name, uint32_t nameLength) override;
    void AddValOfType(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast, uint32_t dataLength,
                      const void* data) override;
    ComValueInfo* GetpVal(const char* name, uint32_t nameLength) override;
    using CSharedCom::AddValOfType;
    // The name of the index-th live record (from 0) with its terminating zero; false when there
    // are fewer live records. A name that does not fit the destination is a fatal trap.
    virtual bool EnumKeys(char* destination, uint32_t destinationSize, int index);

    // Writes the value, in place when a live record of the name has the same size.
    void Append(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast, uint32_t dataLength,
                const void* data);
    SRecord* Find(const char* name, uint32_t nameLength);
    // Moves the live records toward the start, in their order.
    void Defrag();

    uint32_t Used() const { return m_lUsed; }
    static uint32_t RecordSize(uint32_t nameLength, uint32_t dataLength);

    uint32_t m_lCapacity;
    uint8_t* m_pBuffer;
    uint32_t m_lUsed = 0;

private:
    SRecord* At(uint32_t offset) { return reinterpret_cast<SRecord*>(m_pBuffer + offset); }
};

extern uint8_t g_GlobalComBuffer[26624];
extern CGlobalCom g_GlobalCom;
// The global store while the engine runs (set by the host; null otherwise).
extern CGlobalCom* g_pGlobalCom;
