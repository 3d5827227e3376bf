// Who blocks a moving door: 50 doors, each nudged along x every round, ask who stands in the box
// their leaf sweeps, among 1,000 dynamic groups (2,000 geoms: a group and its one child each; a
// tenth of the children are characters, 25 of them placed inside a door's sweep). Ours asks the scene's
// dynamic tree for the groups inside the box (BlockingObject); the reference tests every geom of
// the scene against the same box. Both must name the same blockers. ratio (ours /
// reference) is aimed at 0.2 or less.
#include "bench/timeagainstreference.h"
#include "engine/actors/actor.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/objects/door.h"
#include "tests/support/testsysinterface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kDoors = 50;
constexpr int kGroups = 1000;
constexpr unsigned kSlots = 4096;
constexpr uint32_t kDynamic = 0x40000;
constexpr uint32_t kColi = 0x2;

struct SDoorField {
    SDoorField()
    {
        m_pSys = new kvntest::TestSysInterface();
        m_pSys->SetTime(1024);
        m_pDb = new ZEngineDataBase("bench");
        m_pDb->m_pGeomBuffer = new ZGeomBuffer(kSlots * ZGeomBuffer::kDirectSlotBytes, 1u << 23, 0x28000, 1u << 22);
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        ZBaseGeom* rootRecord = m_pDb->m_pGeomBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot = static_cast<ZROOM*>(rootRecord->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        // Doors on a grid of 10 × 5, 400 apart; each leaf 2 × 200 × 90, hinged at its origin.
        for (int i = 0; i < kDoors; ++i) {
            ZGEOM* leaf = m_pRoot->CreateGeom("Door", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            const float at[3] = {float(i % 10) * 400.0f, 0.0f, float(i / 10) * 400.0f};
            leaf->SetPos(at);
            const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
            leaf->m_pBaseGeom->SetCen(cen);
            leaf->m_pBaseGeom->SetSize(size);
            auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
            m_Doors.push_back(door);
            m_vX.push_back(at[0]);
        }
        // Groups: 25 characters in the +1 sweep of every other door, the other 975 groups on a
        // grid between the doors, a tenth of them holding characters.
        const float upright[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        for (int i = 0; i < kGroups; ++i) {
            float at[3];
            bool character = i % 10 == 0;
            if (i < kDoors / 2) {
                const int d = 2 * i;
                at[0] = float(d % 10) * 400.0f + 45.0f;
                at[1] = 0.0f;
                at[2] = float(d / 10) * 400.0f + 45.0f;
                character = true;
            } else {
                const int k = i - kDoors / 2;
                at[0] = 200.0f + float(k % 39) * 100.0f;
                at[1] = 0.0f;
                at[2] = 200.0f + float(k / 39) * 80.0f;
            }
            ZGROUP* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Group", ZGROUP::m_OldClassInfo.m_lKey, false));
            group->SetPos(at);
            const float gcen[3] = {0.0f, 100.0f, 0.0f}, gsize[3] = {30.0f, 100.0f, 30.0f};
            group->m_pBaseGeom->SetCen(gcen);
            group->m_pBaseGeom->SetSize(gsize);
            group->m_pBaseGeom->m_lControl |= kDynamic | kColi;
            ZGEOM* child = group->CreateGeom(character ? "Guard" : "Crate",
                                             character ? ZActor::m_OldClassInfo.m_lKey : ZSTDOBJ::m_OldClassInfo.m_lKey,
                                             false);
            const float zero[3] = {0.0f, 0.0f, 0.0f};
            child->SetMatPos(upright, zero);
            child->m_pBaseGeom->SetCen(gcen);
            child->m_pBaseGeom->SetSize(gsize);
            m_Geoms.push_back(group);
            m_Geoms.push_back(child);
        }
        const float rootCen[3] = {2000.0f, 100.0f, 1000.0f}, rootSize[3] = {2500.0f, 500.0f, 1500.0f};
        m_pRoot->m_pBaseGeom->SetCen(rootCen);
        m_pRoot->m_pBaseGeom->SetSize(rootSize);
        // The root holds the scene's dynamic tree, as the scene load makes it.
        m_pRoot->MakeDynamicContainer(true);
        if (!m_pRoot->GetDynamicTreePtr())
            m_pRoot->CreateDynamicTrees();
    }
    ~SDoorField() { ZCollisionBase::s_pCollisionBase = m_pBefore; }

    // Every door a little along x, back and forth by round.
    void Nudge()
    {
        m_fShift = m_fShift > 0.0f ? -1.0f : 1.0f;
        for (int i = 0; i < kDoors; ++i) {
            ZGEOM* leaf = m_Doors[i]->m_pGeom;
            float at[3];
            leaf->GetPos(at);
            at[0] = m_vX[i] + m_fShift;
            leaf->SetPos(at);
        }
    }
    void Ours()
    {
        Nudge();
        for (int i = 0; i < kDoors; ++i)
            m_Ours[i] = m_Doors[i]->BlockingObject(1);
        benchmark::DoNotOptimize(m_Ours);
    }
    // The box each door tests, and every geom of the scene against it.
    void Reference()
    {
        for (int i = 0; i < kDoors; ++i) {
            CDoorBase* door = m_Doors[i];
            float now[3] = {0.0f, 0.0f, 0.0f}, mat[9];
            mreset(mat);
            door->m_pGeom->GetRootMatPos(mat, now);
            float centre[3];
            for (int k = 0; k < 3; ++k)
                centre[k] = door->m_vBoxCentrePos[k] - door->m_vInitRootPos[k] + now[k];
            m_Reference[i] = nullptr;
            for (ZGEOM* geom : m_Geoms)
                if ((m_Reference[i] = door->BodyInBox(geom, door->m_mInitRootMat, centre)))
                    break;
        }
        benchmark::DoNotOptimize(m_Reference);
    }
    bool SameAnswers() const
    {
        int found = 0;
        for (int i = 0; i < kDoors; ++i) {
            if (m_Ours[i] != m_Reference[i])
                return false;
            found += m_Ours[i] != nullptr;
        }
        // Every other door has its own character in its sweep; a few more meet one of the grid's.
        for (int i = 0; i < kDoors; i += 2)
            if (!m_Ours[i])
                return false;
        return found >= kDoors / 2;
    }

    kvntest::TestSysInterface* m_pSys = nullptr;
    ZEngineDataBase* m_pDb = nullptr;
    ZROOM* m_pRoot = nullptr;
    ZCollisionBase m_Collision;
    ZCollisionBase* m_pBefore = nullptr;
    std::vector<CDoorBase*> m_Doors;
    std::vector<float> m_vX;
    std::vector<ZGEOM*> m_Geoms;  // every group and its child, in the order made
    ZBaseGeom* m_Ours[kDoors] = {};
    ZBaseGeom* m_Reference[kDoors] = {};
    float m_fShift = 1.0f;
};

void BM_DoorBlockingObject(benchmark::State& state)
{
    static SDoorField* s_pField = new SDoorField();
    SDoorField& field = *s_pField;
    field.Ours();
    field.Reference();
    if (!field.SameAnswers()) {
        state.SkipWithError("the tree's blockers differ from every character's");
        return;
    }
    kvnbench::TimeAgainstReference(state, field, kDoors, "door");
}
BENCHMARK(BM_DoorBlockingObject)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
