// M06_M06_Armedwalkie: the armed character who carries a walkie-talkie. It fetches its walkie
// once when it idles without it, speaks its lines over the one walkie channel every carrier of
// the level shares (the level control's engine side plays them at the speaker and on the other
// walkies), hears and sees the player only within its rooms, sees through the guard outfit only
// when the player lacks the guards' weapon, and shows its hit effects where a bullet hits it.
#include "scripts/missions/m06/m06characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"

#include <cstring>

namespace M06 {

namespace {

SArmedwalkieStatics& AwStatics()
{
    return g_Armedwalkie.m_Statics;
}

void AwInitialize()
{
    AwStatics().savedWalkieChannelBusy = 0;
}

// The armed character's properties, then the walkie, the walkie list, the hit-effect list and
// the room list.
void AwImports(_ScriptState* root)
{
    Alllevels_Armed_Imports(root);
    uint32_t refs[4] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SArmedwalkieVars* v = AwVars(root);
    v->m_rWalkie = refs[0];
    v->m_rWalkieList = refs[1];
    v->m_rHitEffectList = refs[2];
    v->m_rRoomList = refs[3];
}

bool AwIsPlayer(uint32_t source)
{
    return source != 0 && source == PerceptionconverterInUse()->m_Statics.m_rTesker;
}

// The room test both level rules share: the point in a room of the list, or the player as the
// source while this character is inside its room or the player is in zone 16.
bool AwRoomKeeps(_ScriptState* ctx, const PerceptionRecord& record)
{
    SPointInRoomArgs in{};
    std::memcpy(in.m_afPoint, record.m_afPosition, sizeof in.m_afPoint);
    PcCallSlot<AwIsPointInRoom>(ctx, in);
    if (in.m_lResult)
        return true;
    return AwIsPlayer(record.m_rSource) &&
           (AwVars(ctx)->m_bInsideRoom || PC_NATIVE(Silevelcontrol__Getcurrentzone)() == 16);
}

void AwProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SArmedwalkieVars* v = AwVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_checkinsideroomenter:
        v->m_bInsideRoom = 1;
        return;
    case kScriptMsg_checkinsideroomleave:
        v->m_bInsideRoom = 0;
        return;
    case kScriptMsg_m06_walkiespeechref:
        HmVars(ctx)->m_hSpeechSound = words ? words[0] : 0u;
        return;
    case kScriptMsg_msg_soundnotifystopped:
        // Only a sound that is this character's line frees the channel (a stop notice for no
        // sound must not free it under another speaker).
        if (words && words[0] != 0 && words[0] == HmVars(ctx)->m_hSpeechSound)
            AwStatics().savedWalkieChannelBusy = 0;
        break;
    case kScriptMsg_perception:
        if (words && words[0] == SeenBody)
            return;
        break;
    case kScriptMsg_actordamage:
        ShowHitEffects(ctx, v->m_rHitEffectList, payload);
        break;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// The armed character's start, then its own: flags, the talk animation, and the guards' outfit
// from the level control.
float AwRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SArmedwalkieVars* v = AwVars(ctx);
        v->m_bInsideRoom = 0;
        v->m_bLoopWalkieTalk = 0;
        v->m_bFetchWalkie = 1;
        v->m_hTalkWalkieAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), kTalkWalkieAnim));
    }
    BF_ARGS(SGuardOutfitArgs) = {};
    KVN_CALL(g_ReadGuardOutfit);
    AwStatics().savedGuardSuit = BF_ARGS(SGuardOutfitArgs).m_rSuit;
    AwStatics().savedGuardWeapon = BF_ARGS(SGuardOutfitArgs).m_rWeapon;
    KVN_RETURN();
    KVN_END();
}

// The guards' outfit as the level control answers it: F1 gives the suit, GetGuardSuit the weapon
// template.
float AwReadGuardOutfit(_ScriptState* ctx)
{
    KVN_BEGIN(SGuardOutfitArgs, kBfCallee);
    self->m_Locals.m_rLevelControl =
        ScriptSF::FindScriptStateByRef(BF_NATIVE(Silevelcontrol__Getlevelcontrol)(), kLcScriptPath);
    BF_ARGS(SLcAnswer) = {0};
    KVN_ALIEN_CALL(self->m_Locals.m_rLevelControl, &g_Levelcontrol.m_F1);
    self->m_Locals.m_rSuit = BF_ARGS(SLcAnswer).m_lResult;
    BF_ARGS(SLcAnswer) = {0};
    KVN_ALIEN_CALL(self->m_Locals.m_rLevelControl, &g_Levelcontrol.m_GetGuardSuit);
    self->m_Locals.m_rWeapon = BF_ARGS(SLcAnswer).m_lResult;
    KVN_RETURN();
    KVN_END();
}

float AwRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, ArmedInUse() ? &g_Armedwalkie.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

// Slot 3: a character without its walkie in hand goes for it (while it still tries); otherwise
// the armed character's idle.
float AwEnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (ctx->m_pInstanceVars && AwVars(ctx)->m_bFetchWalkie &&
        BF_NATIVE(Item__Getowner)(AwVars(ctx)->m_rWalkie) != BfOwnGeom(ctx)) {
        KVN_CHANGE_STATE(&g_Armedwalkie.m_PickUpWalkie);
    }
    if (ArmedInUse() && ArmedInUse()->m_apFunctions[3]) {
        KVN_CALL(*ArmedInUse()->m_apFunctions[3]);
    }
    KVN_RETURN();
    KVN_END();
}

// One attempt: its success decides whether the character still tries. Then the resume state, or
// the state again (after a frame, so that a walkie out of reach cannot spin a run).
float AwPickUpWalkieRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmWalkToItemArgs) = {};
    BF_ARGS(SHmWalkToItemArgs).m_rItem = AwVars(ctx)->m_rWalkie;
    KVN_CALL(HumanEverydayInUse()->m_WalkToAndPickUpItemWithLeftHand);
    AwVars(ctx)->m_bFetchWalkie = BF_ARGS(SHmWalkToItemArgs).m_lResult != 0;
    if (PcVars(ctx)->m_pIdleState) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    }
    KVN_SLEEP(kBfWaitFrame);
    KVN_CHANGE_STATE(&g_Armedwalkie.m_PickUpWalkie);
    KVN_END_RUN();
}

// Slot 9: footsteps keep their level; other sounds only by the room test.
float AwAdjustSound(_ScriptState* ctx)
{
    KVN_BEGIN(SKvSoundLevelArgs, 0);
    {
        PerceptionRecord record{};
        if (self->m_Locals.m_pPerception)
            std::memcpy(&record, self->m_Locals.m_pPerception, sizeof record);
        self->m_Locals.m_lResult = ArmedwalkieSoundLevel(ctx, self->m_Locals.m_lLevel, record);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 11: the player seen in the guards' suit with the guards' weapon goes unnoticed (unless
// the character already holds a level-4 perception); otherwise the room test.
float AwAdjustFinal(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, 0);
    {
        PerceptionRecord record{};
        if (self->m_Locals.m_pRecord)
            record = *self->m_Locals.m_pRecord;
        self->m_Locals.m_lResult = ArmedwalkieFinalLevel(ctx, self->m_Locals.m_lLevel, record);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 183: the first room of the list that holds the point.
float AwIsPointInRoomSlot(_ScriptState* ctx)
{
    KVN_BEGIN(SPointInRoomArgs, 0);
    self->m_Locals.m_lResult =
        ctx->m_pInstanceVars && PointInRoomList(AwVars(ctx)->m_rRoomList, self->m_Locals.m_afPoint) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

// A line over the walkie channel. The channel is taken when it is free and the character's last
// line has finished; the line's talk loop and the channel are let go in the clean-up step, so a
// change of state (a reaction, a death) in the middle of a line never leaves the channel held.
float AwPlayWalkieSpeech(_ScriptState* ctx)
{
    KVN_BEGIN(SPlayWalkieSpeechArgs, 0);
    self->m_Locals.m_bTalking = 0;
    self->m_Locals.m_bStopped = 0;
    if (!ctx->m_pInstanceVars || BF_NATIVE(Item__Getowner)(AwVars(ctx)->m_rWalkie) != BfOwnGeom(ctx)) {
        self->m_Locals.m_bStopped = 1;
    } else {
        while (AwStatics().savedWalkieChannelBusy || !(HmFlags(ctx) & kHmSpeechLineDone)) {
            if (BfCannotWait(ctx))
                break;
            KVN_SLEEP(kBfWaitFrame);
        }
        {
            SArmedwalkieVars* v = AwVars(ctx);
            AwStatics().savedWalkieChannelBusy = 1;
            AwStatics().savedWalkieSpeaker = BfOwnGeom(ctx);
            Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, v->m_hTalkWalkieAnim, v->m_bLoopWalkieTalk);
            self->m_Locals.m_bTalking = 1;
            HmFlags(ctx) &= ~kHmSpeechLineDone;
            SScriptPlayWalkieSpeech line{};
            line.m_rSpeaker = BfOwnGeom(ctx);
            line.m_rWalkie = v->m_rWalkie;
            line.m_rWalkieList = v->m_rWalkieList;
            line.m_pSpeechName = self->m_Locals.m_pName;
            ScriptSF::SendCommand(BF_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m06_playwalkiespeech, &line,
                                  BfOwnGeom(ctx));
        }
        if (self->m_Locals.m_lWaitForEnd && HmVars(ctx)->m_hSpeechSound != 0) {
            while (!(HmFlags(ctx) & kHmSpeechLineDone)) {
                if (BfCannotWait(ctx))
                    break;
                KVN_SLEEP(kBfWaitFrame);
            }
        }
    }
    KVN_CLEANUP();
    if (self->m_Locals.m_bTalking && !self->m_Locals.m_bStopped) {
        self->m_Locals.m_bStopped = 1;
        Alllevels_Basefunc_StopScriptUbAnimationNow(ctx);
    }
    if (ctx->m_pInstanceVars) {
        if (AwStatics().savedWalkieSpeaker == BfOwnGeom(ctx))
            AwStatics().savedWalkieChannelBusy = 0;
        self->m_Locals.m_hResult = HmVars(ctx)->m_hSpeechSound;
    }
    KVN_RETURN();
    KVN_END();
}

#define KVN_AW_DESC_(fn, Locals, callee) {&fn, (callee) > KvFrameSize<Locals>() ? (callee) : KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M06) SArmedwalkieRecords g_Armedwalkie = {
    {g_Armedwalkie.m_szName, sizeof(SArmedwalkieVars), 0, &g_Armedwalkie.m_Root, nullptr, nullptr, &AwProcessMessage,
     &AwInitialize, g_Armedwalkie.m_aStaticRows, &AwImports, nullptr, nullptr, nullptr, g_Armedwalkie.m_aProperties},
    {&g_Armedwalkie.m_RootRun, nullptr, nullptr, nullptr, g_Armedwalkie.m_apFunctions, 1, 6, kAwSlots, nullptr,
     nullptr},
    KVN_AW_DESC_(AwRootRun, KvNoLocals, kKvMinCallee),
    KVN_AW_DESC_(AwRootEnter, KvNoLocals, 0),
    {&g_Armedwalkie.m_PickUpWalkieRun, nullptr, nullptr, nullptr, g_Armedwalkie.m_apFunctions, 2, 6, kAwSlots,
     &g_Armedwalkie.m_Root, nullptr},
    KVN_AW_DESC_(AwPickUpWalkieRun, KvNoLocals, 0),
    KVN_AW_DESC_(AwEnterIdle, KvNoLocals, 0),
    KVN_AW_DESC_(AwAdjustSound, SKvSoundLevelArgs, 0),
    KVN_AW_DESC_(AwAdjustFinal, SPcFinalLevelArgs, 0),
    KVN_AW_DESC_(AwIsPointInRoomSlot, SPointInRoomArgs, 0),
    KVN_AW_DESC_(AwPlayWalkieSpeech, SPlayWalkieSpeechArgs, 0),
    {},
    {},
    {{4u << 8, 0, &g_Armedwalkie.m_Statics.savedGuardSuit},
     {4u << 8, 0, &g_Armedwalkie.m_Statics.savedGuardWeapon},
     {1u << 8, 0, &g_Armedwalkie.m_Statics.savedWalkieChannelBusy},
     {4u << 8, 0, &g_Armedwalkie.m_Statics.savedWalkieSpeaker},
     {5, 0, nullptr}},
    {},
    "M06_M06_Armedwalkie"};

SArmedwalkieVars* AwVars(_ScriptState* ctx)
{
    return reinterpret_cast<SArmedwalkieVars*>(ctx->m_pInstanceVars);
}

KVN_SCRIPT_DATA(M06) _FUNCTIONCONTROLLER g_ReadGuardOutfit = KVN_AW_DESC_(AwReadGuardOutfit, SGuardOutfitArgs, 0);

bool PointInRoomList(uint32_t list, const float* point)
{
    const int32_t n = BF_NATIVE(Zlist__Getcount)(list);
    for (int32_t i = 0; i < n; ++i)
        if (BF_NATIVE(Zgeom__Checkworldpointinside)(BF_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i)), point) != 0)
            return true;
    return false;
}

void ShowHitEffects(_ScriptState* ctx, uint32_t list, const void* payload)
{
    if (!payload)
        return;
    SScriptActorDamage hit;
    std::memcpy(&hit, payload, sizeof hit);
    if (hit.m_iDamageKind != 1 || hit.m_iHitZone < 1 || hit.m_iHitZone > 4)
        return;
    float at[3];
    std::memcpy(at, hit.m_aiHit, sizeof at);
    ActivateListAtPosition(ctx, list, at);
}

void ActivateListAtPosition(_ScriptState* ctx, uint32_t list, const float* at)
{
    const int32_t n = BF_NATIVE(Zlist__Getcount)(list);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t geom = BF_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i));
        BF_NATIVE(Zgeom__Setposition)(geom, at[0], at[1], at[2]);
        ScriptSF::SendCommand(geom, kScriptMsg_activate, nullptr, BfOwnGeom(ctx));
    }
}

void ArmedwalkieActivateObjectsAtPosition(_ScriptState* ctx, float x, float y, float z)
{
    const float at[3] = {x, y, z};
    ActivateListAtPosition(ctx, AwVars(ctx)->m_rHitEffectList, at);
}

uint32_t ArmedwalkieSoundLevel(_ScriptState* ctx, uint32_t level, const PerceptionRecord& record)
{
    if (record.m_lKind == HeardFootsteps)
        return level;
    return AwRoomKeeps(ctx, record) ? level : 0u;
}

uint32_t ArmedwalkieFinalLevel(_ScriptState* ctx, uint32_t level, const PerceptionRecord& record)
{
    if (record.m_lKind == SeenTesker && PcVars(ctx)->m_StoredPerception.m_lLevel != 4 &&
        PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)() == AwStatics().savedGuardSuit &&
        PC_NATIVE(Silevelcontrol__Getcurrentteskerweapontemplate)() == AwStatics().savedGuardWeapon)
        return 0;
    return AwRoomKeeps(ctx, record) ? level : 0u;
}

void ArmedwalkieUse(SLibraryRecords& lib)
{
    SArmedwalkieRecords& r = g_Armedwalkie;
    const uint16_t own[] = {MissionProp(kMpRef, 4)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &lib.m_Armed.m_Class, r.m_aProperties,
                         sizeof r.m_aProperties / sizeof r.m_aProperties[0], own, 1);
    r.m_Class.m_lStateSize = lib.m_Armed.m_Class.m_lStateSize;
    for (uint32_t i = 0; i < kArSlots; ++i)
        r.m_apFunctions[i] = lib.m_Armed.m_apFunctions[i];
    r.m_apFunctions[3] = &r.m_EnterIdle;
    r.m_apFunctions[9] = &r.m_AdjustSound;
    r.m_apFunctions[11] = &r.m_AdjustFinal;
    r.m_apFunctions[kAwSlotIsPointInRoom] = &r.m_IsPointInRoom;
    r.m_apFunctions[kAwSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kAwSlotRootEnter] = &r.m_RootEnter;
    for (_STATECONTROLLER* s : {&r.m_Root, &r.m_PickUpWalkie}) {
        s->m_ppFunctions = r.m_apFunctions;
        s->m_lFunctionCount = kAwSlots;
    }
    r.m_PickUpWalkie.m_nClassLevel = r.m_Root.m_nClassLevel;
}

}  // namespace M06
