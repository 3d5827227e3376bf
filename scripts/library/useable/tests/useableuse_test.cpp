// The use protocol over every class: who reserves, who moves the point before the walk, who
// gives a reservation up after a failed walk (every reserving class), who refuses a second
// user; and a user killed in mid-use frees the point before its next state is entered.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "engine/script/scriptheap.h"
#include "script/scriptmsgids.h"
#include "tests/support/testsysinterface.h"

namespace {

using kvntest::SUsePropBlock;
using kvntest::UseableBench;

struct SUseRow {
    EUseableClass m_eClass;
    bool m_bReserves;
    bool m_bMoves;
    SUsePropBlock m_Props;
};

// Each class with properties whose use waits on the user (an animation that does not end, a
// pose that holds); the players repeat their animation three times, so an abandoned use that
// went on would start another.
std::vector<SUseRow> UseRows()
{
    SUsePropBlock none;
    return {
        {kUseObject, false, false, none},
        {kUseSitdown, true, false, SUsePropBlock().Int(0).Int(0).Text("").Bool(false).Bool(false).Bool(false).Bool(false)},
        {kUseSitdownground, true, false, SUsePropBlock().Int(0)},
        {kUseLiedown, false, false, SUsePropBlock().Int(0).Bool(false)},
        {kUsePlayanim, true, true,
         SUsePropBlock().Text("/Ambient/Phone").Int(3).Text("").Int(0).Text("").Int(0).Geom(0).Bool(false).Bool(false).Float(0.0f).Bool(false)},
        {kUseRiflestandguard, true, true, SUsePropBlock().Int(3).Bool(true).Bool(false).Float(0.0f)},
        {kUsePlayubanim, true, true,
         SUsePropBlock().Text("/UpperBody/Cough").Int(3).Text("").Int(0).Text("").Int(0).Geom(0).Bool(true)},
        {kUsePlayanimPickup, true, true,
         SUsePropBlock().Text("/Ambient/Phone").Int(3).Text("").Int(0).Text("").Int(0).Geom(0).Geom(0)},
        {kUseWait, true, false,
         SUsePropBlock().Float(40.0f).Text("/Ambient/Phone").Float(1.0f).Text("").Float(0.0f).Text("").Float(0.0f)},
        {kUseAmbientub, false, false, SUsePropBlock().Bool(false)},
        {kUseLookaround, false, false, SUsePropBlock().Int(1).Bool(false)},
        {kUseWaypointnotify, false, false, SUsePropBlock().Int(5)},
        {kUsePlayoneliner, true, true,
         SUsePropBlock().Text("/Speech/A").Text("").Text("").Text("").Bool(false).Bool(false).Bool(false).Int(50).Int(100)},
        {kUseLightswitch, true, false, SUsePropBlock().Bool(true)},
        {kUseSmoking, false, false, SUsePropBlock().Int(3).Geom(0).Int(0).Bool(false).Bool(false)},
        {kUseConsumeobject, true, true, SUsePropBlock().Geom(0).Int(0).Int(0).Text("").Geom(0).Bool(false)},
        {kUsePiss, true, false, SUsePropBlock().Int(3)},
        {kUseBarCleantable, false, false, none},
        {kUseBarguest, true, false, SUsePropBlock().Geom(0)},
    };
}

class UseableUse : public UseableBench {
protected:
    std::string Line(const char* native, ZScriptC* p) const
    {
        return std::string(native) + "(" + std::to_string(PointGeom(p)) + ")";
    }
    int Count(const char* native, ZScriptC* p) const
    {
        return static_cast<int>(m_pWorld->Lines(Line(native, p)).size());
    }
    size_t Index(const std::string& line) const
    {
        for (size_t i = 0; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].rfind(line, 0) == 0)
                return i;
        }
        return m_pWorld->m_Trace.size();
    }
};

TEST_F(UseableUse, TheReservationTableOverEveryClass)
{
    ZScriptC* guard = NewDrivenGuard();
    int n = 0;
    for (const SUseRow& row : UseRows()) {
        const std::string name = "Point" + std::to_string(n++);
        ZScriptC* point = NewPoint(row.m_eClass, row.m_Props, name.c_str());
        const char* cls = Cls(row.m_eClass).m_szName;
        // The walk fails: F22 gives the reservation up, and a reserving class is free again.
        m_pWorld->m_Trace.clear();
        m_pWorld->Function("Zactor__Movetolocationq", [guard](ScriptCall* c) {
            c->m_lWordResult = 1;
            guard->Command(kScriptMsg_patherror, nullptr);
        });
        uint32_t result = 0;
        ASSERT_TRUE(WalkAndUse(guard, point, false, &result)) << cls;
        EXPECT_EQ(result, 1u) << cls;
        EXPECT_EQ(Count("Zusepoint__Lock", point), row.m_bReserves ? 1 : 0) << cls;
        EXPECT_EQ(Count("Zusepoint__Relocate", point), row.m_bMoves ? 1 : 0) << cls;
        if (row.m_bMoves)
            EXPECT_LT(Index(Line("Zusepoint__Relocate", point)), Index("Zactor__Movetolocationq(")) << cls;
        EXPECT_EQ(Count("Zusepoint__Unlock", point), row.m_bReserves ? 1 : 0) << cls << " after the failed walk";
        EXPECT_FALSE(PointReserved(point)) << cls;

        // Another user holds it: the guard is refused (3) and does not walk.
        const SUseUserArgs first = CallSlot(point, 0, SUseUserArgs{4242, 0});
        EXPECT_EQ(first.m_lResult, 1u) << cls;
        EXPECT_EQ(CallSlot(point, 0, SUseUserArgs{4243, 0}).m_lResult, row.m_bReserves ? 0u : 1u) << cls;
        m_pWorld->m_Trace.clear();
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        if (row.m_bReserves) {
            ASSERT_TRUE(WalkAndUse(guard, point, false, &result)) << cls;
            EXPECT_EQ(result, 3u) << cls;
            EXPECT_EQ(m_pWorld->Lines("Zactor__Movetolocationq").size(), 0u) << cls;
            // Slot 1 gives it up (true once, then false); the base's answers true without a bit.
            EXPECT_EQ(CallSlot(point, 1, SUseResultArgs{}).m_lResult, 1u) << cls;
            EXPECT_EQ(CallSlot(point, 1, SUseResultArgs{}).m_lResult, 0u) << cls;
        } else {
            EXPECT_EQ(CallSlot(point, 1, SUseResultArgs{}).m_lResult, 1u) << cls;
            EXPECT_EQ(Count("Zusepoint__Lock", point), 0) << cls;
        }
    }
}

TEST_F(UseableUse, TheBaseAnswersItsInterfaceSlots)
{
    ZScriptC* point = NewPoint(kUseObject, SUsePropBlock());
    EXPECT_EQ(CallSlot(point, 2, SUseResultArgs{}).m_lResult, 1u);
    EXPECT_EQ(CallSlot(point, 3, SUseObjectArgs{77, 0}).m_lResult, PointGeom(point));
    EXPECT_EQ(CallSlot(point, 5, SUseResultArgs{9}).m_lResult, 0u);
    EXPECT_EQ(Root(point)->m_pCurrent, &Cls(kUseObject).m_Idle);
    EXPECT_TRUE(Root(point)->m_nFlags & _ScriptState::kNoMessages) << "the base's idle takes no messages";
    ZScriptC* seat = NewPoint(kUseSitdown, SUsePropBlock().Int(0).Int(0).Text("").Bool(false).Bool(false).Bool(false).Bool(false), "Seat");
    EXPECT_FALSE(Root(seat)->m_nFlags & _ScriptState::kNoMessages) << "a subclass's idle takes messages";
    EXPECT_EQ(CallSlot(seat, 2, SUseResultArgs{}).m_lResult, 0u);
    CallSlot(seat, 0, SUseUserArgs{1, 0});
    EXPECT_EQ(CallSlot(seat, 2, SUseResultArgs{}).m_lResult, 1u);
}

TEST_F(UseableUse, AUserKilledInMidUseFreesThePointBeforeItsNextStateIsEntered)
{
    int n = 0;
    for (const SUseRow& row : UseRows()) {
        // The light switch's use never waits; the urinal's user is a civilian (its own test).
        if (!row.m_bReserves || row.m_eClass == kUseLightswitch || row.m_eClass == kUsePiss)
            continue;
        const std::string name = "Point" + std::to_string(n);
        const std::string user = "User" + std::to_string(n++);
        kvntest::g_BfDriver = {};  // the new guard's driver starts idle
        ZScriptC* guard = NewDrivenGuard(user.c_str());
        ZScriptC* point = NewPoint(row.m_eClass, row.m_Props, name.c_str());
        const char* cls = Cls(row.m_eClass).m_szName;
        // Every attach fills the records again: the stand-ins go in after the last one.
        Replace(&Use().m_SitDownWithAnimations, &kvntest::UseSleepForever);
        Replace(Bf().m_Dead.m_State.m_pEnter, &kvntest::UseNoteEnter);
        kvntest::g_pUseWatchedPoint = Root(point);
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->Word("Ztk3Actor__Isspeechplaying", 1);  // a one-liner waits for the user's speech
        m_pWorld->m_Trace.clear();
        ASSERT_FALSE(WalkAndUse(guard, point, true, nullptr)) << cls << ": the use goes on" << ::testing::PrintToString(m_pWorld->m_Trace);
        ASSERT_TRUE(PointReserved(point)) << cls << ::testing::PrintToString(m_pWorld->m_Trace);
        ASSERT_NE(Root(guard)->m_pAlien, nullptr) << cls << ": inside the object's function";
        EXPECT_EQ(Count("Zusepoint__Unlock", point), 0) << cls;
        guard->Command(kScriptMsg_actordead, nullptr);
        for (int i = 0; i < 3; ++i)
            guard->SchedUpdate();
        EXPECT_EQ(Root(guard)->m_pCurrent, &Bf().m_Dead.m_State) << cls;
        EXPECT_EQ(Root(guard)->m_pAlien, nullptr) << cls;
        EXPECT_EQ(m_pWorld->Lines("enter ").size(), 1u) << cls;
        EXPECT_EQ(m_pWorld->Lines("enter free").size(), 1u) << cls << ": released before the enter";
        EXPECT_EQ(Count("Zusepoint__Unlock", point), 1) << cls;
        EXPECT_FALSE(kvntest::g_BfDriver.m_bDone) << cls << ": the guard's own call was abandoned too";
        kvntest::g_pUseWatchedPoint = nullptr;
    }
}

// The run's time is up when the guard makes the slot-6 call: the object's function has not run
// a step yet when the guard is killed. It still frees the point before the dead state's enter.
TEST_F(UseableUse, AUseCutOffBeforeItsFirstStepStillFreesThePoint)
{
    int n = 0;
    for (const SUseRow& row : UseRows()) {
        if (!row.m_bReserves)
            continue;
        const std::string name = "Point" + std::to_string(n);
        const std::string user = "User" + std::to_string(n++);
        kvntest::g_BfDriver = {};
        ZScriptC* guard = NewDrivenGuard(user.c_str());
        ZScriptC* point = NewPoint(row.m_eClass, row.m_Props, name.c_str());
        const char* cls = Cls(row.m_eClass).m_szName;
        Replace(&Use().m_SitDownWithAnimations, &kvntest::UseSleepForever);
        Replace(Bf().m_Dead.m_State.m_pEnter, &kvntest::UseNoteEnter);
        kvntest::g_pUseWatchedPoint = Root(point);
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->Word("Ztk3Actor__Isspeechplaying", 1);  // a one-liner waits for the user's speech
        m_pWorld->m_Trace.clear();
        Drive(guard, Hm().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(point), 0, nullptr, 0, 0}, {}});
        guard->Command(kScriptMsg_pathfinished, nullptr);
        // Every time check finds the budget used up: each run ends at its first one.
        ZSysInterface* before = g_pSysInterface;
        {
            kvntest::TestSysInterface sys;
            sys.m_lCyclesPerRead = 6000;
            g_pSysInterface = &sys;
            for (int i = 0; i < 40 && !Root(guard)->m_pAlien; ++i)
                guard->SchedUpdate();
        }
        g_pSysInterface = before;
        ASSERT_NE(Root(guard)->m_pAlien, nullptr) << cls << ::testing::PrintToString(m_pWorld->m_Trace);
        ASSERT_EQ(reinterpret_cast<ScriptFrame*>(Root(guard)->m_pAlien->m_pFrame)->m_nLabel & 0x7FFF, 0) << cls;
        ASSERT_TRUE(PointReserved(point)) << cls;
        guard->Command(kScriptMsg_actordead, nullptr);
        for (int i = 0; i < 3; ++i)
            guard->SchedUpdate();
        EXPECT_EQ(Root(guard)->m_pCurrent, &Bf().m_Dead.m_State) << cls;
        EXPECT_EQ(Root(guard)->m_pAlien, nullptr) << cls;
        EXPECT_EQ(m_pWorld->Lines("enter free").size(), 1u) << cls << ": released before the enter";
        EXPECT_EQ(Count("Zusepoint__Unlock", point), 1) << cls;
        EXPECT_FALSE(PointReserved(point)) << cls;
        kvntest::g_pUseWatchedPoint = nullptr;
    }
}

// A character of the base functions only (a dog's kind) whose path leads through a point of a
// class that drives a person: the object writes none of the person's variables into its smaller
// block (the sanitizer sees any write past it) and gives the point up at once.
TEST_F(UseableUse, AUserThatIsNoPersonGivesThePointUpUntouched)
{
    int n = 0;
    for (const SUseRow& row : UseRows()) {
        if (!row.m_bReserves)
            continue;
        const std::string name = "Point" + std::to_string(n);
        const std::string user = "Walker" + std::to_string(n++);
        kvntest::g_BfDriver = {};
        ZScriptC* walker = NewCharacter(user.c_str());
        ZScriptC* point = NewPoint(row.m_eClass, row.m_Props, name.c_str());
        const char* cls = Cls(row.m_eClass).m_szName;
        Replace(&Use().m_SitDownWithAnimations, &kvntest::UseSleepForever);
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->m_Trace.clear();
        Drive(walker, Bf().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(point), 0, nullptr, 0, 0}, {}});
        if (!kvntest::g_BfDriver.m_bDone)
            walker->Command(kScriptMsg_pathfinished, nullptr);
        for (int i = 0; i < 8 && !kvntest::g_BfDriver.m_bDone; ++i)
            walker->SchedUpdate();
        EXPECT_TRUE(kvntest::g_BfDriver.m_bDone) << cls << ::testing::PrintToString(m_pWorld->m_Trace);
        EXPECT_EQ(Count("Zusepoint__Lock", point), 1) << cls;
        EXPECT_EQ(Count("Zusepoint__Unlock", point), 1) << cls;
        EXPECT_EQ(*PointFlags(point) & UseReservedBit(&Cls(row.m_eClass).m_Class), 0u) << cls;
        EXPECT_EQ(m_pWorld->Lines("holding").size(), 0u) << cls << ": no person's function ran";
    }
    // Slot 7 called for a script that is no character at all (another use point).
    ZScriptC* player = NewPoint(kUsePlayanim, UseRows()[4].m_Props, "Player");
    ZScriptC* other = NewPoint(kUseAmbientub, SUsePropBlock().Bool(false), "Other");
    m_pWorld->m_Trace.clear();
    CallSlot(player, 7, SUseInterpolatedArgs{other->m_rEvent, 5, 0});
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 0u);
}

// The seat's call needs a larger callee buffer than the use has, and the heap has no block for
// it: the step waits for memory (the point stays taken, nothing is skipped) and runs once there
// is some.
TEST_F(UseableUse, AUserCallWithoutMemoryForItsFrameRunsAgainInsteadOfBeingSkipped)
{
    constexpr uint16_t kUseBuffer = 256;  // the callee buffer every use starts with
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard("Sitter");
    ZScriptC* seat = NewPoint(kUseSitdown, SUsePropBlock().Int(0).Int(0).Text("").Bool(false).Bool(false).Bool(false).Bool(false), "Seat");
    Replace(&Use().m_SitDownWithAnimations, &kvntest::UseSleepForever);
    Use().m_SitDownWithAnimations.m_nFrameSize = 2 * kUseBuffer;
    m_pWorld->Word("Zactor__Movetolocationq", 1);
    Drive(guard, Bf().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(seat), 0, nullptr, 0, 0}, {}});
    guard->Command(kScriptMsg_pathfinished, nullptr);
    // The slot-6 call is made with the run's time used up: the use has not begun.
    ZSysInterface* before = g_pSysInterface;
    {
        kvntest::TestSysInterface sys;
        sys.m_lCyclesPerRead = 6000;
        g_pSysInterface = &sys;
        for (int i = 0; i < 40 && !Root(guard)->m_pAlien; ++i)
            guard->SchedUpdate();
    }
    g_pSysInterface = before;
    ASSERT_NE(Root(guard)->m_pAlien, nullptr);
    // The heap full but for one block of the use's own callee buffer.
    std::vector<void*> fill;
    for (void* p; (p = ScriptAllocNM(kUseBuffer)) != nullptr;)
        fill.push_back(p);
    for (void* p; (p = ScriptAllocNM(8)) != nullptr;)
        fill.push_back(p);
    ASSERT_FALSE(fill.empty());
    ScriptFreeNM(fill.front());
    fill.erase(fill.begin());
    m_pWorld->m_Trace.clear();
    for (int i = 0; i < 3; ++i)
        guard->SchedUpdate();
    EXPECT_EQ(m_pWorld->Lines("holding").size(), 0u);
    EXPECT_TRUE(*PointFlags(seat) & kSitReserved) << "the use goes on";
    EXPECT_EQ(Count("Zusepoint__Unlock", seat), 0);
    for (void* p : fill)
        ScriptFreeNM(p);
    for (int i = 0; i < 3; ++i)
        guard->SchedUpdate();
    EXPECT_EQ(m_pWorld->Lines("holding").size(), 1u) << "the seat's call ran once memory was there";
    EXPECT_TRUE(*PointFlags(seat) & kSitReserved);
}

}  // namespace
