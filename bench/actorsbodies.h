// The scene of the link-body benchmarks: a system object stepping 0.037 s, a database with a
// geom buffer and a root room, a render module whose prim 7 has two bones, and an animation
// manager holding one looping 40-frame ground animation with uncompressed keys. Bodies are made
// in groups of their own and start the animation at staggered frames. A scene that ends (one
// made through BenchScene) takes its objects, database and render module with it.
#pragma once

#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/timeagainstreference.h"
#include "engine/actors/lnkobj.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "tests/support/testsysinterface.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace kvnbench {

constexpr int kBodies = 500;
constexpr int kFrames = 40;
constexpr float kStep = 0.037f;

// One boned prim of two bones.
class SBenchPrims : public ZPrimControlBase {
public:
    SBenchPrims()
    {
        std::memset(m_Global, 0, sizeof m_Global);
        mreset(m_Global[0].m_Mat);
        mreset(m_Global[1].m_Mat);
        std::memset(m_Defs, 0, sizeof m_Defs);
        std::memset(m_Lookup, 255, sizeof m_Lookup);
        for (int b = 0; b < 2; ++b)
            m_Local[8 * b + 3] = 1.0f;
    }
    unsigned char* GetPrimData(uint32_t prim) override { return prim == 7 ? m_Data : nullptr; }
    int GetNrBones(uint32_t prim) override { return prim == 7 ? 2 : 0; }
    void* GetLocalPrimBonesQuats(uint32_t) override { return m_Local; }
    void* GetGlobalPrimBones(uint32_t) override { return m_Global; }
    void* GetBoneDefinitions(uint32_t) override { return m_Defs; }
    void* GetBoneIdToIndexLookup(uint32_t) override { return m_Lookup; }

    unsigned char m_Data[16] = {};
    float m_Local[16] = {};
    ZBone m_Global[2];
    SBoneDefinition m_Defs[2];
    uint8_t m_Lookup[Animation::kBoneIdCount];
};

struct SBodyScene : SBenchGeomScene {
    SBodyScene() : SBenchGeomScene(2048, 1u << 22, 0x28000, 1u << 20)
    {
        m_pSystem->m_fDeltaFrameTime = kStep;
        m_Render.m_pPrimControl = new SBenchPrims;
        g_pRenderDll = &m_Render;
        BuildDatabase();
    }
    ~SBodyScene() { EndScene(); }

    // Deletes the scene's events, threads, objects, database and system object (once), with the
    // process's system, game data and render module pointed at the scene's meanwhile; each of
    // those pointers goes back to what it was, or to null where that was the scene's. A scene
    // holding the game data its actors read ends from its own destructor, while that data lives.
    void EndScene(ZGameData* gameData = nullptr)
    {
        if (!m_pDb)
            return;
        ZSysInterface* const system = g_pSysInterface;
        ZGameData* const game = g_pGameData;
        ZRenderBaseDll* const render = g_pRenderDll;
        g_pSysInterface = m_pSystem;
        g_pGameData = gameData;
        g_pRenderDll = &m_Render;
        ZSysInterface* const ownSystem = m_pSystem;
        DeleteBenchGeomScene(*this);
        m_pDb = nullptr;
        m_pSystem = nullptr;
        g_pSysInterface = system == ownSystem ? nullptr : system;
        g_pGameData = gameData && game == gameData ? nullptr : game;
        g_pRenderDll = render == &m_Render ? nullptr : render;
    }

    // A body of class `classKey` in a group of its own, looping the animation from frame i % 40.
    ZLNKOBJ* MakeBody(unsigned classKey, int i)
    {
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("g", ZGROUP::m_OldClassInfo.m_lKey, false));
        auto* body = static_cast<ZLNKOBJ*>(group->CreateGeom("b", classKey, false));
        body->m_pBaseGeom->SetPrim(7);
        body->ClassInit();
        body->ActivateAnimSegment(m_Manager.m_pEntries, ZLNKOBJ::kStartLoop, float(i % kFrames) * 0.5f, -1.0f, 1.0f);
        return body;
    }

    void BuildDatabase()
    {
        std::vector<uint8_t> keys;
        const int32_t head[2] = {1, 56};
        keys.insert(keys.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head) + 8);
        for (int k = 0; k < kFrames; ++k) {
            const float angle = 0.01f * float(k);
            const float key[7] = {0.0f, std::sin(angle), 0.0f, std::cos(angle), 0.0f, 0.0f, 0.05f * float(k)};
            keys.insert(keys.end(), reinterpret_cast<const uint8_t*>(key), reinterpret_cast<const uint8_t*>(key) + 28);
        }
        std::array<uint8_t, 64> entry{};
        const int16_t frames = kFrames, rate = 25;
        const uint32_t flags = Animation::Header::kUncompressed;
        const int32_t list = 0, at = 8, none = -1;
        const float blend = 4.0f;
        std::memcpy(entry.data() + 4, &frames, 2);
        std::memcpy(entry.data() + 6, &rate, 2);
        std::memcpy(entry.data() + 8, &flags, 4);
        std::memcpy(entry.data() + 16, &list, 4);
        std::memcpy(entry.data() + 20, &at, 4);
        for (unsigned offset : {24u, 28u, 32u})
            std::memcpy(entry.data() + offset, &none, 4);
        std::memcpy(entry.data() + 36, &blend, 4);
        entry[52] = ZLNKOBJ::kHeaderGroundTrack;
        const char name[] = "walk";
        std::vector<uint8_t> block(52, 0);
        const uint32_t header[5] = {1, uint32_t(keys.size()), 0, sizeof name, 0};
        std::memcpy(block.data(), header, sizeof header);
        block.insert(block.end(), entry.begin(), entry.end());
        block.insert(block.end(), keys.begin(), keys.end());
        block.insert(block.end(), name, name + sizeof name);
        m_Words.assign(block.size() / 4 + 2, 0);
        std::memcpy(m_Words.data(), block.data(), block.size());
        m_Manager.LoadDataBlock(m_Words.data(), int(block.size()), nullptr);
    }

    ZRenderBaseDll m_Render;
    std::vector<uint32_t> m_Words;
    Animation::Manager m_Manager;
};

// Times the scene's Ours() and Reference() per body (timeagainstreference.h).
template <class TScene>
void TimeBodiesAgainstReference(benchmark::State& state, TScene& scene)
{
    TimeAgainstReference(state, scene, kBodies, "body");
}

}  // namespace kvnbench
