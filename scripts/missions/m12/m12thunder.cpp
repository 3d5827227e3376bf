// M12_M12_Thundercontroller, the thunderstorm: each activation makes it heavier (its level counts
// them, held at 127) and starts it afresh. It visits its flashes in turn; at level L a visit
// strikes with chance L/10 (a thunder outside at the flash, inside flat, and the flash shown for
// 0.1 s) and pauses (r + 1/L) * 2 s. A pass over an empty list waits a second.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M12 {

namespace {

// Views the controller's raw instance block as SThunderVars; the class record below gives that
// type's size for the block. It makes no null check, so callers must know that the block exists.
SThunderVars* ThVars(_ScriptState* ctx)
{
    return reinterpret_cast<SThunderVars*>(ctx->m_pInstanceVars);
}

// Inputs are read in the order in which g_Thunder lists its properties: eight integers for the
// sounds, outside before inside, then the reference to the flash list. Change one order and the
// other must follow. Without an instance block the inputs are still read, and the values dropped.
void ThImports(_ScriptState* root)
{
    SThunderVars v{};
    for (int32_t& s : v.m_aiOutsideThunderSounds)
        ScriptSF::PortScriptInput(&s, 4);
    for (int32_t& s : v.m_aiInsideThunderSounds)
        ScriptSF::PortScriptInput(&s, 4);
    ScriptSF::PortScriptInput(&v.m_rLightningFlashes, 4);
    if (root && root->m_pInstanceVars)
        *ThVars(root) = v;
}

void ThProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars || id != kScriptMsg_activate)
        return;
    // A reference, so the increment lands in the instance variables. The cap keeps the int8_t from
    // passing 127 and turning negative, which would make the strike test below fail on every
    // visit.
    int8_t& level = ThVars(ctx)->m_cStormLevel;
    if (level < kStormLevelMost)
        ++level;
    // Runs at the cap too, so a further activation still restarts the round at the first flash.
    KvHandlerChangeState(ctx, &g_Thunder.m_StrikeLightning);
}

float ThRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        // Hides every flash before the first storm; a second argument of 1 hides and 0 shows, as
        // the strike does.
        const uint32_t list = ThVars(ctx)->m_rLightningFlashes;
        const int32_t n = PC_NATIVE(Zlist__Getcount)(list);
        for (int32_t i = 0; i < n; ++i)
            PC_NATIVE(Zgeom__Hide)(PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i)), 1);
    }
    KVN_CHANGE_STATE(&g_Thunder.m_Idle);
    KVN_END_RUN();
}

float ThIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float ThPlayThunderStrike(_ScriptState* ctx)
{
    KVN_BEGIN(SThunderArgs, 0);
    // An empty reference ends the call before any sound or random draw.
    if (!self->m_Locals.m_rFlash) {
        KVN_RETURN();
    }
    {
        // One draw picks among four sounds with a quarter each: r = 0.6 fails the first two tests,
        // passes r < 0.75f and gives 2. The same index serves the outside and inside sets.
        const float r = PC_NATIVE(Engine__Random)();
        const int which = r < 0.25f ? 0 : r < 0.5f ? 1 : r < 0.75f ? 2 : 3;
        const SThunderVars* v = ThVars(ctx);
        if (PC_NATIVE(Silevelcontrol__Isteskerinoutsidelocation)())
            PC_NATIVE(Audio__Playsound3D)(v->m_aiOutsideThunderSounds[which], self->m_Locals.m_rFlash);
        else
            PC_NATIVE(Audio__Playsound2D)(v->m_aiInsideThunderSounds[which]);
    }
    PC_NATIVE(Zgeom__Hide)(self->m_Locals.m_rFlash, 0);
    KVN_SLEEP(kFlashSeconds);
    PC_NATIVE(Zgeom__Hide)(self->m_Locals.m_rFlash, 1);
    KVN_RETURN();
    KVN_END();
}

// The index lives in the frame because the loop sleeps and calls between its uses.
struct SThStrikeLocals {
    int32_t m_iFlash;
};

float ThStrikeLightningRun(_ScriptState* ctx)
{
    KVN_BEGIN(SThStrikeLocals, kKvMinCallee);
    for (;;) {
        // The count is read again before each visit, so a list that changes during a pause is
        // followed.
        for (self->m_Locals.m_iFlash = 0;
             self->m_Locals.m_iFlash < PC_NATIVE(Zlist__Getcount)(ThVars(ctx)->m_rLightningFlashes);
             ++self->m_Locals.m_iFlash) {
            // At level 3 the threshold is 0.3; from level 10 it is 1 or more.
            if (PC_NATIVE(Engine__Random)() < static_cast<float>(ThVars(ctx)->m_cStormLevel) * 0.1f) {
                BF_ARGS(SThunderArgs) = {PC_NATIVE(Zlist__Getref)(ThVars(ctx)->m_rLightningFlashes,
                                                                  static_cast<uint32_t>(self->m_Locals.m_iFlash))};
                KVN_CALL(g_Thunder.m_PlayThunderStrike);
            }
            KVN_SLEEP(ThunderPause(ThVars(ctx)->m_cStormLevel, PC_NATIVE(Engine__Random)()));
        }
        // Each visit raises the index, so 0 here means that the loop body never ran and nothing in
        // it has slept.
        if (self->m_Locals.m_iFlash == 0) {
            KVN_SLEEP(kEmptyStormPass);
        } else {
            KVN_SLEEP(0.0f);
        }
    }
    KVN_END_RUN();
}

// Locals must be the type that the function names in KVN_BEGIN, since the frame size is taken from
// it.
#define KVN_M12_TH_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}
#define KVN_M12_TH_STATE_(run) {&g_Thunder.run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Thunder.m_Root, nullptr}

}  // namespace

float ThunderPause(int8_t level, float r)
{
    // Levels below 1 count as 1, which avoids dividing by zero. Level 4 with r = 0.5 gives (0.5 +
    // 0.25) * 2 = 1.5 s; a higher level shrinks only the 1/l part.
    const float l = level < 1 ? 1.0f : static_cast<float>(level);
    return (r + 1.0f / l) * 2.0f;
}

KVN_SCRIPT_DATA(M12) SThunderRecords g_Thunder = {
    {g_Thunder.m_szName, sizeof(SThunderVars), 0, &g_Thunder.m_Root, nullptr, nullptr, &ThProcessMessage, nullptr,
     nullptr, &ThImports, nullptr, nullptr, nullptr, g_Thunder.m_aProperties},
    {&g_Thunder.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_TH_DESC_(ThRootRun, KvNoLocals),
    KVN_M12_TH_STATE_(m_IdleRun),
    KVN_M12_TH_DESC_(ThIdleRun, KvNoLocals),
    KVN_M12_TH_STATE_(m_StrikeLightningRun),
    KVN_M12_TH_DESC_(ThStrikeLightningRun, SThStrikeLocals),
    KVN_M12_TH_DESC_(ThPlayThunderStrike, SThunderArgs),
    {MissionProp(kMpInt, 8), MissionProp(kMpRef), kMpEnd},
    "M12_M12_Thundercontroller"};

}  // namespace M12
