/*
 * Builds the static script tables of two test modules, KVLIB and KVLIB2, and the small script
 * threads that the library's tests and benches run in them. KelvaneScriptLibrary and
 * KelvaneScriptLibrary2 complete their module's table on the first call, bind its library records
 * and make its recorder row the current one. From then on the script threads do the work: the
 * feeder sends a guard a fixed series of messages, while the recorders, the use-point noter and
 * the base-function driver write what reaches them into global buffers. Both modules share those
 * buffers and the current recorder row, so the module entered last decides how reaction slots are
 * numbered.
 */
#include "scripts/library/kvlibmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptpatchkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptimports.h"
#include "script/scriptmsgids.h"
#include "scripts/library/librarymanifest.h"

#include <cstring>

namespace KvLib {

// Filled from the front by RecordReaction, with g_iNotes as the fill count. The size is repeated
// as a plain 64 in that function's bound, so the two must change together.
SReactionNote g_aNotes[64];
int g_iNotes = 0;
// Same scheme as the reaction notes, written by UseEntry. Once 64 notes are held, further calls
// are still answered but leave no note.
SUseNote g_aUseNotes[64];
int g_iUseNotes = 0;
// Mailbox between a test and DriverRun: the test sets the call and its record, and the thread
// writes the results back into the same object.
SBasefuncDriver g_BasefuncDriver;

namespace {

// Notes the slot (found by its descriptor's place in the module's recorder row) and the record.
float RecordReaction(_ScriptState* ctx);

}  // namespace

}  // namespace KvLib

// Every element has the same run function, so an element's position in the row is the one thing
// that tells the slots apart. The initialisers are written out sixteen times: a smaller kPcSlots
// would not compile, and a larger one would leave descriptors at the end with a null run function.
#define KVN_KVLIB_RECORDERS(level, name)                                                         \
    KVN_SCRIPT_DATA(level) _FUNCTIONCONTROLLER name[kPcSlots] = {                                 \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr}}

namespace KvLib {

// The feeder's run frame: the step it is at.
struct SFeederLocals {
    // Kept in the script frame and not in a C++ local, because the loop in FeederRun sleeps
    // between steps and has to find its place again.
    int32_t m_iStep;
    float m_fAt;
};

namespace One {
KVN_SCRIPT_RUNTIME(KVLIB);
// This module's own copy of the class records. The creator list, the use-point noter's base class
// and the patch rows below all point into this copy, not into the one in Two.
KVN_LIBRARY_RECORDS(KVLIB, s_Library);
KVN_KVLIB_RECORDERS(KVLIB, s_aRecorders);
struct SCreatorList {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[2];
};
float FeederRun(_ScriptState* ctx);
void FeederImports(_ScriptState* root);
// FeederRun calls its natives through this table, so it has to be bound before a step with
// kTension or kKillPlayer runs. Its length is repeated as 716 in s_Tables.
KVN_SCRIPT_DATA(KVLIB) void* s_apImports[716];
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_FeederRun = {&FeederRun, KvFrameSize<SFeederLocals>(), 0, 0, nullptr};
float FeederRootRun(_ScriptState* ctx);
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_FeederRootRun = {&FeederRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_FeederRoot = {&s_FeederRootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_FeederWork = {&s_FeederRun, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_FeederRoot, nullptr};
KVN_SCRIPT_DATA(KVLIB) uint16_t s_aFeederProperties[2] = {(4 << 3) | 5, 6};
KVN_SCRIPT_DATA(KVLIB) char s_szFeeder[] = "Kvlib_Perceptionfeeder";
// The 16 bytes of instance data are the four 4-byte references that FeederImports stores and
// FeederRun reads back; a fifth reference would need this size raised too.
KVN_SCRIPT_DATA(KVLIB) _SCRIPTCREATOR s_Feeder = {s_szFeeder, 16, 0, &s_FeederRoot, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, &FeederImports, nullptr, nullptr, nullptr, s_aFeederProperties};
// The use-point noter, a subclass of the usable objects' base: a root that suspends, and a table
// whose entries 0-6 note their calls.
float UseRootRun(_ScriptState* ctx);
float UseEntry(_ScriptState* ctx);
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_UseRootRun = {&UseRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
// The frame size 40 is the 32 used here for frames without locals plus 8 for the argument and
// result words of UseEntry. It is written as a number because that struct is local to the
// function. Adding a word there means raising all seven sizes.
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_aUseEntries[7] = {
    {&UseEntry, 40, 0, 0, nullptr}, {&UseEntry, 40, 0, 0, nullptr}, {&UseEntry, 40, 0, 0, nullptr},
    {&UseEntry, 40, 0, 0, nullptr}, {&UseEntry, 40, 0, 0, nullptr}, {&UseEntry, 40, 0, 0, nullptr},
    {&UseEntry, 40, 0, 0, nullptr}};
// Entry i must point at descriptor i, since UseEntry reports its position in s_aUseEntries as the
// table index.
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER* s_apUseTable[7] = {&s_aUseEntries[0], &s_aUseEntries[1], &s_aUseEntries[2],
                                                                &s_aUseEntries[3], &s_aUseEntries[4], &s_aUseEntries[5],
                                                                &s_aUseEntries[6]};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_UseRoot = {&s_UseRootRun, nullptr, nullptr, nullptr, s_apUseTable, 1, 2, 7, nullptr, nullptr};
KVN_SCRIPT_DATA(KVLIB) char s_szUse[] = "Kvlib_Usenoter";
// Derives from the usable-object class in this module's s_Library, and its instance data is just
// the two answer words that UseEntry hands out.
KVN_SCRIPT_DATA(KVLIB) _SCRIPTCREATOR s_Use = {s_szUse, sizeof(SUseLookalikeVars), 0, &s_UseRoot,
                                               &s_Library.m_Useable.m_aClasses[kUseObject].m_Class, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
float DriverRun(_ScriptState* ctx);
float NoteHandAction(_ScriptState* ctx);
// Belongs to no state here; it is handed out through BasefuncDriverRun to be put in another
// state's run.
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_DriverRun = {&DriverRun, 32, 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_HandAction = {&NoteHandAction, 40, 0, 0, nullptr};
// The benches' reference thread: every run calls an empty function, which returns, and sleeps 0.
float CallSleeperRun(_ScriptState* ctx);
float EmptyCallee(_ScriptState* ctx);
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_CallSleeperRun = {&CallSleeperRun, 32, 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_EmptyCallee = {&EmptyCallee, 32, 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_CallSleeperRoot = {&s_CallSleeperRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVLIB) char s_szCallSleeper[] = "Kvlib_Callsleeper";
KVN_SCRIPT_DATA(KVLIB) _SCRIPTCREATOR s_CallSleeper = {s_szCallSleeper, 8, 0, &s_CallSleeperRoot, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// The benches' user of a use point (its values: the point's script, and 1 to call the point's slot
// 6 in its own thread instead of by alien call): every run makes the call and sleeps 0.
float UseCallerRun(_ScriptState* ctx);
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_UseCallerRun = {&UseCallerRun, 32, 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_UseCallerRoot = {&s_UseCallerRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVLIB) char s_szUseCaller[] = "Kvlib_Usecaller";
KVN_SCRIPT_DATA(KVLIB) _SCRIPTCREATOR s_UseCaller = {s_szUseCaller, sizeof(SUseCallerVars), 0, &s_UseCallerRoot, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
struct SCreatorList24 {
    uint64_t m_lTag;
    // Null marks the end. Module One fills 46 entries and then the null, so one more creator still
    // fits in front of the terminator; beyond that the size has to grow.
    _SCRIPTCREATOR* m_apCreators[48];
};
// Expands to 18 pointers separated by commas, with none at the end, so it can stand inside an
// initialiser list. Both modules use it, which keeps their usable classes the same and in the same
// order.
#define KVN_KVLIB_USEABLE_(lib)                                                                        \
    &lib.m_Useable.m_aClasses[kUseObject].m_Class, &lib.m_Useable.m_aClasses[kUseSitdown].m_Class,           \
        &lib.m_Useable.m_aClasses[kUseSitdownground].m_Class, &lib.m_Useable.m_aClasses[kUseLiedown].m_Class,  \
        &lib.m_Useable.m_aClasses[kUsePlayanim].m_Class, &lib.m_Useable.m_aClasses[kUseRiflestandguard].m_Class, \
        &lib.m_Useable.m_aClasses[kUsePlayubanim].m_Class, &lib.m_Useable.m_aClasses[kUsePlayanimPickup].m_Class, \
        &lib.m_Useable.m_aClasses[kUseWait].m_Class, &lib.m_Useable.m_aClasses[kUseAmbientub].m_Class,         \
        &lib.m_Useable.m_aClasses[kUseLookaround].m_Class, &lib.m_Useable.m_aClasses[kUseWaypointnotify].m_Class, \
        &lib.m_Useable.m_aClasses[kUsePlayoneliner].m_Class, &lib.m_Useable.m_aClasses[kUseLightswitch].m_Class, \
        &lib.m_Useable.m_aClasses[kUseSmoking].m_Class, &lib.m_Useable.m_aClasses[kUseConsumeobject].m_Class,      \
        &lib.m_Useable.m_aClasses[kUsePiss].m_Class, &lib.m_Useable.m_aClasses[kUseTalk].m_Class
KVN_SCRIPT_DATA(KVLIB) SCreatorList24 s_Creators = {952,
                                                   {&s_Library.m_Perceptionconverter.m_Class, &s_Library.m_Basefunc.m_Class,
                                                    &s_Feeder, &s_Use, &s_CallSleeper, &g_WalkStarter,
                                                    &s_Library.m_Human.m_Class, &g_TestGuardClass,
                                                    &s_Library.m_Car.m_Class, &s_Library.m_Dog.m_Class,
                                                    &s_Library.m_Poodle.m_Class, KVN_KVLIB_USEABLE_(s_Library), &s_UseCaller,
                                                    &s_Library.m_Civilian.m_Class,
                                                    &s_Library.m_Levelcontrol.m_Class, &s_Library.m_Radio.m_Class,
                                                    &s_Library.m_Tv.m_Class, &g_TestMissionClass,
                                                    &s_Library.m_Baseboid.m_Class, &s_Library.m_Bird.m_Class,
                                                    &s_Library.m_Alligator.m_Class, &s_Library.m_Rat.m_Class,
                                                    &s_Library.m_Guard.m_Class, &s_Library.m_Armed.m_Class,
                                                    &s_Library.m_Cameraguard.m_Class, &s_Library.m_Kissingcouple.m_Class,
                                                    &s_Library.m_Armedbartender.m_Class,
                                                    &s_Library.m_UseCleantable.m_Class,
                                                    &s_Library.m_UseBarguest.m_Use.m_Class, nullptr}};
KVN_SCRIPT_DATA(KVLIB) void* s_apServices[27];
// The creator pointer starts out null, and KelvaneScriptLibrary takes that null as the sign that
// the table still has to be completed. The two counts must equal the lengths of the import and
// service arrays.
KVN_SCRIPT_DATA(KVLIB) ScriptLibraryTables s_Tables = {716, 27, nullptr, s_apImports, s_apServices, nullptr, 0};
// The patch rows every module carries; only the perception converter's applies to this module.
KVN_SCRIPT_PATCHES(KVLIB, &s_Library.m_Perceptionconverter.m_Class, &Alllevels_Perceptionconverter_ProcessMessage,
                   static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),
                   static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<ScriptMessageHandler>(nullptr),
                   static_cast<_STATECONTROLLER*>(nullptr), static_cast<_SCRIPTCREATOR*>(nullptr),
                   static_cast<ScriptMessageHandler>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),
                   static_cast<ScriptFunction>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr), SScriptPatchVars{});
}  // namespace One

namespace Two {
KVN_SCRIPT_RUNTIME(KVLIB2);
KVN_LIBRARY_RECORDS(KVLIB2, s_Library);
KVN_KVLIB_RECORDERS(KVLIB2, s_aRecorders);
struct SCreatorList {
    uint64_t m_lTag;
    // Exactly full: 4 classes, 18 usable ones, 2 more and the closing null make 25. Another
    // creator will not compile until the size is raised.
    _SCRIPTCREATOR* m_apCreators[25];
};
KVN_SCRIPT_DATA(KVLIB2) SCreatorList s_Creators = {
    953, {&s_Library.m_Perceptionconverter.m_Class, &s_Library.m_Basefunc.m_Class, &s_Library.m_Human.m_Class,
          &s_Library.m_Dog.m_Class, KVN_KVLIB_USEABLE_(s_Library),
          &s_Library.m_UseCleantable.m_Class, &s_Library.m_UseBarguest.m_Use.m_Class, nullptr}};
KVN_SCRIPT_DATA(KVLIB2) void* s_apImports[716];
KVN_SCRIPT_DATA(KVLIB2) void* s_apServices[27];
KVN_SCRIPT_DATA(KVLIB2) ScriptLibraryTables s_Tables = {716, 27, nullptr, s_apImports, s_apServices, nullptr, 0};
}  // namespace Two

namespace {

// Base address from which RecordReaction counts slots. It is null until one of the two library
// functions has run, and until then no reactions are noted.
_FUNCTIONCONTROLLER* s_pRecordersInUse = nullptr;

// Takes the place of a converter reaction: it writes a note and returns without reacting. When the
// 64 notes are used up or no row is current, it just returns.
float RecordReaction(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, 0);
    if (s_pRecordersInUse && g_iNotes < 64) {
        SReactionNote& n = g_aNotes[g_iNotes++];
        n = {};
        // The distance between two descriptors is the slot number: a call through element 4 of the
        // row gives 4. This holds only when the running descriptor lies in the current row, so
        // recorders of one module must not be used after the other module was entered.
        n.m_lSlot = static_cast<uint32_t>(self->m_Header.m_pFunction - s_pRecordersInUse);
        // For slots 0, 2, 3, 9 and 10 the argument is not read as a perception record, and their
        // notes keep the zeroed record set above. Slot 4, for example, is copied if its pointer is
        // not null. The slot has to be stored first, because this test reads it from the note.
        if (self->m_Locals.m_pRecord && n.m_lSlot != 9 && n.m_lSlot != 0 && n.m_lSlot != 2 && n.m_lSlot != 10 &&
            n.m_lSlot != 3)
            std::memcpy(&n.m_Record, self->m_Locals.m_pRecord, sizeof n.m_Record);
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

// Can be called repeatedly. The pointers in the table are filled in once, while the binding calls
// and the choice of recorder row are repeated each time, which makes this module current again
// after KelvaneScriptLibrary2.
ScriptLibraryTables* KelvaneScriptLibrary()
{
    if (!One::s_Tables.m_ppCreators) {
        // The table gets the address of the whole list, so the tag comes before the first creator
        // there. The manifest check below is given the bare array instead.
        One::s_Tables.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&One::s_Creators);
        One::s_Tables.m_pPatches = One::__kv_patches.m_aRows;
        One::s_Tables.m_lPatchCount = kScriptPatchRows;
    }
    ScriptRuntimeUse(&One::__kv_rt_records);
    ScriptPatchesUse(&One::__kv_patches, One::s_apImports);
    LibraryUse(&One::s_Library, One::s_apImports);
    TestGuardUse(&One::s_Library.m_Human);
    TestMissionUse(&One::s_Library.m_Levelcontrol);
    s_pRecordersInUse = One::s_aRecorders;
    // A function-local static, so the check runs on the first call only, after the library has
    // been bound. Its result is not used here.
    static const bool s_bChecked = LibraryManifestCheck(kLibModKvlib, One::s_Library, One::s_Creators.m_apCreators);
    (void)s_bChecked;
    return &One::s_Tables;
}

// Counterpart for the second module. It sets no patch rows and binds neither the test guard nor
// the test mission, since those classes are listed in module One alone.
ScriptLibraryTables* KelvaneScriptLibrary2()
{
    if (!Two::s_Tables.m_ppCreators)
        Two::s_Tables.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&Two::s_Creators);
    ScriptRuntimeUse(&Two::__kv_rt_records);
    LibraryUse(&Two::s_Library, Two::s_apImports);
    // From here on, slots are counted from this row, until KelvaneScriptLibrary is called again.
    s_pRecordersInUse = Two::s_aRecorders;
    static const bool s_bChecked = LibraryManifestCheck(kLibModKvlib2, Two::s_Library, Two::s_Creators.m_apCreators);
    (void)s_bChecked;
    return &Two::s_Tables;
}

namespace {

// Gives a float's bit pattern, so that float payload fields can sit in the table's integer words:
// F(1.0f) is 0x3F800000, not 1.
constexpr uint32_t F(float f)
{
    return __builtin_bit_cast(uint32_t, f);
}

// Words of a step's payload that name the feeder's geoms.
enum : uint32_t { kGuard = 0xFEED0001u, kBody = 0xFEED0002u, kPoint = 0xFEED0003u, kCaller = 0xFEED0004u };
// What a step does to the guard before its message: as its reaction's return to idle would, the
// stored level back to 0; flag bits set or cleared; its tension set through the natives (to 0 by
// level, then raised by the amount). And
// whether the player (as the level control names him) is sent "forcedie" first, which kills him.
enum : uint8_t { kIdle = 1, kSetFlags = 2, kClearFlags = 4, kTension = 8, kKillPlayer = 16 };

// One row of the feeder's script: an optional change to the guard or the player, then one message.
// m_lFlags matters only with kSetFlags or kClearFlags, and m_iTension only with kTension.
struct SFeederStep {
    uint16_t m_nId;
    uint8_t m_nOps;
    uint32_t m_lFlags;
    int32_t m_iTension;
    // Words a row leaves out are zero. A value from kGuard to kCaller is replaced by an object
    // reference before sending, so those four values cannot be sent as plain data.
    uint32_t m_alWords[10];
};

// Valid for n from 0 to 31; the unsigned 1 keeps B(31) well defined as 0x80000000.
constexpr uint32_t B(int n)
{
    return 1u << n;
}

// Forty messages, one every 0.1 s from 0.5 s: sightings, lost sources, an interest point inside and
// after 60 s, help with flag 5, decals while blind and seeing, tension 31 at level 0, sounds,
// containers and zones, reports, alarms from a character without a human script, a fight target
// seen again and lost, pausing, the event camera and the priority update; the last two after the
// player died.
constexpr SFeederStep kSteps[] = {
    {2056, 0, 0, 0, {kBody, B(29) | B(6), 0}},
    {2057, 0, 0, 0, {kBody}},
    {2056, kIdle, 0, 0, {kBody, B(29) | B(5), 0}},
    {2057, 0, 0, 0, {kCaller}},
    {2335, kIdle, 0, 0, {InterestPointFood, F(300.0f), F(10.0f), F(0.0f), F(20.0f), kPoint, 1, 0, F(1.0f), 0}},
    {2335, kIdle, 0, 0, {InterestPointFood, F(300.0f), F(10.0f), F(0.0f), F(20.0f), kPoint, 1, 0, F(30.0f), 0}},
    {2335, kIdle, 0, 0, {InterestPointFood, F(300.0f), F(10.0f), F(0.0f), F(20.0f), kPoint, 1, 0, F(61.5f), 0}},
    {2335, kIdle | kSetFlags, kPcIgnoreHelp, 0, {HeardHelpRequest, F(800.0f), F(5.0f), F(0.0f), F(5.0f), kCaller, 0, 0, F(2.0f), 0}},
    {2335, kClearFlags, kPcIgnoreHelp, 0, {HeardHelpRequest, F(800.0f), F(5.0f), F(0.0f), F(5.0f), kCaller, 0, 0, F(2.2f), 0}},
    {2061, kIdle | kSetFlags, kPcBlind, 0, {7, 0, F(30.0f), F(0.0f), F(30.0f)}},
    {2061, kClearFlags, kPcBlind, 0, {7, 0, F(30.0f), F(0.0f), F(30.0f)}},
    {2335, kIdle | kTension, 0, 31, {SeenViewFlagged, F(900.0f), F(1.0f), F(0.0f), F(1.0f), kBody, 0, 0, F(3.0f), 0}},
    {2335, kIdle | kTension, 0, 0, {SeenViewFlagged, F(900.0f), F(1.0f), F(0.0f), F(1.0f), kBody, 0, 0, F(3.2f), 0}},
    {2335, kIdle, 0, 0, {HeardDoor, F(500.0f), F(2.0f), F(0.0f), F(2.0f), kCaller, 0, 0, F(3.4f), 0}},
    {2335, kIdle, 0, 0, {HeardBulletImpact, F(500.0f), F(2.0f), F(0.0f), F(2.0f), kCaller, 0, 0, F(3.6f), 0}},
    {2335, kIdle, 0, 0, {HeardShot, F(500.0f), F(2.0f), F(0.0f), F(2.0f), kCaller, 0, 0, F(3.8f), 0}},
    {2335, kIdle, 0, 0, {HeardFootsteps, F(200.0f), F(2.0f), F(0.0f), F(2.0f), kCaller, 0, 0, F(4.0f), 0}},
    {2056, kIdle, 0, 0, {kPoint, B(30), 0}},
    {2056, kIdle, 0, 0, {kPoint, B(31), 0}},
    {2056, kClearFlags, kPcIgnoreContainers, 0, {kPoint, B(31), 0}},
    {2056, 0, 0, 0, {kCaller, B(27), 0}},
    {2056, kClearFlags, kPcIgnoreZones, 0, {kCaller, B(27), 0}},
    {2056, kIdle, 0, 0, {kCaller, B(0), 0}},
    {2056, kIdle, 0, 0, {kCaller, B(12), 0}},
    {2056, kIdle, 0, 0, {kCaller, B(19), 0}},
    {2335, kIdle, 0, 0, {DeadBodyReported, F(700.0f), F(1.0f), F(0.0f), F(1.0f), kBody, 2, 2, F(5.0f), 0}},
    {2335, kIdle, 0, 0, {HeardTeskerSuspicious, F(700.0f), F(5.0f), F(0.0f), F(5.0f), kCaller, 0, 0, F(5.2f), 0}},
    {2335, 0, 0, 0, {HeardTeskerThreatening, F(700.0f), F(5.0f), F(0.0f), F(5.0f), 0, 0, 0, F(5.4f), 0}},
    {2333, kIdle, 0, 0, {kBody, 0}},
    {2056, 0, 0, 0, {kBody, B(29), 0}},
    {2057, 0, 0, 0, {kBody}},
    {2066, 0, 0, 0, {}},
    {2056, kIdle, 0, 0, {kCaller, B(13), 0}},
    {2067, 0, 0, 0, {}},
    {2054, 0, 0, 0, {}},
    {2053, 0, 0, 0, {}},
    {2334, 0, 0, 0, {}},
    {2338, kIdle, 0, 0, {kBody, B(29) | B(7), 0}},
    {2335, kIdle | kKillPlayer, 0, 0, {RadioReport, F(900.0f), F(1.0f), F(0.0f), F(1.0f), kCaller, 2, 0, F(7.0f), 0}},
    {2335, kIdle, 0, 0, {Damaged, F(100.0f), F(1.0f), F(0.0f), F(1.0f), kCaller, 3, 0, F(7.2f), 0}},
};
// Ties the table to the literal 40 in FeederRun's loop: a row added or removed stops the build
// until both numbers are changed.
static_assert(sizeof kSteps / sizeof kSteps[0] == 40);

constexpr float kFirstStep = 0.5f;
// With the first step at 0.5 s, step n goes out at about 0.5 + 0.1 * n, so the last one, step 39,
// at about 4.4 s. Times inside the payloads are independent of this: the interest point steps
// carry 1.0, 30.0 and 61.5, which are 29 and 60.5 s after the first, though they are sent 0.1 s
// apart.
constexpr float kStepEvery = 0.1f;

}  // namespace

namespace One {

// Four object properties: the guard, the body, the interest point and a caller.
void FeederImports(_ScriptState* root)
{
    uint32_t refs[4] = {};
    // The reading order fixes what each index means: guard, body, point, caller. It must match the
    // order of kGuard to kCaller, because FeederRun turns those words into indexes.
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    // All four inputs are read before this test, so the reads take place even when there is no
    // instance to hold them.
    if (root && root->m_pInstanceVars)
        std::memcpy(root->m_pInstanceVars, refs, sizeof refs);
}

// The root enters the working state at once (its sleeps then hold).
float FeederRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_FeederWork);
    KVN_END_RUN();
}

// Plays kSteps once from start to end and then suspends. In each step the guard's stored state is
// changed first, then the tension, then the player is killed, and the message goes last, so the
// guard handles it in the prepared state.
float FeederRun(_ScriptState* ctx)
{
    KVN_BEGIN(SFeederLocals, 0);
    KVN_SLEEP(kFirstStep);
    for (self->m_Locals.m_iStep = 0; self->m_Locals.m_iStep < 40; ++self->m_Locals.m_iStep) {
        {
            // Fetched from the instance again in each step. The block ends before the sleep, so
            // none of the C++ locals in it has to live across one. Without instance data, the
            // references are 0.
            uint32_t refs[4] = {};
            if (ctx->m_pInstanceVars)
                std::memcpy(refs, ctx->m_pInstanceVars, sizeof refs);
            const SFeederStep& step = kSteps[self->m_Locals.m_iStep];
            const uint32_t guard = refs[0];
            const uint32_t found = ScriptSF::FindScriptStateByRef(guard, "alllevels.perceptionconverter");
            _ScriptState* target = found ? ScriptSF::GetAlienScriptState(found) : nullptr;
            // If the guard has no converter script, or that script has no instance data, just the
            // level and flag changes are skipped; tension, kill and message are still carried out.
            if (target && target->m_pInstanceVars) {
                SPerceptionconverterVars* v = PcVars(target);
                if (step.m_nOps & kIdle)
                    v->m_StoredPerception.m_lLevel = 0;
                if (step.m_nOps & kSetFlags)
                    v->m_lPerceptionFlags |= step.m_lFlags;
                if (step.m_nOps & kClearFlags)
                    v->m_lPerceptionFlags &= ~step.m_lFlags;
            }
            if (step.m_nOps & kTension) {
                // The reset comes first so that the amount is not added to what earlier steps
                // left. A step with 31 ends at 31 above the neutral level, and the next one, with
                // 0, stops at the reset.
                ScriptImport::Ztk3Actor__Settension(s_apImports)(guard, Neutral);
                if (step.m_iTension > 0)
                    ScriptImport::Ztk3Actor__Increasetension(s_apImports)(guard, Interesting,
                                                                          static_cast<float>(step.m_iTension));
            }
            if (step.m_nOps & kKillPlayer) {
                // The player is looked up at the moment of the step and not kept as a property, so
                // the feeder needs no reference to him.
                const uint32_t player = ScriptImport::Silevelcontrol__Gettesker(s_apImports)();
                ScriptSF::SendCommand(player, kScriptMsg_forcedie, nullptr, ctx->m_rGeom);
            }
            // One word longer than a row's ten, so the last word sent is always 0.
            uint32_t payload[11] = {};
            for (int i = 0; i < 10; ++i) {
                const uint32_t w = step.m_alWords[i];
                // kPoint, for example, is 0xFEED0003; less kGuard, 0xFEED0001, that gives 2, the
                // interest point's reference. A plain word such as 1 or a float's bits falls
                // outside the range and passes unchanged.
                payload[i] = w >= kGuard && w <= kCaller ? refs[w - kGuard] : w;
            }
            ScriptSF::SendScriptCommand(guard, step.m_nId, payload, ctx->m_rGeom);
        }
        KVN_SLEEP(kStepEvery);
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float UseRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Installed before the root suspends, because afterwards the instance does nothing by itself
    // and is reached through these entries.
    ctx->m_ppFunctions = s_apUseTable;
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Every entry notes its index (by its descriptor) and its first word; entry 0 answers the
// instance's reserve word, entry 3 its object.
float UseEntry(_ScriptState* ctx)
{
    // The caller's argument and the answer share the frame: the first word comes in, the second
    // goes back.
    struct SLocals {
        uint32_t m_lArgument;
        uint32_t m_lResult;
    };
    KVN_BEGIN(SLocals, 0);
    {
        // The same method as in RecordReaction: a call through s_aUseEntries[3] gives 3. It relies
        // on the entries being reached through descriptors of this array.
        const auto entry = static_cast<uint32_t>(self->m_Header.m_pFunction - s_aUseEntries);
        const auto* v = reinterpret_cast<const SUseLookalikeVars*>(ctx->m_pInstanceVars);
        if (g_iUseNotes < 64)
            g_aUseNotes[g_iUseNotes++] = {ctx->m_rGeom, entry, self->m_Locals.m_lArgument};
        // Entries other than 0 and 3 leave the result word as the caller set it. Without instance
        // data, these two answer 0.
        if (entry == 0)
            self->m_Locals.m_lResult = v ? v->m_lReserve : 0;
        else if (entry == 3)
            self->m_Locals.m_lResult = v ? v->m_rObject : 0;
    }
    KVN_RETURN();
    KVN_END();
}

float CallSleeperRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    for (;;) {
        KVN_CALL(s_EmptyCallee);
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

// Makes the same call by one of two routes, so a bench can compare them. The instance values are
// read afresh on every turn, so a changed point or mode takes effect on the next one.
float UseCallerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    for (;;) {
        // Written into the callee's frame before each call, because the previous call used the
        // same space. The first word names the calling script, and the second starts at 0.
        reinterpret_cast<KvFrame<SUseUserArgs>*>(self->m_Header.m_pCallee)->m_Locals = {ScriptSF::GetRootScriptStateRef(), 0};
        if (reinterpret_cast<const SUseCallerVars*>(ctx->m_pInstanceVars)->m_lOwnThread) {
            // The table is addressed by a byte offset in steps of 4, so 24 is entry 6.
            KVN_CALL(*ScriptSF::GetAlienVirtualTableEntry(reinterpret_cast<const SUseCallerVars*>(ctx->m_pInstanceVars)->m_rPoint, 24));
        } else {
            KVN_ALIEN_CALL(reinterpret_cast<const SUseCallerVars*>(ctx->m_pInstanceVars)->m_rPoint,
                           ScriptSF::GetAlienVirtualTableEntry(reinterpret_cast<const SUseCallerVars*>(ctx->m_pInstanceVars)->m_rPoint, 24));
        }
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

float EmptyCallee(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// Performs at most one call for each start and then suspends. Without a call it still counts the
// run but leaves m_bDone alone. The larger callee space of 256 leaves room for the 200-byte record
// behind the frame header.
float DriverRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 256);
    ++g_BasefuncDriver.m_iRuns;
    if (g_BasefuncDriver.m_pCall) {
        // The arguments start right behind the callee's frame header. All 200 bytes are copied
        // whatever the function takes, so a test need not state a size.
        std::memcpy(self->m_Header.m_pCallee + sizeof(ScriptFrame), g_BasefuncDriver.m_aRecord,
                    sizeof g_BasefuncDriver.m_aRecord);
        KVN_CALL(*g_BasefuncDriver.m_pCall);
        // The callee's results are in its frame, so they are fetched as soon as the call returns,
        // over the arguments the test supplied.
        std::memcpy(g_BasefuncDriver.m_aRecord, self->m_Header.m_pCallee + sizeof(ScriptFrame),
                    sizeof g_BasefuncDriver.m_aRecord);
        // Set last, so that a test which sees it true finds the complete record. It is not cleared
        // here, so a test that wants a second call has to reset it beforehand.
        g_BasefuncDriver.m_bDone = true;
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float NoteHandAction(_ScriptState* ctx)
{
    KVN_BEGIN(SBfHandActionArgs, 0);
    // The first word adds up over calls, while the next two hold the hand and target of the latest
    // call only.
    ++g_BasefuncDriver.m_alAction[0];
    g_BasefuncDriver.m_alAction[1] = self->m_Locals.m_lHand;
    g_BasefuncDriver.m_alAction[2] = self->m_Locals.m_rTarget;
    KVN_RETURN();
    KVN_END();
}

}  // namespace One

_FUNCTIONCONTROLLER* BasefuncDriverRun()
{
    return &One::s_DriverRun;
}

_FUNCTIONCONTROLLER* HandAction()
{
    return &One::s_HandAction;
}

// Pairs the library with the recorder row of the same module. Its recorders number their slots
// correctly while KelvaneScriptLibrary was the last of the two entry functions to be called.
SModule Module1()
{
    return {&One::s_Library, One::s_aRecorders};
}

// These recorders need KelvaneScriptLibrary2 to have been called last, for the same reason.
SModule Module2()
{
    return {&Two::s_Library, Two::s_aRecorders};
}

}  // namespace KvLib
