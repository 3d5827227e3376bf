// M09_M09_Dog, the estate's dog: the library dog that tells the members of its listener list
// when it barks and takes the player entering a guarded zone (any zone but its own area) for a
// threat; leaving such a zone sends it back to its idle. Its own area's entry and exit do
// nothing.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace M09 {

namespace {

SM09DogVars* M9dVars(_ScriptState* ctx)
{
    return reinterpret_cast<SM09DogVars*>(ctx->m_pInstanceVars);
}

void M9dImports(_ScriptState* root)
{
    Alllevels_Dog_Imports(root);
    uint32_t listeners = 0;
    ScriptSF::PortScriptInput(&listeners, 4);
    if (root && root->m_pInstanceVars)
        M9dVars(root)->m_rBarkListeners = listeners;
}

void M9dProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars || (id != kScriptMsg_checkinsideenter && id != kScriptMsg_checkinsideleave)) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    uint32_t zone = 0;
    if (payload)
        std::memcpy(&zone, payload, 4);
    if (zone == M9dVars(ctx)->m_Dog.m_rGuardArea)
        return;
    if (id == kScriptMsg_checkinsideleave) {
        KvHandlerArgs<> call(KvFunctionOf<KvNoLocals>{BfSlot<DogEnterIdle>(ctx)});
        call.Queue(ctx);
        return;
    }
    if (PcVars(ctx)->m_StoredPerception.m_lLevel <= 1) {
        KvHandlerArgs<SBfSendPerceptionArgs> call(
            KvFunctionOf<SBfSendPerceptionArgs>{&BasefuncInUse()->m_SendPerception});
        call.Locals() = {BF_NATIVE(Silevelcontrol__Gettesker)(), 0, 4, 2, {}};
        call.Call(ctx);
    }
}

// Between the bark's sound and its animation: m09_dogbarking to every listener.
float M9dAfterBarkSound(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars && M9dVars(ctx)->m_rBarkListeners)
        PC_NATIVE(Zlist__Sendeventtolist)(M9dVars(ctx)->m_rBarkListeners, _ZSC_EVENT{kScriptMsg_m09_dogbarking, nullptr});
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M09) SM09DogRecords g_Dog = {
    {g_Dog.m_szName, sizeof(SM09DogVars), 0, &g_Dog.m_Root, nullptr, nullptr, &M9dProcessMessage, nullptr, nullptr,
     &M9dImports, nullptr, nullptr, nullptr, g_Dog.m_aProperties},
    {},
    {&M9dAfterBarkSound, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {},
    "M09_M09_Dog"};

// The dog's root, states and places; its table with the after-bark hook replaced; its property
// list with the listener list after it.
void DogUse(SLibraryRecords& lib)
{
    SM09DogRecords& r = g_Dog;
    SDogRecords& dog = lib.m_Dog;
    r.m_Root = dog.m_Root;
    const uint16_t own[] = {MissionProp(kMpRef)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &dog.m_Class, r.m_aProperties, kMissionPropertyRoom, own, 1);
    r.m_Class.m_ppStates = dog.m_Class.m_ppStates;
    r.m_Class.m_lStateSize = dog.m_Class.m_lStateSize;
    for (uint32_t i = 0; i < kDogSlots; ++i)
        r.m_apFunctions[i] = dog.m_apFunctions[i];
    r.m_apFunctions[DogAfterBarkSound::kIndex] = &r.m_AfterBarkSound;
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kDogSlots;
}

}  // namespace M09
