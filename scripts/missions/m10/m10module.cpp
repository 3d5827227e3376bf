// The M10 module's section: its library records (named by its least forms' records), its frame
// with its class list (in the level's own order) and its patch rows (the scientist's row names his
// least form's run until his behaviour is built), and its entry, which uses its own classes.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptpatches.h"

namespace M10 {

// The records sit in namespace M10 ahead of the unnamed namespace, because the class list, the
// patch rows and the frame's end below all refer to g_Library by name. The level's own classes do
// not replace the library ones: M10's g_Levelcontrol and g_Library.m_Levelcontrol are separate
// records and both stand in the class list, as do the two civilians, the two armed and the two
// guards.
KVN_LIBRARY_RECORDS(M10, g_Library);

namespace {

// The scientist's members the patch reads: none in his least form (read as 0, never written).
constexpr uint32_t kNoMember = 0xFFFFFFFFu;
// The values are positional, so their order has to follow the fields of SScriptPatchVars. Just the
// eighth and ninth carry the no-member mark; the other eight are plain 0. The mark is the largest
// uint32_t because 0 is itself a valid byte offset, that of an instance's first member. Brace
// initialization also guards the width: a field too narrow to hold 0xFFFFFFFF would not compile.
constexpr SScriptPatchVars kPatchVars = {0, 0, 0, 0, 0, 0, 0, kNoMember, kNoMember, 0};

// The two shorthands below turn an index into the address of a class record. The index is the
// enum's and not the position in the class list: kM10Scientist is 8, so its entry is
// &g_aLeastForms[8].m_Class, yet it stands 34th in the list, after the library's entries and the
// classes with records of their own. Adding or removing an enum constant therefore shifts the
// later indices but must leave the list's order alone. Room classes, the staff class and the VIP
// lounge guard need m_Base.m_Class, since their records wrap an SBaseRecords.
KVN_SCRIPT_RUNTIME(M10);
#define KVN_M10_LEAST_(i) &g_aLeastForms[i].m_Class
#define KVN_M10_USE_(k) &g_Library.m_Useable.m_aClasses[k].m_Class
KVN_MISSION_FRAME_TABLES(M10, kClasses,
                         &g_Library.m_Baseboid.m_Class,
                         &g_Library.m_Bird.m_Class,
                         &g_Library.m_UseCleantable.m_Class,
                         KVN_M10_USE_(kUseLiedown),
                         KVN_M10_USE_(kUseLookaround),
                         KVN_M10_USE_(kUseObject),
                         KVN_M10_USE_(kUsePiss),
                         KVN_M10_USE_(kUsePlayanim),
                         KVN_M10_USE_(kUsePlayoneliner),
                         KVN_M10_USE_(kUsePlayubanim),
                         KVN_M10_USE_(kUseSitdown),
                         KVN_M10_USE_(kUseSmoking),
                         KVN_M10_USE_(kUseWait),
                         KVN_M10_USE_(kUseWaypointnotify),
                         &g_Library.m_Kissingcouple.m_Class,
                         &g_Library.m_Cameraguard.m_Class,
                         &g_Library.m_Radio.m_Class,
                         &g_Civilian.m_Class,
                         &g_CivilianRoom.m_Base.m_Class,
                         &g_Armed.m_Class,
                         &g_ArmedRoom.m_Base.m_Class,
                         &g_Guard.m_Class,
                         &g_GuardRoom.m_Base.m_Class,
                         &g_Staffsittobekilled.m_Base.m_Class,
                         KVN_M10_LEAST_(kM10CroupierBlackjack),
                         KVN_M10_LEAST_(kM10GamblerBlackjack),
                         KVN_M10_LEAST_(kM10Angryneighbor),
                         KVN_M10_LEAST_(kM10Pokerplayer),
                         KVN_M10_LEAST_(kM10Cowboy),
                         KVN_M10_LEAST_(kM10CivilianDialog),
                         KVN_M10_LEAST_(kM10GuardDialog),
                         &g_Levelcontrol.m_Class,
                         KVN_M10_LEAST_(kM10Afrikaaner),
                         KVN_M10_LEAST_(kM10Scientist),
                         KVN_M10_LEAST_(kM10Scientistbodyguard),
                         KVN_M10_LEAST_(kM10Scientistbodyguard2),
                         KVN_M10_LEAST_(kM10Sheik),
                         KVN_M10_LEAST_(kM10Sheikbodyguard),
                         KVN_M10_LEAST_(kM10SheikbodyguardKemal),
                         KVN_M10_LEAST_(kM10Checkpointguard),
                         KVN_M10_LEAST_(kM10Sittingguard),
                         KVN_M10_LEAST_(kM10Receptionist),
                         KVN_M10_LEAST_(kM10Bartender),
                         KVN_M10_LEAST_(kM10Waitress),
                         KVN_M10_LEAST_(kM10Drunkenfemale),
                         KVN_M10_LEAST_(kM10Drunkenmale),
                         KVN_M10_LEAST_(kM10UsepointBar),
                         KVN_M10_LEAST_(kM10Croupierroulette),
                         KVN_M10_LEAST_(kM10Gambler),
                         KVN_M10_LEAST_(kM10Flirters),
                         KVN_M10_LEAST_(kM10Welcomegirl),
                         KVN_M10_LEAST_(kM10Bellydancer),
                         KVN_M10_LEAST_(kM10Cleaningstaff),
                         KVN_M10_LEAST_(kM10Lobbysuitecasemover),
                         KVN_M10_LEAST_(kM10Lobbyphototourists),
                         KVN_M10_LEAST_(kM10Slotmachinegambler),
                         KVN_M10_LEAST_(kM10Casinobarpatron),
                         KVN_M10_LEAST_(kM10WaitressBuzzgirl),
                         KVN_M10_LEAST_(kM10Drunkmaninbar),
                         KVN_M10_LEAST_(kM10Ledgerpigeon),
                         KVN_M10_LEAST_(kM10Floor7Waiter),
                         KVN_M10_LEAST_(kM10CivilianNexttoscientistguy),
                         KVN_M10_LEAST_(kM10CivilianSmokingwaiter),
                         KVN_M10_LEAST_(kM10ScientistbodyguardRoom),
                         &g_GuardViplounge.m_Base.m_Class,
                         KVN_M10_LEAST_(kM10TouristArrive),
                         &g_Soundcontrol.m_Class,
                         &g_Library.m_Levelcontrol.m_Class,
                         &g_Library.m_Perceptionconverter.m_Class,
                         &g_Library.m_Basefunc.m_Class,
                         &g_Library.m_Car.m_Class,
                         &g_Library.m_Human.m_Class,
                         &g_Library.m_Civilian.m_Class,
                         &g_Library.m_Armed.m_Class,
                         &g_Library.m_Guard.m_Class);
#undef KVN_M10_USE_
// The rows every module carries: the perception converter's and this level's scientist row
// apply here (the scientist's row on his least form's run, the room civilian's run it starts
// with); the other levels' rows name the placeholder.
KVN_SCRIPT_PATCHES(M10, &g_Library.m_Perceptionconverter.m_Class, &Alllevels_Perceptionconverter_ProcessMessage,
                   &KelvaneScriptAbsent, static_cast<_FUNCTIONCONTROLLER*>(nullptr), &KelvaneScriptAbsent,
                   static_cast<ScriptMessageHandler>(nullptr), static_cast<_STATECONTROLLER*>(nullptr),
                   &KelvaneScriptAbsent, static_cast<ScriptMessageHandler>(nullptr),
                   &g_aLeastForms[kM10Scientist].m_RootRun, &CivilianRoomRootRun,
                   static_cast<_FUNCTIONCONTROLLER*>(nullptr), kPatchVars);
#undef KVN_M10_LEAST_
// The same kClasses named in the frame's tables above is handed over here with this module's own
// g_Library, so both names have to stay in step with those tables. The class list was given
// addresses of records, not their contents, which lets it be written down before the entry's
// functions have filled those records at attach.
KVN_MISSION_FRAME_END(kLibModM10, g_Library, kClasses);

}  // namespace

// A class is listed after the one it builds on: CivilianUse before CivilianRoomUse, GuardUse
// before GuardRoomUse and GuardViploungeUse. BaseUse takes a class's table, virtual states, root
// and leading properties from its base's record, so a derived class filled first would take them
// from a base not yet filled. LeastFormsUse stands last and serves the whole g_aLeastForms array;
// the scientist's form in it starts with the room civilian's run. A class given records of its own
// needs its function added here as well as its entry in the class list.
KVN_MISSION_ENTRY(&LevelcontrolUse, &SoundcontrolUse, &CivilianUse, &CivilianRoomUse, &ArmedUse, &ArmedRoomUse,
                  &GuardUse, &GuardRoomUse, &StaffsittobekilledUse, &GuardViploungeUse, &LeastFormsUse)

}  // namespace M10
