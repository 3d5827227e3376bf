// The fight messages delivered to an Alllevels_Human instance of the KVLIB module in one of the
// states of its attack subtree or of its flight (the alarm run too), every native answered from
// the input. The first byte picks the
// state, the second the difficulty, the fight target (the player or another) and the burst limit.
// Each message is one byte choosing its id (hits, shots, cover positions, attack styles, cover
// fire, new positions, perceptions, the camera's entry and exit, reloads, damage, the flight's
// help answers, path notices and fire alarms) and whether it
// carries a payload of bytes from the input (a perception of a small kind and a source that is
// the player, the target or another for some); after each one every thread of the script runs
// once. The module's flanker counts must then count the instance while it flanks, and nothing
// else.
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptruntime.h"
#include "fuzz/scriptanswerfuzz.h"
#include "fuzz/scriptinstancefuzz.h"
#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/human.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace scriptanswerfuzz;
using namespace scriptinstancefuzz;

constexpr EHumanState kFightStates[] = {
    kHm_AttackTargetState,   kHm_EngageTargetState,     kHm_RepositionAndFireState, kHm_AimAndShootState,
    kHm_EnterCoverState,     kHm_StandbyForFightState,  kHm_StandDownState,        kHm_ApproachHidingClosetState,
    kHm_KillTeskerInClosetState, kHm_AttackHumanShieldState, kHm_TakeCoverState,   kHm_ShootFromCoverState,
    kHm_BlindFireFromCoverState, kHm_WaitInCoverState,  kHm_AimWhileInCoverState,  kHm_RunToCoverState,
    kHm_FindCoverState,      kHm_FlankTargetState,      kHm_HuntTargetState,       kHm_SearchForTargetState,
    kHm_ChaseAndFireState,   kHm_ReactInElevatorState,
    kHm_FleeFromThreatState, kHm_RunToHidingCoverState, kHm_HideFromThreatState,   kHm_GrabWeaponState,
    kHm_TimedPerceptionCheckState, kHm_RunToHelperState, kHm_HelpRequestAcceptedState, kHm_ShoutForHelpState,
};
constexpr unsigned short kFightIds[] = {
    kScriptMsg_tk3hitobject,   kScriptMsg_tk3underfire,  kScriptMsg_coverupdatepos,
    kScriptMsg_fightcontroller_changeattackstyle,        kScriptMsg_fightcontroller_requestcoverfire,
    kScriptMsg_fightcontroller_changeposition,           kScriptMsg_perception,
    kScriptMsg_perception,     kScriptMsg_perception,    kScriptMsg_cam_entercamera,
    kScriptMsg_cam_leavecamera, kScriptMsg_reload,       kScriptMsg_reloaddone,
    kScriptMsg_objectnotvisible, kScriptMsg_coverbad,    kScriptMsg_fightcontroller_backuprequested,
    kScriptMsg_helprequestaccepted, kScriptMsg_pathnotify, kScriptMsg_firealarm,
};

void ChangeTo(_ScriptState* root, _STATECONTROLLER* state)
{
    if (!root || !state)
        return;
    const uint16_t flags = root->m_nFlags;
    root->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(root, state);
    root->m_nFlags = flags;
}

// The engine's payloads hold 64-bit REFs that fit 32 bits and no pointers of ours: the input's
// bytes are made so (REFs narrowed, handles and long words cleared).
void EngineShaped(unsigned short id, uint8_t* payload, size_t size)
{
    const SScriptMessageLayout* layout = FindScriptMessageLayout(id);
    for (uint16_t i = 0; layout && i < layout->m_nFields; ++i) {
        const SScriptMessageField& f = layout->m_pFields[i];
        if (f.m_nEngine + 8u > size)
            continue;
        if (f.m_nKind == kScriptFieldRef)
            std::memset(payload + f.m_nEngine + 4, 0, 4);
        else if (f.m_nKind == kScriptFieldHandle || f.m_nKind == kScriptFieldLong)
            std::memset(payload + f.m_nEngine, 0, 8);
    }
}

// The flanker counts hold the instance while it flanks and nobody else.
void CheckFlankers(ZScriptC* script)
{
    SHumanRecords* h = HumanInUse();
    _ScriptState* root = script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr;
    if (!h || !root)
        return;
    const int32_t flanking = root->m_pCurrent == &h->m_aStates[kHm_FlankTargetState].m_State ? 1 : 0;
    if (h->m_Statics.savedLeftFlankerCount + h->m_Statics.savedRightFlankerCount != flanking ||
        h->m_Statics.savedLeftFlankerCount < 0 || h->m_Statics.savedRightFlankerCount < 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool engine = ScriptFuzzEngine();
    (void)engine;
    if (size < 2)
        return 0;
    g_pScriptCallHook = &AnswerFromInput;
    ZScriptC* script = ScriptFuzzInstance("alllevels_human");
    s_pData = data + 2;
    s_lLeft = size - 2;
    script->Init2();
    script->SchedUpdate();
    script->SchedUpdate();
    _ScriptState* root = script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr;
    SHumanRecords* h = HumanInUse();
    if (root && root->m_pInstanceVars && h && PerceptionconverterInUse()) {
        h->m_Statics.savedLeftFlankerCount = h->m_Statics.savedRightFlankerCount = 0;
        h->m_Statics.savedBurstShotLimit = static_cast<int8_t>(data[1] >> 4);
        PcStatics().m_lDifficultyLevel = data[1] & 3;
        if (!PcStatics().m_rTesker)
            PcStatics().m_rTesker = 0x4100;
        SPerceptionconverterVars* pc = PcVars(root);
        pc->m_lPerceptionFlags |= kPcArmed;
        pc->m_rFightTarget = data[1] & 4 ? 0x1234 : PcStatics().m_rTesker;
        BfVars(root)->m_lBaseFlags |= kBfHasWeaponSettings;
        HmVars(root)->m_nRadioChannel = data[1] & 8 ? -1 : 2;
        ChangeTo(root, &h->m_aStates[kFightStates[data[0] % (sizeof kFightStates / sizeof kFightStates[0])]].m_State);
        ScriptFuzzRunThreads(script);
        CheckFlankers(script);
    }
    const uint32_t sources[] = {0, PerceptionconverterInUse() ? PcStatics().m_rTesker : 0, 0x1234, 0x77};
    for (int messages = 0; root && s_lLeft > 0 && messages < 48; ++messages) {
        const uint8_t pick = Take8();
        const unsigned short id = pick >= 0xF0 ? kScriptMsg_actordamage
                                               : kFightIds[pick % (sizeof kFightIds / sizeof kFightIds[0])];
        alignas(8) uint8_t payload[64] = {};
        if (id == kScriptMsg_actordamage) {
            SActorDamage d{};
            d.m_iDamage = Take8();
            d.m_rAttacker = sources[Take8() % 4];
            script->Command(id, &d);
        } else {
            for (int k = 0; k < 48; ++k)
                payload[k] = Take8();
            if (id == kScriptMsg_perception && (pick & 0x20)) {
                // A kind the handlers know, from someone they know.
                PerceptionRecord r{};
                std::memcpy(&r, payload, sizeof r);
                r.m_lKind %= 40;
                r.m_rSource = sources[r.m_rSource % 4];
                std::memcpy(payload, &r, sizeof r);
            }
            EngineShaped(id, payload, sizeof payload);
            script->Command(id, (pick & 0x40) && id != kScriptMsg_perception ? nullptr : payload);
        }
        ScriptFuzzRunThreads(script);
        CheckFlankers(script);
    }
    ScriptFuzzDelete(script);
    ScriptFuzzEnd();
    return 0;
}
