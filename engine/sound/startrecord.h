// The command frame's start/update record (opcode 1, 84 bytes, little-endian words). The
// engine fills the words from m_lMixOverride to m_iStartOffset; the synthesizer's
// AddSourceCommand writes the header, the pitch and the volumes and direction.
#pragma once

#include <cstdint>

struct SStartSoundBase {
    enum : uint32_t { kOpcode = 1, kSize = 84, kFillPattern = 0xCDCDCDCC };
    uint32_t m_lOpcode;
    uint32_t m_lSize;
    uint32_t m_lMixOverride;  // bit 21 of the sound's flags
    uint32_t m_lStartMode;    // bit 0: starting; 2 while the meta stream is ready
    uint32_t m_lHold;
    int32_t m_iPath;          // first sound-graph path, or -1
    int32_t m_iPriority;
    uint32_t m_lLoop;
    uint32_t m_lRef;
    uint32_t m_lWaveId;
    uint32_t m_lKind;
    int32_t m_iPitch;         // ratio x 4096
    uint32_t m_lVoice;        // 127: requested
    int32_t m_iStartOffset;   // 1/256 s
    int32_t m_iVolume;        // 0..16,383 after distance and occlusion
    int32_t m_aiDryVolume[4]; // 0..16,383 before them
    int32_t m_iDryVolume;
    int32_t m_iDirection;     // whole degrees 0..359
};
static_assert(sizeof(SStartSoundBase) == 84, "a start record is 84 bytes");
