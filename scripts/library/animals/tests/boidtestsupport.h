// The boids' test bench: birds and alligators of the KVLIB module on the dog's bench (so that
// characters and their base functions are at hand). Animations resolve to a small id per path (0
// for the paths a test takes out); every animation a boid starts gets a fresh handle, and one that
// does not loop ends at the start of the next frame with its lnkanimend, as the link object sends
// it. Lists, boxes and the distances the boids ask for are answered from the bench's tables.
#pragma once

#include "scripts/library/animals/alligator.h"
#include "scripts/library/animals/bird.h"
#include "scripts/library/animals/tests/dogtestsupport.h"

#include "engine/scene/scheduler.h"
#include "tests/support/scripthandlerqueue.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvntest {

// The 42 bytes of a bird's properties.
struct SBirdProps {
    uint32_t m_rArea = 0, m_lReservedA = 0, m_rSpots = 0;
    uint8_t m_nFlocks = 0;
    float m_fMinSpeed = 100.0f, m_fMaxSpeed = 300.0f, m_fMaxForce = 40.0f;
    uint8_t m_nWatches = 0;
    uint32_t m_rCallSound = 0, m_rFlightSound = 0, m_lReservedB = 0, m_rShotList = 0;
};

class BoidBench : public DogBench {
protected:
    void SetUp() override
    {
        DogBench::SetUp();
        if (HasFatalFailure())
            return;
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SBirdRecords& b = m.m_pLibrary->m_Bird;
            m_pWorld->NameState(&b.m_Root, "root");
            for (int i = 0; i < kBirdStates; ++i)
                m_pWorld->NameState(&b.m_aStates[i].m_State, BirdStateName(i));
            SAlligatorRecords& a = m.m_pLibrary->m_Alligator;
            m_pWorld->NameState(&a.m_Root, "root");
            for (int i = 0; i < kAlStates; ++i)
                m_pWorld->NameState(&a.m_aStates[i].m_State, AlligatorStateName(i));
        }
        BoidAnswers();
    }
    void TearDown() override
    {
        m_pDb->FreeScheduledUpdate();
        DogBench::TearDown();
    }
    void BoidAnswers()
    {
        auto play = [this](ScriptCall* c, const char* how, int flagsWord) {
            const int16_t anim = static_cast<int16_t>(c->m_aWords[1]);
            if (anim == 0) {
                c->m_lWordResult = 0;
                return;
            }
            const uint32_t handle = ++m_lHandles;
            const uint32_t flags = static_cast<uint32_t>(c->m_aWords[flagsWord]);
            m_Played.push_back(std::string(how) + " " + dogstub::PathOf(anim));
            if (!(flags & 4u))
                m_Ends.push_back({static_cast<uint32_t>(c->m_aWords[0]), handle});
            c->m_lWordResult = handle;
        };
        m_pWorld->Function("Zlink__Playanimsegment", [play](ScriptCall* c) { play(c, "play", 2); });
        m_pWorld->Function("Zlink__Playaniminterpolated", [play](ScriptCall* c) { play(c, "onto", 4); });
        m_pWorld->Function("Zgeom__Getdistancetoobject", [this](ScriptCall* c) {
            c->m_fFloatResult = m_Distance(static_cast<uint32_t>(c->m_aWords[0]), static_cast<uint32_t>(c->m_aWords[1]));
        });
        m_pWorld->Function("Scene__Getdistbetweenobjectandpos", [this](ScriptCall* c) {
            c->m_fFloatResult = m_SpotDistance(static_cast<uint32_t>(c->m_aWords[0]));
        });
        m_pWorld->Function("Zgeom__Getdistancetopos", [this](ScriptCall* c) {
            c->m_fFloatResult = m_TeskerToSpot;
        });
        m_pWorld->Function("Scene__Isbox", [this](ScriptCall* c) {
            c->m_lWordResult = m_Boxes.count(static_cast<uint32_t>(c->m_aWords[0])) ? 1 : 0;
        });
        m_pWorld->Function("Zlist__Getrndref", [this](ScriptCall* c) {
            std::vector<uint32_t>& l = m_Lists[static_cast<uint32_t>(c->m_aWords[0])];
            c->m_lWordResult = l.empty() ? 0 : l[m_lPicks++ % l.size()];
        });
        m_pWorld->Function("Zlist__Getcount", [this](ScriptCall* c) {
            c->m_lWordResult = m_Lists[static_cast<uint32_t>(c->m_aWords[0])].size();
        });
        m_pWorld->Function("Zlist__Getref", [this](ScriptCall* c) {
            const std::vector<uint32_t>& l = m_Lists[static_cast<uint32_t>(c->m_aWords[0])];
            const size_t i = static_cast<size_t>(c->m_aWords[1]);
            c->m_lWordResult = i < l.size() ? l[i] : 0;
        });
        m_pWorld->Function("Zlist__Contains", [this](ScriptCall* c) {
            const std::vector<uint32_t>& l = m_Lists[static_cast<uint32_t>(c->m_aWords[0])];
            c->m_lWordResult = std::count(l.begin(), l.end(), static_cast<uint32_t>(c->m_aWords[1])) ? 1 : 0;
        });
        m_pWorld->Function("Zlist__Add", [this](ScriptCall* c) {
            m_Lists[static_cast<uint32_t>(c->m_aWords[0])].push_back(static_cast<uint32_t>(c->m_aWords[1]));
        });
        m_pWorld->Function("Zlist__Remove", [this](ScriptCall* c) {
            std::vector<uint32_t>& l = m_Lists[static_cast<uint32_t>(c->m_aWords[0])];
            l.erase(std::remove(l.begin(), l.end(), static_cast<uint32_t>(c->m_aWords[1])), l.end());
        });
        m_pWorld->Word("Audio__Playsound3D", 77);
    }

    SBirdRecords& Birds() const { return Module().m_pLibrary->m_Bird; }
    _STATECONTROLLER* Bs(EBirdState s) const { return &Birds().m_aStates[s].m_State; }
    SAlligatorRecords& Gators() const { return Module().m_pLibrary->m_Alligator; }
    _STATECONTROLLER* As(EAlligatorState s) const { return &Gators().m_aStates[s].m_State; }

    static std::vector<uint8_t> BirdBytes(const SBirdProps& p)
    {
        std::vector<uint8_t> b;
        auto put = [&b](const void* v, size_t n) {
            const auto* c = static_cast<const uint8_t*>(v);
            b.insert(b.end(), c, c + n);
        };
        put(&p.m_rArea, 4);
        put(&p.m_lReservedA, 4);
        put(&p.m_rSpots, 4);
        put(&p.m_nFlocks, 1);
        put(&p.m_fMinSpeed, 4);
        put(&p.m_fMaxSpeed, 4);
        put(&p.m_fMaxForce, 4);
        put(&p.m_nWatches, 1);
        put(&p.m_rCallSound, 4);
        put(&p.m_rFlightSound, 4);
        put(&p.m_lReservedB, 4);
        put(&p.m_rShotList, 4);
        return b;
    }

    // A boid of `className`, its properties imported from `props`, started by `settle` runs.
    ZScriptC* NewBoid(const char* className, const std::vector<uint8_t>& props, const char* geomName, int settle = 2)
    {
        STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(className);
        EXPECT_NE(script->m_pClass, nullptr) << className;
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(props.data(), static_cast<uint32_t>(props.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        // Run by the scene's scheduler: sleeps last their time and forked threads get their turns.
        script->m_eStatus = ZEventBase::eStatusRunning;
        m_pDb->GetEventScheduler()->m_RunLists[0].Insert(script->m_pScheduled);
        m_apScripts.push_back(script);
        m_Boids.push_back(script);
        for (int n = 0; n < settle; ++n)
            Step({script}, 0.0f);
        return script;
    }
    ZScriptC* NewBird(const SBirdProps& p = SBirdProps{}, const char* geomName = "Bird", int settle = 2)
    {
        return NewBoid("alllevels_bird", BirdBytes(p), geomName, settle);
    }

    // One frame: the time moves on, last frame's animations of the given boids end, and the
    // scheduler runs every boid's threads that are due.
    void Step(const std::vector<ZScriptC*>& boids, float step = 0.1f)
    {
        m_fNow += step;
        m_pSys->SetTime(static_cast<int32_t>(m_fNow * 1024.0f + 0.5f));
        m_pSys->m_fDeltaFrameTime = step;
        std::vector<std::pair<uint32_t, uint32_t>> ends;
        ends.swap(m_Ends);
        for (auto& [geom, handle] : ends) {
            for (ZScriptC* s : boids) {
                if (s->m_pInfo && Root(s) && Root(s)->m_rGeom == geom) {
                    int32_t id = static_cast<int32_t>(handle);
                    s->Command(kScriptMsg_lnkanimend, &id);
                }
            }
        }
        m_pDb->ScheduledUpdate();
    }
    void Run(ZScriptC* s, int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i)
            Step({s}, step);
    }
    // Runs until the boid is in `state` (at most `frames` frames); true when it got there.
    bool RunUntil(ZScriptC* s, const _STATECONTROLLER* state, int frames = 600, float step = 0.1f)
    {
        for (int i = 0; i < frames && Current(s) != state; ++i)
            Step({s}, step);
        return Current(s) == state;
    }
    // A change of state asked from outside, as a handler asks it (a sleeper is woken for it, as a
    // delivery wakes it); it goes through on the next run.
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        ScriptChangeStateAsHandler(Root(s), state);
        Step({s}, 0.0f);
    }
    static std::string Gs(ZScriptC* s) { return std::to_string(Root(s)->m_rGeom); }
    // The trace's lines from `from` on that contain `text`.
    std::vector<std::string> Traced(const std::string& text, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].find(text) != std::string::npos)
                out.push_back(m_pWorld->m_Trace[i]);
        }
        return out;
    }
    // The index of the first trace line from `from` on that contains `text`; -1 for none.
    long FirstTraced(const std::string& text, size_t from = 0) const
    {
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].find(text) != std::string::npos)
                return static_cast<long>(i);
        }
        return -1;
    }

    std::vector<ZScriptC*> m_Boids;
    std::vector<std::string> m_Played;
    std::vector<std::pair<uint32_t, uint32_t>> m_Ends;
    uint32_t m_lHandles = 5000;
    std::function<float(uint32_t, uint32_t)> m_Distance = [](uint32_t, uint32_t) { return 5000.0f; };
    std::function<float(uint32_t)> m_SpotDistance = [](uint32_t) { return 5000.0f; };
    float m_TeskerToSpot = 5000.0f;
    std::set<uint32_t> m_Boxes;
    std::map<uint32_t, std::vector<uint32_t>> m_Lists;
    size_t m_lPicks = 0;
};

}  // namespace kvntest
