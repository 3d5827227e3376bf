// The dog's test bench: dogs with an Alllevels_Dog instance of the KVLIB module on the base
// functions' bench. Animation look-ups answer a small id per path (0 for the paths a test takes
// out of the set); the base's moves and animation waits are stand-ins that note what they were
// asked (walks by target, animations by path) and let the bench's clock run on by a fixed step,
// so a dog's day runs frame by frame without a world.
#pragma once

#include "script/scriptmsgids.h"
#include "scripts/library/animals/dog.h"
#include "scripts/library/animals/dogstates.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvntest {

struct SDogNotes {
    std::vector<std::string> m_Lines;  // "anim <path>", "follow <geom> <stop>", "walk <geom>", "run <x z>"...
    std::map<int32_t, std::string> m_Paths;
    float* m_pNow = nullptr;
    float m_fAnimSeconds = 1.0f;
    float m_fMoveSeconds = 1.0f;
};
inline SDogNotes g_DogNotes;

namespace dogstub {

inline std::string PathOf(int16_t anim)
{
    auto it = g_DogNotes.m_Paths.find(anim);
    return it == g_DogNotes.m_Paths.end() ? "(" + std::to_string(anim) + ")" : it->second;
}
inline void Tick(float seconds)
{
    if (g_DogNotes.m_pNow)
        *g_DogNotes.m_pNow += seconds;
}
inline float Anim(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    // A missing animation plays nothing and takes no time, as the engine's answer to it.
    if (self->m_Locals.m_nAnim != 0) {
        g_DogNotes.m_Lines.push_back("anim " + PathOf(self->m_Locals.m_nAnim));
        Tick(g_DogNotes.m_fAnimSeconds);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}
inline float Follow(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFollowArgs, 0);
    g_DogNotes.m_Lines.push_back("follow " + std::to_string(self->m_Locals.m_rObject) + " " +
                                 std::to_string(static_cast<int>(self->m_Locals.m_fStop)));
    Tick(g_DogNotes.m_fMoveSeconds);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
inline float Waypoint(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    g_DogNotes.m_Lines.push_back("waypoint " + std::to_string(self->m_Locals.m_rWaypoint) + " " +
                                 std::to_string(self->m_Locals.m_lOption));
    Tick(g_DogNotes.m_fMoveSeconds);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
inline float Position(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionFollowArgs, 0);
    g_DogNotes.m_Lines.push_back("run " + std::to_string(static_cast<int>(self->m_Locals.m_afPosition[0])) + " " +
                                 std::to_string(static_cast<int>(self->m_Locals.m_afPosition[2])));
    Tick(g_DogNotes.m_fMoveSeconds);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
inline float Face(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFaceArgs, 0);
    g_DogNotes.m_Lines.push_back("runface " + std::to_string(static_cast<int>(self->m_Locals.m_afPosition[0])) + " " +
                                 std::to_string(static_cast<int>(self->m_Locals.m_afPosition[2])));
    Tick(g_DogNotes.m_fMoveSeconds);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
inline float Interpolated(_ScriptState* ctx)
{
    KVN_BEGIN(SBfInterpolatedArgs, 0);
    g_DogNotes.m_Lines.push_back("onto " + PathOf(self->m_Locals.m_nAnim));
    Tick(g_DogNotes.m_fAnimSeconds);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
inline float Camera(_ScriptState* ctx)
{
    KVN_BEGIN(SBfEventCameraArgs, 0);
    {
        const SBfEventCameraArgs& a = self->m_Locals;
        g_DogNotes.m_Lines.push_back("camera " + std::to_string(a.m_iPriority) + " " +
                                     std::to_string(static_cast<int>(a.m_fDuration)) + " " +
                                     std::to_string(a.m_rLookAt) + " " + std::to_string(a.m_rSubject) + " " +
                                     std::to_string(a.m_iCode));
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace dogstub

// The 18 bytes after the base's ten: home, food, guard area, door, then the two flag bytes.
struct SDogProps {
    uint32_t m_rHome, m_rFood, m_rArea, m_rDoor;
    uint8_t m_nAttacks, m_nQuiet;
};

class DogBench : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        if (HasFatalFailure())
            return;
        g_DogNotes = {};
        g_DogNotes.m_pNow = &m_fNow;
        m_Missing.clear();
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SDogRecords& d = m.m_pLibrary->m_Dog;
            m_pWorld->NameState(&d.m_Root, "root");
            for (int i = 0; i < kDogStates; ++i)
                m_pWorld->NameState(&d.m_aStates[i].m_State, DogStateName(i));
        }
        DogAnswers();
        Stub(Bf().m_aSlots[BfPlayAnimationSegmentAndWait::kIndex - 16], &dogstub::Anim);
        Stub(Bf().m_aSlots[BfPlayIdleAnimationSegment::kIndex - 16], &dogstub::Anim);
        Stub(Bf().m_aSlots[BfFollowObjectRunning::kIndex - 16], &dogstub::Follow);
        Stub(Bf().m_aSlots[BfPlayInterpolatedAnimationAndWait::kIndex - 16], &dogstub::Interpolated);
        Stub(Bf().m_WalkToWaypoint, &dogstub::Waypoint);
        Stub(Bf().m_RunToWaypoint, &dogstub::Waypoint);
        Stub(Bf().m_RunToPositionWithFollowUp, &dogstub::Position);
        Stub(Bf().m_RunToPositionAndFace, &dogstub::Face);
        Stub(Bf().m_StartEventCamera, &dogstub::Camera);
    }
    // What a dog's day asks: animation ids, the test LCG for random, no needs, no path follower.
    void DogAnswers()
    {
        m_pWorld->Function("Zlink__Getanim", [this](ScriptCall* c) {
            const char* text = reinterpret_cast<const char*>(c->m_aWords[1]);
            const std::string path = text ? text : "";
            m_Resolved.push_back(path);
            const uint32_t id = m_Missing.count(path) ? 0u : AnimId(path);
            if (id)
                g_DogNotes.m_Paths[static_cast<int16_t>(id)] = path;
            c->m_lWordResult = id;
        });
        m_pWorld->Lcg("Engine__Random", 12345);
        m_pWorld->Word("Zactor__Setmoveset", 0);
        m_pWorld->Word("Scene__Objecthascontroller", 0);
        m_pWorld->Word("Ztk3Actor__Getmaxneed", 0);
        m_pWorld->Word("Zgeom__Checkworldpointinside", 0);
        m_pWorld->Float("Zgeom__Getdistancetoobject", 0.0f);
    }
    void TearDown() override
    {
        for (auto& [d, code] : m_Stubbed)
            d->m_pfnCode = code;
        m_Stubbed.clear();
        g_DogNotes.m_pNow = nullptr;
        BasefuncBench::TearDown();
    }
    void Stub(_FUNCTIONCONTROLLER& d, ScriptFunction code)
    {
        m_Stubbed.push_back({&d, d.m_pfnCode});
        d.m_pfnCode = code;
    }
    static uint32_t AnimId(const std::string& path)
    {
        uint32_t h = 7;
        for (char ch : path)
            h = (h * 31 + static_cast<unsigned char>(ch)) % 30011;
        return h + 1;
    }

    SDogRecords& Dog() const { return Module().m_pLibrary->m_Dog; }
    _STATECONTROLLER* St(EDogState s) const { return &Dog().m_aStates[s].m_State; }

    static std::vector<uint8_t> PropsBytes(const SDogProps& p)
    {
        std::vector<uint8_t> b(28, 0);
        const uint32_t w[4] = {p.m_rHome, p.m_rFood, p.m_rArea, p.m_rDoor};
        std::memcpy(b.data() + 10, w, 16);
        b[26] = p.m_nAttacks;
        b[27] = p.m_nQuiet;
        return b;
    }
    // A dog, started from its property bytes: root enter, then state18 and its first reaction.
    ZScriptC* NewDog(const std::vector<uint8_t>& props, const char* geomName = "Dog", int settle = 3)
    {
        STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_dog");
        EXPECT_EQ(script->m_pClass, &Dog().m_Class);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(props.data(), static_cast<uint32_t>(props.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int n = 0; n < settle; ++n)
            script->SchedUpdate();
        m_apScripts.push_back(script);
        return script;
    }
    ZScriptC* NewDog(const SDogProps& p = SDogProps{}, const char* geomName = "Dog", int settle = 3)
    {
        return NewDog(PropsBytes(p), geomName, settle);
    }
    static SDogVars* DVars(ZScriptC* s) { return DogVars(Root(s)); }
    static UDogStateVars* DState(ZScriptC* s) { return DogStateVars(Root(s)); }
    static _STATECONTROLLER* Current(ZScriptC* s) { return Root(s)->m_pCurrent; }

    // The noted lines from `from` on that start with `prefix`.
    static std::vector<std::string> Noted(const std::string& prefix, size_t from = 0)
    {
        std::vector<std::string> out;
        for (size_t i = from; i < g_DogNotes.m_Lines.size(); ++i) {
            if (g_DogNotes.m_Lines[i].rfind(prefix, 0) == 0)
                out.push_back(g_DogNotes.m_Lines[i]);
        }
        return out;
    }
    // Runs the dog `frames` frames of `step` seconds each.
    void Frames(ZScriptC* s, int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i) {
            m_fNow += step;
            s->SchedUpdate();
        }
    }

    std::set<std::string> m_Missing;
    std::vector<std::string> m_Resolved;
    std::vector<std::pair<_FUNCTIONCONTROLLER*, ScriptFunction>> m_Stubbed;
};

}  // namespace kvntest
