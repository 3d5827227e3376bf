// The index of a sound-stream container: header, 72-byte records, names and format blocks.
#pragma once

#include "host/sound/pcstream.h"

#include <cstdint>

struct SStreamIndex {
    uint32_t m_lCount = 0;
    SPcStreamEntry* m_pEntries = nullptr;
    char* m_pNames = nullptr;
    SPcStreamEntry** m_ppSorted = nullptr;  // by data offset, or by name (bridged PC index)
};

constexpr char kPcStreamMagic[] = "QRXSNDSTREAM";
constexpr uint32_t kPcStreamHeader = 40;
constexpr uint32_t kPcStreamMaxEntries = 65536;
constexpr uint32_t kPcStreamMaxName = 1024;
constexpr uint32_t kPcStreamMaxRegion = 16777216;

// Reads `size` bytes at `offset`; the bytes read (short at the end of the file).
using FnPcStreamReadAt = uint64_t (*)(void* context, uint64_t offset, void* buffer, uint32_t size);

// True when the 40 header bytes carry the magic.
bool PcStreamHeaderMagic(const uint8_t* header);
// Reads a whole index (all or nothing) and sorts it by data offset. `fileSize` (0 when unknown)
// bounds the entries' data: an entry whose data passes the file's end is not playable.
bool PcStreamIndexRead(FnPcStreamReadAt read, void* context, uint64_t fileSize, SStreamIndex* out);
void PcStreamIndexFree(SStreamIndex* index);
void PcStreamIndexSortByName(SStreamIndex* index);
// The first sorted position whose entry's data offset is not below `offset`.
uint32_t PcStreamIndexLowerOffset(const SStreamIndex& index, uint64_t offset);
// The entry of that name (any case) in an index sorted by name, or null.
const SPcStreamEntry* PcStreamIndexFindName(const SStreamIndex& index, const char* name);
bool PcStreamEntryPlayable(const SPcStreamEntry& entry);
// True when the name ends in ".wav" (any case) and has at least five characters.
bool PcStreamNameIsWave(const char* name);
