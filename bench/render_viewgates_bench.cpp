// The view's two ways of filling its main list, on the same scene: a 16-room corridor with
// every other door closed, and an 8 x 8 grid of open rooms, 64 drawn objects a room. Ours: the room walk from the camera's room
// with the batch test of the rooms it reaches, the root group's dynamics and the registration of
// what passes (CollectVisible); the reference: the walk over the group tree that a camera with
// DisableGates uses, every object's sphere against the camera planes (CollectGroupTree). Both
// register what they find with the view. Reports ratio_vs_disable_gates (target at most 1 for
// the corridor, at most 3 for the grid).
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/oldview.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/roomwalk.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kRooms = 16;   // the corridor's
constexpr int kPerRoom = 64;
constexpr float kDepth = 40.0f;
const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
// A 90-degree frustum along +z, outside where positive.
const float kPlanes[6][4] = {{0, 0, -1, 1}, {0, 0, 1, -2000}, {-0.7071f, 0, -0.7071f, 0},
                             {0.7071f, 0, -0.7071f, 0}, {0, -0.7071f, -0.7071f, 0}, {0, 0.7071f, -0.7071f, 0}};

// An exit of half-size 8 in the plane through centre with the given normal (x or z).
void AddExit(ZROOM* from, ZROOM* to, const float* centre, const float* normal, bool closed)
{
    const float up[3] = {0, 1, 0};
    float u[3];
    vcross(u, normal, up);
    ZROOM::ZExit exit{};
    const float s[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            exit.m_Corners[k][i] = centre[i] + s[k][0] * 8.0f * u[i] + s[k][1] * 8.0f * up[i];
    exit.m_pNeighbor = to;
    exit.m_nFlags = uint8_t(ZROOM::kExitToNeighbor | (closed ? ZROOM::kExitClosed : 0));
    auto* grown = new ZROOM::ZExit[from->m_nExits + 1];
    for (uint32_t i = 0; i < from->m_nExits; ++i)
        grown[i] = from->m_pExits[i];
    grown[from->m_nExits] = exit;
    delete[] from->m_pExits;
    from->m_pExits = grown;
    ++from->m_nExits;
}

// A door both ways between two rooms.
void Door(ZROOM* a, ZROOM* b, const float* centre, const float* normal, bool closed)
{
    const float back[3] = {-normal[0], -normal[1], -normal[2]};
    AddExit(a, b, centre, back, closed);
    AddExit(b, a, centre, normal, closed);
}

// One layout of rooms under its own group (a room at the origin).
struct SLayout {
    ZROOM* m_pGroup = nullptr;
    ZROOM* m_pFirst = nullptr;
};

// The scene lives until the process ends; both layouts share it (and the view).
struct SGatesScene {
    SGatesScene()
    {
        EngineGeomControl.m_bEnabled = false;
        m_pBuffer = new ZGeomBuffer(6000 * ZGeomBuffer::kDirectSlotBytes, 1u << 23, 0x28000, 1u << 22);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        PrimHandlesClear();
        static unsigned char prim[96] = {};
        const uint16_t kind = 0;
        std::memcpy(prim + 2, &kind, 2);
        prim[12] = 0xFF;
        g_apPrimHandleToPointerTable[1] = prim;
        g_alPrimHandleToSizeTable[1] = sizeof prim;
        m_pModule->m_pPrimControl = new ZPrimControlBase();
        g_pRenderDll = m_pModule;
        m_pRender->Attach();
        m_pRender->Draw()->Init();
        m_pRender->Draw()->Flush();
        m_pSys->m_lFrameCount = 100;
        m_pView = static_cast<ZOldViewBase*>(m_pRender->Draw()->CreateView(m_pRender, 1, 0));
        m_pRender->Draw()->Flush();
        m_Corridor = Layout(1);
        m_Grid = Layout(8);

        std::memcpy(m_Camera.m_InvMat, kIdentity, sizeof kIdentity);
        m_Camera.m_Pos[2] = 5;
        const float corners[4][3] = {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}};
        for (int k = 0; k < 4; ++k) {
            CreatePlane(m_Camera.m_Exit.m_Planes[k], corners[k], corners[(k + 1) & 3]);
            if (m_Camera.m_Exit.m_Planes[k][2] > 0)
                vneg(m_Camera.m_Exit.m_Planes[k]);
            for (int c = 0; c < 3; ++c)
                m_Camera.m_Corners[k][c] = corners[k][c] * 2000.0f;
        }
    }

    // side 1: the corridor of kRooms along z, every other door closed; else a side x side grid
    // of open rooms. The camera's room (column 3 of the grid, row 0) is the layout's first.
    SLayout Layout(int side)
    {
        SLayout layout;
        layout.m_pGroup = static_cast<ZROOM*>(m_pRoot->CreateGeom("L", ZROOM::m_OldClassInfo.m_lKey, false));
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> uy(-5, 5), uc(0.5f, kDepth - 0.5f);
        const int columns = side == 1 ? 1 : side, rows = side == 1 ? kRooms : side;
        const int cameraColumn = side == 1 ? 0 : 3;
        std::vector<ZROOM*> cells(size_t(columns * rows));
        for (int c = 0; c < columns; ++c) {
            for (int j = 0; j < rows; ++j) {
                auto* room =
                    static_cast<ZROOM*>(layout.m_pGroup->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
                cells[size_t(c * rows + j)] = room;
                const float x0 = side == 1 ? -20.0f : float(c - cameraColumn) * kDepth - kDepth / 2;
                for (int k = 0; k < kPerRoom; ++k) {
                    ZGEOM* object = room->CreateGeom("M", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
                    ZBaseGeom* r = object->m_pBaseGeom;
                    const float size[3] = {0.5f, 0.5f, 0.5f};
                    std::memcpy(r->m_Size, size, sizeof size);
                    r->m_fRadius = 0.87f;
                    r->m_lPrim = 1;
                    const float pos[3] = {x0 + uc(rng), uy(rng), float(j) * kDepth + uc(rng)};
                    r->SetPos(pos);
                }
            }
        }
        const float alongZ[3] = {0, 0, 1}, alongX[3] = {1, 0, 0};
        for (int c = 0; c < columns; ++c) {
            for (int j = 0; j < rows; ++j) {
                const float xm = side == 1 ? 0.0f : float(c - cameraColumn) * kDepth;
                if (j + 1 < rows) {
                    const float centre[3] = {xm, 0, float(j + 1) * kDepth};
                    Door(cells[size_t(c * rows + j)], cells[size_t(c * rows + j + 1)], centre, alongZ,
                         side == 1 && (j % 2) == 1);
                }
                if (c + 1 < columns) {
                    const float centre[3] = {xm + kDepth / 2, 0, float(j) * kDepth + kDepth / 2};
                    Door(cells[size_t(c * rows + j)], cells[size_t((c + 1) * rows + j)], centre, alongX, false);
                }
            }
        }
        layout.m_pFirst = cells[size_t(cameraColumn * rows)];
        return layout;
    }

    kvntest::TestSysInterface* m_pSys = new kvntest::TestSysInterface();
    ZEngineDataBase* m_pDb = new ZEngineDataBase("bench");
    ZGeomBuffer* m_pBuffer = nullptr;
    ZROOM* m_pRoot = nullptr;
    ZRenderBaseDll* m_pModule = new ZRenderBaseDll();
    kvntest::TestRender* m_pRender = new kvntest::TestRender();
    ZOldViewBase* m_pView = nullptr;
    SLayout m_Corridor, m_Grid;
    SWalkCamera m_Camera{};
};

SGatesScene& Scene()
{
    static SGatesScene* scene = new SGatesScene();
    return *scene;
}

void GatesPair(benchmark::State& state, const SLayout& layout)
{
    SGatesScene& scene = Scene();
    ZROOM* first = layout.m_pFirst;
    double ours = 0, reference = 0;
    int walked = 0, registered = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < 20; ++r)
            registered = scene.m_pView->CollectVisible(&first, 1, scene.m_Camera, kPlanes, scene.m_pRoot, nullptr);
        walked = scene.m_pView->WalkedRooms();
        auto t1 = std::chrono::steady_clock::now();
        for (int r = 0; r < 20; ++r)
            scene.m_pView->CollectGroupTree(layout.m_pGroup, scene.m_Camera, kPlanes, nullptr);
        auto t2 = std::chrono::steady_clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(a);
        ours += a;
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["rooms_walked"] = walked;
    state.counters["registered"] = registered;
    state.counters["ratio_vs_disable_gates"] = ours / reference;
}
void BM_CorridorViewVsDisableGates(benchmark::State& state)
{
    GatesPair(state, Scene().m_Corridor);
}
BENCHMARK(BM_CorridorViewVsDisableGates)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenGridViewVsDisableGates(benchmark::State& state)
{
    GatesPair(state, Scene().m_Grid);
}
BENCHMARK(BM_OpenGridViewVsDisableGates)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
