// M10_M10_Soundcontrol: keeps the level control (which drives the music from it) told whether the
// Afrikaaner and the scientist are in their rooms and in which of the two rooms each of the two
// suitcases lies. Each check-inside entry that a room box reports re-evaluates that box's facts;
// after every entry, whatever the box, it reports all four.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M10 {

namespace {

// All seven references are read even when there is no instance to hold them, so the input is
// consumed in full either way. The count must agree with the seven references declared in the
// class's properties.
void M10ScImports(_ScriptState* root)
{
    uint32_t refs[7] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    // The copy fills the first 28 bytes of the instance, so the seven references must stay the
    // leading members, in property order.
    if (root && root->m_pInstanceVars)
        std::memcpy(ScVars(root), refs, sizeof refs);
}

// Tests the object's position as a single point, not its extent.
bool M10ScInside(uint32_t object, uint32_t box)
{
    float at[3] = {};
    PC_NATIVE(Scene__Getobjectposition)(at, object);
    return PC_NATIVE(Scene__Isposinsidebox)(box, at) != 0;
}

// The payload is a local of the reporting function; the sender named is this object itself.
void M10ScSend(_ScriptState* ctx, unsigned short id, void* payload)
{
    ScriptSF::SendCommand(ScVars(ctx)->m_rLevelControl, id, payload, ctx->m_rGeom);
}

// Sends the stored fact as it stands, without testing the box again, and does so even when nothing
// has changed.
void M10ScReportAfrikaaner(_ScriptState* ctx)
{
    SInRoomMsg m{ScVars(ctx)->m_bAfrikaanerInRoom};
    M10ScSend(ctx, kScriptMsg_m10_afrikaanerinroom, &m);
}
void M10ScReportScientist(_ScriptState* ctx)
{
    SInRoomMsg m{ScVars(ctx)->m_bScientistInRoom};
    M10ScSend(ctx, kScriptMsg_m10_scientistinroom, &m);
}
// For this suitcase 1 is the Afrikaaner's room, 2 the scientist's and 0 neither.
void M10ScReportDna(_ScriptState* ctx)
{
    SSuitcaseRoomMsg m{ScVars(ctx)->m_iSuitcaseDnaRoom};
    M10ScSend(ctx, kScriptMsg_m10_suitcasedna, &m);
}
// The numbers run the other way round here: 1 is the scientist's room and 2 the Afrikaaner's.
void M10ScReportDiamonds(_ScriptState* ctx)
{
    SSuitcaseRoomMsg m{ScVars(ctx)->m_iSuitcaseDiamondsRoom};
    M10ScSend(ctx, kScriptMsg_m10_suitcasediamonds, &m);
}

// The class has no base: a message other than an entry goes nowhere.
void M10ScProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_checkinsideenter || !ctx->m_pInstanceVars)
        return;
    SSoundcontrolVars* v = ScVars(ctx);
    uint32_t zone = 0;
    if (payload)
        std::memcpy(&zone, payload, sizeof zone);
    // Zone 0 stands for an entry without a payload. Excluding it keeps such an entry from matching
    // a box reference that was left at 0.
    if (zone != 0 && (zone == v->m_rAfrikaanerRoomBox1 || zone == v->m_rAfrikaanerRoomBox2)) {
        v->m_bAfrikaanerInRoom = M10ScInside(v->m_rAfrikaaner, zone) ? 1 : 0;
        v->m_iSuitcaseDnaRoom = M10ScInside(v->m_rDnaSuitcase, zone) ? 1 : 0;
        v->m_iSuitcaseDiamondsRoom = M10ScInside(v->m_rDiamondsSuitcase, zone) ? 2 : 0;
    } else if (zone != 0 && zone == v->m_rScientistRoomBox) {
        // The same two suitcases are tested with the numbers swapped: in this box the DNA suitcase
        // gives 2 and the diamonds 1.
        v->m_bScientistInRoom = M10ScInside(v->m_rScientist, zone) ? 1 : 0;
        v->m_iSuitcaseDnaRoom = M10ScInside(v->m_rDnaSuitcase, zone) ? 2 : 0;
        v->m_iSuitcaseDiamondsRoom = M10ScInside(v->m_rDiamondsSuitcase, zone) ? 1 : 0;
    }
    M10ScReportAfrikaaner(ctx);
    M10ScReportScientist(ctx);
    M10ScReportDna(ctx);
    M10ScReportDiamonds(ctx);
}

// Sets the facts that hold until the first entry: the DNA suitcase counts as in room 1, everything
// else as 0. The level control is also found here, and the reports need it as their destination.
float M10ScRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars) {
        SSoundcontrolVars* v = ScVars(ctx);
        v->m_bAfrikaanerInRoom = 0;
        v->m_bScientistInRoom = 0;
        v->m_iSuitcaseDiamondsRoom = 0;
        v->m_iSuitcaseDnaRoom = 1;
        v->m_rLevelControl = PC_NATIVE(Silevelcontrol__Getlevelcontrol)();
        v->m_rLevelControlState = ScriptSF::FindScriptStateByRef(v->m_rLevelControl, "m10.m10_levelcontrol");
    }
    KVN_RETURN();
    KVN_END();
}

// The start values are set before the change to idle. This is the one function here that calls
// another script function, hence the callee space in its frame.
float M10ScRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CALL(g_Soundcontrol.m_RootEnter);
    KVN_CHANGE_STATE(&g_Soundcontrol.m_Idle);
    KVN_END_RUN();
}

// Idle does no work of its own; the loop just goes back to sleep, and the facts change in the
// message handler.
float M10ScIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Wraps a report step as a script function. The instance check belongs here because the steps read
// through ScVars without one.
#define KVN_M10_SC_REPORT_(name, step)      \
    float name(_ScriptState* ctx)           \
    {                                       \
        KVN_BEGIN(KvNoLocals, 0);           \
        if (ctx->m_pInstanceVars)           \
            step(ctx);                      \
        KVN_RETURN();                       \
        KVN_END();                          \
    }
KVN_M10_SC_REPORT_(M10ScReportAfrikaanerFn, M10ScReportAfrikaaner)
KVN_M10_SC_REPORT_(M10ScReportScientistFn, M10ScReportScientist)
KVN_M10_SC_REPORT_(M10ScReportDnaFn, M10ScReportDna)
KVN_M10_SC_REPORT_(M10ScReportDiamondsFn, M10ScReportDiamonds)
#undef KVN_M10_SC_REPORT_

#define KVN_M10_SC_DESC_(fn, callee) {&fn, KvFrameSize<KvNoLocals>() < (callee) ? (callee) : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}

}  // namespace

// Does no check of its own, so callers test m_pInstanceVars first.
SSoundcontrolVars* ScVars(_ScriptState* ctx)
{
    return reinterpret_cast<SSoundcontrolVars*>(ctx->m_pInstanceVars);
}

// The record points into itself for its name, states and properties, so it must stay where it is;
// a copy would still refer to the original.
KVN_SCRIPT_DATA(M10) SSoundcontrolRecords g_Soundcontrol = {
    {g_Soundcontrol.m_szName, sizeof(SSoundcontrolVars), 0, &g_Soundcontrol.m_Root, nullptr, nullptr,
     &M10ScProcessMessage, nullptr, nullptr, &M10ScImports, nullptr, nullptr, nullptr, g_Soundcontrol.m_aProperties},
    {&g_Soundcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M10_SC_DESC_(M10ScRootRun, kKvMinCallee),
    KVN_M10_SC_DESC_(M10ScRootEnter, 0),
    {&g_Soundcontrol.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Soundcontrol.m_Root, nullptr},
    KVN_M10_SC_DESC_(M10ScIdleRun, 0),
    KVN_M10_SC_DESC_(M10ScReportAfrikaanerFn, 0),
    KVN_M10_SC_DESC_(M10ScReportScientistFn, 0),
    KVN_M10_SC_DESC_(M10ScReportDnaFn, 0),
    KVN_M10_SC_DESC_(M10ScReportDiamondsFn, 0),
    {MissionProp(kMpRef, 7), kMpEnd},
    "M10_M10_Soundcontrol"};

// The class has no base, so there is nothing to take over from the library's records.
void SoundcontrolUse(SLibraryRecords&) {}

}  // namespace M10
#undef KVN_M10_SC_DESC_
