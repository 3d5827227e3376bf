// Console texture decoding: a 512 x 512 texture of 8-bit indices in the graphics chip's order
// against the same texels stored linearly (a 512 x 514 texture: a height that is not a multiple
// of 4 is read linearly), both through DecodeTexture; and, for scale, the bare expansion of
// linear indices through the palette. Reports each per texel and the ratios.
#include "host/gpu/texturedecode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSide = 512;
constexpr uint32_t kLinearHeight = 514;
constexpr uint32_t kPalette = 96;
constexpr uint32_t kPixels = kPalette + 256 * 4;

// A texture buffer: the record at 0, a 256-entry palette, then 512 x `height` indices.
std::vector<char> TextureBuffer(uint32_t height)
{
    std::vector<char> b(kPixels + kSide * height);
    STextureRecordPS2 r{};
    r.nWidth = kSide;
    r.nHeight = uint16_t(height);
    r.lFormat = 256;
    r.lPalette = kPalette;
    r.lPixels = kPixels;
    r.bLevels = 1;
    std::memcpy(b.data(), &r, sizeof r);
    uint32_t s = 12345;
    for (size_t i = kPalette; i < b.size(); ++i) {
        s = s * 1103515245u + 12345u;
        b[i] = char(s >> 16);
    }
    return b;
}

using Clock = std::chrono::steady_clock;

template <class Fn>
double TimeNs(Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_ChipOrderVsLinear(benchmark::State& state)
{
    static const std::vector<char> buffer = TextureBuffer(kSide);
    static const std::vector<char> linearBuffer = TextureBuffer(kLinearHeight);
    STextureRecordPS2 record;
    std::memcpy(&record, buffer.data(), sizeof record);
    STextureRecordPS2 linearRecord;
    std::memcpy(&linearRecord, linearBuffer.data(), sizeof linearRecord);
    std::vector<uint8_t> out(TextureDecodedSize(&record));
    std::vector<uint8_t> linearOut(TextureDecodedSize(&linearRecord));
    std::vector<uint8_t> reference(out.size());
    double oursNs = 0, linearNs = 0, refNs = 0;
    bool ok = true;
    for (auto _ : state) {
        oursNs += TimeNs([&] {
            STextureDecoded decoded;
            ok = DecodeTexture(&record, buffer.data(), buffer.size(), &decoded, out.data()) && ok;
            benchmark::DoNotOptimize(out.data());
        });
        linearNs += TimeNs([&] {
            STextureDecoded decoded;
            ok = DecodeTexture(&linearRecord, linearBuffer.data(), linearBuffer.size(), &decoded, linearOut.data()) &&
                 ok;
            benchmark::DoNotOptimize(linearOut.data());
        });
        refNs += TimeNs([&] {
            uint32_t palette[256];
            for (uint32_t j = 0; j < 256; ++j) {
                const uint32_t swapped = (j & ~0x18u) | ((j & 8) << 1) | ((j & 16) >> 1);
                std::memcpy(&palette[j], buffer.data() + kPalette + 4 * swapped, 4);
            }
            const uint8_t* indices = reinterpret_cast<const uint8_t*>(buffer.data() + kPixels);
            uint32_t* texels = reinterpret_cast<uint32_t*>(reference.data());
            for (uint32_t i = 0; i < kSide * kSide; ++i)
                texels[i] = palette[indices[i]];
            benchmark::DoNotOptimize(reference.data());
        });
    }
    if (!ok)
        state.SkipWithError("a texture did not decode");
    const double count = double(state.iterations()) * kSide * kSide;
    const double linearCount = double(state.iterations()) * kSide * kLinearHeight;
    state.counters["chip_ns"] = oursNs / count;
    state.counters["linear_ns"] = linearNs / linearCount;
    state.counters["bare_ns"] = refNs / count;
    state.counters["ratio"] = linearNs > 0 ? (oursNs / count) / (linearNs / linearCount) : 0;
    state.counters["ratio_bare"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_ChipOrderVsLinear)->Unit(benchmark::kMillisecond);

}  // namespace
