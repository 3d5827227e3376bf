// Guard quarters and their weapon rack: the rack's two rows on a turned rack against numpy, the
// capacity of each row, weapons made from a template at most two of a kind (and none on a full
// rack), a taken weapon closing the gap; the guards' registry with more guards than eight, task
// offers in order, and the saved state brought back within bounds.
#include "game/actors/guardquartercontroller.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geomclassinfo.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "game/natives/guardquartercontroller.h"
#include "game/actors/tests/weaponstoragetestsupport.h"
#include "game/actors/weaponstorage.h"
#include "game/objects/bodybagbox.h"
#include "game/natives/coverlist.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptfailures.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

// A guard who notes the task offers he gets and takes those of the kind he wants.
class SQuartersGuard : public STestGeom {
public:
    using STestGeom::STestGeom;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201041;  // a class number no other test uses

    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == ZGuardQuarterController::kMsgOfferTask && data) {
            const auto* task = static_cast<const _sGQCTask*>(data);
            m_Offers.push_back(task->m_lKind);
            m_Tasks.push_back({task->m_lKind, task->m_rObject});
            if (m_pQuarters && task->m_lKind == m_lWants)
                m_pQuarters->AcceptTask(*task);
        }
        return STestGeom::ClassCommand(id, data);
    }
    std::vector<uint64_t> m_Offers;
    std::vector<std::pair<uint64_t, uint64_t>> m_Tasks;
    ZGuardQuarterController* m_pQuarters = nullptr;
    uint64_t m_lWants = ~0ull;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SQuartersGuard, kvntest::SQuartersGuard::kClass, "ZSTDOBJ")

namespace {

using kvntest::SQuartersGuard;
using kvntest::STestGeom;

const bool s_bQuartersGuardRegistered = ZRegisterGeomClass<SQuartersGuard>();

class GuardQuarters : public kvntest::WeaponStorageTest {
protected:
    void SetUp() override
    {
        WeaponStorageTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    ZWeaponStorage* Rack(const float* at = nullptr, const float* m = nullptr)
    {
        ZGEOM* geom = m_pRoot->CreateGeom("Rack", STestGeom::kClass, false);
        float identity[9];
        mreset(identity);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        geom->SetRootTM(m ? m : identity, at ? at : origin);
        EngineGeomControl.UpdateMovedGeoms();
        return dynamic_cast<ZWeaponStorage*>(geom->AddEvent("ZWeaponStorage"));
    }
    // Guard quarters with the rack (none when null).
    ZGuardQuarterController* Quarters(ZWeaponStorage* rack, const char* name = "Quarters")
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, STestGeom::kClass, false);
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = ZEventBase::eStatusCreated;
        auto* q = dynamic_cast<ZGuardQuarterController*>(geom->AddEvent("ZGuardQuarterController"));
        ZEventBase::m_DefaultStatus = status;
        if (!q)
            return nullptr;
        q->m_rWeaponRack = rack && rack->m_pGeom ? rack->m_pGeom->GetRef() : 0;
        return static_cast<ZGuardQuarterController*>(ZEventBase::DoInit(q));
    }
    // Items alive in the scene.
    static int WeaponsInScene() { return g_DebugLiveItems; }
};

// numpy turns and moves the rack and gives each place: long guns along x from -40 every 80/13,
// one unit along z and 20 up; other weapons 17 along z. The weapons' axes follow the rack's y,
// -z and -x.
TEST_F(GuardQuarters, WeaponsLieInTwoRowsOnATurnedRackAsNumpySays)
{
    const char* script = R"(
import numpy as np
a = 0.45
ry = np.array([[np.cos(a), 0, -np.sin(a)], [0, 1, 0], [np.sin(a), 0, np.cos(a)]], dtype=np.float32)
p = np.array([-200.0, 15.0, 640.0], dtype=np.float32)
x, y, z = ry
L = 50.0
s = (2 * L - 20) / 13
rows = [z, y, x, p]
for i in range(2):
    rows.append(p + z * 1 + x * (s * i - L + 10) + np.array([0, 20, 0]))
for i in range(3):
    rows.append(p + z * 17 + x * (s * i - L + 10))
print(' '.join('%.9g' % v for r in rows for v in r))
)";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::vector<float> v;
    for (float x; in >> x;)
        v.push_back(x);
    ASSERT_EQ(v.size(), 27u);
    ZWeaponStorage* rack = Rack(v.data() + 9, v.data());
    ASSERT_NE(rack, nullptr);
    // Stored in the order other, long, other, long, other: each row counts its own.
    ZTK3ItemWeapon* weapons[5] = {Weapon("G1", Gun_HKusp_01, 1, 10.0f), Weapon("R1", Rifle_M14_01, 3, 40.0f),
                                  Weapon("G2", Gun_Taurus_01, 1, 10.0f), Weapon("R2", Rifle_SG552_01, 6, 40.0f),
                                  Weapon("G3", SMG_MP5_01, 1, 10.0f)};
    for (ZTK3ItemWeapon* w : weapons)
        rack->PlaceWeaponInStorage(w);
    EXPECT_EQ(rack->m_iLongGuns, 2);
    EXPECT_EQ(rack->m_iOthers, 3);
    const int place[5] = {2, 0, 3, 1, 4};
    for (int i = 0; i < 5; ++i) {
        float m[9], p[3];
        weapons[i]->GetMain()->GetRootTM(m, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], v[size_t(12 + 3 * place[i] + k)], 2e-3f) << "weapon " << i << " axis " << k;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m[6 + k], v[size_t(3 + k)], 1e-5f) << "x along the rack's y";
            EXPECT_NEAR(m[3 + k], -v[size_t(0 + k)], 1e-5f) << "y along the rack's -z";
            EXPECT_NEAR(m[0 + k], -v[size_t(6 + k)], 1e-5f) << "z along the rack's -x";
        }
    }
}

// Each row holds 14: with 14 other weapons a long gun is still taken and another weapon not;
// with 14 long guns the reverse. A weapon that cannot fire is never taken.
TEST_F(GuardQuarters, EachRowIsRefusedOnlyWhenItIsFull)
{
    for (bool fillLong : {false, true}) {
        ZWeaponStorage* rack = Rack();
        ASSERT_NE(rack, nullptr);
        ZTK3ItemTemplateWeapon* filler = Template("Fill", fillLong ? Rifle_M14_01 : Gun_HKusp_01, fillLong ? 3 : 1);
        for (int i = 0; i < 14; ++i)
            ASSERT_TRUE(rack->AddWeapon(Weapon(filler, 10.0f)));
        ZTK3ItemWeapon* rifle = Weapon("Rifle", Rifle_Enfield_01, 2, 40.0f);
        ZTK3ItemWeapon* pistol = Weapon("Pistol", Gun_Taurus_01, 1, 10.0f);
        EXPECT_EQ(rack->CanAddWeaponToStorage(rifle), !fillLong) << "long row full: " << fillLong;
        EXPECT_EQ(rack->CanAddWeaponToStorage(pistol), fillLong) << "long row full: " << fillLong;
        ZEventBase::Delete(rack);
    }
    ZWeaponStorage* rack = Rack();
    ZTK3ItemTemplateWeapon* prop = Template("Prop", Gun_PropMauser_01, 1, false);
    EXPECT_FALSE(rack->CanAddWeaponToStorage(Weapon(prop, 10.0f)));
}

// Through the quarters: three calls with one template make two weapons; a rack full of 28 makes
// none (no weapon is left lying outside it). A weapon a guard carried off leaves the list at the
// next update and the rest close the gap.
TEST_F(GuardQuarters, TemplatesMakeTwoOfAKindAndAFullRackMakesNone)
{
    ZWeaponStorage* rack = Rack();
    ZGuardQuarterController* quarters = Quarters(rack);
    ASSERT_NE(quarters, nullptr);
    ASSERT_EQ(quarters->m_pWeaponRack, rack);
    ZTK3ItemTemplateWeapon* smg = Template("SMG_MP7_01", SMG_MP7_01, 1);
    for (int i = 0; i < 3; ++i)
        quarters->InitializeWeaponStorage(smg->GetRef());
    EXPECT_EQ(rack->NrOfWeapons(), 2);
    EXPECT_TRUE(quarters->IsWeaponInStorage(smg->GetRef()));
    const unsigned long first = quarters->GetWeaponRefFromStorage(smg->GetRef());
    EXPECT_EQ(first, rack->m_apWeapons[0]->GetRef());
    ZTK3ItemTemplateWeapon* other = Template("Gun_Taurus_01", Gun_Taurus_01, 1);
    EXPECT_FALSE(quarters->IsWeaponInStorage(other->GetRef()));
    EXPECT_EQ(quarters->GetWeaponRefFromStorage(other->GetRef()), 0u);

    // Carried off: the last takes the first place.
    ZWeaponStorage* shelf = Rack();
    ZTK3ItemWeapon* a = Weapon("A", Gun_HKusp_01, 1, 10.0f);
    ZTK3ItemWeapon* b = Weapon("B", Gun_Taurus_01, 1, 10.0f);
    ZTK3ItemWeapon* c = Weapon("C", SMG_MP5_01, 1, 10.0f);
    for (ZTK3ItemWeapon* w : {a, b, c})
        shelf->PlaceWeaponInStorage(w);
    const std::array<float, 3> before = RootPoint(a->GetMain());
    EXPECT_NEAR(before[0], -40.0f, 1e-4f);
    EXPECT_NEAR(before[2], 17.0f, 1e-4f);
    a->SetItemOwner(Player()->GetRef(), nullptr, false, true);
    quarters->RemoveWeaponFromStorage(0);  // an unresolvable ref changes nothing
    shelf->UpdateStorage();
    ASSERT_EQ(shelf->NrOfWeapons(), 2);
    EXPECT_EQ(shelf->m_apWeapons[0], c);
    EXPECT_EQ(shelf->m_apWeapons[1], b);
    EXPECT_EQ(RootPoint(c->GetMain()), before);

    ZWeaponStorage* full = Rack();
    ZGuardQuarterController* fullQuarters = Quarters(full, "FullQuarters");
    ZTK3ItemTemplateWeapon* filler = Template("Fill", Gun_HKusp_01, 1);
    for (int i = 0; i < 28; ++i)
        full->AddWeapon(Weapon(filler, 10.0f));
    const int weapons = WeaponsInScene();
    fullQuarters->InitializeWeaponStorage(Template("Rifle_M14_01", Rifle_M14_01, 3)->GetRef());
    EXPECT_EQ(WeaponsInScene(), weapons) << "no stray weapon";
    EXPECT_EQ(full->NrOfWeapons(), 28);
}

// Ten guards: each keeps its own flag (the ninth and tenth too). Offers go in registration order
// to the free guards only, until one takes the task; the taker becomes busy. With every guard
// busy nothing is sent.
TEST_F(GuardQuarters, TasksGoToTheFirstFreeGuardAndEveryGuardKeepsItsFlag)
{
    ZGuardQuarterController* quarters = Quarters(nullptr);
    ASSERT_NE(quarters, nullptr);
    std::vector<SQuartersGuard*> guards;
    for (int i = 0; i < 10; ++i) {
        auto* g = static_cast<SQuartersGuard*>(m_pRoot->CreateGeom(("Guard" + std::to_string(i)).c_str(),
                                                              SQuartersGuard::kClass, false));
        g->m_pQuarters = quarters;
        guards.push_back(g);
        quarters->RegisterActor(g->GetRef());
    }
    EXPECT_EQ(quarters->m_nGuards, 10);
    quarters->ActorNotAvailable(guards[8]->GetRef());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(quarters->IsAvailable(i), i != 8) << i;
    quarters->TaskDone(guards[8]->GetRef());
    EXPECT_TRUE(quarters->IsAvailable(8));

    for (int i = 0; i < 10; ++i)
        if (i != 9 && i != 3)
            quarters->ActorNotAvailable(guards[size_t(i)]->GetRef());
    guards[9]->m_lWants = 1;
    quarters->DelegateTask({1, 77});
    EXPECT_EQ(guards[3]->m_Offers, (std::vector<uint64_t>{1})) << "offered first, declined";
    EXPECT_EQ(guards[9]->m_Offers, (std::vector<uint64_t>{1}));
    EXPECT_FALSE(quarters->IsAvailable(9)) << "busy with the task";
    EXPECT_TRUE(quarters->IsAvailable(3));
    quarters->ActorNotAvailable(guards[3]->GetRef());
    quarters->DelegateTask({3, 78});
    for (SQuartersGuard* g : guards)
        EXPECT_LE(g->m_Offers.size(), 1u) << "all busy: nothing sent";

    // A 33rd registration is ignored.
    for (int i = 10; i < 40; ++i)
        quarters->RegisterActor(guards[0]->GetRef());
    EXPECT_EQ(quarters->m_nGuards, 32);
    EXPECT_EQ(quarters->m_Guards.Count(), 32);
}

// The natives find the quarters by their event REF: a task offered through them reaches the
// guard, the rack's place comes back with the rack's REF, and a REF of no quarters does nothing.
TEST_F(GuardQuarters, TheNativesReachTheQuartersByTheirEventRef)
{
    ZWeaponStorage* rack = Rack();
    ZGEOM* stand = m_pRoot->CreateGeom("Stand", STestGeom::kClass, false);
    float m[9];
    mreset(m);
    const float at[3] = {30.0f, 0.0f, -70.0f};
    stand->SetRootTM(m, at);
    EngineGeomControl.UpdateMovedGeoms();
    rack->m_rStorageDirection = stand->GetRef();
    ZGuardQuarterController* quarters = Quarters(rack);
    ASSERT_NE(quarters, nullptr);
    auto* guard = static_cast<SQuartersGuard*>(m_pRoot->CreateGeom("Guard", SQuartersGuard::kClass, false));
    guard->m_pQuarters = quarters;
    guard->m_lWants = 3;
    const REF q = quarters->m_rEvent;
    Guardquartercontroller__Registeractor(q, guard->GetRef());
    Guardquartercontroller__Delegatetask(q, ScriptTask{3, 42});
    EXPECT_EQ(guard->m_Offers, (std::vector<uint64_t>{3}));
    EXPECT_FALSE(quarters->IsAvailable(0));
    Guardquartercontroller__Taskdone(q, guard->GetRef());
    float position[3] = {}, direction[3] = {};
    REF out = 0;
    Guardquartercontroller__Getstorageposdirref(q, position, direction, out);
    EXPECT_EQ(out, REF(rack->m_pGeom->GetRef()));
    EXPECT_EQ(position[0], 30.0f);
    EXPECT_EQ(position[2], -70.0f);
    EXPECT_EQ(direction[2], -1.0f) << "the stand's negated z axis";
    Guardquartercontroller__Registeractor(q + 1, guard->GetRef());
    EXPECT_EQ(quarters->m_nGuards, 1);
    // No box in reach (no navigation): the quarters' own geom.
    EXPECT_EQ(Guardquartercontroller__Getclosestbodybagbox(q, guard->GetRef()), REF(quarters->m_pGeom->GetRef()));
    EXPECT_EQ(Guardquartercontroller__Getclosestbodybagbox(q, 0), 0u);
}

// Through the script's slots: a task's two fields reach the guard in their order, in the one
// word slot the script passes; a controller REF of 0, or the REF of another routine, leaves the
// script's REF and vectors as they were, and a guard-quarter REF handed to a cover-list row is
// no cover list.
TEST_F(GuardQuarters, TaskFieldsArriveInOrderAndOtherRoutinesAreNoQuarters)
{
    ZWeaponStorage* rack = Rack();
    ZGuardQuarterController* quarters = Quarters(rack);
    ASSERT_NE(quarters, nullptr);
    auto* guard = static_cast<SQuartersGuard*>(m_pRoot->CreateGeom("Guard", SQuartersGuard::kClass, false));
    guard->m_pQuarters = quarters;
    guard->m_lWants = 7;
    const uint32_t q = uint32_t(quarters->m_rEvent);
    ScriptAdapter_Guardquartercontroller__Registeractor(q, uint32_t(guard->GetRef()));
    ScriptAdapter_Guardquartercontroller__Delegatetask(q, ScriptTask{5, 0x1234});
    ScriptAdapter_Guardquartercontroller__Taskdone(q, uint32_t(guard->GetRef()));
    ScriptAdapter_Guardquartercontroller__Delegatetask(q, ScriptTask{7, 0xFFFFFFFFu});
    EXPECT_EQ(guard->m_Tasks, (std::vector<std::pair<uint64_t, uint64_t>>{{5, 0x1234}, {7, 0xFFFFFFFFu}}));
    EXPECT_FALSE(quarters->IsAvailable(0)) << "the second was accepted";

    const uint32_t rackRoutine = uint32_t(rack->m_rEvent);
    for (uint32_t none : {0u, rackRoutine}) {
        SCOPED_TRACE(none);
        float position[3] = {1, 2, 3}, direction[3] = {4, 5, 6};
        uint32_t ref = 99;
        ScriptAdapter_Guardquartercontroller__Getstorageposdirref(none, position, direction, &ref);
        EXPECT_EQ(ref, 99u);
        EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(std::vector<float>(direction, direction + 3), (std::vector<float>{4, 5, 6}));
        ScriptAdapter_Guardquartercontroller__Registeractor(none, uint32_t(guard->GetRef()));
        EXPECT_EQ(ScriptAdapter_Guardquartercontroller__Getclosestbodybagbox(none, uint32_t(guard->GetRef())), 0u);
        EXPECT_EQ(ScriptAdapter_Guardquartercontroller__Getweaponreffromstorage(none, 1), 0u);
    }
    EXPECT_EQ(quarters->m_nGuards, 1);
    uint32_t ref = 99;
    float position[3] = {}, direction[3] = {};
    ScriptAdapter_Guardquartercontroller__Getstorageposdirref(q, position, direction, &ref);
    EXPECT_EQ(ref, uint32_t(rack->m_pGeom->GetRef()));

    _sCover record;
    std::memset(&record, 0x5A, sizeof record);
    const float threat[3] = {7, 8, 9};
    ScriptAdapter_Coverlist__Checkcoverfrompos(&record, q, uint32_t(guard->GetRef()), threat, 500, _eDirection(4));
    EXPECT_EQ(record.m_iIndex, -1);
    float at[3] = {};
    ScriptAdapter_Coverlist__Getcoverposition(at, q, 0, 0, threat);
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{7, 8, 9}));
}

// Cover lists, guard quarters and frisk points test the class of what they are given: every row
// of the three, called through its slot with a REF of another class (another routine's event,
// another geom), answers its failure value in full (the whole cover record, or the argument it
// echoes) and writes through none of the script's pointers; the real quarters and rack are left
// as they were.
TEST_F(GuardQuarters, EveryRowGivenARefOfAnotherClassAnswersItsFailureValue)
{
    ZWeaponStorage* rack = Rack();
    ZGuardQuarterController* quarters = Quarters(rack);
    ASSERT_NE(quarters, nullptr);
    auto* guard = static_cast<SQuartersGuard*>(m_pRoot->CreateGeom("Guard", SQuartersGuard::kClass, false));
    ASSERT_NE(guard, nullptr);
    const uint32_t quartersRoutine = uint32_t(quarters->m_rEvent);
    const uint32_t rackRoutine = uint32_t(rack->m_rEvent);
    const uint32_t guardGeom = uint32_t(guard->GetRef());
    const uint32_t quartersGeom = uint32_t(quarters->m_pGeom->GetRef());
    const struct {
        const char* prefix;
        std::vector<uint32_t> wrong;
    } classes[] = {
        {"Coverlist__", {quartersRoutine, rackRoutine}},
        {"Guardquartercontroller__", {rackRoutine, guardGeom}},
        {"Friskbox__", {guardGeom, quartersGeom}},
    };
    int rows = 0;
    for (const auto& c : classes) {
        for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
            const ScriptInterface& row = g_aScriptInterfaces[i];
            const ScriptFailure& failure = g_aScriptFailures[i];
            if (std::strncmp(row.m_pName, c.prefix, std::strlen(c.prefix)) != 0)
                continue;
            ++rows;
            for (uint32_t wrong : c.wrong) {
                SCOPED_TRACE(std::string(row.m_pName) + " given " + std::to_string(wrong));
                // Each pointer argument has its own block of its own pattern; the first word is
                // the object of the wrong class, every later word the guard.
                uint8_t blocks[8][64];
                for (int k = 0; k < 8; ++k)
                    std::memset(blocks[k], 0x40 + k, sizeof blocks[k]);
                ScriptCall call{};
                int word = 0, real = 0;
                bool first = true;
                ASSERT_LE(row.m_nArgCount, 8);
                for (int k = 0; k < row.m_nArgCount; ++k) {
                    switch (row.m_pArgCodes[k]) {
                    case kScriptArgFloat:
                        call.m_afFloats[real++] = 500.0f;
                        break;
                    case kScriptArgPointer:
                        call.m_aWords[word++] = reinterpret_cast<uintptr_t>(blocks[k]);
                        break;
                    default:
                        call.m_aWords[word++] = first ? wrong : guardGeom;
                        first = false;
                        break;
                    }
                }
                ScriptDispatch(&row, &call);
                int written = -1;  // the block the row may answer through
                switch (failure.m_cResult) {
                case 'w': {
                    const uint32_t expect = failure.m_nArg >= 0 ? uint32_t(call.m_aWords[failure.m_nArg])
                                                                : uint32_t(failure.m_lWord);
                    EXPECT_EQ(uint32_t(call.m_lWordResult), expect);
                    break;
                }
                case 'm': {
                    written = 0;
                    uint8_t expect[64];
                    std::memset(expect, 0x40, sizeof expect);
                    if (failure.m_nRecordSize) {
                        ASSERT_EQ(failure.m_nRecordSize, sizeof(_sCover));
                        std::memset(expect, 0, failure.m_nRecordSize);
                        const int32_t value = failure.m_lRecordValue;
                        std::memcpy(expect + failure.m_nRecordField, &value, sizeof value);
                    } else if (failure.m_nArg >= 0) {
                        std::memcpy(expect, reinterpret_cast<const void*>(uintptr_t(call.m_aWords[failure.m_nArg])), 12);
                    } else {
                        std::memcpy(expect, failure.m_afVector, 12);
                    }
                    EXPECT_EQ(std::memcmp(blocks[0], expect, sizeof expect), 0) << "the whole answer, nothing past it";
                    break;
                }
                default:
                    break;
                }
                for (int k = 0; k < 8; ++k) {
                    if (k == written)
                        continue;
                    for (uint8_t v : blocks[k])
                        ASSERT_EQ(v, uint8_t(0x40 + k)) << "written through argument " << k;
                }
            }
        }
    }
    EXPECT_EQ(rows, 13 + 14 + 12);
    EXPECT_EQ(quarters->m_nGuards, 0);
    EXPECT_EQ(rack->NrOfWeapons(), 0);
}

// Body-bag boxes on the navigation grid: the nearest with room is named, a full one never, of
// two at the same distance the first the tracker finds; a guard somewhat off the mesh still
// searches from its nearest part, one far from any gets the quarters' own geom.
TEST_F(GuardQuarters, TheClosestBodyBagBoxWithRoomIsNamed)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    auto tracker = std::make_unique<ZEntityTracker>(nav.get());
    std::vector<ZBodyBagBox*> boxes;
    // The scene goes after this test's navigation: the boxes' nodes and the tracker go first.
    struct SUntrack {
        ~SUntrack()
        {
            for (ZBodyBagBox* b : *m_pBoxes)
                m_pNav->RemoveNode(&b->m_MetaNode);
            *m_ppTracker = nullptr;
        }
        std::vector<ZBodyBagBox*>* m_pBoxes;
        PF4RunTime::ZData* m_pNav;
        ZEntityTracker** m_ppTracker;
    } untrack{&boxes, nav.get(), &m_pDb->m_pEntityTracker};
    m_pDb->m_pEntityTracker = tracker.get();
    ZGuardQuarterController* quarters = Quarters(nullptr);
    ASSERT_NE(quarters, nullptr);
    const unsigned long own = quarters->m_pGeom->GetRef();
    auto put = [](ZGEOM* geom, float x, float z) {
        float m[9];
        mreset(m);
        const float at[3] = {x, 0.0f, z};
        geom->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
    };
    auto box = [&](const char* name, float x, float z, int capacity) {
        auto* b = static_cast<ZBodyBagBox*>(m_pRoot->CreateGeom(name, ZBodyBagBox::m_OldClassInfo.m_lKey, false));
        put(b, x, z);
        b->m_iCapacity = capacity;
        b->AddBodyBagBoxToPF();
        boxes.push_back(b);
        return b;
    };
    ZGEOM* guard = m_pRoot->CreateGeom("Guard", STestGeom::kClass, false);
    auto from = [&](float x, float z) {
        put(guard, x, z);
        return quarters->GetClosestBodyBagBox(guard);
    };
    ZBodyBagBox* full = box("Full", 120.0f, 300.0f, 0);
    EXPECT_EQ(from(100.0f, 300.0f), own) << "the only box is full";
    ZBodyBagBox* far = box("Far", 700.0f, 300.0f, 2);
    ZBodyBagBox* east = box("East", 400.0f, 100.0f, 1);
    ZBodyBagBox* west = box("West", 200.0f, 100.0f, 1);
    ASSERT_EQ(int(full->m_MetaNode.m_lType), ZBodyBagBox::GetPFBodyBagBoxTypeId());
    EXPECT_EQ(from(100.0f, 300.0f), west->GetRef()) << "the full one nearer is passed over";
    EXPECT_EQ(from(650.0f, 320.0f), far->GetRef());
    // East and West lie 100 either side of (300, 100): the tracker's first of the two wins.
    PF4::ZInterface::ZResult found[8];
    const int n = tracker->GetClosest(kvntest::NavAt(*nav, 300.0f, 0.0f, 100.0f), found, 8, 150.0f,
                                      ZBodyBagBox::GetPFBodyBagBoxTypeId());
    ASSERT_EQ(n, 2);
    EXPECT_EQ(from(300.0f, 100.0f), reinterpret_cast<ZBodyBagBox*>(found[0].m_pNode->m_lOwner)->GetRef());
    quarters->DecreaseBodyBagBoxCapacity(west->GetRef());
    EXPECT_EQ(from(100.0f, 300.0f), east->GetRef()) << "West is full now";
    EXPECT_EQ(from(-150.0f, 100.0f), east->GetRef()) << "off the mesh's edge";
    EXPECT_EQ(from(5000.0f, 5000.0f), own) << "far from any part of the mesh";
}

// Saved quarters come back; a saved guard count above the table's (or above 32) is cut with one
// line, and flags past the count are dropped.
TEST_F(GuardQuarters, SavedGuardCountsAreHeldToTheTable)
{
    ZWeaponStorage* rack = Rack();
    ZGuardQuarterController* quarters = Quarters(rack);
    for (int i = 0; i < 3; ++i)
        quarters->RegisterActor(m_pRoot->CreateGeom("G", STestGeom::kClass, false)->GetRef());
    quarters->ActorNotAvailable(quarters->m_Guards.GetRefNr(1));
    auto roundTrip = [&](const char* name) {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            writer.Exchange("Quarters", *quarters);
            writer.End();
        }
        ZGuardQuarterController* loaded = Quarters(nullptr, name);
        ZMemoryInputStream in(out.data.data(), unsigned(out.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Quarters", *loaded);
        reader.End();
        return loaded;
    };
    ZGuardQuarterController* back = roundTrip("Back");
    EXPECT_EQ(back->m_nGuards, 3);
    EXPECT_EQ(back->m_lAvailable, 0x5u);
    EXPECT_EQ(back->m_pWeaponRack, rack);
    quarters->m_nGuards = 200;
    quarters->m_lAvailable = 0xFFFFFFFFu;
    m_pCapture->m_Lines.clear();
    ZGuardQuarterController* cut = roundTrip("Cut");
    EXPECT_EQ(cut->m_nGuards, 3);
    EXPECT_EQ(cut->m_lAvailable, 0x7u);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("guard quarters:") == 0;
    EXPECT_EQ(lines, 1);

    // A count below the table's length: the table is cut to the count, so the next guard
    // registered is the one his index names and gets the offers.
    quarters->m_nGuards = 1;
    quarters->m_lAvailable = 0x7u;
    m_pCapture->m_Lines.clear();
    ZGuardQuarterController* shorter = roundTrip("Shorter");
    EXPECT_EQ(shorter->m_nGuards, 1);
    EXPECT_EQ(shorter->m_Guards.Count(), 1);
    EXPECT_EQ(shorter->m_Guards.GetRefNr(0), quarters->m_Guards.GetRefNr(0));
    lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("guard quarters:") == 0;
    EXPECT_EQ(lines, 1);
    auto* newcomer = static_cast<SQuartersGuard*>(m_pRoot->CreateGeom("Newcomer", SQuartersGuard::kClass, false));
    newcomer->m_pQuarters = shorter;
    newcomer->m_lWants = 5;
    shorter->ActorNotAvailable(shorter->m_Guards.GetRefNr(0));
    shorter->RegisterActor(newcomer->GetRef());
    shorter->DelegateTask({5, 1});
    EXPECT_EQ(newcomer->m_Offers, (std::vector<uint64_t>{5}));
    EXPECT_FALSE(shorter->IsAvailable(1)) << "the newcomer took it";
    shorter->TaskDone(newcomer->GetRef());
    EXPECT_TRUE(shorter->IsAvailable(1));
}

}  // namespace
