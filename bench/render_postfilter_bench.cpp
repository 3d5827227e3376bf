// The camera post-filter mix: eight contributions (sharing 30 palettes) over two priorities mixed into a desktop post
// filter (palette cache, 16-bit integer blends, set tables, merges, Z palette and settings)
// against a plain float blend of the same decoded palettes by the same shares (the reference).
// Reports both per mix and their ratio.
#include "tests/support/testsysinterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/objects/zcamera.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "host/gpu/postfiltersdl.h"

namespace {

// Split four and four over the two priorities. The fill loop and the timed run both take their
// bounds from this count.
constexpr int kContributions = 8;
constexpr int kPalettes = 30;   // shared by the records, as a level's looks share curves

// A block of literal-only streams of the given palettes.
std::vector<uint8_t> PFBenchBlock(const std::vector<std::vector<uint8_t>>& palettes)
{
    // The block opens with one 16-bit offset per palette, low byte first, and the streams follow.
    // With 30 palettes the table takes 60 bytes and a stream 4 * 65 + 1 = 261, so stream 0 starts
    // at 60 and stream 1 at 321, stored as 0x41, 0x01. Offsets must stay below 65536, which holds
    // up to 250 palettes.
    std::vector<uint8_t> block(2 * palettes.size());
    for (size_t n = 0; n < palettes.size(); ++n) {
        const size_t offset = block.size();
        block[2 * n] = uint8_t(offset);
        block[2 * n + 1] = uint8_t(offset >> 8);
        // Starts again at zero for each palette but carries on across its four runs, so a palette
        // can be decoded without its neighbours.
        uint8_t previous = 0;
        for (int run = 0; run < 4; ++run) {
            // A run is its length followed by that many bytes; four runs of 64 give the 256
            // levels.
            block.push_back(64);
            for (int i = 0; i < 64; ++i) {
                const uint8_t v = palettes[n][run * 64 + i];
                // Stored as the difference from the level before, modulo 256: going from 200 to 10
                // stores 66, and 200 + 66 wraps back to 10.
                block.push_back(uint8_t(v - previous));
                previous = v;
            }
        }
        // A zero length ends the stream.
        block.push_back(0);
    }
    return block;
}

struct SPFBenchScene {
    SPFBenchScene()
    {
        EngineGeomControl.m_bEnabled = false;
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        // The buffer must be attached to the database before the root and the camera are made,
        // since the root is allocated from it.
        m_pBuffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        ZBaseGeom* rootRecord = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot = static_cast<ZROOM*>(rootRecord->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        ZGEOM* camera = m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false);
        m_pEvent = static_cast<ZPostFilterEvent*>(camera->AddEvent("PostFilter"));

        // The fixed seed gives the same palettes on every run, so timings compare like with like.
        std::mt19937 rng(38);
        m_Palettes.assign(kPalettes, std::vector<uint8_t>(256));
        for (auto& p : m_Palettes)
            for (auto& v : p)
                v = uint8_t(rng());
        m_Block = PFBenchBlock(m_Palettes);
        m_Own.SetNone();
        for (int i = 0; i < 36; ++i)
            m_Own.m_anPalettes[i] = uint16_t((i * 7) % kPalettes);
        // Neighbouring records are shifted by three, so they name many of the same palettes: index
        // 9 of record 0 and index 6 of record 1 are both palette 9.
        for (int c = 0; c < kContributions; ++c) {
            m_Records[c].SetNone();
            for (int i = 0; i < 36; ++i)
                m_Records[c].m_anPalettes[i] = uint16_t((3 * c + i) % kPalettes);
            // Four blends of 0.2 make 0.8 per priority. The first takes 0.8 of the result, the
            // second 0.8 of the remaining 0.2, which is 0.16, and the own record keeps 0.04, so
            // every layer takes part.
            m_Contributions[c].m_fBlend = 0.2f;
            // Weights run from 1 to 3 and are never zero, so the reference can divide by their
            // sum. It reads the first four, one per set.
            for (int w = 0; w < 8; ++w)
                m_Contributions[c].m_afWeights[w] = float(1 + (c + w) % 3);
            m_Contributions[c].m_ePriority = c < 4 ? CAMERAEFFECT : CAMERA;
            m_Contributions[c].m_pData = &m_Records[c];
        }
    }
    // The library may call the benchmark function several times while it settles the iteration
    // count, so each scene has to take down its globals before the next is built.
    ~SPFBenchScene()
    {
        ZPostFilterEvent::SetPaletteBlock(nullptr, 0);
        m_pRoot->Delete();
        if (ZEventBuffer* events = ZEventBuffer::m_Instance) {
            for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
                ZEventBase::Delete(events->SlotEvent(slot));
        }
        // Cleared first so that the database holds no pointer to a deleted buffer when it is
        // deleted itself.
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        delete m_pDb;
        delete m_pSys;
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
    }

    // The same shares in float: per set, each priority's weighted average of its palettes by
    // min(sum of blends, 1) of what remains, then the own record; merged into the palettes.
    void Reference(uint32_t (*out)[3][256]) const
    {
        float table[256][9];
        for (int set = 0; set < 4; ++set) {
            float remaining = 1.0f;
            std::memset(table, 0, sizeof(table));
            // The higher priority is served first and the lower one shares what it leaves.
            for (int k = 3; k >= 2; --k) {
                float blends = 0.0f, weights = 0.0f;
                for (int c = 0; c < kContributions; ++c) {
                    if (m_Contributions[c].m_ePriority != uint32_t(k))
                        continue;
                    blends += m_Contributions[c].m_fBlend;
                    weights += m_Contributions[c].m_afWeights[set];
                }
                const float share = remaining * (blends < 1.0f ? blends : 1.0f);
                for (int c = 0; c < kContributions; ++c) {
                    if (m_Contributions[c].m_ePriority != uint32_t(k))
                        continue;
                    // In set 0 the first four weights are 1, 2, 3 and 1, so contribution 0 gets
                    // 0.8 * 1 / 7, about 0.114. A priority without contributions never reaches
                    // this division.
                    const float f = share * m_Contributions[c].m_afWeights[set] / weights;
                    for (int p = 0; p < 9; ++p) {
                        const uint8_t* pal = m_Palettes[m_Records[c].m_anPalettes[9 * set + p]].data();
                        for (int l = 0; l < 256; ++l)
                            table[l][p] += f * float(pal[l]);
                    }
                }
                remaining -= share;
            }
            for (int p = 0; p < 9; ++p) {
                const uint8_t* pal = m_Palettes[m_Own.m_anPalettes[9 * set + p]].data();
                for (int l = 0; l < 256; ++l)
                    table[l][p] += remaining * float(pal[l]);
            }
            // Palettes ch, ch + 3 and ch + 6 become the low, middle and high byte of a channel's
            // entry. The shares add up to 1, so a value stays within its byte; the cast drops the
            // fraction.
            for (int ch = 0; ch < 3; ++ch)
                for (int l = 0; l < 256; ++l)
                    out[set][ch][l] = uint32_t(table[l][ch]) | uint32_t(table[l][ch + 3]) << 8 |
                                      uint32_t(table[l][ch + 6]) << 16;
        }
    }

    kvntest::TestSysInterface* m_pSys = new kvntest::TestSysInterface();
    ZEngineDataBase* m_pDb = new ZEngineDataBase("bench");
    ZGeomBuffer* m_pBuffer = nullptr;
    ZROOM* m_pRoot = nullptr;
    ZPostFilterEvent* m_pEvent = nullptr;
    std::vector<std::vector<uint8_t>> m_Palettes;
    std::vector<uint8_t> m_Block;
    ZPostFilterData m_Own;
    ZPostFilterData m_Records[kContributions];
    // These point into m_Records of the same object, so a copied scene would still refer to the
    // one it was copied from.
    ZPostFilterContribution m_Contributions[kContributions];
};

using Clock = std::chrono::steady_clock;

template <class Fn>
double PFBenchNs(Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_PostFilterMixVsFloatBlend(benchmark::State& state)
{
    SPFBenchScene scene;
    if (!scene.m_pEvent) {
        state.SkipWithError("no camera post-filter event");
        return;
    }
    ZPostFilterEvent::SetPaletteBlock(scene.m_Block.data(), uint32_t(scene.m_Block.size()));
    scene.m_pEvent->m_pData = &scene.m_Own;
    scene.m_pEvent->m_lContributions = kContributions;
    for (int c = 0; c < kContributions; ++c)
        scene.m_pEvent->m_apContributions[c] = &scene.m_Contributions[c];
    auto* filter = new ZPostFilterSDL();
    static uint32_t reference[4][3][256];
    double oursNs = 0, refNs = 0;
    // Both sides run in every iteration, so they meet the same machine load. The library's own
    // time covers the two together; the separate costs are in the counters.
    for (auto _ : state) {
        oursNs += PFBenchNs([&] {
            scene.m_pEvent->MixPalettes(*filter);
            benchmark::DoNotOptimize(filter->m_aaPalettes);
        });
        refNs += PFBenchNs([&] {
            scene.Reference(reference);
            benchmark::DoNotOptimize(reference);
        });
    }
    // The integer steps round down; each byte lies within a few steps of the float blend.
    for (int set = 0; set < 4; ++set) {
        // Compares one byte per set from the last iteration: level 128 of the first channel's low
        // byte, which comes from the set's first palette.
        const int diff = int(filter->m_aaPalettes[set][0][128] & 0xFF) - int(reference[set][0][128] & 0xFF);
        if (diff > 4 || diff < -4)
            state.SkipWithError("the mix is far from the float blend");
    }
    scene.m_pEvent->m_lContributions = 0;
    delete filter;
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["ref_ns"] = refNs / double(state.iterations());
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_PostFilterMixVsFloatBlend);

}  // namespace
