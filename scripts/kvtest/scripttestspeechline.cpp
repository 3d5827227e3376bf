/*
 * Has an actor speak one sound resource once a set game time is reached. The root state hands over
 * to the waiting state, which takes the time, actor and sound from the imported variables, speaks
 * the line, logs the outcome and then sleeps. The natives are called directly here, not through
 * the module's import table.
 */
#include "scripts/kvtest/scripttestspeechline.h"

#include "engine/script/natives/engine.h"
#include "game/natives/ztk3actorspeech.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"

#include <SDL3/SDL_log.h>

namespace {

KVN_DECLARE(SpeechlineRootRun);
KVN_DECLARE(SpeechlineWaitRun);
KVN_DESCRIPTOR(KVTEST, SpeechlineRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, SpeechlineWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_SpeechlineRoot = {
    &SpeechlineRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_SpeechlineWait = {
    &SpeechlineWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_SpeechlineRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szSpeechline[] = "Kvtest_Speechline";
// A float, a REF and an integer: 12 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aSpeechlineProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 2, 6};

// The cast relies on the packed layout matching the property list: time at byte 0, actor at 4,
// sound at 8.
const KvTest::SSpeechlineVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SSpeechlineVars*>(ctx->m_pInstanceVars);
}

void SpeechlineImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SSpeechlineVars));
}

float SpeechlineRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_SpeechlineWait);
    KVN_END_RUN();
}

float SpeechlineWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The condition is tested before the first sleep, so a time of 0 or one already past has the
    // line spoken without waiting. Otherwise each pass sleeps for the rest: 12 less a clock of 9
    // gives 3.
    while (Engine__Gettime() < Vars(ctx)->m_fTime) {
        KVN_SLEEP(Vars(ctx)->m_fTime - Engine__Gettime());
    }
    {
        // The answer is only logged, never tested, so a line that does not start is not tried
        // again.
        const int ref = Ztk3Actor__Playresourceasspeech(Vars(ctx)->m_rActor, Vars(ctx)->m_iSound);
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "script speech line: sound %d spoken as %d at %.3f s",
                     Vars(ctx)->m_iSound, ref, double(Engine__Gettime()));
    }
    // Keeps the instance from going back to the speech call.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Speechline = {
    s_szSpeechline, sizeof(SSpeechlineVars), 0, &s_SpeechlineRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &SpeechlineImports, nullptr, nullptr, nullptr, s_aSpeechlineProperties};
