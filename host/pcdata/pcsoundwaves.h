// The PC edition's sound waves: its 48-byte wave headers and their names, the decoding of its
// banked waves (16-bit PCM or IMA ADPCM) into 16-bit samples, its sound-definition wave tables,
// and the pairing of a scene's console waves with its PC waves. Pure functions over buffers the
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

// One wave of either side as the pairing sees it.
struct SSoundMapWave {
    uint32_t m_lHeaderOffset;  // bit 0 cleared
    float m_fDuration;         // seconds
    uint8_t m_bClass;
    uint8_t m_bHasHeader;      // a header with a rate and data was found
    uint8_t m_bStreamed;       // bit 7 of the header's flags
};

// The longest wave list either side may have.
constexpr uint32_t kSoundMapMaxWaves = 16384;

// The number of wave records of a sound-definition member (0 when it is malformed).
uint32_t PcSoundWaveTableCount(const uint8_t* snd, size_t size);
// Describes a console wave from its record's values and the PC header table.
void PcSoundDescribeWave(uint32_t offset, float duration, uint8_t classByte, const uint8_t* table, size_t tableSize,
                         SSoundMapWave* out);
// Describes the member's waves in list order, at most `maxCount`; the number written.
uint32_t PcSoundReadWaveTable(const uint8_t* snd, size_t size, const uint8_t* table, size_t tableSize,
                              SSoundMapWave* out, uint32_t maxCount);
// Two waves of the same class, both with headers and equally streamed, of the same length.
bool PcSoundWavesAgree(const SSoundMapWave& a, const SSoundMapWave& b);
// Pairs console waves with PC waves: pairOut[i] is the PC index of console wave i or -1, kindOut[i]
// 0 (unpaired), 1 (equal length) or 2 (by position only). The number of pairs.
uint32_t PcSoundPairWaves(const SSoundMapWave* console, uint32_t consoleCount, const SSoundMapWave* pc,
                          uint32_t pcCount, int32_t* pairOut, uint8_t* kindOut);
// Pearson correlation of the two waves' loudness envelopes (10 ms windows of the console rate);
// -2 when it cannot be computed.
double PcSoundEnvelopeCorrelation(const short* console, uint32_t consoleCount, uint32_t consoleRate, const short* pc,
                                  uint32_t pcCount, uint32_t pcRate);
// Whether a pair made by position only stands, given its envelope correlation.
bool PcSoundPositionPairAccepted(double correlation, const SSoundMapWave& console, const SSoundMapWave& pc);
// Whether the PC wave of a pair is worth using instead of the console wave.
bool PcSoundPreferPc(uint32_t consoleRate, uint32_t pcRate, float consoleDuration, float pcDuration);
