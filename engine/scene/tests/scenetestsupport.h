// A scene core of its own for each test: a test system object, a scene database and an event
// buffer, and a routine that records its hooks. Everything is torn down after the test.
#pragma once

#include "engine/foundation/poolalloc.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduler.h"
#include "engine/foundation/tests/systestobject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kvntest {

// The hooks of every STraceEvent, as "name:hook".
inline std::vector<std::string>& SceneTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

// A routine whose hooks record themselves and run an optional action.
class STraceEvent : public ZBaseConRout {
public:
    using Action = std::function<void(STraceEvent&)>;

    explicit STraceEvent(std::string name, int priority = 0) : m_Name(std::move(name)), m_iPriority(priority) {}

    int GetEventPriority() override { return m_iPriority; }
    void Init() override { Hook("Init", m_OnInit); }
    void Init2() override { Hook("Init2", m_OnInit2); }
    void PostInit() override { Hook("PostInit", m_OnPostInit); }
    void PostInit2() override { Hook("PostInit2", m_OnPostInit2); }
    void FrameUpdate() override { Hook("Frame", m_OnFrame); }
    void TimeUpdate() override { Hook("Time", m_OnTime); }
    int Command(unsigned short id, void*) override
    {
        Hook(std::string("Command").append(std::to_string(id)), m_OnCommand);
        return 0;
    }
    void SchedUpdate() override { Hook("Sched", m_OnSched); }
    void End() override { Hook("End", m_OnEnd); }

    std::string m_Name;
    int m_iPriority;
    Action m_OnInit, m_OnInit2, m_OnPostInit, m_OnPostInit2, m_OnFrame, m_OnTime, m_OnCommand, m_OnSched, m_OnEnd;

private:
    void Hook(const std::string& hook, const Action& action)
    {
        SceneTrace().push_back(std::string(m_Name).append(":").append(hook));
        if (action)
            action(*this);
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneTrace().clear();
        m_pSys = new TestSysInterface();
        m_pDb = new ZEngineDataBase("test");
        m_pBuffer = new ZEventBuffer(1u << 20);
        ZEventBase::m_DefaultStatus = 5;
        ZEventBase::m_DirectRef = 0;
        ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
        ZScheduledUpdate::s_bSleeperChanged = false;
        for (bool& flag : ZScheduledUpdate::s_bPriorityChange)
            flag = false;
    }

    void TearDown() override
    {
        for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
            ZEventBase::Delete(m_pBuffer->SlotEvent(slot));
        m_pDb->FreeScheduledUpdate();
        delete m_pBuffer;
        delete m_pDb;
        delete m_pSys;
        ZEventBase::m_DefaultStatus = 0;
        ZScheduledEvent::s_PoolAllocator.Reset(nullptr, 0);
    }

    // A routine made in event memory (status 0, in the idle list).
    template <class T = STraceEvent, class... Args>
    T* Make(Args&&... args)
    {
        T* event = m_pBuffer->NewEvent<T>(static_cast<Args&&>(args)...);
        EXPECT_NE(event, nullptr);
        return event;
    }

    // A routine made, given update flags, filed and raised to the default status.
    template <class T = STraceEvent, class... Args>
    T* Raise(unsigned flags, Args&&... args)
    {
        T* event = Make<T>(static_cast<Args&&>(args)...);
        event->m_lEventFlags = flags;
        event->ChangeEventActivity();
        return static_cast<T*>(ZEventBase::DoInit(event));
    }

    bool Alive(uint32_t ref) const { return m_pBuffer->ConvEventRefToPtr(ref) != nullptr; }

    TestSysInterface* m_pSys = nullptr;
    ZEngineDataBase* m_pDb = nullptr;
    ZEventBuffer* m_pBuffer = nullptr;
};

}  // namespace kvntest
