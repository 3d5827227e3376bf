// The boid base class: the records in use, Initialize (the player's geom), the root, the class
// handler of the animation ends and the four animation functions.
#include "scripts/library/animals/baseboid.h"

#include "script/scriptmsgids.h"

#include <cstring>

namespace {

// Null until BaseboidUse runs. BaseboidTesker and Initialize allow for that, but BaseboidInUse
// hands the pointer out as it is, so code that dereferences its result needs the records in use
// first.
SBaseboidRecords* s_pBaseboid = nullptr;

// Starts the secondary animation with the result of its start: 0 (none) returns at once.
void BbStartSecondary(_ScriptState* ctx, uint32_t started)
{
    SBaseboidVars* v = BaseboidVars(ctx);
    v->m_iSecondaryAnimId = static_cast<int32_t>(started);
}

// Has to run before each secondary start: an ended bit left by the previous animation, or set by
// RootEnter, would make the new wait finish at once.
void BbClearSecondary(_ScriptState* ctx)
{
    SBaseboidVars* v = BaseboidVars(ctx);
    v->m_iSecondaryAnimId = 0;
    v->m_lAnimEndFlags &= ~kBbSecondaryEnded;
}

// Waiting takes a started animation, no end noticed yet and a context that may wait. Inside a
// message handler this is false from the start, so the UntilDone functions return while their
// animation still plays.
bool BbSecondaryPending(_ScriptState* ctx)
{
    const SBaseboidVars* v = BaseboidVars(ctx);
    return v->m_iSecondaryAnimId != 0 && !(v->m_lAnimEndFlags & kBbSecondaryEnded) && !BbCannotWait(ctx);
}

}  // namespace

void BaseboidUse(SBaseboidRecords* records)
{
    s_pBaseboid = records;
}

SBaseboidRecords* BaseboidInUse()
{
    return s_pBaseboid;
}

SBaseboidVars* BaseboidVars(_ScriptState* ctx)
{
    // The cast also holds for derived classes, because SBirdVars and SAlligatorVars both place
    // their SBaseboidVars first.
    return reinterpret_cast<SBaseboidVars*>(ctx->m_pInstanceVars);
}

uint32_t BaseboidTesker()
{
    return s_pBaseboid ? s_pBaseboid->m_Statics.m_rTesker : 0;
}

// Every attach asks for the player's geom (a restore writes the saved one over it afterwards).
void Alllevels_Baseboid_Initialize()
{
    if (s_pBaseboid)
        s_pBaseboid->m_Statics.m_rTesker = BB_NATIVE(Silevelcontrol__Gettesker)();
}

// An end names the primary animation first; an id that is neither is ignored.
void Alllevels_Baseboid_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_lnkanimend || !ctx || !ctx->m_pInstanceVars || !payload) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    int32_t anim = 0;
    // The payload is untyped, so its first four bytes are copied out rather than read through a
    // cast pointer.
    std::memcpy(&anim, payload, 4);
    SBaseboidVars* v = BaseboidVars(ctx);
    // With primary 7 and secondary 9, an end of 9 turns flags 0 into 2, and BbSecondaryPending is
    // then false at its next test.
    if (anim == v->m_iPrimaryAnimId)
        v->m_lAnimEndFlags |= kBbPrimaryEnded;
    else if (anim == v->m_iSecondaryAnimId)
        v->m_lAnimEndFlags |= kBbSecondaryEnded;
}

void Alllevels_Baseboid_RootEnter(_ScriptState* ctx)
{
    // Marks the secondary slot as idle at the start and leaves the primary bit as it was.
    if (ctx && ctx->m_pInstanceVars)
        BaseboidVars(ctx)->m_lAnimEndFlags |= kBbSecondaryEnded;
}

// A plain boid starts and ends.
float Alllevels_Baseboid_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    Alllevels_Baseboid_RootEnter(ctx);
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

void Alllevels_Baseboid_PlayPrimaryAnimationSegment(_ScriptState* ctx, int16_t anim, int32_t flags, float fromFrame,
                                                   float toFrame, float speed)
{
    SBaseboidVars* v = BaseboidVars(ctx);
    // Bit and id are reset before the native call. While the id is 0, a late end of the replaced
    // animation matches nothing and cannot mark the new one as ended.
    v->m_lAnimEndFlags &= ~kBbPrimaryEnded;
    v->m_iPrimaryAnimId = 0;
    // The index is widened through uint16_t so that a negative one is not sign-extended: -1 goes
    // out as 65535, not as 0xFFFFFFFF.
    v->m_iPrimaryAnimId = static_cast<int32_t>(BB_NATIVE(Zlink__Playanimsegment)(
        ctx->m_rGeom, static_cast<uint32_t>(static_cast<uint16_t>(anim)), static_cast<uint32_t>(flags), fromFrame,
        toFrame, speed));
}

float Alllevels_Baseboid_PlaySecondaryAnimationSegmentUntilDone(_ScriptState* ctx)
{
    KVN_BEGIN(SBbSegmentArgs, 0);
    BbClearSecondary(ctx);
    {
        // The caller has filled this record through BB_ARGS before making the call.
        const SBbSegmentArgs& a = self->m_Locals;
        BbStartSecondary(ctx, BB_NATIVE(Zlink__Playanimsegment)(ctx->m_rGeom,
                                                                static_cast<uint32_t>(static_cast<uint16_t>(a.m_nAnim)),
                                                                static_cast<uint32_t>(a.m_iFlags), a.m_fFromFrame,
                                                                a.m_fToFrame, a.m_fSpeed));
    }
    // The loop only polls; the bit that ends it is set by Alllevels_Baseboid_ProcessMessage, so a
    // class handler that swallows animation ends would leave this waiting.
    while (BbSecondaryPending(ctx)) {
        KVN_SLEEP(kBbWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Baseboid_PlaySecondaryAnimationClipUntilDone(_ScriptState* ctx)
{
    KVN_BEGIN(SBbClipArgs, 0);
    BbClearSecondary(ctx);
    // Flags, frame range and speed are fixed here, so the caller supplies nothing but the
    // animation index.
    BbStartSecondary(ctx, BB_NATIVE(Zlink__Playanimsegment)(
                              ctx->m_rGeom, static_cast<uint32_t>(static_cast<uint16_t>(self->m_Locals.m_nAnim)), 1u,
                              0.0f, -1.0f, 1.0f));
    while (BbSecondaryPending(ctx)) {
        KVN_SLEEP(kBbWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Baseboid_PlaySecondaryInterpolatedAnimationUntilDone(_ScriptState* ctx)
{
    KVN_BEGIN(SBbInterpolatedArgs, 0);
    BbClearSecondary(ctx);
    {
        SBbInterpolatedArgs& a = self->m_Locals;
        // The flags go last in this native, whereas Playanimsegment takes them right after the
        // animation index.
        BbStartSecondary(ctx, BB_NATIVE(Zlink__Playaniminterpolated)(
                                  ctx->m_rGeom, static_cast<uint32_t>(static_cast<uint16_t>(a.m_nAnim)),
                                  a.m_afPosition, a.m_afDirection, a.m_fAlignFrame, a.m_fFromFrame, a.m_fToFrame,
                                  a.m_fSpeed, static_cast<uint32_t>(a.m_iFlags)));
    }
    while (BbSecondaryPending(ctx)) {
        KVN_SLEEP(kBbWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}
