// The scene's wave tables (header table, bank, stream file) and the cache of decoded waves that
// the mixer's voices play: a wave id (the byte offset of its record in the header table) turns
// into 16-bit samples, decoded from the console formats or taken from a better source.
#pragma once

#include <cstddef>
#include <cstdint>

struct SPcStreamEntry;
struct SPcStreamReader;

// The fields of a wave-header record that the mixer reads.
struct SWaveHeaderRecord {
    uint32_t m_lFlags;
    uint32_t m_lNameOffset;
    uint16_t m_nFormat;       // 6: u-law; 0x11: PC IMA ADPCM bank wave; 0x1000: not played
    uint16_t m_nFlags;        // bit 7: streamed; bit 15: long record
    uint32_t m_lRate;
    uint32_t m_lBits;
    uint32_t m_lSize;
    uint32_t m_lChannels;
    uint32_t m_lOffset;
    uint32_t m_lSamples;      // 0: not given
    bool Streamed() const { return (m_nFlags & 0x80) != 0; }
};

struct SDecodedWave {
    uint32_t m_lId;
    short* m_pSamples;        // interleaved, owned (SDL_malloc)
    uint32_t m_lReady;        // frames decoded so far
    uint32_t m_lTotal;        // frames the buffer holds
    uint32_t m_lRate;
    uint32_t m_lChannels;
    uint32_t m_lBits;
    uint8_t m_bComplete;
    uint8_t m_bStreamed;
    uint8_t m_bLipInterleave;
    uint32_t m_lLipInterval;
    uint32_t m_lChunkCounter;
    uint32_t m_lFilePosition;
    uint32_t m_lRemaining;
    SPcStreamReader* m_pReader;
    const SPcStreamEntry* m_pLipEntry;
    SDecodedWave* m_pNext;
};

enum : uint32_t {
    kWaveRecordBytes = 64,
    kWaveMaxRate = 192000,
    kWaveMaxSize = 67108864,
    kWaveCacheEntries = 32,
    kWaveCacheBytes = 201326592,
    kWaveCacheBytesPc = 469762048,
    kStreamChunk = 4096,
    kStreamPumpBytes = 524288,
    kPcPumpFrames = 96000,
};

// The scene's tables (installed by the sound module).
extern uint8_t* s_pWaveHeaderData;
extern uint32_t s_lWaveHeaderDataSize;
extern char s_szWaveHeaderFile[260];
extern uint8_t* s_pWaveData;
extern uint32_t s_lWaveDataSize;
extern char s_szStreamFile[260];

// The cache, newest first.
extern SDecodedWave* s_pWaveCache;
extern uint32_t s_lWaveCacheCount;
extern uint64_t s_lWaveCacheBytes;
extern uint32_t s_lDecodedWaves;

// The record of wave id `id`, when it lies inside the table (id + 64 <= size).
bool WaveRecordRead(uint32_t id, SWaveHeaderRecord* out);
SDecodedWave* WaveCacheFind(uint32_t id);
// Takes ownership of `samples` (also on failure). Evicts the oldest waves no voice plays.
SDecodedWave* AddWaveAs(uint32_t id, const SWaveHeaderRecord& record, short* samples, uint32_t ready,
                        uint32_t total, uint32_t rate, uint32_t channels, uint32_t bits);
// Unlinks a cached wave and frees it with its reader.
void WaveCacheRemove(SDecodedWave* wave);
void WaveCacheClear();
// Frees the header table, the bank and the stream-file path.
void WaveTablesFree();

// Visits the header table's records in walk order (from byte 16, stepping over long records);
// tables shorter than 80 bytes, or whose first word is below 72, have none.
void WaveTableWalk(void (*visit)(uint32_t id, const SWaveHeaderRecord& record, void* context), void* context);

// The wave lookup of the frame interpretation: a cached or newly decoded wave, or null.
SDecodedWave* WaveLookup(uint32_t id);

// Console decoders.
short* DecodeSpuAdpcm(const uint8_t* data, uint32_t length, uint32_t channels, uint32_t* frames, uint32_t limit);
short MuLawSample(uint8_t code);
short* DecodePs2BankedWave(uint32_t id, uint32_t* frames, uint32_t* rate);

// Console streams.
uint32_t StreamChunkHeader(const SWaveHeaderRecord& record);
SDecodedWave* StartStreamedWave(uint32_t id, const SWaveHeaderRecord& record);
uint32_t PumpStreamedWave(SDecodedWave* wave, uint32_t budget, uint32_t sampleLimit);
void FinishStreamedWave(SDecodedWave* wave, uint32_t sampleLimit);
// Reads `size` bytes of the stream file at `offset`; bytes read (the engine's file object).
int32_t StreamFileRead(uint32_t offset, void* buffer, uint32_t size);
void StreamScratchFree();

// PC sources.
SDecodedWave* StartPcStreamedWave(uint32_t id, const SWaveHeaderRecord& record, const SPcStreamEntry* entry);
uint32_t PumpPcStreamedWave(SDecodedWave* wave, uint32_t budget);
SDecodedWave* DecodePcBankedWave(uint32_t id, const SWaveHeaderRecord& record);
SDecodedWave* DecodePcEffect(uint32_t id, const SWaveHeaderRecord& record);

// The current scene's key for mod sound folders ("" without a scene).
void ModSoundSceneKey(char* out, size_t size);
void WriteWaveDump(const SDecodedWave* wave);
// True while KELVANE_SOUND_LOG is set (read once).
bool SoundTrace();
