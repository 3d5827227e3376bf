// Delayed commands of a base-function character on the KVLIB module: each in its own thread with
// its own delay, killed by its own handle only, counted while alive, its payload its own copy.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"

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

}  // namespace
