// The usable objects' bench: use points of the KVLIB module's classes, made with their property
// block as the scene would hand it, and a driven guard (the behaviour bench's) as their user.
#pragma once

#include "scripts/library/human/tests/humanbehavetestsupport.h"
#include "scripts/library/useable/useable.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// A property block, value by value in the scene's widths.
struct SUsePropBlock {
    std::vector<uint8_t> m_aBytes;
    template <class T>
    SUsePropBlock& Put(T v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        m_aBytes.insert(m_aBytes.end(), p, p + sizeof v);
        return *this;
    }
    SUsePropBlock& Int(int32_t v) { return Put(v); }
    SUsePropBlock& Float(float v) { return Put(v); }
    SUsePropBlock& Geom(uint32_t v) { return Put(v); }
    SUsePropBlock& Bool(bool v) { return Put(static_cast<uint8_t>(v ? 1 : 0)); }
    SUsePropBlock& Text(const char* v) { return Put(v); }
};

// A recorder for a state's enter: notes "enter <name>" and whether the point it watches is
// reserved at that moment.
inline _ScriptState* g_pUseWatchedPoint = nullptr;
inline float UseNoteEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BehaveNoteLine(std::string("enter ") + (g_pUseWatchedPoint && UseIsReservedNow(g_pUseWatchedPoint) ? "reserved" : "free"));
    KVN_RETURN();
    KVN_END();
}
// A user's function that never returns by itself (the pose, the animation still going).
inline float UseSleepForever(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BehaveNoteLine("holding");
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END();
}

class UseableBench : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        g_pUseWatchedPoint = nullptr;
        m_pWorld->Word("Scene__Objecthascontroller", 1);
        m_pWorld->Word("Zusepoint__Lock", 0);
        m_pWorld->Word("Zusepoint__Unlock", 0);
        m_pWorld->Word("Zusepoint__Relocate", 0);
        m_pWorld->Word("Ztk3Actor__Disablevision", 0);
        m_pWorld->Word("Ztk3Actor__Enablevision", 0);
        m_pWorld->Word("Zlink__Playaniminterpolated", 0);
        m_pWorld->Word("Zlink__Playanimsegment", 77);
        m_pWorld->Word("Ztk3Actor__Playscriptubanim", 78);
        m_pWorld->Word("Ztk3Actor__Gettension", 0);
    }
    SUseableRecords& Use() const { return Module().m_pLibrary->m_Useable; }
    SUseClassRecords& Cls(EUseableClass c) const { return *UseRecordsOf(&Use(), c); }

    // A use point of a class with its properties, started (root run, then its idle state).
    ZScriptC* NewPoint(EUseableClass c, const SUsePropBlock& props, const char* name = "Point")
    {
        STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        std::string lower = Cls(c).m_szName;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        script->m_pClass = ZScriptC::FindScript(lower.c_str());
        EXPECT_EQ(script->m_pClass, &Cls(c).m_Class) << lower;
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(props.m_aBytes.data(), static_cast<uint32_t>(props.m_aBytes.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int n = 0; n < 3; ++n)
            script->SchedUpdate();
        m_apScripts.push_back(script);
        return script;
    }
    // A civilian (gender 0, no flags), started; Drivable then makes its current state's run the
    // bench's driver (after the last attach, which fills the records again).
    ZScriptC* NewDrivenCivilian(const char* name, uint32_t gender = 0)
    {
        STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_civilian");
        EXPECT_NE(script->m_pClass, nullptr);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        std::vector<uint8_t> props(19, 0);  // the human's 14 bytes, gender, the flag byte
        std::memcpy(props.data() + 14, &gender, 4);
        ScriptInputBegin(props.data(), static_cast<uint32_t>(props.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int n = 0; n < 30 && Root(script)->m_pCurrent == script->m_pClass->m_pRootState; ++n)
            script->SchedUpdate();
        m_apScripts.push_back(script);
        return script;
    }
    void Drivable(ZScriptC* civilian)
    {
        Bf().m_State11.m_State.m_pRun = KvLib::BasefuncDriverRun();
        ChangeTo(civilian, &Bf().m_State11.m_State, 1);
        NoteAnimations();
    }
    static uint32_t PointGeom(ZScriptC* p) { return Root(p)->m_rGeom; }
    static uint32_t* PointFlags(ZScriptC* p) { return reinterpret_cast<uint32_t*>(Root(p)->m_pInstanceVars); }
    // Whether the point is reserved now, whatever the width of its flags.
    static bool PointReserved(ZScriptC* p) { return UseIsReservedNow(Root(p)); }
    template <class V>
    static V* PointVars(ZScriptC* p)
    {
        return reinterpret_cast<V*>(Root(p)->m_pInstanceVars);
    }

    // Calls a slot of the point's table at once, as a message handler would; the record back.
    template <class L>
    L CallSlot(ZScriptC* p, uint32_t slot, const L& record)
    {
        _ScriptState* root = Root(p);
        KvHandlerArgs<L> call(KvFunctionOf<L>{root->m_ppFunctions[slot]});
        call.Locals() = record;
        root->m_nFlags = static_cast<uint16_t>(root->m_nFlags | _ScriptState::kHandler);
        call.Call(root);
        root->m_nFlags = static_cast<uint16_t>(root->m_nFlags & ~_ScriptState::kHandler);
        return call.Locals();
    }

    // The guard's F22 to a point: the record back once it returned (within `frames` runs), with
    // pathfinished sent after the walk started when `arrive`.
    bool WalkAndUse(ZScriptC* guard, ZScriptC* point, bool arrive, uint32_t* result, int frames = 8)
    {
        Drive(guard, Hm().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(point), 0, nullptr, 0, 0}, {}});
        if (arrive && !g_BfDriver.m_bDone) {
            guard->Command(kScriptMsg_pathfinished, nullptr);
        }
        for (int n = 0; n < frames && !g_BfDriver.m_bDone; ++n)
            guard->SchedUpdate();
        if (result)
            *result = Result<SBfWaypointArgs>().m_lResult;
        return g_BfDriver.m_bDone;
    }
    // The user's F22 to a point, arrived at once and run to its end (within `frames` turns). Each
    // turn the bench gives the thread is one the scheduler would give it once the sleep the last
    // turn left has passed; those sleeps (in the scheduler's 1/1024 s) go to `sleeps`.
    bool UseKeepingSleeps(ZScriptC* user, ZScriptC* point, std::vector<int32_t>& sleeps, int frames = 60)
    {
        sleeps.clear();
        const auto keep = [&] {
            if (user->m_pScheduled && user->m_pScheduled->m_tSleep > 0)
                sleeps.push_back(user->m_pScheduled->m_tSleep);
        };
        Drive(user, Hm().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(point), 0, nullptr, 0, 0}, {}});
        keep();
        user->Command(kScriptMsg_pathfinished, nullptr);
        for (int n = 0; n < frames && !g_BfDriver.m_bDone; ++n) {
            user->SchedUpdate();
            keep();
        }
        return g_BfDriver.m_bDone;
    }
    // The trace lines naming a native with the point as its first argument.
    int PointCalls(const char* native, ZScriptC* point) const
    {
        return static_cast<int>(m_pWorld->Lines(std::string(native) + "(" + std::to_string(PointGeom(point))).size());
    }
};

}  // namespace kvntest
