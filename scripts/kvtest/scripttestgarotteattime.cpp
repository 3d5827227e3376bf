/*
 * Prepares an actor at once and starts his strangling later, in two states. The root's run arms
 * him and then changes to the wait state, which sleeps until m_fAt, calls GarotteAtTimeStart once
 * and idles from then on. Both helpers find the actor through GarotteAtTimeActor, so each looks
 * him up at the moment it needs him and does nothing when he is not there.
 */
#include "scripts/kvtest/scripttestgarotteattime.h"

#include "engine/scene/geom.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "game/actors/tk3actor.h"
#include "script/scriptimports.h"

namespace {

KVN_DECLARE(GarotteAtTimeRootRun);
KVN_DECLARE(GarotteAtTimeWaitRun);
KVN_DESCRIPTOR(KVTEST, GarotteAtTimeRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, GarotteAtTimeWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_GarotteAtTimeRoot = {
    &GarotteAtTimeRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_GarotteAtTimeWait = {
    &GarotteAtTimeWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_GarotteAtTimeRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szGarotteAtTime[] = "Kvtest_GarotteAtTime";
// A float and four REFs: 20 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aGarotteAtTimeProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5,
                                                                   1 * 8 + 5, 6};

const KvTest::SGarotteAtTimeVars* GarotteAtTimeVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SGarotteAtTimeVars*>(ctx->m_pInstanceVars);
}

// The struct is made up of imports alone; its size has to match the 20 bytes of the property list.
void GarotteAtTimeImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SGarotteAtTimeVars));
}

// Declared ahead because the root's run calls it before its definition.
void GarotteAtTimeArm(const KvTest::SGarotteAtTimeVars* v);

float GarotteAtTimeRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // This is the only place that hands out the items, so it has to come before the change to the
    // wait state.
    GarotteAtTimeArm(GarotteAtTimeVars(ctx));
    KVN_CHANGE_STATE(&s_GarotteAtTimeWait);
    KVN_END_RUN();
}

// Gives null both for a REF that does not resolve and for a geom of another type, so callers need
// a single test before they use the actor.
ZTK3Actor* GarotteAtTimeActor(const KvTest::SGarotteAtTimeVars* v)
{
    ZGEOM* geom = ZGEOM::RefToPtr(v->m_rActor);
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

// The items go into the hands at once, so that they are held well before the strangling.
void GarotteAtTimeArm(const KvTest::SGarotteAtTimeVars* v)
{
    ZTK3Actor* actor = GarotteAtTimeActor(v);
    if (!actor)
        return;
    // A zero REF skips that hand only; the other item is still attached.
    if (v->m_rRightItem)
        actor->AttachRHandItem(v->m_rRightItem);
    if (v->m_rLeftItem)
        actor->AttachLHandItem(v->m_rLeftItem);
}

// No native starts the strangling (the player's take-down does), so the class calls the actor.
void GarotteAtTimeStart(const KvTest::SGarotteAtTimeVars* v)
{
    ZTK3Actor* actor = GarotteAtTimeActor(v);
    // The car must resolve as well: without it neither the actor's elevator field nor his state is
    // touched, and no later attempt follows.
    if (!actor || !ZGEOM::RefToPtr(v->m_rCar))
        return;
    // The car is stored on the actor first, since the call below is not given it as an argument.
    actor->m_rInElevator = v->m_rCar;
    actor->StartActorStrangulatedInElevator(nullptr);
}

float GarotteAtTimeWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // With m_fAt at 20 and the clock at 12, this sleeps 8 seconds and then compares again. A time
    // already past starts the strangling without a wait.
    while (KvTest::Now() < GarotteAtTimeVars(ctx)->m_fAt) {
        KVN_SLEEP(GarotteAtTimeVars(ctx)->m_fAt - KvTest::Now());
    }
    GarotteAtTimeStart(GarotteAtTimeVars(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_GarotteAtTime = {
    s_szGarotteAtTime, sizeof(SGarotteAtTimeVars), 0, &s_GarotteAtTimeRoot, nullptr, nullptr, nullptr, nullptr,
    nullptr, &GarotteAtTimeImports, nullptr, nullptr, nullptr, s_aGarotteAtTimeProperties};
