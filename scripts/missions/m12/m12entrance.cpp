// M12_M12_Entrancecontroller: lets the queueing tourists in one at a time (an answer to
// m12_iwanttoenter only while nobody is on the way in and the zone is clear), answers the guide's
// head count and, a second after the first admission, tells the entrance marine once.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"

namespace M12 {

namespace {

// The cast checks nothing, so m_pInstanceVars must be set before the result is used. The message
// handler returns early without it, and the root run waits for it before any other state is
// entered.
SEntranceVars* EnVars(_ScriptState* ctx)
{
    return reinterpret_cast<SEntranceVars*>(ctx->m_pInstanceVars);
}

// The input is read before the instance is checked, so the read happens either way; without
// instance variables the value is dropped. The single read matches the single kMpRef in
// g_Entrance's property list.
void EnImports(_ScriptState* root)
{
    uint32_t value = 0;
    ScriptSF::PortScriptInput(&value, 4);
    if (root && root->m_pInstanceVars)
        EnVars(root)->m_rInformReceiver = value;
}

// A refused request is dropped, not queued, so the asker has to ask again. An admitted one gets
// its own message id back as the answer, without a payload.
void EnAdmit(_ScriptState* ctx, uint32_t asker)
{
    SEntranceVars* v = EnVars(ctx);
    if (v->m_nEntranceFlags & (kEnAdmitting | kEnZoneOccupied))
        return;
    ScriptSF::SendScriptCommand(asker, kScriptMsg_m12_iwanttoenter, nullptr, ctx->m_rGeom);
    ++v->m_nAdmittedCount;
    v->m_nEntranceFlags |= kEnAdmitting;
    // The flag is set before the state change and cleared only in EnRootRun, so later admissions
    // leave the current state alone and m_State1 is entered once per root run.
    if (!(v->m_nEntranceFlags & kEnTouristsInformed)) {
        v->m_nEntranceFlags |= kEnTouristsInformed;
        KvHandlerChangeState(ctx, &g_Entrance.m_State1);
    }
}

void EnProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars)
        return;
    SEntranceVars* v = EnVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        v->m_nEntranceFlags |= kEnZoneOccupied;
        return;
    case kScriptMsg_checkinsideleave:
        v->m_nEntranceFlags &= static_cast<uint8_t>(~kEnZoneOccupied);
        return;
    // This ends the admission but not the occupied zone. If the zone was entered meanwhile, the
    // next request is still refused until checkinsideleave arrives.
    case kScriptMsg_m12_imin:
        v->m_nEntranceFlags &= static_cast<uint8_t>(~kEnAdmitting);
        return;
    // The answer goes to the second payload word, whereas an entry request is answered to the
    // first. The count travels in byte 0 and the rest of the answer stays zero.
    case kScriptMsg_m12_touristcount: {
        STouristCountAnswer answer{};
        answer.m_aBytes[0] = v->m_nAdmittedCount;
        ScriptSF::SendScriptCommand(words ? words[1] : 0u, kScriptMsg_m12_touristcount, &answer, ctx->m_rGeom);
        return;
    }
    case kScriptMsg_m12_iwanttoenter:
        EnAdmit(ctx, words ? words[0] : 0u);
        return;
    default:
        return;
    }
}

float EnRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // Only these three bits are cleared; other bits in the flags, and the imported receiver, are
    // kept.
    EnVars(ctx)->m_nEntranceFlags &= static_cast<uint8_t>(~(kEnAdmitting | kEnZoneOccupied | kEnTouristsInformed));
    EnVars(ctx)->m_nAdmittedCount = 0;
    KVN_CHANGE_STATE(&g_Entrance.m_Idle);
    KVN_END_RUN();
}

// Nothing happens here because admissions and head counts are handled in EnProcessMessage; the
// loop only keeps the state alive.
float EnIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kEntranceIdleSleep);
    }
    KVN_END_RUN();
}

float EnState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kInformAfter);
    ScriptSF::SendScriptCommand(EnVars(ctx)->m_rInformReceiver, kScriptMsg_m12_informthetourists, nullptr,
                                ctx->m_rGeom);
    KVN_CHANGE_STATE(&g_Entrance.m_Idle);
    KVN_END_RUN();
}

// The frame size is the larger of the function's own locals and the callee figure. That figure
// must agree with the second argument of KVN_BEGIN in the same function, as it does in the three
// rows below.
#define KVN_M12_EN_DESC_(fn, callee) {&fn, KvFrameSize<KvNoLocals>() < (callee) ? (callee) : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}
#define KVN_M12_EN_STATE_(run) {&g_Entrance.run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Entrance.m_Root, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M12) SEntranceRecords g_Entrance = {
    {g_Entrance.m_szName, sizeof(SEntranceVars), 0, &g_Entrance.m_Root, nullptr, nullptr, &EnProcessMessage, nullptr,
     nullptr, &EnImports, nullptr, nullptr, nullptr, g_Entrance.m_aProperties},
    {&g_Entrance.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_EN_DESC_(EnRootRun, kKvMinCallee),
    KVN_M12_EN_STATE_(m_IdleRun),
    KVN_M12_EN_DESC_(EnIdleRun, 0),
    KVN_M12_EN_STATE_(m_State1Run),
    KVN_M12_EN_DESC_(EnState1Run, kKvMinCallee),
    {MissionProp(kMpRef), kMpEnd},
    "M12_M12_Entrancecontroller"};

}  // namespace M12
