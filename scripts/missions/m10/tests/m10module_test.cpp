// The M10 module: its class list in the level's order with every class still to come in its least
// form, its bases' property lists and tables, its own messages' ids and payload widths against
// the message table, its module functions by name (the aliases sharing one body) and its patch
// row on the scientist's least form.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpatches.h"
#include "engine/script/scriptpatchkit.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/controllers/car.h"
#include "scripts/missions/m10/tests/m10bench.h"
#include "tests/support/missionmodule.h"
#include "tests/support/testsupport.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the level's static records from outside: class list, property codes, function tables,
// message ids and widths, named module functions and one patch row. Most tests read the records
// reached through M10::Library() and the M10 globals and compare them with tables written here, so
// a change to a record needs the matching row changed too. Props and Plus turn property lists into
// vectors that can be extended and compared. Scripts are created in the class-list test and in the
// patch test, and the patch test alone runs one, because what it checks is the state the script
// ends up in.
class M10Module : public kvntest::M10Bench {
protected:
    // Copies codes up to the terminator, which is recognised by its low three bits alone and is
    // not copied. A class with a null list gives an empty vector, so a class without properties
    // compares equal to {}.
    static std::vector<uint16_t> Props(const _SCRIPTCREATOR* c)
    {
        std::vector<uint16_t> out;
        for (const uint16_t* e = c->m_pProperties; e && (*e & 7u) != kMpEnd; ++e)
            out.push_back(*e);
        return out;
    }
    // The first list is taken by value and extended as a copy, so the same library list can serve
    // as the base of several expectations.
    static std::vector<uint16_t> Plus(std::vector<uint16_t> a, std::initializer_list<uint16_t> b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(M10Module, ItsClassListHoldsTheSeventyFiveClassesInTheLevelsOrder)
{
    // The data bytes are all zero; nothing below depends on this script's properties, as the
    // checks read the class list and not the instance.
    NewScript("Sound", "m10_m10_soundcontrol", std::vector<uint8_t>(28, 0));
    const uint64_t* list = M10::ClassList();
    ASSERT_EQ(list[0], 948u);
    // The list is one 64-bit header word followed by class pointers up to a null one. Stepping
    // over the header with list + 1 and then reading pointers works because a pointer is as wide
    // as that word.
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    // Order counts here, since the vectors are compared element by element: 17 shared classes,
    // then the level's own 50, then 8 more shared ones, which gives the 75 of the test's name. A
    // class moved within its group fails as surely as a missing one.
    const std::vector<std::string> want = {
        "Alllevels_Baseboid", "Alllevels_Bird", "Alllevels_Useable_Useable_Bar_Cleantable",
        "Alllevels_Useable_Useable_Liedown", "Alllevels_Useable_Useable_Lookaround", "Alllevels_Useable_Useable_Object",
        "Alllevels_Useable_Useable_Piss", "Alllevels_Useable_Useable_Playanim", "Alllevels_Useable_Useable_Playoneliner",
        "Alllevels_Useable_Useable_Playubanim", "Alllevels_Useable_Useable_Sitdown", "Alllevels_Useable_Useable_Smoking",
        "Alllevels_Useable_Useable_Wait", "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Kissingcouple",
        "Alllevels_Cameraguard", "Alllevels_Radiocontroller", "M10_M10_Civilian", "M10_M10_Civilian_Room",
        "M10_M10_Armed", "M10_M10_Armed_Room", "M10_M10_Guard", "M10_M10_Guard_Room", "M10_M10_Staffsittobekilled",
        "M10_M10_Croupier_Blackjack", "M10_M10_Gambler_Blackjack", "M10_M10_Angryneighbor", "M10_M10_Pokerplayer",
        "M10_M10_Cowboy", "M10_M10_Civilian_Dialog", "M10_M10_Guard_Dialog", "M10_M10_Levelcontrol",
        "M10_M10_Afrikaaner", "M10_M10_Scientist", "M10_M10_Scientistbodyguard", "M10_M10_Scientistbodyguard2",
        "M10_M10_Sheik", "M10_M10_Sheikbodyguard", "M10_M10_Sheikbodyguard_Kemal", "M10_M10_Checkpointguard",
        "M10_M10_Sittingguard", "M10_M10_Receptionist", "M10_M10_Bartender", "M10_M10_Waitress",
        "M10_M10_Drunkenfemale", "M10_M10_Drunkenmale", "M10_M10_Usepoint_Bar", "M10_M10_Croupierroulette",
        "M10_M10_Gambler", "M10_M10_Flirters", "M10_M10_Welcomegirl", "M10_M10_Bellydancer", "M10_M10_Cleaningstaff",
        "M10_M10_Lobbysuitecasemover", "M10_M10_Lobbyphototourists", "M10_M10_Slotmachinegambler",
        "M10_M10_Casinobarpatron", "M10_M10_Waitress_Buzzgirl", "M10_M10_Drunkmaninbar", "M10_M10_Ledgerpigeon",
        "M10_M10_Floor7_Waiter", "M10_M10_Civilian_Nexttoscientistguy", "M10_M10_Civilian_Smokingwaiter",
        "M10_M10_Scientistbodyguard_Room", "M10_M10_Guard_Viplounge", "M10_M10_Tourist_Arrive", "M10_M10_Soundcontrol",
        "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc", "Alllevels_Vehicles_Car",
        "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    // The walk trusts the null at the end and not kClasses, so the count checked further down is
    // an independent figure.
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M10::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM10, M10::Library(), list, M10::kClasses));
    for (const std::string& name : want) {
        // Lookup is tried with the lower-case spelling, for example "m10_m10_sheik" for
        // "M10_M10_Sheik"; the underscores stay as they are. The cast to unsigned char is needed
        // because std::tolower is undefined for negative character values.
        std::string dotted;
        for (char ch : name)
            dotted += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(ZScriptC::FindScript(dotted.c_str()), nullptr) << dotted;
    }
}

// Each base's list is its base's with its own codes after it; the room classes add the area, the
// VIP guard and the staff member nothing.
TEST_F(M10Module, TheBasesReadTheirSwitchesAndAreasAfterTheLibrarysProperties)
{
    SLibraryRecords& l = M10::Library();
    const uint16_t F = MissionProp(kMpFlag);
    const std::vector<uint16_t> cv = Props(&l.m_Civilian.m_Class), ar = Props(&l.m_Armed.m_Class),
                                gd = Props(&l.m_Guard.m_Class);
    // With auto, the braces become an initializer_list of uint16_t, which is what Plus takes. Both
    // elements must therefore keep the same type, or the deduction fails to compile.
    const auto area = {MissionProp(kMpRef, 5), F};
    // The second argument of MissionProp is a repeat count held inside one code, so the civilian
    // adds a single code that stands for four flags, while the armed man and the guard add one
    // that stands for three. Four separate flag codes would not compare equal.
    EXPECT_EQ(Props(&M10::g_Civilian.m_Class), Plus(cv, {MissionProp(kMpFlag, 4)}));
    EXPECT_EQ(Props(&M10::g_Armed.m_Class), Plus(ar, {MissionProp(kMpFlag, 3)}));
    EXPECT_EQ(Props(&M10::g_Guard.m_Class), Plus(gd, {MissionProp(kMpFlag, 3)}));
    // The room classes extend the level's own bases and not the library's. A room civilian thus
    // reads the library civilian's codes, the code for four flags, the code for five references
    // and last a single flag, in that order.
    EXPECT_EQ(Props(&M10::g_CivilianRoom.m_Base.m_Class), Plus(Props(&M10::g_Civilian.m_Class), area));
    EXPECT_EQ(Props(&M10::g_ArmedRoom.m_Base.m_Class), Plus(Props(&M10::g_Armed.m_Class), area));
    EXPECT_EQ(Props(&M10::g_GuardRoom.m_Base.m_Class), Plus(Props(&M10::g_Guard.m_Class), area));
    EXPECT_EQ(Props(&M10::g_Staffsittobekilled.m_Base.m_Class), Props(&M10::g_Civilian.m_Class));
    EXPECT_EQ(Props(&M10::g_GuardViplounge.m_Base.m_Class), Props(&M10::g_Guard.m_Class));
    // Their virtual states are their library base's: 24 for civilians, 26 armed, 31 guards.
    struct SBase {
        const _SCRIPTCREATOR* m_pClass;
        const _SCRIPTCREATOR* m_pLibrary;
    };
    // Each class is paired with its library ancestor, even where a level base lies between them,
    // as with the room classes. The comparison is of pointers, so the state table has to be the
    // very same one; an equal copy would fail.
    for (const SBase& b : {SBase{&M10::g_Civilian.m_Class, &l.m_Civilian.m_Class},
                           SBase{&M10::g_CivilianRoom.m_Base.m_Class, &l.m_Civilian.m_Class},
                           SBase{&M10::g_Staffsittobekilled.m_Base.m_Class, &l.m_Civilian.m_Class},
                           SBase{&M10::g_Armed.m_Class, &l.m_Armed.m_Class},
                           SBase{&M10::g_ArmedRoom.m_Base.m_Class, &l.m_Armed.m_Class},
                           SBase{&M10::g_Guard.m_Class, &l.m_Guard.m_Class},
                           SBase{&M10::g_GuardRoom.m_Base.m_Class, &l.m_Guard.m_Class},
                           SBase{&M10::g_GuardViplounge.m_Base.m_Class, &l.m_Guard.m_Class}}) {
        SCOPED_TRACE(b.m_pClass->m_pName);
        EXPECT_EQ(b.m_pClass->m_ppStates, b.m_pLibrary->m_ppStates);
        EXPECT_EQ(b.m_pClass->m_lStateSize, b.m_pLibrary->m_lStateSize);
    }
    // A class that overrides nothing points at its library base's function table itself, so an
    // entry replaced in that table reaches the level's class as well.
    EXPECT_EQ(M10::g_Civilian.m_Root.m_ppFunctions, l.m_Civilian.m_Root.m_ppFunctions);
    EXPECT_EQ(M10::g_GuardRoom.m_Base.m_Root.m_ppFunctions, l.m_Guard.m_Root.m_ppFunctions);
    // The two tables with overrides: every entry the base's but the replaced ones.
    const _STATECONTROLLER& staff = M10::g_Staffsittobekilled.m_Base.m_Root;
    // The slot count is asserted before the loop because the loop indexes the table up to
    // kCvSlots; a shorter table would be read past its end.
    ASSERT_EQ(staff.m_lFunctionCount, kCvSlots);
    for (uint32_t i = 0; i < kCvSlots; ++i) {
        // The two replaced slots are only required to differ from the civilian's, while every
        // other slot must hold the same record pointer. An override added later needs its slot
        // named here.
        if (i == M10::kStaffDisableUbSlot || i == M10::kStaffOnStandUpSlot)
            EXPECT_NE(staff.m_ppFunctions[i], l.m_Civilian.m_Root.m_ppFunctions[i]) << i;
        else
            EXPECT_EQ(staff.m_ppFunctions[i], l.m_Civilian.m_Root.m_ppFunctions[i]) << i;
    }
    const _STATECONTROLLER& vip = M10::g_GuardViplounge.m_Base.m_Root;
    ASSERT_EQ(vip.m_lFunctionCount, kGdSlots);
    for (uint32_t i = 0; i < kGdSlots; ++i) {
        // Here the replaced slot is tied to an exact record, the one stored inside the VIP guard's
        // own class data. The remaining slots must still be the library guard's pointers.
        if (i == GdSpeakTrespassWarning::kIndex)
            EXPECT_EQ(vip.m_ppFunctions[i], &M10::g_GuardViplounge.m_SpeakTrespassWarning);
        else
            EXPECT_EQ(vip.m_ppFunctions[i], l.m_Guard.m_Root.m_ppFunctions[i]) << i;
    }
}

TEST_F(M10Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M10::Library();
    // These are codes without a repeat count, each standing for one property. A list such as {R,
    // R} is two codes and is not the same as one reference code with a count of two.
    const uint16_t R = MissionProp(kMpRef), F = MissionProp(kMpFlag), I = MissionProp(kMpInt), T = MissionProp(kMpText);
    const _SCRIPTCREATOR* cv = &M10::g_Civilian.m_Class;
    const _SCRIPTCREATOR* cvr = &M10::g_CivilianRoom.m_Base.m_Class;
    const _SCRIPTCREATOR* lcv = &l.m_Civilian.m_Class;
    const _SCRIPTCREATOR* lgd = &l.m_Guard.m_Class;
    // Builds a list of one code that covers n references, so refs(17) has one element, whereas
    // std::vector<uint16_t>(8, R) has eight.
    const auto refs = [](int n) { return std::vector<uint16_t>{MissionProp(kMpRef, static_cast<uint16_t>(n))}; };
    // One expected least form: its index in g_aLeastForms, the class it must derive from and the
    // codes it adds itself. Inherited codes are left out of m_Own.
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    using namespace M10;
    // The 40 rows are the level's own 50 classes without the ten built ones: the civilian, armed
    // and guard bases, their three room forms, the staff member, the VIP guard, the level control
    // and the sound control. A base can be another least form, as with Kemal, whose base is the
    // sheik's bodyguard record in the same array. The pigeon adds no property, hence its empty
    // list.
    const std::vector<SWant> table = {
        {kM10CroupierBlackjack, cv, std::vector<uint16_t>(8, R)},
        {kM10GamblerBlackjack, lcv, {R, R}},
        {kM10Angryneighbor, cvr, {R, R, R}},
        {kM10Pokerplayer, cvr, {R, R, R, F}},
        {kM10Cowboy, cvr, {R, R}},
        {kM10CivilianDialog, cv, {R, I, T, T, T, R}},
        {kM10GuardDialog, lgd, {R, I, T, T, T, R}},
        {kM10Afrikaaner, &g_ArmedRoom.m_Base.m_Class, {MissionProp(kMpRef, 12), MissionProp(kMpRef, 12)}},
        {kM10Scientist, cvr, refs(17)},
        {kM10Scientistbodyguard, &g_GuardRoom.m_Base.m_Class, refs(10)},
        {kM10Scientistbodyguard2, lgd, {R, R, R, R}},
        {kM10Sheik, lcv, {MissionProp(kMpRef, 16), I, MissionProp(kMpRef, 9)}},
        {kM10Sheikbodyguard, lgd, {R, R, I, R, R, R, R}},
        {kM10SheikbodyguardKemal, &g_aLeastForms[kM10Sheikbodyguard].m_Class, {R}},
        {kM10Checkpointguard, lgd, std::vector<uint16_t>(8, R)},
        {kM10Sittingguard, lgd, {R}},
        {kM10Receptionist, cv, std::vector<uint16_t>(8, R)},
        {kM10Bartender, cv, refs(11)},
        {kM10Waitress, cv, std::vector<uint16_t>(6, R)},
        {kM10Drunkenfemale, lcv, {MissionProp(kMpRef, 13), I, I}},
        {kM10Drunkenmale, lcv, {R, R}},
        {kM10UsepointBar, &l.m_Useable.m_aClasses[kUseObject].m_Class, std::vector<uint16_t>(6, R)},
        {kM10Croupierroulette, cv, std::vector<uint16_t>(5, R)},
        {kM10Gambler, lcv, {R}},
        {kM10Flirters, lcv, {R, R}},
        {kM10Welcomegirl, lcv, {R, R}},
        {kM10Bellydancer, lcv, refs(17)},
        {kM10Cleaningstaff, lcv, {R, R, R}},
        {kM10Lobbysuitecasemover, lcv, {R, R, R}},
        {kM10Lobbyphototourists, lcv, refs(12)},
        {kM10Slotmachinegambler, lcv, {R, I}},
        {kM10Casinobarpatron, lcv, {R, R, R, T, T, T, F}},
        {kM10WaitressBuzzgirl, cv, refs(12)},
        {kM10Drunkmaninbar, cv, {R, R, R, R}},
        {kM10Ledgerpigeon, &l.m_Bird.m_Class, {}},
        {kM10Floor7Waiter, cv, std::vector<uint16_t>(5, R)},
        {kM10CivilianNexttoscientistguy, cvr, std::vector<uint16_t>(6, R)},
        {kM10CivilianSmokingwaiter, cv, {R, R}},
        {kM10ScientistbodyguardRoom, &g_Guard.m_Class, {R, R, R, R, R, F}},
        {kM10TouristArrive, cv, {R}}};
    // Ties the table to the enum's count, so a least form added or dropped there fails until its
    // row here follows.
    ASSERT_EQ(table.size(), static_cast<size_t>(kM10LeastForms));
    for (const SWant& w : table) {
        const SMissionLeastForm& f = g_aLeastForms[w.m_iForm];
        // Puts the class name into a failure's message; without it a mismatch in the shared check
        // would not tell which of the rows it came from.
        SCOPED_TRACE(f.m_Class.m_pName);
        kvntest::ExpectMissionLeastForm(f, w.m_pBase, w.m_Own);
    }
    // A least form starts as its nearest built base does.
    EXPECT_EQ(g_aLeastForms[kM10Scientist].m_RootRun.m_pfnCode == &CivilianRoomRootRun ||
                  g_aLeastForms[kM10Scientist].m_RootRun.m_pfnCode == &PcScientist_InspectSuitcaseState_run,
              true);
    // Kemal's base is itself a least form on the library guard, so the start is passed down
    // through two levels. The code pointers are compared and not the records, as he has a run
    // record of his own.
    EXPECT_EQ(g_aLeastForms[kM10SheikbodyguardKemal].m_RootRun.m_pfnCode, l.m_Guard.m_RootRun.m_pfnCode);
}

// The kit's value streams of the classes its variant and its levels' scenes use.
TEST_F(M10Module, TheKitsPropertyTablesAreTheClassesOwnLists)
{
    // No expected codes are written out here: each class's own record is the reference. Adding or
    // reordering properties in one of these five classes therefore has to be matched in the kit's
    // table.
    kvntest::ExpectKitPropertyTables({{"M10_M10_Levelcontrol", &M10::g_Levelcontrol.m_Class},
                                      {"M10_M10_Soundcontrol", &M10::g_Soundcontrol.m_Class},
                                      {"M10_M10_Civilian", &M10::g_Civilian.m_Class},
                                      {"M10_M10_Armed", &M10::g_Armed.m_Class},
                                      {"M10_M10_Guard", &M10::g_Guard.m_Class}});
}

// The level's messages: each name at its id in the message table, and each payload the level's
// records carry as wide as the table's body.
TEST_F(M10Module, ItsOwnMessagesKeepTheirIdsAndTheirPayloadsTheTablesWidths)
{
    std::map<std::string, std::pair<unsigned, unsigned>> table;
    // The table is read from the source tree when the test runs, so the test needs that tree and
    // not just the built program. A file that can't be opened stops the test here instead of
    // failing every name below.
    std::ifstream in(kvntest::SourceDir() + "/engine/script/scriptmessages.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        // Both numbers start at zero for every row, so a row that lacks its size is stored with
        // width 0 and can't inherit the one before it.
        unsigned id = 0, size = 0;
        std::string name;
        // Extraction splits at any whitespace and reads the first three columns; anything after
        // them on the line is ignored. Should a name occur twice, the later row replaces the
        // earlier.
        row >> id >> name >> size;
        table[name] = {id, size};
    }
    // The list holds names the level is known by, not an unbroken range: 2294, for instance, is
    // passed over. An id missing here is simply not checked.
    const std::vector<std::pair<const char*, unsigned>> ids = {
        {"m10_afrikaanerinroom", 2286}, {"m10_scientistinroom", 2287}, {"m10_suitcasedna", 2288},
        {"m10_suitcasediamonds", 2289}, {"m10_tkmeetingsheik", 2290}, {"m10_activateexit", 2291},
        {"m10_deactivateexit", 2292}, {"m10_sendacticaterecursive", 2293}, {"m10_killed_afrikaaner", 2295},
        {"m10_killed_scientist", 2296}, {"m10_killed_sheik", 2297}, {"m10_fakecall", 2298},
        {"m10_masterarrived", 2706}, {"m10_exit", 2710}, {"m10_start", 2713}, {"m10_opengate", 2714},
        {"m10_passengerarrived", 2715}, {"m10_getoutofcar", 2716}, {"evm10_sheikarrivalimminent", 2726},
        {"evm10_showeventcam", 2731}, {"m10_dialogbegins", 2736}, {"evm10_orderdrink", 2737},
        {"evm10_comesowecantakepicture", 2741}, {"evm10_atpoint", 2743}, {"evm10_picturedone", 2747},
        {"m10_teleportintocar", 2753}};
    for (const auto& [name, id] : ids) {
        // Must come before the lookup below, since operator[] on a map would insert a missing name
        // with id 0 and hide the real cause behind a wrong number.
        ASSERT_TRUE(table.count(name)) << name;
        EXPECT_EQ(table[name].first, id) << name;
        // Uniques is indexed from the first script message, so the id has to be reduced by
        // kScriptMsgFirst; indexing with the id itself would read the wrong entry.
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name);
    }
    // The same numbers are checked as constants, because code uses these while the loop above
    // covers the table and the name array.
    EXPECT_EQ(kScriptMsg_m10_teleportintocar, 2753);
    EXPECT_EQ(kScriptMsg_m10_passengerarrived, 2715);
    // Several messages share one payload type, so widening SPhotoStepMsg, for example, affects
    // three rows at once. sizeof includes padding, so a member that makes the compiler insert some
    // shows up as a width too large.
    const std::vector<std::pair<const char*, size_t>> widths = {
        {"car_follow_path", sizeof(M10::SCarFollowPathMsg)}, {"m10_teleportintocar", sizeof(M10::STeleportIntoCarMsg)},
        {"evm10_orderdrink", sizeof(M10::SOrderDrinkMsg)},   {"evm10_comesowecantakepicture", sizeof(M10::SPhotoStepMsg)},
        {"evm10_readyforpicture", sizeof(M10::SPhotoStepMsg)}, {"evm10_atpoint", sizeof(M10::SPhotoStepMsg)},
        {"evm10_picturedone", sizeof(M10::SPictureDoneMsg)}, {"m10_masterarrived", sizeof(M10::SRefMsg)},
        {"m10_dialogbegins", sizeof(M10::SRefMsg)},          {"m10_sendacticaterecursive", sizeof(M10::SRefMsg)},
        {"m10_afrikaanerinroom", sizeof(M10::SInRoomMsg)},   {"m10_scientistinroom", sizeof(M10::SInRoomMsg)},
        {"m10_suitcasedna", sizeof(M10::SSuitcaseRoomMsg)},  {"m10_suitcasediamonds", sizeof(M10::SSuitcaseRoomMsg)}};
    // No presence check is needed: a name absent from the table reads as width 0, which no
    // struct's size can equal.
    for (const auto& [name, width] : widths)
        EXPECT_EQ(table[name].second, width) << name;
}

TEST_F(M10Module, ItsModuleFunctionsAreFoundByNameAndTheAliasesShareOneBody)
{
    SLibraryRecords& l = M10::Library();
    // The name list ends with a null pointer, and every name in it must resolve to a record.
    for (const char* const* name = M10::kModuleFunctionNames; *name; ++name)
        EXPECT_NE(M10::ModuleFunction(*name), nullptr) << *name;
    // Aliases are compared by record address, so they must share the whole _FUNCTIONCONTROLLER and
    // not merely its code. The car, waypoint and perception names resolve straight to library
    // records, with no wrapper of the level's in between.
    const std::vector<std::pair<std::vector<const char*>, _FUNCTIONCONTROLLER*>> groups = {
        {{"M10_ChangeState", "M10_ChangeState2", "M10_ChangeState3"}, &M10::g_ModuleFns.m_ChangeState3},
        {{"M10_RetrieveItem", "M10_RetrieveItem2", "M10_FetchItem", "M10_GoPickUpItem"}, &M10::g_ModuleFns.m_RetrieveItem},
        {{"M10_ExplodeBombInSuitcase", "M10_PlantAndDetonateSuitcaseBomb", "M10_SetOffSuitcaseBomb"},
         &M10::g_ModuleFns.m_ExplodeBombInSuitcase},
        {{"M10_NotifyCharacterKilled", "M10_NotifyCharacterKilled2"}, &l.m_CarDrive.m_ReportCharacterKilled},
        {{"M10_StartCarMoveToPosition"}, &l.m_CarDrive.m_ModuleMoveCarToWithoutWaiting},
        {{"M10_MoveCarToPositionAndWait"}, &l.m_CarDrive.m_ModuleMoveCarToAndWait},
        {{"M10_StopCar"}, &l.m_CarDrive.m_ModuleStopCar},
        {{"M10_WaitUntilCarDeparts"}, &l.m_CarDrive.m_ModuleWaitUntilCarStartsMoving},
        {{"M10_WaitUntilCarArrives"}, &l.m_CarDrive.m_ModuleWaitUntilCarArrives},
        {{"M10_FollowWaypointListOnce"}, &l.m_Basefunc.m_FollowExternalWaypoints},
        {{"SendPerception"}, &l.m_Basefunc.m_SendPerception},
        {{"SendDamagePerception"}, &l.m_Basefunc.m_SendDamagePerception}};
    // The groups hold 3 + 4 + 3 + 2 names and eight single ones, 20 in total. Comparing this with
    // the length of the null-terminated list makes a newly listed name fail until it is given a
    // group.
    size_t named = 0;
    for (const auto& [names, record] : groups) {
        for (const char* name : names) {
            EXPECT_EQ(M10::ModuleFunction(name), record) << name;
            ++named;
        }
    }
    size_t listed = 0;
    while (M10::kModuleFunctionNames[listed])
        ++listed;
    EXPECT_EQ(named, listed);
    // An unknown name and a null one must both answer with a null record, so callers can tell that
    // nothing was found.
    EXPECT_EQ(M10::ModuleFunction("M10_NoSuchFunction"), nullptr);
    EXPECT_EQ(M10::ModuleFunction(nullptr), nullptr);
    // Guards against two different groups resolving to distinct records that nevertheless run the
    // same code.
    EXPECT_EQ(M10::g_ModuleFns.m_ChangeState3.m_pfnCode == M10::g_ModuleFns.m_RetrieveItem.m_pfnCode, false);
}

// The scientist's row: it names his least form's run (the room civilian's start) and applies over
// it, so his least form still starts through the patch's step; the other levels' rows apply not.
TEST_F(M10Module, TheScientistsPatchRowNamesHisLeastFormsRun)
{
    ScriptLibraryTables* tables = M10::KelvaneScriptLibrary();
    ASSERT_NE(tables->m_pPatches, nullptr);
    // The tables carry the patches as an untyped pointer, so the cast is right only as long as
    // that array really consists of SScriptPatchRow.
    const auto* rows = static_cast<const SScriptPatchRow*>(tables->m_pPatches);
    // Row 4 is read below, so at least five rows must exist. The position is fixed: a row inserted
    // ahead of it shifts the scientist's and the level check fails.
    ASSERT_GE(tables->m_lPatchCount, 5u);
    EXPECT_STREQ(rows[4].m_pLevel, "M10");
    EXPECT_EQ(rows[4].m_pTarget, &M10::g_aLeastForms[M10::kM10Scientist].m_RootRun);
    // The row records the code it expects to find before it is applied. If the least form is given
    // another start function, this expectation has to change along with it.
    EXPECT_EQ(rows[4].m_pExpected, reinterpret_cast<void*>(&M10::CivilianRoomRootRun));
    ZScriptC* scientist = NewScript("Scientist", "m10_m10_scientist", std::vector<uint8_t>(200, 0), 4);
    // The replaced code is checked only when patch sets are in force. Without them the record may
    // keep the room civilian's start, and that is also why the least-form test above accepts
    // either function.
    if (ScriptPatchSets() != 0)
        EXPECT_EQ(M10::g_aLeastForms[M10::kM10Scientist].m_RootRun.m_pfnCode, &PcScientist_InspectSuitcaseState_run);
    // Patched or not, four frames must be enough for the scientist to leave his root state, so the
    // patch's step may not hold him there.
    Run(scientist, 4);
    EXPECT_NE(Current(scientist), &M10::g_aLeastForms[M10::kM10Scientist].m_Root);
}

}  // namespace
