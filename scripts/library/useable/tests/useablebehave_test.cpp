// What the uses do to their user: the first-use instant sit and the later normal ones (also after
// an interrupted first use), the simple sit's chair flag; the ground seat's blindness and
// interest level for the call only, also when interrupted; Playanim's player check (a stand
// instead of every repetition; a playing animation no longer waited for within six frames), its
// counts 0 and 200, a phase the body lacks; Wait's rising thresholds and its zero duration;
// Ambientub's five bands; Waypointnotify's message.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "script/scriptmsgids.h"

#include <cstdio>

namespace {

using kvntest::BehaveNoteLine;
using kvntest::SUsePropBlock;
using kvntest::UseableBench;

float UseNoteSitAnim(_ScriptState* ctx)
{
    KVN_BEGIN(SUseSitAnimArgs, 0);
    BehaveNoteLine("sitanim " + std::to_string(self->m_Locals.m_iDuration) + " " + std::to_string(self->m_Locals.m_iSide) +
                   " " + std::to_string(self->m_Locals.m_lInstant));
    KVN_RETURN();
    KVN_END();
}
float UseNoteSit(_ScriptState* ctx)
{
    KVN_BEGIN(SUseSitArgs, 0);
    BehaveNoteLine("sit " + std::to_string(self->m_Locals.m_iDuration) + " " + std::to_string(self->m_Locals.m_iSide) + " " +
                   std::to_string(self->m_Locals.m_lInstant));
    KVN_RETURN();
    KVN_END();
}
float UseNoteStand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDurationArgs, 0);
    BehaveNoteLine("stand");
    KVN_RETURN();
    KVN_END();
}
float UseNoteTurn(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, 0);
    BehaveNoteLine("turn " + std::to_string(self->m_Locals.m_rReference));
    KVN_RETURN();
    KVN_END();
}
float UseNoteUb(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUbArgs, 0);
    BehaveNoteLine("ub " + std::to_string(self->m_Locals.m_nAnim));
    KVN_RETURN();
    KVN_END();
}
float UseNoteWalk(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    // An aligned walk is marked; a plain one is the waypoint alone.
    BehaveNoteLine("walk " + std::to_string(self->m_Locals.m_rWaypoint) + ((self->m_Locals.m_lOption & 1u) ? " aligned" : ""));
    KVN_RETURN();
    KVN_END();
}

float UseNotePickUp(_ScriptState* ctx)
{
    KVN_BEGIN(SUsePickupArgs, 0);
    BehaveNoteLine("pickup " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
KVN_BEHAVE_NOTE(PlaceAtObject, 3)
KVN_BEHAVE_NOTE(WeaponSettings, 3)

SUsePropBlock Seat(bool simple, bool chair, bool instant, int32_t side = 1)
{
    return SUsePropBlock().Int(30).Int(side).Text("").Bool(simple).Bool(chair).Bool(instant).Bool(false);
}
SUsePropBlock Playanim(const char* name, int32_t count, bool check, float near)
{
    return SUsePropBlock().Text(name).Int(count).Text("").Int(0).Text("").Int(0).Geom(0).Bool(false).Bool(check).Float(near).Bool(false);
}

class UseableBehave : public UseableBench {
protected:
    // Uses `point` by the guard's F22 (arriving at once); true when the use has ended.
    bool UseIt(ZScriptC* guard, ZScriptC* point, int frames = 8)
    {
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        return WalkAndUse(guard, point, true, nullptr, frames);
    }
    // The guard's stand-ins, after the last attach.
    void StandIns()
    {
        NoteAnimations();
        Replace(&Use().m_SitDownWithAnimations, &UseNoteSitAnim);
        Replace(Hm().m_apFunctions[kUseHumanSitDownSlot], &UseNoteSit);
        Replace(&Hm().m_PlayStandAnimationByTension, &UseNoteStand);
        Replace(Hm().m_apFunctions[kUseHumanTurnSlot], &UseNoteTurn);
        Replace(Bf().m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &UseNoteUb);
        Replace(&Bf().m_WalkToWaypoint, &UseNoteWalk);
    }
    std::vector<std::string> Notes(const std::vector<std::string>& heads) const { return Rows(heads); }
};

TEST_F(UseableBehave, TheFirstUseSitsAtOnceAndEveryLaterOneNormallyAlsoAfterAnInterruptedFirst)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* chair = NewPoint(kUseSitdown, Seat(false, false, true), "Chair");
    ZScriptC* simple = NewPoint(kUseSitdown, Seat(true, true, false, 3), "Bench");
    StandIns();
    ASSERT_TRUE(UseIt(guard, chair));
    ASSERT_TRUE(UseIt(guard, chair));
    ASSERT_TRUE(UseIt(guard, simple));
    EXPECT_EQ(Notes({"sitanim", "sit"}), (std::vector<std::string>{"sitanim 30 1 1", "sitanim 30 1 0", "sit 30 3 0"}));
    EXPECT_TRUE(Flags(guard) & kHmPullChair) << "the simple seat's chair flag";
    EXPECT_EQ(*PointFlags(chair) & (kSitFirstUse | kSitReserved), 0u);

    // A first use broken off (the guard killed while it sits down): the next user sits normally.
    ZScriptC* second = NewPoint(kUseSitdown, Seat(false, false, true), "Second");
    Replace(&Use().m_SitDownWithAnimations, &kvntest::UseSleepForever);
    ASSERT_FALSE(UseIt(guard, second));
    guard->Command(kScriptMsg_actordead, nullptr);
    guard->SchedUpdate();
    EXPECT_EQ(*PointFlags(second) & (kSitFirstUse | kSitReserved), 0u);
    kvntest::g_BfDriver = {};
    ZScriptC* next = NewDrivenGuard("Next");
    StandIns();
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(UseIt(next, second));
    EXPECT_EQ(Notes({"sitanim"}), (std::vector<std::string>{"sitanim 30 1 0"}));
}

TEST_F(UseableBehave, TheGroundSeatBlindsTheUserAndRaisesItsInterestOnlyForTheCallAlsoWhenInterrupted)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* ground = NewPoint(kUseSitdownground, SUsePropBlock().Int(12), "Ground");
    StandIns();
    // Seen from inside the call: blind, interest 2, the sleep animations in place.
    ScriptFunction seen = [](_ScriptState* ctx) -> float {
        KVN_BEGIN(SUseSitAnimArgs, 0);
        BehaveNoteLine("sitanim " + std::to_string(PcVars(ctx)->m_lPerceptionFlags & kPcBlind) + " " +
                       std::to_string(PcVars(ctx)->m_lMinInterestLevel));
        KVN_RETURN();
        KVN_END();
    };
    Replace(&Use().m_SitDownWithAnimations, seen);
    ASSERT_TRUE(UseIt(guard, ground));
    EXPECT_EQ(Notes({"sitanim"}), (std::vector<std::string>{"sitanim 2 2"}));
    EXPECT_EQ(Vars(guard)->m_lPerceptionFlags & kPcBlind, 0u);
    EXPECT_EQ(Vars(guard)->m_lMinInterestLevel, 0u);
    const std::string g = std::to_string(Root(guard)->m_rGeom);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Enablevision(" + g + ", " + g + ")").size(), 1u);
    const SUseableStatics& s = Use().m_Statics;
    EXPECT_EQ(HVars(guard)->m_nGetUpAnim, s.savedAnim_Special_Sleep_GetUp);
    EXPECT_EQ(HVars(guard)->m_nSittingIdleAnim, s.savedAnim_Special_Sleep_Ambient);
    EXPECT_EQ(s.savedAnim_Special_Sleep_SitDown, static_cast<int16_t>(AnimId("/_Special/Sleep_SitDown")));

    // Interrupted inside the call: restored all the same.
    Replace(&Use().m_SitDownWithAnimations, &kvntest::UseSleepForever);
    ASSERT_FALSE(UseIt(guard, ground));
    EXPECT_EQ(Vars(guard)->m_lMinInterestLevel, 2u);
    EXPECT_TRUE(Vars(guard)->m_lPerceptionFlags & kPcBlind);
    guard->Command(kScriptMsg_actordead, nullptr);
    guard->SchedUpdate();
    EXPECT_EQ(Vars(guard)->m_lPerceptionFlags & kPcBlind, 0u);
    EXPECT_EQ(Vars(guard)->m_lMinInterestLevel, 0u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Enablevision(" + g + ", " + g + ")").size(), 2u);
    EXPECT_EQ(*PointFlags(ground) & kGroundReserved, 0u);
}

TEST_F(UseableBehave, PlayanimStandsInsteadWhileThePlayerIsNearAndSeenAndStopsWaitingWithinSixFrames)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* near = NewPoint(kUsePlayanim, Playanim("/Ambient/Phone", 2, true, 300.0f), "Near");
    ZScriptC* later = NewPoint(kUsePlayanim, Playanim("/Ambient/Phone", 1, true, 300.0f), "Later");
    StandIns();
    m_pWorld->Word("Silevelcontrol__Gettesker", 4711);
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 299.0f);
    m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
    ASSERT_TRUE(UseIt(guard, near));
    EXPECT_EQ(Notes({"stand", "turn"}), (std::vector<std::string>{"turn " + std::to_string(PointGeom(near)), "stand", "stand"}));
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 0u);

    // Not seen at first: the animation starts; seen at the sixth frame's check, it is left.
    m_pWorld->Words("Ztk3Actor__Isteskervisible", {0, 1});
    m_pWorld->m_Trace.clear();
    ASSERT_FALSE(UseIt(guard, later, 0));
    int frames = 0;
    while (!kvntest::g_BfDriver.m_bDone && frames < 10) {
        guard->SchedUpdate();
        ++frames;
    }
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    EXPECT_LE(frames, 6);
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Isteskervisible").size(), 2u);
}

TEST_F(UseableBehave, PlayanimCountsZeroAndTwoHundredAndSkipsAPhaseTheBodyLacks)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* none = NewPoint(kUsePlayanim, Playanim("/Ambient/Phone", 0, false, 0.0f), "None");
    ZScriptC* many = NewPoint(kUsePlayanim, Playanim("/Ambient/Phone", 200, false, 0.0f), "Many");
    ZScriptC* gone = NewPoint(kUsePlayanim, Playanim("/Ambient/Gone", 3, false, 0.0f), "Gone");
    StandIns();
    // The end of every animation is reported as it starts.
    m_pWorld->Function("Zlink__Playaniminterpolated", [guard](ScriptCall* c) {
        BfVars(Root(guard))->m_lBaseFlags |= kBfWaitedAnimEnded;
        c->m_lWordResult = 5;
    });
    ASSERT_TRUE(UseIt(guard, none));
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 0u);
    EXPECT_EQ(Notes({"turn"}).size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Zusepoint__Unlock(" + std::to_string(PointGeom(none)) + ")").size(), 1u);
    ASSERT_TRUE(UseIt(guard, many, 400));
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 200u);
    m_Missing.insert("/Ambient/Gone");
    m_iMissAnswer = -1;
    ASSERT_TRUE(UseIt(guard, gone));
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 200u) << "the phase resolved to -1 is skipped";
    EXPECT_EQ(PointVars<SUsePlayanimVars>(gone)->m_anAnim[0], 0xFFFFu);
}

// Playubanim on the whole body plays each repetition of a phase as an idle animation from its
// first frame to its last, forwards: (first 0, last -1, speed 1), without a turn.
TEST_F(UseableBehave, PlayubanimOnTheWholeBodyPlaysTheWholeAnimationForwards)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* point = NewPoint(
        kUsePlayubanim, SUsePropBlock().Text("/UpperBody/Cough").Int(2).Text("").Int(0).Text("").Int(0).Geom(0).Bool(false),
        "Cough");
    StandIns();
    ASSERT_TRUE(UseIt(guard, point));
    const std::string head = "Zlink__Playanimsegment(" + std::to_string(Root(guard)->m_rGeom) + ", " +
                             Id("/UpperBody/Cough") + ", 9, ";
    const std::vector<std::string> plays = m_pWorld->Lines(head);
    ASSERT_EQ(plays.size(), 2u);
    for (const std::string& l : plays)
        EXPECT_EQ(l.rfind(head + "0, -1, 1)", 0), 0u) << l;
    EXPECT_TRUE(Notes({"turn"}).empty()) << "the whole body is not turned";
}

TEST_F(UseableBehave, WaitTakesRisingThresholdsOnOneDrawAndADurationOfZeroOnlyTurns)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* wait = NewPoint(
        kUseWait, SUsePropBlock().Float(5.0f).Text("/A/One").Float(0.3f).Text("/A/Two").Float(0.3f).Text("/A/Three").Float(0.0f),
        "Wait");
    ZScriptC* zero = NewPoint(kUseWait, SUsePropBlock().Float(0.0f).Text("/A/One").Float(1.0f).Text("").Float(0.0f).Text("").Float(0.0f),
                              "Zero");
    StandIns();
    // Five rounds: the end time from 0, then four times before it and once after.
    m_pWorld->Floats("Engine__Gettime", {0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f});
    m_pWorld->Floats("Engine__Random", {0.1f, 0.29f, 0.3f, 0.5f, 0.99f});
    ASSERT_TRUE(UseIt(guard, wait, 40));
    const std::string one = Id("/A/One");
    EXPECT_EQ(Notes({"stand", "anim"}),
              (std::vector<std::string>{"stand", "anim " + one + " 1", "stand", "anim " + one + " 1", "stand", "stand", "stand"}));
    EXPECT_EQ(m_Lookups["/A/Three"], 0) << "a chance of 0 resolves nothing";
    m_pWorld->m_Trace.clear();
    m_pWorld->Floats("Engine__Gettime", {10.0f});
    ASSERT_TRUE(UseIt(guard, zero));
    EXPECT_EQ(Notes({"stand", "anim", "turn"}), (std::vector<std::string>{"turn " + std::to_string(PointGeom(zero))}));
    EXPECT_EQ(m_pWorld->Lines("Zusepoint__Unlock(" + std::to_string(PointGeom(zero)) + ")").size(), 1u);
}

TEST_F(UseableBehave, AmbientubWalksThereAndPlaysOneFidgetOfFiveBandsAndWaypointnotifyTellsTheCode)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* fidget = NewPoint(kUseAmbientub, SUsePropBlock().Bool(true), "Fidget");
    ZScriptC* notify = NewPoint(kUseWaypointnotify, SUsePropBlock().Int(-7), "Notify");
    StandIns();
    const std::vector<float> draws = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.999f};
    const char* const paths[] = {"/UpperBody/Cough", "/UpperBody/Grumble", "/UpperBody/ScratchHead", "/UpperBody/Yawn",
                                 "/UpperBody/ShrugShoulder", "/UpperBody/ShrugShoulder"};
    for (size_t i = 0; i < draws.size(); ++i) {
        m_pWorld->m_Trace.clear();
        m_pWorld->Float("Engine__Random", draws[i]);
        ASSERT_TRUE(UseIt(guard, fidget));
        EXPECT_EQ(Notes({"walk", "turn", "ub"}),
                  (std::vector<std::string>{"walk " + std::to_string(PointGeom(fidget)),  // F22's walk, then the use's own
                                            "walk " + std::to_string(PointGeom(fidget)), "turn " + std::to_string(PointGeom(fidget)),
                                            "ub " + Id(paths[i])}))
            << draws[i];
    }
    // The notice never refuses and never locks.
    m_pWorld->m_Trace.clear();
    EXPECT_EQ(CallSlot(notify, 0, SUseUserArgs{1, 0}).m_lResult, 1u);
    ASSERT_TRUE(UseIt(guard, notify));
    EXPECT_EQ(m_pWorld->Lines("Zusepoint__").size(), 0u);
    const std::vector<std::string> sent = m_pWorld->Lines("send");
    ASSERT_FALSE(sent.empty());
    // To the user: the use point's geom, then the code (the record holds the payload's hash).
    const uint32_t payload[2] = {PointGeom(notify), static_cast<uint32_t>(-7)};
    char want[96];
    std::snprintf(want, sizeof want, "send SendCommand 2387 to %u #%08x", static_cast<unsigned>(Root(guard)->m_rGeom & 0xFFFFu),
                  static_cast<unsigned>(ScriptPayloadHash(payload, sizeof payload)));
    EXPECT_EQ(sent.back(), want);
}

// The table point walks its user there lined up and has it wipe once; it never locks.
TEST_F(UseableBehave, CleantableWalksThereAlignedAndWipesOnce)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* table = NewPoint(kUseBarCleantable, SUsePropBlock(), "Table");
    StandIns();
    for (int use = 0; use < 2; ++use) {
        m_pWorld->m_Trace.clear();
        EXPECT_EQ(CallSlot(table, 0, SUseUserArgs{1, 0}).m_lResult, 1u);
        ASSERT_TRUE(UseIt(guard, table)) << use;
        const std::string at = std::to_string(PointGeom(table));
        EXPECT_EQ(Notes({"walk", "anim", "ub", "turn"}),
                  (std::vector<std::string>{"walk " + at, "walk " + at + " aligned", "anim " + Id("/_Special/Clean_Table") + " 1"}))
            << use;
        EXPECT_EQ(m_pWorld->Lines("Zusepoint__").size(), 0u) << use;
    }
}

// Playanim_Pickup puts the item it had the user pick up down at its target with the user's
// right-hand put-down at an object (with direction), and leaves the weapon settings alone.
TEST_F(UseableBehave, PlayanimPickupPutsTheItemDownAtItsTarget)
{
    kvntest::g_BfDriver = {};
    ZScriptC* guard = NewDrivenGuard();
    ZScriptC* point = NewPoint(kUsePlayanimPickup, SUsePropBlock().Text("").Int(0).Text("").Int(0).Text("").Int(0).Geom(0).Geom(0), "Desk");
    PointVars<SUsePickupVars>(point)->m_rPickupItem = 900;
    PointVars<SUsePickupVars>(point)->m_rPlaceTarget = 77;
    StandIns();
    Replace(&Use().m_PickUpItemWithRightHand, &UseNotePickUp);
    Replace(Hm().m_apFunctions[kUseHumanPlaceRightHandItemAtObjectSlot], &BehaveNote_PlaceAtObject);
    Replace(Hm().m_apFunctions[110], &BehaveNote_WeaponSettings);  // the weapon settings' slot
    m_pWorld->Words("Item__Getowner", {0, Root(guard)->m_rGeom});
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 100.0f);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(UseIt(guard, point));
    EXPECT_EQ(Notes({"pickup", "PlaceAtObject", "WeaponSettings"}),
              (std::vector<std::string>{"pickup 900", "PlaceAtObject 1 900 77"}));
}

}  // namespace
