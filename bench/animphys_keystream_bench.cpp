// Packed key streams: decoding a 60-bone quaternion stream for 100 bodies against blending the
// same keys already decoded (the reference: the interpolation alone), and the state decode
// through the state block cache against the uncached one, for 100 bodies playing one state
// animation. The quaternion decode is measured as the entry decode runs it (through the
// database's key cache, bodies sharing blocks), for a crowd whose every body plays an entry of its
// own (its blocks decoded anew every eighth frame), and through the channel table alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/animphys/animmanager.h"
#include "engine/animphys/humanstate.h"
#include "engine/animphys/statecache.h"
#include "engine/animphys/streampacker.h"
#include "engine/foundation/zmathinterp.h"

namespace {

constexpr int kFrames = 64;
constexpr int kBodies = 100;
constexpr int kBones = 60;

struct SBits {
    std::vector<uint8_t> m_Bytes;
    uint64_t m_lBits = 0;
    void Put(uint32_t v, unsigned w)
    {
        for (unsigned b = 0; b < w; ++b, ++m_lBits) {
            if (m_Bytes.size() <= m_lBits / 8)
                m_Bytes.push_back(0);
            if (v >> b & 1)
                m_Bytes[m_lBits / 8] |= uint8_t(1u << (m_lBits % 8));
        }
    }
};

// A stream of channels (id, kind 1, 3 or 4, width) whose components vary smoothly; every
// component keyed with 16 bits and 8-bit deltas, codes constant 7.
std::vector<uint8_t> BuildStream(const std::vector<std::pair<int, int>>& channels, int width)
{
    auto components = [](int kind) { return kind == 4 ? 6 : kind == 3 ? 3 : 1; };
    auto value = [](int c, int k, int f) {
        return 2048 + int(std::lround(150.0 * std::sin(0.07 * f + 0.9 * c + 0.4 * k)));
    };
    auto minimum = [&](int c, int k) {
        int m = 1 << 30;
        for (int f = 0; f < kFrames; ++f)
            m = std::min(m, value(c, k, f));
        return m;
    };
    const int n = int(channels.size());
    std::vector<uint8_t> out;
    out.push_back(uint8_t(n));
    for (auto& ch : channels) {
        out.push_back(uint8_t(ch.first));
        out.push_back(uint8_t(ch.first >> 8));
    }
    for (auto& ch : channels)
        out.push_back(uint8_t(ch.second | width << 4));
    if (n % 2 == 0)
        out.push_back(0);
    SBits header;
    unsigned keyBits = 0;
    for (int c = 0; c < n; ++c) {
        const int kind = channels[size_t(c)].second;
        if (kind >= 3)
            header.Put(1 | 7 << 1, 4);
        for (int k = 0; k < components(kind); ++k) {
            header.Put(0, 1);
            header.Put(uint32_t(minimum(c, k)), (kind >= 3 && k < 3 && kind != 3) ? 12 : unsigned(width));
            header.Put(15, 4);
            keyBits += 16;
        }
    }
    const unsigned a = unsigned((header.m_lBits + 15) / 16);
    const unsigned keyBytes = (keyBits + 7) / 8;
    header.m_Bytes.resize(2 * a, 0);
    std::vector<std::vector<uint8_t>> blocks;
    for (int b = 0; b < kFrames / 8; ++b) {
        SBits keys, deltas;
        for (int c = 0; c < n; ++c) {
            for (int k = 0; k < components(channels[size_t(c)].second); ++k) {
                keys.Put(uint32_t(value(c, k, 8 * b) - minimum(c, k)), 16);
                deltas.Put(8, 4);
                for (int f = 1; f < 8; ++f)
                    deltas.Put(uint32_t(value(c, k, 8 * b + f) - value(c, k, 8 * b + f - 1)) & 0xFF, 8);
            }
        }
        keys.m_Bytes.resize(keyBytes, 0);
        std::vector<uint8_t> block = keys.m_Bytes;
        block.insert(block.end(), deltas.m_Bytes.begin(), deltas.m_Bytes.end());
        if (block.size() % 2)
            block.push_back(0);
        blocks.push_back(block);
    }
    const uint16_t words[3] = {0, uint16_t(a), uint16_t(keyBytes)};
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(words), reinterpret_cast<const uint8_t*>(words) + 6);
    out.insert(out.end(), header.m_Bytes.begin(), header.m_Bytes.end());
    unsigned at = 0;
    for (size_t b = 0; b <= blocks.size(); ++b) {
        const uint16_t offset = uint16_t(at / 2);
        out.push_back(uint8_t(offset));
        out.push_back(uint8_t(offset >> 8));
        if (b < blocks.size())
            at += unsigned(blocks[b].size());
    }
    for (auto& block : blocks)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}

// A database of `entries` entries sharing `stream` with `flags`, its offset in slot `slot` of an
// entry's five stream offsets (state, quaternion, ground, meta keys, pose).
void LoadDatabase(std::vector<uint8_t> stream, uint32_t flags, int slot, int entries, std::vector<uint32_t>& block,
                  Animation::Manager& manager)
{
    stream.resize((stream.size() + 3) & ~size_t(3), 0);
    std::string names;
    for (int e = 0; e < entries; ++e)
        names += "a" + std::to_string(e) + '\0';
    std::vector<uint8_t> bytes(52 + 64 * size_t(entries), 0);
    const uint32_t head[5] = {uint32_t(entries), uint32_t(stream.size()), 0, uint32_t(names.size()), 0};
    std::memcpy(bytes.data(), head, sizeof head);
    for (int e = 0; e < entries; ++e) {
        uint8_t* entry = &bytes[52 + 64 * size_t(e)];
        const int16_t frames[4] = {0x1FF, 0, kFrames, 0};
        std::memcpy(entry, frames, sizeof frames);
        std::memcpy(entry + 8, &flags, 4);
        int32_t offsets[5] = {-1, -1, -1, -1, -1};
        offsets[slot] = 0;
        std::memcpy(entry + 16, offsets, sizeof offsets);
    }
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    bytes.insert(bytes.end(), names.begin(), names.end());
    block.assign(bytes.size() / 4 + 1, 0);
    std::memcpy(block.data(), bytes.data(), bytes.size());
    manager.LoadDataBlock(block.data(), int(bytes.size()));
    if (manager.m_iCount != entries)
        std::abort();
    for (int e = 0; e < entries; ++e)
        if (!(manager.m_pEntries[e].m_lFlags & flags))
            std::abort();
}

struct SQuatStream {
    std::vector<uint8_t> m_Stream;
    std::vector<int16_t> m_Map;
    std::vector<float> m_Keys;  // every frame decoded: [frame][bone][12]
    float m_afFrames[kBodies];
    // The channel table, built once as the database load does for quaternion streams.
    std::vector<StreamPacker::ChannelInfo> m_Channels;
    std::vector<StreamPacker::ComponentInfo> m_Components;
    StreamPacker::Table m_Table;
    // The same stream as the one entry of a loaded database, decoded through its key cache.
    std::vector<uint32_t> m_Block;
    Animation::Manager m_Manager;
    // A crowd: one entry per body, all with this stream (each body's blocks are its own).
    std::vector<uint32_t> m_CrowdBlock;
    Animation::Manager m_Crowd;
    SQuatStream()
    {
        std::vector<std::pair<int, int>> channels;
        for (int b = 0; b < kBones; ++b)
            channels.push_back({b, 4});
        m_Stream = BuildStream(channels, 12);
        if (!StreamPacker::Check(m_Stream.data(), uint32_t(m_Stream.size()), kFrames, nullptr))
            std::abort();
        m_Map.assign(kBones, 0);
        for (int b = 0; b < kBones; ++b)
            m_Map[size_t(b)] = int16_t(12 * b);
        m_Keys.assign(size_t(kFrames) * kBones * 12, 0.0f);
        for (int f = 0; f < kFrames; ++f)
            StreamPacker::DePackVector(m_Stream.data(), kFrames, float(f), m_Map.data(), kBones,
                                       &m_Keys[size_t(f) * kBones * 12], kBones * 12, StreamPacker::kNoLimit);
        for (int i = 0; i < kBodies; ++i)
            m_afFrames[i] = std::fmod(0.37f * float(i) * 7.0f, float(kFrames - 1));
        unsigned tableChannels, tableComponents;
        StreamPacker::TableSize(m_Stream.data(), tableChannels, tableComponents);
        m_Channels.resize(tableChannels);
        m_Components.resize(tableComponents);
        StreamPacker::BuildTable(m_Stream.data(), kFrames, m_Stream.data() + m_Stream.size(), m_Channels.data(),
                                 m_Components.data(), m_Table);
        LoadDatabase(m_Stream, Animation::Header::kQuatStream, 1, 1, m_Block, m_Manager);
        LoadDatabase(m_Stream, Animation::Header::kQuatStream, 1, kBodies, m_CrowdBlock, m_Crowd);
        if (!m_Manager.m_pKeyCache || !m_Crowd.m_pKeyCache)
            std::abort();
    }
};

const SQuatStream& QuatStream()
{
    static SQuatStream s;
    return s;
}

// The run-time path: the entry's decode through the database's key cache, updated once per
// rendered frame. Bodies playing one block share its decoded keys.
void BM_QuatStreamDecode(benchmark::State& state)
{
    SQuatStream& s = const_cast<SQuatStream&>(QuatStream());
    Animation::Manager& m = s.m_Manager;
    const Animation::Header& h = m.m_pEntries[0];
    std::vector<float> bones(kBones * 12);
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i)
            h.DePackQuats(s.m_Map.data(), kBones, bones.data(), kBones * 12, s.m_afFrames[i], &m);
        m.UpdateCaches();
        benchmark::DoNotOptimize(bones.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_QuatStreamDecode);

// A crowd of bodies each playing an entry of its own, advancing one frame per rendered frame:
// every body's block is decoded anew every eighth frame, an eighth of the bodies at a time.
void BM_QuatStreamDecodeCrowd(benchmark::State& state)
{
    SQuatStream& s = const_cast<SQuatStream&>(QuatStream());
    Animation::Manager& m = s.m_Crowd;
    std::vector<float> bones(kBones * 12);
    unsigned step = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i) {
            const float frame = float((step + unsigned(i)) % unsigned(kFrames - 1)) + 0.25f;
            m.m_pEntries[i].DePackQuats(s.m_Map.data(), kBones, bones.data(), kBones * 12, frame, &m);
        }
        ++step;
        m.UpdateCaches();
        benchmark::DoNotOptimize(bones.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_QuatStreamDecodeCrowd);

// Without the key cache: through the stream's channel table.
void BM_QuatStreamDecodeUncached(benchmark::State& state)
{
    const SQuatStream& s = QuatStream();
    std::vector<float> bones(kBones * 12);
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i)
            StreamPacker::DePackVector(s.m_Table, s.m_afFrames[i], s.m_Map.data(), kBones, bones.data(), kBones * 12,
                                       StreamPacker::kNoLimit);
        benchmark::DoNotOptimize(bones.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_QuatStreamDecodeUncached);

// Without a table: the channel headers read on every decode.
void BM_QuatStreamDecodeReadingHeaders(benchmark::State& state)
{
    const SQuatStream& s = QuatStream();
    std::vector<float> bones(kBones * 12);
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i)
            StreamPacker::DePackVector(s.m_Stream.data(), kFrames, s.m_afFrames[i], s.m_Map.data(), kBones,
                                       bones.data(), kBones * 12, StreamPacker::kNoLimit);
        benchmark::DoNotOptimize(bones.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_QuatStreamDecodeReadingHeaders);

void BM_QuatStreamPredecodedReference(benchmark::State& state)
{
    const SQuatStream& s = QuatStream();
    std::vector<float> bones(kBones * 12);
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i) {
            const float f = s.m_afFrames[i];
            const int d = int(f);
            const float t = f - float(d);
            const float* a = &s.m_Keys[size_t(d) * kBones * 12];
            const float* b = &s.m_Keys[size_t(d + 1) * kBones * 12];
            for (int bone = 0; bone < kBones; ++bone) {
                float* out = &bones[size_t(bone) * 12];
                qpul(out, a + 12 * bone, b + 12 * bone, t);
                for (int k = 4; k < 7; ++k)
                    out[k] = out[k + 5] = a[12 * bone + k] + (b[12 * bone + k] - a[12 * bone + k]) * t;
            }
        }
        benchmark::DoNotOptimize(bones.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_QuatStreamPredecodedReference);

// One state animation in a database: quaternions 0-9 and 64 scalars.
struct SStateDatabase {
    std::vector<uint32_t> m_Block;
    Animation::Manager m_Manager;
    float m_afFrames[kBodies];
    SStateDatabase()
    {
        std::vector<std::pair<int, int>> channels;
        for (int id = 0; id < 10; ++id)
            channels.push_back({id, 3});
        for (int id = 10; id < 74; ++id)
            channels.push_back({id, 1});
        LoadDatabase(BuildStream(channels, 12), Animation::Header::kStateStream, 0, 1, m_Block, m_Manager);
        // Bodies in step: a crowd playing one idle a few frames apart.
        for (int i = 0; i < kBodies; ++i)
            m_afFrames[i] = 20.0f + 0.05f * float(i % 40);
    }
};

SStateDatabase& StateDatabase()
{
    static SStateDatabase s;
    return s;
}

void StateDecode(benchmark::State& state, bool cached)
{
    SStateDatabase& db = StateDatabase();
    Animation::Manager& m = db.m_Manager;
    if (cached && !m.m_pStateCache)
        m.CreateStateCache(64);
    Animation::StateCache* cache = m.m_pStateCache;
    if (!cached)
        m.m_pStateCache = nullptr;
    ZHumanState human;
    const Animation::Header& h = m.m_pEntries[0];
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i)
            h.DePackState(&human, db.m_afFrames[i], &m, ZHumanState::kLimitAll);
        if (m.m_pStateCache)
            m.m_pStateCache->Update();  // once per rendered frame
        benchmark::DoNotOptimize(human.m_afData);
        benchmark::ClobberMemory();
    }
    m.m_pStateCache = cache;
    state.SetItemsProcessed(state.iterations() * kBodies);
}

void BM_StateDecodeCached(benchmark::State& state)
{
    StateDecode(state, true);
}
BENCHMARK(BM_StateDecodeCached);

void BM_StateDecodeUncachedReference(benchmark::State& state)
{
    StateDecode(state, false);
}
BENCHMARK(BM_StateDecodeUncachedReference);

}  // namespace
