// The armed bartender: its records in use and what ArmedbartenderUse fills in them, Imports, the
// start with the bar's layout, the routine at the bar (tidying, the glass polish or the counter
// wipe, the serving of a pending request), the readiness check and the class message handler of
// the serving handshake with the guest spot.
#include "scripts/library/civilian/armedbartender.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace {

SArmedbartenderRecords* s_pBartender = nullptr;

_FUNCTIONCONTROLLER BtDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

float Alllevels_Armedbartender_EmptyHook(_ScriptState* ctx);
float Alllevels_Armedbartender_ServeDrinkHook(_ScriptState* ctx);
float Alllevels_Armedbartender_RequestGlass(_ScriptState* ctx);
float Alllevels_Armedbartender_CleanGlassWithCloth(_ScriptState* ctx);
float Alllevels_Armedbartender_PutAwayGlassesAndCloths(_ScriptState* ctx);
float Alllevels_Armedbartender_CheckReadyToServeGuest(_ScriptState* ctx);
float Alllevels_Armedbartender_RunBartenderRoutine(_ScriptState* ctx);
float Alllevels_Armedbartender_CleanTableWithCloth(_ScriptState* ctx);
float Alllevels_Armedbartender_ServeDrinkToGuest(_ScriptState* ctx);
float Alllevels_Armedbartender_SignalGuestTrigger(_ScriptState* ctx);
float Alllevels_Armedbartender_RunBartenderRoutineState_run(_ScriptState* ctx);

void BtFill(SArmedbartenderRecords* r, SArmedRecords* armed)
{
    for (uint32_t i = 0; i < kArSlots; ++i)
        r->m_apFunctions[i] = armed->m_apFunctions[i];
    const uint16_t none = KvFrameSize<KvNoLocals>();
    _FUNCTIONCONTROLLER* own = r->m_aSlots;
    own[0] = BtDesc(&Alllevels_Armedbartender_EmptyHook, none);
    own[1] = BtDesc(&Alllevels_Armedbartender_EmptyHook, none);
    own[2] = BtDesc(&Alllevels_Armedbartender_ServeDrinkHook, KvFrameSize<SBtOptionArgs>());
    own[3] = BtDesc(&Alllevels_Armedbartender_EmptyHook, none);
    own[4] = BtDesc(&Alllevels_Armedbartender_RequestGlass, KvFrameSize<SBtRequestArgs>());
    own[5] = BtDesc(&Alllevels_Armedbartender_CleanGlassWithCloth, none);
    own[6] = BtDesc(&Alllevels_Armedbartender_PutAwayGlassesAndCloths, none);
    own[7] = BtDesc(&Alllevels_Armedbartender_CheckReadyToServeGuest, KvFrameSize<SBtReadyArgs>());
    for (uint32_t slot = kBtFirstOwnSlot; slot < kBtSlots; ++slot)
        r->m_apFunctions[slot] = &own[slot - kBtFirstOwnSlot];
    r->m_RunBartenderRoutine = BtDesc(&Alllevels_Armedbartender_RunBartenderRoutine, none);
    r->m_CleanTableWithCloth = BtDesc(&Alllevels_Armedbartender_CleanTableWithCloth, KvFrameSize<SBtTableLocals>());
    r->m_ServeDrinkToGuest = BtDesc(&Alllevels_Armedbartender_ServeDrinkToGuest, KvFrameSize<SBtRequestArgs>());
    r->m_SignalGuestTrigger = BtDesc(&Alllevels_Armedbartender_SignalGuestTrigger, none);
    const SCvSubclassStateRow rows[kBtStates] = {{&Alllevels_Armedbartender_RunBartenderRoutineState_run, nullptr, nullptr, none}};
    CvFillStateRows(r->m_aStates, rows, kBtStates, r->m_apFunctions, 6, kBtSlots, &r->m_Root);
}

uint8_t& BtFlags(_ScriptState* ctx)
{
    return BtVars(ctx)->m_nBartenderFlags;
}

void BtTellSpot(_ScriptState* ctx, unsigned short id, void* payload)
{
    ScriptSF::SendScriptCommand(BtVars(ctx)->m_rGuestSpot, id, payload, BfOwnGeom(ctx));
}

// Frames first to last of an animation (flags 1, speed 1).
#define KVN_BT_RANGE_(anim, first, last)                                                 \
    BF_ARGS(SBfAnimRangeArgs) = {1, (anim), static_cast<float>(first), static_cast<float>(last), 1.0f, 0}; \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))
#define KVN_BT_HAND_(descriptor, item)                         \
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), (item), 0};        \
    KVN_CALL(descriptor)

_FUNCTIONCONTROLLER* ArmedbartenderRootEnter()
{
    return s_pBartender ? &s_pBartender->m_RootEnter : nullptr;
}

}  // namespace

void BtBarPlacement(const float* p, const float* d, float height, float forward, float side, bool reverse,
                    float* outPosition, float* outDirection)
{
    const float s[3] = {d[2], d[1], -d[0]};
    for (int i = 0; i < 3; ++i) {
        outPosition[i] = p[i] + forward * d[i] + side * s[i];
        outDirection[i] = reverse ? -d[i] : d[i];
    }
    outPosition[1] = height;
}

SArmedbartenderRecords* ArmedbartenderInUse()
{
    return s_pBartender;
}

SArmedbartenderVars* BtVars(_ScriptState* ctx)
{
    return reinterpret_cast<SArmedbartenderVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* BtState(EArmedbartenderState state)
{
    return s_pBartender && state >= 0 && state < kBtStates ? &s_pBartender->m_aStates[state].m_State : nullptr;
}

const char* BtStateName(int state)
{
    static const char* const kNames[kBtStates] = {
#define KVN_ARMEDBARTENDER_STATE_NAME_(n) #n,
        KVN_ARMEDBARTENDER_STATES(KVN_ARMEDBARTENDER_STATE_NAME_)
#undef KVN_ARMEDBARTENDER_STATE_NAME_
    };
    return state >= 0 && state < kBtStates ? kNames[state] : nullptr;
}

void ArmedbartenderUse(SArmedbartenderRecords* records, SArmedRecords* armed)
{
    s_pBartender = records;
    if (!records || !armed)
        return;
    BtFill(records, armed);
    for (uint32_t i = 0; i < kArPlaces; ++i)
        records->m_apPlaces[i] = armed->m_apPlaces[i];
}

void Alllevels_Armedbartender_Initialize() {}

// The armed civilian's properties, then barWaypoint, guestSpot, glass, glassMarker, bottle,
// bottleMarker, tableCloth, glassCloth and drinkType (4 bytes each).
void Alllevels_Armedbartender_Imports(_ScriptState* root)
{
    Alllevels_Armed_Imports(root);
    uint32_t w[9] = {};
    for (uint32_t& x : w)
        ScriptSF::PortScriptInput(&x, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SArmedbartenderVars* v = BtVars(root);
    v->m_rBarWaypoint = w[0];
    v->m_rGuestSpot = w[1];
    v->m_rGlass = w[2];
    v->m_rGlassMarker = w[3];
    v->m_rBottle = w[4];
    v->m_rBottleMarker = w[5];
    v->m_rTableCloth = w[6];
    v->m_rGlassCloth = w[7];
    v->m_lDrinkType = w[8];
}

void Alllevels_Armedbartender_PlaceSubjectRelativeToBarMarker(_ScriptState* ctx, bool reverse, float forward, float side,
                                                              uint32_t subject)
{
    float p[3] = {}, d[3] = {}, own[3] = {}, ownDir[3] = {}, at[3] = {}, facing[3] = {};
    BF_NATIVE(Zgeom__Getposdir)(BtVars(ctx)->m_rBarWaypoint, p, d);
    BF_NATIVE(Zgeom__Getposdir)(subject, own, ownDir);
    BtBarPlacement(p, d, own[1], forward, side, reverse, at, facing);
    BF_NATIVE(Zgeom__Setposdir)(subject, at, facing);
}

void Alllevels_Armedbartender_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars || !s_pBartender) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SArmedbartenderVars* v = BtVars(ctx);
    switch (id) {
    case kScriptMsg_ev_bartenderallready: {
        SBtReadyArgs ready{};
        PcCallSlot<BtCheckReadyToServeGuest>(ctx, ready);
        if (!ready.m_lResult)
            return;
        // A guest spot without a bar guest's script gets no answer: nobody is served.
        const uint32_t spot = ScriptSF::FindScriptStateByRef(v->m_rGuestSpot, "alllevels.useable.useable_barguest");
        _ScriptState* guest = spot ? ScriptSF::GetAlienScriptState(spot) : nullptr;
        if (!guest || !guest->m_pInstanceVars)
            return;
        v->m_rCurrentGuest = reinterpret_cast<const SBtGuestSpotWords*>(guest->m_pInstanceVars)->m_hGuestScript;
        KvHandlerArgs<KvNoLocals> call(&s_pBartender->m_SignalGuestTrigger);
        call.Queue(ctx);
        return;
    }
    case kScriptMsg_evguestleavingbar: v->m_nBartenderFlags &= ~kBtRequestPending; return;
    case kScriptMsg_ev_giveglass: {
        if (!payload || PcVars(ctx)->m_StoredPerception.m_lLevel != 0 || !(v->m_nBartenderFlags & kBtOnDuty))
            return;
        SBtGiveGlassMsg m{};
        std::memcpy(&m, payload, 5);
        KvHandlerArgs<SBtRequestArgs> call(KvFunctionOf<SBtRequestArgs>{BfSlot<BtRequestGlass>(ctx)});
        call->m_lOption = m.m_nOption;
        call->m_rGuest = m.m_rGuest;
        call.Queue(ctx);
        return;
    }
    default: break;
    }
    KvPassToClass(ctx, id, payload);
}

float Alllevels_Armedbartender_root_run(_ScriptState* ctx)
{
    return CvSubclassRootRun<&ArmedbartenderRootEnter>(ctx);
}

float Alllevels_Armedbartender_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pBartender || !ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SArmedbartenderVars* v = BtVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        v->m_nCleanGlassAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Clean_Glass"));
        v->m_nCleanTableAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Clean_Table"));
        v->m_nPourAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Pour_Drink_Normal_Bars"));
        v->m_nStandAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Stand"));
        v->m_rRequestingGuest = 0;
        v->m_rCurrentGuest = 0;
        v->m_nBartenderFlags = static_cast<uint8_t>((v->m_nBartenderFlags & ~(kBtServing | kBtRequestPending)) | kBtOnDuty);
        v->m_Armed.m_Civilian.m_nCivilianFlags |= kCvWarnsTrespassers;
        PcVars(ctx)->m_lPerceptionFlags &= ~kPcIgnoreZones;
        v->m_nRequestOption = 0;
        PcVars(ctx)->m_pIdleState = BtState(kBt_RunBartenderRoutineState);
        Alllevels_Armedbartender_PlaceSubjectRelativeToBarMarker(ctx, false, -50.87f, -32.0f, v->m_rBottle);
        Alllevels_Armedbartender_PlaceSubjectRelativeToBarMarker(ctx, false, -63.0f, -10.0f, v->m_rGlass);
        Alllevels_Armedbartender_PlaceSubjectRelativeToBarMarker(ctx, true, -113.0f, -12.0f, v->m_rGuestSpot);
        BF_NATIVE(Zgeom__Copyobjectposdir)(v->m_rBottleMarker, v->m_rBottle);
        BF_NATIVE(Zgeom__Copyobjectposdir)(v->m_rGlassMarker, v->m_rGlass);
    }
    KVN_RETURN();
    KVN_END();
}

namespace {

float Alllevels_Armedbartender_EmptyHook(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armedbartender_ServeDrinkHook(_ScriptState* ctx)
{
    KVN_BEGIN(SBtOptionArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Slot 187: one request at a time, a second replacing the first.
float Alllevels_Armedbartender_RequestGlass(_ScriptState* ctx)
{
    KVN_BEGIN(SBtRequestArgs, 0);
    {
        SArmedbartenderVars* v = BtVars(ctx);
        v->m_rRequestingGuest = self->m_Locals.m_rGuest;
        v->m_nRequestOption = static_cast<uint8_t>(self->m_Locals.m_lOption);
        v->m_nBartenderFlags |= kBtRequestPending;
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 190: on duty and not serving, glass and bottle on their markers and in nobody's hand, no
// dialogue, tested in that order.
float Alllevels_Armedbartender_CheckReadyToServeGuest(_ScriptState* ctx)
{
    KVN_BEGIN(SBtReadyArgs, 0);
    {
        SArmedbartenderVars* v = BtVars(ctx);
        self->m_Locals.m_lResult =
            (v->m_nBartenderFlags & kBtOnDuty) && !(v->m_nBartenderFlags & kBtServing) &&
            BF_NATIVE(Scene__Getdistancebetweenobjects)(v->m_rGlass, v->m_rGlassMarker) <= kBtOnMarker &&
            BF_NATIVE(Scene__Getdistancebetweenobjects)(v->m_rBottle, v->m_rBottleMarker) <= kBtOnMarker &&
            BF_NATIVE(Item__Getowner)(v->m_rGlass) == 0 && BF_NATIVE(Item__Getowner)(v->m_rBottle) == 0 &&
            BF_NATIVE(Dialog__Isplaying)() == 0;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armedbartender_PutAwayGlassesAndCloths(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (BF_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx)) == BtVars(ctx)->m_rBottle)
        BF_NATIVE(Zgeom__Copyobjectposdir)(BtVars(ctx)->m_rBottle, BtVars(ctx)->m_rBottleMarker);
    if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == BtVars(ctx)->m_rTableCloth) {
        KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rTableCloth);
        BF_NATIVE(Item__Hideitem)(BtVars(ctx)->m_rTableCloth);
    } else if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == BtVars(ctx)->m_rGlassCloth) {
        KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rGlassCloth);
        BF_NATIVE(Item__Hideitem)(BtVars(ctx)->m_rGlassCloth);
    } else if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == BtVars(ctx)->m_rGlass) {
        BF_NATIVE(Zgeom__Copyobjectposdir)(BtVars(ctx)->m_rGlass, BtVars(ctx)->m_rGlassMarker);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 188: frames 0-27, the cloth taken, 28-195, the cloth put away, 196-219.
float Alllevels_Armedbartender_CleanGlassWithCloth(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    KVN_BT_RANGE_(BtVars(ctx)->m_nCleanGlassAnim, 0, 27);
    KVN_BT_HAND_(*BfSlot<HmAttachItemToLeftHand>(ctx), BtVars(ctx)->m_rGlassCloth);
    BF_NATIVE(Item__Showitem)(BtVars(ctx)->m_rGlassCloth);
    KVN_BT_RANGE_(BtVars(ctx)->m_nCleanGlassAnim, 28, 195);
    KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rGlassCloth);
    BF_NATIVE(Item__Hideitem)(BtVars(ctx)->m_rGlassCloth);
    KVN_BT_RANGE_(BtVars(ctx)->m_nCleanGlassAnim, 196, 219);
    KVN_CHECK_TIMEOUT();
    if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) != 0) {
        KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rGlassCloth);
        BF_NATIVE(Item__Hideitem)(BtVars(ctx)->m_rGlassCloth);
    }
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    KVN_RETURN();
    KVN_END();
}

// The counter wiped between the animation's meta keys 0 and 18 (as the animation answers them).
float Alllevels_Armedbartender_CleanTableWithCloth(_ScriptState* ctx)
{
    KVN_BEGIN(SBtTableLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    self->m_Locals.m_iFirstKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), BtVars(ctx)->m_nCleanTableAnim, 0);
    self->m_Locals.m_iSecondKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), BtVars(ctx)->m_nCleanTableAnim, 18);
    KVN_BT_RANGE_(BtVars(ctx)->m_nCleanTableAnim, 0, self->m_Locals.m_iFirstKey);
    BF_NATIVE(Item__Showitem)(BtVars(ctx)->m_rTableCloth);
    KVN_BT_HAND_(*BfSlot<HmAttachItemToLeftHand>(ctx), BtVars(ctx)->m_rTableCloth);
    KVN_BT_RANGE_(BtVars(ctx)->m_nCleanTableAnim, self->m_Locals.m_iFirstKey, self->m_Locals.m_iSecondKey);
    KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rTableCloth);
    BF_NATIVE(Item__Hideitem)(BtVars(ctx)->m_rTableCloth);
    KVN_BT_RANGE_(BtVars(ctx)->m_nCleanTableAnim, self->m_Locals.m_iSecondKey, -1);
    KVN_CHECK_TIMEOUT();
    if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) != 0) {
        KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rTableCloth);
        BF_NATIVE(Item__Hideitem)(BtVars(ctx)->m_rTableCloth);
    }
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armedbartender_ServeDrinkToGuest(_ScriptState* ctx)
{
    KVN_BEGIN(SBtRequestArgs, kBfCallee);
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    KVN_CALL(*BfSlot<BtPutAwayGlassesAndCloths>(ctx));
    BF_ARGS(SBfWaypointArgs) = {BtVars(ctx)->m_rBarWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BtFlags(ctx) |= kBtServing;
    KVN_CALL(*BfSlot<BtGreetGuest>(ctx));
    {
        SBfInterpolatedArgs a{};
        float d[3] = {};
        BF_NATIVE(Zgeom__Getposdir)(BtVars(ctx)->m_rBarWaypoint, a.m_afPosition, d);
        for (int i = 0; i < 3; ++i)
            a.m_afDirection[i] = -d[i];
        PcVars(ctx)->m_lPerceptionFlags &= ~kPcLookAtPerceived;
        a.m_lMode = 1;
        a.m_nAnim = BtVars(ctx)->m_nPourAnim;
        // Frames 0 to 19, the bartender brought onto the bar's place by frame 5; the ranges
        // from 20 on follow.
        a.m_fArrival = 5.0f;
        a.m_fFirst = 0.0f;
        a.m_fLast = 19.0f;
        a.m_fSpeed = 1.0f;
        BF_ARGS(SBfInterpolatedArgs) = a;
    }
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    KVN_BT_HAND_(HumanInUse()->m_AttachItemToRightHand, BtVars(ctx)->m_rBottle);
    KVN_BT_RANGE_(BtVars(ctx)->m_nPourAnim, 20, 34);
    KVN_BT_HAND_(*BfSlot<HmAttachItemToLeftHand>(ctx), BtVars(ctx)->m_rGlass);
    BF_ARGS(SBtOptionArgs) = {self->m_Locals.m_lOption};
    KVN_CALL(*BfSlot<BtServeDrink>(ctx));
    KVN_BT_RANGE_(BtVars(ctx)->m_nPourAnim, 35, 126);
    KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rGlass);
    BF_NATIVE(Zgeom__Copyobjectposdir)(BtVars(ctx)->m_rGlass, BtVars(ctx)->m_rGlassMarker);
    KVN_BT_RANGE_(BtVars(ctx)->m_nPourAnim, 126, 148);
    KVN_BT_HAND_(HumanEverydayInUse()->m_DetachItemFromRightHand, BtVars(ctx)->m_rBottle);
    BF_NATIVE(Zgeom__Copyobjectposdir)(BtVars(ctx)->m_rBottle, BtVars(ctx)->m_rBottleMarker);
    KVN_BT_RANGE_(BtVars(ctx)->m_nPourAnim, 148, 180);
    {
        SBtTakeDrinkMsg m{BtVars(ctx)->m_rGlass, BtVars(ctx)->m_rGlassMarker, BtVars(ctx)->m_lDrinkType};
        BtTellSpot(ctx, kScriptMsg_ev_takedrink, &m);
    }
    KVN_CHECK_TIMEOUT();
    PcVars(ctx)->m_lPerceptionFlags |= kPcLookAtPerceived;
    BF_ARGS(SBfAnimArgs) = {1, BtVars(ctx)->m_nStandAnim, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BtFlags(ctx) &= ~(kBtServing | kBtRequestPending);
    KVN_CHECK_TIMEOUT();
    if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) != 0) {
        KVN_BT_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), BtVars(ctx)->m_rGlass);
        BF_NATIVE(Zgeom__Copyobjectposdir)(BtVars(ctx)->m_rGlass, BtVars(ctx)->m_rGlassMarker);
    }
    if (BF_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx)) != 0) {
        KVN_BT_HAND_(HumanEverydayInUse()->m_DetachItemFromRightHand, BtVars(ctx)->m_rBottle);
        BF_NATIVE(Zgeom__Copyobjectposdir)(BtVars(ctx)->m_rBottle, BtVars(ctx)->m_rBottleMarker);
    }
    KVN_CALL(*BfSlot<BtFinishServing>(ctx));
    BtFlags(ctx) &= ~(kBtServing | kBtRequestPending);
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    PcVars(ctx)->m_lPerceptionFlags |= kPcLookAtPerceived;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armedbartender_SignalGuestTrigger(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BtF186>(ctx));
    BtTellSpot(ctx, kScriptMsg_ev_bartenderallready, nullptr);
    KVN_CHECK_TIMEOUT();
    KVN_RETURN();
    KVN_END();
}

// One cycle: back to the bar, tidied up, a request looked for before and after the cleaning.
float Alllevels_Armedbartender_RunBartenderRoutine(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BtVars(ctx)->m_rCurrentGuest = 0;
    BF_ARGS(SBfWaypointArgs) = {BtVars(ctx)->m_rBarWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, BtVars(ctx)->m_rBarWaypoint, 0};
    KVN_CALL(*BfSlot<HmCopyActorToReference>(ctx));
    KVN_CALL(*BfSlot<BtPutAwayGlassesAndCloths>(ctx));
    if (BtFlags(ctx) & kBtRequestPending) {
        BF_ARGS(SBtRequestArgs) = {BtVars(ctx)->m_nRequestOption, BtVars(ctx)->m_rRequestingGuest};
        KVN_CALL(s_pBartender->m_ServeDrinkToGuest);
    }
    if (BF_NATIVE(Engine__Random)() < kBtPolishChance) {
        KVN_CALL(*BfSlot<BtCleanGlassWithCloth>(ctx));
    } else {
        KVN_CALL(s_pBartender->m_CleanTableWithCloth);
    }
    if (BtFlags(ctx) & kBtRequestPending) {
        BF_ARGS(SBtRequestArgs) = {BtVars(ctx)->m_nRequestOption, BtVars(ctx)->m_rRequestingGuest};
        KVN_CALL(s_pBartender->m_ServeDrinkToGuest);
    }
    BF_ARGS(SBfAnimArgs) = {1, BtVars(ctx)->m_nStandAnim, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armedbartender_RunBartenderRoutineState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    while (true) {
        KVN_CALL(s_pBartender->m_RunBartenderRoutine);
        KVN_CHECK_TIMEOUT();
        // A cycle whose walks and animations all end at once would spin within the run.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

}  // namespace
