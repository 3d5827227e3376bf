/*
 * Makes a guard change mood when he is told of something visible and the player is in his view.
 * The root state sets up his sight and moves to a state that merely sleeps; the reaction runs in
 * the message handler named in the creator record, apart from the states' own code. Nothing is
 * kept between messages.
 */
#include "scripts/kvtest/scripttestsightguard.h"

#include "engine/script/scriptkit.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"

namespace {

constexpr unsigned short kMsgSightObjectVisible = 2056;

KVN_DECLARE(SightGuardRootRun);
KVN_DECLARE(SightGuardWatchRun);
KVN_DESCRIPTOR(KVTEST, SightGuardRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, SightGuardWatchRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_SightGuardRoot = {
    &SightGuardRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_SightGuardWatch = {
    &SightGuardWatchRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_SightGuardRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szSightGuard[] = "Kvtest_SightGuard";

// The root state enables the guard's vision and gives him his relaxed and alert vision, as the
// behaviour scripts' guards start, and enters the watching state (the instance takes messages
// from then on).
float SightGuardRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // Vision is set up before the change of state, so the guard can already see when he starts to
    // watch.
    ScriptImport::Ztk3Actor__Enablevision(KvTest::Imports())(0, ctx->m_rGeom);
    ScriptImport::Ztk3Actor__Setvisionrangesandfovs(KvTest::Imports())(
        ctx->m_rGeom, KvTest::kSightRange, KvTest::kSightFov, KvTest::kSightAlertRange, KvTest::kSightAlertFov);
    KVN_CHANGE_STATE(&s_SightGuardWatch);
    KVN_END_RUN();
}

float SightGuardWatchRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // One endless sleep is enough here, since this state has no work of its own.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

void SightGuardMessages(_ScriptState* ctx, unsigned short id, void*)
{
    // Other messages are dropped before any native is called.
    if (id != kMsgSightObjectVisible)
        return;
    void* const* imports = KvTest::Imports();
    const uint32_t self = ctx->m_rGeom;
    // The message body is ignored, so the player's visibility has to be asked for. Every such
    // message that finds him in view sets the mood again with the full 20 seconds.
    if (ScriptImport::Ztk3Actor__Isteskervisible(imports)(self))
        ScriptImport::Ztk3Actor__Setmood(imports)(self, KvTest::kSightMood, KvTest::kSightMoodSeconds);
}

}  // namespace

// The class takes no imports: its import routine and property list are null.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_SightGuard = {
    s_szSightGuard, 8, 0, &s_SightGuardRoot, nullptr, nullptr, &SightGuardMessages, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr};
