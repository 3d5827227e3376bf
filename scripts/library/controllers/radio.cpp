// The radio controller: its properties, its start, the six messages, and the states that switch
// tracks, play them with the pauses between, play the arrival list and stay off or destroyed.
#include "scripts/library/controllers/radio.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

SRadioRecords* s_pRadio = nullptr;

// An entry of a four-entry list; any index outside 0-3 reads as an empty entry.
uint32_t RadioEntry(const uint32_t (&list)[kRadioTracks], int32_t index)
{
    return index >= 0 && index < kRadioTracks ? list[index] : 0;
}

SRadioStateVars* RadioStateVars(_ScriptState* ctx)
{
    return reinterpret_cast<SRadioStateVars*>(ctx->m_pStateVars);
}

void RadioChangeTo(_ScriptState* ctx, _STATECONTROLLER* state)
{
    KvHandlerChangeState(ctx, state);
}

// A pause as the scheduler may sleep it: below zero a sleep is a runtime code (stop, terminate,
// fork), so a negative or undefined pause from the properties or a save counts as none.
float RadioPauseSeconds(float seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0f ? seconds : 0.0f;
}

// The pause after a pass of ChooseNextTrackState. A pass that played nothing waits at least a
// frame: a sleep of 0 would go round again within the run for as long as its budget lasts.
float RadioAfterTrackSeconds(_ScriptState* ctx)
{
    const SRadioVars* v = RadioVars(ctx);
    const float pause = RadioPauseSeconds((v->m_lRadioFlags & kRadioArrivalPlaying) ? v->m_fArrivalPause : v->m_fTrackPause);
    return RadioStateVars(ctx)->m_lSound == 0 && pause == 0.0f ? kRadioNextFrame : pause;
}

}  // namespace

void RadioUse(SRadioRecords* records)
{
    s_pRadio = records;
}

SRadioRecords* RadioInUse()
{
    return s_pRadio;
}

SRadioVars* RadioVars(_ScriptState* ctx)
{
    return reinterpret_cast<SRadioVars*>(ctx->m_pInstanceVars);
}

// trackProperties, arrivalTrackProperties, switchSound, the cycle byte, the sequential byte,
// trackPause, arrivalPause: 46 bytes.
void Alllevels_Radiocontroller_Imports(_ScriptState* root)
{
    uint32_t tracks[kRadioTracks] = {};
    uint32_t arrival[kRadioTracks] = {};
    uint32_t switchSound = 0;
    uint8_t cycle = 0;
    uint8_t sequential = 0;
    float pauses[2] = {};
    ScriptSF::PortScriptInput(tracks, sizeof tracks);
    ScriptSF::PortScriptInput(arrival, sizeof arrival);
    ScriptSF::PortScriptInput(&switchSound, 4);
    ScriptSF::PortScriptInput(&cycle, 1);
    ScriptSF::PortScriptInput(&sequential, 1);
    ScriptSF::PortScriptInput(pauses, sizeof pauses);
    if (!root || !root->m_pInstanceVars)
        return;
    SRadioVars* v = RadioVars(root);
    std::memcpy(v->m_alTrackProperties, tracks, sizeof tracks);
    std::memcpy(v->m_alArrivalTrackProperties, arrival, sizeof arrival);
    v->m_lSwitchSound = switchSound;
    v->m_lRadioFlags = (v->m_lRadioFlags & ~(kRadioCycle | kRadioSequential)) | ((cycle & 1) ? kRadioCycle : 0) |
                       ((sequential & 1) ? kRadioSequential : 0);
    v->m_fTrackPause = RadioPauseSeconds(pauses[0]);
    v->m_fArrivalPause = RadioPauseSeconds(pauses[1]);
    if (v->m_fTrackPause != pauses[0] || v->m_fArrivalPause != pauses[1])
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: radio controller: a pause below zero or undefined counts as none");
}

void Alllevels_Radiocontroller_StopCurrentSound(_ScriptState* ctx)
{
    SRadioVars* v = RadioVars(ctx);
    if (v->m_hCurrentSound != 0)
        PC_NATIVE(Audio__Stopsound)(v->m_hCurrentSound);
    v->m_iCurrentTrack = -1;
}

bool Alllevels_Radiocontroller_IsTrackAvailable(_ScriptState* ctx, int32_t index)
{
    return RadioEntry(RadioVars(ctx)->m_alTracks, index) != 0;
}

// Up to ten draws of Randomrange(0, 3), whose upper bound is never drawn: the fourth track is
// never chosen at random (kept as the class has always done it).
int32_t Alllevels_Radiocontroller_ChooseRandomAvailableTrack(_ScriptState* ctx)
{
    for (int n = 0; n < 10; ++n) {
        const int32_t draw = PC_NATIVE(Engine__Randomrange)(0, 3);
        if (draw != RadioVars(ctx)->m_iCurrentTrack && Alllevels_Radiocontroller_IsTrackAvailable(ctx, draw))
            return draw;
    }
    return -1;
}

void Alllevels_Radiocontroller_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars || !s_pRadio)
        return;
    SRadioVars* v = RadioVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter:
    case kScriptMsg_radioon: RadioChangeTo(ctx, &s_pRadio->m_PlayTrack); return;
    case kScriptMsg_radiocontroller_switchchannel: {
        int32_t channel = 0;
        if (payload)
            std::memcpy(&channel, payload, 4);
        v->m_iRequestedTrack = channel;
        RadioChangeTo(ctx, &s_pRadio->m_PlayTrack);
        return;
    }
    case kScriptMsg_radiocontroller_tkarriving:
        if (v->m_alArrivalTrackProperties[0] != 0 && !(v->m_lRadioFlags & kRadioArrivalPlaying)) {
            v->m_lRadioFlags |= kRadioArrivalPlaying;
            RadioChangeTo(ctx, &s_pRadio->m_TeskerArriving);
        }
        return;
    case kScriptMsg_radiooff:
        Alllevels_Radiocontroller_StopCurrentSound(ctx);
        RadioChangeTo(ctx, &s_pRadio->m_RadioOff);
        return;
    case kScriptMsg_radiodestroyed:
        Alllevels_Radiocontroller_StopCurrentSound(ctx);
        RadioChangeTo(ctx, &s_pRadio->m_RadioDestroyed);
        return;
    default: return;
    }
}

// A destroyed radio takes none of the six messages.
void Alllevels_Radiocontroller_RadioDestroyedState_messages(_ScriptState*, unsigned short, void*) {}

// The root enter, then PlayTrackState.
float Alllevels_Radiocontroller_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (ctx->m_pInstanceVars) {
        SRadioVars* v = RadioVars(ctx);
        v->m_hCurrentSound = 0;
        v->m_iCurrentTrack = -1;
        v->m_iRequestedTrack = 0;
        v->m_lRadioFlags &= ~(kRadioDestroyed | kRadioArrivalPlaying);
        v->m_fTrackStartTime = PcNow();
        std::memcpy(v->m_alTracks, v->m_alTrackProperties, sizeof v->m_alTracks);
        std::memcpy(v->m_alArrivalTracks, v->m_alArrivalTrackProperties, sizeof v->m_alArrivalTracks);
    }
    if (s_pRadio && ctx->m_pInstanceVars) {
        KVN_CHANGE_STATE(&s_pRadio->m_PlayTrack);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The switch sound (waited for), unless a sequential radio goes on in its list; then the
// requested track becomes the current one.
float Alllevels_Radiocontroller_PlayTrackState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SRadioSwitchLocals, kKvMinCallee);
    {
        const uint32_t f = RadioVars(ctx)->m_lRadioFlags;
        const bool quiet = (f & kRadioSequential) && (!(f & kRadioArrivalPlaying) || RadioVars(ctx)->m_iCurrentTrack != 0);
        self->m_Locals.m_hSwitch = 0;
        if (!quiet)
            self->m_Locals.m_hSwitch =
                PC_NATIVE(Audio__Playsound3D)(static_cast<int32_t>(RadioVars(ctx)->m_lSwitchSound), ctx->m_rGeom);
    }
    while (self->m_Locals.m_hSwitch != 0 && PC_NATIVE(Audio__Gettimeleft)(self->m_Locals.m_hSwitch) > 0.0f) {
        KVN_SLEEP(0.1f);
    }
    if (RadioVars(ctx)->m_iRequestedTrack != RadioVars(ctx)->m_iCurrentTrack)
        RadioVars(ctx)->m_iCurrentTrack = RadioVars(ctx)->m_iRequestedTrack;
    KVN_CHANGE_STATE(&s_pRadio->m_ChooseNextTrack);
    KVN_END_RUN();
}

// Plays the current track of the list in use, pauses, and goes on: the arrival list to its first
// empty entry (or its end), a cycling radio to the next track or a random one, any other radio
// the same track again.
float Alllevels_Radiocontroller_ChooseNextTrackState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    for (;;) {
        {
            SRadioVars* v = RadioVars(ctx);
            const bool arrival = (v->m_lRadioFlags & kRadioArrivalPlaying) != 0;
            RadioStateVars(ctx)->m_lSound = RadioEntry(arrival ? v->m_alArrivalTracks : v->m_alTracks, v->m_iCurrentTrack);
            if (RadioStateVars(ctx)->m_lSound != 0) {
                v->m_fTrackStartTime = PcNow();
                v->m_hCurrentSound =
                    PC_NATIVE(Audio__Playsound3D)(static_cast<int32_t>(RadioStateVars(ctx)->m_lSound), ctx->m_rGeom);
            }
        }
        if (RadioStateVars(ctx)->m_lSound != 0) {
            for (;;) {
                if (!(PC_NATIVE(Audio__Gettimeleft)(RadioVars(ctx)->m_hCurrentSound) > 0.0f))
                    break;
                if ((RadioVars(ctx)->m_lRadioFlags & kRadioCycle) &&
                    !(PcNow() - RadioVars(ctx)->m_fTrackStartTime < kRadioCycleSeconds))
                    break;
                KVN_CHECK_TIMEOUT();
                KVN_SLEEP(0.5f);
            }
            PC_NATIVE(Audio__Stopsound)(RadioVars(ctx)->m_hCurrentSound);
            RadioVars(ctx)->m_hCurrentSound = 0;
        }
        KVN_SLEEP(RadioAfterTrackSeconds(ctx));
        {
            SRadioVars* v = RadioVars(ctx);
            // Past the last index (and from any index outside -1-3) the next entry reads as empty.
            const int32_t next = v->m_iCurrentTrack >= -1 && v->m_iCurrentTrack < kRadioTracks ? v->m_iCurrentTrack + 1
                                                                                              : kRadioTracks;
            if (v->m_lRadioFlags & kRadioArrivalPlaying) {
                if (RadioEntry(v->m_alArrivalTracks, next) == 0) {
                    v->m_iCurrentTrack = 0;
                    v->m_lRadioFlags &= ~kRadioArrivalPlaying;
                } else {
                    v->m_iCurrentTrack = next;
                    continue;
                }
            } else if (v->m_lRadioFlags & kRadioCycle) {
                if (v->m_lRadioFlags & kRadioSequential) {
                    v->m_iRequestedTrack = Alllevels_Radiocontroller_IsTrackAvailable(ctx, next) ? next : 0;
                } else {
                    v->m_iRequestedTrack = Alllevels_Radiocontroller_ChooseRandomAvailableTrack(ctx);
                    if (v->m_iRequestedTrack == -1)
                        continue;
                }
            } else {
                continue;
            }
        }
        KVN_CHANGE_STATE(&s_pRadio->m_PlayTrack);
    }
    KVN_END_RUN();
}

float Alllevels_Radiocontroller_ChooseNextTrackState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (RadioVars(ctx)->m_hCurrentSound != 0) {
        PC_NATIVE(Audio__Stopsound)(RadioVars(ctx)->m_hCurrentSound);
        RadioVars(ctx)->m_hCurrentSound = 0;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Radiocontroller_TeskerArrivingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    RadioVars(ctx)->m_iRequestedTrack = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Radiocontroller_TeskerArrivingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(&s_pRadio->m_PlayTrack);
    KVN_END_RUN();
}

float Alllevels_Radiocontroller_RadioOffState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float Alllevels_Radiocontroller_RadioDestroyedState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    RadioVars(ctx)->m_lRadioFlags |= kRadioDestroyed;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Radiocontroller_RadioDestroyedState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}
