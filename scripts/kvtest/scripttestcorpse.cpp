#include "scripts/kvtest/scripttestcorpse.h"

#include "game/natives/ztk3actor.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"

namespace {

KVN_DECLARE(CorpseRootRun);
KVN_DESCRIPTOR(KVTEST, CorpseRootRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_CorpseRoot = {
    &CorpseRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szCorpse[] = "Kvtest_Corpse";

float CorpseRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // It dies where it stands, as a body taken out of a container does: neither a ragdoll nor a
    // death animation, so it lies at its place on the navigation grid for the guards to fetch.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(ctx->m_rGeom))
        a->SetMore2(ZTK3Actor::kMore2NoRagdoll, true);
    Ztk3Actor__Setmaybebodybagged(ctx->m_rGeom, 1);
    Ztk3Actor__Die(ctx->m_rGeom);
    ctx->m_nFlags |= _ScriptState::kNoMessages;
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Corpse = {
    s_szCorpse, 16, 0, &s_CorpseRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr};
