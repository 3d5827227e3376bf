// M03_M03_Physics: waits for the scene's two physics messages: one releases a physics object at
// an anchor's position, the other switches another one on and sets it turning by a random angle
// about the z axis, without linear velocity.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M03 {

float PhysicsAngle(int32_t n)
{
    // Turned in float: a draw outside 5..14 (an answer the native never gives) must not overflow.
    return n < 10 ? -static_cast<float>(n) : static_cast<float>(n);
}

namespace {

SPhysicsVars* M3PhVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPhysicsVars*>(ctx->m_pInstanceVars);
}

void M3PhImports(_ScriptState* root)
{
    uint32_t refs[3] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    *M3PhVars(root) = {refs[0], refs[1], refs[2]};
}

void M3PhMessages(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars)
        return;
    const SPhysicsVars* v = M3PhVars(ctx);
    if (id == kScriptMsg_physicreleasebone) {
        if (v->m_rReleaseAnchor == 0 || v->m_rReleasedObject == 0)
            return;
        float at[3] = {};
        PC_NATIVE(Zgeom__Getposition)(at, v->m_rReleaseAnchor);
        PC_NATIVE(Physics__Releasebone)(v->m_rReleasedObject, at, 100.0f);
    } else if (id == kScriptMsg_m03_physicvelocity) {
        // Drawn also when no object is set: the message and the call then reach nothing.
        const float angle = PhysicsAngle(PC_NATIVE(Engine__Randomrange)(5, 15));
        ScriptSF::SendCommand(v->m_rLaunchedObject, kScriptMsg_activate, nullptr, ctx->m_rGeom);
        float still[3] = {1.0f, 1.0f, 1.0f};
        PC_NATIVE(Math__Vreset)(still);
        PC_NATIVE(Physics__Setvelocity)(v->m_rLaunchedObject, 0.0f, 0.0f, angle, still);
    }
}

float M3PhRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(&g_Physics.m_State1);
    KVN_END_RUN();
}

float M3PhState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M03) SPhysicsRecords g_Physics = {
    {g_Physics.m_szName, sizeof(SPhysicsVars), 0, &g_Physics.m_Root, nullptr, nullptr, &M3PhMessages, nullptr, nullptr,
     &M3PhImports, nullptr, nullptr, nullptr, g_Physics.m_aProperties},
    {&g_Physics.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    {&M3PhRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Physics.m_State1Run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Physics.m_Root, nullptr},
    {&M3PhState1Run, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {MissionProp(kMpRef, 3), kMpEnd},
    "M03_M03_Physics"};

void PhysicsUse(SLibraryRecords&) {}

}  // namespace M03
