// The PC sound-stream container's entries and their lip blocks.
#pragma once

#include <cstdint>

// One entry of the container's index.
struct SPcStreamEntry {
    uint64_t m_lDataOffset = 0;
    uint64_t m_lDataSize = 0;
    uint32_t m_lCodec = 0;
    uint32_t m_lFrames = 0;
    uint32_t m_lChannels = 0;
    uint32_t m_lRate = 0;
    uint8_t m_bLip = 0;
    uint32_t m_lLipSpacing = 0;
    char m_szName[64] = {};
};

// Reads lip block `block` of an entry into 4,096 bytes at out (records: the record count to
// walk, 0 for none demanded); false when the entry has no such block.
bool PcStreamReadLipBlock(const SPcStreamEntry& entry, uint32_t block, uint32_t records, void* out);
