/*
 * Builds the KVTEST module's tables and hands them out through KelvaneScriptLibrary. The first
 * call links the creator list and the patch rows into s_Tables and fills the look-alikes' function
 * table; each call then passes this module's own records to the helper libraries before it returns
 * the tables. The import slots start null and are filled when the module is attached, so Now and
 * WaitUntil, which read the clock through them, must not be called earlier. The two test classes
 * count their Initialize calls twice, inside and outside the module's data.
 */
#include "scripts/kvtest/scripttestmodule.h"

#include "engine/script/scriptcall.h"
#include "script/scriptimports.h"
#include "scripts/kvtest/scripttestcamerabone.h"
#include "scripts/kvtest/scripttestscopeattime.h"
#include "engine/script/scriptpatchkit.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "scripts/kvtest/scripttestcorners.h"
#include "scripts/kvtest/scripttestdamage.h"
#include "scripts/kvtest/scripttestmortal.h"
#include "scripts/kvtest/scripttestcorpse.h"
#include "scripts/kvtest/scripttestdrag.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "scripts/kvtest/scripttestlibrary.h"
#include "scripts/kvtest/scripttestmaincamera.h"
#include "scripts/kvtest/scripttestmissions.h"
#include "scripts/kvtest/scripttestperception.h"
#include "scripts/kvtest/scripttestactorrows.h"
#include "scripts/kvtest/scripttestcarryrows.h"
#include "scripts/kvtest/scripttestarmedaim.h"
#include "scripts/kvtest/scripttestdoorwalker.h"
#include "scripts/kvtest/scripttestflock.h"
#include "scripts/kvtest/scripttestgunshot.h"
#include "scripts/kvtest/scripttestsender.h"
#include "scripts/kvtest/scripttestrepairattime.h"
#include "scripts/kvtest/scripttestgarotteattime.h"
#include "scripts/kvtest/scripttestwardenattime.h"
#include "scripts/kvtest/scripttestplacer.h"
#include "scripts/kvtest/scripttestpoodleowner.h"
#include "scripts/kvtest/scripttestsightguard.h"
#include "scripts/kvtest/scripttestspeechline.h"
#include "scripts/kvtest/scripttestwalker.h"
#include "scripts/kvtest/scripttestlevelrows.h"
#include "scripts/kvtest/scripttestworldrows.h"
#include "scripts/kvtest/scripttestheardlog.h"
#include "scripts/kvtest/scripttestheardshot.h"
#include "scripts/library/basefunc/basefuncdelayed.h"
#include "scripts/library/libraryrecords.h"

// Not marked KVN_SCRIPT_DATA, unlike g_aStatics, which the same two functions raise: a count that
// runs for the whole process has to stay out of the module's own data.
int KvTest::g_aInitializeCalls[2] = {};

namespace {

void InitializeBase()
{
    ++KvTest::g_aInitializeCalls[0];
    KvTest::g_aStatics[0] += 1;
}

// Does not call InitializeBase and leaves the base's slots alone: one call takes g_aStatics[1]
// from 20 to 21, so the two counts show which class was initialised.
void InitializeDerived()
{
    ++KvTest::g_aInitializeCalls[1];
    KvTest::g_aStatics[1] += 1;
}

// Named arrays rather than literals in the records: a literal could not carry KVN_SCRIPT_DATA, and
// its characters would lie outside the module's data.
KVN_SCRIPT_DATA(KVTEST) char s_szBaseName[] = "Kvtest_Base";
KVN_SCRIPT_DATA(KVTEST) char s_szDerivedName[] = "Kvtest_Derived";

// The behaviour-script library's own copy in this module, for the kit level's people, vehicles,
// controllers and animals, with its perception converter beside the patches' look-alike.
KVN_LIBRARY_RECORDS(KVTEST, s_KvTestLibrary);

// The creator list: a leading word the host does not read, the classes, a null end.
struct SCreatorList {
    // Must stay the first member. KelvaneScriptLibrary casts the whole struct to a pointer array,
    // so with 8-byte pointers this word is entry 0 and the classes start at entry 1 with g_Base.
    uint64_t m_lTag;
    // The 76 classes and the null end take 77 of the 80 places, and the language zeroes the rest.
    // Three more classes fit before the null without a change of size.
    _SCRIPTCREATOR* m_apCreators[80];
};
// Holds addresses, not copies, so records defined further down or in other files, such as g_Base
// and g_PoodleOwner, can be listed whatever order they are initialised in.
KVN_SCRIPT_DATA(KVTEST) SCreatorList s_Creators = {948,
                                                   {&KvTest::g_Base, &KvTest::g_Derived, &KvProto::g_Class,
                                                    &KvTest::g_LibCounter.m_Class, &KvTest::g_Perceptionconverter,
                                                    &KvTest::g_Targetbunny, &KvTest::g_Grothobunny,
                                                    &KvTest::g_LevelcontrolM03, &KvTest::g_Scientist, &KvTest::g_Sender,
                                                    &KvTest::g_Walker, &KvTest::g_MainCamera, &KvTest::g_Gunshot,
                                                    &KvCorners::g_Class, &KvTest::g_DoorWalker, &KvTest::g_ArmedAim,
                                                    &KvTest::g_Speechline,
                                                    &KvTest::g_ActorRows, &KvTest::g_SightGuard,
                                                    &KvTest::g_Placer,
                                                    &KvTest::g_CarryRows,
                                                    &KvTest::g_RepairAtTime, &KvTest::g_FlockCue,
                                                   &KvTest::g_WorldRows,
                                                   &KvTest::g_HeardLog,
                                                   &KvTest::g_LevelRows, &KvTest::g_MissionScript,
                                                   &s_KvTestLibrary.m_Perceptionconverter.m_Class,
                                                   &s_KvTestLibrary.m_Basefunc.m_Class, &s_KvTestLibrary.m_Human.m_Class,
                                                   &s_KvTestLibrary.m_Civilian.m_Class, &s_KvTestLibrary.m_Car.m_Class,
                                                   &s_KvTestLibrary.m_Levelcontrol.m_Class,
                                                   &s_KvTestLibrary.m_Radio.m_Class, &s_KvTestLibrary.m_Tv.m_Class,
                                                   &s_KvTestLibrary.m_Baseboid.m_Class, &s_KvTestLibrary.m_Bird.m_Class,
                                                   &s_KvTestLibrary.m_Alligator.m_Class, &s_KvTestLibrary.m_Rat.m_Class,
                                                   // The use points for the hands and the voice.
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseObject].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUsePlayoneliner].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseLightswitch].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseSmoking].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseConsumeobject].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUsePiss].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseTalk].m_Class,
                                                   // The seats, beds, animation players, waiting spots, ambient
                                                   // idles and waypoint notices, and the cue that feeds the
                                                   // level's controllers their messages.
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseSitdown].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseSitdownground].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseLiedown].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUsePlayanim].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseRiflestandguard].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUsePlayubanim].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUsePlayanimPickup].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseWait].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseAmbientub].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseLookaround].m_Class,
                                                   &s_KvTestLibrary.m_Useable.m_aClasses[kUseWaypointnotify].m_Class,
                                                   &KvTest::g_Cue,
                                                   // The dogs and the poodle.
                                                   &s_KvTestLibrary.m_Dog.m_Class, &s_KvTestLibrary.m_Poodle.m_Class,
                                                   // The guards.
                                                   &s_KvTestLibrary.m_Guard.m_Class,
                                                   // A body that dies when told and a blow at a set time.
                                                   &KvTest::g_Mortal, &KvTest::g_Damage,
                                                   // A strangling in an elevator car at a set time.
                                                   &KvTest::g_GarotteAtTime,
                                                   // The warden wheeling a body out at a set time.
                                                   &KvTest::g_WardenAtTime,
                                                   // The bartender with its guest spots, the couple and the
                                                   // camera guard.
                                                   &s_KvTestLibrary.m_Armedbartender.m_Class,
                                                   &s_KvTestLibrary.m_UseBarguest.m_Use.m_Class,
                                                   &s_KvTestLibrary.m_Kissingcouple.m_Class,
                                                   &s_KvTestLibrary.m_Cameraguard.m_Class,
                                                   // A body lying dead from the start, for the guards to bag.
                                                   &KvTest::g_Corpse,
                                                   // The player taken into a cut sequence with his
                                                   // camera-bone animation at a set time.
                                                   &KvTest::g_CameraBoneAtTime,
                                                   // The armed civilian, and a body dragged along a
                                                   // line at a set time, leaving a blood trail.
                                                   &s_KvTestLibrary.m_Armed.m_Class, &KvTest::g_Drag,
                                                   // A shot heard by a guard at a set time.
                                                   &KvTest::g_HeardShotAtTime,
                                                   // The player looking through his weapon's
                                                   // scope from a set time.
                                                   &KvTest::g_ScopeAtTime,
                                                   // What a poodle's owner's level script does.
                                                   &KvTest::g_PoodleOwner,
                                                   nullptr}};
// The length must agree with the first number in s_Tables, as that of s_apServices must with the
// second.
KVN_SCRIPT_DATA(KVTEST) void* s_apImports[716];
KVN_SCRIPT_DATA(KVTEST) void* s_apServices[27];
// The creators, the patch rows and their count are left empty here and linked by the first
// KelvaneScriptLibrary call, which takes the null creator pointer as its sign that this is still
// to be done.
KVN_SCRIPT_DATA(KVTEST) ScriptLibraryTables s_Tables = {716, 27, nullptr, s_apImports, s_apServices, nullptr, 0};

// Has to stand before the patch table, which takes the address of its m_SendDelayedMessageInFork.
KVN_BASEFUNC_DELAYED_RECORDS(KVTEST, s_BasefuncDelayed);

// Ties the patches to this module's look-alikes. Where a class is followed by a handler, it must
// be the handler in that class's record, as GrothobunnyMessages is in g_Grothobunny. The last
// argument gives byte offsets into the instance variables, such as 8 for m_lRetryThread after two
// 4-byte members, so a changed struct moves them by itself.
KVN_SCRIPT_PATCHES(KVTEST, &KvTest::g_Perceptionconverter, &KvTest::PerceptionconverterMessages, &KvTest::g_Targetbunny,
                   &KvTest::g_OnKnockedUnconscious, &KvTest::g_Grothobunny, &KvTest::GrothobunnyMessages,
                   &KvTest::g_GrothobunnySitDown, &KvTest::g_LevelcontrolM03, &KvTest::LevelcontrolM03Messages,
                   &KvTest::g_InspectSuitcaseStateRun, &KvTest::InspectSuitcaseStateRun,
                   &s_BasefuncDelayed.m_SendDelayedMessageInFork, KvTest::kMissionPatchVars);

}  // namespace

// Eight distinct start values, so a slot that has been changed or mixed up with another shows at
// once. The Initialize functions above write slots 0 and 1.
KVN_SCRIPT_DATA(KVTEST) uint32_t KvTest::g_aStatics[8] = {10, 20, 30, 40, 50, 60, 70, 80};
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Base = {
    s_szBaseName, 16, 0, nullptr, nullptr, nullptr, nullptr, &InitializeBase, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr};
// The fifth field names g_Base and makes this class derive from it. Neither record has a root
// state or a message handler; the Initialize function is the only code of their own.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Derived = {
    s_szDerivedName, 32, 0, nullptr, &KvTest::g_Base, nullptr, nullptr, &InitializeDerived, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr};

KVN_TEST_LIBRARY_RECORDS(KVTEST, KvTest::g_LibCounter);

void* const* KvTest::Imports()
{
    return s_apImports;
}

float KvTest::Now()
{
    // The first call picks the clock's function out of the import table, the second pair of
    // parentheses runs it.
    return ScriptImport::Engine__Gettime(Imports())();
}

float KvTest::WaitUntil(float time)
{
    // The clock is read once, so the test and the result below use the same remainder.
    const float left = time - Now();
    // With 0.5 s left the product is 512 and 0.5 is returned; with 0.0005 s left it is 0.512 and
    // one tick, 1/1024 s, is returned. A time already past gives a negative remainder and also
    // yields one tick. That matters because a negative sleep, as in KVN_SLEEP(-1.0f), stops the
    // thread instead of waking it.
    return left * 1024.0f < 1.0f ? 1.0f / 1024.0f : left;
}

ScriptLibraryTables* KvTest::KelvaneScriptLibrary()
{
    // Runs once: the assignment below makes the pointer non-null, so later calls skip the linking
    // and go straight to the calls after it.
    if (!s_Tables.m_ppCreators) {
        s_Tables.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&s_Creators);
        s_Tables.m_pPatches = __kv_patches.m_aRows;
        s_Tables.m_lPatchCount = kScriptPatchRows;
        // Fills the entry of the Targetbunny's function table that its static definition leaves
        // null, so it has to be done before the module is first attached.
        KvTest::UseLookAlikes();
    }
    KvProto::UseRuntime();
    KvCorners::UseCorners();
    // On the first call the import slots are still null. It is the table's address that is handed
    // over, and the slots get their content at the attach.
    ScriptPatchesUse(&__kv_patches, s_apImports);
    BasefuncDelayedUse(&s_BasefuncDelayed);
    // Stands outside the first-call guard: KVTEST2's entry passes its own copy of the records to
    // the same function, so each entry has to name its own module's copy again.
    KvLibUse(&g_LibCounter);
    LibraryUse(&s_KvTestLibrary, s_apImports);
    return &s_Tables;
}
