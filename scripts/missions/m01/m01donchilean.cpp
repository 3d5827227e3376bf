// M01_M01_Donchilean, the estate's owner: walks his path; a notifying waypoint sends him to his
// table, where he fetches bow and cello when the cello is away from its place, sits down and
// plays for 104 seconds with the cello music on, puts both instruments back and walks on.
// Whenever he stops sitting (standing up, dying, turning into a zombie) he drops what he holds,
// the music switched off with the bow. Otherwise he reacts as the library's armed civilian.
#include "scripts/missions/m01/m01characters.h"
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "scripts/library/perception/perceptionrecord.h"

#include <cstring>

namespace M01 {

namespace {

SDonchileanVars* M1DcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SDonchileanVars*>(ctx->m_pInstanceVars);
}
uint32_t& M1DcFlags(_ScriptState* ctx)
{
    return M1DcVars(ctx)->m_lInstrumentFlags;
}

// The words arrive in the order of the property list, so this order and the count of 8 have to
// match the 8 own refs DonchileanUse asks for. The read comes before the instance check and is
// made even when there is nowhere to store the result.
void M1DcImports(_ScriptState* root)
{
    uint32_t w[8] = {};
    M1ReadRefs(root, &Alllevels_Armed_Imports, w, 8);
    if (!root || !root->m_pInstanceVars)
        return;
    SDonchileanVars* v = M1DcVars(root);
    v->m_rPathWaypointList = w[0];
    v->m_rCello = w[1];
    v->m_rBow = w[2];
    v->m_rCelloPlace = w[3];
    v->m_rBowPlace = w[4];
    v->m_rTableWaypoint = w[5];
    v->m_rUnused = w[6];
    v->m_rCelloMusic = w[7];
}

// The music is tied to the bow, not to the performance: it is sent a deactivate even if he only
// carried the bow from where it lay and never began to play. Callers test kM1HoldsBow first.
void M1DcDropBow(_ScriptState* ctx)
{
    BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
    BF_NATIVE(Item__Setforceunpickablebytk)(M1DcVars(ctx)->m_rBow, 1);
    M1DcFlags(ctx) &= ~kM1HoldsBow;
    ScriptSF::SendCommand(M1DcVars(ctx)->m_rCelloMusic, kScriptMsg_deactivate, nullptr, BfOwnGeom(ctx));
}

// The cello's counterpart of M1DcDropBow, without any word to the music. Callers test
// kM1HoldsCello first.
void M1DcDropCelloNow(_ScriptState* ctx)
{
    BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    BF_NATIVE(Item__Setforceunpickablebytk)(M1DcVars(ctx)->m_rCello, 1);
    M1DcFlags(ctx) &= ~kM1HoldsCello;
}

// What he holds dropped: the bow (through his table's entry) and then the cello.
void M1DcDropAll(_ScriptState* ctx)
{
    // The two flags are tested apart because he can hold one instrument alone: the bow while he
    // walks to fetch the cello, or the cello between the first two ranges of the start animation.
    if (M1DcFlags(ctx) & kM1HoldsBow)
        PcCallSlot<M1DropBowAndStopSound>(ctx);
    if (M1DcFlags(ctx) & kM1HoldsCello)
        M1DcDropCelloNow(ctx);
}

void M1DcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cases below read the instance variables, so without them the message goes straight to
    // the class.
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    switch (id) {
    // The second payload word has to be 1 to send him to the table. A missing payload leaves both
    // words 0 and does nothing. Either way the message ends here and the class does not see it.
    case kScriptMsg_waypointnotify: {
        uint32_t words[2] = {};
        if (payload)
            std::memcpy(words, payload, sizeof words);
        if (words[1] == 1)
            KvHandlerChangeState(ctx, DonchileanState(kM1Dc_SitAtTableState));
        return;
    }
    case kScriptMsg_perception: {
        PerceptionRecord r{};
        if (payload)
            std::memcpy(&r, payload, sizeof r);
        // Kind 14 is swallowed; the other perceptions go on to the class.
        if (r.m_lKind == 14)
            return;
        // The player is made visible first, and then the class still gets the same perception.
        if (r.m_lKind == 9 && r.m_lLevel == 4) {
            SHmActorArgs a{M1Player()};
            PcCallSlot<HmMakeActorVisible>(ctx, a);
        }
        break;
    }
    case kScriptMsg_enterzombiestate:
        // The instruments go before the class handles the change; the message is then passed on as
        // usual.
        M1DcDropAll(ctx);
        break;
    // Entering sets the deaf bit and leaving clears it. Both messages stop here, so the class
    // learns of neither.
    case kScriptMsg_checkinsideenter:
        PcVars(ctx)->m_lPerceptionFlags |= kPcDeaf;
        return;
    case kScriptMsg_checkinsideleave:
        PcVars(ctx)->m_lPerceptionFlags &= ~kPcDeaf;
        return;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

_FUNCTIONCONTROLLER* M1DcRootEnterOf()
{
    return &g_Donchilean.m_RootEnter;
}

float M1DcRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M1DcRootEnterOf>(ctx);
}

float M1DcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    // Checked again because the base's root entry has run in between.
    if (ctx->m_pInstanceVars) {
        SDonchileanVars* v = M1DcVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        // Only the two holding bits are cleared; other bits in the word keep their value. Every
        // later drop relies on these bits, so they must start out matching his empty hands.
        v->m_lInstrumentFlags &= ~(kM1HoldsBow | kM1HoldsCello);
        v->m_nAnimCelloStart = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Play_Chello_Start"));
        v->m_nAnimCelloStop = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Play_Chello_Stop"));
        v->m_nAnimCelloPlay = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Play_Chello"));
        // Set after the base's root entry, so that this value stands over one written there.
        PcVars(ctx)->m_pIdleState = DonchileanState(kM1Dc_FollowPathState);
    }
    KVN_RETURN();
    KVN_END();
}

float M1DcFollowPathEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = DonchileanState(kM1Dc_FollowPathState);
    M1DcVars(ctx)->m_rPathFollower = BF_NATIVE(Zgeom__Getcontroller)(BfOwnGeom(ctx), "PathFollower");
    // The list is handed over on entry, before M1DcFollowPathRun switches to the library's path
    // state, so that state finds his own waypoints in the controller.
    BF_NATIVE(Pathfollower__Setexternalwaypointlist)(M1DcVars(ctx)->m_rPathFollower, M1DcVars(ctx)->m_rPathWaypointList);
    KVN_RETURN();
    KVN_END();
}

float M1DcFollowPathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The walking itself is the library's. This state only prepares it and gives the idle state a
    // name of his own to point to.
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

// A step between sitting and walking: M1DcSeatedRun changes to this state after a performance, and
// it hands straight on to the path state, whose entry sets the idle state and the waypoint list
// again.
float M1DcResumePathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(DonchileanState(kM1Dc_FollowPathState));
    KVN_END_RUN();
}

float M1DcSitAtTableEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // From here the table, not the path, is the idle state; within this class M1DcFollowPathEnter
    // turns it back.
    PcVars(ctx)->m_pIdleState = DonchileanState(kM1Dc_SitAtTableState);
    KVN_RETURN();
    KVN_END();
}

float M1DcSitAtTableRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        KVN_M1_WALK(M1DcVars(ctx)->m_rTableWaypoint, nullptr, 0);
        // Only the cello's distance decides, but it decides for both instruments. Within
        // kM1CelloAtPlace he sits down empty-handed and M1DcPlaySeatedAnimation puts cello and bow
        // into his hands; beyond it he collects the bow, then the cello, and comes back to the
        // table.
        if (BF_NATIVE(Scene__Getdistancebetweenobjects)(M1DcVars(ctx)->m_rCelloPlace, M1DcVars(ctx)->m_rCello) >
            kM1CelloAtPlace) {
            KVN_M1_WALK(M1DcVars(ctx)->m_rBow, nullptr, 0);
            BF_ARGS(SHmPickUpArgs) = {M1DcVars(ctx)->m_rBow, 0, 0, 0, 0};
            KVN_CALL(HumanEverydayInUse()->m_PickUpItemWithRightHand);
            // Set as soon as the pick-up returns, so that a death or zombie change on the way to
            // the cello drops the bow.
            M1DcFlags(ctx) |= kM1HoldsBow;
            KVN_M1_WALK(M1DcVars(ctx)->m_rCello, nullptr, 0);
            BF_ARGS(SHmPickUpArgs) = {M1DcVars(ctx)->m_rCello, 0, 0, 0, 0};
            KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
            M1DcFlags(ctx) |= kM1HoldsCello;
            KVN_M1_WALK(M1DcVars(ctx)->m_rTableWaypoint, nullptr, 0);
        }
        BF_ARGS(SHmSitDownArgs) = {0, 0, 0, 0};
        KVN_CALL(*BfSlot<HmSitDown>(ctx));
        // Back here only when he did not sit: a pass whose walks and sitting all ended at once
        // waits a frame.
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

float M1DcSeatedEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float M1DcSeatedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The stored perception level serves as a busy mark between the two functions:
    // M1DcPlaySeatedAnimation sets it to 1 at its start and to 0 just before it changes to this
    // state. While it is not 0 this run looks again each frame.
    while (PcVars(ctx)->m_StoredPerception.m_lLevel != 0) {
        KVN_SLEEP(0.0f);
    }
    KVN_CHANGE_STATE(DonchileanState(kM1Dc_ResumePathState));
    KVN_END_RUN();
}

// A meta key's frame, or `fallback` where the animation has none.
int32_t M1DcKey(_ScriptState* ctx, int16_t anim, int32_t meta, int32_t fallback)
{
    // -1 means the animation has no such key. For the start animation without keys 1 and 0 the
    // fallbacks 34 and 64 apply, which cuts it into 0 to 34, 34 to 64, and the rest from 64.
    const int32_t key = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), anim, meta);
    return key == -1 ? fallback : key;
}

// The two frames are needed again after several calls that may wait, so they live in the script
// frame and not in C++ locals.
struct SM1DcSeatedLocals {
    SHmAnyArgs m_Args;
    // The frames where an instrument changes hands: first the cello and then the bow when he
    // starts, first the bow and then the cello when he stops.
    int32_t m_iFirst;
    int32_t m_iSecond;
};

// Expands to two statements, as does the macro after it, so neither can stand as the unbraced body
// of an if.
#define KVN_M1_RANGE_(anim, first, last)                                                                    \
    BF_ARGS(SBfAnimRangeArgs) = {1, (anim), static_cast<float>(first), static_cast<float>(last), 1.0f, 0}; \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))
#define KVN_M1_HAND_(descriptor, item)                  \
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), (item), 0}; \
    KVN_CALL(descriptor)

// Slot 144 (his): one performance while he sits.
float M1DcPlaySeatedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SM1DcSeatedLocals, kBfCallee);
    // Marks the performance as running for M1DcSeatedRun.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 1;
    // If he fetched the instruments himself they are already in his hands, and the whole start
    // animation is skipped. The cello's flag speaks for both, since the fetch takes the bow first.
    if (!(M1DcFlags(ctx) & kM1HoldsCello)) {
        self->m_Locals.m_iFirst = M1DcKey(ctx, M1DcVars(ctx)->m_nAnimCelloStart, 1, 34);
        self->m_Locals.m_iSecond = M1DcKey(ctx, M1DcVars(ctx)->m_nAnimCelloStart, 0, 64);
        KVN_M1_RANGE_(M1DcVars(ctx)->m_nAnimCelloStart, 0, self->m_Locals.m_iFirst);
        KVN_M1_HAND_(*BfSlot<HmAttachItemToLeftHand>(ctx), M1DcVars(ctx)->m_rCello);
        // Each flag follows its own attach at once. If he is stopped during the next range, only
        // the cello is dropped, because the bow is not yet his.
        M1DcFlags(ctx) |= kM1HoldsCello;
        KVN_M1_RANGE_(M1DcVars(ctx)->m_nAnimCelloStart, self->m_Locals.m_iFirst, self->m_Locals.m_iSecond);
        KVN_M1_HAND_(HumanInUse()->m_AttachItemToRightHand, M1DcVars(ctx)->m_rBow);
        M1DcFlags(ctx) |= kM1HoldsBow;
        KVN_M1_RANGE_(M1DcVars(ctx)->m_nAnimCelloStart, self->m_Locals.m_iSecond, -1);
    }
    // Started without waiting for its end, so the music commands and the long sleep below run
    // alongside it.
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, M1DcVars(ctx)->m_nAnimCelloPlay);
    ScriptSF::SendCommand(M1DcVars(ctx)->m_rCelloMusic, kScriptMsg_activate, nullptr, BfOwnGeom(ctx));
    ScriptSF::SendCommand(BF_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_activatesound, nullptr,
                          BfOwnGeom(ctx));
    KVN_SLEEP(kM1PerformanceSeconds);
    // The stop animation has its own keys, 18 and 2, with the same fallbacks as the start.
    self->m_Locals.m_iFirst = M1DcKey(ctx, M1DcVars(ctx)->m_nAnimCelloStop, 18, 34);
    self->m_Locals.m_iSecond = M1DcKey(ctx, M1DcVars(ctx)->m_nAnimCelloStop, 2, 64);
    KVN_M1_RANGE_(M1DcVars(ctx)->m_nAnimCelloStop, 0, self->m_Locals.m_iFirst);
    KVN_M1_HAND_(HumanEverydayInUse()->m_DetachItemFromRightHand, M1DcVars(ctx)->m_rBow);
    // Nothing waits between here and the clearing of the flag, so a drop cannot come in while the
    // bow is detached but still counted as held. The cello below is handled the same way.
    BF_NATIVE(Item__Setforceunpickablebytk)(M1DcVars(ctx)->m_rBow, 1);
    BF_NATIVE(Zgeom__Copyobjectposdir)(M1DcVars(ctx)->m_rBow, M1DcVars(ctx)->m_rBowPlace);
    M1DcFlags(ctx) &= ~kM1HoldsBow;
    KVN_M1_RANGE_(M1DcVars(ctx)->m_nAnimCelloStop, self->m_Locals.m_iFirst, self->m_Locals.m_iSecond);
    KVN_M1_HAND_(*BfSlot<HmDetachItemFromLeftHand>(ctx), M1DcVars(ctx)->m_rCello);
    BF_NATIVE(Item__Setforceunpickablebytk)(M1DcVars(ctx)->m_rCello, 1);
    // Puts the cello back on the spot that M1DcSitAtTableRun measures from on his next visit.
    BF_NATIVE(Zgeom__Copyobjectposdir)(M1DcVars(ctx)->m_rCello, M1DcVars(ctx)->m_rCelloPlace);
    M1DcFlags(ctx) &= ~kM1HoldsCello;
    KVN_M1_RANGE_(M1DcVars(ctx)->m_nAnimCelloStop, self->m_Locals.m_iSecond, -1);
    // Has to come before the state change: M1DcSeatedRun waits for this 0 and would otherwise not
    // go on to the path.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_CHANGE_STATE(DonchileanState(kM1Dc_SeatedState));
    KVN_RETURN();
    KVN_END();
}

// Slot 183.
float M1DcDropBowAndStopSound(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M1DcDropBow(ctx);
    KVN_RETURN();
    KVN_END();
}

// Has a record of its own in g_DonchileanTable but no slot, so M1DcDropThen calls it through that
// record.
float M1DcDropCello(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M1DcDropCelloNow(ctx);
    KVN_RETURN();
    KVN_END();
}

// Slots 67 and 146 (his): what he holds dropped, then the library's.
template <uint32_t slot, typename Locals>
float M1DcDropThen(_ScriptState* ctx)
{
    KVN_BEGIN(Locals, kBfCallee);
    // The drops come first, so the library's function runs with his hands already empty.
    if (M1DcFlags(ctx) & kM1HoldsBow) {
        KVN_CALL(*BfSlot<M1DropBowAndStopSound>(ctx));
    }
    if (M1DcFlags(ctx) & kM1HoldsCello) {
        KVN_CALL(g_DonchileanTable.m_DropCello);
    }
    // An empty struct has size 1 in C++, so arguments are passed on only where Locals holds some,
    // as in the version for slot 146. They are written after the drops because those calls come in
    // between.
    if constexpr (sizeof(Locals) > 1) {
        BF_ARGS(Locals) = self->m_Locals;
    }
    // Taken from the armed civilian's table, not his own: his own entry at this slot is this very
    // function, which would then call itself.
    KVN_CALL(*ArmedInUse()->m_apFunctions[slot]);
    KVN_RETURN();
    KVN_END();
}

// Slot 145 (his): the library's own.
float M1DcDisableUpperBodyHoldAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    BF_ARGS(SHmAnyArgs) = self->m_Locals;
    KVN_CALL(*ArmedInUse()->m_apFunctions[145]);
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M01) SDonchileanRecords g_Donchilean = KVN_M1_CHARACTER_INIT(
    g_Donchilean, SDonchileanVars, &M1DcProcessMessage, &M1DcImports, M1DcRootRun, M1DcRootEnter, "M01_M01_Donchilean");
KVN_SCRIPT_DATA(M01) SDonchileanTable g_DonchileanTable = {};

_STATECONTROLLER* DonchileanState(EM1DonchileanState state)
{
    // An index out of range gives null instead of an address beyond the array.
    return state >= 0 && state < kM1DcStates ? &g_Donchilean.m_aStates[state].m_State : nullptr;
}

void DonchileanUse(SLibraryRecords& lib)
{
    SDonchileanTable& t = g_DonchileanTable;
    // The library's entries are copied first and his own laid over them below; the other way round
    // the copy would wipe his out.
    for (uint32_t i = 0; i < kArSlots; ++i)
        t.m_apFunctions[i] = lib.m_Armed.m_apFunctions[i];
    t.m_aOwn[0] = {&M1DcDropThen<67, KvNoLocals>, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    t.m_aOwn[1] = {&M1DcPlaySeatedAnimation, KvFrameSize<SM1DcSeatedLocals>(), 0, 0, nullptr};
    t.m_aOwn[2] = {&M1DcDisableUpperBodyHoldAnimations, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
    t.m_aOwn[3] = {&M1DcDropThen<146, SHmAnyArgs>, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
    t.m_aOwn[4] = {&M1DcDropBowAndStopSound, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    t.m_DropCello = {&M1DcDropCello, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    // The slot given to M1DcDropThen as a template argument must be the index its record is stored
    // under, 67 here and 146 below, or it would go on to a different library function than the one
    // it replaces. The table points into its own m_aOwn, so it must stay where it is.
    t.m_apFunctions[BfHandleDeath::kIndex] = &t.m_aOwn[0];
    t.m_apFunctions[HmPlaySeatedAnimation::kIndex] = &t.m_aOwn[1];
    t.m_apFunctions[145] = &t.m_aOwn[2];
    t.m_apFunctions[HmOnStandUp::kIndex] = &t.m_aOwn[3];
    t.m_apFunctions[M1DropBowAndStopSound::kIndex] = &t.m_aOwn[4];
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // The position in this list is the state's number, as DonchileanState uses it to index
    // m_aStates; rows and shapes have to keep the same order.
    const SCvSubclassStateRow rows[kM1DcStates] = {{&M1DcFollowPathRun, &M1DcFollowPathEnter, nullptr, none},
                                                   {&M1DcResumePathRun, nullptr, nullptr, none},
                                                   {&M1DcSitAtTableRun, &M1DcSitAtTableEnter, nullptr, none},
                                                   {&M1DcSeatedRun, &M1DcSeatedEnter, nullptr, none}};
    // The path state sits under the root and the other three under it. None has a handler, so all
    // four stay null.
    const SM1StateShape shapes[kM1DcStates] = {{-1, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}};
    M1CharacterUse(&g_Donchilean.m_Class, &g_Donchilean.m_Root, g_Donchilean.m_aStates, rows, shapes, kM1DcStates,
                   &lib.m_Armed.m_Class, t.m_apFunctions, kM1DcSlots, g_Donchilean.m_aProperties, 8);
}

}  // namespace M01
