// Room reassignment of moving objects: 2,000 dynamic objects move through a synthetic level of
// 64 rooms (8 x 8, open portals between neighbours) and are reassigned to rooms every frame.
// The reported time is the full reassignment (room query, portal test, room lists, the rooms'
// dynamic tables and draw lists); the reference is the bare room query for the same positions,
// and ratio_vs_query tells how much the bookkeeping adds. Costs are per object.
//
// The light-list benchmark gives every room a light and every object a light list, and after
// the reassignment recomputes each object's list of the lights that reach it (light query,
// reach test through the groups, and the store's list update); its reference is the bare light
// query of the object's main room for the same boxes. The geom buffer's pool holds 510 room
// lists, so only 510 of the 2,000 objects ever get rooms (and a light); the others take the
// path of an object outside every room, which lights_per_object shows.
#include "tests/support/testlightstore.h"
#include "tests/support/testsysinterface.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/geomboxquery.h"
#include "engine/animphys/roomquery.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/memberlist.h"
#include "engine/objects/zlightkinds.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"

namespace {

using BenchSysInterface = kvntest::TestSysInterface;

constexpr int kGrid = 8;
constexpr float kRoomSize = 10.0f;
constexpr int kObjects = 2000;

void Portal(ZROOM::ZExit& e, ZROOM* to, float x0, float z0, float x1, float z1)
{
    const float corners[4][3] = {{x0, 0, z0}, {x0, 4, z0}, {x1, 4, z1}, {x1, 0, z1}};
    std::memcpy(e.m_Corners, corners, sizeof(corners));
    e.m_pNeighbor = to;
    e.m_nTwin = 0;
    e.m_nFlags = ZROOM::kExitToNeighbor | ZROOM::kExitsResolved;
    e.m_nGate = 0;
}

struct SLevel {
    explicit SLevel(bool lights = false)
    {
        EngineGeomControl.m_bEnabled = false;
        m_pBuffer = new ZGeomBuffer(2300 * ZGeomBuffer::kDirectSlotBytes, 1u << 22, 0x28000, 1u << 21);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        if (lights) {
            // Run-time lists for every light and object.
            m_pStore = kvntest::NewRunTimeLightStore(kObjects + kGrid * kGrid + 16, 16 * 1024);
            m_pDb->m_pLightTable = m_pStore;
        }
        ZBaseGeom* rootRecord = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot = static_cast<ZROOM*>(rootRecord->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        ZROOM* rooms[kGrid][kGrid];
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                ZROOM* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
                ZBaseGeom* r = room->m_pBaseGeom;
                const float cen[3] = {(i + 0.5f) * kRoomSize, 5, (j + 0.5f) * kRoomSize};
                const float size[3] = {kRoomSize / 2, 5, kRoomSize / 2};
                std::memcpy(r->m_Cen, cen, sizeof(cen));
                std::memcpy(r->m_Size, size, sizeof(size));
                rooms[i][j] = room;
                if (lights) {
                    // One light filling the room, at its centre.
                    ZGEOM* light = room->CreateGeom("L", ZOMNILIGHT::m_OldClassInfo.m_lKey, false);
                    light->m_pBaseGeom->SetPos(cen);
                    light->m_pBaseGeom->SetSize(size);
                    GiveLightList(light->m_pBaseGeom);
                }
            }
        }
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                ZROOM* room = rooms[i][j];
                room->m_pExits = new ZROOM::ZExit[4];
                unsigned n = 0;
                const float x0 = i * kRoomSize, x1 = x0 + kRoomSize, z0 = j * kRoomSize, z1 = z0 + kRoomSize;
                const float zm = (z0 + z1) / 2, xm = (x0 + x1) / 2;
                if (i > 0)
                    Portal(room->m_pExits[n++], rooms[i - 1][j], x0, zm - 2, x0, zm + 2);
                if (i < kGrid - 1)
                    Portal(room->m_pExits[n++], rooms[i + 1][j], x1, zm - 2, x1, zm + 2);
                if (j > 0)
                    Portal(room->m_pExits[n++], rooms[i][j - 1], xm - 2, z0, xm + 2, z0);
                if (j < kGrid - 1)
                    Portal(room->m_pExits[n++], rooms[i][j + 1], xm - 2, z1, xm + 2, z1);
                room->m_nExits = n;
            }
        }
        for (int k = 0; k < kObjects; ++k) {
            ZGEOM* obj = m_pRoot->CreateGeom("M", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            ZBaseGeom* r = obj->m_pBaseGeom;
            const float size[3] = {0.5f, 0.5f, 0.5f};
            std::memcpy(r->m_Size, size, sizeof(size));
            r->m_fRadius = 1;
            if (lights)
                GiveLightList(r);
            m_Objects.push_back(r);
            Place(k, 0);
            r->SetControl(ZBaseGeom::kControlAutoRoom, 0);
            r->MakeDynamic(true);
        }
    }
    ~SLevel()
    {
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        m_pDb->m_pLightTable = nullptr;
        delete m_pStore;
        delete m_pDb;
        delete m_pSys;
    }
    // Object k walks diagonally through the level, wrapping at its edge.
    void Place(int k, int frame)
    {
        const float span = kGrid * kRoomSize;
        float x = (k * 7.31f) + frame * 0.37f, z = (k * 3.17f) + frame * 0.23f;
        x -= span * int(x / span);
        z -= span * int(z / span);
        const float pos[3] = {x, 1, z};
        m_Objects[k]->SetPos(pos);
    }

    void GiveLightList(ZBaseGeom* r)
    {
        r->m_lLightWord |= m_pStore->AddRuntimeMember(r);
        r->m_lPrim = 1;
    }

    BenchSysInterface* m_pSys = new BenchSysInterface();
    ZEngineDataBase* m_pDb = new ZEngineDataBase("bench");
    ZGeomBuffer* m_pBuffer = nullptr;
    CListUser* m_pStore = nullptr;
    ZROOM* m_pRoot = nullptr;
    std::vector<ZBaseGeom*> m_Objects;
};

void BM_RoomReassignPerFrame(benchmark::State& state)
{
    SLevel level;
    int frame = 0;
    double oursNs = 0, queryNs = 0;
    for (auto _ : state) {
        ++frame;
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kObjects; ++k) {
            level.Place(k, frame);
            level.m_Objects[k]->AutoAssignToRooms();
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int k = 0; k < kObjects; ++k) {
            ZBaseGeom* r = level.m_Objects[k];
            float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
            float c[3] = {r->m_Cen[0], r->m_Cen[1], r->m_Cen[2]};
            r->GetRootMatPos(m, c);
            ZROOM* rooms[128];
            benchmark::DoNotOptimize(GetInnerRoomsLst(m, c, r->m_Size, rooms, 128));
        }
        auto t2 = std::chrono::steady_clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        queryNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = double(state.iterations()) * kObjects;
    state.counters["ns_per_object"] = oursNs / n;
    state.counters["query_ns_per_object"] = queryNs / n;
    state.counters["ratio_vs_query"] = queryNs > 0 ? oursNs / queryNs : 0;
}
BENCHMARK(BM_RoomReassignPerFrame)->Unit(benchmark::kMillisecond);

void BM_LightListUpdatePerFrame(benchmark::State& state)
{
    SLevel level(true);
    int frame = 0;
    double oursNs = 0, queryNs = 0;
    unsigned listed = 0;
    for (auto _ : state) {
        ++frame;
        for (int k = 0; k < kObjects; ++k) {
            level.Place(k, frame);
            level.m_Objects[k]->AutoAssignToRooms();
        }
        auto t0 = std::chrono::steady_clock::now();
        for (ZBaseGeom* r : level.m_Objects)
            r->UpdateLightListForGeom();
        auto t1 = std::chrono::steady_clock::now();
        for (ZBaseGeom* r : level.m_Objects) {
            ZBaseGeomRoomList* rooms = r->GetRoomListPtr();
            ZTreeGroup* room = rooms && rooms->m_nCount ? rooms->m_apRooms[0] : level.m_pRoot;
            float m[9], c[3];
            GetRootBoundFrame(r, m, c);
            room->m_pBaseGeom->GetLocalMatPos(m, c);
            ZBaseGeom* found[CListUser::kWorkEntries];
            benchmark::DoNotOptimize(GetGeomsInBoxLocal(found, found + CListUser::kWorkEntries, room, 1, m, c, r->m_Size));
        }
        auto t2 = std::chrono::steady_clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        queryNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    for (ZBaseGeom* r : level.m_Objects) {
        unsigned count = 0;
        level.m_pStore->UnfoldList(&count, r->ListId());
        listed += count;
    }
    const double n = double(state.iterations()) * kObjects;
    state.counters["ns_per_object"] = oursNs / n;
    state.counters["query_ns_per_object"] = queryNs / n;
    state.counters["ratio_vs_query"] = queryNs > 0 ? oursNs / queryNs : 0;
    state.counters["lights_per_object"] = double(listed) / kObjects;
}
BENCHMARK(BM_LightListUpdatePerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
