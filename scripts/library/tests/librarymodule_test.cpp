// Which module carries which library class: the test modules' creator lists against the table
// (a class the table denies, one out of order or one missing fails), a level module's list
// built from it; and the functions only some modules carry: the waits of the animation helpers
// on their caller's words, and the timed wait.
#include "engine/script/tests/scriptlogcapture.h"
#include "scripts/library/basefunc/tests/basefunctestsupport.h"
#include "scripts/library/kvlibmodule.h"
#include "scripts/library/librarymanifest.h"
#include "scripts/library/librarymodulefns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A module's creators as the module lists them (past the list's tag word), up to the null.
std::vector<_SCRIPTCREATOR*> LmtListed(ScriptLibraryTables* tables)
{
    std::vector<_SCRIPTCREATOR*> out;
    for (_SCRIPTCREATOR** c = tables->m_ppCreators + 1; *c; ++c)
        out.push_back(*c);
    return out;
}

bool LmtCheck(ELibraryModule module, SLibraryRecords& lib, std::vector<_SCRIPTCREATOR*> list)
{
    list.push_back(nullptr);
    return LibraryManifestCheck(module, lib, list.data());
}

std::vector<std::string> LmtNames(ELibraryModule module, SLibraryRecords& lib)
{
    _SCRIPTCREATOR* built[64] = {};
    const size_t n = LibraryManifestCreators(module, lib, built, 64);
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(built[i]->m_pName);
    return out;
}

TEST(LibraryManifest, EachTestModulesListIsTheTablesAndADeniedMisplacedOrMissingClassFails)
{
    struct SModuleCase {
        ELibraryModule m_eModule;
        ScriptLibraryTables* (*m_pfnTables)();
        KvLib::SModule (*m_pfnModule)();
    };
    for (const SModuleCase& m : {SModuleCase{kLibModKvlib, &KvLib::KelvaneScriptLibrary, &KvLib::Module1},
                                 SModuleCase{kLibModKvlib2, &KvLib::KelvaneScriptLibrary2, &KvLib::Module2}}) {
        SCOPED_TRACE(LibraryModuleName(m.m_eModule));
        SLibraryRecords& lib = *m.m_pfnModule().m_pLibrary;
        const std::vector<_SCRIPTCREATOR*> listed = LmtListed(m.m_pfnTables());
        ASSERT_TRUE(LmtCheck(m.m_eModule, lib, listed));
        // The library part of the list, in its order, is the one built from the table.
        _SCRIPTCREATOR* built[64] = {};
        const size_t n = LibraryManifestCreators(m.m_eModule, lib, built, 64);
        std::vector<_SCRIPTCREATOR*> ours;
        for (_SCRIPTCREATOR* c : listed) {
            if (LibraryManifestRow(c->m_pName) >= 0)
                ours.push_back(c);
        }
        EXPECT_EQ(ours, std::vector<_SCRIPTCREATOR*>(built, built + n));

        // Two classes swapped, one left out.
        std::vector<_SCRIPTCREATOR*> swapped = listed;
        std::swap(swapped[0], swapped[1]);
        EXPECT_FALSE(LmtCheck(m.m_eModule, lib, swapped));
        std::vector<_SCRIPTCREATOR*> missing = listed;
        missing.erase(std::find(missing.begin(), missing.end(), &lib.m_Human.m_Class));
        EXPECT_FALSE(LmtCheck(m.m_eModule, lib, missing));
    }
    // KVLIB2 carries no radio: listing it fails; the module's own classes are no matter.
    SLibraryRecords& two = *KvLib::Module2().m_pLibrary;
    std::vector<_SCRIPTCREATOR*> radio = LmtListed(KvLib::KelvaneScriptLibrary2());
    radio.push_back(&two.m_Radio.m_Class);
    EXPECT_FALSE(LmtCheck(kLibModKvlib2, two, radio));
    std::vector<_SCRIPTCREATOR*> own = LmtListed(KvLib::KelvaneScriptLibrary2());
    _SCRIPTCREATOR extra{"Kvlib2_Ownclass", 8, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    own.insert(own.begin() + 1, &extra);
    EXPECT_TRUE(LmtCheck(kLibModKvlib2, two, own));
    KvLib::KelvaneScriptLibrary();  // the first module in use again
}

// A level module's list from the table: what the library holds of its rows, in the table's order.
TEST(LibraryManifest, ALevelModulesListIsBuiltFromItsColumn)
{
    SLibraryRecords& lib = *KvLib::Module1().m_pLibrary;
    const std::vector<std::string> m09 = LmtNames(kLibModM09, lib);
    const std::vector<std::string> want = {"Alllevels_Perceptionconverter",
                                           "Alllevels_Basefunc",
                                           "Alllevels_Human",
                                           "Alllevels_Vehicles_Car",
                                           "Alllevels_Dog",
                                           "Alllevels_Useable_Useable_Object",
                                           "Alllevels_Useable_Useable_Sitdown",
                                           "Alllevels_Useable_Useable_Playanim",
                                           "Alllevels_Useable_Useable_Playubanim",
                                           "Alllevels_Useable_Useable_Wait",
                                           "Alllevels_Useable_Useable_Lookaround",
                                           "Alllevels_Useable_Useable_Waypointnotify",
                                           "Alllevels_Useable_Useable_Smoking",
                                           "Alllevels_Useable_Useable_Piss",
                                           "Alllevels_Civilian",
                                           "Alllevels_Levelcontrol",
                                           "Alllevels_Radiocontroller",
                                           "Alllevels_Baseboid",
                                           "Alllevels_Alligator",
                                           "Alllevels_Guard",
                                           "Alllevels_Armed"};
    EXPECT_EQ(m09, want);
    // The hideout has no radio, no dog and no usable objects; the animals it has.
    const std::vector<std::string> hideout = LmtNames(kLibModHideout, lib);
    EXPECT_EQ(hideout, (std::vector<std::string>{"Alllevels_Perceptionconverter", "Alllevels_Basefunc",
                                                 "Alllevels_Human", "Alllevels_Vehicles_Car", "Alllevels_Civilian",
                                                 "Alllevels_Levelcontrol", "Alllevels_Baseboid", "Alllevels_Bird",
                                                 "Alllevels_Rat", "Alllevels_Guard", "Alllevels_Armed"}));
}

using kvntest::BasefuncBench;

class LibraryModuleFunctions : public BasefuncBench {
protected:
    _FUNCTIONCONTROLLER* Fn(ELibraryModule module, const char* name)
    {
        return LibraryModuleFunction(module, *Module().m_pLibrary, name);
    }
    static uint32_t* Words(ZScriptC* s) { return reinterpret_cast<uint32_t*>(Root(s)->m_pInstanceVars); }
};

TEST_F(LibraryModuleFunctions, OnlyTheModulesThatCarryAFunctionGetIt)
{
    EXPECT_NE(Fn(kLibModM11, "WaitSeconds"), nullptr);
    EXPECT_EQ(Fn(kLibModM03, "WaitSeconds"), nullptr);
    EXPECT_EQ(Fn(kLibModM12, "FollowWaypointListOnce"), &Bf().m_FollowExternalWaypoints);
    EXPECT_EQ(Fn(kLibModM00, "FollowWaypointListOnce"), nullptr);
    EXPECT_EQ(Fn(kLibModM11, "NoSuchFunction"), nullptr);
    // The module copies that are the library's own records, in the module that carries each and
    // in one that does not.
    SLibraryRecords& lib = *Module().m_pLibrary;
    struct SCopy {
        ELibraryModule m_eModule;
        ELibraryModule m_eWithout;
        const char* m_pName;
        _FUNCTIONCONTROLLER* m_pRecord;
    };
    for (const SCopy& c : {SCopy{kLibModM01, kLibModM02, "WaitForMovementToFinish", &Bf().m_WaitForMovementToFinish},
                           SCopy{kLibModM03, kLibModM00, "PlaceLeftHandItemAtObject",
                                 &lib.m_HumanEveryday.m_PlaceLeftHandItemAtObject},
                           SCopy{kLibModM04, kLibModM03, "PlayAnimationIfAllowed", &lib.m_Human.m_PlayAnimationIfAllowed},
                           SCopy{kLibModM05, kLibModM04, "ReserveSeatAndEnterCar", &lib.m_HumanCar.m_ReserveSeatAndEnterCar},
                           SCopy{kLibModM11, kLibModM05, "DriveCarToPosition", &lib.m_CarDrive.m_ModuleMoveCarToAndWait}}) {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(Fn(c.m_eModule, c.m_pName), c.m_pRecord);
        EXPECT_EQ(Fn(c.m_eWithout, c.m_pName), nullptr);
    }
}

// A pass sleeps a tenth of a second (102 of the scheduler's 1024ths); a pass that finds the
// run's budget spent yields first, with no sleep, and sleeps the tenth on its next run.
TEST_F(LibraryModuleFunctions, WaitSecondsSleepsATenthAPassAndYieldsFirstWhenTheBudgetIsSpent)
{
    bool spend = false;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) {
        c->m_fFloatResult = 10.0f;
        if (spend)
            m_pSys->m_lCycles += 1000000;  // the run has used its budget by the time it looks
    });
    ZScriptC* s = NewCharacter();
    const auto left = [&] { return Sleep(s) - static_cast<int32_t>(m_pSys->m_FrameTime.secs); };
    for (bool spent : {false, true}) {
        SCOPED_TRACE(spent);
        spend = spent;
        Drive(s, Fn(kLibModM11, "WaitSeconds"), SLmWaitArgs{1.0f, 0.0f});
        ASSERT_FALSE(kvntest::g_BfDriver.m_bDone);
        EXPECT_EQ(left(), spent ? 0 : 102);
        spend = false;
        s->SchedUpdate();
        EXPECT_FALSE(kvntest::g_BfDriver.m_bDone);
        EXPECT_EQ(left(), 102);
    }
}

// The game time steps a tenth of a second a frame: a wait of 0 ends at once, one of 0.25 once
// the time reaches it.
TEST_F(LibraryModuleFunctions, WaitSecondsSleepsTenthsUntilTheTimeAndZeroReturnsAtOnce)
{
    float now = 10.0f;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) { c->m_fFloatResult = now; });
    ZScriptC* s = NewCharacter();
    for (const auto& [seconds, frames] : {std::pair{0.0f, 0}, std::pair{0.25f, 3}}) {
        SCOPED_TRACE(seconds);
        Drive(s, Fn(kLibModM11, "WaitSeconds"), SLmWaitArgs{seconds, 0.0f});
        int n = 0;
        while (!kvntest::g_BfDriver.m_bDone && n < 10) {
            now += 0.1f;
            ++n;
            s->SchedUpdate();
        }
        EXPECT_EQ(n, frames);
    }
}

// The animation helpers clear the caller's ended bit and running animation, store what started
// and wait for the bit; with no animation they return at once.
TEST_F(LibraryModuleFunctions, TheAnimationHelpersWaitForTheCallersEndedBit)
{
    ZScriptC* s = NewCharacter();
    for (const char* name : {"PlayAnimationSegment", "PlayInterpolatedAnimation"}) {
        for (uint32_t handle : {0u, 77u}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(handle));
            m_pWorld->Word("Zlink__Playanimsegment", handle);
            m_pWorld->Word("Zlink__Playaniminterpolated", handle);
            Words(s)[0] |= kLmAwaitedAnimEnded;
            Words(s)[2] = 5;
            m_pWorld->m_Trace.clear();
            const ELibraryModule module = name[4] == 'A' ? kLibModM11 : kLibModM09;
            if (module == kLibModM11)
                Drive(s, Fn(module, name), SLmSegmentArgs{33});
            else
                Drive(s, Fn(module, name), SLmInterpolatedArgs{33, {1, 2, 3}, {0, 0, 1}, 0.0f, 0.0f, -1.0f, 1.0f, 1});
            EXPECT_EQ(Words(s)[2], handle);
            EXPECT_EQ(kvntest::g_BfDriver.m_bDone, handle == 0);
            if (module == kLibModM11) {
                EXPECT_EQ(Natives(), (std::vector<std::string>{"Zlink__Playanimsegment(" + G(s) + ", 33, 1, 0, -1, 1) -> " +
                                                               std::to_string(handle)}));
            }
            for (int n = 0; n < 3; ++n)
                s->SchedUpdate();
            EXPECT_EQ(kvntest::g_BfDriver.m_bDone, handle == 0);
            Words(s)[0] |= kLmAwaitedAnimEnded;
            s->SchedUpdate();
            EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
        }
    }
}

// The interpolated play hands the placing on as given; inside a message delivery neither helper
// waits for the animation it started; a caller whose class holds fewer than the three words gets
// nothing started and nothing written.
TEST_F(LibraryModuleFunctions, TheAnimationHelpersPassTheirArgumentsWaitOnlyOutsideADeliveryAndFitTheCaller)
{
    ZScriptC* s = NewCharacter();
    m_pWorld->Word("Zlink__Playanimsegment", 77);
    m_pWorld->Word("Zlink__Playaniminterpolated", 77);
    const SLmInterpolatedArgs placed{33, {1, 2, 3}, {4, 5, 6}, 7.0f, 8.0f, 9.0f, 10.0f, 11};
    m_pWorld->m_Trace.clear();
    Drive(s, Fn(kLibModM09, "PlayInterpolatedAnimation"), placed);
    EXPECT_EQ(Natives(), (std::vector<std::string>{"Zlink__Playaniminterpolated(" + G(s) +
                                                   ", 33, (1 2 3), (4 5 6), 7, 8, 9, 10, 11) -> 77"}));
    Words(s)[0] |= kLmAwaitedAnimEnded;
    s->SchedUpdate();
    ASSERT_TRUE(kvntest::g_BfDriver.m_bDone);

    _SCRIPTCREATOR* own = Root(s)->m_pClass;
    _SCRIPTCREATOR small = *own;
    small.m_lInstanceSize = 8;
    for (const char* name : {"PlayAnimationSegment", "PlayInterpolatedAnimation"}) {
        const bool segment = name[4] == 'A';
        _FUNCTIONCONTROLLER* record = Fn(segment ? kLibModM11 : kLibModM09, name);
        // Called from a message handler: started, not waited for (a wait would run into the
        // handler's bound on its runs).
        {
            SCOPED_TRACE(std::string(name) + " in a delivery");
            kvntest::ScriptLogCapture log;
            Words(s)[0] &= ~kLmAwaitedAnimEnded;
            Words(s)[2] = 5;
            m_pWorld->m_Trace.clear();
            Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags | _ScriptState::kHandler);
            if (segment) {
                KvHandlerArgs<SLmSegmentArgs> call(KvFunctionOf<SLmSegmentArgs>{record});
                call->m_nAnim = 33;
                call.Call(Root(s));
            } else {
                KvHandlerArgs<SLmInterpolatedArgs> call(KvFunctionOf<SLmInterpolatedArgs>{record});
                *call.operator->() = placed;
                call.Call(Root(s));
            }
            Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags & ~_ScriptState::kHandler);
            EXPECT_EQ(Words(s)[2], 77u);
            EXPECT_EQ(Natives().size(), 1u);
            for (const auto& [priority, text] : log.m_Lines)
                EXPECT_EQ(text.find("still runs after"), std::string::npos) << text;
        }
        // A caller too small for the words.
        {
            SCOPED_TRACE(std::string(name) + " small caller");
            Words(s)[2] = 5;
            m_pWorld->m_Trace.clear();
            Root(s)->m_pClass = &small;
            if (segment)
                Drive(s, record, SLmSegmentArgs{33});
            else
                Drive(s, record, placed);
            Root(s)->m_pClass = own;
            EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
            EXPECT_EQ(Words(s)[2], 5u);
            EXPECT_TRUE(Natives().empty());
        }
    }
}

}  // namespace
