// The wave lookup with its decoders on arbitrary tables: the input holds the header table's and
// the bank's lengths (two u16), the header table, the bank, and the stream file's bytes. Every
// record id up to the table's end is looked up, and the streams are pumped to their ends.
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
    if (size < 4)
        return 0;
    size_t table = size_t(data[0] | data[1] << 8), bank = size_t(data[2] | data[3] << 8);
    data += 4;
    size -= 4;
    table = table < size ? table : size;
    bank = bank < size - table ? bank : size - table;
    s_pWaveHeaderData = kvnfuzz::CopyOf(data, table);
    s_lWaveHeaderDataSize = uint32_t(table);
    s_pWaveData = kvnfuzz::CopyOf(data + table, bank);
    s_lWaveDataSize = uint32_t(bank);
    const std::string stream = kvnfuzz::ScratchStreamFile();
    kvnfuzz::WriteScratch(stream, data + table + bank, size - table - bank);
    SDL_strlcpy(s_szStreamFile, stream.c_str(), sizeof s_szStreamFile);
    int looked = 0;
    for (uint32_t id = 16; id + 64 <= table && looked < 48; id += 16, ++looked)
        WaveLookup(id);
    for (int round = 0; round < 16; ++round)
        MixerPumpStreams();
    for (uint32_t id = 0; id < 8; ++id) {
        uint32_t frames = 0, rate = 0;
        SDL_free(DecodePs2BankedWave(16 + 16 * id, &frames, &rate));
    }
    WaveCacheClear();
    WaveTablesFree();
    return 0;
}
