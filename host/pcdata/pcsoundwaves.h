// The PC edition's sound waves: its 48-byte wave headers and their names, and the decoding of
// its banked waves (16-bit PCM or IMA ADPCM) into 16-bit samples. Pure functions over buffers the
// caller owns; decoded samples are released with free().
#pragma once

#include <cstddef>
#include <cstdint>

struct SWaveHeaderFields {
    uint32_t m_lWord0;
    uint32_t m_lNameOffset;
    uint16_t m_nFormat;       // 1 = 16-bit PCM, 17 = IMA ADPCM
    uint16_t m_nFlags;        // bit 7: streamed
    uint32_t m_lRate;
    uint32_t m_lBits;
    uint32_t m_lWord20;
    uint32_t m_lDataSize;
    uint32_t m_lChannels;
    uint32_t m_lDataOffset;
    uint32_t m_lFrames;       // 0: as many as the data holds
    uint32_t m_lBlockSize;    // IMA ADPCM block bytes; 0: 1024
    uint32_t m_lWord44;
};

// The header at `offset`; false when the table is absent or 48 bytes do not fit there.
bool PcSoundReadWaveHeader(const uint8_t* table, size_t size, uint32_t offset, SWaveHeaderFields* out);
// The printable, NUL-ended name (1..512 characters) the header at `offset` names, lying between
// byte 16 and the header; null when it breaks a rule.
const char* PcSoundWaveHeaderName(const uint8_t* table, size_t size, uint32_t offset);
// Frames one IMA ADPCM block of `blockSize` bytes holds.
uint32_t PcSoundImaFramesPerBlock(uint32_t blockSize, uint32_t channels);
// Decodes one IMA ADPCM block; frames written (0: refused). `out` holds channels x frames.
uint32_t PcSoundDecodeImaBlock(const uint8_t* block, uint32_t bytes, uint32_t channels, short* out);
// Decodes a banked wave into a new buffer of channels x frames samples (free()).
bool PcSoundDecodeBankedWave(const uint8_t* bank, size_t size, const SWaveHeaderFields& header, short** samples,
                             uint32_t* frames);
