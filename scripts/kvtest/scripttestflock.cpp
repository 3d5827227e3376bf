/*
 * Switches on four flocking behaviours for each entry of an imported list. There is no second
 * state and no clock: the root's run calls StartFlock once when it begins and then idles. The
 * settings come from the instance variables that the import hook filled.
 */
#include "scripts/kvtest/scripttestflock.h"

#include "engine/scene/geom.h"
#include "engine/scene/listgroup.h"
#include "game/natives/ztk3boid.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"

namespace {

KVN_DECLARE(FlockCueRootRun);
KVN_DESCRIPTOR(KVTEST, FlockCueRootRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_FlockCueRoot = {
    &FlockCueRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szFlockCue[] = "Kvtest_FlockCue";
// A REF, a float, a REF and a float: 16 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aFlockCueProperties[] = {1 * 8 + 5, 1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 3, 6};

const KvTest::SFlockVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SFlockVars*>(ctx->m_pInstanceVars);
}

// All four fields are imports, so the sizeof has to agree with the 16 bytes of the property list.
void FlockCueImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SFlockVars));
}

// Every bird of the list flocks about the centre; the natives leave anything else alone.
void StartFlock(const KvTest::SFlockVars& v)
{
    ZGEOM* geom = v.m_rFlock ? ZGEOM::RefToPtr(v.m_rFlock) : nullptr;
    // The type is checked before the cast below; a zero REF, or a geom that is not a list, leaves
    // everything as it was.
    if (!geom || !geom->IsA<ZLIST>())
        return;
    const auto* flock = static_cast<const ZLIST*>(geom);
    // The list is walked once, so a bird added to it later is not set flocking by this class.
    const int count = flock->Script_GetCount();
    for (int i = 0; i < count; ++i) {
        const REF bird = flock->Script_GetRefNr(i);
        Ztk3Boid__Enableseparation(bird, v.m_fSeparation, 1);
        Ztk3Boid__Enablecohesion(bird, 1);
        Ztk3Boid__Enableallignment(bird, 1);
        // The same centre and radius go to each bird, which keeps the flock about one shared
        // place.
        Ztk3Boid__Enablestayinsphere(bird, v.m_rCentre, v.m_fRadius, 1);
    }
}

float FlockCueRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    StartFlock(*Vars(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_FlockCue = {
    s_szFlockCue, sizeof(SFlockVars), 0, &s_FlockCueRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &FlockCueImports, nullptr, nullptr, nullptr, s_aFlockCueProperties};
