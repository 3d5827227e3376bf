// Bodies found by guards: a quarters guard bags a body it sees and drags it to the nearest body-bag
// box with room, out of every character's sight (one body at a time over all guards, the
// savedBodyToBag token); a guard told of a body reports it by radio and searches around, and wakes
// an unconscious one that still wears its clothes.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanslots.h"

#include <cstdint>

namespace {

// The bagging's bits in the state block: byte 0 dragging (bit 0) and delivered (bit 1), byte 1
// stretched (bit 0); then the body this guard bags, so that the shared token is released only
// while it still names that body.
struct SGdBagVars {
    uint8_t m_nDrag;
    uint8_t m_nStretch;
    uint8_t m_anPad[2];
    uint32_t m_rBody;
};
constexpr uint8_t kGdBagDragging = 1u << 0;
constexpr uint8_t kGdBagDelivered = 1u << 1;
constexpr uint8_t kGdBagStretched = 1u << 0;
constexpr uint32_t kGdMinRagdolls = 4;

struct SGdWalkLocals {
    uint32_t m_lOnMesh;
};
struct SGdDragLocals {
    uint32_t m_rBox;
};

SGdBagVars* GdBag(_ScriptState* ctx)
{
    static_assert(sizeof(SGdBagVars) <= sizeof(UCvStateVars));
    return reinterpret_cast<SGdBagVars*>(CvStateVars(ctx));
}

uint32_t& GdBodyToBag()
{
    return GuardInUse()->m_Statics.savedBodyToBag;
}

bool GdRagdollsLeft(_ScriptState* ctx)
{
    return static_cast<uint32_t>(BF_NATIVE(Ztk3Actor__Getnumberofavailableragdolls)(BfOwnGeom(ctx))) >= kGdMinRagdolls;
}

// A waypoint walk just returned: did it end at its goal? A walk that never started answers 1 and
// leaves the path status of the walk before it.
bool GdWalkArrived(_ScriptState* ctx, uint32_t walkResult)
{
    return PcVars(ctx)->m_lPathStatus == 2 && walkResult != 1;
}

_FUNCTIONCONTROLLER GdBodyDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Slot 170: a dead body, or an unconscious one without its clothes, is taken to a bag when this
// guard may bag and no other guard is at it.
float Alllevels_Guard_ReactToVisibleBody(_ScriptState* ctx)
{
    KVN_BEGIN(SCvGeomArgs, kBfCallee);
    {
        const uint32_t own = BfOwnGeom(ctx);
        const uint32_t body = self->m_Locals.m_rGeom;
        const bool qualifies = BF_NATIVE(Zactor__Isdead)(body) ||
                               (BF_NATIVE(Zactor__Isunconscious)(body) && !BF_NATIVE(Ztk3Actor__Iswearingclothes)(own, body));
        if (!qualifies) {
            KVN_RETURN();
        }
        KvHold(ctx, true);
        if ((PcVars(ctx)->m_lPerceptionFlags & (1u << 6)) || GdBodyToBag() || !GdRagdollsLeft(ctx) ||
            !BF_NATIVE(Ztk3Actor__Maybebodybagged)(own, body)) {
            KvHold(ctx, false);
            KVN_RETURN();
        }
        GdBodyToBag() = body;
    }
    KVN_CHANGE_STATE(GdState(kGd_WalkToBodyToBagState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_WalkToBodyToBagState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdBag(ctx)->m_nDrag &= static_cast<uint8_t>(~(kGdBagDragging | kGdBagDelivered));
    GdBag(ctx)->m_rBody = GdBodyToBag();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_WalkToBodyToBagState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdWalkLocals, kBfCallee);
    {
        float position[3] = {};
        float direction[3] = {};
        if (!BF_NATIVE(Ztk3Actor__Getbodycheckposdir)(BfOwnGeom(ctx), GdBodyToBag(), position, direction))
            BF_NATIVE(Scene__Getobjectposition)(position, GdBodyToBag());
        self->m_Locals.m_lOnMesh = BF_NATIVE(Pathfinder__Isposinside)(position[0], position[1], position[2]) ? 1u : 0u;
    }
    if (self->m_Locals.m_lOnMesh) {
        KVN_CHANGE_STATE(GdState(kGd_DragBodyToBagState));
    }
    // Off the mesh: the body is not dragged, it only drops out of every character's sight.
    BF_NATIVE(Ztk3Actor__Makeactorinvisible)(BfOwnGeom(ctx), GdBodyToBag());
    GdBag(ctx)->m_nDrag |= kGdBagDelivered;
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Ends every bagging: an undelivered body can be perceived again, and the token is free.
float Alllevels_Guard_WalkToBodyToBagState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (!(GdBag(ctx)->m_nDrag & kGdBagDelivered))
        BF_NATIVE(Ztk3Actor__Makeactorvisible)(BfOwnGeom(ctx), GdBag(ctx)->m_rBody);
    if (GdBodyToBag() == GdBag(ctx)->m_rBody)
        GdBodyToBag() = 0;
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Guard_WalkToBodyToBagState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_patherror || id == kScriptMsg_pathcanceled)
        GdBag(ctx)->m_nDrag &= static_cast<uint8_t>(~kGdBagDelivered);
    KvPassOn(ctx, GdState(kGd_WalkToBodyToBagState), id, payload);
}

float Alllevels_Guard_DragBodyToBagState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdBag(ctx)->m_nDrag &= static_cast<uint8_t>(~kGdBagDragging);
    GdBag(ctx)->m_nStretch &= static_cast<uint8_t>(~kGdBagStretched);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_DragBodyToBagState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdDragLocals, kBfCallee);
    if (!GdBodyToBag())
        GdBodyToBag() = PcVars(ctx)->m_StoredPerception.m_rSource;
    GdBag(ctx)->m_rBody = GdBodyToBag();
    if (!BF_NATIVE(Ztk3Actor__Isactor)(BfOwnGeom(ctx), GdBodyToBag())) {
        KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    }
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    BF_ARGS(SBfWaypointArgs) = {GdBodyToBag(), 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    if (!GdWalkArrived(ctx, BF_ARGS(SBfWaypointArgs).m_lResult) || !GdRagdollsLeft(ctx)) {
        KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    }
    if (BF_NATIVE(Ztk3Actor__Isbodybag)(BfOwnGeom(ctx), GdBodyToBag())) {
        // Already in a bag: the guard only bends down to it.
        {
            const int key = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), HmVars(ctx)->m_nPickUpAnim, 0);
            BF_ARGS(SBfAnimRangeArgs) = {1, HmVars(ctx)->m_nPickUpAnim, 0.0f, static_cast<float>(key == -1 ? 25 : key),
                                         1.0f, 0};
        }
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    } else {
        Alllevels_Guard_SetRandomDisgustMood(ctx);
        if (!BF_NATIVE(Silevelcontrol__Isactorinwaterbox)(GdBodyToBag())) {
            BF_ARGS(SBfAnimRangeArgs) = {
                1, static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/Movement/Ambient/ChangeClothes")),
                0.0f, 50.0f, 1.0f, 0};
            KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
        }
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 62, 0);
        BF_NATIVE(Ztk3Actor__Changeintobodybag)(BfOwnGeom(ctx), GdBodyToBag());
        KVN_SLEEP(0.5f);
        KVN_CALL(*BfSlot<HmSetRandomFriendlyMood>(ctx));
    }
    PcVars(ctx)->m_lMoveSet = 5;
    BF_NATIVE(Ztk3Actor__Disablepickupclothes)(BfOwnGeom(ctx), GdBodyToBag());
    BF_NATIVE(Ztk3Actor__Dragbody)(BfOwnGeom(ctx), GdBodyToBag());
    BF_NATIVE(Ztk3Actor__Makeactorinvisible)(BfOwnGeom(ctx), GdBodyToBag());
    self->m_Locals.m_rBox =
        BF_NATIVE(Guardquartercontroller__Getclosestbodybagbox)(GdVars(ctx)->m_rQuarterController, BfOwnGeom(ctx));
    GdBag(ctx)->m_nDrag |= kGdBagDragging;
    BF_ARGS(SBfWaypointArgs) = {self->m_Locals.m_rBox, 0, &GuardInUse()->m_PlayLookWatchAnimation, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Short of the box the body stays undelivered: shown again when the states end.
    if (GdWalkArrived(ctx, BF_ARGS(SBfWaypointArgs).m_lResult)) {
        GdBag(ctx)->m_nDrag |= kGdBagDelivered;
        BF_NATIVE(Guardquartercontroller__Decreasebodybagboxcapacity)(GdVars(ctx)->m_rQuarterController,
                                                                       self->m_Locals.m_rBox);
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Guard_DragBodyToBagState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Dragbody)(BfOwnGeom(ctx), 0);
    GdBag(ctx)->m_nDrag &= static_cast<uint8_t>(~kGdBagDragging);
    if (BF_NATIVE(Ztk3Actor__Isactor)(BfOwnGeom(ctx), GdBodyToBag()))
        BF_NATIVE(Ztk3Actor__Enablepickupclothes)(BfOwnGeom(ctx), GdBodyToBag());
    PcVars(ctx)->m_lMoveSet = 0;
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Guard_DragBodyToBagState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    SGdBagVars* bag = GdBag(ctx);
    switch (id) {
    case kScriptMsg_patherror:
    case kScriptMsg_pathcanceled:
        bag->m_nDrag &= static_cast<uint8_t>(~kGdBagDelivered);
        KvPassOn(ctx, GdState(kGd_WalkToBodyToBagState), id, payload);
        return;
    case kScriptMsg_draginterrupted:
        if (!(bag->m_nDrag & kGdBagDelivered))
            KvHandlerChangeState(ctx, GdState(kGd_DragBodyToBagState));
        return;
    case kScriptMsg_dragstretched:
        if (bag->m_nDrag & kGdBagDragging)
            bag->m_nStretch |= kGdBagStretched;
        return;
    default: break;
    }
    Alllevels_Guard_WalkToBodyToBagState_messages(ctx, id, payload);
}

// While dragging: a look at the watch for each stretch the engine reported. The walk calls it
// again as soon as it returns, so it waits for the next frame: a round with nothing to do would
// otherwise spend the scheduler's whole budget on every frame of the drag.
float Alllevels_Guard_PlayLookWatchAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (GdBag(ctx)->m_nStretch & kGdBagStretched) {
        BF_ARGS(SBfUbArgs) = {static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/UpperBody/LookWatch")), 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimation>(ctx));
    }
    GdBag(ctx)->m_nStretch &= static_cast<uint8_t>(~kGdBagStretched);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

// Slot 135: registered, spoken of, told to the other guards by radio, and the area searched.
float Alllevels_Guard_ReportDeadBody(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBodyArgs, kBfCallee);
    BF_NATIVE(Ztk3Actor__Registerdeadbody)(BfOwnGeom(ctx), self->m_Locals.m_rBody);
    BF_ARGS(SHmBodyArgs) = {self->m_Locals.m_rBody, {}};
    KVN_CALL(*BfSlot<HmSpeakSeeCorpse>(ctx));
    {
        PerceptionRecord& r = self->m_Locals.m_Record;
        r = {};
        BF_NATIVE(Scene__Getobjectposition)(r.m_afPosition, BfOwnGeom(ctx));
        if (!BF_NATIVE(Ztk3Actor__Iswearingclothes)(BfOwnGeom(ctx), self->m_Locals.m_rBody)) {
            r.m_lSuit = BF_NATIVE(Ztk3Actor__Getoriginalsuit)(BfOwnGeom(ctx), self->m_Locals.m_rBody);
            BF_NATIVE(Ztk3Actor__Setsuspectedsuit)(BfOwnGeom(ctx), r.m_lSuit);
        }
        r.m_lKind = DeadBodyReported;
        r.m_rSource = self->m_Locals.m_rBody;
        r.m_lLevel = 2;
        r.m_fTime = PcNow();
    }
    if (HmVars(ctx)->m_nRadioChannel != -1) {
        // The record is this call's own: it outlives the headset animation before the send.
        BF_ARGS(SHmRadioArgs) = {kScriptMsg_perception, &self->m_Locals.m_Record};
        KVN_CALL(HumanInUse()->m_SendRadioMessage);
    }
    BF_ARGS(SHmSearchArgs) = {0, 3, 250.0f, {}, 0, {}};
    for (int i = 0; i < 3; ++i)
        BF_ARGS(SHmSearchArgs).m_afCentre[i] = self->m_Locals.m_Record.m_afPosition[i];
    KVN_CALL(HumanInUse()->m_FindSearchPosition);
    KVN_RETURN();
    KVN_END();
}

// Slot 136: an unconscious body still dressed is woken, and the area searched.
float Alllevels_Guard_ReportCorpseVisible(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBodyArgs, kBfCallee);
    {
        uint32_t own = BfOwnGeom(ctx);
        ScriptSF::SendScriptCommand(self->m_Locals.m_rBody, kScriptMsg_revive, &own, own);
    }
    KVN_CHECK_TIMEOUT();
    BF_ARGS(SHmSearchArgs) = {0, 3, 250.0f, {}, 0, {}};
    BF_NATIVE(Scene__Getobjectposition)(BF_ARGS(SHmSearchArgs).m_afCentre, BfOwnGeom(ctx));
    KVN_CALL(HumanInUse()->m_FindSearchPosition);
    KVN_RETURN();
    KVN_END();
}

}  // namespace

void Alllevels_Guard_SetRandomDisgustMood(_ScriptState* ctx)
{
    BF_NATIVE(Ztk3Actor__Setmood)(BfOwnGeom(ctx), 10, BF_NATIVE(Engine__Random)() * 0.3f);
}

void GuardFillBodySlots(SGuardRecords* r)
{
    r->m_ReactToVisibleBody = GdBodyDesc(&Alllevels_Guard_ReactToVisibleBody, KvFrameSize<SCvGeomArgs>());
    r->m_ReportDeadBody = GdBodyDesc(&Alllevels_Guard_ReportDeadBody, KvFrameSize<SHmBodyArgs>());
    r->m_ReportCorpseVisible = GdBodyDesc(&Alllevels_Guard_ReportCorpseVisible, KvFrameSize<SHmBodyArgs>());
    r->m_PlayLookWatchAnimation = GdBodyDesc(&Alllevels_Guard_PlayLookWatchAnimation, KvFrameSize<KvNoLocals>());
    const uint16_t none = KvFrameSize<KvNoLocals>();
    r->m_WalkToBodyEnter = GdBodyDesc(&Alllevels_Guard_WalkToBodyToBagState_enter, none);
    r->m_WalkToBodyDestroy = GdBodyDesc(&Alllevels_Guard_WalkToBodyToBagState_destroy, none);
    r->m_DragBodyEnter = GdBodyDesc(&Alllevels_Guard_DragBodyToBagState_enter, none);
    r->m_DragBodyDestroy = GdBodyDesc(&Alllevels_Guard_DragBodyToBagState_destroy, none);
}

void GuardFillBodyStates(SGuardRecords* r)
{
    SGdState& walk = r->m_aStates[kGd_WalkToBodyToBagState];
    walk.m_Run = GdBodyDesc(&Alllevels_Guard_WalkToBodyToBagState_run, KvFrameSize<SGdWalkLocals>());
    walk.m_State.m_pEnter = &r->m_WalkToBodyEnter;
    walk.m_State.m_pExit = &r->m_WalkToBodyDestroy;
    walk.m_State.m_pfnHandler = &Alllevels_Guard_WalkToBodyToBagState_messages;
    SGdState& drag = r->m_aStates[kGd_DragBodyToBagState];
    drag.m_Run = GdBodyDesc(&Alllevels_Guard_DragBodyToBagState_run, KvFrameSize<SGdDragLocals>());
    drag.m_State.m_pEnter = &r->m_DragBodyEnter;
    drag.m_State.m_pExit = &r->m_DragBodyDestroy;
    drag.m_State.m_pfnHandler = &Alllevels_Guard_DragBodyToBagState_messages;
}
