// Which module carries which library class: the test modules' creator lists against the table
// (a class the table denies, one out of order or one missing fails), a level module's list
// built from it; and the functions only some modules carry: the waits of the animation helpers
// on their caller's words, and the timed wait.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"
#include "scripts/library/kvlibmodule.h"
#include "scripts/library/librarymanifest.h"
#include "scripts/library/librarymodulefns.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
