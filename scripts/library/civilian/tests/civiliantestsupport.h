// The civilian's test bench: civilians with an Alllevels_Civilian instance of the KVLIB module on
// the human bench. The moves, animations, stands, cover moves and the human functions a civilian
// hands work to are replaced by notes: each writes "<name> <first words of its record>" into the
// trace and, for the ones given a duration, lets the bench's clock run on and waits a frame, so a
// civilian's reactions run frame by frame without a world. Put back after each test.
#pragma once

#include "engine/script/scriptservices.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/civilian/civilianstates.h"
#include "scripts/library/human/humanstatelist.h"
#include "scripts/library/human/tests/humantestsupport.h"
#include "tests/support/spindetector.h"
#include "tests/support/testsysinterface.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

struct SCvNoteBook {
    std::map<const _FUNCTIONCONTROLLER*, std::string> m_Names;
    std::map<std::string, float> m_Seconds;  // how long a noted call takes (0: at once)
    std::map<std::string, int> m_Words;      // how many record words a note writes (default 1)
    float* m_pNow = nullptr;
    ScriptWorld* m_pWorld = nullptr;
};
inline SCvNoteBook g_CvNotes;

struct SCvNoteRecord {
    uint32_t m_al[6];
};

// A noted call: its name and its record's first words; a call that takes time waits a frame.
inline float CvNoteSeconds(const ScriptFrame& header, const uint32_t* words)
{
    auto it = g_CvNotes.m_Names.find(header.m_pFunction);
    const std::string name = it == g_CvNotes.m_Names.end() ? "?" : it->second;
    auto w = g_CvNotes.m_Words.find(name);
    const int count = w == g_CvNotes.m_Words.end() ? 1 : w->second;
    std::string line = name;
    for (int i = 0; i < count; ++i)
        line += " " + std::to_string(words[i]);
    if (g_CvNotes.m_pWorld)
        g_CvNotes.m_pWorld->Note(line);
    auto s = g_CvNotes.m_Seconds.find(name);
    const float seconds = s == g_CvNotes.m_Seconds.end() ? 0.0f : s->second;
    if (seconds > 0.0f && g_CvNotes.m_pNow)
        *g_CvNotes.m_pNow += seconds;
    return seconds;
}
inline float CvNoteCall(_ScriptState* ctx)
{
    KVN_BEGIN(SCvNoteRecord, 0);
    if (CvNoteSeconds(self->m_Header, self->m_Locals.m_al) > 0.0f) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}
// An animation note: the animation's id (0: missing) takes no time when it is missing.
inline float CvNoteAnim(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    if (g_CvNotes.m_pWorld)
        g_CvNotes.m_pWorld->Note("anim " + std::to_string(self->m_Locals.m_nAnim));
    if (self->m_Locals.m_nAnim != 0) {
        if (g_CvNotes.m_pNow)
            *g_CvNotes.m_pNow += 1.0f;
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}
inline float CvNoteUb(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUbArgs, 0);
    if (g_CvNotes.m_pWorld)
        g_CvNotes.m_pWorld->Note("ub " + std::to_string(self->m_Locals.m_nAnim) + " " +
                                 std::to_string(self->m_Locals.m_lOption));
    if (self->m_Locals.m_nAnim != 0) {
        if (g_CvNotes.m_pNow)
            *g_CvNotes.m_pNow += 1.0f;
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

// The civilian's property bytes: the base's ten, temperament, gender, the flag byte.
struct SCvProps {
    uint32_t m_lGender = 0;
    uint8_t m_nFlags = 0;
};

class CivilianBench : public HumanBench {
protected:
    void SetUp() override
    {
        HumanBench::SetUp();
        if (HasFatalFailure())
            return;
        g_CvNotes = {};
        g_CvNotes.m_pNow = &m_fNow;
        g_CvNotes.m_pWorld = m_pWorld.get();
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SCivilianRecords& c = m.m_pLibrary->m_Civilian;
            m_pWorld->NameState(&c.m_Root, "root");
            for (int i = 0; i < kCvStates; ++i)
                m_pWorld->NameState(&c.m_aStates[i].m_State, CvStateName(i));
            SHumanRecords& h = m.m_pLibrary->m_Human;
            for (int i = 0; i < kHmStates; ++i)
                m_pWorld->NameState(&h.m_aStates[i].m_State, HmStateRows()[i].m_pName);
        }
        CivilianAnswers();
        SHumanRecords& h = Hm();
        SBasefuncRecords& b = Bf();
        Note(&b.m_WalkToPositionWithFollowUp, "walkto", 1.0f);
        Note(&b.m_RunToPositionWithFollowUp, "runto", 1.0f);
        Note(&b.m_WalkToWaypoint, "walkwaypoint", 1.0f);
        Note(&b.m_RunToWaypoint, "runwaypoint", 1.0f);
        Note(&b.m_WalkIfNearElseRunToPosition, "walkorrun", 1.0f);
        Note(&b.m_StartEventCamera, "camera", 0.0f, 5);
        Note(&h.m_TakePositionInCover, "cover", 0.0f);
        Note(&h.m_PlayStandAnimationByTension, "stand", 0.0f);
        Note(&h.m_DrawWeapon, "draw", 0.0f);
        Note(&h.m_RunIdleBehaviour, "idlebehaviour", 0.0f);
        for (auto [slot, name] : std::vector<std::pair<uint32_t, const char*>>{{72, "SetRandomMood"},
                                                                            {127, "ReactToDroppedWeapon"},
                                                                            {129, "HandleWeaponPickup"},
                                                                            {132, "RetrieveItem"},
                                                                            {133, "SpeakSeeBody"},
                                                                            {135, "ReportDeadBody"},
                                                                            {136, "ReportCorpseVisible"},
                                                                            {137, "SearchAroundCovers"},
                                                                            {141, "TurnToFaceDirection"}})
            Note(&h.m_aSlots[slot - kHmFirstOwnSlot], name, 0.0f, slot == 129 ? 2 : 1);
        Replace(b.m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayIdleAnimationSegment::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &CvNoteUb);
    }
    void TearDown() override
    {
        if (std::getenv("KVN_CIVILIAN_TRACE"))
            for (const std::string& l : m_pWorld->m_Trace)
                std::printf("%s\n", l.c_str());
        for (auto it = m_aSaved.rbegin(); it != m_aSaved.rend(); ++it)
            *it->first = it->second;
        m_aSaved.clear();
        g_CvNotes = {};
        HumanBench::TearDown();
    }
    // What a civilian's day asks: no path follower, hands empty, nobody near.
    void CivilianAnswers()
    {
        m_pWorld->Word("Scene__Objecthascontroller", 0);
        m_pWorld->Word("Pathfollower__Ispathfollowervalid", 0);
        m_pWorld->Word("Ztk3Actor__Setignorehelprequests", 0);
        m_pWorld->Word("Ztk3Actor__Initmapicon", 0);
        m_pWorld->Word("Ztk3Actor__Playactorspeech", 0);
        m_pWorld->Word("Item__Getrhanditem", 0);
        m_pWorld->Word("Item__Getlhanditem", 0);
        m_pWorld->Word("Ztk3Actor__Hasfreehand", 1);
        m_pWorld->Word("Zlink__Checkanimrunning", 0);
        m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
        m_pWorld->Float("Zgeom__Getdistancetoobject", 1000.0f);
        m_pWorld->Float("Math__Vdist", 0.0f);
        m_pWorld->Word("Ztk3Actor__Isbodybag", 0);
        m_pWorld->Word("Ztk3Actor__Isbodyknownandunchanged", 0);
        m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 0);
        m_pWorld->Word("Ztk3Actor__Setvisionrangesandfovs", 0);
        m_pWorld->Word("Zactor__Lookat", 0);
        m_pWorld->Word("Ztk3Actor__Setmood", 0);
        m_pWorld->Word("Fightcontroller__Updatetargetinfo", 0);
        m_pWorld->Word("Pathfinder__Isposinside", 1);
        m_pWorld->Word("Ztk3Actor__Getbodycheckposdir", 0);
        m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 0);
        m_pWorld->Word("Tk3Gui__Displaypipinfo", 0);
        m_pWorld->Word("Tk3Gui__Displaypipwarning", 0);
        m_pWorld->Word("Silevelcontrol__Incbodiesfound", 0);
        m_pWorld->Word("Silevelcontrol__Incsedatedbodiesfound", 0);
        m_pWorld->Word("Silevelcontrol__Incbloodtrailsfound", 0);
        m_pWorld->Word("Bloodtrail__Deactivatetrail", 0);
        m_pWorld->Word("Ztk3Actor__Registerdeadbody", 0);
        m_pWorld->Word("Ztk3Actor__Iswearingclothes", 1);
        m_pWorld->Word("Zactor__Isunconscious", 0);
        m_pWorld->Word("Ztk3Actor__Isubanimlocked", 0);
        m_pWorld->Word("Silevelcontrol__Isteskerthrowingstuff", 0);
        m_pWorld->Word("Silevelcontrol__Isteskerloookingthroughkeyhole", 0);
    }
    void Note(_FUNCTIONCONTROLLER* d, const char* name, float seconds, int words = 1)
    {
        Replace(d, &CvNoteCall);
        g_CvNotes.m_Names[d] = name;
        g_CvNotes.m_Seconds[name] = seconds;
        g_CvNotes.m_Words[name] = words;
    }
    void Replace(_FUNCTIONCONTROLLER* d, ScriptFunction code)
    {
        m_aSaved.emplace_back(d, *d);
        d->m_pfnCode = code;
    }

    SCivilianRecords& Cv() const { return Module().m_pLibrary->m_Civilian; }
    _STATECONTROLLER* CvSt(ECivilianState s) const { return &Cv().m_aStates[s].m_State; }

    static std::vector<uint8_t> PropsBytes(const SCvProps& p)
    {
        std::vector<uint8_t> b(19, 0);
        std::memcpy(b.data() + 14, &p.m_lGender, 4);
        b[18] = p.m_nFlags;
        return b;
    }
    // A civilian, started: root enter, the yield, IdleState, then its idle state.
    ZScriptC* NewCivilian(const char* geomName = "Civilian", const SCvProps& p = SCvProps{}, int settle = 2)
    {
        return NewCharacter("alllevels_civilian", &Cv().m_Class, geomName, PropsBytes(p), settle);
    }
    // A character of a civilian class or one derived from it, started the same way.
    ZScriptC* NewCharacter(const char* cls, const _SCRIPTCREATOR* expected, const char* geomName,
                           const std::vector<uint8_t>& props, int settle)
    {
        STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(cls);
        EXPECT_EQ(script->m_pClass, expected);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(props.data(), static_cast<uint32_t>(props.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        // Root enter (which yields when the run's time is up), the yield, IdleState, the idle.
        if (settle) {
            for (int n = 0; n < 30 && script->m_pInfo->m_pRoot->m_pCurrent == script->m_pClass->m_pRootState; ++n)
                script->SchedUpdate();
            for (int n = 0; n < settle; ++n)
                script->SchedUpdate();
        }
        m_apScripts.push_back(script);
        return script;
    }
    static SCivilianVars* CVars(ZScriptC* s) { return CvVars(Root(s)); }
    static _STATECONTROLLER* Current(ZScriptC* s) { return Root(s)->m_pCurrent; }
    static PerceptionRecord& Stored(ZScriptC* s) { return PcVars(Root(s))->m_StoredPerception; }

    // Runs the civilian `frames` frames of `step` seconds each.
    void Frames(ZScriptC* s, int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i) {
            m_fNow += step;
            s->SchedUpdate();
        }
    }
    // Stores a perception and raises the level reaction of its level (slots 4-8).
    void React(ZScriptC* s, const PerceptionRecord& r)
    {
        Stored(s) = r;
        SPcRecordArgs args{&Stored(s)};
        switch (r.m_lLevel) {
        case 1: PcCallSlot<PcReactToInterestingPerception>(Root(s), args); break;
        case 2: PcCallSlot<PcReactToStrangePerception>(Root(s), args); break;
        case 3: PcCallSlot<PcReactToSuspiciousPerception>(Root(s), args); break;
        case 4: PcCallSlot<PcReactToThreateningPerception>(Root(s), args); break;
        default: PcCallSlot<PcReactToDangerousPerception>(Root(s), args); break;
        }
    }
    static PerceptionRecord Rec(uint32_t kind, uint32_t level, uint32_t source, uint32_t reason = 0, uint32_t suit = 0)
    {
        PerceptionRecord r{};
        r.m_lKind = kind;
        r.m_lLevel = level;
        r.m_rSource = source;
        r.m_lReason = reason;
        r.m_lSuit = suit;
        return r;
    }
    // The notes and native calls of the trace from `from` on whose line starts with one of `rows`.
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
    static std::string Id(int16_t anim) { return std::to_string(anim); }
    // The base function's own interpolated play and wait in place of its note, so that the
    // segment asked of the engine is in the trace.
    void PlayInterpolatedForReal()
    {
        for (auto& [d, original] : m_aSaved) {
            if (d == Bf().m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex])
                d->m_pfnCode = original.m_pfnCode;
        }
    }
    // An interpolated play asked of the engine: whose, and its arrival, first and last frames.
    struct SInterpolatedPlay {
        uint32_t m_rOwn;
        float m_fArrival, m_fFirst, m_fLast;
    };
    std::vector<SInterpolatedPlay> InterpolatedPlays() const
    {
        // (own, animation, (position), (direction), arrival, first, last, speed, flags)
        std::vector<SInterpolatedPlay> out;
        for (const std::string& l : m_pWorld->Lines("Zlink__Playaniminterpolated")) {
            SInterpolatedPlay p{};
            const size_t at = l.rfind("), ");
            const bool read = std::sscanf(l.c_str(), "Zlink__Playaniminterpolated(%u,", &p.m_rOwn) == 1 &&
                              at != std::string::npos &&
                              std::sscanf(l.c_str() + at + 3, "%f, %f, %f", &p.m_fArrival, &p.m_fFirst, &p.m_fLast) == 3;
            EXPECT_TRUE(read) << l;
            out.push_back(p);
        }
        return out;
    }
    // The engine starts a segment only from a frame not below 0 to a frame not before it, or to
    // the end (-1); any other is refused and the wait for it returns at once.
    static bool EnginePlays(const SInterpolatedPlay& p)
    {
        return p.m_fFirst >= 0.0f && (p.m_fLast == -1.0f || p.m_fLast >= p.m_fFirst);
    }
    // The trace line of a command sent to `to` with the payload `body` of `size` bytes.
    static std::string Sent(unsigned id, uint32_t to, const void* body, int size)
    {
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08x", ScriptPayloadHash(body, size));
        return "send SendCommand " + std::to_string(id) + " to " + std::to_string(to & 0xFFFFu) + " #" + hash;
    }
    // The natives and notes of the trace from `from` on: not the state lines a load rebuilds.
    std::vector<std::string> NativeLines(size_t from) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            if (!l.empty() && !std::isdigit(static_cast<unsigned char>(l[0])))
                out.push_back(l);
        }
        return out;
    }
    // Runs `all` frame by frame and counts spins: an instance that spends its whole run's budget
    // (natives called on and on within one run, far more than any pass makes) three runs running.
    int Spins(const std::vector<ZScriptC*>& all, int frames)
    {
        TestSysInterface sys;
        sys.m_lCyclesPerRead = 1;
        ZSysInterface* before = g_pSysInterface;
        g_pSysInterface = &sys;
        const int spins = CountSpins(*m_pWorld, all, frames, [this](ZScriptC* s) { Frames(s, 1); });
        g_pSysInterface = before;
        return spins;
    }

    std::vector<std::pair<_FUNCTIONCONTROLLER*, _FUNCTIONCONTROLLER>> m_aSaved;
};

}  // namespace kvntest
