// Run-time animation keys: evaluating a position channel from its packed key streams against
// the same evaluation from plain unpacked arrays (the reference), per sample position.
#include "engine/scene/rtanimkeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Both benchmarks evaluate the same 4096 positions on one shared channel, built on first use from
// a fixed seed. One reads the packed streams and the other the plain arrays, so Channel must
// derive both forms from the same keys for the times to compare.
constexpr unsigned kSamples = 1024;
// Ten bits hold 0 to 1023, just enough for the last sample index and for any key index; more
// samples would need wider entries.
constexpr unsigned kWidth = 10;

struct SChannel {
    std::vector<unsigned char> sampleToKey, keyToSample, table;
    std::vector<unsigned> keyOf, sampleOf;  // unpacked: key of each sample, sample of each key
    std::vector<float> keys;
    std::vector<float> positions;           // sample positions to evaluate
};

void Pack(std::vector<unsigned char>& out, const std::vector<unsigned>& entries)
{
    // The width byte, the entries rounded up to whole bytes, then three zero bytes: 1023 entries
    // take 1 + 1279 + 3 = 1283 bytes.
    out.assign(1 + (entries.size() * kWidth + 7) / 8 + 3, 0);
    out[0] = kWidth;
    uint64_t bit = 0;
    for (unsigned e : entries) {
        for (unsigned b = 0; b < kWidth; ++b, ++bit) {
            // High bit first, across byte borders: a first entry of 5 sets bits 7 and 9, so out[1]
            // gets 0x01 and out[2] gets 0x40.
            if (e >> (kWidth - 1 - b) & 1)
                out[1 + bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
        }
    }
}

const SChannel& Channel()
{
    static SChannel c = [] {
        SChannel ch;
        std::mt19937 rng(3);
        // A key every 1 to 8 samples.
        ch.sampleOf.push_back(0);
        // Steps of at least 1, clamped at the end, keep the keys strictly rising and put the last
        // one exactly on sample 1023.
        while (ch.sampleOf.back() < kSamples - 1)
            ch.sampleOf.push_back(std::min(kSamples - 1, ch.sampleOf.back() + 1 + unsigned(rng() % 8)));
        ch.keyOf.assign(kSamples, 0);
        for (unsigned k = 0, s = 0; s < kSamples; ++s) {
            while (k + 1 < ch.sampleOf.size() && ch.sampleOf[k + 1] <= s)
                ++k;
            ch.keyOf[s] = k;
        }
        // Entry 0 is 0 in both arrays and is left out, so stream entry i belongs to sample or key
        // i + 1.
        Pack(ch.sampleToKey, std::vector<unsigned>(ch.keyOf.begin() + 1, ch.keyOf.end()));
        Pack(ch.keyToSample, std::vector<unsigned>(ch.sampleOf.begin() + 1, ch.sampleOf.end()));
        std::uniform_real_distribution<float> d(-50.0f, 50.0f);
        for (size_t i = 0; i < 3 * ch.sampleOf.size(); ++i)
            ch.keys.push_back(d(rng));
        ch.table.resize(4 * ch.keys.size());
        std::memcpy(ch.table.data(), ch.keys.data(), ch.table.size());
        std::uniform_real_distribution<float> p(0.0f, float(kSamples - 1));
        for (int i = 0; i < 4096; ++i)
            ch.positions.push_back(p(rng));
        return ch;
    }();
    return c;
}

void BM_KeysPacked(benchmark::State& state)
{
    const SChannel& c = Channel();
    float out[3];
    for (auto _ : state) {
        for (float s : c.positions) {
            ZKeysDepack::DepackV3(out, s, kSamples, c.sampleToKey.data(), c.keyToSample.data(), c.table.data());
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(c.positions.size()));
}
BENCHMARK(BM_KeysPacked);

void BM_KeysUnpackedReference(benchmark::State& state)
{
    const SChannel& c = Channel();
    float out[3];
    for (auto _ : state) {
        for (float s : c.positions) {
            const unsigned sample = unsigned(s);
            const unsigned k = c.keyOf[sample];
            const float* a = &c.keys[3 * k];
            // Below the last sample a next key exists; on sample 1023 k is the last key and there
            // is nothing to blend towards.
            if (sample + 1 < kSamples) {
                // With keys on samples 4 and 8, position 5.5 gives t = 1.5 / 4 = 0.375.
                const float t = (s - float(c.sampleOf[k])) / float(c.sampleOf[k + 1] - c.sampleOf[k]);
                const float* b = a + 3;
                for (int i = 0; i < 3; ++i)
                    out[i] = a[i] + (b[i] - a[i]) * t;
            } else {
                std::memcpy(out, a, sizeof out);
            }
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(c.positions.size()));
}
BENCHMARK(BM_KeysUnpackedReference);

}  // namespace
