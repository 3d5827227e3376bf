// The television controller: its properties, its start (every emitter silenced), the six
// messages, and the states that show a channel, play its emitter, show the arrival program and
// stay off or destroyed.
#include "scripts/library/controllers/tvcontroller.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace {

STvRecords* s_pTv = nullptr;

// An entry of a four-entry table; any index outside 0-3 reads as an empty entry.
uint32_t TvEntry(const uint32_t (&table)[kTvChannels], int32_t index)
{
    return index >= 0 && index < kTvChannels ? table[index] : 0;
}

STvStateVars* TvStateVars(_ScriptState* ctx)
{
    return reinterpret_cast<STvStateVars*>(ctx->m_pStateVars);
}

void TvSend(_ScriptState* ctx, uint32_t emitter, unsigned short id)
{
    ScriptSF::SendCommand(emitter, id, nullptr, ctx->m_rGeom);
}

void TvHideChannelScreens(_ScriptState* ctx)
{
    for (uint32_t screen : TvVars(ctx)->m_arChannelScreens) {
        if (screen != 0)
            PC_NATIVE(Zgeom__Hide)(screen, 1);
    }
}

}  // namespace

void TvUse(STvRecords* records)
{
    s_pTv = records;
}

STvRecords* TvInUse()
{
    return s_pTv;
}

STvVars* TvVars(_ScriptState* ctx)
{
    return reinterpret_cast<STvVars*>(ctx->m_pInstanceVars);
}

// Screen and sound of each channel in turn, the arrival screen and sound, the random byte: 41 bytes.
void Alllevels_Tvcontroller_Imports(_ScriptState* root)
{
    uint32_t geoms[2 * kTvChannels + 2] = {};
    uint8_t random = 0;
    ScriptSF::PortScriptInput(geoms, sizeof geoms);
    ScriptSF::PortScriptInput(&random, 1);
    if (!root || !root->m_pInstanceVars)
        return;
    STvVars* v = TvVars(root);
    for (int i = 0; i < kTvChannels; ++i) {
        v->m_arScreenProperties[i] = geoms[2 * i];
        v->m_arSoundProperties[i] = geoms[2 * i + 1];
    }
    v->m_rArrivalScreen = geoms[2 * kTvChannels];
    v->m_rArrivalSound = geoms[2 * kTvChannels + 1];
    v->m_lTvFlags = (random & 1) ? (v->m_lTvFlags | kTvRandom) : (v->m_lTvFlags & ~kTvRandom);
}

bool Alllevels_Tvcontroller_IsChannelAvailable(_ScriptState* ctx, int32_t index)
{
    return TvEntry(TvVars(ctx)->m_arChannelScreens, index) != 0;
}

// As the radio's: up to ten draws of Randomrange(0, 3), which never draws 3.
int32_t Alllevels_Tvcontroller_ChooseRandomAvailableChannel(_ScriptState* ctx)
{
    for (int n = 0; n < 10; ++n) {
        const int32_t draw = PC_NATIVE(Engine__Randomrange)(0, 3);
        if (draw != TvVars(ctx)->m_iCurrentChannel && Alllevels_Tvcontroller_IsChannelAvailable(ctx, draw))
            return draw;
    }
    return -1;
}

// Off (-1) or during the arrival program (99) there is no channel to silence or hide.
void Alllevels_Tvcontroller_DeactivateCurrentChannel(_ScriptState* ctx)
{
    STvVars* v = TvVars(ctx);
    const uint32_t sound = TvEntry(v->m_arChannelSounds, v->m_iCurrentChannel);
    if (sound != 0)
        TvSend(ctx, sound, kScriptMsg_deactivate);
    const uint32_t screen = TvEntry(v->m_arChannelScreens, v->m_iCurrentChannel);
    if (screen != 0)
        PC_NATIVE(Zgeom__Hide)(screen, 1);
    v->m_lTvFlags |= kTvChannelJustShown;
    v->m_iCurrentChannel = -1;
}

void Alllevels_Tvcontroller_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars || !s_pTv)
        return;
    STvVars* v = TvVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        v->m_lTvFlags |= kTvChannelJustShown;
        KvHandlerChangeState(ctx, &s_pTv->m_ShowChannel);
        return;
    case kScriptMsg_tvcontroller_switchchannel: {
        int32_t channel = 0;
        if (payload)
            std::memcpy(&channel, payload, 4);
        v->m_iRequestedChannel = channel;
        KvHandlerChangeState(ctx, &s_pTv->m_ShowChannel);
        return;
    }
    case kScriptMsg_tvcontroller_tkarriving:
        if (v->m_rArrivalScreen != 0) {
            v->m_lTvFlags |= kTvArrivalOn;
            KvHandlerChangeState(ctx, &s_pTv->m_TeskerArriving);
        }
        return;
    case kScriptMsg_tvon: KvHandlerChangeState(ctx, &s_pTv->m_ShowChannel); return;
    case kScriptMsg_tvoff:
        Alllevels_Tvcontroller_DeactivateCurrentChannel(ctx);
        KvHandlerChangeState(ctx, &s_pTv->m_TvOff);
        return;
    case kScriptMsg_tvdestroyed:
        Alllevels_Tvcontroller_DeactivateCurrentChannel(ctx);
        KvHandlerChangeState(ctx, &s_pTv->m_TvDestroyed);
        return;
    default: return;
    }
}

// A destroyed television takes none of the six messages.
void Alllevels_Tvcontroller_TvDestroyedState_messages(_ScriptState*, unsigned short, void*) {}

// The root enter: nothing on, the tables copied, every channel emitter silenced and its sound
// object kept (yielding between emitters when the run's time is spent); then ShowChannelState.
float Alllevels_Tvcontroller_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(STvRootLocals, kKvMinCallee);
    if (!ctx->m_pInstanceVars || !s_pTv) {
        for (;;) {
            KVN_SLEEP(-1.0f);
        }
    }
    {
        STvVars* v = TvVars(ctx);
        v->m_iSavedChannel = 0;
        v->m_iCurrentChannel = -1;
        v->m_iRequestedChannel = 0;
        v->m_fChannelTime = PcNow();
        v->m_lTvFlags &= ~(kTvDestroyed | kTvArrivalOn);
        std::memcpy(v->m_arChannelScreens, v->m_arScreenProperties, sizeof v->m_arChannelScreens);
        std::memcpy(v->m_arChannelSounds, v->m_arSoundProperties, sizeof v->m_arChannelSounds);
    }
    for (self->m_Locals.m_iEmitter = 0; self->m_Locals.m_iEmitter < kTvChannels; ++self->m_Locals.m_iEmitter) {
        {
            const uint32_t emitter = TvVars(ctx)->m_arChannelSounds[self->m_Locals.m_iEmitter];
            if (emitter == 0)
                continue;
            TvSend(ctx, emitter, kScriptMsg_deactivate);
            PC_NATIVE(Audio__Setsoundobjectautodelete)(PC_NATIVE(Audio__Getsndobjsoundobjectref)(emitter), 0);
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_CHANGE_STATE(&s_pTv->m_ShowChannel);
    KVN_END_RUN();
}

// A switch to the channel already on goes straight back to playing it; any other hides the four
// channel screens (the arrival screen stays as it is) and shows the requested one.
float Alllevels_Tvcontroller_ShowChannelState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (TvVars(ctx)->m_iRequestedChannel != TvVars(ctx)->m_iCurrentChannel) {
        STvVars* v = TvVars(ctx);
        TvHideChannelScreens(ctx);
        const uint32_t screen = TvEntry(v->m_arChannelScreens, v->m_iRequestedChannel);
        if (screen != 0)
            PC_NATIVE(Zgeom__Hide)(screen, 0);
        v->m_lTvFlags |= kTvChannelJustShown;
        v->m_iCurrentChannel = v->m_iRequestedChannel;
    }
    KVN_CHANGE_STATE(&s_pTv->m_ChooseNextChannel);
    KVN_END_RUN();
}

float Alllevels_Tvcontroller_ChooseNextChannelState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    TvVars(ctx)->m_fChannelTime = PcNow();
    KVN_RETURN();
    KVN_END();
}

// The first hold: a channel just shown waits until 5 s after the change before its sound starts.
// (How long the two holds last is this class's choice: to 5 s and, random, 30 s after the change.)
// The sound is then played to its end (a random television's for at most 30 s after the change),
// and the state goes on: back from the arrival program, to a random channel, or the same sound
// again.
float Alllevels_Tvcontroller_ChooseNextChannelState_run(_ScriptState* ctx)
{
    KVN_BEGIN(STvPassLocals, kKvMinCallee);
    for (;;) {
        self->m_Locals.m_lWaited = 0;
        while ((TvVars(ctx)->m_lTvFlags & kTvChannelJustShown) &&
               PcNow() - TvVars(ctx)->m_fChannelTime < kTvFirstHoldSeconds) {
            self->m_Locals.m_lWaited = 1;
            KVN_SLEEP(TvVars(ctx)->m_fChannelTime + kTvFirstHoldSeconds - PcNow());
        }
        {
            STvVars* v = TvVars(ctx);
            STvStateVars* sv = TvStateVars(ctx);
            if (v->m_lTvFlags & kTvArrivalOn) {
                sv->m_rActiveSound = v->m_rArrivalSound;
                sv->m_hActiveSoundObject = PC_NATIVE(Audio__Getsndobjsoundobjectref)(v->m_rArrivalSound);
                v->m_iRequestedChannel = v->m_iSavedChannel;
            } else if (TvEntry(v->m_arChannelSounds, v->m_iCurrentChannel) != 0) {
                sv->m_rActiveSound = TvEntry(v->m_arChannelSounds, v->m_iCurrentChannel);
                sv->m_hActiveSoundObject = PC_NATIVE(Audio__Getsndobjsoundobjectref)(sv->m_rActiveSound);
            }
        }
        if (TvStateVars(ctx)->m_rActiveSound != 0) {
            TvSend(ctx, TvStateVars(ctx)->m_rActiveSound, kScriptMsg_activate);
            while (TvStateVars(ctx)->m_hActiveSoundObject != 0 &&
                   PC_NATIVE(Audio__Gettimeleft)(TvStateVars(ctx)->m_hActiveSoundObject) > 0.0f &&
                   (!(TvVars(ctx)->m_lTvFlags & kTvRandom) ||
                    PcNow() - TvVars(ctx)->m_fChannelTime < kTvRandomSoundSeconds)) {
                self->m_Locals.m_lWaited = 1;
                KVN_SLEEP(0.5f);
            }
            TvSend(ctx, TvStateVars(ctx)->m_rActiveSound, kScriptMsg_deactivate);
        }
        if (TvVars(ctx)->m_lTvFlags & kTvArrivalOn) {
            TvVars(ctx)->m_lTvFlags &= ~kTvArrivalOn;
            KVN_CHANGE_STATE(&s_pTv->m_ShowChannel);
        }
        if (TvVars(ctx)->m_lTvFlags & kTvRandom) {
            TvVars(ctx)->m_iRequestedChannel = Alllevels_Tvcontroller_ChooseRandomAvailableChannel(ctx);
            if (TvVars(ctx)->m_iRequestedChannel != -1) {
                KVN_CHANGE_STATE(&s_pTv->m_ShowChannel);
            }
        }
        TvVars(ctx)->m_lTvFlags &= ~kTvChannelJustShown;
        TvVars(ctx)->m_fChannelTime = PcNow();
        TvStateVars(ctx)->m_rActiveSound = 0;
        // A pass that played nothing (a silent channel, no channel, a failed random choice)
        // waits a frame before the next: it would otherwise go round within the run for good.
        if (!self->m_Locals.m_lWaited) {
            KVN_SLEEP(kTvNextFrame);
        }
    }
    KVN_END_RUN();
}

float Alllevels_Tvcontroller_ChooseNextChannelState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (TvStateVars(ctx)->m_rActiveSound != 0) {
        TvSend(ctx, TvStateVars(ctx)->m_rActiveSound, kScriptMsg_deactivate);
        TvStateVars(ctx)->m_rActiveSound = 0;
    }
    KVN_RETURN();
    KVN_END();
}

// An arrival during the arrival program keeps the channel to return to (99 is no channel).
float Alllevels_Tvcontroller_TeskerArrivingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (TvVars(ctx)->m_iCurrentChannel != kTvArrivalChannel)
        TvVars(ctx)->m_iSavedChannel = TvVars(ctx)->m_iCurrentChannel;
    TvVars(ctx)->m_iCurrentChannel = kTvArrivalChannel;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Tvcontroller_TeskerArrivingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    TvHideChannelScreens(ctx);
    if (TvVars(ctx)->m_rArrivalScreen != 0)
        PC_NATIVE(Zgeom__Hide)(TvVars(ctx)->m_rArrivalScreen, 0);
    KVN_CHANGE_STATE(&s_pTv->m_ChooseNextChannel);
    KVN_END_RUN();
}

float Alllevels_Tvcontroller_TvOffState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float Alllevels_Tvcontroller_TvDestroyedState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    TvVars(ctx)->m_lTvFlags |= kTvDestroyed;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Tvcontroller_TvDestroyedState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}
