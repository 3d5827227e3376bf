// The bench of the fight after contact: driven guards fighting the player (geom 4100, actor
// 4101), with the moves, aims, turns, steps and radio calls replaced by notes, the game clock in
// the test's hand (each Step a frame of 0.1 s), and save and restore of a character.
#pragma once

#include "engine/script/scriptsave.h"
#include "game/actors/tk3actordamage.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <string>
#include <vector>

namespace kvntest {

// What the replaced moves answer: a run or walk starts (1) or not (0); each side step is taken
// while the sequence says 1 (its last value repeats).
inline uint32_t g_lFightRunStarts = 1;
// An empty sequence makes FightSideStep answer 0 to each request.
inline std::vector<uint32_t> g_FightSteps;
// Counts the side steps asked for and keeps rising past the end of the sequence, so a test can
// also read from it how often the script tried.
inline size_t g_lFightStepAt = 0;

// The cast cuts toward zero, so 499.9 is written as 499 and -0.5 as 0. Expected trace lines
// therefore hold whole numbers, and moves less than one unit apart may read the same.
inline std::string FightPos(const float* p)
{
    return std::to_string(static_cast<int>(p[0])) + " " + std::to_string(static_cast<int>(p[1])) + " " +
           std::to_string(static_cast<int>(p[2]));
}

inline float FightRun(_ScriptState* ctx)
{
    // Here g_lFightRunStarts itself is the result, 1 for started. FightWalkWith below uses other
    // codes for the same flag.
    KVN_BEGIN(SBfPositionArgs, 0);
    BehaveNoteLine("Run " + FightPos(self->m_Locals.m_afPosition));
    self->m_Locals.m_lResult = g_lFightRunStarts;
    KVN_RETURN();
    KVN_END();
}
// A walk or run with a follow-up: noted, the follow-up called once, then finished (or not
// started).
inline float FightWalkWith(_ScriptState* ctx, const char* name)
{
    KVN_BEGIN(SBfPositionFollowArgs, kBfCallee);
    BehaveNoteLine(std::string(name) + " " + FightPos(self->m_Locals.m_afPosition) +
                   (self->m_Locals.m_pFollowUp ? " +" : ""));
    // The result codes of this pair are 1 for not started and 2 for finished. With
    // g_lFightRunStarts at 0 the follow-up is not called, though the note is already in the trace
    // and still shows its plus sign.
    if (!g_lFightRunStarts) {
        self->m_Locals.m_lResult = 1;
        KVN_RETURN();
    }
    // The follow-up is optional, so the pointer is tested before it is dereferenced for the call.
    if (self->m_Locals.m_pFollowUp) {
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    self->m_Locals.m_lResult = 2;
    KVN_RETURN();
    KVN_END();
}
// This wrapper and FightRunFollow only supply the word for the trace, since a replacement receives
// the script context alone.
inline float FightWalk(_ScriptState* ctx)
{
    return FightWalkWith(ctx, "Walk");
}
inline float FightRunFollow(_ScriptState* ctx)
{
    return FightWalkWith(ctx, "RunFollow");
}
inline float FightSideStep(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSideStepArgs, 0);
    BehaveNoteLine("SideStep " + std::to_string(self->m_Locals.m_iDirection));
    // The index stops at the last element: with the sequence 1, 0 the calls answer 1, 0, 0, 0 and
    // so on. The empty test comes first because size() - 1 on an empty vector would wrap round to
    // a huge index.
    self->m_Locals.m_lResult =
        g_FightSteps.empty() ? 0u : g_FightSteps[g_lFightStepAt < g_FightSteps.size() ? g_lFightStepAt : g_FightSteps.size() - 1];
    ++g_lFightStepAt;
    KVN_RETURN();
    KVN_END();
}
inline float FightSameTarget(_ScriptState* ctx)
{
    // Answers yes for whatever target is passed and leaves no note, so the check never shows up in
    // an expected trace.
    KVN_BEGIN(SPcSameTargetArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
// Each line here gives a BehaveNote_ function that SetUp puts in the place of one move. The word
// in brackets is also the one to look for when matching SetUp's replacements.
KVN_BEHAVE_NOTE(Aim, 2)
KVN_BEHAVE_NOTE(Shoot, 1)
KVN_BEHAVE_NOTE(Turn, 1)
KVN_BEHAVE_NOTE(Draw, 0)
KVN_BEHAVE_NOTE(Holster, 0)
KVN_BEHAVE_NOTE(Retreat, 0)
KVN_BEHAVE_NOTE(CloseIn, 0)
KVN_BEHAVE_NOTE(RandomStep, 0)
KVN_BEHAVE_NOTE(Covers, 0)
KVN_BEHAVE_NOTE(WaitMove, 0)
KVN_BEHAVE_NOTE(Rush, 0)
KVN_BEHAVE_NOTE(Radio, 1)
KVN_BEHAVE_NOTE(Stand, 0)
KVN_BEHAVE_NOTE(Speak, 1)
KVN_BEHAVE_NOTE(Backup, 0)
KVN_BEHAVE_NOTE(Mood, 0)

// The player's shot as the engine sends it (eight-byte side and refs, then start and direction).
struct SFightFire {
    // Three eight-byte words and six floats give 48 bytes with no padding. Changing a width or the
    // order would shift what the receiver of the message reads.
    uint64_t m_lSide;
    uint64_t m_rShooter;
    uint64_t m_rWeapon;
    // Elements 0 to 2 are the start, 3 to 5 the direction.
    float m_afRest[6];
};

// Appends the raw bytes with no lengths between them, so FightSource must be asked for the same
// sizes in the same order.
class FightSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};
class FightSource final : public IScriptSaveSource {
public:
    // Keeps a reference, not a copy: the string must live as long as the source. In Load it is the
    // caller's argument, which does.
    explicit FightSource(const std::string& bytes) : m_rBytes(bytes) {}
    bool Get(void* data, uint32_t size) override
    {
        // Subtracting cannot wrap because m_lAt never passes the size. With 10 bytes and m_lAt at
        // 8, a request for 4 is refused (4 > 2) and the position stays at 8.
        if (size > m_rBytes.size() - m_lAt)
            return false;
        std::memcpy(data, m_rBytes.data() + m_lAt, size);
        m_lAt += size;
        return true;
    }
    // Open to Load, which compares it with the size to find bytes nobody read.
    size_t m_lAt = 0;

private:
    const std::string& m_rBytes;
};

// A test makes a guard with Fighter, puts it in a state with ChangeTo, and moves time with Step,
// StepUntil or Run. The human statics and the globals above outlive a single test, so SetUp resets
// or saves them and TearDown puts the saved statics back.
class FightBench : public BehaveBench {
protected:
    static constexpr uint32_t kPlayer = 4100;
    static constexpr uint32_t kPlayerActor = 4101;

    void SetUp() override
    {
        BehaveBench::SetUp();
        g_lFightRunStarts = 1;
        g_FightSteps.clear();
        g_lFightStepAt = 0;
        Replace(Slot(HmAimWeaponAtObject::kIndex), &BehaveNote_Aim);
        Replace(Slot(HmAimAtTargetOrPosition::kIndex), &BehaveNote_Shoot);
        Replace(&Hm().m_TurnToFaceObject, &BehaveNote_Turn);
        Replace(&Hm().m_DrawWeapon, &BehaveNote_Draw);
        Replace(Slot(HmHolsterWeapon::kIndex), &BehaveNote_Holster);
        Replace(&Hm().m_RetreatFromTarget, &BehaveNote_Retreat);
        // The three numbered states appear in the trace as Backup (F161), CloseIn (F162) and
        // RandomStep (F163).
        Replace(&Hm().m_RepositionAndFireState_F161, &BehaveNote_Backup);
        Replace(&Hm().m_RepositionAndFireState_F162, &BehaveNote_CloseIn);
        Replace(&Hm().m_RepositionAndFireState_F163, &BehaveNote_RandomStep);
        Replace(&Hm().m_SideStep, &FightSideStep);
        Replace(&Hm().m_SendRadioMessage, &BehaveNote_Radio);
        Replace(&Hm().m_PlayStandAnimationByTension, &BehaveNote_Stand);
        Replace(&Hm().m_FaceTargetAndSpeak, &BehaveNote_Speak);
        Replace(Slot(HmSearchAroundCovers::kIndex), &BehaveNote_Covers);
        Replace(Slot(HmSetRandomAngryMood::kIndex), &BehaveNote_Mood);
        Replace(Slot(BfRunToPosition::kIndex), &FightRun);
        Replace(Slot(PcIsSameTargetAndDress::kIndex), &FightSameTarget);
        Replace(Slot(PcEnterIdle::kIndex), &BehaveIdleToPost);
        Replace(&Bf().m_WalkToPositionWithFollowUp, &FightWalk);
        Replace(&Bf().m_RunToPositionWithFollowUp, &FightRunFollow);
        Replace(&Bf().m_WaitForMovementToFinish, &BehaveNote_WaitMove);
        Replace(&Bf().m_RunToWaypoint, &BehaveNote_Rush);
        // The clock is read at the moment of the call, so a change of m_fNow is seen at once.
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        for (const char* row : {"Ztk3Actor__Isobjectvisible", "Zactor__Isdead", "Silevelcontrol__Isteskerincloset",
                                "Silevelcontrol__Gethumanshieldtarget", "Fightcontroller__Iscombathappening",
                                "Ztk3Actor__Isinelevator", "Silevelcontrol__Isteskerinelevator",
                                "Silevelcontrol__Isteskertopofelevator", "Ztk3Actor__Isteskerhidingbehindnextdoor",
                                "Ztk3Actor__Objectisinfront", "Zgeom__Isinview", "Zgeom__Getangletoobject",
                                "Silevelcontrol__Getcurrentteskersuit", "Zgeom__Getcurrentroom"})
            m_pWorld->Word(row, 0);
        m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
        m_pWorld->Word("Silevelcontrol__Isteskerinreachableposition", 1);
        // Distance and position are separate answers that agree at 500. A test that moves the
        // player has to change both, and m_afReachable too if the reachable point should follow.
        m_pWorld->Float("Zgeom__Getdistancetoobject", 500.0f);
        m_pWorld->Vec3("Scene__Getobjectposition", 500.0f, 0.0f, 0.0f);
        m_pWorld->Function("Silevelcontrol__Getreachableteskerpfpos", [this](ScriptCall* c) {
            // The first word of the call is the address of the caller's vector, which is filled in
            // place.
            float* out = reinterpret_cast<float*>(c->m_aWords[0]);
            out[0] = m_afReachable[0];
            out[1] = m_afReachable[1];
            out[2] = m_afReachable[2];
        });
        m_rTesker = PcStatics().m_rTesker;
        m_rTeskerActor = PcStatics().m_rTeskerActor;
        PcStatics().m_rTesker = kPlayer;
        PcStatics().m_rTeskerActor = kPlayerActor;
        // SetUp leaves the difficulty and the burst limit as they are, but saves them so that a
        // test may change them freely.
        m_lLevel = PcStatics().m_lDifficultyLevel;
        SHumanStatics& st = HumanInUse()->m_Statics;
        m_iLeft = st.savedLeftFlankerCount;
        m_iRight = st.savedRightFlankerCount;
        m_rSender = st.savedElevatorAlertSender;
        m_cLimit = st.savedBurstShotLimit;
        st.savedLeftFlankerCount = st.savedRightFlankerCount = 0;
        st.savedElevatorAlertSender = 0;
    }
    void TearDown() override
    {
        SHumanStatics& st = HumanInUse()->m_Statics;
        st.savedLeftFlankerCount = m_iLeft;
        st.savedRightFlankerCount = m_iRight;
        st.savedElevatorAlertSender = m_rSender;
        st.savedBurstShotLimit = m_cLimit;
        PcStatics().m_rTesker = m_rTesker;
        PcStatics().m_rTeskerActor = m_rTeskerActor;
        PcStatics().m_lDifficultyLevel = m_lLevel;
        BehaveBench::TearDown();
    }
    // An armed professional with a radio, fighting the player, who was last seen now at 500 0 0.
    ZScriptC* Fighter(const char* name)
    {
        ZScriptC* s = NewDrivenGuard(name);
        PcStatics().m_rTesker = kPlayer;  // the module's statics are set at the first attach
        PcStatics().m_rTeskerActor = kPlayerActor;
        BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
        SPerceptionconverterVars* pc = PcVars(Root(s));
        pc->m_lPerceptionFlags |= kPcArmed;
        pc->m_rFightTarget = kPlayer;
        pc->m_lPathStatus = 0;
        // Cleared first, so the y and z not set below are 0 and the place is 500 0 0.
        pc->m_StoredPerception = {};
        pc->m_StoredPerception.m_lKind = 1;
        pc->m_StoredPerception.m_afPosition[0] = 500.0f;
        pc->m_StoredPerception.m_rSource = kPlayer;
        pc->m_StoredPerception.m_fTime = m_fNow;
        HVars(s)->m_nRadioChannel = 2;
        // Twice the 500 that the world gives as the distance to the player, so the fighter starts
        // within it.
        HVars(s)->m_fEngageDistance = 1000.0f;
        return s;
    }
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        g_BfDriver.m_pCall = nullptr;
        const uint16_t flags = Root(s)->m_nFlags;
        // The handler flag is raised only around the change of state. The whole flag word is put
        // back afterwards, so other flag changes made during that call are dropped as well.
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), state);
        Root(s)->m_nFlags = flags;
        // One update with the clock standing still: the new state's first work happens at the old
        // time.
        s->SchedUpdate();
    }
    // One frame of 0.1 s for each script.
    void Step(std::initializer_list<ZScriptC*> scripts, int frames = 1)
    {
        for (int n = 0; n < frames; ++n) {
            // The clock moves once per frame and before the updates, so all scripts of a frame see
            // the same time; they run in list order. As 0.1 has no exact binary value, ten frames
            // give only about 101.
            m_fNow += 0.1f;
            for (ZScriptC* s : scripts)
                s->SchedUpdate();
        }
    }
    // Frames until the script is in the state (at most `frames`).
    bool StepUntil(ZScriptC* s, EHumanState state, int frames = 60)
    {
        // The state is tested before each step, so a script already there uses no time. The
        // default of 60 frames is 6 s.
        for (int n = 0; n < frames && Root(s)->m_pCurrent != St(state); ++n)
            Step({s});
        return Root(s)->m_pCurrent == St(state);
    }
    std::string Save(ZScriptC* s)
    {
        FightSink sink;
        s->PreSaveGame();
        ScriptSaveWrite(*s, sink);
        return sink.m_Bytes;
    }
    bool Load(ZScriptC* s, const std::string& bytes)
    {
        FightSource source(bytes);
        // The table comes before the threads in the stream, and the threads are not tried if the
        // table fails. ScriptLoadForget runs in either case.
        const bool ok = ScriptLoadTable(source) && ScriptLoadThreads(*s, source);
        ScriptLoadForget();
        // Bytes left over count as a failure too, which catches a load that reads less than the
        // save wrote.
        return ok && source.m_lAt == bytes.size();
    }
    // The trace of `frames` frames, without the lines of the states a load re-enters.
    std::vector<std::string> Run(ZScriptC* s, int frames)
    {
        m_pWorld->m_Trace.clear();
        Step({s}, frames);
        const std::string entered = G(s) + " enter ";
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            // rfind with position 0 matches only at the start of the line, so just this script's
            // own enter lines are dropped. What is left can be compared between a run that went
            // straight on and one that was loaded.
            if (l.rfind(entered, 0) != 0)
                out.push_back(l);
        }
        return out;
    }

    float m_fNow = 100.0f;
    float m_afReachable[3] = {500.0f, 0.0f, 0.0f};
    uint32_t m_rTesker = 0, m_rTeskerActor = 0, m_lLevel = 0, m_rSender = 0;
    int32_t m_iLeft = 0, m_iRight = 0;
    int8_t m_cLimit = 0;
};

}  // namespace kvntest
