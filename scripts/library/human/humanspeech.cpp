// What a person says: a line spoken or played flat and waited for until it has been heard, the
// talk and listen gestures, the short reactions to a body and the call for help, setting up a
// two-person dialogue, the radio, and reporting a body to the person's own perception.
#include "scripts/library/human/human.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// The line's sound is kept; 0 (nothing played) ends at once, else the character hears of the stop.
bool LineStarted(_ScriptState* ctx, uint32_t sound)
{
    HmVars(ctx)->m_hSpeechSound = sound;
    if (!sound)
        return false;
    BF_NATIVE(Audio__Setnotifytarget)(BfOwnGeom(ctx), sound);
    return true;
}

// Any stop of the character's sounds ends the wait (the handler sets the bit); so does an
// interruption of the thread.
bool LineHeard(_ScriptState* ctx)
{
    return (HmFlags(ctx) & kHmSpeechLineDone) || BfCannotWait(ctx);
}

// The record's position is read by the caller before anything that may wait.
void PerceptionToSelf(_ScriptState* ctx, uint32_t body, PerceptionRecord& r)
{
    float pos[3] = {r.m_afPosition[0], r.m_afPosition[1], r.m_afPosition[2]};
    r = {};
    r.m_lKind = 11;
    r.m_fDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
        r.m_afPosition[i] = pos[i];
    r.m_rSource = body;
    r.m_lLevel = 3;
    r.m_lSuit = 0;
    r.m_fTime = PcNow();
    r.m_lReason = 0;
    ScriptSF::SendScriptCommand(BfOwnGeom(ctx), kScriptMsg_perception, &r, BfOwnGeom(ctx));
}

void Gesture(_ScriptState* ctx, int16_t a, int16_t b, int16_t c)
{
    const float r = BF_NATIVE(Engine__Random)();
    Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, r < 0.33f ? a : r < 0.66f ? b : c, 0);
}

}  // namespace

float Alllevels_Human_PlayDialogueLine2D(_ScriptState* ctx)
{
    KVN_BEGIN(SHmLineArgs, 0);
    HmFlags(ctx) &= ~kHmSpeechLineDone;
    if (!LineStarted(ctx, BF_NATIVE(Audio__Playlocaleresource2D)(self->m_Locals.m_pName))) {
        self->m_Locals.m_hResult = 0;
        KVN_RETURN();
    }
    while (!LineHeard(ctx)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    self->m_Locals.m_hResult = HmVars(ctx)->m_hSpeechSound;
    KVN_RETURN();
    KVN_END();
}

// Slot 158 prepares the line (nothing in this class).
float Alllevels_Human_PlaySpeechLine(_ScriptState* ctx)
{
    KVN_BEGIN(SHmLineArgs, kBfCallee);
    if (BfSlot<HmF158>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmF158>(ctx));
    }
    HmFlags(ctx) &= ~kHmSpeechLineDone;
    if (!LineStarted(ctx, BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), self->m_Locals.m_pName))) {
        self->m_Locals.m_hResult = 0;
        KVN_RETURN();
    }
    while (!LineHeard(ctx)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    self->m_Locals.m_hResult = HmVars(ctx)->m_hSpeechSound;
    KVN_RETURN();
    KVN_END();
}

// Slot 159: one line of the named list, picked by the engine.
float Alllevels_Human_PlayRandomSpeechLine(_ScriptState* ctx)
{
    KVN_BEGIN(SHmLineArgs, kBfCallee);
    if (BfSlot<HmF158>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmF158>(ctx));
    }
    HmFlags(ctx) &= ~kHmSpeechLineDone;
    if (!LineStarted(ctx,
                     BF_NATIVE(Ztk3Actor__Playrandomlocaleresourceasspeech)(BfOwnGeom(ctx), self->m_Locals.m_pName))) {
        self->m_Locals.m_hResult = 0;
        KVN_RETURN();
    }
    while (!LineHeard(ctx)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    self->m_Locals.m_hResult = HmVars(ctx)->m_hSpeechSound;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_PlayRandomTalkGesture(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const SHumanStatics& s = HumanInUse()->m_Statics;
        Gesture(ctx, s.savedAnim_Talk_Listen_Listen_01, s.savedAnim_Talk_Listen_Listen_02,
                s.savedAnim_Talk_Listen_Listen_04);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_PlayTalkingAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const SHumanStatics& s = HumanInUse()->m_Statics;
        Gesture(ctx, s.savedAnim_Talk_Listen_Talk_01, s.savedAnim_Talk_Listen_Talk_02, s.savedAnim_Talk_Listen_Talk_04);
    }
    KVN_RETURN();
    KVN_END();
}

// By the stored perception's detail; 3 or more says nothing.
float Alllevels_Human_SpeakSeeBody(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        static constexpr uint32_t kSpeech[3] = {17, 12, 15};
        const uint32_t detail = PcVars(ctx)->m_StoredPerception.m_lReason;
        if (detail < 3)
            BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), kSpeech[detail], 0);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SpeakSeeCorpse(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBodyArgs, 0);
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 18, 0);
    KVN_RETURN();
    KVN_END();
}

// The call for help is always heard; only a threatened character says it aloud, half the time.
float Alllevels_Human_AskForHelp(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (static_cast<int32_t>(PcVars(ctx)->m_StoredPerception.m_lLevel) >= 4 && BF_NATIVE(Engine__Random)() > 0.5f)
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 4, 15);
    else
        BF_NATIVE(Ztk3Actor__Generateaudioevent)(BfOwnGeom(ctx), 15);
    KVN_RETURN();
    KVN_END();
}

// Slot 157: the character opens the dialogue; true whatever the exchange says.
float Alllevels_Human_StartDialogue(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDialogueArgs, kBfCallee);
    {
        SHmDialogueArgs a = self->m_Locals;
        a.m_hFirst = ScriptSF::FindScriptStateByRef(BfOwnGeom(ctx), "alllevels.human");
        a.m_lResult = 0;
        BF_ARGS(SHmDialogueArgs) = a;
    }
    KVN_CALL(HumanInUse()->m_RunDialogueExchange);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// Each participant leaves the dialogue it is in (its old partner hears of it), then both are set
// up and told, the second first.
float Alllevels_Human_RunDialogueExchange(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDialogueArgs, kKvMinCallee);
    self->m_Locals.m_lResult = 0;
    if (!ScriptSF::GetAlienScriptState(self->m_Locals.m_hFirst) ||
        !ScriptSF::GetAlienScriptState(self->m_Locals.m_hSecond)) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    {
        const SHmDialogueArgs& a = self->m_Locals;
        _ScriptState* first = ScriptSF::GetAlienScriptState(a.m_hFirst);
        _ScriptState* second = ScriptSF::GetAlienScriptState(a.m_hSecond);
        if (!first->m_rGeom || !second->m_rGeom || !first->m_pInstanceVars || !second->m_pInstanceVars) {
            KVN_RETURN();
        }
        SHumanVars* va = HmVars(first);
        SHumanVars* vb = HmVars(second);
        KvHold(ctx, true);
        for (SHumanVars* v : {va, vb}) {
            if (v->m_rDialoguePartner) {
                ScriptSF::SendCommand(v->m_rDialoguePartner, kScriptMsg_enddialog, nullptr, BfOwnGeom(ctx));
                v->m_rDialoguePartner = 0;
            }
        }
        KvHold(ctx, false);
        const uint32_t face = a.m_lFaceEachOther ? kHmFaceDialoguePartner : 0u;
        va->m_pDialogueLinePrefix = a.m_pPrefix;
        va->m_pDialogueLineSuffix = a.m_pFirstPart;
        va->m_rDialoguePartner = second->m_rGeom;
        HmFlags(first) = (HmFlags(first) & ~kHmFaceDialoguePartner) | kHmDialogueOpener | face;
        vb->m_pDialogueLinePrefix = a.m_pPrefix;
        vb->m_pDialogueLineSuffix = a.m_pSecondPart;
        HmFlags(second) = (HmFlags(second) & ~(kHmDialogueOpener | kHmFaceDialoguePartner)) | face;
        vb->m_rDialoguePartner = first->m_rGeom;
        KvHold(ctx, true);
        ScriptSF::SendCommand(second->m_rGeom, kScriptMsg_enterdialog, nullptr, BfOwnGeom(ctx));
        ScriptSF::SendCommand(first->m_rGeom, kScriptMsg_enterdialog, nullptr, BfOwnGeom(ctx));
        KvHold(ctx, false);
        self->m_Locals.m_lResult = 1;
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 87.
float Alllevels_Human_RegisterRadioChannel(_ScriptState* ctx)
{
    KVN_BEGIN(SHmChannelArgs, 0);
    BF_NATIVE(Actorcommunication__Registerradiouser)(BfOwnGeom(ctx), self->m_Locals.m_iChannel);
    HmVars(ctx)->m_nRadioChannel = static_cast<int16_t>(self->m_Locals.m_iChannel);
    KVN_RETURN();
    KVN_END();
}

// Without a channel nothing is said, played or sent. The payload is the caller's and is sent
// after the headset animation: the caller keeps it alive across that wait, and a save taken
// during the wait keeps only the pointer, which means nothing after a load in another run.
float Alllevels_Human_SendRadioMessage(_ScriptState* ctx)
{
    KVN_BEGIN(SHmRadioArgs, kBfCallee);
    if (HmVars(ctx)->m_nRadioChannel == -1) {
        KVN_RETURN();
    }
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 71, 0);
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_UpperBody_Headset, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BF_NATIVE(Actorcommunication__Sendradiomessage)(
        BfOwnGeom(ctx), HmVars(ctx)->m_nRadioChannel,
        _ZSC_EVENT{static_cast<unsigned short>(self->m_Locals.m_lMessage), const_cast<void*>(self->m_Locals.m_pPayload)});
    KVN_RETURN();
    KVN_END();
}

// Slot 135: registered, spoken of, and perceived (kind 11 at level 3).
float Alllevels_Human_ReportDeadBody(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBodyArgs, kBfCallee);
    BF_NATIVE(Zgeom__Getposition)(self->m_Locals.m_Record.m_afPosition, BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Registerdeadbody)(BfOwnGeom(ctx), self->m_Locals.m_rBody);
    if (BfSlot<HmSpeakSeeCorpse>(ctx)) {
        BF_ARGS(SHmBodyArgs) = {self->m_Locals.m_rBody, {}};
        KVN_CALL(*BfSlot<HmSpeakSeeCorpse>(ctx));
    }
    PerceptionToSelf(ctx, self->m_Locals.m_rBody, self->m_Locals.m_Record);
    KVN_RETURN();
    KVN_END();
}

// Slot 136: perceived only; the body stays unregistered, so it can be reported again.
float Alllevels_Human_ReportCorpseVisible(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBodyArgs, 0);
    BF_NATIVE(Zgeom__Getposition)(self->m_Locals.m_Record.m_afPosition, BfOwnGeom(ctx));
    PerceptionToSelf(ctx, self->m_Locals.m_rBody, self->m_Locals.m_Record);
    KVN_RETURN();
    KVN_END();
}
