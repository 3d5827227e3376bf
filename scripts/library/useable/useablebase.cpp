// The base class of the usable objects and the module records of every class: the descriptor,
// root and idle state, function table and property list of each, filled at attach; the root's
// start, the idle states, the interface slots, and the reservation and release of the classes
// that reserve their point.
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/useable/useablecalls.h"

#include "engine/script/scriptruntime.h"

#include <cstring>

namespace {

// All three pointers are null until UseableUse stores them. UseClassOf answers kUseClasses while
// this one is null, so the reservation helpers then treat every class as unknown. The next two
// point at records that live outside SUseableRecords.
SUseableRecords* s_pUseable = nullptr;
SUseClassRecords* s_pUseCleantable = nullptr;
SUseBarguestRecords* s_pUseBarguest = nullptr;

// Property kinds of the scene's stream: bool, int, float, text, geom; the list's end.
enum : uint16_t { kPBool = 0, kPInt = 2, kPFloat = 3, kPText = 4, kPGeom = 5, kPEnd = 6 };
// Packs a run of equal properties into one word: the kind in the low three bits, the count above
// them. P(2, kPInt) is 2 << 3 | 2 = 18, and P(0, kPEnd) is 6. A kind above 7 would spill into the
// count.
constexpr uint16_t P(uint16_t count, uint16_t kind)
{
    return static_cast<uint16_t>(count << 3 | kind);
}

// A function a class puts into its table itself. Entries left out of a row's list are
// zero-initialised, and FillClass knows them by their null code.
struct SOwnSlot {
    uint32_t m_lSlot;
    ScriptFunction m_pCode;
    uint16_t m_nFrame;
};

// One class's row: what UseableUse writes into its records.
struct SUseClassRow {
    const char* m_pName;
    // Is 0 for the rows that have no instance variables, the base object and Bar_Cleantable.
    uint32_t m_lInstanceSize;
    bool m_bBaseIdle;        // the base's IdleState (no messages) rather than a sleeping idle
    uint32_t m_lReservedBit; // 0: the class does not reserve
    bool m_bMoves;           // reserving moves the point in its linked area
    void (*m_pfnImports)(_ScriptState*);
    // Ends with P(0, kPEnd), which has to fit in the twelve words together with the runs before
    // it.
    uint16_t m_aProperties[12];
    // A first word of 0 means there is no map, and the root state then gets a null pointer instead
    // of this array.
    uint16_t m_aPointerMap[4];
    // Holds just the slots that differ from the base class, in any order, since each entry names
    // its slot.
    SOwnSlot m_aSlots[kUseMaxSlots];
};

template <class L>
constexpr uint16_t F()
{
    return KvFrameSize<L>();
}

// The interface slots of a reserving class with its own release (every reserving class here:
// those the table gives the base's release would stay locked after a failed walk).
#define KVN_USE_RESERVING_                                                                                  \
    {0, &Alllevels_Useable_Useable_Reserving_TryReserveUsePoint, F<SUseUserArgs>()},                       \
    {1, &Alllevels_Useable_Useable_Reserving_ReleaseUsePoint, F<SUseResultArgs>()}

// Indexed directly by EUseableClass, so the rows must stand in the order of that enum. A slot that
// a row doesn't list is the base's: Liedown gives slot 6 alone, so its slots 0 to 5 are those of
// the first row. The frame size beside each function must belong to that function's own argument
// record, as callers size their callee buffer from it.
const SUseClassRow kRows[kUseClasses] = {
    {"Alllevels_Useable_Useable_Object", 0, true, 0, false, &Alllevels_Useable_Useable_Object_Imports, {P(0, kPEnd)},
     {0},
     {{0, &Alllevels_Useable_Useable_Object_TryReserveUsePoint, F<SUseUserArgs>()},
      {1, &Alllevels_Useable_Useable_Object_ReleaseUsePoint, F<SUseResultArgs>()},
      {2, &Alllevels_Useable_Useable_Object_IsReserved, F<SUseResultArgs>()},
      {3, &Alllevels_Useable_Useable_Object_GetUseableObject, F<SUseObjectArgs>()},
      {4, &Alllevels_Useable_Useable_Object_F4, F<KvNoLocals>()},
      {5, &Alllevels_Useable_Useable_Object_F5, F<SUseResultArgs>()},
      {6, &Alllevels_Useable_Useable_Object_UseObject, F<SUseUserArgs>()}}},
    {"Alllevels_Useable_Useable_Sitdown", sizeof(SUseSitdownVars), false, kSitReserved, false,
     &Alllevels_Useable_Useable_Sitdown_Imports,
     {P(2, kPInt), P(1, kPText), P(4, kPBool), P(0, kPEnd)},
     {1, 8, 16, 0},
     {KVN_USE_RESERVING_, {2, &Alllevels_Useable_Useable_Reserving_IsReserved, F<SUseResultArgs>()},
      {6, &Alllevels_Useable_Useable_Sitdown_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Sitdownground", sizeof(SUseDurationVars), false, kGroundReserved, false,
     &Alllevels_Useable_Useable_Duration_Imports, {P(1, kPInt), P(0, kPEnd)}, {0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Sitdownground_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Liedown", sizeof(SUseDurationVars), false, 0, false,
     &Alllevels_Useable_Useable_Liedown_Imports, {P(1, kPInt), P(1, kPBool), P(0, kPEnd)}, {0},
     {{6, &Alllevels_Useable_Useable_Liedown_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Playanim", sizeof(SUsePlayanimVars), true, kPlayReserved, true,
     &Alllevels_Useable_Useable_Playanim_Imports,
     {P(1, kPText), P(1, kPInt), P(1, kPText), P(1, kPInt), P(1, kPText), P(1, kPInt), P(1, kPGeom), P(2, kPBool),
      P(1, kPFloat), P(1, kPBool), P(0, kPEnd)},
     {1, 24, 48, 0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Playanim_UseObject, F<SUseFrame>()},
      {7, &Alllevels_Useable_Useable_Playanim_PlayInterpolatedAnimation, F<SUseInterpolatedArgs>()}}},
    {"Alllevels_Useable_Useable_Riflestandguard", sizeof(SUseRiflestandguardVars), true, kRifleReserved, true,
     &Alllevels_Useable_Useable_Riflestandguard_Imports, {P(1, kPInt), P(2, kPBool), P(1, kPFloat), P(0, kPEnd)}, {0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Riflestandguard_UseObject, F<SUseFrame>()},
      {7, &Alllevels_Useable_Useable_Playanim_PlayInterpolatedAnimation, F<SUseInterpolatedArgs>()}}},
    {"Alllevels_Useable_Useable_Playubanim", sizeof(SUsePlayubanimVars), true, kUbReserved, true,
     &Alllevels_Useable_Useable_Playubanim_Imports,
     {P(1, kPText), P(1, kPInt), P(1, kPText), P(1, kPInt), P(1, kPText), P(1, kPInt), P(1, kPGeom), P(1, kPBool),
      P(0, kPEnd)},
     {1, 24, 48, 0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Playubanim_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Playanim_Pickup", sizeof(SUsePickupVars), true, kPickupReserved, true,
     &Alllevels_Useable_Useable_Playanim_Pickup_Imports,
     {P(1, kPText), P(1, kPInt), P(1, kPText), P(1, kPInt), P(1, kPText), P(1, kPInt), P(2, kPGeom), P(0, kPEnd)},
     {1, 24, 48, 0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Playanim_Pickup_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Wait", sizeof(SUseWaitVars), false, kWaitReserved, false,
     &Alllevels_Useable_Useable_Wait_Imports,
     {P(1, kPFloat), P(1, kPText), P(1, kPFloat), P(1, kPText), P(1, kPFloat), P(1, kPText), P(1, kPFloat),
      P(0, kPEnd)},
     {1, 24, 48, 0},
     {KVN_USE_RESERVING_, {2, &Alllevels_Useable_Useable_Reserving_IsReserved, F<SUseResultArgs>()},
      {6, &Alllevels_Useable_Useable_Wait_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Ambientub", sizeof(SUseFlagsVars), false, 0, false,
     &Alllevels_Useable_Useable_Ambientub_Imports, {P(1, kPBool), P(0, kPEnd)}, {0},
     {{6, &Alllevels_Useable_Useable_Ambientub_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Lookaround", sizeof(SUseLookaroundVars), false, 0, false,
     &Alllevels_Useable_Useable_Lookaround_Imports, {P(1, kPInt), P(1, kPBool), P(0, kPEnd)}, {0},
     {{6, &Alllevels_Useable_Useable_Lookaround_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Waypointnotify", sizeof(SUseWaypointnotifyVars), false, 0, false,
     &Alllevels_Useable_Useable_Waypointnotify_Imports, {P(1, kPInt), P(0, kPEnd)}, {0},
     {{0, &Alllevels_Useable_Useable_Waypointnotify_TryReserveUsePoint, F<SUseUserArgs>()},
      {6, &Alllevels_Useable_Useable_Waypointnotify_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Playoneliner", sizeof(SUsePlayonelinerVars), true, kLineReserved, true,
     &Alllevels_Useable_Useable_Playoneliner_Imports, {P(4, kPText), P(3, kPBool), P(2, kPInt), P(0, kPEnd)},
     {1, 16, 80, 0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Playoneliner_UseObject, F<SUseFrame>()},
      {7, &Alllevels_Useable_Useable_Playoneliner_PlayOneLiner, F<SUseLineArgs>()}}},
    {"Alllevels_Useable_Useable_Lightswitch", sizeof(SUseLightswitchVars), false, kLightReserved, false,
     &Alllevels_Useable_Useable_Lightswitch_Imports, {P(1, kPBool), P(0, kPEnd)}, {0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Lightswitch_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Smoking", sizeof(SUseSmokingVars), false, 0, false,
     &Alllevels_Useable_Useable_Smoking_Imports, {P(1, kPInt), P(1, kPGeom), P(1, kPInt), P(2, kPBool), P(0, kPEnd)}, {0},
     {{6, &Alllevels_Useable_Useable_Smoking_UseObject, F<SUseSmokeFrame>()},
      {7, &Alllevels_Useable_Useable_Smoking_BeginSmoking, F<SUseUserArgs>()},
      {8, &Alllevels_Useable_Useable_Smoking_TakePuff, F<SUsePuffArgs>()},
      {9, &Alllevels_Useable_Useable_Smoking_EndSmoking, F<SUseUserArgs>()},
      {10, &Alllevels_Useable_Useable_Smoking_RemoveCigarette, F<SUseRemoveArgs>()}}},
    {"Alllevels_Useable_Useable_Consumeobject", sizeof(SUseConsumeobjectVars), false, kConsumeReserved, true,
     &Alllevels_Useable_Useable_Consumeobject_Imports,
     {P(1, kPGeom), P(2, kPInt), P(1, kPText), P(1, kPGeom), P(1, kPBool), P(0, kPEnd)}, {1, 16, 24, 0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Consumeobject_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Piss", sizeof(SUsePissVars), false, kPissReserved, false,
     &Alllevels_Useable_Useable_Piss_Imports, {P(1, kPInt), P(0, kPEnd)}, {0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Piss_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Talk", sizeof(SUseTalkVars), false, 0, true, &Alllevels_Useable_Useable_Talk_Imports,
     {P(1, kPText), P(2, kPGeom), P(2, kPText), P(1, kPFloat), P(1, kPGeom), P(0, kPEnd)}, {1, 16, 40, 0},
     {{0, &Alllevels_Useable_Useable_Talk_TryReserveUsePoint, F<SUseUserArgs>()},
      {3, &Alllevels_Useable_Useable_Talk_GetUseableObject, F<SUseObjectArgs>()},
      {4, &Alllevels_Useable_Useable_Talk_F4, F<KvNoLocals>()},
      {6, &Alllevels_Useable_Useable_Talk_UseObject, F<SUseTalkFrame>()}}},
    {"Alllevels_Useable_Useable_Bar_Cleantable", 0, true, 0, false, &Alllevels_Useable_Useable_Object_Imports,
     {P(0, kPEnd)}, {0}, {{6, &Alllevels_Useable_Useable_Bar_Cleantable_UseObject, F<SUseFrame>()}}},
    {"Alllevels_Useable_Useable_Barguest", sizeof(SUseBarguestVars), false, kBarReserved, false,
     &Alllevels_Useable_Useable_Barguest_Imports, {P(1, kPGeom), P(0, kPEnd)}, {0},
     {KVN_USE_RESERVING_, {6, &Alllevels_Useable_Useable_Barguest_UseObject, F<SUseFrame>()},
      {7, &Alllevels_Useable_Useable_Barguest_GuestHook, F<SUseUserArgs>()},
      {8, &Alllevels_Useable_Useable_Barguest_GuestHook, F<SUseUserArgs>()},
      {9, &Alllevels_Useable_Useable_Barguest_PlayDrinkAnimation, F<SUseUserArgs>()},
      {10, &Alllevels_Useable_Useable_Barguest_ChooseGlassOption, F<SUseUserArgs>()}}},
};
#undef KVN_USE_RESERVING_

// Goes through UseClassOf, so a class derived from a useable one gets the row of its nearest
// useable ancestor. Null for a class outside the family or before the attach.
const SUseClassRow* RowOf(const _SCRIPTCREATOR* c)
{
    const EUseableClass k = UseClassOf(c);
    return k == kUseClasses ? nullptr : &kRows[k];
}

_FUNCTIONCONTROLLER Desc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Stops at the first empty slot, so the table must have no gaps: a function behind a gap would not
// be counted. The base fills slots 0 to 6 and gives 7; Smoking adds 7 to 10 and gives 11.
uint32_t Count(const _FUNCTIONCONTROLLER* const* table)
{
    uint32_t n = 0;
    while (n < kUseMaxSlots && table[n])
        ++n;
    return n;
}

// Builds one class's records in place. The root, idle state and class descriptor point at other
// members of the same record, so it must not be moved or copied afterwards. With a base given,
// that base must already be filled, because its function table is copied here.
void FillClass(SUseClassRecords& r, const SUseClassRow& row, SUseClassRecords* base, SUseableRecords* all)
{
    // Clears what an earlier attach left, own slots included. It also supplies the terminator of
    // the name below, which strncpy leaves out when a name fills the space it is given.
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.m_szName, row.m_pName, sizeof r.m_szName - 1);
    std::memcpy(r.m_aProperties, row.m_aProperties, sizeof r.m_aProperties);
    std::memcpy(r.m_aPointerMap, row.m_aPointerMap, sizeof r.m_aPointerMap);
    r.m_RootRun = Desc(&Alllevels_Useable_Useable_Object_root_run, KvFrameSize<KvNoLocals>());
    r.m_IdleRun = Desc(row.m_bBaseIdle ? &Alllevels_Useable_Useable_Object_IdleState_run
                                       : &Alllevels_Useable_Useable_Object_SleepingIdle_run,
                       KvFrameSize<KvNoLocals>());
    // Copies pointers, not descriptors: an inherited slot still points into the base's m_aOwn, so
    // the base's records must live as long as this class's.
    for (uint32_t i = 0; base && i < kUseMaxSlots; ++i)
        r.m_apFunctions[i] = base->m_apFunctions[i];
    for (const SOwnSlot& s : row.m_aSlots) {
        // Without this test an unused entry, which is all zero, would put a null function over
        // slot 0.
        if (!s.m_pCode)
            continue;
        r.m_aOwn[s.m_lSlot] = Desc(s.m_pCode, s.m_nFrame);
        // Runs after the inherited slots are copied, so the class's own function wins over the
        // base's in the same slot.
        r.m_apFunctions[s.m_lSlot] = &r.m_aOwn[s.m_lSlot];
    }
    // The base object is level 1 and each class built on it level 2. Both states of a class carry
    // the same level.
    const uint16_t level = base ? 2 : 1;
    // Has to come after the table is complete, because the function count is taken from it here.
    r.m_Root = {&r.m_RootRun, nullptr, nullptr, nullptr, r.m_apFunctions, 1, level, Count(r.m_apFunctions), nullptr,
                row.m_aPointerMap[0] ? r.m_aPointerMap : nullptr};
    // Shares the root's table and count and names the root as its parent, so the root must be
    // filled first.
    r.m_Idle = {&r.m_IdleRun, nullptr, nullptr, nullptr, r.m_apFunctions, 2, level, r.m_Root.m_lFunctionCount, &r.m_Root, nullptr};
    // The size goes above the low eight bits, which stay 0. The address is that of the block in
    // the shared records, not of anything in this class's record.
    r.m_aStaticRows[0] = {static_cast<uint32_t>(sizeof(SUseableStatics)) << 8, 0, &all->m_Statics};
    r.m_aStaticRows[1] = {5, 0, nullptr};
    const bool statics = base == nullptr;  // the block is saved once, with the base class
    // The link to the base's descriptor is what UseClassOf follows when it looks for a class's
    // useable ancestor. The base object itself has none, which ends that walk within the family.
    r.m_Class = {r.m_szName,
                 row.m_lInstanceSize,
                 0,
                 &r.m_Root,
                 base ? &base->m_Class : nullptr,
                 nullptr,
                 nullptr,
                 &Alllevels_Useable_Useable_Object_Initialize,
                 statics ? r.m_aStaticRows : nullptr,
                 row.m_pfnImports,
                 nullptr,
                 nullptr,
                 nullptr,
                 r.m_aProperties};
}

// The guest spot's states: WaitForDrinkState in the idle's place with its messages, and
// TakeDrinkState beside it, both children of the root.
void BarguestFill(SUseBarguestRecords* b)
{
    // Patches records that FillClass has already built, so it must run after it: the class level,
    // function count and table are read from there, and another FillClass would wipe the message
    // handler and the state list.
    SUseClassRecords& r = b->m_Use;
    // Adds messages only. The run function stays the sleeping idle that this class's row selects,
    // so the guest spot sleeps in this state until something changes it.
    r.m_Idle.m_pfnHandler = &Alllevels_Useable_Useable_Barguest_WaitForDrinkState_messages;
    b->m_TakeDrinkRun = Desc(&Alllevels_Useable_Useable_Barguest_TakeDrinkState_run, kUseTakeDrinkFrame);
    b->m_TakeDrinkEnter = Desc(&Alllevels_Useable_Useable_Barguest_TakeDrinkState_enter, KvFrameSize<KvNoLocals>());
    b->m_TakeDrinkDestroy = Desc(&Alllevels_Useable_Useable_Barguest_TakeDrinkState_destroy, KvFrameSize<KvNoLocals>());
    b->m_TakeDrink = {&b->m_TakeDrinkRun, &b->m_TakeDrinkEnter, &b->m_TakeDrinkDestroy,
                      &Alllevels_Useable_Useable_Barguest_TakeDrinkState_messages, r.m_apFunctions, 2,
                      r.m_Root.m_nClassLevel, r.m_Root.m_lFunctionCount, &r.m_Root, nullptr};
    b->m_apStates[0] = &r.m_Idle;
    r.m_Class.m_ppStates = b->m_apStates;
    // Cleared at each attach, unlike the shared statics, whose values UseableUse carries over.
    b->savedAnim_Eat_Drink_UB_Drink_Drink = 0;
}

}  // namespace

// Attaches the records and fills them. The pointers are stored before the null test, so a call
// with null records detaches the library: lookups then find no class. They must also be set before
// the loop, because UseRecordsOf finds the two separate records through them.
void UseableUse(SUseableRecords* records, SUseClassRecords* cleantable, SUseBarguestRecords* barguest)
{
    s_pUseable = records;
    s_pUseCleantable = cleantable;
    s_pUseBarguest = barguest;
    if (!records || !cleantable || !barguest)
        return;
    // The statics keep their values across attaches (a save restores them).
    SUseableStatics statics = records->m_Statics;
    // The base comes first, with no base of its own; the loop below copies its function table into
    // each other class.
    FillClass(records->m_aClasses[kUseObject], kRows[kUseObject], nullptr, records);
    for (int c = kUseObject + 1; c < kUseClasses; ++c)
        FillClass(*UseRecordsOf(records, c), kRows[c], &records->m_aClasses[kUseObject], records);
    // The user's sit-down at a seat and right-hand pick-up are the human class's own.
    records->m_SitDownWithAnimations =
        Desc(&Alllevels_Human_SitDownWithAnimations, KvFrameSize<SHmSitWithAnimsArgs>());
    records->m_PickUpItemWithRightHand = Desc(&Alllevels_Human_PickUpItemWithRightHand, KvFrameSize<SHmPickUpArgs>());
    records->m_Statics = statics;
    BarguestFill(barguest);
}

SUseBarguestRecords* UseBarguestInUse()
{
    return s_pUseBarguest;
}

SUseableRecords* UseableInUse()
{
    return s_pUseable;
}

// The classes below kUseHeldClasses lie in the array of the given records. The guest spot and the
// clean-table class come from the attached pointers instead, whatever records are passed. The
// result can be null for those two, which callers outside the attach have to expect.
SUseClassRecords* UseRecordsOf(SUseableRecords* records, int c)
{
    if (c < kUseHeldClasses)
        return &records->m_aClasses[c];
    if (c == kUseBarguest)
        return s_pUseBarguest ? &s_pUseBarguest->m_Use : nullptr;
    return s_pUseCleantable;
}

// Compares descriptor addresses from the class itself down its base chain, so the most derived
// match wins. For a script class built on Sitdown the first step finds nothing and the second
// gives kUseSitdown, before the base object is reached. A null class, an unrelated one or a call
// before the attach gives kUseClasses, which is not a valid row index.
EUseableClass UseClassOf(const _SCRIPTCREATOR* c)
{
    if (!s_pUseable)
        return kUseClasses;
    for (const _SCRIPTCREATOR* k = c; k; k = k->m_pBase) {
        for (int i = 0; i < kUseClasses; ++i) {
            const SUseClassRecords* r = UseRecordsOf(s_pUseable, i);
            if (r && k == &r->m_Class)
                return static_cast<EUseableClass>(i);
        }
    }
    return kUseClasses;
}

// A 0 covers both a class that doesn't reserve and one that isn't known. Used as a mask it tests
// and changes nothing.
uint32_t UseReservedBit(const _SCRIPTCREATOR* c)
{
    const SUseClassRow* row = RowOf(c);
    return row ? row->m_lReservedBit : 0;
}

bool UseMovesOnReserve(const _SCRIPTCREATOR* c)
{
    const SUseClassRow* row = RowOf(c);
    return row && row->m_bMoves;
}

// Reads the flags at the very start of the instance variables, so a class that gets past this test
// must keep its 32-bit flags word first. The listed classes have no such word there. Lightswitch
// does reserve, but in a single byte, and the two functions below handle it apart.
uint32_t* UseFlags(_ScriptState* ctx)
{
    const EUseableClass k = UseClassOf(ctx->m_pClass);
    if (k == kUseObject || k == kUseWaypointnotify || k == kUseLightswitch || k == kUseBarCleantable || k == kUseClasses || !ctx->m_pInstanceVars)
        return nullptr;
    return reinterpret_cast<uint32_t*>(ctx->m_pInstanceVars);
}

bool UseIsReservedNow(_ScriptState* ctx)
{
    const uint32_t bit = UseReservedBit(ctx->m_pClass);
    // For a class with flags but no reserved bit the mask is 0, so the answer is false.
    if (const uint32_t* flags = UseFlags(ctx))
        return (*flags & bit) != 0;
    if (UseClassOf(ctx->m_pClass) == kUseLightswitch && ctx->m_pInstanceVars)
        return (*ctx->m_pInstanceVars & bit) != 0;
    return false;
}

// Touches just the class's reserved bit and leaves the others alone: with flags 5 and bit 4, off
// gives 1 and on gives 5 again. It neither locks nor unlocks the point; that is left to the
// callers.
void UseSetReserved(_ScriptState* ctx, bool on)
{
    const uint32_t bit = UseReservedBit(ctx->m_pClass);
    if (uint32_t* flags = UseFlags(ctx)) {
        *flags = on ? (*flags | bit) : (*flags & ~bit);
    } else if (UseClassOf(ctx->m_pClass) == kUseLightswitch && ctx->m_pInstanceVars) {
        // Written as one byte so that the variables behind it are not overwritten. The class's bit
        // must therefore lie in the low eight.
        uint8_t* flags8 = ctx->m_pInstanceVars;
        *flags8 = static_cast<uint8_t>(on ? (*flags8 | bit) : (*flags8 & ~bit));
    }
}

// Undoes the bit and the lock together, without testing that the point was held. ReleaseUsePoint
// makes that test first; another caller has to know that it holds the reservation.
void UseReleaseNow(_ScriptState* ctx)
{
    UseSetReserved(ctx, false);
    USE_NATIVE(Zusepoint__Unlock)(ctx->m_rGeom);
}

int UseFitCall(_ScriptState* ctx, ScriptFrame* frame, const _FUNCTIONCONTROLLER* descriptor)
{
    // Tested here as well as in UseFit, because UseFit answers false both for a missing function
    // and for missing memory. Past this point a false can be reported as -1, which makes the
    // calling step run again rather than skip the call.
    if (!descriptor || !frame)
        return 0;
    return UseFit(ctx, frame, descriptor) ? 1 : -1;
}

// Prepares the callee buffer for one call. It only grows: with 256 bytes in place a frame of 120
// is used as is, while one of 300 needs a larger buffer. Arguments must be written after this
// returns true, since it may replace the buffer and clears the record.
bool UseFit(_ScriptState* ctx, ScriptFrame* frame, const _FUNCTIONCONTROLLER* descriptor)
{
    if (!descriptor || !frame)
        return false;
    if (ScriptCalleeSize(frame) < descriptor->m_nFrameSize &&
        !__kv_rt_copy_async(ctx, &frame->m_nCalleeSize, descriptor->m_nFrameSize))
        return false;
    if (!frame->m_pCallee)
        return false;
    // The size is read again because the buffer may have grown. Everything behind the header is
    // cleared, up to the buffer's size and not just the callee's frame, so nothing from an earlier
    // call shows up as an argument or local.
    const uint16_t size = ScriptCalleeSize(frame);
    if (size > sizeof(ScriptFrame))
        std::memset(frame->m_pCallee + sizeof(ScriptFrame), 0, size - sizeof(ScriptFrame));
    return true;
}

// The statics of every class back to 0 (the ids are resolved again on first need).
void Alllevels_Useable_Useable_Object_Initialize()
{
    if (s_pUseable)
        s_pUseable->m_Statics = {};
}

// The per-instance reset of the classes whose root has an enter function.
namespace {

// Runs from the root before the idle state is entered. Flags share one word with bits that are not
// reset here, so each case masks out its own bits instead of zeroing the word.
void RootEnter(_ScriptState* ctx)
{
    uint8_t* vars = ctx->m_pInstanceVars;
    if (!vars)
        return;
    switch (UseClassOf(ctx->m_pClass)) {
    case kUseSitdown: {
        auto* v = reinterpret_cast<SUseSitdownVars*>(vars);
        v->m_nSeatedUpperBodyAnimation = 0;
        // Both bits are masked out and the first-use bit is put back, so the seat starts free and
        // unused whatever the word held.
        v->m_lUseFlags = (v->m_lUseFlags & ~(kSitFirstUse | kSitReserved)) | kSitFirstUse;
        break;
    }
    case kUseSitdownground:
        reinterpret_cast<SUseDurationVars*>(vars)->m_lUseFlags &= ~kGroundReserved;
        break;
    case kUsePlayanim: {
        auto* v = reinterpret_cast<SUsePlayanimVars*>(vars);
        v->m_anAnim[0] = v->m_anAnim[1] = v->m_anAnim[2] = 0;
        v->m_lUseFlags &= ~kPlayReserved;
        break;
    }
    case kUsePlayubanim: {
        auto* v = reinterpret_cast<SUsePlayubanimVars*>(vars);
        v->m_anAnim[0] = v->m_anAnim[1] = v->m_anAnim[2] = 0;
        v->m_lUseFlags &= ~kUbReserved;
        break;
    }
    case kUsePlayanimPickup: {
        auto* v = reinterpret_cast<SUsePickupVars*>(vars);
        v->m_anAnim[0] = v->m_anAnim[1] = v->m_anAnim[2] = 0;
        v->m_lUseFlags &= ~kPickupReserved;
        break;
    }
    case kUseRiflestandguard: {
        auto* v = reinterpret_cast<SUseRiflestandguardVars*>(vars);
        v->m_nStandAnimation = 0;
        v->m_lUseFlags &= ~kRifleReserved;
        break;
    }
    case kUseWait: {
        auto* v = reinterpret_cast<SUseWaitVars*>(vars);
        v->m_anAnim[0] = v->m_anAnim[1] = v->m_anAnim[2] = 0;
        v->m_lUseFlags &= ~kWaitReserved;
        break;
    }
    case kUseSmoking: {
        auto* v = reinterpret_cast<SUseSmokingVars*>(vars);
        // Copies the setting kSmokeUseRightHand into the working bit kSmokeWithRightHand, clearing
        // the latter first. The setting itself is not changed, so it can be copied again on the
        // next start.
        v->m_lUseFlags = (v->m_lUseFlags & ~kSmokeWithRightHand) | ((v->m_lUseFlags & kSmokeUseRightHand) ? kSmokeWithRightHand : 0u);
        break;
    }
    case kUsePlayoneliner:
    case kUseLightswitch:
    case kUseConsumeobject:
    case kUsePiss:
        // Goes through UseSetReserved because this group includes Lightswitch, whose flags are a
        // byte. The other members get their bit cleared in the 32-bit word.
        UseSetReserved(ctx, false);
        break;
    case kUseTalk:
        reinterpret_cast<SUseTalkVars*>(vars)->m_lUseFlags &= ~(kTalkFirstArrived | kTalkSecondArrived);
        break;
    case kUseBarguest: {
        auto* v = reinterpret_cast<SUseBarguestVars*>(vars);
        // The guest is forgotten together with the bits that describe the drink, so the spot
        // doesn't start with a drink under way for nobody.
        v->m_hGuestScript = 0;
        v->m_lUseFlags &= ~(kBarDrinkDone | kBarBartenderReady | kBarReserved);
        break;
    }
    // Reached by the classes without a reserved bit that have nothing else to reset, such as
    // Liedown and Lookaround.
    default:
        break;
    }
}

}  // namespace

// The first run installs the class's table, resets the instance and goes to the idle state;
// when the change returns the script ends.
float Alllevels_Useable_Useable_Object_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (UseClassOf(ctx->m_pClass) == kUseClasses || !s_pUseable) {
        // A sleep of -2 ends the script. It is reached when the instance's class has no useable
        // ancestor, or when no records are attached.
        KVN_SLEEP(-2.0f);
    }
    // Installed before the change of state, so the slots can already be called when the instance
    // sits in its idle state. A derived class without records of its own gets its useable
    // ancestor's table.
    ctx->m_ppFunctions = UseRecordsOf(s_pUseable, UseClassOf(ctx->m_pClass))->m_apFunctions;
    RootEnter(ctx);
    // A talk point without its partner point can never be used: it ends itself.
    if (UseClassOf(ctx->m_pClass) == kUseTalk && !reinterpret_cast<SUseTalkVars*>(ctx->m_pInstanceVars)->m_rPartnerPoint) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    KVN_CHANGE_STATE(&UseRecordsOf(s_pUseable, UseClassOf(ctx->m_pClass))->m_Idle);
    KVN_SLEEP(-2.0f);
    KVN_END_RUN();
}

// The base's idle: no messages reach the instance; it sleeps for good.
float Alllevels_Useable_Useable_Object_IdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The flag is added to those already set. The sleep of -1 below has no end of its own.
    ctx->m_nFlags = static_cast<uint16_t>(ctx->m_nFlags | _ScriptState::kNoMessages);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// A subclass's own idle state: it sleeps and takes messages.
float Alllevels_Useable_Useable_Object_SleepingIdle_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Leaves the message flag alone, which is the difference from the base's idle. The guest spot
    // uses this function under its own message handler.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Grants the point to each caller without setting a bit or locking anything. Classes that keep
// this slot, such as Liedown and Smoking, can therefore have several users at once.
float Alllevels_Useable_Useable_Object_TryReserveUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// The counterpart of the grant above: nothing was locked, so there is nothing to undo and the
// answer is 1.
float Alllevels_Useable_Useable_Object_ReleaseUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseResultArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// Answers without reading any flag. Sitdown and Wait put the version that reads the reserved bit
// in this slot.
float Alllevels_Useable_Useable_Object_IsReserved(_ScriptState* ctx)
{
    KVN_BEGIN(SUseResultArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// The object to use is the point's own geom unless a class replaces this slot, as Talk does.
float Alllevels_Useable_Useable_Object_GetUseableObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseObjectArgs, 0);
    self->m_Locals.m_lResult = ctx->m_rGeom;
    KVN_RETURN();
    KVN_END();
}

// Does nothing, but its slot must stay filled, because Count stops at the first empty one. Talk
// replaces it.
float Alllevels_Useable_Useable_Object_F4(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Object_F5(_ScriptState* ctx)
{
    KVN_BEGIN(SUseResultArgs, 0);
    self->m_Locals.m_lResult = 0;
    KVN_RETURN();
    KVN_END();
}

// Returns at once; each other class in the table supplies its own. Theirs work on larger frames
// than this one, so a caller has to take the frame size from the descriptor it found.
float Alllevels_Useable_Useable_Object_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Test and set without yielding: taken, refused; free, the bit set, the point locked and, for
// the moving kinds, moved to a random place of its linked area.
float Alllevels_Useable_Useable_Reserving_TryReserveUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    {
        // A class without a reserved bit is refused too, since there would be nowhere to record
        // the reservation.
        if (!UseReservedBit(ctx->m_pClass) || UseIsReservedNow(ctx)) {
            self->m_Locals.m_lResult = 0;
        } else {
            // Set in the same step as the test above, so of two users asking in turn the first
            // gets 1 and the second 0 until the point is released.
            UseSetReserved(ctx, true);
            USE_NATIVE(Zusepoint__Lock)(ctx->m_rGeom);
            if (UseMovesOnReserve(ctx->m_pClass))
                USE_NATIVE(Zusepoint__Relocate)(ctx->m_rGeom);
            self->m_Locals.m_lResult = 1;
        }
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Reserving_ReleaseUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseResultArgs, 0);
    {
        // The answer is stored before the release clears the bit it is read from. A second release
        // finds the bit clear, answers 0 and doesn't unlock the point again.
        self->m_Locals.m_lResult = UseIsReservedNow(ctx) ? 1u : 0u;
        if (self->m_Locals.m_lResult)
            UseReleaseNow(ctx);
    }
    KVN_RETURN();
    KVN_END();
}

// Reads the bit without changing it. A 0 is no promise for later, so a user still has to go
// through TryReserveUsePoint.
float Alllevels_Useable_Useable_Reserving_IsReserved(_ScriptState* ctx)
{
    KVN_BEGIN(SUseResultArgs, 0);
    self->m_Locals.m_lResult = UseIsReservedNow(ctx) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}
