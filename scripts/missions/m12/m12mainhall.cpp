// M12_M12_Mainhallcontroller: at the third zone entry sends each listed marine to his listed
// position (m12_mainhall), counts the marines that accept and those that arrive, and whenever the
// arrivals equal the acceptances tells them all to start (m12_mainhallactivate).
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M12 {

namespace {

SMainhallVars* MhVars(_ScriptState* ctx)
{
    return reinterpret_cast<SMainhallVars*>(ctx->m_pInstanceVars);
}

// A count one up, wrapping at the 32-bit end (a loaded save may hold any value); its value before.
int32_t MhCountUp(int32_t& count)
{
    const int32_t before = count;
    // Adding as unsigned avoids signed overflow, which is undefined: 2147483647 becomes
    // -2147483648.
    count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
    return before;
}

// Both inputs are read before the instance is checked, and their order is fixed: positions first,
// marines second.
void MhImports(_ScriptState* root)
{
    uint32_t values[2] = {};
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    MhVars(root)->m_rHallPositions = values[0];
    MhVars(root)->m_rHallMarines = values[1];
}

void MhProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars)
        return;
    SMainhallVars* v = MhVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        // The value before the increment is compared, so with a call entry of 3 the first two
        // entries give 0 and 1, and the third gives 2 and matches. Later entries keep counting but
        // do not match.
        if (MhCountUp(v->m_iEntryCount) == kHallCallEntry - 1) {
            SendMainHallCommandsToListedObjects(ctx, true);
            KvHandlerChangeState(ctx, &g_Mainhall.m_InsideMainHall);
        }
        return;
    case kScriptMsg_m12_mainhall:
        MhCountUp(v->m_iAcceptedCount);
        return;
    case kScriptMsg_m12_mainhallactivate:
        // The arrival is counted before the comparison. With three acceptances the first two
        // arrivals do nothing and the third sends the start. The test uses the acceptances so far:
        // if one marine accepts and arrives before another accepts, the start goes out at 1 and 1,
        // and again at 2 and 2.
        MhCountUp(v->m_iArrivedCount);
        if (v->m_iArrivedCount == v->m_iAcceptedCount)
            SendMainHallCommandsToListedObjects(ctx, false);
        return;
    default:
        return;
    }
}

float MhRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    MhVars(ctx)->m_iAcceptedCount = 0;
    // The call depends on the entry count starting from zero, as MhProcessMessage looks for one
    // exact value.
    MhVars(ctx)->m_iEntryCount = 0;
    KVN_CHANGE_STATE(&g_Mainhall.m_Idle);
    KVN_END_RUN();
}

float MhIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The marines have already been called by the handler when this state is entered; it only lasts
// its set time and then returns to idle.
float MhInsideMainHallRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kInsideMainHallSeconds);
    KVN_CHANGE_STATE(&g_Mainhall.m_Idle);
    KVN_END_RUN();
}

// The callee figure must agree with the second argument of KVN_BEGIN in the function named, since
// the larger of it and the function's own locals becomes the frame size.
#define KVN_M12_MH_DESC_(fn, callee) {&fn, KvFrameSize<KvNoLocals>() < (callee) ? (callee) : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}
#define KVN_M12_MH_STATE_(run) {&g_Mainhall.run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Mainhall.m_Root, nullptr}

}  // namespace

// The positions' count is read again before each marine.
void SendMainHallCommandsToListedObjects(_ScriptState* ctx, bool announce)
{
    // The function is visible outside this namespace block, so it checks for itself what
    // MhProcessMessage has already checked.
    if (!ctx || !ctx->m_pInstanceVars)
        return;
    const SMainhallVars* v = MhVars(ctx);
    // The two lists are paired by index: marine 0 gets position 0, and so on. The positions set
    // the length, so marines beyond the last position are sent neither message.
    for (int32_t i = 0; i < PC_NATIVE(Zlist__Getcount)(v->m_rHallPositions); ++i) {
        const uint32_t marine = PC_NATIVE(Zlist__Getref)(v->m_rHallMarines, static_cast<uint32_t>(i));
        const uint32_t position = PC_NATIVE(Zlist__Getref)(v->m_rHallPositions, static_cast<uint32_t>(i));
        if (announce) {
            // The marine receives this controller's own reference along with his position.
            SMainhallCall call{ctx->m_rGeom, position};
            ScriptSF::SendScriptCommand(marine, kScriptMsg_m12_mainhall, &call, ctx->m_rGeom);
        } else {
            // The start carries no payload and goes to each paired marine, whether or not he
            // accepted the call.
            ScriptSF::SendScriptCommand(marine, kScriptMsg_m12_mainhallactivate, nullptr, ctx->m_rGeom);
        }
    }
}

// The records point at one another inside g_Mainhall and are filled by position, so members must
// keep their declared order. The two references in the property list match the two reads in
// MhImports.
KVN_SCRIPT_DATA(M12) SMainhallRecords g_Mainhall = {
    {g_Mainhall.m_szName, sizeof(SMainhallVars), 0, &g_Mainhall.m_Root, nullptr, nullptr, &MhProcessMessage, nullptr,
     nullptr, &MhImports, nullptr, nullptr, nullptr, g_Mainhall.m_aProperties},
    {&g_Mainhall.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_MH_DESC_(MhRootRun, kKvMinCallee),
    KVN_M12_MH_STATE_(m_IdleRun),
    KVN_M12_MH_DESC_(MhIdleRun, 0),
    KVN_M12_MH_STATE_(m_InsideMainHallRun),
    KVN_M12_MH_DESC_(MhInsideMainHallRun, kKvMinCallee),
    {MissionProp(kMpRef, 2), kMpEnd},
    "M12_M12_Mainhallcontroller"};

}  // namespace M12
