// The console stream pump on an arbitrary stream file: one streamed record whose bits, channels,
// size and sample count come from the input's first ten bytes; the rest is the stream file, lip
// blocks and all. The wave is pumped until it is complete.
#include "fuzz/soundwavefuzzsupport.h"
#include "host/sound/mixervoices.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(kvnfuzz::Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvnfuzz::SScratchFiles files;
    if (size < 10)
        return 0;
    uint8_t table[80] = {};
    table[0] = 80;
    uint8_t* record = table + 16;
    record[8] = 1;
    record[10] = 0x80;  // streamed
    record[12] = 0x22;
    record[13] = 0x56;  // 22,050 Hz
    record[16] = (data[0] & 1) ? 16 : 8;
    const uint32_t bytes = (uint32_t(data[2]) | uint32_t(data[3]) << 8 | uint32_t(data[4] & 0x0F) << 16) + 1;
    SDL_memcpy(record + 24, &bytes, 4);
    record[28] = (data[1] & 1) ? 2 : 1;
    SDL_memcpy(record + 36, data + 5, 4);
    s_pWaveHeaderData = kvnfuzz::CopyOf(table, sizeof table);
    s_lWaveHeaderDataSize = sizeof table;
    const std::string stream = kvnfuzz::ScratchStreamFile();
    kvnfuzz::WriteScratch(stream, data + 10, size - 10);
    SDL_strlcpy(s_szStreamFile, stream.c_str(), sizeof s_szStreamFile);
    if (SDecodedWave* wave = WaveLookup(16)) {
        for (int round = 0; round < 64 && !wave->m_bComplete; ++round)
            MixerPumpStreams();
    }
    WaveCacheClear();
    WaveTablesFree();
    return 0;
}
