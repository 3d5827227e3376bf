// M04_M04_Coffeemachinecontroller: the coffee machine's script. It only records who uses the
// machine, so that two characters never refill at once; the coffee use point reserves and
// releases it for its user by running the two functions below on this script.
#include "scripts/missions/m04/m04module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"

namespace M04 {

namespace {

SCoffeemachineVars* M4CmVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCoffeemachineVars*>(ctx->m_pInstanceVars);
}

// No base class and no properties: it reads nothing.
void M4CmImports(_ScriptState*) {}

float M4CmRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    M4CmVars(ctx)->m_rCurrentUser = 0;
    KVN_CHANGE_STATE(&g_Coffeemachine.m_State1);
    KVN_END_RUN();
}

float M4CmState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Free: the user takes the machine (1); taken: 0.
float M4CmReserveForUser(_ScriptState* ctx)
{
    KVN_BEGIN(SCoffeeUserArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (ctx->m_pInstanceVars && M4CmVars(ctx)->m_rCurrentUser == 0) {
        M4CmVars(ctx)->m_rCurrentUser = self->m_Locals.m_rUser;
        self->m_Locals.m_lResult = 1;
    }
    KVN_RETURN();
    KVN_END();
}

float M4CmReleaseUserReservation(_ScriptState* ctx)
{
    KVN_BEGIN(SCoffeeUserArgs, 0);
    CoffeeReleaseUser(ctx, self->m_Locals.m_rUser);
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M04) SCoffeemachineRecords g_Coffeemachine = {
    {g_Coffeemachine.m_szName, sizeof(SCoffeemachineVars), 0, &g_Coffeemachine.m_Root, nullptr, nullptr, nullptr,
     nullptr, nullptr, &M4CmImports, nullptr, nullptr, nullptr, g_Coffeemachine.m_aProperties},
    {&g_Coffeemachine.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    {&M4CmRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Coffeemachine.m_State1Run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Coffeemachine.m_Root, nullptr},
    {&M4CmState1Run, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&M4CmReserveForUser, KvFrameSize<SCoffeeUserArgs>(), 0, 0, nullptr},
    {&M4CmReleaseUserReservation, KvFrameSize<SCoffeeUserArgs>(), 0, 0, nullptr},
    {kMpEnd},
    "M04_M04_Coffeemachinecontroller"};

void CoffeemachineUse(SLibraryRecords&) {}

void CoffeeReleaseUser(_ScriptState* machine, uint32_t user)
{
    if (machine && machine->m_pInstanceVars && M4CmVars(machine)->m_rCurrentUser == user)
        M4CmVars(machine)->m_rCurrentUser = 0;
}

}  // namespace M04
