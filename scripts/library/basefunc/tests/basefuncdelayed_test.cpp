// Delayed commands of a base-function character on the KVLIB module: each in its own thread with
// its own delay, killed by its own handle only, counted while alive, its payload its own copy.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"

#include <limits>
#include <memory>

namespace {

using kvntest::BasefuncBench;
using VS = std::vector<std::string>;

class BasefuncDelayed : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pChar = NewCharacter("Sender", 1);
        m_rTarget = static_cast<uint32_t>(Object(m_pRoot, "Target")->GetRef());
        m_pWorld->m_Trace.clear();
    }
    // Starts a delayed command from the character's thread; its thread's handle.
    _ScriptState* Send(float delay, unsigned short id, void* payload)
    {
        SBasefuncDelayedSend send{};
        send.m_fDelay = delay;
        send.m_rTarget = m_rTarget;
        send.m_Message.m_nId = id;
        send.m_Message.m_pPayload = payload;
        Drive(m_pChar, &Bf().m_Delayed.m_SendDelayedMessageInFork, send);
        return reinterpret_cast<_ScriptState*>(static_cast<uintptr_t>(Result<SBasefuncDelayedSend>().m_lHandle));
    }
    void Run(_ScriptState* forked)
    {
        ZScheduledEvent* main = m_pChar->m_pScheduled;
        m_pChar->m_pScheduled = forked->m_pThread;
        m_pChar->SchedUpdate();
        m_pChar->m_pScheduled = main;
    }
    int32_t Wakes(_ScriptState* forked) const
    {
        return forked->m_pThread->m_tSleep - static_cast<int32_t>(m_pSys->m_FrameTime.secs);
    }
    std::string Sent(unsigned short id, const void* payload, int size) const
    {
        char hash[16];
        std::snprintf(hash, sizeof hash, "#%08x", ScriptPayloadHash(payload, size));
        return "send SendCommand " + std::to_string(id) + " to " + std::to_string(m_rTarget) + " " + hash;
    }

    ZScriptC* m_pChar = nullptr;
    uint32_t m_rTarget = 0;
};

TEST_F(BasefuncDelayed, TwoInARowSendAfterTheirOwnDelaysAndTheCountComesBack)
{
    SBasefuncVars* v = BVars(m_pChar);
    v->m_iDelayedCommandCount = 3;
    _ScriptState* a = Send(2.0f, kScriptMsg_pathfinished, nullptr);
    _ScriptState* b = Send(5.0f, kScriptMsg_patherror, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    // The hand-over variables hold the last call's arguments; each thread its own.
    EXPECT_EQ(v->m_fDelayedCommandDelay, 5.0f);
    EXPECT_EQ(v->m_DelayedCommandMessage.m_nId, kScriptMsg_patherror);
    Run(a);
    Run(b);
    EXPECT_EQ(v->m_iDelayedCommandCount, 5);
    EXPECT_EQ(Wakes(a), 2 * 1024);
    EXPECT_EQ(Wakes(b), 5 * 1024);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand"), VS{});
    Run(a);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand"), VS{Sent(kScriptMsg_pathfinished, nullptr, 0)});
    Run(a);  // the terminate state: the thread ends and its destroy counts down
    EXPECT_EQ(v->m_iDelayedCommandCount, 4);
    Run(b);
    Run(b);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand"),
              (VS{Sent(kScriptMsg_pathfinished, nullptr, 0), Sent(kScriptMsg_patherror, nullptr, 0)}));
    EXPECT_EQ(v->m_iDelayedCommandCount, 3);
}

// A caller's delay below zero or undefined is no delay: the command goes at the thread's next run
// (the runtime would read -1 as waiting for ever and -2 as the end of the script).
TEST_F(BasefuncDelayed, ADelayBelowZeroOrUndefinedSendsAtTheNextRun)
{
    for (const float delay : {-1.0f, -2.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        m_pWorld->m_Trace.clear();
        _ScriptState* forked = Send(delay, kScriptMsg_pathfinished, nullptr);
        ASSERT_NE(forked, nullptr) << delay;
        Run(forked);
        EXPECT_EQ(Wakes(forked), 0) << delay;
        Run(forked);
        EXPECT_EQ(m_pWorld->Lines("send SendCommand"), VS{Sent(kScriptMsg_pathfinished, nullptr, 0)}) << delay;
        Run(forked);
    }
    EXPECT_EQ(BVars(m_pChar)->m_iDelayedCommandCount, 0);
}

TEST_F(BasefuncDelayed, KillingOneByItsHandleLeavesTheOther)
{
    SBasefuncVars* v = BVars(m_pChar);
    _ScriptState* a = Send(2.0f, kScriptMsg_pathfinished, nullptr);
    _ScriptState* b = Send(2.0f, kScriptMsg_patherror, nullptr);
    Run(a);
    Run(b);
    ASSERT_EQ(v->m_iDelayedCommandCount, 2);
    // A handle that differs only above the low 32 bits names no thread.
    SScriptKillThread kill{reinterpret_cast<uintptr_t>(a) ^ (uint64_t{1} << 40)};
    m_pChar->Command(kScriptMsg_killthread, &kill);
    kill.m_lHandle = reinterpret_cast<uintptr_t>(a);
    m_pChar->Command(kScriptMsg_killthread, &kill);
    Run(a);
    EXPECT_EQ(v->m_iDelayedCommandCount, 1);
    Run(b);
    Run(b);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand"), VS{Sent(kScriptMsg_patherror, nullptr, 0)});
    EXPECT_EQ(v->m_iDelayedCommandCount, 0);
}

// Cancelled at once, in the call's own run: the thread never ran its enter, yet leaving it
// counts down, so the count must have gone up at the fork.
TEST_F(BasefuncDelayed, AThreadKilledBeforeItsFirstRunLeavesTheCountAsItWas)
{
    SBasefuncVars* v = BVars(m_pChar);
    v->m_iDelayedCommandCount = 0;
    _ScriptState* a = Send(2.0f, kScriptMsg_pathfinished, nullptr);
    _ScriptState* b = Send(1.0f, kScriptMsg_patherror, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(v->m_iDelayedCommandCount, 2);
    SScriptKillThread kill{reinterpret_cast<uintptr_t>(a)};
    m_pChar->Command(kScriptMsg_killthread, &kill);
    Run(a);
    Run(a);
    EXPECT_EQ(v->m_iDelayedCommandCount, 1);
    // The other one enters, waits, sends and ends: back to 0.
    Run(b);
    EXPECT_EQ(v->m_iDelayedCommandCount, 1);
    Run(b);
    Run(b);
    EXPECT_EQ(v->m_iDelayedCommandCount, 0);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand"), VS{Sent(kScriptMsg_patherror, nullptr, 0)});
}

TEST_F(BasefuncDelayed, APayloadBuiltByACallerThatHasReturnedStillArrives)
{
    const int size = BasefuncDelayedPayloadSize(kScriptMsg_revive);
    ASSERT_GT(size, 0);
    _ScriptState* a = nullptr;
    std::vector<uint8_t> sent(static_cast<size_t>(size));
    {
        // The caller's block, gone before the delay is over (a read of it afterwards is caught).
        auto block = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i)
            block[static_cast<size_t>(i)] = static_cast<uint8_t>(0x40 + i);
        std::memcpy(sent.data(), block.get(), sent.size());
        a = Send(1.0f, kScriptMsg_revive, block.get());
    }
    Run(a);
    Run(a);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand"), VS{Sent(kScriptMsg_revive, sent.data(), size)});
    // An unknown message carries nothing.
    EXPECT_EQ(BasefuncDelayedPayloadSize(65535), 0);
}

// The event camera: one for the module, kept by equal priority, replaced in one call by a higher
// one whose owner takes the cancel at once, ended after its duration.
class BasefuncEventCamera : public BasefuncDelayed {
protected:
    void Start(ZScriptC* s, int32_t priority, float duration, int32_t type)
    {
        SBfEventCameraArgs a{};
        a.m_iPriority = priority;
        a.m_fDuration = duration;
        a.m_rLookAt = 0;
        a.m_rSubject = m_rTarget;
        a.m_iCode = type;
        Drive(s, &Bf().m_StartEventCamera, a);
    }
    static _ScriptState* Forked() { return static_cast<_ScriptState*>(ScriptSF::GetForkThread()); }
    void RunIn(ZScriptC* s, _ScriptState* forked)
    {
        ZScheduledEvent* main = s->m_pScheduled;
        s->m_pScheduled = forked->m_pThread;
        s->SchedUpdate();
        s->m_pScheduled = main;
    }
};

TEST_F(BasefuncEventCamera, EqualPriorityKeepsTheOldOneAHigherOneReplacesItInOneCall)
{
    m_pWorld->Words("Silevelcontrol__Starteventcamera", {901, 902});
    m_pChar->m_eStatus = 1;  // active: the geom's commands reach it
    m_pWorld->Word("Silevelcontrol__Endeventcamera", 0);
    const SBasefuncStatics& st = Bf().m_Statics;
    Start(m_pChar, 2, 3.0f, 9);
    _ScriptState* first = Forked();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(st.m_iEventCameraType, 9);
    RunIn(m_pChar, first);
    const std::string t = std::to_string(m_rTarget);
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Starteventcamera"),
              VS{"Silevelcontrol__Starteventcamera(" + t + ", 9, 0, 0) -> 901"});
    EXPECT_EQ(st.m_rEventCameraOwner, Root(m_pChar)->m_rGeom);
    // Another character, the same priority: nothing is sent and nothing starts.
    ZScriptC* other = NewCharacter("Other", 1);
    m_pWorld->m_Trace.clear();
    Start(other, 2, 1.0f, 4);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand"), VS{});
    EXPECT_EQ(st.m_iEventCameraType, 9);
    EXPECT_EQ(st.m_iEventCameraPriority, 2);
    // A higher one: the owner's camera thread takes the cancel during the send; the new camera
    // is set up and forked in the same call.
    Start(other, 3, 0.0f, 4);
    EXPECT_EQ(m_pWorld->Lines("send SendCommand").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Endeventcamera"), VS{"Silevelcontrol__Endeventcamera(901)"});
    EXPECT_EQ(st.m_iEventCameraType, 4);
    EXPECT_EQ(st.m_iEventCameraPriority, 3);
    _ScriptState* second = Forked();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // Duration 0: started at its first run, ended at its next.
    RunIn(other, second);
    EXPECT_EQ(st.m_rEventCameraOwner, Root(other)->m_rGeom);
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Endeventcamera").size(), 1u);
    RunIn(other, second);
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Endeventcamera"),
              (VS{"Silevelcontrol__Endeventcamera(901)", "Silevelcontrol__Endeventcamera(902)"}));
    EXPECT_EQ(st.m_iEventCameraType, 0);
    EXPECT_EQ(st.m_iEventCameraPriority, 0);
}

TEST_F(BasefuncEventCamera, TheThreeKindsGoToTheirRowsAndAHandleOf0FreesTheStaticsAtOnce)
{
    m_pWorld->Word("Silevelcontrol__Starteventcameralookatgeom", 0);
    m_pWorld->Word("Silevelcontrol__Starteventcamerawithcameraboneanim", 0);
    m_pWorld->Word("Silevelcontrol__Starteventcamera", 0);
    const std::string t = std::to_string(m_rTarget);
    SBfEventCameraArgs a{};
    a.m_iPriority = 1;
    a.m_fDuration = 2.0f;
    a.m_rLookAt = 77;
    a.m_rSubject = m_rTarget;
    a.m_iCode = 3;
    a.m_hBoneAnimation = 12;
    Drive(m_pChar, Bf().m_apFunctions[BfStartEventCameraWithPosition::kIndex], a);
    RunIn(m_pChar, Forked());
    EXPECT_EQ(Bf().m_Statics.m_iEventCameraType, 0);
    Drive(m_pChar, &Bf().m_StartEventCameraWithAnimation, a);
    EXPECT_EQ(Bf().m_Statics.m_rEventCameraLookAt, 0u);
    RunIn(m_pChar, Forked());
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Starteventcameralookatgeom"),
              VS{"Silevelcontrol__Starteventcameralookatgeom(" + t + ", 77, 3) -> 0"});
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Starteventcamerawithcameraboneanim"),
              VS{"Silevelcontrol__Starteventcamerawithcameraboneanim(" + t + ", 12, 0) -> 0"});
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Endeventcamera").size(), 0u);
    EXPECT_EQ(Bf().m_Statics.m_iEventCameraType, 0);
    EXPECT_EQ(Bf().m_Statics.m_iEventCameraPriority, 0);
}

}  // namespace
