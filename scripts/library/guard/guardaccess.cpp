// The guard's access denials: the warnings it speaks, DenyAccess (a visitor the frisk box turned
// away) and CheckAndDenyAccess (a visitor in the wrong clothes), and the speech slots they and
// the frisk use.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanslots.h"

namespace {

// The three zero and null members are the same for each descriptor built here; only the code and
// its frame size differ.
_FUNCTIONCONTROLLER GdAccessDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Returns a reference into the instance variables, so one shared body can read and advance either
// count. The two counts stay independent: a clothing denial does not move the other sequence on.
int8_t& GdDenyCounter(_ScriptState* ctx, bool cloth)
{
    SGuardVars* v = GdVars(ctx);
    return cloth ? v->m_cClothDenyCount : v->m_cDenyAccessCount;
}

void GdSpeak(_ScriptState* ctx, int32_t speech, int32_t x = 0)
{
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), speech, x);
}

// Indexed by the denial count minus one, so the count must be checked to lie in 1 to 3 first.
const char* const kGdDenyAnims[3] = {"/AI/Deny_Access_01", "/AI/Deny_Access_02", "/AI/Deny_Access_03"};

float GdSayFriskStart(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdSpeak(ctx, 23);
    KVN_RETURN();
    KVN_END();
}

float GdSayFriskOk(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdSpeak(ctx, 26);
    KVN_RETURN();
    KVN_END();
}

float GdSayFriskConfiscate(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdSpeak(ctx, 25);
    KVN_RETURN();
    KVN_END();
}

float GdSayAttackingPain(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdSpeak(ctx, 27, 4);
    KVN_RETURN();
    KVN_END();
}

// The follow's warning passes its count before raising it, so successive warnings arrive as 0, 1
// and 2 and give speeches 54, 52 and 53.
float GdSayWontStandStill(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    GdSpeak(ctx, GdFriskWontStandStillSpeech(self->m_Locals.m_iCount));
    KVN_RETURN();
    KVN_END();
}

// Any count other than 1 or 2, zero included, falls through to speech 51.
float GdSayWithGun(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    GdSpeak(ctx, self->m_Locals.m_iCount == 1 ? 49 : self->m_Locals.m_iCount == 2 ? 50 : 51);
    KVN_RETURN();
    KVN_END();
}

float GdSayWithGunAggressive(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    GdSpeak(ctx, self->m_Locals.m_iCount == 1 ? 55 : 56);
    KVN_RETURN();
    KVN_END();
}

float GdSayTrespass(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    GdSpeak(ctx, GdTrespassWarningSpeech(self->m_Locals.m_iCount));
    KVN_RETURN();
    KVN_END();
}

// The default answer to whether the cloth check should hold back its spoken warning. It is reached
// through slot 194, so a class that overrides the slot can answer otherwise.
float GdAnswerNo(_ScriptState* ctx)
{
    KVN_BEGIN(SGdAnswerArgs, 0);
    self->m_Locals.m_lResult = 0;
    KVN_RETURN();
    KVN_END();
}

// Both denials: the event camera, the warning of the step (the cloth check asks first), the
// animation of the step, the next step, idle.
float GdDenyAccessAs(_ScriptState* ctx, bool cloth)
{
    KVN_BEGIN(SCvGeomArgs, kBfCallee);
    // An actor already in the event camera does not start it again.
    if (!(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera)) {
        BF_ARGS(SBfEventCameraArgs) = {1, 3.0f, 0, BfOwnGeom(ctx), 4, 0, 0};
        KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    }
    if (cloth) {
        BF_ARGS(SGdAnswerArgs) = {0};
        KVN_CALL(*BfSlot<GdShouldDenyAccess>(ctx));
    }
    // The answer is tested only for the cloth check, since the plain denial never asks for one. It
    // silences the speech alone: the animation and the step to the next count still follow.
    if (GdDenyCounter(ctx, cloth) >= 1 && GdDenyCounter(ctx, cloth) <= 3 && !(cloth && BF_ARGS(SGdAnswerArgs).m_lResult)) {
        BF_ARGS(SGdCountArgs) = {GdDenyCounter(ctx, cloth)};
        KVN_CALL(*BfSlot<GdSpeakTrespassWarning>(ctx));
    }
    // At count 0 there is neither speech nor gesture, only the advance to 1. Count 2, for example,
    // speaks 36, plays the second animation and leaves 3.
    if (GdDenyCounter(ctx, cloth) >= 1 && GdDenyCounter(ctx, cloth) <= 3) {
        BF_ARGS(SBfAnimArgs) = {1,
                                static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx),
                                                                              kGdDenyAnims[GdDenyCounter(ctx, cloth) - 1])),
                                0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    // Advanced only after the speech and animation calls, because both are chosen from the current
    // count.
    GdDenyCounter(ctx, cloth) = GdNextDenyCount(GdDenyCounter(ctx, cloth));
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_RETURN();
    KVN_END();
}

}  // namespace

int32_t GdTrespassWarningSpeech(int32_t count)
{
    return count == 1 ? 37 : count == 2 ? 36 : 35;
}

int32_t GdFriskWontStandStillSpeech(int32_t count)
{
    return count == 1 ? 52 : count == 2 ? 53 : 54;
}

// Anything from 3 up wraps to 0, so the increment cannot overflow the int8_t.
int8_t GdNextDenyCount(int8_t count)
{
    return count >= 3 ? 0 : static_cast<int8_t>(count + 1);
}

float Alllevels_Guard_DenyAccess(_ScriptState* ctx)
{
    return GdDenyAccessAs(ctx, false);
}

float Alllevels_Guard_CheckAndDenyAccess(_ScriptState* ctx)
{
    return GdDenyAccessAs(ctx, true);
}

// Each frame size must match the locals type that the function names in KVN_BEGIN.
void GuardFillAccessSlots(SGuardRecords* r)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const uint16_t count = KvFrameSize<SGdCountArgs>();
    const uint16_t answer = KvFrameSize<SGdAnswerArgs>();
    const uint16_t geom = KvFrameSize<SCvGeomArgs>();
    const struct {
        uint32_t m_lSlot;
        ScriptFunction m_pCode;
        uint16_t m_nFrame;
    } rows[] = {
        {186, &GdSayWontStandStill, count},      {187, &GdSayFriskStart, none},
        {188, &GdSayFriskOk, none},              {189, &GdSayFriskConfiscate, none},
        {190, &GdSayAttackingPain, none},        {191, &GdSayWithGun, count},
        {192, &GdSayWithGunAggressive, count},   {193, &GdSayTrespass, count},
        {194, &GdAnswerNo, answer},                {203, &Alllevels_Guard_DenyAccess, geom},
    };
    // The array starts at slot 181, so slot 186 lands at index 5 and slot 203 at index 22.
    for (const auto& row : rows)
        r->m_aSlots[row.m_lSlot - kGdFirstOwnSlot] = GdAccessDesc(row.m_pCode, row.m_nFrame);
    // This one has no slot number and goes into a record field of its own.
    r->m_CheckAndDenyAccess = GdAccessDesc(&Alllevels_Guard_CheckAndDenyAccess, geom);
}
