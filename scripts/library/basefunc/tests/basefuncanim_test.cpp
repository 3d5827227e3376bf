// The animation functions through the scripted world: the end flags and handles, a state change
// during each waiting function (its clean-up step), the elevator case, and the hand target's
// blend over game time, with the spans of no frames that used to divide by zero.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "script/scriptmsgids.h"

#include <algorithm>
#include <cmath>

namespace {

using kvntest::BasefuncBench;
using kvntest::g_BfDriver;

// Replacements a subclass could put into a slot: each counts its calls.
int g_aiReplaced[kBfSlots];
template <uint32_t Slot, class L>
float CountCall(_ScriptState* ctx)
{
    KVN_BEGIN(L, 0);
    ++g_aiReplaced[Slot];
    KVN_RETURN();
    KVN_END();
}
_FUNCTIONCONTROLLER s_ReplacedStopUb = {&CountCall<BfStopScriptUbAnimation::kIndex, KvNoLocals>,
                                        KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
_FUNCTIONCONTROLLER s_ReplacedSegmentAndWait = {&CountCall<BfPlayAnimationSegmentAndWait::kIndex, SBfAnimArgs>,
                                                KvFrameSize<SBfAnimArgs>(), 0, 0, nullptr};
_FUNCTIONCONTROLLER s_ReplacedIdleSegment = {&CountCall<BfPlayIdleAnimationSegment::kIndex, SBfAnimArgs>,
                                             KvFrameSize<SBfAnimArgs>(), 0, 0, nullptr};

class BasefuncAnim : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pChar = NewCharacter();
        m_g = G(m_pChar);
        m_pWorld->Word("Zlink__Playanimsegment", 55);
        m_pWorld->Word("Ztk3Actor__Playscriptubanim", 66);
        m_pWorld->Word("Ztk3Actor__Stopscriptubanimplay", 0);
        m_pWorld->m_Trace.clear();
        std::fill(std::begin(g_aiReplaced), std::end(g_aiReplaced), 0);
        std::copy(std::begin(Bf().m_apFunctions), std::end(Bf().m_apFunctions), m_apTable);
    }
    void TearDown() override
    {
        if (m_apTable[kPcSlots])
            std::copy(std::begin(m_apTable), std::end(m_apTable), Bf().m_apFunctions);
        BasefuncBench::TearDown();
    }
    _FUNCTIONCONTROLLER* m_apTable[kBfSlots] = {};
    _FUNCTIONCONTROLLER* Slot(uint32_t index) { return &Bf().m_aSlots[index - kPcSlots]; }
    // A state change while the function waits: the character is taken as a human shield.
    void Interrupt()
    {
        m_pChar->Command(kScriptMsg_enterhumanshieldstate, nullptr);
        m_pChar->SchedUpdate();
        EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_HeldAsHumanShield.m_State);
    }
    uint32_t Flags() { return BVars(m_pChar)->m_lBaseFlags; }
    // The weights Sethandtarget was given, in order.
    std::vector<float> Weights()
    {
        std::vector<float> out;
        for (const std::string& l : m_pWorld->Lines("Zactor__Sethandtarget(")) {
            const size_t comma = l.rfind(", ");
            out.push_back(std::stof(l.substr(comma + 2, l.rfind(')') - comma - 2)));
        }
        return out;
    }
    ZScriptC* m_pChar = nullptr;
    std::string m_g;
};

TEST_F(BasefuncAnim, AStateChangeDuringTheWaitLeavesTheEndFlagSet)
{
    Drive(m_pChar, Slot(BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs{1, 12, 0});
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playanimsegment"),
              (std::vector<std::string>{"Zlink__Playanimsegment(" + m_g + ", 12, 1, 0, -1, 1) -> 55"}));
    EXPECT_EQ(BVars(m_pChar)->m_hWaitedAnim, 55u);
    EXPECT_FALSE(Flags() & kBfWaitedAnimEnded);
    m_pChar->SchedUpdate();
    EXPECT_FALSE(Flags() & kBfWaitedAnimEnded);  // still waiting
    Interrupt();
    EXPECT_TRUE(Flags() & kBfWaitedAnimEnded);
    EXPECT_FALSE(g_BfDriver.m_bDone);
}

TEST_F(BasefuncAnim, TheEndMessageEndsTheWaitAndAStaleOneDoesNot)
{
    Drive(m_pChar, Slot(BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs{1, 12, 0});
    uint32_t stale = 54;
    m_pChar->Command(kScriptMsg_lnkanimend, &stale);
    m_pChar->SchedUpdate();
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_FALSE(Flags() & kBfWaitedAnimEnded);
    uint32_t ended = 55;
    m_pChar->Command(kScriptMsg_lnkanimend, &ended);
    m_pChar->SchedUpdate();
    EXPECT_TRUE(g_BfDriver.m_bDone);
    // An idle animation replaced by a newer one: the older one's end leaves the flag clear.
    m_pWorld->Words("Zlink__Playanimsegment", {70, 71});
    Drive(m_pChar, Slot(BfPlayIdleAnimationSegment::kIndex), SBfAnimArgs{1, 3, 0});
    Drive(m_pChar, Slot(BfPlayIdleAnimationSegment::kIndex), SBfAnimArgs{1, 4, 0});
    uint32_t older = 70;
    m_pChar->Command(kScriptMsg_lnkanimend, &older);
    EXPECT_FALSE(Flags() & kBfIdleAnimEnded);
    uint32_t newer = 71;
    m_pChar->Command(kScriptMsg_lnkanimend, &newer);
    EXPECT_TRUE(Flags() & kBfIdleAnimEnded);
}

TEST_F(BasefuncAnim, InAnElevatorTheWaitEndsWhenTheAnimationStopsRunning)
{
    m_pWorld->Word("Ztk3Actor__Isenteringorleavingelevator", 1);
    m_pWorld->Words("Zlink__Checkanimrunning", {1, 1, 0});
    Drive(m_pChar, Slot(BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs{1, 12, 0});
    for (int i = 0; i < 4 && !g_BfDriver.m_bDone; ++i)
        m_pChar->SchedUpdate();
    EXPECT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Count("Zlink__Checkanimrunning"), 3);
    EXPECT_EQ(m_pWorld->Lines("Zlink__Checkanimrunning").front(), "Zlink__Checkanimrunning(" + m_g + ", 55) -> 1");
    EXPECT_TRUE(Flags() & kBfWaitedAnimEnded);  // set by the clean-up step, no end message came
}

TEST_F(BasefuncAnim, AStateChangeDuringAnUpperBodyWaitStopsTheUpperBody)
{
    Drive(m_pChar, Slot(BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs{9, 1});
    EXPECT_EQ(BVars(m_pChar)->m_hWaitedUbAnim, 66u);
    EXPECT_TRUE(Flags() & kBfUbAnimEnded);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Stopscriptubanimplay"), 0);
    Interrupt();
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Stopscriptubanimplay"),
              (std::vector<std::string>{"Ztk3Actor__Stopscriptubanimplay(" + m_g + ") -> 0"}));
}

// The clean-up step stops the upper body through slot 43, so a subclass's stop is the one run.
TEST_F(BasefuncAnim, TheUpperBodyWaitsCleanUpStopsThroughTheSlot)
{
    Bf().m_apFunctions[BfStopScriptUbAnimation::kIndex] = &s_ReplacedStopUb;
    Drive(m_pChar, Slot(BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs{9, 1});
    Interrupt();
    EXPECT_EQ(g_aiReplaced[BfStopScriptUbAnimation::kIndex], 1);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Stopscriptubanimplay"), 0);
}

// A plain upper-body animation started while the waiting one plays sets waitedUbAnimEnded: the
// wait ends at the thread's next run, without an end message.
TEST_F(BasefuncAnim, AnUpperBodyAnimationStartedDuringTheWaitEndsIt)
{
    Drive(m_pChar, Slot(BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs{9, 1});
    m_pChar->SchedUpdate();
    ASSERT_FALSE(g_BfDriver.m_bDone);
    m_pWorld->Word("Ztk3Actor__Playscriptubanim", 67);
    SBfUbArgs other{10, 0};
    BfCallNow(Root(m_pChar), Slot(BfPlayScriptUbAnimation::kIndex), other);
    EXPECT_EQ(BVars(m_pChar)->m_hUbAnim, 67u);
    EXPECT_FALSE(Flags() & kBfUbAnimEnded);
    m_pChar->SchedUpdate();
    EXPECT_TRUE(g_BfDriver.m_bDone);
}

// Slots a subclass replaces are the ones the class's own functions reach.
TEST_F(BasefuncAnim, TheTryAndPainFunctionsPlayThroughTheInstancesSlots)
{
    m_pWorld->Word("Zlink__Canplayanim", 1);
    m_pWorld->Word("Zactor__Isdead", 0);
    Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex] = &s_ReplacedSegmentAndWait;
    Bf().m_apFunctions[BfPlayIdleAnimationSegment::kIndex] = &s_ReplacedIdleSegment;
    Drive(m_pChar, Slot(BfTryPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs{1, 12, 0});
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfAnimArgs>().m_lResult, 1u);
    EXPECT_EQ(g_aiReplaced[BfPlayAnimationSegmentAndWait::kIndex], 1);
    Drive(m_pChar, &Bf().m_PlayPainFacialExpression, SBfPainArgs{1, 77, 12});
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(g_aiReplaced[BfPlayIdleAnimationSegment::kIndex], 1);
    EXPECT_EQ(g_aiReplaced[BfPlayAnimationSegmentAndWait::kIndex], 2);
    EXPECT_EQ(m_pWorld->Count("Zlink__Playanimsegment"), 0);
}

// On a dead actor the pain plays nothing, but the damage perception is still sent.
TEST_F(BasefuncAnim, PainOnADeadActorPlaysNothingButSendsTheDamagePerception)
{
    m_pWorld->Word("Zactor__Isdead", 1);
    m_pWorld->Word("Zlink__Canplayanim", 1);
    m_pWorld->Word("Ztk3Actor__Isteskervisible", 0);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 50.0f);
    Bf().m_apFunctions[14] = &Module().m_pRecorders[14];
    KvLib::g_iNotes = 0;
    Drive(m_pChar, &Bf().m_PlayPainFacialExpression, SBfPainArgs{1, 77, 12});
    m_pChar->SchedUpdate();
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Count("Zlink__Playanimsegment"), 0);
    EXPECT_EQ(m_pWorld->Count("Zlink__Canplayanim"), 0);
    const std::vector<PerceptionRecord> sent = Noted(14);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_lKind, 38u);
    EXPECT_EQ(sent[0].m_rSource, 77u);
}

TEST_F(BasefuncAnim, AnUpperBodyWaitEndedByItsMessageStopsNothing)
{
    Drive(m_pChar, Slot(BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs{9, 1});
    uint32_t ended = 66;
    m_pChar->Command(kScriptMsg_scriptlnkubanimend, &ended);
    m_pChar->SchedUpdate();
    EXPECT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Stopscriptubanimplay"), 0);
}

TEST_F(BasefuncAnim, AStateChangeDuringTheHandTargetReleasesTheHand)
{
    m_pWorld->Word("Zlink__Getnumberofframes", 30);
    m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) {
        c->m_fFloatResult = m_fNow;
        m_fNow += 0.125f;
    });
    SBfHandTargetArgs args{};
    args.m_lHand = 2;
    args.m_lMode = 1;
    args.m_iHold = 12;
    args.m_rTarget = 88;
    args.m_nAnim = 5;
    Drive(m_pChar, Slot(BfPlayAnimationWithHandTarget::kIndex), args);  // 0.125 s of 12 frames: 0.3125
    EXPECT_EQ(Weights(), (std::vector<float>{0.3125f}));
    Interrupt();
    // Only the clean-up step writes 0 (the blend-in would have gone on at 0.625).
    EXPECT_EQ(Weights(), (std::vector<float>{0.3125f, 0.0f}));
    EXPECT_EQ(m_pWorld->Lines("Zactor__Sethandtarget").back(), "Zactor__Sethandtarget(" + m_g + ", 2, 88, 0)");
}

// Hold -1: the whole animation, the hand blended in over its 30 frames at 30 a second of game
// time, the action at its end, no blend-out, only the release.
TEST_F(BasefuncAnim, HoldMinus1BlendsInOverTheWholeAnimationWithoutABlendOut)
{
    m_pWorld->Word("Zlink__Getnumberofframes", 30);
    m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) {
        c->m_fFloatResult = m_fNow;
        m_fNow += 0.25f;
    });
    SBfHandTargetArgs args{};
    args.m_lHand = 1;
    args.m_lMode = 1;
    args.m_iHold = -1;
    args.m_rTarget = 88;
    args.m_pAction = KvLib::HandAction();
    args.m_nAnim = 5;
    Drive(m_pChar, Slot(BfPlayAnimationWithHandTarget::kIndex), args);
    for (int i = 0; i < 10 && !g_BfDriver.m_bDone; ++i)
        m_pChar->SchedUpdate();
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playanimsegment"),
              (std::vector<std::string>{"Zlink__Playanimsegment(" + m_g + ", 5, 1, 0, 30, 1) -> 55"}));
    EXPECT_EQ(Weights(), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f}));
    EXPECT_EQ(g_BfDriver.m_alAction[0], 1u);
    EXPECT_EQ(g_BfDriver.m_alAction[1], 1u);
    EXPECT_EQ(g_BfDriver.m_alAction[2], 88u);
}

// A hold frame of 0, or one equal to the last frame, is a span of no frames: reached at once.
TEST_F(BasefuncAnim, ASpanOfNoFramesIsReachedAtOnce)
{
    m_pWorld->Word("Zlink__Getnumberofframes", 30);
    m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) {
        c->m_fFloatResult = m_fNow;
        m_fNow += 0.25f;
    });
    struct SCase {
        int32_t m_iHold;
        size_t m_lBlends;  // segments started
    };
    for (const SCase c : {SCase{0, 2}, SCase{30, 2}}) {
        m_pWorld->m_Trace.clear();
        g_BfDriver.m_alAction[0] = 0;
        SBfHandTargetArgs args{};
        args.m_lMode = 1;
        args.m_iHold = c.m_iHold;
        args.m_rTarget = 88;
        args.m_pAction = KvLib::HandAction();
        args.m_nAnim = 5;
        Drive(m_pChar, Slot(BfPlayAnimationWithHandTarget::kIndex), args);
        for (int i = 0; i < 200 && !g_BfDriver.m_bDone; ++i)
            m_pChar->SchedUpdate();
        ASSERT_TRUE(g_BfDriver.m_bDone) << "hold " << c.m_iHold;
        EXPECT_EQ(g_BfDriver.m_alAction[0], 1u);
        // Hold 0 blends nothing in (the blend-out takes the 30 frames); hold 30 blends in and out
        // nothing past the action.
        const std::vector<float> w = Weights();
        if (c.m_iHold == 0)
            EXPECT_EQ(w, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
        else
            EXPECT_EQ(w.back(), 0.0f);
        EXPECT_EQ(m_pWorld->Lines("Zlink__Playanimsegment").size(), c.m_lBlends);
        for (float w : Weights())
            EXPECT_TRUE(std::isfinite(w)) << "hold " << c.m_iHold;
    }
}

TEST_F(BasefuncAnim, ResolvingKeepsANonZeroIdAndTheLockFollowsTheUpperBody)
{
    m_pWorld->Word("Zlink__Getanim", 31);
    for (const int16_t cached : {int16_t{-1}, int16_t{7}, int16_t{0}}) {
        Drive(m_pChar, Slot(BfResolveAnimationId::kIndex), SBfResolveArgs{"/Movement/Ambient/Stand_Relaxed", cached, 0});
        EXPECT_EQ(Result<SBfResolveArgs>().m_nResult, cached ? cached : 31);
    }
    EXPECT_EQ(m_pWorld->Count("Zlink__Getanim"), 1);
    m_pWorld->Word("Ztk3Actor__Setscriptubanim", 0);
    m_pWorld->m_Trace.clear();
    EXPECT_FALSE(Alllevels_Basefunc_SetScriptUbAnimationAndLock(Root(m_pChar), 400));
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Lockubanim"), (std::vector<std::string>{"Ztk3Actor__Lockubanim(" + m_g + ", 0)"}));
    // Set: locked again.
    m_pWorld->Word("Ztk3Actor__Setscriptubanim", 1);
    m_pWorld->m_Trace.clear();
    EXPECT_TRUE(Alllevels_Basefunc_SetScriptUbAnimationAndLock(Root(m_pChar), 401));
    EXPECT_EQ(Natives(), (std::vector<std::string>{"Ztk3Actor__Lockubanim(" + m_g + ", 0)",
                                                   "Ztk3Actor__Setscriptubanim(" + m_g + ", 401) -> 1",
                                                   "Ztk3Actor__Lockubanim(" + m_g + ", 1)"}));
}

}  // namespace
