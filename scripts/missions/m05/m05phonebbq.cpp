// M05_M05_Phonecontroller rings the two phones of the witness's house when the player calls: the
// prompt near the phone, the ring sounds (the first one counted, the call given up when it starts
// a thirteenth time), the witness told of the call and of its time-out. M05_M05_Bbqcontroller
// burns the barbecue: the small fire for 15 seconds, the large one (its sound for 16 seconds,
// then the flames for 30), and the burnt-out state between. Neither has a base class.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M05 {

namespace {

// Runs two small state machines driven by messages. In each, the imports function fills the first
// instance values, the root run sets the rest and moves to a resting state, and the message
// handler changes state from there. The phone's handler and its ringing loop work together through
// the two sound handles: the loop starts a sound where a handle is 0, and the handler sets it back
// to 0 when the sound is reported stopped. The barbecue's states switch one burn effect on and off
// and go back to the burnt-out state by themselves.
SPhoneVars* PhVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPhoneVars*>(ctx->m_pInstanceVars);
}

SBbqVars* BqVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBbqVars*>(ctx->m_pInstanceVars);
}

void PhImports(_ScriptState* root)
{
    // All seven values are read before the instance is checked, so the whole input is taken even
    // when there is nowhere to store it. Their order is that of the first seven fields of
    // SPhoneVars and of the property list in g_Phone (five refs, then two ints).
    uint32_t values[7] = {};
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SPhoneVars* v = PhVars(root);
    v->m_rPhoneZone = values[0];
    v->m_rWitness = values[1];
    v->m_lUnused3 = values[2];
    v->m_rPhoneAction = values[3];
    v->m_rSecondPhone = values[4];
    v->m_iRingSound = static_cast<int32_t>(values[5]);
    v->m_lUnused7 = values[6];
}

// Sends the message from the object to itself, so that it arrives in PhProcessMessage like one
// from outside.
void PhSelf(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendScriptCommand(ctx->m_rGeom, id, nullptr, ctx->m_rGeom);
}

void PhProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars)
        return;
    SPhoneVars* v = PhVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    const uint32_t w0 = words ? words[0] : 0u;
    switch (id) {
    case kScriptMsg_checkinsideenter:
        // No prompt is offered while a call is on, because m_bCanRing is 0 from the start message
        // until phonecanringagain.
        if (w0 == v->m_rPhoneZone && v->m_bCanRing)
            PhSelf(ctx, kScriptMsg_m05_showphoneaction);
        return;
    case kScriptMsg_checkinsideleave:
        // Hiding does not depend on m_bCanRing, so the prompt also goes when the player leaves
        // during a call.
        if (w0 == v->m_rPhoneZone)
            PhSelf(ctx, kScriptMsg_m05_hidephoneaction);
        return;
    case kScriptMsg_m05_showphoneaction:
        // Clearing this flag lets the next start message through. PhRingingEnter sets it again.
        v->m_bRingStarted = 0;
        if (v->m_bCanRing)
            ScriptSF::SendCommand(v->m_rPhoneAction, kScriptMsg_actionshow, nullptr, ctx->m_rGeom);
        return;
    case kScriptMsg_m05_hidephoneaction:
        ScriptSF::SendCommand(v->m_rPhoneAction, kScriptMsg_actionhide, nullptr, ctx->m_rGeom);
        return;
    case kScriptMsg_m05_phonestartringing:
        // Two flags guard a call: m_bCanRing keeps the prompt away, and m_bRingStarted stops a
        // repeated start message from entering the ringing state again.
        v->m_bCanRing = 0;
        if (!v->m_bRingStarted)
            KvHandlerChangeState(ctx, &g_Phone.m_Ringing);
        return;
    case kScriptMsg_m05_phonestopringing:
        // A handle of 0 means no ring sound is playing. This path leaves m_bCanRing at 0, so the
        // phone can be used again only after a phonecanringagain message.
        if (v->m_rRingSoundA)
            PC_NATIVE(Audio__Stopsound)(v->m_rRingSoundA);
        if (v->m_rRingSoundB)
            PC_NATIVE(Audio__Stopsound)(v->m_rRingSoundB);
        KvHandlerChangeState(ctx, &g_Phone.m_State1);
        return;
    case kScriptMsg_m05_phonecanringagain:
        v->m_bCanRing = 1;
        return;
    case kScriptMsg_msg_soundnotifystopped:
        // The first payload word is the handle of the sound that ended. Setting the stored handle
        // to 0 makes PhRingingRun start that phone again on its next pass; a word of 0 matches
        // neither.
        if (w0 != 0 && w0 == v->m_rRingSoundA)
            v->m_rRingSoundA = 0;
        else if (w0 != 0 && w0 == v->m_rRingSoundB)
            v->m_rRingSoundB = 0;
        return;
    default:
        return;
    }
}

float PhRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        SPhoneVars* v = PhVars(ctx);
        // Zero handles make the first pass of PhRingingRun start both phones at once.
        v->m_rRingSoundA = v->m_rRingSoundB = 0;
        v->m_bRingStarted = 0;
        v->m_bCanRing = 1;
        v->m_iMaxRings = kMaxRings;
        v->m_iRingCount = 0;
        ScriptSF::SendCommand(v->m_rPhoneAction, kScriptMsg_actionhide, nullptr, ctx->m_rGeom);
    }
    KVN_CHANGE_STATE(&g_Phone.m_State1);
    KVN_END_RUN();
}

// Shared by the phone's m_State1 and the barbecue's m_BurnedOut: the state does nothing by itself
// and is left through the message handler. The loop puts it back to sleep if it is ever woken.
float SleepUntilWokenRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float PhRingingEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PhVars(ctx)->m_bRingStarted = 1;
    PhSelf(ctx, kScriptMsg_m05_hidephoneaction);
    ScriptSF::SendScriptCommand(PhVars(ctx)->m_rWitness, kScriptMsg_m05_tkcallswitness, nullptr, ctx->m_rGeom);
    KVN_RETURN();
    KVN_END();
}

// A ring sound that ended is started again; the first phone's starts are counted, and the
// thirteenth ends the call.
float PhRingingRun(_ScriptState* ctx)
{
    // No locals are kept across a sleep (KvNoLocals), so v is fetched anew on each pass and all
    // lasting values live in the instance.
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    for (;;) {
        {
            SPhoneVars* v = PhVars(ctx);
            if (v->m_rRingSoundA == 0) {
                v->m_rRingSoundA = PC_NATIVE(Audio__Playsound3D)(v->m_iRingSound, v->m_rPhoneAction);
                // The stop notice must come to this object. Without it the handle would stay set,
                // the sound would not be started again, and the count would never reach the limit.
                PC_NATIVE(Audio__Setnotifytarget)(ctx->m_rGeom, v->m_rRingSoundA);
                // Counted even if the start gave back 0, so the call still ends when no sound
                // plays.
                ++v->m_iRingCount;
            }
            if (v->m_rRingSoundB == 0) {
                v->m_rRingSoundB = PC_NATIVE(Audio__Playsound3D)(v->m_iRingSound, v->m_rSecondPhone);
                PC_NATIVE(Audio__Setnotifytarget)(ctx->m_rGeom, v->m_rRingSoundB);
            }
            // With a limit of 12, starts 1 to 12 go on to the sleep and the thirteenth leaves the
            // loop at once. At least twelve waits of 3 seconds, 36 seconds in all, lie between the
            // first start and the time-out.
            if (v->m_iRingCount > v->m_iMaxRings)
                break;
        }
        KVN_SLEEP(kRingGap);
    }
    ScriptSF::SendScriptCommand(PhVars(ctx)->m_rWitness, kScriptMsg_m05_tkcallstimeout, nullptr, ctx->m_rGeom);
    // Only this time-out path frees the phone by itself.
    PhSelf(ctx, kScriptMsg_m05_phonecanringagain);
    KVN_CHANGE_STATE(&g_Phone.m_State1);
    KVN_END_RUN();
}

float PhRingingDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SPhoneVars* v = PhVars(ctx);
        // The count starts from 0 for the next call, however this one ended.
        v->m_iRingCount = 0;
        // The handles are cleared when their stop notices come.
        PC_NATIVE(Audio__Stopsound)(v->m_rRingSoundA);
        PC_NATIVE(Audio__Stopsound)(v->m_rRingSoundB);
    }
    KVN_RETURN();
    KVN_END();
}

void BqImports(_ScriptState* root)
{
    // The order is that of the property list in g_Bbq: one int, then two refs. The fourth field,
    // the sound handle, is not imported; BqRootRun sets it.
    uint32_t values[3] = {};
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SBbqVars* v = BqVars(root);
    v->m_iFireSound = static_cast<int32_t>(values[0]);
    v->m_rFireSoundGeom = values[1];
    v->m_rBurnEffect = values[2];
}

void BqEffect(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendCommand(BqVars(ctx)->m_rBurnEffect, id, nullptr, ctx->m_rGeom);
}

// Either message is obeyed in any state, so a large fire can replace a small one that is still
// burning.
void BqProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars)
        return;
    if (id == kScriptMsg_m05_bbqburnsmall)
        KvHandlerChangeState(ctx, &g_Bbq.m_BurnSmall);
    else if (id == kScriptMsg_m05_bbqburnlarge)
        KvHandlerChangeState(ctx, &g_Bbq.m_BurnLarge);
}

float BqRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    BqVars(ctx)->m_rFireSoundHandle = 0;
    // The enter function of this state switches the effect off, so the barbecue starts without
    // flames.
    KVN_CHANGE_STATE(&g_Bbq.m_BurnedOut);
    KVN_END_RUN();
}

float BqBurnedOutEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BqEffect(ctx, kScriptMsg_deactivate);
    KVN_RETURN();
    KVN_END();
}

float BqBurnSmallRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    BqEffect(ctx, kScriptMsg_activate);
    KVN_SLEEP(kSmallFireSeconds);
    KVN_CHANGE_STATE(&g_Bbq.m_BurnedOut);
    KVN_END_RUN();
}

// Switches the flames off also when the small fire is cut short. If a large fire follows, they
// stay off until its sound phase is over.
float BqBurnSmallDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BqEffect(ctx, kScriptMsg_deactivate);
    KVN_RETURN();
    KVN_END();
}

// From the start: at 0 seconds the level control is told and the sound begins, at 16 the sound is
// stopped and the flames come on, and at 46 the state changes to burnt out.
float BqBurnLargeRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_evm05_bbqfire, nullptr,
                          ctx->m_rGeom);
    // Kept in the instance because it is needed again after the sleep.
    BqVars(ctx)->m_rFireSoundHandle =
        PC_NATIVE(Audio__Playsound3D)(BqVars(ctx)->m_iFireSound, BqVars(ctx)->m_rFireSoundGeom);
    KVN_SLEEP(kLargeFireSoundSeconds);
    PC_NATIVE(Audio__Stopsound)(BqVars(ctx)->m_rFireSoundHandle);
    BqEffect(ctx, kScriptMsg_activate);
    KVN_SLEEP(kLargeFireEffectSeconds);
    KVN_CHANGE_STATE(&g_Bbq.m_BurnedOut);
    KVN_END_RUN();
}

float BqBurnLargeDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BqEffect(ctx, kScriptMsg_deactivate);
    BqVars(ctx)->m_rFireSoundHandle = 0;
    KVN_RETURN();
    KVN_END();
}

// The callee value must agree with the function's KVN_BEGIN: kKvMinCallee where that is passed,
// the bare frame size where 0 is passed.
#define KVN_M5_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}
// Every state made with this has the record's root as its parent. The enter and destroy arguments
// are pointers and may be null; the roots are written out by hand, as they have no parent.
#define KVN_M5_STATE_(rec, run, enter, destroy) \
    {&rec.run, enter, destroy, nullptr, nullptr, 2, 1, 0, &rec.m_Root, nullptr}

}  // namespace

// The initialisers go by position, so they must keep the member order of SPhoneRecords. The record
// points into itself for its name, root, states and properties.
KVN_SCRIPT_DATA(M05) SPhoneRecords g_Phone = {
    {g_Phone.m_szName, sizeof(SPhoneVars), 0, &g_Phone.m_Root, nullptr, nullptr, &PhProcessMessage, nullptr, nullptr,
     &PhImports, nullptr, nullptr, nullptr, g_Phone.m_aProperties},
    {&g_Phone.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M5_DESC_(PhRootRun, kKvMinCallee),
    KVN_M5_STATE_(g_Phone, m_State1Run, nullptr, nullptr),
    KVN_M5_DESC_(SleepUntilWokenRun, KvFrameSize<KvNoLocals>()),
    KVN_M5_STATE_(g_Phone, m_RingingRun, &g_Phone.m_RingingEnter, &g_Phone.m_RingingDestroy),
    KVN_M5_DESC_(PhRingingRun, kKvMinCallee),
    KVN_M5_DESC_(PhRingingEnter, KvFrameSize<KvNoLocals>()),
    KVN_M5_DESC_(PhRingingDestroy, KvFrameSize<KvNoLocals>()),
    {MissionProp(kMpRef, 5), MissionProp(kMpInt, 2), kMpEnd},
    "M05_M05_Phonecontroller"};

// Here the resting state m_BurnedOut has an enter function but no destroy, while the two burning
// states have a destroy but no enter, since their runs switch the effect on themselves.
KVN_SCRIPT_DATA(M05) SBbqRecords g_Bbq = {
    {g_Bbq.m_szName, sizeof(SBbqVars), 0, &g_Bbq.m_Root, nullptr, nullptr, &BqProcessMessage, nullptr, nullptr,
     &BqImports, nullptr, nullptr, nullptr, g_Bbq.m_aProperties},
    {&g_Bbq.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M5_DESC_(BqRootRun, kKvMinCallee),
    KVN_M5_STATE_(g_Bbq, m_BurnSmallRun, nullptr, &g_Bbq.m_BurnSmallDestroy),
    KVN_M5_DESC_(BqBurnSmallRun, kKvMinCallee),
    KVN_M5_DESC_(BqBurnSmallDestroy, KvFrameSize<KvNoLocals>()),
    KVN_M5_STATE_(g_Bbq, m_BurnLargeRun, nullptr, &g_Bbq.m_BurnLargeDestroy),
    KVN_M5_DESC_(BqBurnLargeRun, kKvMinCallee),
    KVN_M5_DESC_(BqBurnLargeDestroy, KvFrameSize<KvNoLocals>()),
    KVN_M5_STATE_(g_Bbq, m_BurnedOutRun, &g_Bbq.m_BurnedOutEnter, nullptr),
    KVN_M5_DESC_(SleepUntilWokenRun, KvFrameSize<KvNoLocals>()),
    KVN_M5_DESC_(BqBurnedOutEnter, KvFrameSize<KvNoLocals>()),
    {MissionProp(kMpInt), MissionProp(kMpRef, 2), kMpEnd},
    "M05_M05_Bbqcontroller"};

}  // namespace M05
