// M11_M11_Levelcontrol: registers the four targets (the two hidden ones revealed at the laptop),
// completes an objective per target killed and shows the exit once all four are dead, switches
// the floors heaven and hell (the other floor's actors paused, the floor effects swapped, the
// pyro effects told live or not, the crowd's frame update), the confetti, the inside door and the
// exit cut sequence, and keeps the show flags the guests read. What it does not take goes on to
// the library's level control.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M11 {

namespace {

SLevelcontrolVars* LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

void LcImports(_ScriptState* root)
{
    uint32_t refs[kLevelcontrolImports] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SLevelcontrolVars* v = LcVars(root);
    uint32_t* own = &v->m_rHiddenTargetA;
    for (int i = 0; i < kLevelcontrolImports; ++i)
        own[i] = refs[i];
}

void LcSend(_ScriptState* ctx, uint32_t to, unsigned short id)
{
    ScriptSF::SendCommand(to, id, nullptr, ctx->m_rGeom);
}

// The one-byte body in a word's room, so a receiver that reads a whole word reads zeros past it.
void LcPyroEffects(_ScriptState* ctx, uint32_t to, uint8_t live)
{
    uint8_t body[4] = {live, 0, 0, 0};
    ScriptSF::SendScriptCommand(to, kScriptMsg_ev_m11pyroeffectsactive, body, ctx->m_rGeom);
}

// SendEventToActorsInBox: one send to every actor of the box.
void LcBoxEvent(uint32_t box, bool unpause)
{
    PC_NATIVE(Actorcommunication__Sendeventtoactorsinbox2)(
        box, _ZSC_EVENT{static_cast<unsigned short>(unpause ? kScriptMsg_unpausescript : kScriptMsg_pausescript),
                        nullptr});
}

// From a handler: the functions run to their end in the delivery.
void LcConfetti(_ScriptState* ctx, uint32_t list, bool on)
{
    KvHandlerArgs<SConfettiArgs> call(KvFunctionOf<SConfettiArgs>{&g_Levelcontrol.m_SetConfettiActive});
    call->m_rList = list;
    call->m_bOn = on ? 1 : 0;
    call.Call(ctx);
}

void LcFloorEffects(_ScriptState* ctx, bool heaven)
{
    KvHandlerArgs<SFloorEffectsArgs> call(
        KvFunctionOf<SFloorEffectsArgs>{&g_Levelcontrol.m_SetHeavenAndHellEffectsActive});
    call->m_bHeaven = heaven ? 1 : 0;
    call.Call(ctx);
}

void LcEnterFloor(_ScriptState* ctx, bool heaven)
{
    SLevelcontrolVars* v = LcVars(ctx);
    LcBoxEvent(heaven ? v->m_rHeavenBox : v->m_rHellBox, true);
    LcFloorEffects(ctx, heaven);
    const uint8_t live = heaven ? 0 : 1;
    LcPyroEffects(ctx, v->m_rPyroController, live);
    LcPyroEffects(ctx, v->m_rArrangerTarget, live);
    PC_NATIVE(M11Levelcontrol__Disablecrowdframeupdate)(heaven ? 1u : 0u);
}

uint8_t LcByte(const void* payload)
{
    return payload ? *static_cast<const uint8_t*>(payload) : 0;
}

void LcKilled(_ScriptState* ctx, uint32_t killed)
{
    SLevelcontrolVars* v = LcVars(ctx);
    struct SRow {
        uint32_t m_rTarget;
        uint32_t m_lBit;
        int32_t m_iObjective;
    };
    const SRow rows[4] = {{v->m_rHiddenTargetA, kLfHiddenADead, 4},
                          {v->m_rArrangerTarget, kLfArrangerDead, 2},
                          {v->m_rFirstTarget, kLfFirstDead, 1},
                          {v->m_rHiddenTargetB, kLfHiddenBDead, 5}};
    for (const SRow& r : rows) {
        if (killed == r.m_rTarget) {
            v->m_lLevelFlags |= r.m_lBit;
            PC_NATIVE(Silevelcontrol__Completeobjective)(r.m_iObjective);
            break;
        }
    }
    if ((v->m_lLevelFlags & kLfTargetsDead) == kLfTargetsDead)
        LcSend(ctx, v->m_rExitAction, kScriptMsg_actionshow);
}

void LcCheckLaptop(_ScriptState* ctx)
{
    SLevelcontrolVars* v = LcVars(ctx);
    PC_NATIVE(Silevelcontrol__Unhideobjective)(4);
    PC_NATIVE(Silevelcontrol__Unhideobjective)(5);
    PC_NATIVE(Ztk3Actor__Changemapiconandcharactertype)(v->m_rHiddenTargetA, 3, 0);
    PC_NATIVE(Ztk3Actor__Changemapiconandcharactertype)(v->m_rHiddenTargetB, 3, 0);
    PC_NATIVE(Silevelcontrol__Completeobjective)(3);
    LcSend(ctx, v->m_rLaptopAction, kScriptMsg_actionhide);
    PC_NATIVE(M11Levelcontrol__Usecomputer)(v->m_rLaptopComputer, 1);
}

void LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = LcVars(ctx);
    switch (id) {
    case kScriptMsg_characterkilled:
        LcKilled(ctx, payload ? *static_cast<const uint32_t*>(payload) : 0u);
        return;
    case kScriptMsg_checkinsideenter:
        LcSend(ctx, v->m_rInsideDoor, kScriptMsg_dooropen);
        return;
    case kScriptMsg_checkinsideleave:
        LcSend(ctx, v->m_rInsideDoor, kScriptMsg_doorclose);
        return;
    case kScriptMsg_m11_checklaptop:
        LcCheckLaptop(ctx);
        return;
    case kScriptMsg_evm11_enterheaven:
        LcEnterFloor(ctx, true);
        return;
    case kScriptMsg_evm11_leaveheaven:
        LcBoxEvent(v->m_rHeavenBox, false);
        return;
    case kScriptMsg_evm11_enterhell:
        LcEnterFloor(ctx, false);
        return;
    case kScriptMsg_evm11_leavehell:
        LcBoxEvent(v->m_rHellBox, false);
        return;
    case kScriptMsg_evm11_exitboxenter: {
        PC_NATIVE(Silevelcontrol__Remove_Existing_Eventcam)();
        uint32_t zero = 0;
        ScriptSF::SendCommand(v->m_rExitCutSequence, kScriptMsg_cutsequence_startscene2, &zero, ctx->m_rGeom);
        return;
    }
    case kScriptMsg_evm11_confettipanoramaenter:
        LcConfetti(ctx, v->m_rPanoramaConfetti, true);
        return;
    case kScriptMsg_evm11_confettipanoramaexit:
        LcConfetti(ctx, v->m_rPanoramaConfetti, false);
        return;
    case kScriptMsg_evm11_confettiatriumenter:
        LcConfetti(ctx, v->m_rAtriumConfetti, true);
        return;
    case kScriptMsg_evm11_confettiatriumexit:
        LcConfetti(ctx, v->m_rAtriumConfetti, false);
        return;
    case kScriptMsg_evm11_pyroshowonnow:
        v->m_lLevelFlags = (v->m_lLevelFlags & ~kLfPyroShowOn) | ((LcByte(payload) & 1u) ? kLfPyroShowOn : 0u);
        return;
    case kScriptMsg_evm11_karaokeonnow:
        v->m_lLevelFlags = (v->m_lLevelFlags & ~kLfKaraokeOn) | ((LcByte(payload) & 1u) ? kLfKaraokeOn : 0u);
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

// SetConfettiActive: activate or deactivate to each emitter of the list, a yield after each.
float LcSetConfettiActive(_ScriptState* ctx)
{
    KVN_BEGIN(SConfettiArgs, 0);
    for (self->m_Locals.m_iIndex = 0;
         self->m_Locals.m_iIndex < static_cast<int32_t>(PC_NATIVE(Zlist__Getcount)(self->m_Locals.m_rList));
         ++self->m_Locals.m_iIndex) {
        LcSend(ctx, PC_NATIVE(Zlist__Getref)(self->m_Locals.m_rList, static_cast<uint32_t>(self->m_Locals.m_iIndex)),
               self->m_Locals.m_bOn ? kScriptMsg_activate : kScriptMsg_deactivate);
        KVN_SLEEP(kFrameWait);
    }
    KVN_RETURN();
    KVN_END();
}

// SetHeavenAndHellEffectsActive: the heaven effects on in heaven (off otherwise), then the hell
// effects the other way, a yield after each send. The index runs over the heaven list and then on
// over the hell list.
float LcSetHeavenAndHellEffectsActive(_ScriptState* ctx)
{
    KVN_BEGIN(SFloorEffectsArgs, 0);
    for (self->m_Locals.m_iIndex = 0;; ++self->m_Locals.m_iIndex) {
        {
            const SLevelcontrolVars* v = LcVars(ctx);
            const int32_t heavenCount = static_cast<int32_t>(PC_NATIVE(Zlist__Getcount)(v->m_rHeavenEffects));
            int32_t i = self->m_Locals.m_iIndex;
            const bool inHeaven = i < heavenCount;
            if (!inHeaven) {
                i -= heavenCount;
                if (i >= static_cast<int32_t>(PC_NATIVE(Zlist__Getcount)(v->m_rHellEffects)))
                    break;
            }
            const bool on = inHeaven ? self->m_Locals.m_bHeaven != 0 : self->m_Locals.m_bHeaven == 0;
            LcSend(ctx, PC_NATIVE(Zlist__Getref)(inHeaven ? v->m_rHeavenEffects : v->m_rHellEffects,
                                                 static_cast<uint32_t>(i)),
                   on ? kScriptMsg_activate : kScriptMsg_deactivate);
        }
        KVN_SLEEP(kFrameWait);
    }
    KVN_RETURN();
    KVN_END();
}

// The root's entry: the base's part, the flag word's low byte 0x10, the exit hidden, a yield, the
// two later objectives hidden and the four targets registered.
float LcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SLevelcontrolVars* v = LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        v->m_lLevelFlags = (v->m_lLevelFlags & ~0xFFu) | kLfFirstActivation;
        LcSend(ctx, v->m_rExitAction, kScriptMsg_actionhide);
    }
    KVN_SLEEP(kFrameWait);
    {
        const SLevelcontrolVars* v = LcVars(ctx);
        PC_NATIVE(Silevelcontrol__Hideobjective)(4);
        PC_NATIVE(Silevelcontrol__Hideobjective)(5);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rFirstTarget, 1);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rArrangerTarget, 2);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rHiddenTargetA, 4);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rHiddenTargetB, 5);
    }
    KVN_RETURN();
    KVN_END();
}

float LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    KVN_CALL(g_Levelcontrol.m_RootEnter);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Active);
    KVN_END_RUN();
}

// The start configuration: the heaven floor paused (the first entry only), the hidden targets
// without a map icon, the hell effects on, the confetti off, the pyro effects live.
float LcActiveEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    {
        SLevelcontrolVars* v = LcVars(ctx);
        if (v->m_lLevelFlags & kLfFirstActivation) {
            v->m_lLevelFlags &= ~kLfFirstActivation;
            LcBoxEvent(v->m_rHeavenBox, false);
        }
        for (uint32_t target : {v->m_rHiddenTargetA, v->m_rHiddenTargetB}) {
            PC_NATIVE(Ztk3Actor__Changemapiconandcharactertype)(target, 0, 0);
            PC_NATIVE(Ztk3Actor__Setcharactertype)(target, 3);
        }
    }
    BF_ARGS(SFloorEffectsArgs) = {0, 0};
    KVN_CALL(g_Levelcontrol.m_SetHeavenAndHellEffectsActive);
    BF_ARGS(SConfettiArgs) = {LcVars(ctx)->m_rPanoramaConfetti, 0, 0};
    KVN_CALL(g_Levelcontrol.m_SetConfettiActive);
    BF_ARGS(SConfettiArgs) = {LcVars(ctx)->m_rAtriumConfetti, 0, 0};
    KVN_CALL(g_Levelcontrol.m_SetConfettiActive);
    LcPyroEffects(ctx, LcVars(ctx)->m_rPyroController, 1);
    KVN_SLEEP(kFrameWait);
    LcPyroEffects(ctx, LcVars(ctx)->m_rArrangerTarget, 1);
    KVN_SLEEP(kFrameWait);
    KVN_RETURN();
    KVN_END();
}

float LcActiveRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

#define KVN_M11_DESC_(fn, frame) {&fn, frame, 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M11) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, nullptr,
     &LcProcessMessage, nullptr, nullptr, &LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 1, 2, 1, nullptr, nullptr},
    KVN_M11_DESC_(LcRootRun, kKvMinCallee),
    {&g_Levelcontrol.m_ActiveRun, &g_Levelcontrol.m_ActiveEnter, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2,
     1, &g_Levelcontrol.m_Root, nullptr},
    KVN_M11_DESC_(LcActiveRun, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(LcActiveEnter, kKvMinCallee),
    KVN_M11_DESC_(LcRootEnter, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(LcSetConfettiActive, KvFrameSize<SConfettiArgs>()),
    KVN_M11_DESC_(LcSetHeavenAndHellEffectsActive, KvFrameSize<SFloorEffectsArgs>()),
    {&g_Levelcontrol.m_SetHeavenAndHellEffectsActive},
    {MissionProp(kMpRef, kLevelcontrolImports), kMpEnd},
    "M11_M11_Levelcontrol"};

#undef KVN_M11_DESC_

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M11
