// M03_M03_Stagecontroller: runs the rehearsal on the opera stage. It waits until the
// choreographer is free, calls the six performers, counts their arrivals (the player entering the
// stage box in a performer's costume counts as that performer), has the choreographer call the
// start, starts the opera music through the game's level control, cues the shot at a fixed place
// in the music, opens and closes the window in which the player may shoot, and sends everybody
// off the stage again. The rooms of its list are quieted during the performance.
#include "engine/script/scriptmessages.h"
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

namespace M03 {

float ChooseCueTime(int performanceNumber)
{
    return performanceNumber == 1 ? 171.3f : 38.5f;
}

namespace {

SStagecontrollerVars* M3ScVars(_ScriptState* ctx)
{
    return reinterpret_cast<SStagecontrollerVars*>(ctx->m_pInstanceVars);
}

void M3ScImports(_ScriptState* root)
{
    uint32_t refs[13] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    float spare = 0.0f;
    ScriptSF::PortScriptInput(&spare, 4);
    uint32_t activation = 0;
    ScriptSF::PortScriptInput(&activation, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SStagecontrollerVars* v = M3ScVars(root);
    uint32_t* fields[13] = {&v->m_rSinger,          &v->m_rMauserActor,       &v->m_rChoreographer,
                            &v->m_rPerformerFour,   &v->m_rPerformerFive,     &v->m_rPerformerSix,
                            &v->m_rSecretary,       &v->m_rStageBox,          &v->m_rMauserActorSuit,
                            &v->m_rPerformerFiveSuit, &v->m_rPerformerSixSuit, &v->m_rDeafController,
                            &v->m_rNoiseRooms};
    for (int i = 0; i < 13; ++i)
        *fields[i] = refs[i];
    v->m_fSpareValue = spare;
    v->m_rActivationList = activation;
}

// A message to a script object (no payload, or a one-byte one).
void M3Tell(_ScriptState* ctx, uint32_t ref, unsigned short id)
{
    ScriptSF::SendScriptCommand(ref, id, nullptr, ctx->m_rGeom);
}
void M3TellByte(_ScriptState* ctx, uint32_t ref, unsigned short id, int value)
{
    uint8_t byte = static_cast<uint8_t>(value);
    ScriptSF::SendScriptCommand(ref, id, &byte, ctx->m_rGeom);
}
// Message 2237 to the game's level control: 1 opens the window in which it ignores the player's
// weapons, 0 closes it.
void M3IgnoreWeapons(_ScriptState* ctx, int open)
{
    uint8_t byte = static_cast<uint8_t>(open);
    ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_evm03_ignoreweapons, &byte,
                          ctx->m_rGeom);
}

// Each performer that has (or has not) arrived gets the message.
void M3TellPerformers(_ScriptState* ctx, bool arrived, unsigned short id, const int* payload = nullptr)
{
    SStagecontrollerVars* v = M3ScVars(ctx);
    for (int i = 0; i < kPerformers; ++i) {
        if ((v->m_aArrived[i] != 0) != arrived)
            continue;
        if (payload)
            M3TellByte(ctx, v->m_arPerformers[i], id, *payload);
        else
            M3Tell(ctx, v->m_arPerformers[i], id);
    }
}

// A no-break block of the runtime: the hold flag around steps that only send or set.
struct SM3NoBreak {
    explicit SM3NoBreak(_ScriptState* c) : m_pCtx(c) { KvHold(m_pCtx, true); }
    ~SM3NoBreak() { KvHold(m_pCtx, false); }
    _ScriptState* m_pCtx;
};

void M3ActivateListedObjects(_ScriptState* ctx)
{
    SM3NoBreak hold(ctx);
    const uint32_t list = M3ScVars(ctx)->m_rActivationList;
    for (int32_t k = 0; k < PC_NATIVE(Zlist__Getcount)(list); ++k)
        ScriptSF::SendCommand(PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(k)), kScriptMsg_activate, nullptr,
                              ctx->m_rGeom);
}

// The rooms' noise levels kept (and the rooms quieted to 3) or given back. Only the first 20
// rooms of a longer list have a place for their level: the others are left as they are.
void M3SaveOrRestoreRoomNoiseLevels(_ScriptState* ctx, bool restore)
{
    SM3NoBreak hold(ctx);
    SStagecontrollerVars* v = M3ScVars(ctx);
    const int32_t n = PC_NATIVE(Zlist__Getcount)(v->m_rNoiseRooms);
    if (n > kNoiseRooms && !restore)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "Scripts: M03_M03_Stagecontroller: %d noise rooms, only the first %d are quieted",
                    static_cast<int>(n), kNoiseRooms);
    const int32_t rooms = n < kNoiseRooms ? n : kNoiseRooms;
    for (int32_t k = 0; k < rooms; ++k) {
        const uint32_t room = PC_NATIVE(Zlist__Getref)(v->m_rNoiseRooms, static_cast<uint32_t>(k));
        if (restore) {
            // A performance that ended before it quieted the rooms kept no level (-1): the room
            // keeps its own instead of being set to -1.
            if (v->m_aiStoredNoiseLevels[k] != -1)
                PC_NATIVE(Scene__Setnoiselevel)(room, static_cast<uint32_t>(v->m_aiStoredNoiseLevels[k]));
            v->m_aiStoredNoiseLevels[k] = -1;
        } else {
            v->m_aiStoredNoiseLevels[k] = static_cast<int32_t>(PC_NATIVE(Scene__Getnoiselevel)(room));
            PC_NATIVE(Scene__Setnoiselevel)(room, 3);
        }
    }
}

// In the first performance, true once all six have arrived; in the repeat, the arrivals counted
// reach the number present at the first.
bool M3CheckPerformersArrivalProgress(SStagecontrollerVars* v)
{
    if (v->m_cPerformanceNumber == 1) {
        for (uint8_t arrived : v->m_aArrived)
            if (!arrived)
                return false;
        return true;
    }
    v->m_cArrivalCount = static_cast<int8_t>(v->m_cArrivalCount + 1);
    return v->m_cArrivalTarget <= v->m_cArrivalCount;
}

bool M3SomeRequiredMissing(const SStagecontrollerVars* v)
{
    for (int i = 0; i < kPerformers; ++i)
        if (v->m_aRequired[i] && !v->m_aArrived[i])
            return true;
    return false;
}

void M3ScMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars)
        return;
    SStagecontrollerVars* v = M3ScVars(ctx);
    // A message's body is as long as its id gives (a one-byte flag is one byte): the words are
    // read only for the messages that carry them.
    const auto* words = static_cast<const uint32_t*>(payload);
    const bool carriesWord = words && GetMessageBodySize(id) >= 4;
    const uint32_t word0 = carriesWord ? words[0] : 0u;
    switch (id) {
    case kScriptMsg_checkinsideenter: {
        if ((v->m_cStageFlags & kScPerformanceRunning) || word0 != v->m_rStageBox)
            return;
        const uint32_t suit = PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
        int performer = -1;
        if (suit == v->m_rMauserActorSuit)
            performer = 1;
        else if (suit == v->m_rPerformerFiveSuit)
            performer = 4;
        else if (suit == v->m_rPerformerSixSuit)
            performer = 5;
        if (performer >= 0) {
            v->m_aArrived[performer] = 1;
            const unsigned short told =
                performer == 1 ? kScriptMsg_evm03_tkplayingmauseractor : kScriptMsg_evm03_tkplayingoneoftheactors;
            M3TellByte(ctx, v->m_rSinger, told, 1);
            if (M3CheckPerformersArrivalProgress(v))
                KvHandlerChangeState(ctx, &g_Stagecontroller.m_ChoreographerCallsActors);
        }
        v->m_cStageFlags |= kScPlayerOnStage;
        return;
    }
    case kScriptMsg_checkinsideleave:
        if ((v->m_cStageFlags & kScPerformanceRunning) && !(v->m_cStageFlags & kScSingerDead) &&
            word0 == v->m_rStageBox) {
            v->m_cStageFlags &= static_cast<uint8_t>(~(kScPlayerOnStage | kScSingerDead));
            KvHandlerChangeState(ctx, &g_Stagecontroller.m_ActorsLeaveStage);
        }
        return;
    case kScriptMsg_msg_soundnotifystarted:
        v->m_rMusicSound = words && GetMessageBodySize(id) >= 8 ? words[1] : 0u;
        v->m_cStageFlags |= kScMusicStarted;
        return;
    case kScriptMsg_evm03_operasingerisdead:
        v->m_cStageFlags |= kScSingerDead;
        return;
    case kScriptMsg_evm03_actorarrived:
        if (v->m_cStageFlags & kScPerformanceRunning)
            return;
        for (int i = 0; i < kPerformers; ++i)
            if (v->m_arPerformers[i] == word0)
                v->m_aArrived[i] = 1;
        if (M3CheckPerformersArrivalProgress(v))
            KvHandlerChangeState(ctx, &g_Stagecontroller.m_ChoreographerCallsActors);
        return;
    default:
        return;
    }
}

void M3WaitNeutralMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm03_choreographeriaminneutralstate) {
        KvHandlerChangeState(ctx, &g_Stagecontroller.m_CallActorsToStage);
        return;
    }
    KvPassOn(ctx, &g_Stagecontroller.m_WaitForChoreographerNeutral, id, payload);
}

// The rehearsal group's dispatcher, shared by its children.
void M3RehearsalMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm03_rehersalover) {
        KvHandlerChangeState(ctx, &g_Stagecontroller.m_CallActorsToStageAgain);
        return;
    }
    if (id == kScriptMsg_evm03_tellalltoleavestage) {
        KvHandlerChangeState(ctx, &g_Stagecontroller.m_ActorsLeaveStage);
        return;
    }
    KvPassOn(ctx, &g_Stagecontroller.m_Rehearsal, id, payload);
}

float M3ScRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        SStagecontrollerVars* v = M3ScVars(ctx);
        v->m_cStageFlags &= static_cast<uint8_t>(~(kScBreakDue | kScPlayerOnStage | kScMusicStarted | kScSingerDead |
                                                   kScPerformanceRunning));
        v->m_cArrivalCount = 0;
        v->m_cArrivalTarget = 0;
        v->m_cPerformanceNumber = 1;
        const uint32_t performers[kPerformers] = {v->m_rSinger,        v->m_rMauserActor,  v->m_rChoreographer,
                                                  v->m_rPerformerFour, v->m_rPerformerFive, v->m_rPerformerSix};
        for (int i = 0; i < kPerformers; ++i) {
            v->m_aArrived[i] = 0;
            v->m_arPerformers[i] = performers[i];
            v->m_aRequired[i] = i < 3 ? 1 : 0;
        }
        for (int32_t& level : v->m_aiStoredNoiseLevels)
            level = -1;
        v->m_rMusicSound = 0;
    }
    KVN_CHANGE_STATE(&g_Stagecontroller.m_WaitForChoreographerNeutral);
    KVN_END_RUN();
}

float M3WaitNeutralEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M3ScVars(ctx)->m_cStageFlags &= static_cast<uint8_t>(~kScBreakDue);
    KVN_RETURN();
    KVN_END();
}

// The first question 5 s after the entry, then one every 40 s.
float M3WaitNeutralRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(5.0f);
        M3Tell(ctx, M3ScVars(ctx)->m_rChoreographer, kScriptMsg_evm03_choreographerareyouinneutralstate);
        KVN_SLEEP(5.0f);
        KVN_SLEEP(30.0f);
    }
    KVN_END_RUN();
}

float M3RehearsalEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ScriptSF::SetPriority(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

// Whenever the group is left (for ActorsLeaveStageState): the number back to 1 with a break due.
float M3RehearsalDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M3ScVars(ctx)->m_cPerformanceNumber = 1;
    M3ScVars(ctx)->m_cStageFlags |= kScBreakDue;
    ScriptSF::SetPriority(ctx, 6);
    KVN_RETURN();
    KVN_END();
}

// The group holds its children only.
float M3RehearsalRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float M3CallActorsRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    M3ActivateListedObjects(ctx);
    KVN_SLEEP(3.0f);
    {
        const int call = 0;
        M3TellPerformers(ctx, false, kScriptMsg_evm03_cometostage, &call);
    }
    KVN_SLEEP(90.0f);
    KVN_CHANGE_STATE(&g_Stagecontroller.m_WaitForRehearsalOver);
    KVN_END_RUN();
}

float M3WaitRehearsalOverRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    M3ActivateListedObjects(ctx);
    KVN_SLEEP(3.0f);
    M3ActivateListedObjects(ctx);
    KVN_SLEEP(1.0f);
    {
        SStagecontrollerVars* v = M3ScVars(ctx);
        for (int i = 0; i < kPerformers; ++i)
            if (v->m_aRequired[i] && !v->m_aArrived[i])
                M3TellByte(ctx, v->m_arPerformers[i], kScriptMsg_evm03_cometostage, 1);
        for (uint32_t ref : {v->m_rSinger, v->m_rChoreographer, v->m_rMauserActor})
            M3Tell(ctx, ref, kScriptMsg_evm03_lookforlastactor);
    }
    KVN_SLEEP(90.0f);
    if (M3SomeRequiredMissing(M3ScVars(ctx))) {
        KVN_CHANGE_STATE(&g_Stagecontroller.m_ActorsLeaveStage);
    }
    KVN_CHANGE_STATE(&g_Stagecontroller.m_Performance);
    KVN_END_RUN();
}

float M3CallAgainRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    M3TellPerformers(ctx, true, kScriptMsg_evm03_cometostageagain);
    KVN_SLEEP(60.0f);
    KVN_CHANGE_STATE(&g_Stagecontroller.m_ActorsLeaveStage);
    KVN_END_RUN();
}

float M3ChoreographerCallsRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (M3ScVars(ctx)->m_cStageFlags & kScBreakDue) {
        M3Tell(ctx, M3ScVars(ctx)->m_rChoreographer, kScriptMsg_evm03_choreographercallsfive);
        KVN_SLEEP(6.0f);
        KVN_CHANGE_STATE(&g_Stagecontroller.m_ActorsLeaveStage);
    }
    if (M3ScVars(ctx)->m_cPerformanceNumber == 1) {
        M3TellByte(ctx, M3ScVars(ctx)->m_rChoreographer, kScriptMsg_evm03_choreographerasksactors, 1);
        KVN_SLEEP(1.0f);
        {
            SStagecontrollerVars* v = M3ScVars(ctx);
            for (uint8_t arrived : v->m_aArrived)
                if (arrived)
                    v->m_cArrivalTarget = static_cast<int8_t>(v->m_cArrivalTarget + 1);
        }
        KVN_CHANGE_STATE(&g_Stagecontroller.m_Performance);
    }
    KVN_SLEEP(10.0f);
    M3TellByte(ctx, M3ScVars(ctx)->m_rChoreographer, kScriptMsg_evm03_choreographerasksactors, 0);
    KVN_SLEEP(4.0f);
    KVN_CHANGE_STATE(&g_Stagecontroller.m_Performance);
    KVN_END_RUN();
}

float M3PerformanceEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M3ScVars(ctx)->m_cStageFlags &= static_cast<uint8_t>(~kScBreakDue);
    KVN_RETURN();
    KVN_END();
}

struct SPerformanceLocals {
    float m_fCue;
};

float M3PerformanceRun(_ScriptState* ctx)
{
    KVN_BEGIN(SPerformanceLocals, kKvMinCallee);
    M3ScVars(ctx)->m_cStageFlags |= kScPerformanceRunning;
    M3TellPerformers(ctx, false, kScriptMsg_evm03_actorgobackyouarelate);
    {
        const int number = M3ScVars(ctx)->m_cPerformanceNumber;
        M3TellPerformers(ctx, true, kScriptMsg_evm03_rehearsal, &number);
    }
    KVN_SLEEP(19.0f);
    M3Tell(ctx, M3ScVars(ctx)->m_rChoreographer, kScriptMsg_evm03_choreographerwantsquiet);
    KVN_SLEEP(2.0f);
    KVN_CALL(g_Stagecontroller.m_StartOperaMusic);
    M3SaveOrRestoreRoomNoiseLevels(ctx, false);
    M3TellPerformers(ctx, true, kScriptMsg_evm03_actboys);
    self->m_Locals.m_fCue = ChooseCueTime(M3ScVars(ctx)->m_cPerformanceNumber);
    KVN_SLEEP(1.0f);
    // The music stopped (its play position reads exactly 0.0) before the cue: the performance ends.
    while (self->m_Locals.m_fCue > PC_NATIVE(Audio__Getplayposition)(M3ScVars(ctx)->m_rMusicSound)) {
        if (PC_NATIVE(Audio__Getplayposition)(M3ScVars(ctx)->m_rMusicSound) == 0.0f) {
            KVN_CHANGE_STATE(&g_Stagecontroller.m_ActorsLeaveStage);
        }
        KVN_SLEEP(0.1f);
    }
    M3TellPerformers(ctx, true, kScriptMsg_evm03_actorshootingnow);
    M3Tell(ctx, M3ScVars(ctx)->m_rDeafController, kScriptMsg_evm03_makedeaf);
    KVN_SLEEP(1.5f);
    M3TellByte(ctx, M3ScVars(ctx)->m_rSinger, kScriptMsg_evm03_legalfortktoshootnow, 1);
    M3Tell(ctx, M3ScVars(ctx)->m_rChoreographer, kScriptMsg_evm03_legalfortktoshootnow);
    if (M3ScVars(ctx)->m_cStageFlags & kScPlayerOnStage) {
        M3IgnoreWeapons(ctx, 1);
    } else {
        M3Tell(ctx, M3ScVars(ctx)->m_rSinger, kScriptMsg_evm03_singerstartrehearsalcamera);
        PC_NATIVE(Tk3Gui__Displaypipinfo)(kSingerGetsShotInfo);
    }
    KVN_SLEEP(4.5f);
    M3IgnoreWeapons(ctx, 0);
    M3TellByte(ctx, M3ScVars(ctx)->m_rSinger, kScriptMsg_evm03_legalfortktoshootnow, 0);
    M3Tell(ctx, M3ScVars(ctx)->m_rSinger, kScriptMsg_evm03_tkshouldhavefiredshootnow);
    KVN_SLEEP(4.5f);
    M3Tell(ctx, M3ScVars(ctx)->m_rDeafController, kScriptMsg_evm03_makeundeaf);
    KVN_SLEEP(200.0f);
    KVN_CHANGE_STATE(&g_Stagecontroller.m_ActorsLeaveStage);
    KVN_END_RUN();
}

// However the performance is left: hearing back, the window shut, the music stopped, the rooms'
// noise given back, and the next number (3 wraps to 1 with a break due).
float M3PerformanceDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    M3Tell(ctx, M3ScVars(ctx)->m_rDeafController, kScriptMsg_evm03_makeundeaf);
    M3IgnoreWeapons(ctx, 0);
    {
        SStagecontrollerVars* v = M3ScVars(ctx);
        v->m_cStageFlags &= static_cast<uint8_t>(~kScPerformanceRunning);
        v->m_cArrivalCount = (v->m_cStageFlags & kScPlayerOnStage) ? 1 : 0;
    }
    M3TellByte(ctx, M3ScVars(ctx)->m_rSinger, kScriptMsg_evm03_legalfortktoshootnow, 0);
    KVN_CALL(g_Stagecontroller.m_StopOperaMusic);
    M3SaveOrRestoreRoomNoiseLevels(ctx, true);
    {
        SStagecontrollerVars* v = M3ScVars(ctx);
        v->m_cPerformanceNumber = static_cast<int8_t>(v->m_cPerformanceNumber + 1);
        if (v->m_cPerformanceNumber == 3) {
            v->m_cStageFlags |= kScBreakDue;
            v->m_cPerformanceNumber = 1;
        } else {
            v->m_cStageFlags &= static_cast<uint8_t>(~kScBreakDue);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float M3ActorsLeaveRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    {
        SStagecontrollerVars* v = M3ScVars(ctx);
        for (int i = 0; i < kPerformers; ++i) {
            M3Tell(ctx, v->m_arPerformers[i], kScriptMsg_evm03_actorleavestage);
            v->m_aArrived[i] = 0;
        }
        v->m_cArrivalCount = 0;
        v->m_cArrivalTarget = 0;
    }
    KVN_SLEEP(20.0f);
    M3Tell(ctx, M3ScVars(ctx)->m_rSecretary, kScriptMsg_evm03_secrerarygetup);
    KVN_SLEEP(60.0f);
    M3Tell(ctx, M3ScVars(ctx)->m_rSecretary, kScriptMsg_evm03_secrerarygetup);
    KVN_SLEEP(40.0f);
    KVN_CHANGE_STATE(&g_Stagecontroller.m_WaitForChoreographerNeutral);
    KVN_END_RUN();
}

struct SStartMusicLocals {
    float m_fDeadline;
};

// The music through the game's level control: event music 21 (the singer's, flag 1) for the
// first performance, 19 for the repeat; the controller is told when it starts. Not started
// within 15 s: the performance ends.
float M3StartOperaMusic(_ScriptState* ctx)
{
    KVN_BEGIN(SStartMusicLocals, kKvMinCallee);
    {
        SStagecontrollerVars* v = M3ScVars(ctx);
        v->m_cStageFlags &= static_cast<uint8_t>(~kScMusicStarted);
        uint32_t music[3] = {0, v->m_rSinger, ctx->m_rGeom};
        if (v->m_cPerformanceNumber == 1) {
            v->m_cStageFlags |= kScFirstMusic;
            music[0] = 1;
        } else {
            v->m_cStageFlags &= static_cast<uint8_t>(~(kScMusicStarted | kScFirstMusic));
        }
        SM3NoBreak hold(ctx);
        ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m03_startoperamusic, music,
                              ctx->m_rGeom);
    }
    self->m_Locals.m_fDeadline = PC_NATIVE(Engine__Gettime)() + 15.0f;
    for (;;) {
        if (M3ScVars(ctx)->m_cStageFlags & kScMusicStarted) {
            M3ScVars(ctx)->m_cStageFlags &= static_cast<uint8_t>(~kScMusicStarted);
            PC_NATIVE(Silevelcontrol__Audioaddpauseobject)(M3ScVars(ctx)->m_rMusicSound);
            KVN_RETURN();
        }
        if (self->m_Locals.m_fDeadline < PC_NATIVE(Engine__Gettime)()) {
            KVN_CHANGE_STATE(&g_Stagecontroller.m_ActorsLeaveStage);
        }
        KVN_SLEEP(0.1f);
    }
    KVN_END();
}

struct SStopMusicLocals {
    uint32_t m_rSingerScript;
};

// The first performance's music stops with the singer's speech (her StopSpeech, run on her own
// instance); the repeat's alone.
float M3StopOperaMusic(_ScriptState* ctx)
{
    KVN_BEGIN(SStopMusicLocals, kKvMinCallee);
    if (!(M3ScVars(ctx)->m_cStageFlags & kScFirstMusic)) {
        SM3NoBreak hold(ctx);
        PC_NATIVE(Audio__Stopsound)(M3ScVars(ctx)->m_rMusicSound);
        KVN_RETURN();
    }
    {
        SM3NoBreak hold(ctx);
        self->m_Locals.m_rSingerScript =
            ScriptSF::FindScriptStateByRef(M3ScVars(ctx)->m_rSinger, "m03.m03_operasinger");
        PC_NATIVE(Audio__Stopsound)(M3ScVars(ctx)->m_rMusicSound);
    }
    // Without her script (or a table that has the slot) there is nothing to stop.
    // The table is looked up by byte offset (four to a slot).
    if (self->m_Locals.m_rSingerScript != 0 &&
        ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_rSingerScript, kSingerStopSpeechSlot * 4)) {
        KVN_ALIEN_CALL(self->m_Locals.m_rSingerScript,
                       ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_rSingerScript, kSingerStopSpeechSlot * 4));
    }
    KVN_RETURN();
    KVN_END();
}

#define KVN_M3_DESC_(fn, frame) {&fn, frame, 0, 0, nullptr}
#define KVN_M3_STATE_(run, enter, exit, handler, depth, parent)                                                        \
    {&g_Stagecontroller.run, enter, exit, handler, nullptr, depth, 1, 0, parent, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M03) SStagecontrollerRecords g_Stagecontroller = {
    {g_Stagecontroller.m_szName, sizeof(SStagecontrollerVars), 0, &g_Stagecontroller.m_Root, nullptr, nullptr,
     &M3ScMessages, nullptr, nullptr, &M3ScImports, nullptr, nullptr, nullptr, g_Stagecontroller.m_aProperties},
    KVN_M3_STATE_(m_RootRun, nullptr, nullptr, nullptr, 1, nullptr),
    KVN_M3_DESC_(M3ScRootRun, kKvMinCallee),
    KVN_M3_STATE_(m_WaitForChoreographerNeutralRun, &g_Stagecontroller.m_WaitForChoreographerNeutralEnter, nullptr,
                  &M3WaitNeutralMessages, 2, &g_Stagecontroller.m_Root),
    KVN_M3_DESC_(M3WaitNeutralRun, KvFrameSize<KvNoLocals>()),
    KVN_M3_DESC_(M3WaitNeutralEnter, KvFrameSize<KvNoLocals>()),
    KVN_M3_STATE_(m_ActorsLeaveStageRun, nullptr, nullptr, nullptr, 2, &g_Stagecontroller.m_Root),
    KVN_M3_DESC_(M3ActorsLeaveRun, kKvMinCallee),
    KVN_M3_STATE_(m_RehearsalRun, &g_Stagecontroller.m_RehearsalEnter, &g_Stagecontroller.m_RehearsalDestroy,
                  &M3RehearsalMessages, 2, &g_Stagecontroller.m_Root),
    KVN_M3_DESC_(M3RehearsalRun, KvFrameSize<KvNoLocals>()),
    KVN_M3_DESC_(M3RehearsalEnter, KvFrameSize<KvNoLocals>()),
    KVN_M3_DESC_(M3RehearsalDestroy, KvFrameSize<KvNoLocals>()),
    KVN_M3_STATE_(m_WaitForRehearsalOverRun, nullptr, nullptr, nullptr, 3, &g_Stagecontroller.m_Rehearsal),
    KVN_M3_DESC_(M3WaitRehearsalOverRun, kKvMinCallee),
    KVN_M3_STATE_(m_CallActorsToStageRun, nullptr, nullptr, nullptr, 3, &g_Stagecontroller.m_Rehearsal),
    KVN_M3_DESC_(M3CallActorsRun, kKvMinCallee),
    KVN_M3_STATE_(m_CallActorsToStageAgainRun, nullptr, nullptr, nullptr, 3, &g_Stagecontroller.m_Rehearsal),
    KVN_M3_DESC_(M3CallAgainRun, kKvMinCallee),
    KVN_M3_STATE_(m_PerformanceRun, &g_Stagecontroller.m_PerformanceEnter, &g_Stagecontroller.m_PerformanceDestroy,
                  nullptr, 3, &g_Stagecontroller.m_Rehearsal),
    KVN_M3_DESC_(M3PerformanceRun, kKvMinCallee),
    KVN_M3_DESC_(M3PerformanceEnter, KvFrameSize<KvNoLocals>()),
    KVN_M3_DESC_(M3PerformanceDestroy, kKvMinCallee),
    KVN_M3_STATE_(m_ChoreographerCallsActorsRun, nullptr, nullptr, nullptr, 3, &g_Stagecontroller.m_Rehearsal),
    KVN_M3_DESC_(M3ChoreographerCallsRun, kKvMinCallee),
    KVN_M3_DESC_(M3StartOperaMusic, KvFrameSize<SStartMusicLocals>()),
    KVN_M3_DESC_(M3StopOperaMusic, KvFrameSize<SStopMusicLocals>()),
    {MissionProp(kMpRef, 13), MissionProp(kMpFloat), MissionProp(kMpRef), kMpEnd},
    "M03_M03_Stagecontroller"};

#undef KVN_M3_STATE_
#undef KVN_M3_DESC_

void StagecontrollerUse(SLibraryRecords&)
{
    _STATECONTROLLER* const states[] = {&g_Stagecontroller.m_WaitForRehearsalOver,
                                        &g_Stagecontroller.m_CallActorsToStage,
                                        &g_Stagecontroller.m_CallActorsToStageAgain, &g_Stagecontroller.m_Performance,
                                        &g_Stagecontroller.m_ChoreographerCallsActors};
    KvInheritHandlers(states, static_cast<int>(sizeof states / sizeof states[0]));
}

}  // namespace M03
