// The PC sound-stream container's entries and their lip blocks.
#pragma once

#include <cstdint>

// One entry of the container's index.
struct SPcStreamEntry {
    uint64_t m_lDataOffset = 0;
    uint64_t m_lDataSize = 0;     // audio bytes, lip blocks excluded
    uint32_t m_lCodec = 0;        // 2 = 16-bit PCM, 3 = IMA ADPCM (1,024-byte blocks), 4 = Ogg Vorbis
    uint32_t m_lFrames = 0;
    uint32_t m_lChannels = 0;
    uint32_t m_lRate = 0;
    uint8_t m_bLip = 0;           // 4,096-byte lip blocks interleaved with the audio
    uint32_t m_lLipSpacing = 0;   // audio chunks between lip blocks; 0: only chunk 0
    const char* m_szName = "";    // NUL-ended, in the index's name storage
};

constexpr uint32_t kPcStreamChunk = 4096;

// Reads lip block `block` of an entry into 4,096 bytes at out (records: the record count to
// walk, 0 for none demanded); false when the entry has no such block.
bool PcStreamReadLipBlock(const SPcStreamEntry& entry, uint32_t block, uint32_t records, void* out);
// Checks the records of a lip block already read: block 0 must carry the "LIP " header, whose
// count replaces `records`; every record must end within the 4,096 bytes.
bool PcStreamCheckLipBlock(const uint8_t* data, uint32_t block, uint32_t records);
// Reads the next lip block of the voice playing `ref` into its lip slot; false when no voice plays
// a lip entry for the ref or `slot` is not the ref's slot.
bool SoundAdvanceSpeechPose(uint32_t soundRef, uint32_t block, uint32_t records, char* slot);
