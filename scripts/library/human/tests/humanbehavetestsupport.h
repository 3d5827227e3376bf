// The bench of the everyday behaviours: a guard whose post state runs the driver, with chosen
// functions of the class and its base replaced by notes (each notes its name and the first words
// of its record and returns), put back after each test.
#pragma once

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/tests/humantestsupport.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

// The world the notes write into (the bench's).
inline ScriptWorld* g_pBehaveWorld = nullptr;

inline void BehaveNoteLine(const std::string& line)
{
    if (g_pBehaveWorld)
        g_pBehaveWorld->Note(line);
}

template <int N>
struct SBehaveWords {
    uint32_t m_al[N];
};

// A note that writes "<name> <word>..." of its record's first `words` words into the trace.
#define KVN_BEHAVE_NOTE(name, words)                                                    \
    inline float BehaveNote_##name(_ScriptState* ctx)                                   \
    {                                                                                   \
        KVN_BEGIN(kvntest::SBehaveWords<words>, 0);                                     \
        {                                                                               \
            std::string line = #name;                                                   \
            for (int i = 0; i < (words); ++i)                                           \
                line += " " + std::to_string(self->m_Locals.m_al[i]);                   \
            kvntest::BehaveNoteLine(line);                                              \
        }                                                                               \
        KVN_RETURN();                                                                   \
        KVN_END();                                                                      \
    }

// The animation notes: mode and animation; the interpolated one its speed too.
inline float BehaveNote_Anim(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    BehaveNoteLine("anim " + std::to_string(self->m_Locals.m_nAnim) + " " + std::to_string(self->m_Locals.m_lMode));
    KVN_RETURN();
    KVN_END();
}
inline float BehaveNote_Interpolated(_ScriptState* ctx)
{
    KVN_BEGIN(SBfInterpolatedArgs, 0);
    BehaveNoteLine("interpolated " + std::to_string(self->m_Locals.m_nAnim) + " " +
                   std::to_string(self->m_Locals.m_lMode) + " x" +
                   std::to_string(static_cast<int>(self->m_Locals.m_fSpeed)));
    KVN_RETURN();
    KVN_END();
}

// EnterIdle of the guard: noted, and back to its post.
inline float BehaveIdleToPost(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    BehaveNoteLine("EnterIdle");
    KVN_CHANGE_STATE(KvLib::TestGuardPostState());
    KVN_END();
}

class BehaveBench : public HumanBench {
protected:
    void SetUp() override
    {
        HumanBench::SetUp();
        g_pBehaveWorld = m_pWorld.get();
        m_pPostRun = KvLib::TestGuardPostState()->m_pRun;
    }
    void TearDown() override
    {
        KvLib::TestGuardPostState()->m_pRun = m_pPostRun;
        for (auto it = m_aSaved.rbegin(); it != m_aSaved.rend(); ++it)
            *it->first = it->second;
        m_aSaved.clear();
        g_pBehaveWorld = nullptr;
        HumanBench::TearDown();
    }
    // Replaces a descriptor's code (kept for TearDown).
    void Replace(_FUNCTIONCONTROLLER* d, ScriptFunction code)
    {
        m_aSaved.emplace_back(d, *d);
        d->m_pfnCode = code;
    }
    _FUNCTIONCONTROLLER* Slot(uint32_t slot) const { return Hm().m_apFunctions[slot]; }
    // A change of state as a handler makes it, then `frames` schedules.
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* to, int frames = 0)
    {
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), to);
        Root(s)->m_nFlags = flags;
        for (int n = 0; n < frames; ++n)
            s->SchedUpdate();
    }
    // The animations the base plays are noted instead.
    void NoteAnimations()
    {
        Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &BehaveNote_Anim);
        Replace(Bf().m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex], &BehaveNote_Interpolated);
    }
    static std::string Id(const char* path) { return std::to_string(static_cast<int16_t>(AnimId(path))); }

    ZScriptC* NewDrivenGuard(const char* name = "Guard")
    {
        KvLib::TestGuardPostState()->m_pRun = KvLib::BasefuncDriverRun();
        return NewHuman(name, "kvlib_testguard");
    }
    // Runs a call from the guard's thread until it has returned (up to `frames` schedules).
    template <class L>
    bool DriveToEnd(ZScriptC* s, _FUNCTIONCONTROLLER* call, const L& record, int frames = 50)
    {
        Drive(s, call, record);
        for (int n = 0; n < frames && !g_BfDriver.m_bDone; ++n)
            s->SchedUpdate();
        return g_BfDriver.m_bDone;
    }
    static std::vector<uint32_t> GuardSlots()
    {
        const auto& g = KvLib::g_TestGuard;
        return std::vector<uint32_t>(g.m_alCalls, g.m_alCalls + g.m_iCalls);
    }
    // The trace lines of the named rows, from `from` on, in order.
    std::vector<std::string> Rows(const std::vector<std::string>& rows, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            for (const std::string& r : rows) {
                if (l.rfind(r + "(", 0) == 0 || l.rfind(r + " ", 0) == 0 || l == r)
                    out.push_back(l);
            }
        }
        return out;
    }

    _FUNCTIONCONTROLLER* m_pPostRun = nullptr;
    std::vector<std::pair<_FUNCTIONCONTROLLER*, _FUNCTIONCONTROLLER>> m_aSaved;
};

}  // namespace kvntest
