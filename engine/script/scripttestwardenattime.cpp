/*
 * Starts a removal action on one actor, with a second actor as the warden, once the game clock
 * reaches a set time. The root state only switches to the wait state, which sleeps until m_fAt,
 * makes the start call and then sleeps in an endless loop. The instance variables supply the time
 * and the seven REFs, which are resolved only at the moment of the start.
 */
#include "engine/script/scripttestwardenattime.h"

#include "engine/scene/geom.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "engine/script/scripttestmodule.h"
#include "game/actors/tk3actor.h"
#include "script/scriptimports.h"

namespace {

KVN_DECLARE(WardenAtTimeRootRun);
KVN_DECLARE(WardenAtTimeWaitRun);
KVN_DESCRIPTOR(KVTEST, WardenAtTimeRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, WardenAtTimeWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_WardenAtTimeRoot = {
    &WardenAtTimeRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_WardenAtTimeWait = {
    &WardenAtTimeWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_WardenAtTimeRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szWardenAtTime[] = "Kvtest_WardenAtTime";
// A float and seven REFs: 32 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aWardenAtTimeProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5,
                                                                 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5, 6};

const KvTest::SWardenAtTimeVars* WardenAtTimeVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SWardenAtTimeVars*>(ctx->m_pInstanceVars);
}

void WardenAtTimeImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SWardenAtTimeVars));
}

float WardenAtTimeRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_WardenAtTimeWait);
    KVN_END_RUN();
}

float WardenAtTimeNow()
{
    return ScriptImport::Engine__Gettime(KvTest::Imports())();
}

// Gives null both for a REF without a geom and for a geom of another type; the IsA test must come
// before the static_cast, which checks nothing itself.
ZTK3Actor* WardenAtTimeActor(uint32_t ref)
{
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

// No native starts the removal (the M04 level control does), so the class calls the actor.
void WardenAtTimeStart(const KvTest::SWardenAtTimeVars* v)
{
    ZTK3Actor* agent = WardenAtTimeActor(v->m_rAgent);
    ZTK3Actor* warden = WardenAtTimeActor(v->m_rWarden);
    // Without both actors nothing starts, and the caller does not try again.
    if (!agent || !warden)
        return;
    // Only the two actors are checked; the other five REFs go on as RefToPtr returns them.
    agent->StartActionCIARemoved(warden, ZGEOM::RefToPtr(v->m_rBed), ZGEOM::RefToPtr(v->m_rCellDoor),
                                 ZGEOM::RefToPtr(v->m_rElevatorDoor), ZGEOM::RefToPtr(v->m_rCameraPos1),
                                 ZGEOM::RefToPtr(v->m_rCameraPos2), nullptr);
}

float WardenAtTimeWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // With m_fAt 10.0 and the clock at 9.25 this asks for 0.75, then tests again.
    while (WardenAtTimeNow() < WardenAtTimeVars(ctx)->m_fAt) {
        KVN_SLEEP(WardenAtTimeVars(ctx)->m_fAt - WardenAtTimeNow());
    }
    WardenAtTimeStart(WardenAtTimeVars(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

// The qualified name puts the initializer in the scope of KvTest, so SWardenAtTimeVars needs no
// prefix.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_WardenAtTime = {
    s_szWardenAtTime, sizeof(SWardenAtTimeVars), 0, &s_WardenAtTimeRoot, nullptr, nullptr, nullptr, nullptr,
    nullptr, &WardenAtTimeImports, nullptr, nullptr, nullptr, s_aWardenAtTimeProperties};
