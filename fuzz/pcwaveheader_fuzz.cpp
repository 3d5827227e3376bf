// PC wave headers, their names and the banked waves they describe, on arbitrary bytes: the input
// holds the header table's length (u16), the header table and the bank. Every fourth offset of
// the table (at most 64) is read as a header, named and decoded from the bank, each from an
// exact-size copy; the decoded frames must fit the data.
#include "host/pcdata/pcsoundwaves.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void CheckHeaderAt(const std::vector<uint8_t>& table, const std::vector<uint8_t>& bank, uint32_t offset)
{
    SWaveHeaderFields header;
    if (!PcSoundReadWaveHeader(table.data(), table.size(), offset, &header))
        return;
    if (const char* name = PcSoundWaveHeaderName(table.data(), table.size(), offset)) {
        const size_t length = std::strlen(name);
        if (length < 1 || length > 512 || name + length >= reinterpret_cast<const char*>(table.data()) + offset)
            std::abort();
    }
    short* samples = nullptr;
    uint32_t frames = 0;
    if (!PcSoundDecodeBankedWave(bank.data(), bank.size(), header, &samples, &frames))
        return;
    if (!samples || frames == 0 || uint64_t(frames) * header.m_lChannels > uint64_t(header.m_lDataSize) * 2 + 2)
        std::abort();
    volatile short last = samples[size_t(frames) * header.m_lChannels - 1];
    (void)last;
    std::free(samples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t tableSize = size_t(data[0] | data[1] << 8);
    data += 2;
    size -= 2;
    tableSize = tableSize < size ? tableSize : size;
    const std::vector<uint8_t> table(data, data + tableSize);
    const std::vector<uint8_t> bank(data + tableSize, data + size);
    for (uint32_t offset = 0, looked = 0; offset < tableSize && looked < 64; offset += 4, ++looked)
        CheckHeaderAt(table, bank, offset);
    // The bank as one IMA ADPCM block of either layout.
    for (uint32_t channels = 1; channels <= 2; ++channels) {
        const uint32_t bytes = uint32_t(bank.size() < 4096 ? bank.size() : 4096);
        std::vector<short> out(size_t(PcSoundImaFramesPerBlock(bytes, channels)) * channels + 1);
        const uint32_t frames = PcSoundDecodeImaBlock(bank.data(), bytes, channels, out.data());
        if (frames > PcSoundImaFramesPerBlock(bytes, channels))
            std::abort();
    }
    return 0;
}
