// Level controls for the tests, made the way a scene makes them: in event memory, a mission's
// class through the routine factory by its name, a test's own class directly in event memory.
// A level control made while the test has no system object, scene database or event buffer
// lives in a home of its own (the missing ones, made for it); the globals are the home's only
// while the event is made and ended, so the test keeps seeing the world it set up itself. Making
// a home's system object keeps the test's render module and the geom classes' instance counts.
// A level control in an event buffer of the test's (borrowed) is given back at the end only while
// that buffer is still the current one: a test that ends its buffer first has ended the event.
// The statistics (`ZTK3LevelControl::m_stats`, cleared by every level control made) and the
// sound module's level music controller (cleared when its level control ends) are the test's.
#pragma once

#include "engine/render/renderbasedll.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/testsysinterface.h"

#include <memory>
#include <utility>
#include <vector>

namespace kvntest {

class SLevelControlHome {
public:
    // `eventBytes`: the event memory of a home buffer, when the test has none.
    explicit SLevelControlHome(unsigned eventBytes)
    {
        SGlobals before = SGlobals::Now();
        if (!before.sys)
            m_pOwnSys = NewSystem();
        m_Home.sys = before.sys ? before.sys : m_pOwnSys.get();
        if (!before.db) {
            // The database seeds the system object's random numbers: a system object of the home
            // takes that, never the test's.
            m_pSeedSys = NewSystem();
            g_pSysInterface = m_pSeedSys.get();
            m_pOwnDb = std::make_unique<ZEngineDataBase>("levelcontrol");
        }
        m_Home.db = before.db ? before.db : m_pOwnDb.get();
        if (!before.buffer)
            m_pOwnBuffer = std::make_unique<ZEventBuffer>(eventBytes);
        m_Home.buffer = before.buffer ? before.buffer : m_pOwnBuffer.get();
        before.Install();
    }
    // A system object made without touching what the test's world relies on: its constructor
    // forgets the render module and zeroes every geom class's instance count.
    static std::unique_ptr<TestSysInterface> NewSystem()
    {
        ZRenderBaseDll* render = g_pRenderDll;
        std::vector<std::pair<ZGEOMCLASSINFO*, unsigned>> counts;
        ZFactory<ZGEOM>& geoms = ZGEOM::GetFactory();
        for (auto c = geoms.Begin(); !(c == geoms.End()); c = geoms.Next(c))
            counts.emplace_back(c.m_pRecord, c.m_pRecord->m_lInstanceCount);
        auto system = std::make_unique<TestSysInterface>();
        for (const auto& [info, count] : counts)
            info->m_lInstanceCount = count;
        g_pRenderDll = render;
        return system;
    }
    ~SLevelControlHome()
    {
        SGlobals before = SGlobals::Now();
        m_Home.Install();
        m_pOwnBuffer.reset();
        m_pOwnDb.reset();
        m_pOwnSys.reset();
        m_pSeedSys.reset();
        before.Install();
    }
    SLevelControlHome(const SLevelControlHome&) = delete;
    SLevelControlHome& operator=(const SLevelControlHome&) = delete;

    // Runs `what` with the home's globals in place.
    template <class F>
    auto InHome(F&& what)
    {
        struct SRestore {
            SGlobals before;
            ~SRestore() { before.Install(); }
        } restore{SGlobals::Now()};
        m_Home.Install();
        return what();
    }

    ZEventBuffer* Buffer() const { return m_Home.buffer; }
    // The home's own buffer, or the test's while it is still the current one.
    bool BufferAlive() const { return m_pOwnBuffer || ZEventBuffer::m_Instance == m_Home.buffer; }

private:
    struct SGlobals {
        ZSysInterface* sys = nullptr;
        ZEngineDataBase* db = nullptr;
        ZEventBuffer* buffer = nullptr;
        static SGlobals Now() { return {g_pSysInterface, g_pEngineData, ZEventBuffer::m_Instance}; }
        void Install() const
        {
            g_pSysInterface = sys;
            g_pEngineData = db;
            ZEventBuffer::m_Instance = buffer;
        }
    };
    SGlobals m_Home;
    std::unique_ptr<TestSysInterface> m_pOwnSys;
    std::unique_ptr<TestSysInterface> m_pSeedSys;
    std::unique_ptr<ZEngineDataBase> m_pOwnDb;
    std::unique_ptr<ZEventBuffer> m_pOwnBuffer;
};

// A system object, scene database and event buffer in place for a whole scope, for a fuzz target
// that makes level control after level control: each then lives in this world instead of a home
// of its own.
class SLevelControlWorld {
public:
    SLevelControlWorld() : m_pDb(std::make_unique<ZEngineDataBase>("levelcontrol")), m_Buffer(1u << 20) {}
    SLevelControlWorld(const SLevelControlWorld&) = delete;
    SLevelControlWorld& operator=(const SLevelControlWorld&) = delete;

private:
    TestSysInterface m_System;
    std::unique_ptr<ZEngineDataBase> m_pDb;
    ZEventBuffer m_Buffer;
};

// One such world for the rest of the process, made at the first call (kept to the end: the string
// memory it uses ends before statics do).
inline void LevelControlWorldForProcess()
{
    static const SLevelControlWorld* const s_pWorld = new SLevelControlWorld;
    (void)s_pWorld;
}

// A level control of class T held for a test: made at construction, ended and its memory given
// back at destruction (unless the test's world already ended it). Null when the event memory has
// no room or the name makes no T.
template <class T = ZTK3LevelControl>
class STestLevelControl {
public:
    // T made directly in event memory.
    STestLevelControl()
    {
        m_pLevel = m_Home.InHome([] { return ZEventBuffer::m_Instance->NewEvent<T>(); });
        Take();
    }
    // The class the routine factory makes under `routineName`, which must be a T.
    explicit STestLevelControl(const char* routineName) : m_Home(HomeBytes(routineName))
    {
        m_pLevel = m_Home.InHome([routineName]() -> T* {
            ZROUTCLASSINFO* info = ZBaseConRout::GetFactory().Find(routineName);
            ZBaseConRout* made = info ? info->m_pfnCreate(*info) : nullptr;
            T* level = dynamic_cast<T*>(made);
            if (made && !level)
                ZEventBase::Delete(made);
            return level;
        });
        Take();
    }
    ~STestLevelControl()
    {
        if (!m_pLevel || !m_Home.BufferAlive())
            return;
        m_Home.InHome([this] {
            // Never attached to its geom's event list by a test: the geom may be gone already.
            if (m_Home.Buffer()->ConvEventRefToPtr(m_rEvent) == m_pLevel) {
                m_pLevel->m_pGeom = nullptr;
                ZEventBase::Delete(m_pLevel);
            }
            return 0;
        });
    }
    STestLevelControl(const STestLevelControl&) = delete;
    STestLevelControl& operator=(const STestLevelControl&) = delete;

    T* get() const { return m_pLevel; }
    T& operator*() const { return *m_pLevel; }
    T* operator->() const { return m_pLevel; }
    explicit operator bool() const { return m_pLevel != nullptr; }

private:
    void Take()
    {
        m_rEvent = m_pLevel ? m_pLevel->m_rEvent : 0;
    }
    // Room for the one event (of the class the name makes, which may be larger than T) and the
    // buffer's own bookkeeping.
    static unsigned HomeBytes(const char* routineName)
    {
        ZROUTCLASSINFO* info = ZBaseConRout::GetFactory().Find(routineName);
        const unsigned size = info && info->m_lInstanceSize > sizeof(T) ? info->m_lInstanceSize : unsigned(sizeof(T));
        return size + 4096u;
    }
    SLevelControlHome m_Home{unsigned(sizeof(T)) + 4096u};
    T* m_pLevel = nullptr;
    uint32_t m_rEvent = 0;
};

}  // namespace kvntest
