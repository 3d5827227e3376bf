// The M06 costume guards. M06_M06_Costumeguard, the base, lets a player pass unseen in the guards'
// suit with the guards' weapon, counts a sighting in a forbidden zone only in zone 16 and shows
// its hit effects where a bullet hits it. M06_M06_Costumeguarddoor turns one suit away at its
// door and speaks its own lines when it refuses or admits the player; M06_M06_Costumeguardhotel
// keeps its post and attacks when the dancing girl calls; M06_M06_Costumeguardoffice has the
// suitcase put down (by the delivery guy, or by the player in his suit), reacts when it is placed
// and attacks a player it then sees holding the watched item.
#include "scripts/missions/m06/m06characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M06 {

namespace {

// The civilian flag of the shared instance flags word: set by the civilian's start, cleared by
// the guard's.
constexpr uint32_t kCgCivilianFlag = 1u << 9;
// Compared with the level control's current zone in CgProcessMessage. A forbidden-zone sighting
// made in zone 12, say, is dropped there, while one made in zone 16 goes on to the class.
constexpr uint32_t kCgZoneCounted = 16;

SCostumeguardStatics& CgStatics()
{
    return g_Costumeguards.m_Statics;
}
// The index is not checked here, so it must be a real state. CostumeguardState is the checked way
// in for callers that hold an arbitrary value.
_STATECONTROLLER* Cg(ECostumeguardState state)
{
    return &g_Costumeguards.m_aStates[state].m_State;
}
// Looked up at the moment of use, so the state belongs to the base library in use then.
_STATECONTROLLER* CgFollowPath()
{
    return &BasefuncInUse()->m_FollowPath.m_State;
}
// Valid for a door guard's instance alone: the class record gives that instance
// sizeof(SCostumeguarddoorVars) bytes. The cast checks nothing, and a null block stays null, so
// code that can run without a block tests m_pInstanceVars first. The hotel and office casts below
// follow the same rule.
SCostumeguarddoorVars* CdVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCostumeguarddoorVars*>(ctx->m_pInstanceVars);
}
SCostumeguardhotelVars* ChVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCostumeguardhotelVars*>(ctx->m_pInstanceVars);
}
SCostumeguardofficeVars* CoVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCostumeguardofficeVars*>(ctx->m_pInstanceVars);
}
// Reads straight through the instance block, so callers test m_pInstanceVars beforehand. The door
// acts on its rejected suit up to level 1; the hotel and office guards take their orders up to
// level 3.
uint32_t CgStoredLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}
// A plain call from the guard's own geom: the script goes straight on to its next step. Where a
// step has to follow the spoken line, the code uses m_PlaySpeechLine through KVN_CALL instead.
void CgStartLine(_ScriptState* ctx, const char* line)
{
    PC_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), line);
}

// Registered in the base's record alone, because the saved suit and weapon are one pair for the
// whole family. Both stay zero until a guard's CgRootEnter fills them.
void CgInitialize()
{
    CgStatics() = {};
}

// The guard's properties, the hit-effect list and the room list; each subclass's after them.
void CgImports(_ScriptState* root)
{
    // The inputs come in property order, so the guard's own must be taken before the two of this
    // class.
    Alllevels_Guard_Imports(root);
    uint32_t refs[2] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    // Tested after the reads on purpose: the two inputs are consumed even without an instance
    // block, so the reads a subclass makes next still begin at its own first property.
    if (!root || !root->m_pInstanceVars)
        return;
    CsVars(root)->m_rHitEffectList = refs[0];
    CsVars(root)->m_rRoomList = refs[1];
}
// Takes the array by reference so that N follows from its declaration. N has to equal the number
// of references the class declares in CostumeguardsUse, one for the door and the hotel and four
// for the office; a different number would shift the inputs against the properties.
template <size_t N>
void CgReadOwn(_ScriptState* root, uint32_t (&refs)[N])
{
    CgImports(root);
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
}
void CdImports(_ScriptState* root)
{
    uint32_t refs[1] = {};
    CgReadOwn(root, refs);
    if (root && root->m_pInstanceVars)
        CdVars(root)->m_rRejectedSuit = refs[0];
}
void ChImports(_ScriptState* root)
{
    uint32_t refs[1] = {};
    CgReadOwn(root, refs);
    if (root && root->m_pInstanceVars)
        ChVars(root)->m_rGuardPost = refs[0];
}
void CoImports(_ScriptState* root)
{
    uint32_t refs[4] = {};
    CgReadOwn(root, refs);
    if (!root || !root->m_pInstanceVars)
        return;
    // The indexes are the order in which the properties are read. Reordering the reads or the
    // declared properties means changing these four lines as well.
    SCostumeguardofficeVars* v = CoVars(root);
    v->m_rDeliveryGuy = refs[0];
    v->m_rPostWaypoint = refs[1];
    v->m_rDeliveryGuySuit = refs[2];
    v->m_rWatchedItem = refs[3];
}

// Room messages end here; the rest goes on to the class after the base's own work. A message that
// arrives without an instance block is passed on untouched, as there are no fields to update.
void CgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_checkinsideroomenter:
        CsVars(ctx)->m_bInRoom = 1;
        return;
    case kScriptMsg_checkinsideroomleave:
        CsVars(ctx)->m_bInRoom = 0;
        return;
    case kScriptMsg_perception:
        // The first word of a perception payload is its kind. Returning drops the sighting before
        // the class can raise the guard's alert; other kinds of sighting do not depend on the
        // zone.
        if (words && words[0] == SeenInUnallowedZone && PC_NATIVE(Silevelcontrol__Getcurrentzone)() != kCgZoneCounted)
            return;
        break;
    case kScriptMsg_actordamage:
        // The effects come on top of the inherited reaction: the break leads to KvPassToClass, so
        // the damage itself is still handled there.
        ShowHitEffects(ctx, CsVars(ctx)->m_rHitEffectList, payload);
        break;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// The door turns the rejected suit away, at most once in 30 s of game time, while calm.
void CdProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // An entry is used up here whether or not it leads to a refusal. Without an instance block it
    // goes on to the class.
    if (id == kScriptMsg_checkinsideenter && ctx->m_pInstanceVars) {
        SCostumeguarddoorVars* v = CdVars(ctx);
        const float now = PC_NATIVE(Engine__Gettime)();
        // The last refusal starts at 0, so the time must first pass 30 s. At 20 s, 20 - 0 is not
        // above 30 and nothing happens; at 31 s he refuses and stores 31, and the next refusal
        // needs a time above 61 s.
        if (CgStoredLevel(ctx) <= 1 && PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)() == v->m_rRejectedSuit &&
            now - v->m_fLastRejectTime > kDoorRejectSeconds) {
            v->m_fLastRejectTime = now;
            KvHandlerChangeState(ctx, Cg(kCgDoorTurnToFaceTesker));
        }
        return;
    }
    KvPassToClass(ctx, id, payload);
}

// Two messages get special treatment. A forbidden-zone sighting is raised to level 4 and then
// passed on, while the call to attack ends here even when the guard is already too alert to act on
// it.
void ChProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars) {
        if (id == kScriptMsg_perception && payload) {
            // Copied out and back with memcpy, because the payload is a bare pointer with no
            // promise about type or alignment. It must hold a whole PerceptionRecord. The change
            // is made in the sender's buffer, so the handlers after this one read level 4.
            PerceptionRecord r;
            std::memcpy(&r, payload, sizeof r);
            if (r.m_lKind == SeenInUnallowedZone) {
                r.m_lLevel = 4;
                std::memcpy(payload, &r, sizeof r);
            }
        } else if (id == kScriptMsg_evm06attacktesker) {
            // At level 4 or above the request is ignored. A handler has no script frame to wait
            // in, so the slot is called through PcCallSlot and not through KVN_CALL.
            if (CgStoredLevel(ctx) <= 3) {
                SHmActorArgs a{CvPlayer()};
                PcCallSlot<HmMakeActorVisible>(ctx, a);
            }
            return;
        }
    }
    KvPassToClass(ctx, id, payload);
}

// Keeps two facts for the office states: whether the suitcase has been placed, and whether someone
// in the delivery guy's suit is inside. The states read them later, so the handler must record
// them even while another state runs.
void CoProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SCostumeguardofficeVars* v = CoVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        // The suit is judged at the moment of entry. A player in any other suit leaves the flag as
        // it was, and the leave message clears it whatever he wears.
        if (PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)() == v->m_rDeliveryGuySuit)
            v->m_bDisguiseInside = 1;
        return;
    case kScriptMsg_checkinsideleave:
        v->m_bDisguiseInside = 0;
        return;
    case kScriptMsg_itemplaced:
        // Stays set until the guard is created again. CoTellEnter reads it to skip an order that
        // is no longer needed, and the perception case reads it before it looks at the watched
        // item.
        v->m_bSuitcasePlaced = 1;
        KvHandlerChangeState(ctx, Cg(kCgOfficeReactToSuitcaseDelivered));
        return;
    case kScriptMsg_telldeliveryguytoputdownsuitcase:
        if (CgStoredLevel(ctx) <= 3)
            KvHandlerChangeState(ctx, Cg(kCgOfficeTellDeliveryGuy));
        return;
    case kScriptMsg_perception:
        // The owner is asked for only once the suitcase is placed. The last test stops an owner of
        // 0 from matching a player of 0. On a match the sighting ends here and the reveal state
        // takes over; otherwise the class handles it.
        if (words && words[0] == SeenTesker && v->m_bSuitcasePlaced &&
            PC_NATIVE(Item__Getowner)(v->m_rWatchedItem) == CvPlayer() && CvPlayer() != 0) {
            KvHandlerChangeState(ctx, Cg(kCgOfficeRevealTesker));
            return;
        }
        break;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// The guard's start, then the guards' outfit from the level control, at every creation.
float CgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // Runs before this class touches its fields, and the block is tested again afterwards because
    // the inherited start has run in between.
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    CsVars(ctx)->m_bInRoom = 0;
    // The arguments are cleared, g_ReadGuardOutfit fills in the suit and weapon, and both are
    // copied out before another call can reuse the same argument area. The copy goes into the
    // shared statics, so the guard created last sets the pair that CostumeguardFinalLevel compares
    // for all of them.
    BF_ARGS(SGuardOutfitArgs) = {};
    KVN_CALL(g_ReadGuardOutfit);
    CgStatics().savedGuardSuit = BF_ARGS(SGuardOutfitArgs).m_rSuit;
    CgStatics().savedGuardWeapon = BF_ARGS(SGuardOutfitArgs).m_rWeapon;
    KVN_RETURN();
    KVN_END();
}

float CdRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(g_Costumeguards.m_Base.m_RootEnter);
    if (ctx->m_pInstanceVars) {
        CdVars(ctx)->m_iRefusalCount = 0;
        CdVars(ctx)->m_fLastRejectTime = 0.0f;
        // Must follow the base's start, since the guard's start clears this bit. Set earlier, it
        // would be lost.
        PcVars(ctx)->m_lPerceptionFlags |= kCgCivilianFlag;
    }
    KVN_RETURN();
    KVN_END();
}

float ChRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(g_Costumeguards.m_Base.m_RootEnter);
    if (ctx->m_pInstanceVars) {
        // Written after the base's start so that these values stand. With this idle state, a guard
        // who returns to idle walks back to his post.
        PcVars(ctx)->m_lPerceptionFlags &= ~kCgCivilianFlag;
        PcVars(ctx)->m_pIdleState = Cg(kCgHotelWalkToGuardPost);
    }
    KVN_RETURN();
    KVN_END();
}

float CoRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(g_Costumeguards.m_Base.m_RootEnter);
    if (ctx->m_pInstanceVars) {
        // No addressee is chosen until CoTellRun has reached the post. Until an order or a placed
        // suitcase changes his state, the guard idles along his path.
        SCostumeguardofficeVars* v = CoVars(ctx);
        v->m_rAddressee = 0;
        v->m_bSuitcasePlaced = v->m_bDisguiseInside = 0;
        PcVars(ctx)->m_pIdleState = CgFollowPath();
    }
    KVN_RETURN();
    KVN_END();
}

// CvSubclassRootRun takes a function like this one as its template argument and so finds the
// class's own start record. Each of the four classes needs its own, or its root would run another
// class's start.
_FUNCTIONCONTROLLER* CgRootEnterDesc()
{
    return &g_Costumeguards.m_Base.m_RootEnter;
}
_FUNCTIONCONTROLLER* CdRootEnterDesc()
{
    return &g_Costumeguards.m_Door.m_RootEnter;
}
_FUNCTIONCONTROLLER* ChRootEnterDesc()
{
    return &g_Costumeguards.m_Hotel.m_RootEnter;
}
_FUNCTIONCONTROLLER* CoRootEnterDesc()
{
    return &g_Costumeguards.m_Office.m_RootEnter;
}

// Slot 11.
float CgAdjustFinal(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, 0);
    {
        // A null record pointer is replaced by a zeroed record, so CostumeguardFinalLevel can take
        // a reference without a test of its own.
        PerceptionRecord record{};
        if (self->m_Locals.m_pRecord)
            record = *self->m_Locals.m_pRecord;
        self->m_Locals.m_lResult = CostumeguardFinalLevel(self->m_Locals.m_lLevel, record);
    }
    KVN_RETURN();
    KVN_END();
}

// The first room of the list that holds the point.
float CsIsPointInRoomSlot(_ScriptState* ctx)
{
    KVN_BEGIN(SPointInRoomArgs, 0);
    // The instance test comes first, so without a block the room list is not read and the answer
    // is 0.
    self->m_Locals.m_lResult =
        ctx->m_pInstanceVars && PointInRoomList(CsVars(ctx)->m_rRoomList, self->m_Locals.m_afPoint) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

// The door's own count of refusals, whatever the warning step: two lines, the attack, silence.
float CdSpeakTrespassWarning(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, kBfCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        // The old count decides and the field moves on, stopping at 3. Calls therefore see 0, 1,
        // 2, 3, 3: first line, second line, attack, then nothing. The stop at 3 makes the attack
        // happen once and keeps the count from running on.
        const int32_t count = CdVars(ctx)->m_iRefusalCount;
        if (CdVars(ctx)->m_iRefusalCount < 3)
            ++CdVars(ctx)->m_iRefusalCount;
        if (count == 0 || count == 1)
            CgStartLine(ctx, kLeaderGuardRejectLines[count]);
        if (count != 2) {
            KVN_RETURN();
        }
    }
    // Reached with a count of 2. The function comes from the instance's own slot, so a class that
    // overrides it is respected.
    BF_ARGS(SHmActorArgs) = {CvPlayer()};
    KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The bird-terrorist line in place of the standard warning.
float CdShouldDenyAccess(_ScriptState* ctx)
{
    // The answer is 1 on each call, with no look at the player's suit or items, and the line
    // starts again each time the question is asked.
    KVN_BEGIN(SGdAnswerArgs, 0);
    CgStartLine(ctx, kBirdTerroristLine);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// A player let in by valid modified clothing hears the two suitcase lines; one let in by suit
// hears nothing.
float CdAfterFriskTurn(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (GdVars(ctx)->m_lGuardFlags & kGdAccessGrantFlag) {
        KVN_RETURN();
    }
    // The first line is called through KVN_CALL, so the second starts after that call has
    // returned. Nothing waits for the second, and the hook ends once it has started.
    BF_ARGS(SHmLineArgs) = {kAcceptsWithSuitcaseLine, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    CgStartLine(ctx, kEntersAsDeliveryGuyLine);
    KVN_RETURN();
    KVN_END();
}

float CdTurnToFaceRun(_ScriptState* ctx)
{
    // Entered from CdProcessMessage. The turn, the line and the return to idle run one after
    // another, so he speaks after turning to the player.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, CvPlayer(), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SHmLineArgs) = {kBirdTerroristLine, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float ChWalkToPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // Written afresh each round, because the call shares this area and a waypoint call also
        // leaves its result in it.
        BF_ARGS(SBfWaypointArgs) = {ChVars(ctx)->m_rGuardPost, 0, nullptr, 0, 0};
        KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        // A post already reached (or out of reach) returns at once: once a frame at most.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float CoRevealRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmActorArgs) = {CvPlayer()};
    KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float CoReactEnter(_ScriptState* ctx)
{
    // Until CoReactRun has spoken its last line, idle means this reaction. A guard drawn away
    // halfway and then sent back to idle starts it again instead of going off along his path.
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Cg(kCgOfficeReactToSuitcaseDelivered);
    KVN_RETURN();
    KVN_END();
}

float CoReactRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, CoVars(ctx)->m_rAddressee, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    // The duration is a whole number. The explicit cast lets the constant stand inside the braces,
    // where a narrowing conversion would be rejected; a fraction of a second would be cut off.
    BF_ARGS(SHmDurationArgs) = {static_cast<int64_t>(kOfficeReactStandSeconds), 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_Deny_Access_03, 0};
    KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    BF_ARGS(SHmLineArgs) = {kSuitcaseDeliveredLines[1], 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    // The reaction is complete, so idle is given back to the path before the state changes.
    PcVars(ctx)->m_pIdleState = CgFollowPath();
    KVN_CHANGE_STATE(CgFollowPath());
    KVN_END_RUN();
}

float CoTellEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // With the suitcase already down there is nothing to order: the state changes here, before
    // CoTellRun gets to walk to the post.
    if (CoVars(ctx)->m_bSuitcasePlaced) {
        KVN_CHANGE_STATE(Cg(kCgOfficeReactToSuitcaseDelivered));
    }
    // Lets an interrupted order begin again from the walk when the guard returns to idle.
    PcVars(ctx)->m_pIdleState = Cg(kCgOfficeTellDeliveryGuy);
    KVN_RETURN();
    KVN_END();
}

float CoTellRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {CoVars(ctx)->m_rPostWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    {
        SCostumeguardofficeVars* v = CoVars(ctx);
        // Chosen after the walk, so it reflects who is inside when the guard speaks. The choice is
        // stored because the later steps here and CoReactRun turn on the same person. Only the
        // real delivery guy is sent the message; a disguised player hears the line and has to act
        // himself.
        v->m_rAddressee = v->m_bDisguiseInside ? CvPlayer() : v->m_rDeliveryGuy;
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, v->m_rAddressee);
        CgStartLine(ctx, kSuitcaseDeliveredLines[0]);
        if (!v->m_bDisguiseInside)
            ScriptSF::SendScriptCommand(v->m_rDeliveryGuy, kScriptMsg_putdownsuitcase, nullptr, BfOwnGeom(ctx));
    }
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_Point_Direction, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BF_ARGS(SHmDurationArgs) = {static_cast<int64_t>(kOfficePointStandSeconds), 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    // The delivery guy has his order, so the guard goes back to his path; the itemplaced message
    // brings the reaction later.
    if (CoVars(ctx)->m_rAddressee == CoVars(ctx)->m_rDeliveryGuy) {
        PcVars(ctx)->m_pIdleState = CgFollowPath();
        KVN_CHANGE_STATE(CgFollowPath());
    }
    // Reached when the player was addressed. The flag was 1 at the choice, so 0 now means he left
    // during the gesture or the wait.
    if (!CoVars(ctx)->m_bDisguiseInside) {
        KVN_CHANGE_STATE(Cg(kCgOfficeReactToSuitcaseDelivered));
    }
    // The disguised player still inside: the guard stands facing him until a message moves it
    // (his leaving now does not).
    for (;;) {
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float CoTellDestroy(_ScriptState* ctx)
{
    // Takes back the look target set in CoTellRun. Done on leaving the state, it also covers a
    // departure caused by a message.
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

// Locals must be the type that fn names in its KVN_BEGIN, since the frame size is taken from it.
#define KVN_CG_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}
// The record points into g_Costumeguards itself, and taking those addresses needs no finished
// contents. The function, place and property tables start out empty and are filled by
// CostumeguardsUse, so the classes cannot be used before that has run.
#define KVN_CG_CLASS_(rec, slot, handler, imports, size, run, enter, initialize, statics)                            \
    {{g_Costumeguards.m_aszNames[slot], size, 0, &rec.m_Root, nullptr, rec.m_apPlaces, handler, initialize, statics,   \
      imports, nullptr, nullptr, nullptr, rec.m_aProperties},                                                         \
     {&rec.m_RootRun, nullptr, nullptr, nullptr, rec.m_apFunctions, 1, 6, kCgSlots, nullptr, nullptr},              \
     KVN_CG_DESC_(run, KvNoLocals),                                                                                   \
     {&enter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},                                                          \
     {},                                                                                                              \
     {},                                                                                                              \
     {}}

}  // namespace

// The number after each class picks its name from the list at the end, so the two orders must
// agree. Only the base has an initializer and static rows, which keeps the saved outfit common to
// the family.
KVN_SCRIPT_DATA(M06) SCostumeguardRecords g_Costumeguards = {
    KVN_CG_CLASS_(g_Costumeguards.m_Base, 0, &CgProcessMessage, &CgImports, sizeof(SCostumeguardVars),
                  CvSubclassRootRun<&CgRootEnterDesc>, CgRootEnter, &CgInitialize, g_Costumeguards.m_aStaticRows),
    KVN_CG_CLASS_(g_Costumeguards.m_Door, 1, &CdProcessMessage, &CdImports, sizeof(SCostumeguarddoorVars),
                  CvSubclassRootRun<&CdRootEnterDesc>, CdRootEnter, nullptr, nullptr),
    KVN_CG_CLASS_(g_Costumeguards.m_Hotel, 2, &ChProcessMessage, &ChImports, sizeof(SCostumeguardhotelVars),
                  CvSubclassRootRun<&ChRootEnterDesc>, ChRootEnter, nullptr, nullptr),
    KVN_CG_CLASS_(g_Costumeguards.m_Office, 3, &CoProcessMessage, &CoImports, sizeof(SCostumeguardofficeVars),
                  CvSubclassRootRun<&CoRootEnterDesc>, CoRootEnter, nullptr, nullptr),
    KVN_CG_DESC_(CsIsPointInRoomSlot, SPointInRoomArgs),
    KVN_CG_DESC_(CgAdjustFinal, SPcFinalLevelArgs),
    KVN_CG_DESC_(CdSpeakTrespassWarning, SGdCountArgs),
    KVN_CG_DESC_(CdShouldDenyAccess, SGdAnswerArgs),
    KVN_CG_DESC_(CdAfterFriskTurn, KvNoLocals),
    {},
    {},
    {{4u << 8, 0, &g_Costumeguards.m_Statics.savedGuardSuit},
     {4u << 8, 0, &g_Costumeguards.m_Statics.savedGuardWeapon},
     {5, 0, nullptr}},
    {"M06_M06_Costumeguard", "M06_M06_Costumeguarddoor", "M06_M06_Costumeguardhotel", "M06_M06_Costumeguardoffice"}};

#undef KVN_CG_CLASS_

// Also used on door, hotel and office instances, so their variable structs must begin with the
// same fields as SCostumeguardVars.
SCostumeguardVars* CsVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCostumeguardVars*>(ctx->m_pInstanceVars);
}

SCostumeguardStatics& CostumeguardStatics()
{
    return g_Costumeguards.m_Statics;
}

// The disguise needs both halves: at level 3, the guards' suit with another weapon stays 3, and
// the suit with the guards' weapon gives 0. Other kinds of perception, such as a forbidden-zone
// sighting, keep their level even in full disguise.
uint32_t CostumeguardFinalLevel(uint32_t level, const PerceptionRecord& record)
{
    if (record.m_lKind == SeenTesker &&
        PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)() == CgStatics().savedGuardSuit &&
        PC_NATIVE(Silevelcontrol__Getcurrentteskerweapontemplate)() == CgStatics().savedGuardWeapon)
        return 0;
    return level;
}

// A value outside the enum gives null instead of an address beyond the table.
_STATECONTROLLER* CostumeguardState(ECostumeguardState state)
{
    return state >= 0 && state < kCgStates ? Cg(state) : nullptr;
}

const char* CostumeguardStateName(int state)
{
    // Indexed by ECostumeguardState, so a new or moved state needs its name at the same position.
    static const char* const kNames[kCgStates] = {"TurnToFaceTeskerState", "WalkToGuardPostState",
                                                  "RevealTeskerState", "ReactToSuitcaseDeliveredState",
                                                  "TellDeliveryGuyToPutDownSuitcaseState"};
    return state >= 0 && state < kCgStates ? kNames[state] : nullptr;
}

namespace {

// A class of the family from its base (the guard for the base, the base for the others): the
// base's table with the class's roots, the guard's places, its property list.
void CgClassUse(SCostumeguardClass& r, _SCRIPTCREATOR* base, _FUNCTIONCONTROLLER* const* table, uint32_t slots,
                _STATECONTROLLER* const (&places)[kGdPlaces], const uint16_t* own, size_t owns, uint32_t stateSize)
{
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, base, r.m_aProperties,
                         sizeof r.m_aProperties / sizeof r.m_aProperties[0], own, owns);
    r.m_Class.m_lStateSize = stateSize;
    // Slots beyond the base's count are set to null. The guard's table has kGdSlots entries, so
    // the costume guard's added slots start empty, while the subclasses copy a full table.
    for (uint32_t i = 0; i < kCgSlots; ++i)
        r.m_apFunctions[i] = i < slots ? table[i] : nullptr;
    // After the copy, which would otherwise leave the base's root functions in place and start the
    // wrong class.
    r.m_apFunctions[kCgSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kCgSlotRootEnter] = &r.m_RootEnter;
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kCgSlots;
    KvStateTable(r.m_apPlaces, places, {});
    r.m_Class.m_ppStates = r.m_apPlaces;
}

}  // namespace

void CostumeguardsUse(SLibraryRecords& lib)
{
    SCostumeguardRecords& g = g_Costumeguards;
    SGuardRecords& gd = lib.m_Guard;
    const uint32_t stateSize = gd.m_Class.m_lStateSize;
    const uint16_t ref = MissionProp(kMpRef);
    const uint16_t base[] = {MissionProp(kMpRef, 2)};
    CgClassUse(g.m_Base, &gd.m_Class, gd.m_apFunctions, kGdSlots, gd.m_apPlaces, base, 1, stateSize);
    // Both entries must be in the base's table before the three subclasses copy it below. Set
    // later, they would be missing from the door, the hotel and the office.
    g.m_Base.m_apFunctions[PcAdjustFinalPerceptionLevel::kIndex] = &g.m_AdjustFinal;
    g.m_Base.m_apFunctions[kCgSlotIsPointInRoom] = &g.m_IsPointInRoom;
    const uint16_t office[] = {MissionProp(kMpRef, 4)};
    CgClassUse(g.m_Door, &g.m_Base.m_Class, g.m_Base.m_apFunctions, kCgSlots, gd.m_apPlaces, &ref, 1, stateSize);
    CgClassUse(g.m_Hotel, &g.m_Base.m_Class, g.m_Base.m_apFunctions, kCgSlots, gd.m_apPlaces, &ref, 1, stateSize);
    CgClassUse(g.m_Office, &g.m_Base.m_Class, g.m_Base.m_apFunctions, kCgSlots, gd.m_apPlaces, office, 1, stateSize);
    // Placed in the door's own table after CgClassUse has filled it, so the hotel and office
    // guards keep the inherited functions.
    g.m_Door.m_apFunctions[GdSpeakTrespassWarning::kIndex] = &g.m_SpeakTrespassWarning;
    g.m_Door.m_apFunctions[GdShouldDenyAccess::kIndex] = &g.m_ShouldDenyAccess;
    g.m_Door.m_apFunctions[GdAfterFriskTurn::kIndex] = &g.m_AfterFriskTurn;
    g.m_Office.m_apPlaces[kCgPlaceTellDeliveryGuy] = Cg(kCgOfficeTellDeliveryGuy);

    const uint16_t none = KvFrameSize<KvNoLocals>();
    // Row s fills state s, so the rows, the owners below and the names in CostumeguardStateName
    // all follow the order of ECostumeguardState.
    const SCvSubclassStateRow rows[kCgStates] = {
        {&CdTurnToFaceRun, nullptr, nullptr, none},
        {&ChWalkToPostRun, nullptr, nullptr, none},
        {&CoRevealRun, nullptr, nullptr, none},
        {&CoReactRun, &CoReactEnter, nullptr, none},
        {&CoTellRun, &CoTellEnter, &CoTellDestroy, none},
    };
    // Each state belongs to its class: its table and level are its class's.
    SCostumeguardClass* owners[kCgStates] = {&g.m_Door, &g.m_Hotel, &g.m_Office, &g.m_Office, &g.m_Office};
    // Filled one at a time because the owner changes from row to row. The owners' tables and roots
    // are ready by now, which is why this comes last.
    for (int s = 0; s < kCgStates; ++s)
        CvFillStateRows(&g.m_aStates[s], &rows[s], 1, owners[s]->m_apFunctions, owners[s]->m_Root.m_nClassLevel,
                        kCgSlots, &owners[s]->m_Root);
}

}  // namespace M06
