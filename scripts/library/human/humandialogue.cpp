// Two characters talking in turns: both wait until the other is ready, then each says its
// numbered lines (the opener the odd ones, the other the even ones) and hands the turn over;
// the one who runs out of lines still hands it over, and one that leaves with lines left tells
// its partner and passes on what it last perceived.
#include "scripts/library/human/humaneveryday.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionconverter.h"

// Runs a talk as two states, ready and dialogue, which both characters go through in step by
// sending each other messages. The ready state repeats dialogready until the partner's arrives;
// the dialogue state then alternates between waiting and speaking, its turn being a flag that
// nextdialog sets and the run loop clears. Its enter step saves the interest level that destroy
// restores. The variables returned here are the dialogue state's, so the cast holds only while
// that state is current.
SHmDialogueVars* HmDialogueVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmDialogueVars*>(ctx->m_pStateVars);
}

namespace {

// Without a partner nothing is sent, so callers need no check of their own.
void HmTellPartner(_ScriptState* ctx, unsigned short id)
{
    if (const uint32_t partner = HmVars(ctx)->m_rDialoguePartner)
        ScriptSF::SendCommand(partner, id, nullptr, BfOwnGeom(ctx));
}

}  // namespace

float Alllevels_Human_PlayIdleSpeech(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 3, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_DialogueReadyState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<HmPlayRelaxedStandAnimation>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_DialogueReadyState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // Sent again every 0.2 s, since the partner may reach its ready state later. The loop has
        // no exit of its own; the partner's message ends it by changing the state.
        HmTellPartner(ctx, kScriptMsg_dialogready);
        KVN_SLEEP(0.2f);
    }
    KVN_END_RUN();
}

void Alllevels_Human_DialogueReadyState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_dialogready) {
        KvHandlerChangeState(ctx, HmState(kHm_DialogueState));
        return;
    }
    KvPassOn(ctx, HmState(kHm_DialogueReadyState), id, payload);
}

float Alllevels_Human_DialogueState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Entering this state has stopped the repeated ready messages, so a partner still waiting is
    // told once more. Otherwise the first to switch could leave the other behind.
    HmTellPartner(ctx, kScriptMsg_dialogready);
    // Saved before the dispatch and the change to 2 below, because destroy restores from this
    // field.
    HmDialogueVars(ctx)->m_iSavedMinInterestLevel = static_cast<int32_t>(PcVars(ctx)->m_lMinInterestLevel);
    if (PcVars(ctx)->m_StoredPerception.m_lLevel != 0) {
        BF_ARGS(SPcRecordArgs) = {&PcVars(ctx)->m_StoredPerception};
        KVN_CALL(*BfSlot<PcDispatchPerceptionToHandler>(ctx));
    }
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    {
        const bool opener = (HmFlags(ctx) & kHmDialogueOpener) != 0;
        HmDialogueVars(ctx)->m_lFlags = opener ? kHmDialogueMyTurn : 0u;
        // With the turn flag above, this gives the order 1, 2, 3, 4: the opener starts at once,
        // the other waits for nextdialog, and adding 2 per turn keeps their numbers apart.
        HmDialogueVars(ctx)->m_iLineNumber = opener ? 1 : 2;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_DialogueState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        if (HmFlags(ctx) & kHmFaceDialoguePartner) {
            BF_ARGS(SBfCopyArgs) = {0, 10.0f, HmVars(ctx)->m_rDialoguePartner, 0};
            KVN_CALL(HumanInUse()->m_TurnToFaceObject);
            BF_NATIVE(Zactor__Lookat)(BfOwnGeom(ctx), HmVars(ctx)->m_rDialoguePartner);
            // Cleared only after the turn is done, so the request is served once and stays set if
            // the turning is cut short.
            HmFlags(ctx) &= ~kHmFaceDialoguePartner;
        }
        // The partner's line: one gesture while it lasts.
        while (!(HmDialogueVars(ctx)->m_lFlags & kHmDialogueMyTurn)) {
            if (!(HmDialogueVars(ctx)->m_lFlags & kHmDialogueGesturePlayed)) {
                HmDialogueVars(ctx)->m_lFlags |= kHmDialogueGesturePlayed;
                KVN_CALL(*BfSlot<HmPlayRandomTalkGesture>(ctx));
            } else {
                KVN_SLEEP(0.1f);
            }
        }
        // Taken back before speaking, not after, so that a nextdialog arriving during the line is
        // kept for the next pass.
        HmDialogueVars(ctx)->m_lFlags &= ~kHmDialogueMyTurn;
        KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
        HmDialogueVars(ctx)->m_lFlags &= ~kHmDialogueGesturePlayed;
        // Has to be cleared before the line starts; a flag left from the previous line would end
        // the wait below at once.
        HmFlags(ctx) &= ~kHmSpeechLineDone;
        if (BF_NATIVE(Dialog__Actorplaynextdialog)(BfOwnGeom(ctx), HmVars(ctx)->m_pDialogueLinePrefix,
                                                   HmDialogueVars(ctx)->m_iLineNumber,
                                                   HmVars(ctx)->m_pDialogueLineSuffix)) {
            KVN_CALL(*BfSlot<HmPlayTalkingAnimation>(ctx));
            while (!(HmFlags(ctx) & kHmSpeechLineDone)) {
                KVN_SLEEP(0.1f);
            }
            KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
        } else {
            HmTellPartner(ctx, kScriptMsg_nextdialog);
            HmDialogueVars(ctx)->m_lFlags |= kHmDialogueEnded;
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        HmDialogueVars(ctx)->m_iLineNumber += 2;
        HmTellPartner(ctx, kScriptMsg_nextdialog);
    }
    KVN_END_RUN();
}

float Alllevels_Human_DialogueState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    BF_NATIVE(Zactor__Lookat)(BfOwnGeom(ctx), 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(
        ctx, static_cast<uint32_t>(HmDialogueVars(ctx)->m_iSavedMinInterestLevel));
    if (!(HmDialogueVars(ctx)->m_lFlags & kHmDialogueEnded)) {
        HmTellPartner(ctx, kScriptMsg_enddialog);
        BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
        PerceptionRecord& p = PcVars(ctx)->m_StoredPerception;
        // Changed through the reference, so the character's own record keeps the new reason as
        // well as the copy sent.
        if (p.m_lKind == 29)
            p.m_lReason = 16;
        if (const uint32_t partner = HmVars(ctx)->m_rDialoguePartner) {
            PerceptionRecord sent = p;
            ScriptSF::SendCommand(partner, kScriptMsg_perception, &sent, BfOwnGeom(ctx));
        }
    }
    // Cleared last, because the messages above still need the partner.
    HmVars(ctx)->m_rDialoguePartner = 0;
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Human_DialogueState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // This only sets the flag; the run loop notices it at its next check. Without state variables
    // the message is passed on instead, as is a late dialogready.
    if (id == kScriptMsg_nextdialog && ctx->m_pStateVars) {
        HmDialogueVars(ctx)->m_lFlags |= kHmDialogueMyTurn;
        return;
    }
    if (id == kScriptMsg_enddialog) {
        PcCallSlot<PcEnterIdle>(ctx);
        return;
    }
    KvPassOn(ctx, HmState(kHm_DialogueState), id, payload);
}
