// The console prim builder: starts as a copy of the PC member's handle table (every PC block
// keeps its handle), replaces, releases and appends blocks, shares strip-length lists, and
// writes the console prim buffer the engine's prim store installs:
//
//   0   u32 table offset T       4  u32 handle count      8  u32 T again     12  u32 0
//   16  the blocks of handles 1, 2, ... in handle order, each starting on a 16-byte boundary
//   T   per handle {u32 offset, u32 length, u32 user count, u32 extra word}; handle 0 is
//       {0, 16, 1, 0} (the header), an empty handle {where its block would start, 0, 0, 0}
#pragma once

#include "host/pcdata/pcarray.h"

#include <cstdint>

struct SPcBuffer;

constexpr uint32_t kBuilderLastHandle = 0x8fff;

// A growable byte buffer (doubling from 16); bytes that cannot be stored are dropped.
struct SBytes {
    uint8_t* m_pData = nullptr;
    uint32_t m_lLength = 0;
    uint32_t m_lCapacity = 0;

    bool Put(const void* data, uint32_t length);
    void Free();
};

struct SBuilderEntry {
    const uint8_t* m_pBorrowed;         // into the PC member, not owned
    uint8_t* m_pOwned;                  // owned copy, or null
    uint32_t m_lLength;
    uint32_t m_lUsers;                  // 0: the handle is empty
    uint32_t m_lExtra;
};

struct SStripListRecord {
    uint8_t m_aKey[16];                 // the strip lengths, zero-padded
    uint32_t m_lLength;                 // 1 .. 16
    uint32_t m_lHandle;
};
static_assert(sizeof(SStripListRecord) == 24);

struct SPrefixKey {
    uint8_t m_aKey[16];
    uint32_t m_lLength;
};

struct SBuilder {
    TArray<SBuilderEntry> m_Entries;    // handle 0 included
    TArray<uint32_t> m_FreeHandles;
    uint32_t m_lReused = 0;
    uint8_t m_bFailed = 0;
    TArray<SStripListRecord> m_StripLists;
    int32_t* m_piPrefixSlots = nullptr; // -1 empty, else a strip-list record
    SPrefixKey* m_pPrefixKeys = nullptr;
    uint32_t m_lPrefixCapacity = 0;
    uint32_t m_lPrefixKeys = 0;
    uint32_t m_lPrefixHits = 0;

    // Starts as the PC member's handle table (blocks borrowed); an empty builder holds only
    // handle 0.
    bool Init(const SPcBuffer* pc);
    // A new block (a freed handle first): an owned copy of `data` (zeros when it is null),
    // zero-padded to a multiple of 16 (16 when empty), one user. 0 on failure.
    uint32_t Add(const void* data, uint32_t length);
    bool Set(uint32_t handle, const void* data, uint32_t length, uint32_t users);
    void Release(uint32_t handle);
    bool Write(uint8_t** out, uint32_t* outLength) const;
    bool AddPrefixes(uint32_t record, uint32_t from, uint32_t to);
    // The handle of a block whose strip lengths begin with `lengths` (1 .. 16 of them), shared
    // with earlier lists where it can be; 0 on failure.
    uint32_t StripList(const uint8_t* lengths, uint32_t count);
    // The block of a handle (owned or borrowed) and its length.
    const uint8_t* Block(uint32_t handle, uint32_t* length) const;
    uint32_t Count() const { return m_Entries.m_lCount; }
    void Free();

private:
    bool Store(SBuilderEntry& entry, const void* data, uint32_t length, uint32_t users);
    int32_t FindPrefix(const uint8_t* key, uint32_t length) const;
};

// Appends one vertex stream packet of `count` four-component elements: the first element,
// two zero words, the mode word, the unpack word 0x6D008000 | count << 16 | address, the
// clamped 16-bit differences, the mode reset 0x05000000 when asked, padding to 16.
bool PutPacket(SBytes* bytes, const int32_t (*elements)[4], uint32_t count, uint32_t address, uint32_t mode,
               bool reset);
