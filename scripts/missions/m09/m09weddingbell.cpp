// M09_M09_Weddingbellscript, the wedding's loudspeaker: rung by `activate` (and called off by
// `deactivate` within its 10 s), it tells the guest list that the wedding begins unless the
// groom's death is public or the bride's body was found; it announces the fireworks and their
// end. M09_AbortWeddingCeremony, run in its script, tells the guests the wedding is off.
#include "scripts/missions/m09/m09module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M09 {

namespace {

// Takes in the class's one property, a four-byte reference to the guest list. The word is read
// before the check, so it is taken from the input even when there is no instance memory to keep
// it.
void M9WbImports(_ScriptState* root)
{
    uint32_t list = 0;
    ScriptSF::PortScriptInput(&list, 4);
    if (root && root->m_pInstanceVars)
        WbVars(root)->m_rGuestList = list;
}

// The event's payload is the address of a local zero, which lives only until this function
// returns.
void M9WbTellGuests(_ScriptState* ctx, unsigned short id)
{
    uint32_t zero = 0;
    PC_NATIVE(Zlist__Sendeventtolist)(WbVars(ctx)->m_rGuestList, _ZSC_EVENT{id, &zero});
}

void M9WbProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars)
        return;
    switch (id) {
    case kScriptMsg_m09_weddingover: KvHandlerChangeState(ctx, &g_Weddingbell.m_Fireworks); return;
    case kScriptMsg_activate:
        // Bit 0 of m_lRung is set by M9WbRing once the delay is over, so an activate after the
        // ring does nothing, while one after a cancelled ring starts again.
        if (!(WbVars(ctx)->m_lRung & 1u)) {
            ScriptSF::SendCommand(ctx->m_rGeom, kScriptMsg_actionhide, nullptr, ctx->m_rGeom);
            KvHandlerChangeState(ctx, &g_Weddingbell.m_WeddingBellActive);
        }
        return;
    default: (void)payload; return;
    }
}

// Leaving for idle during the delay drops the pending ring before bit 0 is set. Activated at 0 s
// and deactivated at 4 s, the bell stays silent, and an activate at 6 s waits the whole delay
// anew.
void M9WbActiveMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_deactivate) {
        ScriptSF::SendCommand(ctx->m_rGeom, kScriptMsg_actionshow, nullptr, ctx->m_rGeom);
        KvHandlerChangeState(ctx, &g_Weddingbell.m_Idle);
        return;
    }
    KvPassOn(ctx, &g_Weddingbell.m_WeddingBellActive, id, payload);
}

void M9WbFireworksMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Swallowed here instead of passed on, since the class's handler would answer it by entering
    // the fireworks state again, with a second begin message and a new wait.
    if (id == kScriptMsg_m09_weddingover)
        return;  // the fireworks run already
    KvPassOn(ctx, &g_Weddingbell.m_Fireworks, id, payload);
}

// Whether the ring is silenced (groom's death public or bride's body found); false with `ok`
// clear when the controller, the groom's or the bride's script cannot be had.
bool M9WbSilenced(bool* ok)
{
    *ok = false;
    const SLevelcontrolVars* lc = FindLevelControl();
    if (!lc)
        return false;
    const uint32_t groom = ScriptSF::FindScriptStateByRef(lc->m_rFirstTarget, "m09.m09_crapganggroom");
    const uint32_t bride = ScriptSF::FindScriptStateByRef(lc->m_rBride, "m09.m09_blackwiddow");
    _ScriptState* g = groom ? ScriptSF::GetAlienScriptState(groom) : nullptr;
    _ScriptState* b = bride ? ScriptSF::GetAlienScriptState(bride) : nullptr;
    // Both instances are cast to their structs below, so each class must be at least as large as
    // the struct read from it.
    if (!g || !b || !g->m_pInstanceVars || !b->m_pInstanceVars || !g->m_pClass || !b->m_pClass ||
        g->m_pClass->m_lInstanceSize < sizeof(SCrapganggroomVars) || b->m_pClass->m_lInstanceSize < sizeof(SBlackwiddowVars))
        return false;
    *ok = true;
    // Either fact alone is enough to silence the ring.
    return reinterpret_cast<const SCrapganggroomVars*>(g->m_pInstanceVars)->m_bDeathPublic != 0 ||
           reinterpret_cast<const SBlackwiddowVars*>(b->m_pInstanceVars)->m_bBodyFound != 0;
}

// The ring: the guests told unless it is silenced, the bell rung; false when the controller,
// the groom's or the bride's script cannot be had.
bool M9WbRing(_ScriptState* ctx)
{
    bool ok = false;
    const bool silenced = M9WbSilenced(&ok);
    if (!ok)
        return false;
    if (!silenced)
        M9WbTellGuests(ctx, kScriptMsg_m09_weddingbell);
    // Set for a silenced ring too, so a later activate does not try again. A failed lookup returns
    // earlier and leaves the bit as it was.
    WbVars(ctx)->m_lRung |= 1u;
    return true;
}

float M9WbRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // Only bit 0 is cleared; the other bits of the word are kept.
    WbVars(ctx)->m_lRung &= ~1u;
    KVN_CHANGE_STATE(&g_Weddingbell.m_Idle);
    KVN_END_RUN();
}

float M9WbIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float M9WbActiveRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The wait comes before the facts are read, so a death made public or a body found during the
    // delay still silences the ring.
    KVN_SLEEP(kWbRingDelay);
    if (!M9WbRing(ctx)) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    KVN_CHANGE_STATE(&g_Weddingbell.m_Idle);
    KVN_END_RUN();
}

// Does not look at bit 0 of m_lRung, so the fireworks run whether or not the bell has rung.
float M9WbFireworksRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    M9WbTellGuests(ctx, kScriptMsg_m09_fireworksbegin);
    KVN_SLEEP(kWbFireworks);
    M9WbTellGuests(ctx, kScriptMsg_m09_fireworksend);
    KVN_CHANGE_STATE(&g_Weddingbell.m_Idle);
    KVN_END_RUN();
}

// Sends the same end message as the fireworks state, after its own wait and with no begin message.
float M9WbEndWeddingRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kWbEndWedding);
    M9WbTellGuests(ctx, kScriptMsg_m09_fireworksend);
    KVN_CHANGE_STATE(&g_Weddingbell.m_Idle);
    KVN_END_RUN();
}

float M9AbortWeddingCeremony(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The instance memory is read as the bell's, so in a script of another class the function
    // returns without doing anything.
    if (ctx->m_pInstanceVars && ctx->m_pClass == &g_Weddingbell.m_Class) {
        M9WbTellGuests(ctx, kScriptMsg_m09_abortwedding);
        // Going idle also drops a ring still in its delay. Bit 0 is not touched.
        WbChangeState(ctx, &g_Weddingbell.m_Idle);
    }
    KVN_RETURN();
    KVN_END();
}

#define KVN_M9_WB_STATE_(run, handler) \
    {&g_Weddingbell.run, nullptr, nullptr, handler, nullptr, 2, 1, 0, &g_Weddingbell.m_Root, nullptr}
// The frame is the larger of the bare frame and the room asked for callees; a callee size of 0
// gives the bare frame.
#define KVN_M9_WB_DESC_(fn, callee) {&fn, KvFrameSize<KvNoLocals>() < (callee) ? (callee) : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}

}  // namespace

// An unchecked cast: the caller must know that the script is the bell's and that its instance
// memory exists.
SWeddingbellVars* WbVars(_ScriptState* ctx)
{
    return reinterpret_cast<SWeddingbellVars*>(ctx->m_pInstanceVars);
}

// Looks the bell up by name on the context's geom and changes that script's state, not the
// context's own.
void WbChangeState(_ScriptState* ctx, _STATECONTROLLER* target)
{
    const uint32_t handle = ScriptSF::FindScriptStateByRef(ctx->m_rGeom, "m09.m09_weddingbellscript");
    _ScriptState* bell = handle ? ScriptSF::GetAlienScriptState(handle) : nullptr;
    if (!bell || bell->m_pClass != &g_Weddingbell.m_Class)
        return;
    const uint16_t flags = bell->m_nFlags;
    // The handler flag is raised for the call and then put back as it was, while other flags
    // changed by the call are kept. If it was clear before, it is clear again afterwards.
    bell->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
    KvHandlerChangeState(bell, target);
    bell->m_nFlags = static_cast<uint16_t>((bell->m_nFlags & ~_ScriptState::kHandler) | (flags & _ScriptState::kHandler));
    ScriptSF::ResumeThread(bell);
}

KVN_SCRIPT_DATA(M09) _FUNCTIONCONTROLLER __kvn_M09_M09_AbortWeddingCeremony = KVN_M9_WB_DESC_(M9AbortWeddingCeremony, 0);

// The record holds pointers to its own members, so a copy would still point into g_Weddingbell.
// Its single reference property must match the four bytes that M9WbImports reads.
KVN_SCRIPT_DATA(M09) SWeddingbellRecords g_Weddingbell = {
    {g_Weddingbell.m_szName, sizeof(SWeddingbellVars), 0, &g_Weddingbell.m_Root, nullptr, nullptr, &M9WbProcessMessage,
     nullptr, nullptr, &M9WbImports, nullptr, nullptr, nullptr, g_Weddingbell.m_aProperties},
    {&g_Weddingbell.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M9_WB_DESC_(M9WbRootRun, kKvMinCallee),
    KVN_M9_WB_STATE_(m_IdleRun, nullptr),
    KVN_M9_WB_DESC_(M9WbIdleRun, 0),
    KVN_M9_WB_STATE_(m_WeddingBellActiveRun, &M9WbActiveMessages),
    KVN_M9_WB_DESC_(M9WbActiveRun, kKvMinCallee),
    KVN_M9_WB_STATE_(m_FireworksRun, &M9WbFireworksMessages),
    KVN_M9_WB_DESC_(M9WbFireworksRun, kKvMinCallee),
    KVN_M9_WB_STATE_(m_EndWeddingRun, nullptr),
    KVN_M9_WB_DESC_(M9WbEndWeddingRun, kKvMinCallee),
    {MissionProp(kMpRef), kMpEnd},
    "M09_M09_Weddingbellscript"};

// Nothing to fill in from the library: the bell's tables are complete in their initializer and
// borrow no slots or properties from a base class.
void WeddingbellUse(SLibraryRecords&) {}

}  // namespace M09
#undef KVN_M9_WB_STATE_
#undef KVN_M9_WB_DESC_
