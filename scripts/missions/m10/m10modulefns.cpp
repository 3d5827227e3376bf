// The M10 module's own functions, which run in the calling character's script on its members:
// M10_ChangeState3 (a new idle state entered through the class's EnterIdle), M10_RetrieveItem
// (fetching back an item that belongs to the character) and M10_ExplodeBombInSuitcase (putting a
// suitcase down, setting the bomb inside off and taking the suitcase up again), each also under
// its other names; and the module's table of function names, the library's functions it carries
// under the level's names among them.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/librarymodulefns.h"

#include <cstring>

namespace M10 {

namespace {

// A member of the caller named by its offset: null when it lies past the caller's instance.
template <class T>
T* M10Member(_ScriptState* ctx, uint32_t offset)
{
    // The offset is compared with the instance size first, so the unsigned subtraction cannot
    // wrap. With an instance of 100 bytes and a 4-byte T, offset 96 passes, while 98 leaves 2
    // bytes and gives null.
    if (!ctx->m_pInstanceVars || !ctx->m_pClass || offset > ctx->m_pClass->m_lInstanceSize ||
        ctx->m_pClass->m_lInstanceSize - offset < sizeof(T))
        return nullptr;
    return reinterpret_cast<T*>(ctx->m_pInstanceVars + offset);
}
// Each field of SCallerMembers holds an offset into the caller's instance, not the value itself,
// so m->*field only says where to look. A missing record or an offset out of bounds reads as zero.
// The copy goes through memcpy because the offset need not be aligned for T.
template <class T>
T M10Read(_ScriptState* ctx, const SCallerMembers* m, uint32_t SCallerMembers::*field)
{
    T value{};
    if (m)
        if (const T* p = M10Member<T>(ctx, m->*field))
            std::memcpy(&value, p, sizeof value);
    return value;
}

// The distance from the character to an object.
float M10Distance(_ScriptState* ctx, uint32_t object)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), object);
}

// Plays one stretch of a character animation and waits for it. It expands to two statements that
// use ctx and self, so it belongs in a script function's frame and never as the body of an
// unbraced if. It also overwrites the callee's argument block, so results of an earlier call must
// be read before it.
#define KVN_M10_RANGE_(member, first, last)                                                           \
    BF_ARGS(SBfAnimRangeArgs) = {1, M10Read<int16_t>(ctx, self->m_Locals.m_pMembers, &SCallerMembers::member), \
                                 (first), (last), 1.0f, 0};                                          \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

float M10ChangeState3(_ScriptState* ctx)
{
    KVN_BEGIN(SChangeStateArgs, kBfCallee);
    // Both checks come before the store, so a caller that cannot enter idle keeps its old idle
    // state.
    if (!ctx->m_pInstanceVars || !BfSlot<PcEnterIdle>(ctx)) {
        KVN_RETURN();
    }
    // EnterIdle is called without arguments; the new state reaches it only through this member,
    // which must therefore be set first.
    PcVars(ctx)->m_pIdleState = self->m_Locals.m_pState;
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The result is 1 only when the character already owns the item or the pick-up step reports
// success. Every other way out leaves the 0 set at the start.
float M10RetrieveItem(_ScriptState* ctx)
{
    KVN_BEGIN(SItemFnArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    // A missing member record or a bad offset gives 0 here, which the next test treats as having
    // no item to fetch.
    self->m_Locals.m_rItem = M10Read<uint32_t>(ctx, self->m_Locals.m_pMembers, &SCallerMembers::m_lRetrieveItem);
    if (!ctx->m_pInstanceVars || self->m_Locals.m_rItem == 0) {
        KVN_RETURN();
    }
    if (BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem) == BfOwnGeom(ctx)) {
        self->m_Locals.m_lResult = 1;
        KVN_RETURN();
    }
    // An item beyond this reach is given up at once, without a step towards it and without the
    // closing visibility call.
    if (M10Distance(ctx, self->m_Locals.m_rItem) > kRetrieveReach) {
        KVN_RETURN();
    }
    // Owner and distance are asked again on each pass, because the item can be taken while the
    // character runs. An item that already has another owner skips the loop entirely.
    while (BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem) == 0 &&
           M10Distance(ctx, self->m_Locals.m_rItem) > kRetrievePickUp) {
        BF_ARGS(SBfWaypointArgs) = {self->m_Locals.m_rItem, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        KVN_CHECK_TIMEOUT();
    }
    // The loop also ends when somebody takes the item, so the owner is tested once more before
    // reaching for it. The pick-up step is looked up in the caller's class and may be absent.
    if (BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem) == 0 && BfSlot<HmPickUpItemWithLeftHand>(ctx)) {
        BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rItem, 0, 0, 0, 0};
        KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
        // The callee leaves its result in the same block that carried the arguments, so it is read
        // before another call reuses the block.
        if (BF_ARGS(SHmPickUpArgs).m_lResult) {
            self->m_Locals.m_lResult = 1;
            KVN_RETURN();
        }
    }
    // Somebody else took it, or it could not be picked up.
    if (BfSlot<HmMakeActorVisible>(ctx)) {
        // The actor passed is the player. The result stays 0 whether or not this step runs.
        BF_ARGS(SHmActorArgs) = {BF_NATIVE(Silevelcontrol__Gettesker)()};
        KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// The character's animation is cut where the suitcase changes hands: put-down frames 0 to 22,
// detach, 23 to 64; take-up frames 0 to 30, attach, 31 to 48. The result is that of the detach
// step alone, and the later steps run whatever it was.
float M10ExplodeBombInSuitcase(_ScriptState* ctx)
{
    KVN_BEGIN(SItemFnArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    self->m_Locals.m_rItem = M10Read<uint32_t>(ctx, self->m_Locals.m_pMembers, &SCallerMembers::m_lBombSuitcase);
    // All four library steps are checked before anything is changed, so a class lacking one of
    // them never stops halfway with the suitcase on the ground or the animation lock altered.
    if (!ctx->m_pInstanceVars || !self->m_Locals.m_pMembers || !BfSlot<BfPlayAnimationRangeAndWait>(ctx) ||
        !BfSlot<HmDetachItemFromLeftHand>(ctx) || !BfSlot<HmAttachItemToLeftHand>(ctx) ||
        !BfSlot<BfPlayAnimationSegmentAndWait>(ctx)) {
        KVN_RETURN();
    }
    // 1.
    self->m_Locals.m_nSuitcasePut =
        static_cast<int16_t>(BF_NATIVE(Item__Getanim)(self->m_Locals.m_rItem, kSuitcasePutAnim));
    self->m_Locals.m_nSuitcaseGet =
        static_cast<int16_t>(BF_NATIVE(Item__Getanim)(self->m_Locals.m_rItem, kSuitcaseGetAnim));
    // Paired with the call at the end that passes 1; a new early return between the two would
    // leave this setting in place.
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    // The character stays on this list through the first stretch and the detach, and is taken off
    // straight afterwards.
    BF_NATIVE(Zactor__Addtoforcedrawoffscreenlist)(BfOwnGeom(ctx));
    // 2-3.
    KVN_M10_RANGE_(m_lPutSuitcaseAnim, 0.0f, 22.0f);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rItem, 0};
    KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
    // Saved now because the next animation call fills the same argument block again.
    self->m_Locals.m_lResult = BF_ARGS(SHmItemArgs).m_lResult;
    // 4.
    BF_NATIVE(Zactor__Removefromforcedrawoffscreenlist)(BfOwnGeom(ctx));
    // The suitcase's own animation is started without KVN_CALL, so the function goes straight on
    // and the character's second stretch plays alongside it.
    BF_NATIVE(Item__Playanimsegment)(self->m_Locals.m_rItem, self->m_Locals.m_nSuitcasePut, kSuitcaseAnimMode, 0.0f,
                                     -1.0f, 1.0f);
    KVN_M10_RANGE_(m_lPutSuitcaseAnim, 23.0f, 64.0f);
    // 5-6.
    self->m_Locals.m_rBomb = BF_NATIVE(Item__Getitemincontainer)(self->m_Locals.m_rItem, kBombItem);
    BF_ARGS(SBfAnimArgs) = {1, M10Read<int16_t>(ctx, self->m_Locals.m_pMembers, &SCallerMembers::m_lCheckSuitcaseAnim), 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // The bomb is set off only after the check animation has ended. A suitcase without one skips
    // the message, but the character still takes it up again.
    if (self->m_Locals.m_rBomb != 0)
        ScriptSF::SendCommand(self->m_Locals.m_rBomb, kScriptMsg_tk3explodebombnodelay, nullptr, BfOwnGeom(ctx));
    // 7-9.
    BF_NATIVE(Item__Playanimsegment)(self->m_Locals.m_rItem, self->m_Locals.m_nSuitcaseGet, kSuitcaseAnimMode, 0.0f,
                                     -1.0f, 1.0f);
    KVN_M10_RANGE_(m_lGetSuitcaseAnim, 0.0f, 30.0f);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rItem, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    KVN_M10_RANGE_(m_lGetSuitcaseAnim, 31.0f, 48.0f);
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    KVN_RETURN();
    KVN_END();
}
#undef KVN_M10_RANGE_

// Each row holds a function rather than a pointer, so a record's address is worked out at lookup
// and not when the table is built.
struct SM10NameRow {
    const char* m_pName;
    _FUNCTIONCONTROLLER* (*m_pfnRecord)();
};

}  // namespace

// Each frame size must come from the same argument struct that the function names in KVN_BEGIN.
KVN_SCRIPT_DATA(M10) SModuleFnRecords g_ModuleFns = {
    {&M10ChangeState3, KvFrameSize<SChangeStateArgs>(), 0, 0, nullptr},
    {&M10RetrieveItem, KvFrameSize<SItemFnArgs>(), 0, 0, nullptr},
    {&M10ExplodeBombInSuitcase, KvFrameSize<SItemFnArgs>(), 0, 0, nullptr}};

namespace {

// Names that share a behaviour share a record: M10_FetchItem and M10_GoPickUpItem both lead to
// m_RetrieveItem. A new name goes here and in kModuleFunctionNames.
const SM10NameRow kNames[] = {
    {"SendPerception", [] { return &Library().m_Basefunc.m_SendPerception; }},
    {"SendDamagePerception", [] { return &Library().m_Basefunc.m_SendDamagePerception; }},
    {"M10_StartCarMoveToPosition", [] { return &Library().m_CarDrive.m_ModuleMoveCarToWithoutWaiting; }},
    {"M10_MoveCarToPositionAndWait", [] { return &Library().m_CarDrive.m_ModuleMoveCarToAndWait; }},
    {"M10_StopCar", [] { return &Library().m_CarDrive.m_ModuleStopCar; }},
    {"M10_WaitUntilCarDeparts", [] { return &Library().m_CarDrive.m_ModuleWaitUntilCarStartsMoving; }},
    {"M10_WaitUntilCarArrives", [] { return &Library().m_CarDrive.m_ModuleWaitUntilCarArrives; }},
    {"M10_FollowWaypointListOnce", [] { return LibraryModuleFunction(kLibModM10, Library(), "FollowWaypointListOnce"); }},
    {"M10_NotifyCharacterKilled", [] { return &Library().m_CarDrive.m_ReportCharacterKilled; }},
    {"M10_NotifyCharacterKilled2", [] { return &Library().m_CarDrive.m_ReportCharacterKilled; }},
    {"M10_ChangeState", [] { return &g_ModuleFns.m_ChangeState3; }},
    {"M10_ChangeState2", [] { return &g_ModuleFns.m_ChangeState3; }},
    {"M10_ChangeState3", [] { return &g_ModuleFns.m_ChangeState3; }},
    {"M10_RetrieveItem", [] { return &g_ModuleFns.m_RetrieveItem; }},
    {"M10_RetrieveItem2", [] { return &g_ModuleFns.m_RetrieveItem; }},
    {"M10_FetchItem", [] { return &g_ModuleFns.m_RetrieveItem; }},
    {"M10_GoPickUpItem", [] { return &g_ModuleFns.m_RetrieveItem; }},
    {"M10_ExplodeBombInSuitcase", [] { return &g_ModuleFns.m_ExplodeBombInSuitcase; }},
    {"M10_PlantAndDetonateSuitcaseBomb", [] { return &g_ModuleFns.m_ExplodeBombInSuitcase; }},
    {"M10_SetOffSuitcaseBomb", [] { return &g_ModuleFns.m_ExplodeBombInSuitcase; }},
};

}  // namespace

const char* const kModuleFunctionNames[] = {
    "SendPerception", "SendDamagePerception", "M10_StartCarMoveToPosition", "M10_MoveCarToPositionAndWait",
    "M10_StopCar", "M10_WaitUntilCarDeparts", "M10_WaitUntilCarArrives", "M10_FollowWaypointListOnce",
    "M10_NotifyCharacterKilled", "M10_NotifyCharacterKilled2", "M10_ChangeState", "M10_ChangeState2",
    "M10_ChangeState3", "M10_RetrieveItem", "M10_RetrieveItem2", "M10_FetchItem", "M10_GoPickUpItem",
    "M10_ExplodeBombInSuitcase", "M10_PlantAndDetonateSuitcaseBomb", "M10_SetOffSuitcaseBomb", nullptr};
// The extra entry is the closing null: 20 rows need 21 entries. Only the counts are compared, so a
// spelling that differs between the tables still compiles.
static_assert(sizeof kModuleFunctionNames / sizeof kModuleFunctionNames[0] == sizeof kNames / sizeof kNames[0] + 1);

// The match is exact and case-sensitive, and an unknown name gives null. The returned record is
// shared, not a copy.
_FUNCTIONCONTROLLER* ModuleFunction(const char* name)
{
    if (!name)
        return nullptr;
    for (const SM10NameRow& row : kNames)
        if (std::strcmp(row.m_pName, name) == 0)
            return row.m_pfnRecord();
    return nullptr;
}

}  // namespace M10
