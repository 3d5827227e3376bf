// The class handler: the messages a person takes whatever state it is in — the light switches
// and broken lights, the fire alarm, the end of a spoken line, and the requests to sit, lie down,
// go neutral, talk or turn zombie. Everything else goes on to the base classes.
#include "scripts/library/human/human.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"

#include <cstring>

namespace {

// Copies the payload into a zeroed record, so a null payload reads as all zeros and alignment does
// not matter. A non-null payload must hold at least sizeof(T) bytes, padding included.
template <class T>
T Payload(const void* payload)
{
    T t{};
    if (payload)
        std::memcpy(&t, payload, sizeof t);
    return t;
}

// A null state means no change: the current state runs on, but fields the caller has already
// written stay written.
void ChangeTo(_ScriptState* ctx, _STATECONTROLLER* state)
{
    if (state)
        KvHandlerChangeState(ctx, state);
}

uint32_t Level(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

void SetBit(_ScriptState* ctx, uint32_t bit, bool on)
{
    HmFlags(ctx) = on ? (HmFlags(ctx) | bit) : (HmFlags(ctx) & ~bit);
}

}  // namespace

void Alllevels_Human_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cases below read the class tables and instance variables without further checks, so
    // without them the message goes straight on.
    if (!HumanInUse() || !BasefuncInUse() || !ctx || !ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SHumanVars* v = HmVars(ctx);
    switch (id) {
    case kScriptMsg_togglelightswitchonenterroom: {
        const auto m = Payload<SHmLightMsg>(payload);
        // Level 3 and up ignores the switch. A null payload gives switch 0, which matches a
        // cleared m_rToggledLightSwitch and is dropped too.
        if (Level(ctx) > 2 || m.m_rSwitch == v->m_rToggledLightSwitch)
            return;
        v->m_rToggledLightSwitch = 0;
        v->m_rChangedLightSwitch = m.m_rSwitch;
        SetBit(ctx, kHmWantsLightOn, true);
        // Taken before the change is asked for, while m_pCurrent is still the interrupted state;
        // the run method goes back to it after the toggle.
        v->m_pLightStateReturnState = ctx->m_pCurrent;
        ChangeTo(ctx, HmState(kHm_ToggleLightOnEnterRoomState));
        return;
    }
    case kScriptMsg_lightswitchchanged: {
        const auto m = Payload<SHmLightMsg>(payload);
        // The ignore flag is up while WalkToAndToggleLightSwitch presses, so the person's own
        // toggle returns here before any field changes.
        if (Level(ctx) > 2 || (HmFlags(ctx) & kHmIgnoresLightSwitches) || m.m_rSwitch == v->m_rToggledLightSwitch)
            return;
        v->m_rToggledLightSwitch = 0;
        v->m_rChangedLightSwitch = m.m_rSwitch;
        const bool on = m.m_nState != 0;
        SetBit(ctx, kHmLightSwitchOn, on);
        // With light wanted, state 0 starts the reaction and state 1 is only recorded. The
        // reaction's run method compares the same two flags again.
        if (on != ((HmFlags(ctx) & kHmWantsLightOn) != 0))
            ChangeTo(ctx, HmState(kHm_ReactToLightSwitchChangedState));
        return;
    }
    case kScriptMsg_togglelightswitch: {
        const auto m = Payload<SHmLightMsg>(payload);
        v->m_rToggledLightSwitch = 0;
        v->m_rChangedLightSwitch = m.m_rSwitch;
        // Only bit 0 counts here: 2 means off, while lightswitchchanged takes any nonzero state as
        // on.
        SetBit(ctx, kHmWantsLightOn, (m.m_nState & 1) != 0);
        ChangeTo(ctx, HmState(kHm_ToggleLightSwitchState));
        return;
    }
    case kScriptMsg_lightbroken: {
        const auto m = Payload<SHmLightMsg>(payload);
        v->m_rToggledLightSwitch = 0;
        v->m_rChangedLightSwitch = m.m_rSwitch;
        // The switch is recorded at any level; only the reaction is held back above 2.
        if (Level(ctx) <= 2)
            ChangeTo(ctx, HmState(kHm_ReactToBrokenLightState));
        return;
    }
    case kScriptMsg_firealarm: {
        const auto m = Payload<SHmFireAlarmMsg>(payload);
        if (m.m_nOn != 0 && Level(ctx) <= 2) {
            v->m_rAlarmWaypoint = m.m_rSource;
            ChangeTo(ctx, HmState(kHm_ShoutForHelpState));
        }
        return;
    }
    case kScriptMsg_msg_soundnotifystopped:
        v->m_hSpeechSound = 0;
        SetBit(ctx, kHmSpeechLineDone, true);
        return;
    case kScriptMsg_enterzombiestate: ChangeTo(ctx, HmPlace(ctx, kHmPlaceRagdollWait)); return;
    case kScriptMsg_sitdown: ChangeTo(ctx, HmState(kHm_SitDownState)); return;
    case kScriptMsg_liedown: ChangeTo(ctx, HmState(kHm_LieDownState)); return;
    case kScriptMsg_goneutral: PcCallSlot<PcEnterIdle>(ctx); return;
    case kScriptMsg_enterdialog: ChangeTo(ctx, HmState(kHm_DialogueReadyState)); return;
    case kScriptMsg_cheatzombie: ChangeTo(ctx, HmState(kHm_ZombieState)); return;
    // Only ids without a case get here; those above are used up even when ignored.
    default: KvPassToClass(ctx, id, payload); return;
    }
}
