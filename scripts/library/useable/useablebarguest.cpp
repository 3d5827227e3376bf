// Barguest: the guest spot at a bar. The guest's use announces it to the bartender, waits for
// the bartender's readiness, asks for a glass and waits for the drink; the spot's own thread
// takes the drink in TakeDrinkState when the bartender says where the glass stands, driving the
// guest by alien calls while the guest waits inside the use.
#include "scripts/library/civilian/armedbartender.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/useable/useablecalls.h"

#include "script/scriptmsgids.h"

#include <cstddef>
#include <cstring>

// The bartender reads the spot's words through its own view of them.
static_assert(offsetof(SUseBarguestVars, m_hGuestScript) == offsetof(SBtGuestSpotWords, m_hGuestScript));
static_assert(offsetof(SUseBarguestVars, m_rGlassMarker) == offsetof(SBtGuestSpotWords, m_rGlassMarker));
static_assert(offsetof(SUseBarguestVars, m_lDrinkType) == offsetof(SBtGuestSpotWords, m_lDrinkType));
static_assert(sizeof(SUseBarguestVars) == sizeof(SBtGuestSpotWords));

namespace {

// The waits of a use: for the bartender, then for the drink, each given up after 40 s.
constexpr float kBarWaitLimit = 40.0f;
constexpr float kBarReadyCheck = 0.2f;
constexpr float kBarDrinkCheck = 0.1f;
constexpr float kBarBeforeAsking = 3.0f;
// Where a use stands (its m_iPhase): nothing told to the bartender yet, waiting, past the waits.
constexpr int32_t kBarNotAnnounced = -1;
constexpr int32_t kBarWaiting = 0;
constexpr int32_t kBarPastWaiting = 8;
constexpr uint8_t kBarNoGlassOption = 0xFF;

using BarGuestLeaving = KvSlot<8, SUseUserArgs>;

struct SBarTakeLocals {
    uint32_t m_rGuest;
};
static_assert(KvFrameSize<SBarTakeLocals>() <= kUseTakeDrinkFrame);

SUseBarguestVars* BarVars(_ScriptState* ctx)
{
    return reinterpret_cast<SUseBarguestVars*>(ctx->m_pInstanceVars);
}

_FUNCTIONCONTROLLER* BarSlot(_ScriptState* ctx, uint32_t slot)
{
    return ctx->m_ppFunctions ? ctx->m_ppFunctions[slot] : nullptr;
}

_FUNCTIONCONTROLLER* GuestSlot(uint32_t guest, uint32_t slot)
{
    return ScriptSF::GetAlienVirtualTableEntry(guest, static_cast<int>(4 * slot));
}

_FUNCTIONCONTROLLER* GuestPickUpDrink()
{
    return HumanEverydayInUse() ? &HumanEverydayInUse()->m_PickUpDrinkWithLeftHand : nullptr;
}

uint32_t GuestGeom(uint32_t guest)
{
    _ScriptState* state = guest ? ScriptSF::GetAlienScriptState(guest) : nullptr;
    return state ? state->m_rGeom : 0;
}

int16_t BarStand()
{
    return BasefuncInUse() ? BasefuncInUse()->m_Statics.m_nAnimStandRelaxed : 0;
}

_STATECONTROLLER* BarWaitForDrink()
{
    return UseBarguestInUse() ? &UseBarguestInUse()->m_Use.m_Idle : nullptr;
}

// The stand played onto the spot: the guest ends exactly on the point, facing its way.
SBfInterpolatedArgs BarStandOnSpot(_ScriptState* ctx)
{
    SBfInterpolatedArgs a{};
    USE_NATIVE(Zgeom__Getposdir)(ctx->m_rGeom, a.m_afPosition, a.m_afDirection);
    USE_NATIVE(Math__Vneg)(a.m_afDirection);
    a.m_lMode = 1;
    a.m_nAnim = BarStand();
    a.m_fArrival = 5.0f;
    a.m_fFirst = 0.0f;
    a.m_fLast = 5.0f;
    a.m_fSpeed = 1.0f;
    return a;
}

// Look at perceived things (perceptionFlags bit 12) on or off for the guest.
void BarGuestLooks(uint32_t guest, bool on)
{
    if (_ScriptState* state = guest ? ScriptSF::GetAlienScriptState(guest) : nullptr) {
        uint32_t& flags = PcVars(state)->m_lPerceptionFlags;
        flags = on ? (flags | kPcLookAtPerceived) : (flags & ~kPcLookAtPerceived);
    }
}

// What a broken-off drink leaves: a glass still in the guest's left hand taken off it (as the
// guest's DetachItemFromLeftHand does) and the glass back on its marker.
void BarPutGlassBack(_ScriptState* ctx, uint32_t guestGeom)
{
    const SUseBarguestVars* v = BarVars(ctx);
    if (!guestGeom || !USE_NATIVE(Item__Getlhanditem)(guestGeom))
        return;
    if (USE_NATIVE(Item__Getowner)(v->m_rGlass) == guestGeom && USE_NATIVE(Item__Detachlhand)(guestGeom, v->m_rGlass))
        USE_NATIVE(Item__Setowner)(0, v->m_rGlass);
    USE_NATIVE(Zgeom__Copyobjectposdir)(v->m_rGlass, v->m_rGlassMarker);
}

void BarTellBartender(_ScriptState* ctx, unsigned short id, void* payload)
{
    ScriptSF::SendScriptCommand(BarVars(ctx)->m_rBartender, id, payload, ctx->m_rGeom);
}

}  // namespace

// Slots 7 GuestArrived and 8 GuestLeaving: hooks of level subclasses.
float Alllevels_Useable_Useable_Barguest_GuestHook(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Slot 10: no glass option of its own.
float Alllevels_Useable_Useable_Barguest_ChooseGlassOption(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    self->m_Locals.m_lResult = kBarNoGlassOption;
    KVN_RETURN();
    KVN_END();
}

// Slot 9: the stand onto the spot, then the drink of the glass's kind over the upper body.
float Alllevels_Useable_Useable_Barguest_PlayDrinkAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, kUseCallee);
    if (SUseBarguestRecords* r = UseBarguestInUse()) {
        const uint32_t type = BarVars(ctx)->m_lDrinkType;
        const char* name = type == 0   ? "/Eat_Drink/UB_Drink_Drink"
                           : type == 1 ? "/Eat_Drink/UB_Drink_Champagne"
                                       : "/Eat_Drink/UB_Stand_Drink";
        r->savedAnim_Eat_Drink_UB_Drink_Drink = UseResolve(GuestGeom(self->m_Locals.m_rUser), name);
    }
    USE_CALL_IN(self->m_Locals.m_rUser, GuestSlot(self->m_Locals.m_rUser, BfPlayInterpolatedAnimationAndWait::kIndex),
                SBfInterpolatedArgs, BarStandOnSpot(ctx));
    USE_CALL_IN(self->m_Locals.m_rUser, GuestSlot(self->m_Locals.m_rUser, BfPlayScriptUbAnimationAndWait::kIndex),
                SBfUbArgs, UseBarguestInUse() ? UseBarguestInUse()->savedAnim_Eat_Drink_UB_Drink_Drink : int16_t{0}, 0u);
    KVN_RETURN();
    KVN_END();
}

// WaitForDrinkState: the bartender's readiness noted; the glass's place taken while a guest is
// recorded, and the drink taken in TakeDrinkState.
void Alllevels_Useable_Useable_Barguest_WaitForDrinkState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    SUseBarguestVars* v = ctx && ctx->m_pInstanceVars ? BarVars(ctx) : nullptr;
    switch (id) {
    case kScriptMsg_ev_bartenderallready:
        if (v)
            v->m_lUseFlags |= kBarBartenderReady;
        return;
    case kScriptMsg_ev_takedrink:
        if (v && v->m_hGuestScript && payload && UseBarguestInUse()) {
            SBtTakeDrinkMsg m{};
            std::memcpy(&m, payload, sizeof m);
            v->m_rGlass = m.m_rGlass;
            v->m_rGlassMarker = m.m_rGlassMarker;
            v->m_lDrinkType = m.m_lDrinkType;
            KvHandlerChangeState(ctx, &UseBarguestInUse()->m_TakeDrink);
        }
        return;
    default: break;
    }
    KvPassOn(ctx, BarWaitForDrink(), id, payload);
}

// TakeDrinkState: 2625 (the use ended) back to waiting.
void Alllevels_Useable_Useable_Barguest_TakeDrinkState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evswitchtoidle && BarWaitForDrink()) {
        KvHandlerChangeState(ctx, BarWaitForDrink());
        return;
    }
    KvPassOn(ctx, UseBarguestInUse() ? &UseBarguestInUse()->m_TakeDrink : nullptr, id, payload);
}

float Alllevels_Useable_Useable_Barguest_TakeDrinkState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BarGuestLooks(BarVars(ctx)->m_hGuestScript, false);
    KVN_RETURN();
    KVN_END();
}

// The guest steps onto the spot, picks the glass up, drinks and puts it back on its marker.
float Alllevels_Useable_Useable_Barguest_TakeDrinkState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBarTakeLocals, kUseCallee);
    self->m_Locals.m_rGuest = BarVars(ctx)->m_hGuestScript;
    // No guest recorded (any more): back to waiting.
    if (!self->m_Locals.m_rGuest) {
        KVN_CHANGE_STATE(BarWaitForDrink());
    }
    if (!BarVars(ctx)->m_rGlass) {
        USE_CALL_IN(self->m_Locals.m_rGuest, GuestSlot(self->m_Locals.m_rGuest, BfPlayAnimationSegmentAndWait::kIndex),
                    SBfAnimArgs, 1u, BarStand(), 0u);
        BarVars(ctx)->m_lUseFlags |= kBarDrinkDone;
        KVN_CHANGE_STATE(BarWaitForDrink());
    }
    USE_NATIVE(Ztk3Actor__Lockubanim)(GuestGeom(self->m_Locals.m_rGuest), 0);
    USE_CALL_IN(self->m_Locals.m_rGuest, GuestSlot(self->m_Locals.m_rGuest, BfPlayInterpolatedAnimationAndWait::kIndex),
                SBfInterpolatedArgs, BarStandOnSpot(ctx));
    USE_CALL_IN(self->m_Locals.m_rGuest, GuestPickUpDrink(), SHmDrinkPickUpArgs, BarVars(ctx)->m_rGlass,
                BarVars(ctx)->m_lDrinkType == 0 ? 1u : 0u, 0u, 0);
    if (UseFit(ctx, &self->m_Header, BarSlot(ctx, 9))) {
        USE_ARGS(SUseUserArgs) = {self->m_Locals.m_rGuest, 0u};
        KVN_CALL(*BarSlot(ctx, 9));
    }
    USE_CALL_IN(self->m_Locals.m_rGuest, GuestSlot(self->m_Locals.m_rGuest, HmPutDownDrinkFromLeftHand::kIndex),
                SHmDrinkPutDownArgs, 1u, BarVars(ctx)->m_lDrinkType == 0 ? 1u : 0u, BarVars(ctx)->m_rGlass,
                BarVars(ctx)->m_rGlassMarker, 0);
    USE_NATIVE(Ztk3Actor__Lockubanim)(GuestGeom(self->m_Locals.m_rGuest), 1);
    BarVars(ctx)->m_lUseFlags |= kBarDrinkDone;
    KVN_CHANGE_STATE(BarWaitForDrink());
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Also when the drink is broken off: the guest looks about again, its upper body is locked and
// a glass still in its hand goes back on the marker.
float Alllevels_Useable_Useable_Barguest_TakeDrinkState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (const uint32_t guest = BarVars(ctx)->m_hGuestScript) {
        const uint32_t geom = GuestGeom(guest);
        BarGuestLooks(guest, true);
        USE_NATIVE(Ztk3Actor__Lockubanim)(geom, 1);
        BarPutGlassBack(ctx, geom);
    }
    KVN_RETURN();
    KVN_END();
}

// In the guest's thread. The clean-up step takes the guest's leave: a use broken off (or given
// up) while waiting puts a glass still held back on its marker and withdraws the request; every
// use ends with the point free, no guest recorded and 2625 to the spot's own script.
float Alllevels_Useable_Useable_Barguest_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    self->m_Locals.m_Use.m_iPhase = kBarNotAnnounced;
    USE_FETCH_USER();
    // Only a person is served; any other user gives up a point it holds alone and leaves.
    if (!UseUserIsHuman(self->m_Locals)) {
        if (!BarVars(ctx)->m_hGuestScript)
            UseReleaseNow(ctx);
        KVN_RETURN();
    }
    if (UseFit(ctx, &self->m_Header, BarSlot(ctx, 7))) {
        USE_ARGS(SUseUserArgs) = {self->m_Locals.m_Use.m_Args.m_rUser, 0u};
        KVN_CALL(*BarSlot(ctx, 7));
    }
    {
        SUseBarguestVars* v = BarVars(ctx);
        v->m_hGuestScript = self->m_Locals.m_Use.m_Args.m_rUser;
        v->m_lUseFlags &= ~kBarBartenderReady;
        self->m_Locals.m_Use.m_iPhase = kBarWaiting;
        BarTellBartender(ctx, kScriptMsg_ev_bartenderallready, nullptr);
    }
    USE_TURN_USER();
    if (_ScriptState* user = UseUser(self->m_Locals))
        Alllevels_Basefunc_StartAnimationSegment(user, 5u, BarStand());
    self->m_Locals.m_Use.m_fEnd = USE_NATIVE(Engine__Gettime)() + kBarWaitLimit;
    while (!(BarVars(ctx)->m_lUseFlags & (kBarDrinkDone | kBarBartenderReady))) {
        if (USE_NATIVE(Engine__Gettime)() >= self->m_Locals.m_Use.m_fEnd)
            goto use_cleanup;
        KVN_SLEEP(kBarReadyCheck);
    }
    KVN_SLEEP(kBarBeforeAsking);
    self->m_Locals.m_Use.m_lPicked = kBarNoGlassOption;
    if (UseFit(ctx, &self->m_Header, BarSlot(ctx, 10))) {
        USE_ARGS(SUseUserArgs) = {self->m_Locals.m_Use.m_Args.m_rUser, 0u};
        KVN_CALL(*BarSlot(ctx, 10));
        self->m_Locals.m_Use.m_lPicked = USE_ARGS(SUseUserArgs).m_lResult & 0xFFu;
    }
    {
        // The guest's geom, the option byte, the rest of the 8 bytes clear.
        uint8_t m[8] = {};
        const uint32_t guest = UseUserGeom(self->m_Locals);
        std::memcpy(m, &guest, 4);
        m[4] = static_cast<uint8_t>(self->m_Locals.m_Use.m_lPicked);
        BarTellBartender(ctx, kScriptMsg_ev_giveglass, m);
    }
    self->m_Locals.m_Use.m_fEnd = USE_NATIVE(Engine__Gettime)() + kBarWaitLimit;
    while (!(BarVars(ctx)->m_lUseFlags & kBarDrinkDone) && USE_NATIVE(Engine__Gettime)() < self->m_Locals.m_Use.m_fEnd) {
        KVN_SLEEP(kBarDrinkCheck);
    }
    self->m_Locals.m_Use.m_iPhase = kBarPastWaiting;
    USE_CLEANUP();
    {
        SUseUserArgs leaving{self->m_Locals.m_Use.m_Args.m_rUser, 0u};
        PcCallSlot<BarGuestLeaving>(ctx, leaving);
        const uint32_t geom = UseUserGeom(self->m_Locals);
        BarGuestLooks(self->m_Locals.m_Use.m_Args.m_rUser, true);
        USE_NATIVE(Ztk3Actor__Lockubanim)(geom, 1);
        SUseBarguestVars* v = BarVars(ctx);
        v->m_lUseFlags &= ~kBarDrinkDone;
        if (self->m_Locals.m_Use.m_iPhase == kBarWaiting) {
            BarPutGlassBack(ctx, geom);
            BarTellBartender(ctx, kScriptMsg_evguestleavingbar, nullptr);
        }
        v->m_lUseFlags &= ~kBarReserved;
        v->m_hGuestScript = 0;
        USE_NATIVE(Zusepoint__Unlock)(ctx->m_rGeom);
        ScriptSF::SendScriptCommand(ctx->m_rGeom, kScriptMsg_evswitchtoidle, nullptr, ctx->m_rGeom);
    }
    KVN_RETURN();
    KVN_END();
}
