// A person's everyday behaviours: the patrol route that waits for a player who falls behind,
// the ring of search positions, finding a seat, the gestures and radio chatter while walking,
// and the errand to a light switch.
#include "scripts/library/human/human.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"

#include <cstring>

namespace {

// Moves a person between route points, search spots, seats and light switches by filling an
// argument block and then running a base routine or a class slot through KVN_CALL. Values needed
// after such a call sit in self->m_Locals; plain C++ variables serve only between calls. Class
// slots are tested before a KVN_CALL, so an empty one just skips its step. The light errand and
// its message handler meet in the person's flags, while the chatter time is shared through the
// class statics.
uint32_t Player()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}


}  // namespace

// The walk begins at element 1; element 0 is reached only by walking back.
float Alllevels_Human_WalkPatrolRoute(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPatrolArgs, kBfCallee);
    self->m_Locals.m_iIndex = 1;
    for (;;) {
        KVN_CHECK_TIMEOUT();
        BF_ARGS(SBfWaypointArgs) = {BF_NATIVE(Zlist__Getref)(self->m_Locals.m_rRoute,
                                                            static_cast<uint32_t>(self->m_Locals.m_iIndex)),
                                    0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        // Forward is the default after each leg; only a player who is both too far away and not
        // visible turns the walk round.
        self->m_Locals.m_lForward = 1;
        if (BF_NATIVE(Scene__Getdistancebetweenobjects)(Player(), BfOwnGeom(ctx)) > self->m_Locals.m_fMaxPlayerDistance) {
            // The answer is read back from this argument block. Zeroed first, it makes a class
            // without the slot count the player as not visible.
            BF_ARGS(SHmResultArgs) = {0};
            if (BfSlot<HmIsTeskerVisible>(ctx)) {
                KVN_CALL(*BfSlot<HmIsTeskerVisible>(ctx));
            }
            // The distance is measured again because the player may have caught up while the
            // visibility routine ran.
            if (!BF_ARGS(SHmResultArgs).m_lResult &&
                BF_NATIVE(Scene__Getdistancebetweenobjects)(Player(), BfOwnGeom(ctx)) > self->m_Locals.m_fMaxPlayerDistance)
                self->m_Locals.m_lForward = 0;
        }
        if (self->m_Locals.m_lForward) {
            ++self->m_Locals.m_iIndex;
            // With 3 elements the walk visits 1 and 2; the index then becomes 3, the end hook runs
            // and the result is 1.
            if (self->m_Locals.m_iIndex < static_cast<int32_t>(BF_NATIVE(Zlist__Getcount)(self->m_Locals.m_rRoute)))
                continue;
            if (BfSlot<HmOnPatrolEndReached>(ctx)) {
                KVN_CALL(*BfSlot<HmOnPatrolEndReached>(ctx));
            }
            self->m_Locals.m_lResult = 1;
            KVN_RETURN();
        }
        // The index is lowered before the hook, so the hook also runs on the step that gives up. A
        // player left behind at element 1 sends the walk to 0; still behind there, the index
        // becomes -1 and the result is 0.
        --self->m_Locals.m_iIndex;
        if (BfSlot<HmOnPatrolTurnBack>(ctx)) {
            KVN_CALL(*BfSlot<HmOnPatrolTurnBack>(ctx));
        }
        if (self->m_Locals.m_iIndex == -1) {
            self->m_Locals.m_lResult = 0;
            KVN_RETURN();
        }
    }
    KVN_END();
}

float Alllevels_Human_FindSearchPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSearchArgs, kBfCallee);
    // The index lives in the locals because the walk and the stand run inside the loop. A count of
    // 4 visits positions 0 to 3; a count of 0 or less returns at once.
    for (self->m_Locals.m_iAt = 0; self->m_Locals.m_iAt < self->m_Locals.m_iCount; ++self->m_Locals.m_iAt) {
        BF_NATIVE(Pathfinder__Getsearchposaroundpos)(self->m_Locals.m_afPosition, self->m_Locals.m_afCentre,
                                                     self->m_Locals.m_fRadius, self->m_Locals.m_iCount,
                                                     self->m_Locals.m_iAt);
        {
            SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
            // Cleared first, so that nothing but the position is set for the follow-up routine.
            a = {};
            std::memcpy(a.m_afPosition, self->m_Locals.m_afPosition, sizeof a.m_afPosition);
        }
        if (self->m_Locals.m_lRun) {
            KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
        } else {
            KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        }
        if (BfSlot<HmPlayTenseStandAnimation>(ctx)) {
            BF_ARGS(SHmAnyArgs) = {};
            KVN_CALL(*BfSlot<HmPlayTenseStandAnimation>(ctx));
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_RETURN();
    KVN_END();
}

// barSeat follows the native's bar flag whether or not a seat was found.
float Alllevels_Human_FindSitDownPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSitFindArgs, 0);
    {
        SHumanVars* v = HmVars(ctx);
        // Cleared so that a bar flag left from an earlier search cannot survive if the native
        // writes none.
        self->m_Locals.m_lBar = 0;
        // The native gets the person's own rest-spot fields as its output, so the caller receives
        // just the yes or no; only the lowest bit of each answer counts.
        const uint32_t found =
            BF_NATIVE(Ztk3Actor__Findsitdowngeom)(BfOwnGeom(ctx), v->m_afRestSpotPosition, v->m_afRestSpotDirection,
                                                  &self->m_Locals.m_lBar, self->m_Locals.m_iSide,
                                                  self->m_Locals.m_iSearchValue);
        HmFlags(ctx) = (self->m_Locals.m_lBar & 1) ? (HmFlags(ctx) | kHmBarSeat) : (HmFlags(ctx) & ~kHmBarSeat);
        self->m_Locals.m_lResult = found & 1;
    }
    KVN_RETURN();
    KVN_END();
}

// Radio chatter of a professional near the player (one per chatter interval across the level),
// and now and then a gesture while on camera with the hands free.
float Alllevels_Human_PlayWaitingIdle(_ScriptState* ctx)
{
    KVN_BEGIN(SHmIdleLocals, kBfCallee);
    if (!HumanInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // Cleared on entry because the gesture is chosen in one block and played in a later one.
    self->m_Locals.m_lPlay = 0;
    if (PcVars(ctx)->m_lPerceptionFlags & kPcArmed) {
        const float now = BF_NATIVE(Engine__Gettime)();
        SHumanStatics& s = HumanInUse()->m_Statics;
        if (s.savedNextRadioChatterTime < now &&
            BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), Player()) < 600.0f) {
            // Moving the shared time silences the others too: at time 100 a draw of 0.3 puts the
            // next chatter after 103.
            s.savedNextRadioChatterTime = now + BF_NATIVE(Engine__Random)() * 10.0f;
            BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 71, 0);
        }
    }
    if ((PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera) && (BfVars(ctx)->m_lBaseFlags & kBfUbAnimEnded) &&
        !BF_NATIVE(Ztk3Actor__Isholdingitem)(BfOwnGeom(ctx))) {
        const float r = BF_NATIVE(Engine__Random)();
        // One draw decides both whether to gesture and which: 0.0085 passes this limit, misses the
        // first two bands and picks the watch, while 0.02 plays nothing.
        if (r < 0.01f && !BF_NATIVE(Ztk3Actor__Hasrunningubanim)(BfOwnGeom(ctx))) {
            const SHumanStatics& s = HumanInUse()->m_Statics;
            self->m_Locals.m_nAnim = r < 0.004f   ? s.savedAnim_UpperBody_LookLeftRight
                                     : r < 0.008f ? s.savedAnim_UpperBody_HeadLook
                                     : r < 0.009f ? s.savedAnim_UpperBody_LookWatch
                                                  : s.savedAnim_UpperBody_Cough;
            self->m_Locals.m_lPlay = 1;
        }
    }
    if (self->m_Locals.m_lPlay && BfSlot<BfPlayScriptUbAnimation>(ctx)) {
        BF_ARGS(SBfUbArgs) = {self->m_Locals.m_nAnim, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimation>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_ToggleLightSwitchState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // Both the switch and the wanted state are read afresh on each pass, so a change made
        // during the last walk is picked up here.
        HmVars(ctx)->m_rToggledLightSwitch = HmVars(ctx)->m_rChangedLightSwitch;
        BF_ARGS(SHmLightToggleArgs) = {(HmFlags(ctx) & kHmWantsLightOn) ? 1u : 0u, HmVars(ctx)->m_rChangedLightSwitch};
        KVN_CALL(HumanInUse()->m_WalkToAndToggleLightSwitch);
        if (BfSlot<PcEnterIdle>(ctx)) {
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        // Reached when entering idle has not left this state; the errand then starts over.
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

// Requests to toggle are dropped while one is under way; a change report that shows the light
// as wanted ends the errand.
void Alllevels_Human_ToggleLightSwitchState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_togglelightswitch:
    case kScriptMsg_togglelightswitchonenterroom: return;
    case kScriptMsg_lightswitchchanged: {
        // Zeroed, so a report without a payload reads as a light that is off.
        SHmLightMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        // Both sides are reduced to true or false, so any nonzero state counts as on. A report
        // that does not match leaves the errand running and goes no further.
        const bool wanted = (HmFlags(ctx) & kHmWantsLightOn) != 0;
        if (!(HmFlags(ctx) & kHmIgnoresLightSwitches) && (m.m_nState != 0) == wanted)
            PcCallSlot<PcEnterIdle>(ctx);
        return;
    }
    default: KvPassOn(ctx, HmState(kHm_ToggleLightSwitchState), id, payload); return;
    }
}
