/*
 * Turns the instance's geom into the source of one heard shot. The root state only hands over to
 * the wait state, which sleeps until the imported time, has HeardShotSend build and send the
 * record, and then sleeps for good. Both imports are read from the instance's variables each time
 * they are needed.
 */
#include "scripts/kvtest/scripttestheardshot.h"

#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "game/actors/tk3actor.h"
#include "script/scriptimports.h"

namespace {

// The perception kind of a heard shot.
constexpr uint32_t kHeardShot = 19;

KVN_DECLARE(HeardShotRootRun);
KVN_DECLARE(HeardShotWaitRun);
KVN_DESCRIPTOR(KVTEST, HeardShotRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, HeardShotWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_HeardShotRoot = {
    &HeardShotRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_HeardShotWait = {
    &HeardShotWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_HeardShotRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szHeardShot[] = "Kvtest_HeardShotAtTime";
// A float and a REF: 8 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aHeardShotProperties[] = {1 * 8 + 3, 1 * 8 + 5, 6};

const KvTest::SHeardShotVars* HeardShotVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SHeardShotVars*>(ctx->m_pInstanceVars);
}

void HeardShotImports(_ScriptState* root)
{
    // The packed struct is 4 + 4 = 8 bytes, the size the property table describes, so the two must
    // change together.
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SHeardShotVars));
}

// The record a game actor sends its script for a shot it hears at the spot.
void HeardShotSend(uint32_t spot, uint32_t listener)
{
    ZGEOM* at = ZGEOM::RefToPtr(spot);
    ZGEOM* actor = listener ? ZGEOM::RefToPtr(listener) : nullptr;
    // Without a spot, or with a listener that is null or no ZTK3Actor, nothing is sent. The state
    // sleeps on all the same, so the shot is not tried again.
    if (!at || !actor || !actor->IsA<ZTK3Actor>())
        return;
    // Fields not set below reach the actor as zero.
    ZTK3Actor::SPerception perception = {};
    perception.m_lKind = kHeardShot;
    at->GetWorldPosition(perception.m_vPos);
    float ear[3] = {0.0f, 0.0f, 0.0f};
    actor->m_pBaseGeom->GetRootPoint(ear);
    perception.m_fDistance = vdist(ear, perception.m_vPos);
    perception.m_rSource = spot;
    perception.m_fGameTime = KvTest::Now();
    ScriptSendCommand(actor, ZTK3Actor::kMsgPerception, &perception);
}

float HeardShotRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_HeardShotWait);
    KVN_END_RUN();
}

float HeardShotWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The clock is tested again after each sleep, so waking early does not send early. With m_fAt
    // 12.0 at time 10.0 it sleeps 2.0; with a time already past it sends at once.
    while (KvTest::Now() < HeardShotVars(ctx)->m_fAt) {
        KVN_SLEEP(HeardShotVars(ctx)->m_fAt - KvTest::Now());
    }
    HeardShotSend(ctx->m_rGeom, HeardShotVars(ctx)->m_rListener);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_HeardShotAtTime = {
    s_szHeardShot, sizeof(SHeardShotVars), 0, &s_HeardShotRoot, nullptr, nullptr, nullptr, nullptr,
    nullptr, &HeardShotImports, nullptr, nullptr, nullptr, s_aHeardShotProperties};
