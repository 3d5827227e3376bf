// PC sound-definition wave tables on arbitrary bytes: the input holds the member's length (u16),
// the member and the wave-header table. The member's waves are described from exact-size copies,
// then paired against the same list shifted by one (at most 256 of them), and the member's bytes
// are correlated as console and PC samples.
#include "host/pcdata/pcsoundwaves.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kPairedAtMost = 256;

void PairSelf(const std::vector<SSoundMapWave>& waves)
{
    const uint32_t n = uint32_t(waves.size() < kPairedAtMost ? waves.size() : kPairedAtMost);
    if (n < 2)
        return;
    std::vector<int32_t> pairs(n);
    std::vector<uint8_t> kinds(n);
    const uint32_t made = PcSoundPairWaves(waves.data(), n, waves.data() + 1, n - 1, pairs.data(), kinds.data());
    std::vector<uint8_t> taken(n - 1, 0);
    uint32_t seen = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if ((pairs[i] < 0) != (kinds[i] == 0) || kinds[i] > 2)
            std::abort();
        if (pairs[i] < 0)
            continue;
        if (uint32_t(pairs[i]) >= n - 1 || taken[pairs[i]]++)
            std::abort();  // outside the PC list, or one PC wave paired twice
        ++seen;
    }
    if (seen != made)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t sndSize = size_t(data[0] | data[1] << 8);
    data += 2;
    size -= 2;
    sndSize = sndSize < size ? sndSize : size;
    const std::vector<uint8_t> snd(data, data + sndSize);
    const std::vector<uint8_t> table(data + sndSize, data + size);
    const uint32_t count = PcSoundWaveTableCount(snd.data(), snd.size());
    if (count > kSoundMapMaxWaves)
        std::abort();
    std::vector<SSoundMapWave> waves(count + 1);
    const uint32_t read = PcSoundReadWaveTable(snd.data(), snd.size(), table.data(), table.size(), waves.data(), count);
    if (read != count)
        std::abort();
    waves.resize(read);
    PairSelf(waves);
    if (snd.size() >= 4 && table.size() >= 4) {
        const uint32_t rate = uint32_t(snd[0] | snd[1] << 8), pcRate = uint32_t(table[0] | table[1] << 8);
        std::vector<short> a(snd.size() / 2), b(table.size() / 2);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = short(snd[2 * i] | snd[2 * i + 1] << 8);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = short(table[2 * i] | table[2 * i + 1] << 8);
        const double r = PcSoundEnvelopeCorrelation(a.data(), uint32_t(a.size()), rate, b.data(), uint32_t(b.size()),
                                                    pcRate);
        if (r != -2 && !(r >= -1 && r <= 1))
            std::abort();
    }
    return 0;
}
