// Talk: two named partners meet at a pair of points facing each other, 120 apart: the first at
// the use point, the second at the partner point placed behind it. When the second arrives while
// the first is still there, the first opens the dialogue; each stays talkDuration seconds.
// Nothing is locked: the point only accepts its two partners.
#include "scripts/library/useable/useablecalls.h"

#include "engine/script/scriptruntime.h"

namespace {

SUseTalkVars* TalkVars(_ScriptState* ctx)
{
    return reinterpret_cast<SUseTalkVars*>(ctx->m_pInstanceVars);
}

uint32_t TalkGeomOf(uint32_t script)
{
    const _ScriptState* s = ScriptSF::GetAlienScriptState(script);
    return s ? s->m_rGeom : 0;
}

}  // namespace

// The partner point at the use point's place 120 back along its direction, facing the other way.
void Alllevels_Useable_Useable_Talk_PlacePartnerPoint(_ScriptState* ctx)
{
    const uint32_t partner = TalkVars(ctx)->m_rPartnerPoint;
    if (!partner)
        return;
    float position[3] = {};
    float direction[3] = {};
    float back[3] = {};
    float place[3] = {};
    USE_NATIVE(Zgeom__Getposdir)(ctx->m_rGeom, position, direction);
    USE_NATIVE(Zgeom__Setposition)(partner, 0.0f, 0.0f, 0.0f);
    USE_NATIVE(Math__Vcpy)(back, direction);
    USE_NATIVE(Math__Vscalar)(back, back, -120.0f);
    USE_NATIVE(Math__Vadd)(place, position, back);
    USE_NATIVE(Math__Vneg)(direction);
    USE_NATIVE(Zgeom__Setposdir)(partner, place, direction);
}

float Alllevels_Useable_Useable_Talk_F4(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Useable_Useable_Talk_PlacePartnerPoint(ctx);
    KVN_RETURN();
    KVN_END();
}

// Slot 0: the point moved and the partner point placed; only the two partners are accepted.
float Alllevels_Useable_Useable_Talk_TryReserveUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    USE_NATIVE(Zusepoint__Relocate)(ctx->m_rGeom);
    Alllevels_Useable_Useable_Talk_PlacePartnerPoint(ctx);
    {
        const uint32_t geom = TalkGeomOf(self->m_Locals.m_rUser);
        const SUseTalkVars* v = TalkVars(ctx);
        self->m_Locals.m_lResult = geom && (geom == v->m_rFirstPartner || geom == v->m_rSecondPartner);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 3: each partner's own point; any other geom's answer is left as the caller set it.
float Alllevels_Useable_Useable_Talk_GetUseableObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseObjectArgs, 0);
    {
        const SUseTalkVars* v = TalkVars(ctx);
        if (self->m_Locals.m_rUser && self->m_Locals.m_rUser == v->m_rFirstPartner)
            self->m_Locals.m_lResult = ctx->m_rGeom;
        else if (self->m_Locals.m_rUser && self->m_Locals.m_rUser == v->m_rSecondPartner)
            self->m_Locals.m_lResult = v->m_rPartnerPoint;
    }
    KVN_RETURN();
    KVN_END();
}

// Any use that ends, also one broken off, clears both arrival bits: a partner who comes after
// the other has left starts no dialogue.
float Alllevels_Useable_Useable_Talk_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseTalkFrame, kUseCallee);
    USE_FETCH_USER();
    {
        SUseTalkVars* v = TalkVars(ctx);
        const uint32_t geom = UseUserGeom(self->m_Locals);
        if (geom && geom == v->m_rFirstPartner)
            v->m_lUseFlags |= kTalkFirstArrived;
        if (geom && geom == v->m_rSecondPartner)
            v->m_lUseFlags |= kTalkSecondArrived;
        self->m_Locals.m_rFirst = 0;
        self->m_Locals.m_rSecond = 0;
        if ((v->m_lUseFlags & (kTalkFirstArrived | kTalkSecondArrived)) == (kTalkFirstArrived | kTalkSecondArrived)) {
            self->m_Locals.m_rFirst = ScriptSF::FindScriptStateByRef(v->m_rFirstPartner, "alllevels.human");
            self->m_Locals.m_rSecond = ScriptSF::FindScriptStateByRef(v->m_rSecondPartner, "alllevels.human");
        }
    }
    if (self->m_Locals.m_rFirst && self->m_Locals.m_rSecond) {
        USE_CALL_IN(self->m_Locals.m_rFirst,
                    ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_rFirst, static_cast<int>(4 * HmStartDialogue::kIndex)),
                    SHmDialogueArgs, 1u, TalkVars(ctx)->m_pDialogueKey, TalkVars(ctx)->m_pFirstPartnerLines,
                    TalkVars(ctx)->m_pSecondPartnerLines, self->m_Locals.m_rSecond, 0u, 0u);
    }
    USE_TURN_USER();
    self->m_Locals.m_Use.m_fEnd = USE_NATIVE(Engine__Gettime)() + TalkVars(ctx)->m_fTalkDuration;
    while (USE_NATIVE(Engine__Gettime)() < self->m_Locals.m_Use.m_fEnd) {
        KVN_SLEEP(0.2f);
    }
    KVN_CLEANUP();
    USE_NATIVE(Zusepoint__Unlock)(ctx->m_rGeom);
    TalkVars(ctx)->m_lUseFlags &= ~(kTalkFirstArrived | kTalkSecondArrived);
    KVN_RETURN();
    KVN_END();
}
