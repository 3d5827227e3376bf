// M12_M12_Albinoassassin, target one: on patrol until the showdown (posts and a nod to Mr X on
// the scene's zones); at the level's showdown a non-skippable dialogue with the player's controls
// off and the bomb gesture that sets off the west wing, or at once, when he is tense, the draw. He
// then runs his getaway route firing, arms his bombs and fights from cover to cover, detonating
// the bombs the player stands by, killing a near player outright and from the kill zones' firing
// spots by chance, and shoots on at the player's body.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "scripts/library/perception/perceptionrecord.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace M12 {

namespace {

// The cast is unchecked. Code that can run without instance data, such as the message handlers and
// the root's enter, tests m_pInstanceVars before coming here.
SAlbinoVars* AbVars(_ScriptState* ctx)
{
    return reinterpret_cast<SAlbinoVars*>(ctx->m_pInstanceVars);
}
// Returns a reference, so that setting or clearing a bit through it changes the instance itself.
uint8_t& AbFlags(_ScriptState* ctx)
{
    return AbVars(ctx)->m_nAlbinoFlags;
}
// This is only an address inside g_Albino, so it can be taken before AlbinoUse has filled the
// state behind it.
_STATECONTROLLER* Ab(EAlbinoState state)
{
    return &g_Albino.m_aStates[state].m_State;
}
// Valid only in FightFromCoverState and its three substates. The shared handler writes the aim
// spot or the item here, and the substate it then starts reads it. In another state the same
// memory need not hold these variables.
SAlbinoCoverVars& AbCover(_ScriptState* ctx)
{
    return reinterpret_cast<UAlbinoStateVars*>(ctx->m_pStateVars)->m_Cover;
}
// Gives 0 while no perception converter is in use, since the player's ref is kept in the
// converter's statics.
uint32_t AbPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}
float AbDistanceToPlayer(_ScriptState* ctx)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), AbPlayer());
}

// The armed class's imports come first in the input, so they are read first. His own words are
// read even if there is no instance to store them in, which keeps the input at the right place for
// whatever is read next.
void AbImports(_ScriptState* root)
{
    Alllevels_Armed_Imports(root);
    uint32_t words[kAlbinoImports] = {};
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    // One copy fills the whole run of imported fields from m_rPatrolWaypoints on, so those fields
    // must stay adjacent and in the order of the property list.
    std::memcpy(&AbVars(root)->m_rPatrolWaypoints, words, sizeof words);
}
// Stops the build if a field is added to or taken from the imported run without kAlbinoImports
// changing too. The copy above would otherwise spill into m_rCurrentRoute or stop short of it.
static_assert(offsetof(SAlbinoVars, m_rCurrentRoute) - offsetof(SAlbinoVars, m_rPatrolWaypoints) ==
              kAlbinoImports * sizeof(uint32_t));

// Stops aiming at once (the library's aim at no object takes no time).
void AbStopAiming(_ScriptState* ctx)
{
    SHmAimArgs none{0.0f, 0};
    PcCallSlot<HmAimWeaponAtObject>(ctx, none);
}

// The spread target put within d/6 of the player on x and z, his height and facing kept.
void AbPickSpreadTarget(_ScriptState* ctx, float d)
{
    float p[3] = {};
    float dir[3] = {};
    BF_NATIVE(Zgeom__Getposdir)(AbPlayer(), p, dir);
    // A random value from 0 to 1 less a half, times a third of d, gives at most a sixth of d
    // either way. For d = 600 the target lies within 100 of the player on each axis. The axes are
    // drawn separately, so the area is a square and he aims more closely as the player gets
    // nearer.
    p[0] += (BF_NATIVE(Engine__Random)() - 0.5f) * d * (1.0f / 3.0f);
    p[2] += (BF_NATIVE(Engine__Random)() - 0.5f) * d * (1.0f / 3.0f);
    BF_NATIVE(Zgeom__Setposdir)(AbVars(ctx)->m_rSpreadTarget, p, dir);
}

// Every armed bomb he is far from and the player stands by is set off with his gesture and taken
// off the list. The list is walked from its end, so that a removal does not pass over the bomb
// after it.
void AbDetonateNearbyBombs(_ScriptState* ctx)
{
    const uint32_t own = BfOwnGeom(ctx);
    const uint32_t list = AbVars(ctx)->m_rArmedBombs;
    for (int32_t i = BF_NATIVE(Zlist__Getcount)(list) - 1; i >= 0; --i) {
        const uint32_t bomb = BF_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i));
        // Both conditions have to hold. A bomb near himself stays on the list even with the player
        // beside it, and is looked at again on the next pass of the cover loop.
        if (!(BF_NATIVE(Zgeom__Getdistancetoobject)(own, bomb) > kBombOwnDistance &&
              BF_NATIVE(Scene__Getdistancebetweenobjects)(bomb, AbPlayer()) < kBombPlayerDistance))
            continue;
        // The aim is dropped before the gesture and the look is released after it, so the caller
        // has to aim again. AbFightFromCover does so on each pass straight after this call.
        AbStopAiming(ctx);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbPlayer());
        SBfAnimArgs gesture{1, AbVars(ctx)->m_nAnimUseBomb, 0};
        PcCallSlot<BfPlayIdleAnimationSegment>(ctx, gesture);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        ScriptSF::SendCommand(bomb, kScriptMsg_tk3explodebomb, nullptr, own);
        // Taking the bomb off the list is what keeps the next pass from setting it off a second
        // time.
        BF_NATIVE(Zlist__Remove)(list, bomb);
    }
}

// His escape choice from the scene: the points' positions and heights read, then weighed.
SEscapeChoice AbChooseEscapePoint(_ScriptState* ctx)
{
    SAlbinoVars* v = AbVars(ctx);
    float player[3] = {};
    float own[3] = {};
    BF_NATIVE(Zgeom__Getposition)(player, AbPlayer());
    BF_NATIVE(Zgeom__Getposition)(own, BfOwnGeom(ctx));
    // The chosen index is kept in one byte, so no more than 255 points are considered. A negative
    // count is treated as an empty list and points beyond the limit are ignored.
    constexpr int kMost = 255;
    SEscapePoint points[kMost];
    int count = BF_NATIVE(Zlist__Getcount)(v->m_rEscapePoints);
    count = count < 0 ? 0 : count > kMost ? kMost : count;
    for (int i = 0; i < count; ++i) {
        const uint32_t point = BF_NATIVE(Zlist__Getref)(v->m_rEscapePoints, static_cast<uint32_t>(i));
        float size[3] = {};
        BF_NATIVE(Zgeom__Getposition)(points[i].m_afPosition, point);
        BF_NATIVE(Zgeom__Getsize)(size, point);
        // The second component of the size is the height, which decides whether he has to crouch
        // behind the point.
        points[i].m_fHeight = size[1];
    }
    const SEscapeChoice c = ChooseEscapePoint(player, own, points, count, v->m_nLastEscapeIndex);
    // The index is stored even when nothing was chosen, and the next choice then skips no point.
    // With a single point he takes 0, then finds nothing because 0 is skipped and stays where he
    // is, then takes 0 again. Without a choice the low cover bit keeps its earlier value.
    v->m_nLastEscapeIndex = c.m_nIndex;
    if (c.m_nIndex != kNoEscapePoint)
        v->m_nAlbinoFlags = static_cast<uint8_t>(c.m_bLow ? v->m_nAlbinoFlags | kAbLowCover
                                                          : v->m_nAlbinoFlags & ~kAbLowCover);
    return c;
}

// Class-wide: the zones before the showdown, the showdown, his death and the messages he ignores.
void AbProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SAlbinoVars* v = AbVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter: {
        // Once the showdown has begun, the post and greeting zones no longer move him. The kill
        // zones of the cover fight are handled in AbCoverHandler, before a message gets this far.
        if (v->m_nAlbinoFlags & kAbShowdownDone)
            return;
        uint32_t zone = 0;
        if (payload)
            std::memcpy(&zone, payload, sizeof zone);
        // A post takes precedence over the greeting. Clearing the bit keeps the greeting zone from
        // pulling him off his post, and the patrol's enter sets it again.
        if (zone == v->m_rPostZoneA || zone == v->m_rPostZoneB) {
            v->m_nAlbinoFlags &= ~kAbMayGreet;
            KvHandlerChangeState(ctx, Ab(zone == v->m_rPostZoneA ? kAbRunToPosition : kAbRunToAlternatePosition));
        } else if (zone == v->m_rGreetingZone && (v->m_nAlbinoFlags & kAbMayGreet)) {
            KvHandlerChangeState(ctx, Ab(kAbGreeting));
        }
        return;
    }
    case kScriptMsg_checkinsideleave: {
        if (v->m_nAlbinoFlags & kAbShowdownDone)
            return;
        uint32_t zone = 0;
        if (payload)
            std::memcpy(&zone, payload, sizeof zone);
        // Leaving either post zone sends him back on patrol, which is also what ends the endless
        // standing in AbRunToPostRun.
        if (zone == v->m_rPostZoneA || zone == v->m_rPostZoneB)
            KvHandlerChangeState(ctx, Ab(kAbPatrolWaypoints));
        return;
    }
    case kScriptMsg_m12_startshowdown:
        ScriptSF::SetPriority(ctx, 0);
        // Set here on both ways, so that no post zone pulls him off a fight started tense.
        v->m_nAlbinoFlags = static_cast<uint8_t>((v->m_nAlbinoFlags & ~kAbMayGreet) | kAbShowdownDone);
        // The comparison is strict, so a tension exactly at the limit still gets the dialogue. The
        // draw state skips the dialogue, the teleports and the gesture that sends the showdown
        // trigger.
        KvHandlerChangeState(ctx, Ab(BF_NATIVE(Ztk3Actor__Gettension)(BfOwnGeom(ctx)) > kShowdownTension
                                         ? kAbDrawWeapon
                                         : kAbShowdownDialog));
        return;
    case kScriptMsg_actordead:
        // The held item is moved to the origin, and the message then goes on to the base class,
        // which still has to deal with the death itself.
        BF_NATIVE(Zgeom__Setposition)(v->m_rHeldItem, 0.0f, 0.0f, 0.0f);
        break;
    // These three end here and do not reach the base class. Perception therefore has an effect
    // only where the handler of the current state acts on it before passing it on.
    case kScriptMsg_tk3explodebomb:
    case kScriptMsg_firealarm:
    case kScriptMsg_perception:
        return;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// Perception is dropped so that nothing he notices can break off the dialogue. Other messages, his
// death among them, go on as usual.
void AbShowdownHandler(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception)
        return;
    KvPassOn(ctx, Ab(kAbShowdownDialog), id, payload);
}

// Copies the payload out instead of reading it in place, so its alignment does not matter. A null
// payload gives a record of zeros.
PerceptionRecord AbPerception(const void* payload)
{
    PerceptionRecord r{};
    if (payload)
        std::memcpy(&r, payload, sizeof r);
    return r;
}

// On the route a perception is dropped unless it is a shot closer than kNearShotDistance. Such a
// shot and a hit both set the leave bit and are still passed on. AbFightFromCover clears that bit
// when he reaches his first cover.
void AbRouteHandler(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars) {
        if (id == kScriptMsg_perception) {
            const PerceptionRecord r = AbPerception(payload);
            if (!(r.m_lKind == kNearShotKind && r.m_fDistance < kNearShotDistance))
                return;
            AbFlags(ctx) |= kAbLeaveCover;
        } else if (id == kScriptMsg_actordamage) {
            AbFlags(ctx) |= kAbLeaveCover;
        }
    }
    KvPassOn(ctx, Ab(kAbRunAlongRoute), id, payload);
}

// FightFromCoverState's and its substates'.
void AbCoverHandler(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassOn(ctx, Ab(kAbFightFromCover), id, payload);
        return;
    }
    SAlbinoVars* v = AbVars(ctx);
    switch (id) {
    case kScriptMsg_teskerisdead:
        KvHandlerChangeState(ctx, Ab(kAbAttackTesker));
        return;
    case kScriptMsg_checkinsideenter: {
        uint32_t zone = 0;
        if (payload)
            std::memcpy(&zone, payload, sizeof zone);
        if (zone == v->m_rKillZoneA || zone == v->m_rKillZoneB) {
            // The spot is stored before the change of state because AbAimAndFireRun reads it as
            // soon as it starts. That state has no enter function that would clear it.
            AbCover(ctx).m_rAimSpot = zone == v->m_rKillZoneA ? v->m_rFiringSpotA : v->m_rFiringSpotB;
            KvHandlerChangeState(ctx, Ab(kAbAimAndFire));
            return;
        }
        break;
    }
    case kScriptMsg_checkinsideleave:
        // The zone is not looked at: leaving one brings him back to the choice of a cover point.
        KvHandlerChangeState(ctx, Ab(kAbFightFromCover));
        return;
    case kScriptMsg_perception: {
        const PerceptionRecord r = AbPerception(payload);
        if (r.m_lKind == kRemoteBombKind) {
            // The item is cleared first, so that a perceived object which proves not to be a
            // remote bomb leaves no old ref behind. Only a confirmed bomb makes him leave his
            // cover to pick it up.
            AbCover(ctx).m_rItemToPickUp = 0;
            if (BF_NATIVE(M12Levelcontrol__Isweaponremotebomb)(r.m_rSource)) {
                AbCover(ctx).m_rItemToPickUp = r.m_rSource;
                KvHandlerChangeState(ctx, Ab(kAbPickUpItem));
            }
        } else if (r.m_lKind == kNearShotKind && r.m_fDistance < kNearShotDistance) {
            // Near shots add up without a time limit, and only the one that reaches
            // kNearShotsToMove makes him move. The count then starts again from 0. A hit needs no
            // count and sets the bit at once.
            if (++v->m_cNearShotCount >= kNearShotsToMove) {
                v->m_nAlbinoFlags |= kAbLeaveCover;
                v->m_cNearShotCount = 0;
            }
        }
        return;
    }
    case kScriptMsg_actordamage:
        v->m_nAlbinoFlags |= kAbLeaveCover;
        break;
    default:
        break;
    }
    KvPassOn(ctx, Ab(kAbFightFromCover), id, payload);
}

// This and the three macros below expand to two statements each, the arguments and then the call.
// They must stand inside braces and not as the sole body of an if or a loop. They also need ctx in
// scope and a function built with KVN_BEGIN.
#define KVN_AB_AIM_(speed, object)                 \
    BF_ARGS(SHmAimArgs) = {(speed), (object)};     \
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx))
#define KVN_AB_SHOOT_(options, precision, target)                      \
    BF_ARGS(SHmShootArgs) = {(options), (precision), (target), 0, 0.0f}; \
    KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx))
#define KVN_AB_TURN_TO_PLAYER_()                      \
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, AbPlayer(), 0}; \
    KVN_CALL(HumanInUse()->m_TurnToFaceObject)
#define KVN_AB_RUN_TO_(waypoint, followUp, face)                                                   \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), static_cast<uint32_t>(face), (followUp), 0, {}};     \
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint)
// The two options are separate bits and can be combined: the cover fight passes both, which makes
// 3, the firing spots pass only the turn, 2, and the shots on the run pass 0.
inline constexpr uint32_t kFireUnaimed = 1u;
inline constexpr uint32_t kTurnFirst = 2u;

float AbRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    // Tested again because the armed class's enter has run since the first test, and everything
    // below writes to the instance.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SAlbinoVars* v = AbVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        v->m_nAnimGreeting = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/Ambient_02/UB_Greeting_05"));
        v->m_nAnimUseBomb = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/UB_Use_Bomb"));
        v->m_fLastSpreadTime = 0.0f;
        v->m_pStateAfterRoute = nullptr;
        v->m_cNearShotCount = 0;
        v->m_nLastEscapeIndex = kNoEscapePoint;
        v->m_cRouteIndex = 0;
        // Only the four bits of his fight are cleared and the greeting is allowed. Other bits in
        // the byte keep their values.
        v->m_nAlbinoFlags = static_cast<uint8_t>(
            (v->m_nAlbinoFlags & ~(kAbBombsArmed | kAbLowCover | kAbLeaveCover | kAbShowdownDone)) | kAbMayGreet);
        // The usual hit points are read after the armed class's enter has run and are then
        // multiplied by four, so this must stay behind that call.
        BF_NATIVE(Ztk3Actor__Initializehitpoints)(own, AlbinoHitPoints(BF_NATIVE(Ztk3Actor__Gethitpoints)(own)));
        const sDifficultySettings& d = PcStatics().m_DifficultySettings;
        BF_NATIVE(Ztk3Actor__Setvisionrangesandfovs)(own, 2.0f * d.ActorRelaxedVisionRange, 270.0f,
                                                     2.0f * d.ActorAlertVisionRange, 270.0f);
    }
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), AbVars(ctx)->m_rHeldItem, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    {
        const uint32_t list = AbVars(ctx)->m_rBombList;
        const int32_t n = BF_NATIVE(Zlist__Getcount)(list);
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t bomb = BF_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i));
            // His bombs start out hidden from the other characters and in item state 2.
            // AbActivateListedItems later puts them in state 1 and on the armed list, which is the
            // only list that AbDetonateNearbyBombs walks.
            BF_NATIVE(Item__Setvisibletonpcs)(bomb, 0);
            BF_NATIVE(Item__Setitemstate)(bomb, 2);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float AbRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, ArmedInUse() ? &g_Albino.m_RootEnter : nullptr, Ab(kAbPatrolWaypoints));
}

float AbPatrolEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ScriptSF::SetPriority(ctx, 5);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    // Each return to the patrol, from a post or from the greeting itself, allows the greeting
    // again. The showdown message clears the bit for good, because the fight does not lead back
    // here.
    AbFlags(ctx) |= kAbMayGreet;
    KVN_RETURN();
    KVN_END();
}

float AbPatrolRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfExternalWaypointsArgs) = {AbVars(ctx)->m_rPatrolWaypoints, Ab(kAbPatrolWaypoints)};
    KVN_CALL(BasefuncInUse()->m_FollowExternalWaypoints);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// One body serves both posts: the state given as the template argument picks post A or post B when
// the code is compiled.
template <EAlbinoState kState>
float AbRunToPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AB_RUN_TO_(kState == kAbRunToPosition ? AbVars(ctx)->m_rPostA : AbVars(ctx)->m_rPostB, nullptr, 1);
    // He stands here until a message changes his state. The sleep of 0 gives up control once per
    // round, so the loop cannot hold up the script even if the animation call returns at once.
    for (;;) {
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

template <EAlbinoState kState>
float AbBecomeIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Ab(kState);
    KVN_RETURN();
    KVN_END();
}

float AbGreetingEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 5;
    PcVars(ctx)->m_pIdleState = Ab(kAbGreeting);
    KVN_RETURN();
    KVN_END();
}

float AbGreetingRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {AbVars(ctx)->m_rGreetingWaypoint, 1, nullptr, 0, {}};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Sent before his own gesture starts, so that Mr X can nod while he greets and not after he
    // has finished.
    ScriptSF::SendScriptCommand(AbVars(ctx)->m_rMrX, kScriptMsg_m12_mrxalbinonod, nullptr, BfOwnGeom(ctx));
    BF_ARGS(SBfUbArgs) = {AbVars(ctx)->m_nAnimGreeting, 0};
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    KVN_CHANGE_STATE(Ab(kAbPatrolWaypoints));
    KVN_END_RUN();
}

float AbShowdownEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SAlbinoVars* v = AbVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        PcVars(ctx)->m_pIdleState = Ab(kAbShowdownDialog);
        BF_NATIVE(Silevelcontrol__Copytktoref)(v->m_rShowdownPlayerSpot);
        BF_NATIVE(M12Levelcontrol__Disableteskercontrols)(1);
        float p[3] = {};
        float d[3] = {};
        // He is put at post A whichever way he came. The actor and his body in the pathfinder are
        // moved to the same point; moving only one would leave his later runs starting from a
        // place where he is not seen.
        BF_NATIVE(Zgeom__Getposdir)(v->m_rPostA, p, d);
        BF_NATIVE(Zactor__Setactorposdir)(own, p, d);
        BF_NATIVE(Pathfinder__Teleportboid)(own, p);
    }
    KVN_RETURN();
    KVN_END();
}

float AbShowdownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AB_AIM_(0.0f, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbPlayer());
    BF_NATIVE(Dialog__Setdialogskipable)(0);
    BF_NATIVE(Dialog__Startdialog)(AbPlayer(), BfOwnGeom(ctx), "/M12/Dialogue/HighNoon/M12_HN_", "TK", "AssAlbino");
    // The dialogue runs by itself, so the state polls until it has ended. Only then does the
    // gesture start.
    while (BF_NATIVE(Dialog__Isplaying)()) {
        KVN_SLEEP(kDialoguePoll);
    }
    KvHold(ctx, true);
    AbFlags(ctx) |= kAbShowdownDone;
    // The gesture is played in two parts so that the trigger goes off in the middle of it. The
    // first part runs to 10.0 and is waited for, the trigger is sent, and the second part carries
    // on from 10.0.
    BF_ARGS(SBfAnimRangeArgs) = {1, AbVars(ctx)->m_nAnimUseBomb, 0.0f, 10.0f, 1.0f, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    ScriptSF::SendScriptCommand(AbVars(ctx)->m_rShowdownTrigger, kScriptMsg_activate, nullptr, BfOwnGeom(ctx));
    Alllevels_Basefunc_PlayIdleAnimationRange(ctx, 1, AbVars(ctx)->m_nAnimUseBomb, 10.0f, -1.0f, 1.0f);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KvHold(ctx, false);
    KVN_CHANGE_STATE(Ab(kAbDrawWeapon));
    KVN_END_RUN();
}

// The controls are given back when the state is left and not at the end of its run. The player
// thus gets them back even if the scene is cut short by a change of state.
float AbShowdownDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(M12Levelcontrol__Disableteskercontrols)(0);
    KVN_RETURN();
    KVN_END();
}

float AbDrawWeaponRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    PcVars(ctx)->m_rFightTarget = AbPlayer();
    // The route and the state that follows it must be set before the change of state, since
    // AbRunAlongRouteRun takes both from the instance.
    AbVars(ctx)->m_rCurrentRoute = AbVars(ctx)->m_rGetawayRoute;
    AbVars(ctx)->m_pStateAfterRoute = Ab(kAbFightFromCover);
    KVN_CHANGE_STATE(Ab(kAbRunAlongRoute));
    KVN_END_RUN();
}

float AbRunAlongRouteEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 5;
    PcVars(ctx)->m_pIdleState = Ab(kAbRunAlongRoute);
    BF_NATIVE(Zactor__Setmovespeedmultiplier)(BfOwnGeom(ctx), kRouteSpeed);
    // A route starts from its first waypoint whenever this state is entered. The raised speed set
    // above is undone in the state's destroy function, so it does not carry over into the cover
    // fight.
    AbVars(ctx)->m_cRouteIndex = 0;
    KVN_RETURN();
    KVN_END();
}

float AbRunAlongRouteRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        if (AbVars(ctx)->m_cRouteIndex >= 0 &&
            AbVars(ctx)->m_cRouteIndex < BF_NATIVE(Zlist__Getcount)(AbVars(ctx)->m_rCurrentRoute)) {
            {
                SAlbinoVars* v = AbVars(ctx);
                const uint32_t waypoint = BF_NATIVE(Zlist__Getref)(v->m_rCurrentRoute, static_cast<uint32_t>(v->m_cRouteIndex));
                // The index moves on before the run begins, so it already names the next waypoint
                // when the run returns. With three waypoints he runs to 0, 1 and 2, and at 3 the
                // test fails and the route is over. An empty route is over at once.
                ++v->m_cRouteIndex;
                BF_ARGS(SBfWaypointArgs) = {waypoint, 0, &g_Albino.m_DrawWeaponAndAimAtTesker, 0, {}};
            }
            KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
            continue;
        }
        // Without a following state he waits here frame by frame, and still runs on if the current
        // route gets further waypoints.
        if (AbVars(ctx)->m_pStateAfterRoute) {
            KVN_CHANGE_STATE(AbVars(ctx)->m_pStateAfterRoute);
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float AbRunAlongRouteDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Setmovespeedmultiplier)(BfOwnGeom(ctx), 1.0f);
    KVN_RETURN();
    KVN_END();
}

// Slot 113 (his): 0.6 s, always.
float AbGetAimDelay(_ScriptState* ctx)
{
    KVN_BEGIN(SHmFloatResultArgs, 0);
    // The result is left in the call's frame for the caller, because the float that the function
    // returns belongs to the script machinery.
    self->m_Locals.m_fResult = kAlbinoAimDelay;
    KVN_RETURN();
    KVN_END();
}

// Slot 183: his bombs armed and put on the armed list, in order.
float AbActivateListedItems(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const SAlbinoVars* v = AbVars(ctx);
        const int32_t n = BF_NATIVE(Zlist__Getcount)(v->m_rBombList);
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t bomb = BF_NATIVE(Zlist__Getref)(v->m_rBombList, static_cast<uint32_t>(i));
            BF_NATIVE(Item__Setitemstate)(bomb, 1);
            // Calling this twice would put each bomb on the armed list twice. The caller guards
            // against that with kAbBombsArmed, which is cleared only in the root's enter.
            BF_NATIVE(Zlist__Add)(v->m_rArmedBombs, bomb);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 185.
float AbPickSpreadTargetPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SAlbinoSpreadArgs, 0);
    AbPickSpreadTarget(ctx, self->m_Locals.m_fDistance);
    KVN_RETURN();
    KVN_END();
}

// Slot 184, the follow-up of his runs: the bombs armed the first time; the weapon drawn; a
// visible player aimed and fired at, else the spread target (moved every two seconds) aimed at.
float AbDrawWeaponAndAimAtTesker(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!(AbFlags(ctx) & kAbBombsArmed)) {
        KVN_CALL(*g_Albino.m_apFunctions[kAbSlotActivateListedItems]);
        AbFlags(ctx) |= kAbBombsArmed;
    }
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    if (BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
        KVN_AB_AIM_(0.5f, AbPlayer());
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbPlayer());
        KVN_AB_SHOOT_(0u, 999.0f, AbPlayer());
        // When the player is in sight the spread target is left alone, and so is the time of its
        // last move.
        KVN_RETURN();
    }
    // The last time starts at 0, so the first hidden pass usually places the target at once.
    // Between moves he keeps aiming at the old place, even if the player has gone elsewhere.
    if (BF_NATIVE(Engine__Gettime)() - AbVars(ctx)->m_fLastSpreadTime > kSpreadMoveAfter) {
        BF_ARGS(SAlbinoSpreadArgs) = {AbDistanceToPlayer(ctx)};
        KVN_CALL(*g_Albino.m_apFunctions[kAbSlotPickSpreadTargetPosition]);
        AbVars(ctx)->m_fLastSpreadTime = BF_NATIVE(Engine__Gettime)();
    }
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbVars(ctx)->m_rSpreadTarget);
    KVN_AB_AIM_(1.0f, AbVars(ctx)->m_rSpreadTarget);
    KVN_RETURN();
    KVN_END();
}

// The caller fills the position and the hold time and sets the rest to zero. The other three are
// working values, kept in the frame instead of in C++ locals because they have to last across the
// calls and sleeps of the loop.
struct SAbCoverArgs {
    float m_afPosition[3];
    float m_fHold;
    // The function's own.
    float m_fDistance;
    float m_fStart;
    uint32_t m_lClock;
};

// One stint at a cover point: run there, face the player, crouch where it is low, then fire
// until he must leave (hit, near shots, the player close, the hold over since first sight).
float AbFightFromCover(_ScriptState* ctx)
{
    KVN_BEGIN(SAbCoverArgs, kBfCallee);
    // The follow-up lets him draw, aim and fire while he is still running to the cover.
    BF_ARGS(SBfPositionFollowArgs) = {{self->m_Locals.m_afPosition[0], self->m_Locals.m_afPosition[1],
                                       self->m_Locals.m_afPosition[2]},
                                      0,
                                      &g_Albino.m_DrawWeaponAndAimAtTesker};
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    KVN_AB_TURN_TO_PLAYER_();
    KVN_AB_AIM_(0.3f, AbPlayer());
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbPlayer());
    // The crouch goes down once and is waited for, then the crouched cycle is started and left
    // running while he fires.
    if (AbFlags(ctx) & kAbLowCover) {
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Crouch_Rise_Hide_Crouch_Down, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Crouch_Rise_Hide_Crouch_Cycle);
    }
    self->m_Locals.m_fDistance = AbDistanceToPlayer(ctx);
    // Cleared only on arrival, so that hits and shots from the run do not end the stint before it
    // has begun.
    AbFlags(ctx) &= ~kAbLeaveCover;
    self->m_Locals.m_fStart = -999.0f;
    self->m_Locals.m_lClock = 0;
    for (;;) {
        // Tested before the first shot: if the player is already within the close range when he
        // arrives, he leaves at once for another point.
        if ((AbFlags(ctx) & kAbLeaveCover) || self->m_Locals.m_fDistance <= AbVars(ctx)->m_fCloseRange)
            break;
        AbDetonateNearbyBombs(ctx);
        if (BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
            // The hold time runs from the first sight of the player and does not stop when he
            // hides again. With a hold of 8, seen first at 100, he leaves once the time is past
            // 108. A player who is never seen starts no clock, and then only a hit, near shots or
            // closeness end the stint.
            if (!self->m_Locals.m_lClock) {
                self->m_Locals.m_fStart = BF_NATIVE(Engine__Gettime)();
                self->m_Locals.m_lClock = 1;
            }
            KVN_AB_AIM_(0.3f, AbPlayer());
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbPlayer());
            KVN_AB_TURN_TO_PLAYER_();
            KVN_AB_SHOOT_(kFireUnaimed | kTurnFirst, 0.01f, AbPlayer());
            // Within this distance the player is killed outright on each pass that sees him,
            // whether or not the shot above hit.
            if (self->m_Locals.m_fDistance < kKillDistance)
                ScriptSF::SendCommand(AbPlayer(), kScriptMsg_forcedie, nullptr, BfOwnGeom(ctx));
            if (self->m_Locals.m_fDistance < kAmmoDistance && PcStatics().m_lDifficultyLevel >= 2)
                BF_NATIVE(Ztk3Actor__Setammoinweapon)(BfOwnGeom(ctx), kAmmoRefill);
        } else {
            AbPickSpreadTarget(ctx, self->m_Locals.m_fDistance);
            KVN_AB_AIM_(1.0f, AbVars(ctx)->m_rSpreadTarget);
            // With the player hidden he fires at the spread target only when near enough and when
            // the level control's call gives a nonzero answer. He then waits between 0.1 and 0.6
            // seconds, otherwise a steady 0.5 without firing.
            if (self->m_Locals.m_fDistance < kDummyFireDistance && BF_NATIVE(M12Levelcontrol__Sihighnoonsilenced)()) {
                KVN_AB_SHOOT_(kFireUnaimed | kTurnFirst, 0.01f, AbVars(ctx)->m_rSpreadTarget);
                KVN_SLEEP(0.1f + BF_NATIVE(Engine__Random)() * 0.5f);
            } else {
                KVN_SLEEP(0.5f);
            }
        }
        self->m_Locals.m_fDistance = AbDistanceToPlayer(ctx);
        if (self->m_Locals.m_lClock && BF_NATIVE(Engine__Gettime)() - self->m_Locals.m_fStart > self->m_Locals.m_fHold)
            AbFlags(ctx) |= kAbLeaveCover;
    }
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_AB_AIM_(0.0f, 0);
    // The low cover bit changes only when a point is chosen, which happens between stints. It
    // therefore still says whether he crouched at the start, and he does not rise from a crouch he
    // never took.
    if (AbFlags(ctx) & kAbLowCover) {
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Crouch_Rise_Hide_Crouch_Up, 0};
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float AbFightFromCoverEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Clears the aim spot and the item, so that nothing from an earlier fight is left for the
    // substates.
    AbCover(ctx) = {};
    KVN_RETURN();
    KVN_END();
}

float AbFightFromCoverRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        {
            // A new point is chosen for each stint, with the last one excluded. If there is none
            // to choose, the target is his own position and he fights from where he stands. The
            // hold is drawn from 5 to 15 seconds: a random value of 0.5 gives 10.
            const SEscapeChoice c = AbChooseEscapePoint(ctx);
            BF_ARGS(SAbCoverArgs) = {{c.m_afTarget[0], c.m_afTarget[1], c.m_afTarget[2]},
                                     BF_NATIVE(Engine__Random)() * 10.0f + 5.0f,
                                     0.0f,
                                     0.0f,
                                     0};
        }
        KVN_CALL(g_Albino.m_FightFromCover);
        // Lets a round pass between stints, so that stints which end at once, with the player
        // close by, do not follow each other without a break.
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

float AbPickUpItemRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The handler stored the item before it started this state, so it is set here. After the
    // pickup he goes back to the cover fight, whose loop chooses a point afresh.
    KVN_AB_RUN_TO_(AbCover(ctx).m_rItemToPickUp, nullptr, 1);
    BF_ARGS(SHmPickUpArgs) = {AbCover(ctx).m_rItemToPickUp, 0, 0, 0, 0};
    KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
    KVN_CHANGE_STATE(Ab(kAbFightFromCover));
    KVN_END_RUN();
}

float AbAimAndFireRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AB_RUN_TO_(AbCover(ctx).m_rAimSpot, nullptr, 0);
    KVN_AB_TURN_TO_PLAYER_();
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbPlayer());
    KVN_AB_AIM_(0.0f, AbPlayer());
    for (;;) {
        if (BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
            KVN_AB_SHOOT_(kTurnFirst, 0.0f, AbPlayer());
            // The draw is made on each pass that sees the player, about every tenth of a second
            // besides the time the shot takes, so staying in sight adds up the risk. A higher
            // kKillZoneChance makes the kill rarer. The loop itself has no end: a message has to
            // take him out of it.
            if (BF_NATIVE(Engine__Random)() > kKillZoneChance)
                ScriptSF::SendCommand(AbPlayer(), kScriptMsg_forcedie, nullptr, BfOwnGeom(ctx));
        }
        KVN_SLEEP(0.1f);
    }
    KVN_END_RUN();
}

// AimAndFireState's and AttackTeskerState's.
float AbStopLookingAndAiming(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The instance can be gone when a state is torn down, and then there is no look or aim to
    // release.
    if (ctx->m_pInstanceVars) {
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        AbStopAiming(ctx);
    }
    KVN_RETURN();
    KVN_END();
}

float AbAttackTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AbPlayer());
    // The aim is dropped for the run to the body and taken up again only after he has arrived and
    // turned.
    KVN_AB_AIM_(0.0f, 0);
    BF_ARGS(SBfFollowArgs) = {20.0f, -150.0f, AbPlayer(), 0, nullptr, {}, {}, 0.0f};
    KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
    KVN_AB_TURN_TO_PLAYER_();
    KVN_AB_AIM_(0.0f, AbPlayer());
    KVN_SLEEP(0.5f);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Tense);
    for (;;) {
        // Fires through the native directly and not through the shoot slot that his other states
        // use. The pause between shots is drawn anew from 0.3 to 0.6 seconds, and the loop has no
        // end of its own.
        BF_NATIVE(Ztk3Actor__M12_Albinofireweapon)(BfOwnGeom(ctx), 1, 0.01f, 1);
        KVN_SLEEP(0.3f + BF_NATIVE(Engine__Random)() * 0.3f);
    }
    KVN_END_RUN();
}

#define KVN_AB_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// Four times the usual value, cut to a whole number: 100 gives 400 and 12.6 gives 50. Converting a
// value outside the range of int32_t is undefined in C++, so large values are held at the limits
// and a NaN, which is unequal to itself, gives 0.
int32_t AlbinoHitPoints(float usual)
{
    const double h = static_cast<double>(usual) * 4.0;
    if (!(h == h))
        return 0;
    if (h >= 2147483647.0)
        return INT32_MAX;
    if (h <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(h);
}

// Uses nothing but its arguments, so it can be tried without a scene. If there are no points, or
// the only one is skipped, the result holds kNoEscapePoint, not low, and his own position as the
// target.
SEscapeChoice ChooseEscapePoint(const float* player, const float* own, const SEscapePoint* points, int count,
                                uint8_t skip)
{
    auto norm = [](float* v) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A vector of length zero stays zero instead of being divided by zero, which happens when
        // he or a point is exactly where the player is.
        if (l > 0.0f)
            for (int k = 0; k < 3; ++k)
                v[k] /= l;
    };
    auto dist = [](const float* a, const float* b) {
        const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
        return std::sqrt(x * x + y * y + z * z);
    };
    float d[3] = {own[0] - player[0], own[1] - player[1], own[2] - player[2]};
    norm(d);
    SEscapeChoice best{kNoEscapePoint, false, {own[0], own[1], own[2]}};
    float bestScore = -1000000.0f;
    float bestDistance = 0.0f;
    float bestDirection[3] = {};
    for (int i = 0; i < count && i < kNoEscapePoint; ++i) {
        if (i == skip)
            continue;
        const float* q = points[i].m_afPosition;
        float u[3] = {q[0] - player[0], q[1] - player[1], q[2] - player[2]};
        norm(u);
        const float p = dist(player, q);
        const float s = dist(own, q);
        const float c = std::fabs(u[0] * d[0] + u[1] * d[1] + u[2] * d[2]);
        // Points far from the player, near to himself and off the line between the two score
        // highest. With the player at the origin and himself at x = 100, a point at x = 300 scores
        // 300 - 200 + 0 = 100. One at z = 300 scores about 300 - 316 + 300 = 284 and wins. The
        // fabs treats a point straight behind the player like one straight ahead.
        const float score = p - s + p * (1.0f - c);
        // The strict comparison keeps the earlier of two equal points, so the order of the list
        // settles ties.
        if (score > bestScore) {
            best.m_nIndex = static_cast<uint8_t>(i);
            best.m_bLow = points[i].m_fHeight < kLowCoverHeight;
            bestScore = score;
            bestDistance = p;
            std::memcpy(bestDirection, u, sizeof u);
        }
    }
    // The target lies beyond the point on the line from the player through it, which puts the
    // cover between the two of them.
    if (best.m_nIndex != kNoEscapePoint)
        for (int k = 0; k < 3; ++k)
            best.m_afTarget[k] = player[k] + bestDirection[k] * (bestDistance + kBeyondEscapePoint);
    return best;
}

// What depends on the armed class, such as the base, the state size and the contents of the
// tables, is still empty here. AlbinoUse has to fill it before the class is used.
KVN_SCRIPT_DATA(M12) SAlbinoRecords g_Albino = {
    {g_Albino.m_szName, sizeof(SAlbinoVars), 0, &g_Albino.m_Root, nullptr, g_Albino.m_apPlaces, &AbProcessMessage,
     nullptr, nullptr, &AbImports, nullptr, nullptr, nullptr, g_Albino.m_aProperties},
    {&g_Albino.m_RootRun, nullptr, nullptr, nullptr, g_Albino.m_apFunctions, 1, 6, kAbSlots, nullptr, nullptr},
    KVN_AB_DESC_(AbRootRun, KvNoLocals),
    KVN_AB_DESC_(AbRootEnter, KvNoLocals),
    {},
    KVN_AB_DESC_(AbGetAimDelay, SHmFloatResultArgs),
    KVN_AB_DESC_(AbActivateListedItems, KvNoLocals),
    KVN_AB_DESC_(AbDrawWeaponAndAimAtTesker, KvNoLocals),
    KVN_AB_DESC_(AbPickSpreadTargetPosition, SAlbinoSpreadArgs),
    KVN_AB_DESC_(AbFightFromCover, SAbCoverArgs),
    {},
    {},
    {},
    "M12_M12_Albinoassassin"};

_STATECONTROLLER* AlbinoState(EAlbinoState state)
{
    return state >= 0 && state < kAbStates ? Ab(state) : nullptr;
}

const char* AlbinoStateName(int state)
{
    // The names must follow the order of EAlbinoState, as must the rows in AlbinoUse. A state
    // added in only one place would shift the names after it.
    static const char* const kNames[kAbStates] = {
        "PatrolWaypointsState", "RunToPositionState", "RunToAlternatePositionState", "GreetingState",
        "ShowdownDialogState",  "DrawWeaponState",    "RunAlongRouteState",          "FightFromCoverState",
        "AttackTeskerState",    "PickUpItemState",    "AimAndFireState"};
    return state >= 0 && state < kAbStates ? kNames[state] : nullptr;
}

// The armed class's table with his aim delay and his three appended, his states from their rows
// (the fight's three below FightFromCoverState, sharing its handler), the armed places with his
// four after them, the property list the armed one's with his 22 after it.
void AlbinoUse(SLibraryRecords& lib)
{
    SAlbinoRecords& r = g_Albino;
    SArmedRecords& ar = lib.m_Armed;
    r.m_Class.m_pBase = &ar.m_Class;
    r.m_Class.m_lStateSize = ar.m_Class.m_lStateSize;
    // The armed table is copied first and his own entries are put over it. The other way round,
    // the copy would replace his aim delay with the armed one.
    for (uint32_t i = 0; i < kArSlots; ++i)
        r.m_apFunctions[i] = ar.m_apFunctions[i];
    r.m_apFunctions[HmGetAimDelay::kIndex] = &r.m_GetAimDelay;
    r.m_apFunctions[kAbSlotActivateListedItems] = &r.m_ActivateListedItems;
    r.m_apFunctions[kAbSlotDrawWeaponAndAimAtTesker] = &r.m_DrawWeaponAndAimAtTesker;
    r.m_apFunctions[kAbSlotPickSpreadTargetPosition] = &r.m_PickSpreadTargetPosition;
    // The armed class's map, then the state he enters after his route: a saved game holds it as
    // a module offset, which the load checks, and not as this run's address.
    MissionPointerMapAfter(r.m_aPointerMap, std::size(r.m_aPointerMap), ar.m_Root.m_pPointerMap, 3,
                           offsetof(SAlbinoVars, m_pStateAfterRoute), offsetof(SAlbinoVars, m_pStateAfterRoute) + 8,
                           r.m_Class.m_pName);
    r.m_Root.m_pPointerMap = r.m_aPointerMap;
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(ar.m_Root.m_nClassLevel + 1);
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const SCvSubclassStateRow rows[kAbStates] = {
        {&AbPatrolRun, &AbPatrolEnter, nullptr, none},
        {&AbRunToPostRun<kAbRunToPosition>, nullptr, nullptr, none},
        {&AbRunToPostRun<kAbRunToAlternatePosition>, nullptr, nullptr, none},
        {&AbGreetingRun, &AbGreetingEnter, nullptr, none},
        {&AbShowdownRun, &AbShowdownEnter, &AbShowdownDestroy, none},
        {&AbDrawWeaponRun, &AbBecomeIdleEnter<kAbDrawWeapon>, nullptr, none},
        {&AbRunAlongRouteRun, &AbRunAlongRouteEnter, &AbRunAlongRouteDestroy, none},
        {&AbFightFromCoverRun, &AbFightFromCoverEnter, nullptr, none},
        {&AbAttackTeskerRun, nullptr, &AbStopLookingAndAiming, none},
        {&AbPickUpItemRun, nullptr, nullptr, none},
        {&AbAimAndFireRun, nullptr, &AbStopLookingAndAiming, none},
    };
    // This fills the states from the rows, so the handlers, parents and depths set below must come
    // after it. The rows carry no handler of their own.
    CvFillStateRows(r.m_aStates, rows, kAbStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kAbSlots, &r.m_Root);
    r.m_aStates[kAbShowdownDialog].m_State.m_pfnHandler = &AbShowdownHandler;
    r.m_aStates[kAbRunAlongRoute].m_State.m_pfnHandler = &AbRouteHandler;
    r.m_aStates[kAbFightFromCover].m_State.m_pfnHandler = &AbCoverHandler;
    for (EAlbinoState sub : {kAbAttackTesker, kAbPickUpItem, kAbAimAndFire}) {
        _STATECONTROLLER& s = r.m_aStates[sub].m_State;
        // As children of the fight, the three run one level deeper and share its handler. A kill
        // zone, a hit or the player's death is therefore answered in the same way while he is
        // picking up an item.
        s.m_pParent = Ab(kAbFightFromCover);
        s.m_nDepth = static_cast<uint16_t>(Ab(kAbFightFromCover)->m_nDepth + 1);
        s.m_pfnHandler = &AbCoverHandler;
    }
    KvStateTable(r.m_apPlaces, ar.m_apPlaces,
                 {{kArPlaces, Ab(kAbRunToPosition)},
                  {kArPlaces + 1, Ab(kAbGreeting)},
                  {kArPlaces + 2, Ab(kAbFightFromCover)},
                  {kArPlaces + 3, Ab(kAbDrawWeapon)}});
    // Fourteen refs, a float and seven more refs make his 22 properties. The list has to keep step
    // with kAlbinoImports and with the field order in SAlbinoVars, since AbImports copies the
    // words across without looking at their kinds.
    const uint16_t own[] = {MissionProp(kMpRef, 14), MissionProp(kMpFloat), MissionProp(kMpRef, 7)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           ar.m_Class.m_pProperties, own, 3, r.m_Class.m_pName);
}

}  // namespace M12
