// The M08 module: its class list in the level's order (the library classes the manifest gives
// it, its own classes, every one still to come in its least form), its statics' first values and
// its own messages' ids.
#include "scripts/missions/m08/tests/m08bench.h"

#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humanflight.h"
#include "tests/support/missionmodule.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds the module's static tables against expectations written out by hand: the class list, the
// property codes, the function tables and the message ids. The part a class takes from its base is
// read from the base's record at run time, so a row states only what the class adds or overrides.
// Bases and functions are compared by address, which is why the rows point into the same global
// records the module uses. The fixture adds nothing to the bench; one test also starts a script,
// to see that property values land in the instance where the record says.
class M08Module : public kvntest::M08Bench {};

TEST_F(M08Module, ItsClassListHoldsTheFiftyFiveClassesInTheLevelsOrder)
{
    // The list is an array of 64-bit words: one leading number, then the addresses of the class
    // records, closed by a null one. The cast therefore starts at the second word.
    const uint64_t* list = M08::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Useable_Useable_Consumeobject", "Alllevels_Useable_Useable_Liedown",
        "Alllevels_Useable_Useable_Lightswitch", "Alllevels_Useable_Useable_Lookaround",
        "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Piss", "Alllevels_Useable_Useable_Playanim",
        "Alllevels_Useable_Useable_Playoneliner", "Alllevels_Useable_Useable_Playubanim",
        "Alllevels_Useable_Useable_Sitdown", "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Talk",
        "Alllevels_Useable_Useable_Wait", "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Radiocontroller",
        "M08_Foodcyclecontroller", "M08_Keyguard", "M08_Boatboss", "M08_Captain", "M08_Waitforcheckinside",
        "M08_M08_Kissingguard", "M08_M08_Kissingguest", "M08_Bosswaiter", "M08_Bosshallwaiter", "M08_Pokerguy",
        "M08_Engineguy", "M08_Foodelevatorguy", "M08_Eatingtourist", "M08_Buffetwaitergator", "M08_Champagnetourist",
        "M08_Drunktourist", "M08_Shovelguy", "M08_Chef", "M08_Cakechef", "M08_Socializingtourist",
        "M08_Socializingtouriststartup", "M08_M08_Levelcontrol", "M08_Basewaiter", "M08_M08_Vipwaiteratdoor",
        "M08_M08_Pokerplayer", "M08_M08_Pianoplayer", "M08_M08_Buffetwaiter", "M08_M08_Gangmember",
        "M08_M08_Useable_Randomtalk", "M08_M08_Useable_Drunkatdoor", "M08_M08_Socializingtouristlistscript",
        "M08_M08_Gangmemberfrisk", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc",
        "Alllevels_Vehicles_Car", "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    // kClasses is a count kept beside the list, so adding a class means changing it, the list and
    // the 55 names above together.
    EXPECT_EQ(M08::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM08, M08::Library(), list, M08::kClasses));
    // Every class is found by the name a scene gives it.
    for (const std::string& name : want)
        EXPECT_NE(ZScriptC::FindScript(name.c_str()), nullptr) << name;
}

// Each least form: its base (the socializing tourist, which stands after some of its derived
// classes, is filled first), its property list the base's with its own codes
// after it, its own part after the base's in the instance, and a root that suspends.
TEST_F(M08Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M08::Library();
    const uint16_t R = MissionProp(kMpRef), I = MissionProp(kMpInt), T = MissionProp(kMpFloat);
    const _SCRIPTCREATOR* guard = &l.m_Guard.m_Class;
    const _SCRIPTCREATOR* civilian = &l.m_Civilian.m_Class;
    const _SCRIPTCREATOR* object = &l.m_Useable.m_aClasses[kUseObject].m_Class;
    const _SCRIPTCREATOR* waiter = &M08::g_Basewaiter.m_Class;
    // This is a row of the table and also the base of three others, which therefore inherit two
    // levels deep: the start-up tourist's list is the civilian's codes, then an int and a
    // reference, then its own two references.
    const _SCRIPTCREATOR* social = &M08::g_aLeastForms[M08::kM08Socializingtourist].m_Class;
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        // Only the class's own codes, without the base's, so a change in a library class needs no
        // change in the rows.
        std::vector<uint16_t> m_Own;
    };
    const std::vector<SWant> table = {
        {M08::kM08Keyguard, guard, {I, R, I, R, R, I}},
        {M08::kM08Captain, civilian, {R}},
        {M08::kM08Waitforcheckinside, guard, {}},
        {M08::kM08Kissingguard, guard, {R, R, R, I, I}},
        {M08::kM08Kissingguest, civilian, {R, R, R, I, I}},
        {M08::kM08Pokerguy, social, {R, R}},
        {M08::kM08Engineguy, waiter, {}},
        {M08::kM08Eatingtourist, civilian, {R, R, R, R, I}},
        {M08::kM08Buffetwaitergator, waiter, {I, I, I}},
        {M08::kM08Champagnetourist, social, {I, R, I, I, I, I, R}},
        {M08::kM08Drunktourist, civilian, {R}},
        {M08::kM08Shovelguy, waiter, {R, R}},
        {M08::kM08Chef, waiter, {R, R, R, R, R, R, I, I, I, I, R, R, R, I, R, R}},
        {M08::kM08Cakechef, civilian, {I, I, R}},
        {M08::kM08Socializingtourist, civilian, {I, R}},
        {M08::kM08Socializingtouriststartup, social, {R, R}},
        {M08::kM08Vipwaiteratdoor, waiter, {R, I, R}},
        {M08::kM08Pokerplayer, civilian, {I, R, R}},
        {M08::kM08Pianoplayer, waiter, {R, I, R}},
        {M08::kM08Buffetwaiter, waiter, {R, R, R, R, R, R, R}},
        {M08::kM08Gangmember, guard, {R, R, R, R}},
        {M08::kM08UseableRandomtalk, object, {R, T}},
        {M08::kM08UseableDrunkatdoor, object, {R, R}},
        {M08::kM08Socializingtouristlistscript, nullptr, {}},
        {M08::kM08Gangmemberfrisk, guard, {}},
    };
    // Fails when a least form is added or removed without its row here being changed too.
    ASSERT_EQ(table.size(), static_cast<size_t>(M08::kM08LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(M08::g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    // The statics' first values: the socializing tourists' tables empty with no token holder (49).
    const M08::SSocializingtouristStatics& s = M08::SocializingtouristStatics();
    // These are read before this test makes its tourist below, so nothing that script does can
    // have changed them.
    EXPECT_EQ(s.savedRegisteredTourists, 0);
    EXPECT_EQ(s.savedRegisteredSpots, 0);
    EXPECT_EQ(s.savedSocialAnimationActive, 0);
    EXPECT_EQ(s.savedSocialAnimationTourist, 49);
    EXPECT_EQ(M08::PokerplayerStatics().savedChatLineIndex, 0);
    EXPECT_EQ(M08::DrunkatdoorStatics().savedAnim_Special_TryDoor, 0);
    // A least form derived from a least form reads its own values after both bases' and waits.
    const _SCRIPTCREATOR& startup = M08::g_aLeastForms[M08::kM08Socializingtouriststartup].m_Class;
    size_t n = 0;
    // The low three bits of a code give its kind. The walk counts the entries up to the end code,
    // which is not included in n.
    while ((startup.m_pProperties[n] & 7u) != kMpEnd)
        ++n;
    std::vector<uint8_t> props(static_cast<size_t>(MissionPropertyBytes(startup.m_pProperties, n)), 0);
    const uint32_t spot = Ref("SocialSpot");
    // The spot is the class's second own reference and so the last property of all: it fills the
    // last four bytes of the block, and the rest stays zero.
    std::memcpy(props.data() + props.size() - 4, &spot, 4);
    ZScriptC* tourist = NewScript("Startup", "m08_socializingtouriststartup", props);
    uint32_t read = 0;
    // In the instance the class's own part begins at m_lOwnAt. Its two references take four bytes
    // each, the first at +0 and the second, the spot, at +4.
    std::memcpy(&read, Root(tourist)->m_pInstanceVars + M08::g_aLeastForms[M08::kM08Socializingtouriststartup].m_lOwnAt + 4,
                4);
    EXPECT_EQ(read, spot);
    EXPECT_EQ(tourist->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
}

// The built classes' property lists: their base's, then their own codes.
TEST_F(M08Module, TheBuiltClassesListTheirPropertiesAfterTheirBases)
{
    SLibraryRecords& l = M08::Library();
    struct SWant {
        const _SCRIPTCREATOR* m_pClass;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    // A run of like properties is one code with its count, and the codes are compared as they are
    // grouped: the level control's six stand for 8 + 2 + 1 + 1 + 4 + 2 = 18 properties. Splitting
    // a run into single codes would fail here even though the number of properties stayed the
    // same.
    const std::vector<SWant> table = {
        {&M08::g_Levelcontrol.m_Class, &l.m_Levelcontrol.m_Class,
         {MissionProp(kMpRef, 8), MissionProp(kMpInt, 2), MissionProp(kMpRef), MissionProp(kMpInt),
          MissionProp(kMpRef, 4), MissionProp(kMpInt, 2)}},
        {&M08::g_Foodcycle.m_Class, nullptr, {MissionProp(kMpRef, 7)}},
        {&M08::g_Basewaiter.m_Class, &l.m_Civilian.m_Class, {MissionProp(kMpFlag, 2)}},
        {&M08::g_Elevatorguy.m_Class, &l.m_Civilian.m_Class, {MissionProp(kMpRef, 3)}},
        {&M08::g_Hallwaiter.m_Class, &l.m_Civilian.m_Class, {MissionProp(kMpRef)}},
        {&M08::g_Vipwaiter.m_Class, &M08::g_Basewaiter.m_Class, {MissionProp(kMpRef, 6)}},
        {&M08::g_Boatboss.m_Class, &l.m_Guard.m_Class,
         {MissionProp(kMpRef, 5), MissionProp(kMpInt, 4), MissionProp(kMpRef, 10), MissionProp(kMpInt, 2)}},
    };
    for (const SWant& w : table) {
        SCOPED_TRACE(w.m_pClass->m_pName);
        EXPECT_EQ(w.m_pClass->m_pBase, w.m_pBase);
        std::vector<uint16_t> props;
        // A class without a base, here the food-cycle controller, starts from an empty list, and
        // its own codes are then the whole of it.
        if (w.m_pBase)
            for (const uint16_t* e = w.m_pBase->m_pProperties; (*e & 7u) != kMpEnd; ++e)
                props.push_back(*e);
        props.insert(props.end(), w.m_Own.begin(), w.m_Own.end());
        // The end code is compared too, so a further code after the expected ones fails the check.
        props.push_back(kMpEnd);
        EXPECT_EQ(std::vector<uint16_t>(w.m_pClass->m_pProperties, w.m_pClass->m_pProperties + props.size()), props);
        // Class levels count the depth of derivation: with the civilian at level n, the base
        // waiter is at n + 1 and the class derived from it, g_Vipwaiter, at n + 2.
        if (w.m_pBase)
            EXPECT_EQ(w.m_pClass->m_pRootState->m_nClassLevel, w.m_pBase->m_pRootState->m_nClassLevel + 1);
    }
}

// Each built class's function table: its base's slots in their order (with its overrides in
// theirs), then its own functions and its root's run and enter; its states carry the same table.
TEST_F(M08Module, TheBuiltClassesTablesAreTheirBasesWithTheirOwnAppended)
{
    SLibraryRecords& l = M08::Library();
    using Fn = _FUNCTIONCONTROLLER;
    struct SWant {
        const _STATECONTROLLER* m_pRoot;
        const _STATECONTROLLER* m_pBaseRoot;
        // The slot number and the function that replaces the base's in it; an override does not
        // lengthen the table.
        std::vector<std::pair<uint32_t, const Fn*>> m_Overrides;
        std::vector<const Fn*> m_Appended;
        std::vector<const _STATECONTROLLER*> m_States;
    };
    const auto& bb = M08::g_Boatboss;
    const auto& hw = M08::g_Hallwaiter;
    const auto& vw = M08::g_Vipwaiter;
    const auto& eg = M08::g_Elevatorguy;
    const auto& bw = M08::g_Basewaiter;
    // The level control has a base class but is given no base root here, so its base part counts
    // as empty and its table must be exactly its three own functions. The other rows start from
    // their base root's table, whose length is read at run time.
    const std::vector<SWant> table = {
        {&M08::g_Levelcontrol.m_Root, nullptr, {},
         {&M08::g_Levelcontrol.m_RegisterBoatGangMemberDead, &M08::g_Levelcontrol.m_RootRun,
          &M08::g_Levelcontrol.m_RootEnter},
         {&M08::g_Levelcontrol.m_Idle}},
        {&bw.m_Root, &l.m_Civilian.m_Root, {}, {&bw.m_RootRun, &bw.m_RootEnter}, {}},
        {&eg.m_Root, &l.m_Civilian.m_Root, {}, {&eg.m_RootRun, &eg.m_RootEnter},
         {&eg.m_WalkToElevator, &eg.m_TriggerElevatorAction}},
        {&hw.m_Root, &l.m_Civilian.m_Root, {}, {&hw.m_PlayGetSpankedAnimation, &hw.m_RootRun, &hw.m_RootEnter},
         {&hw.m_StandIdle, &hw.m_WaitToBeSpanked}},
        {&vw.m_Root, &bw.m_Root, {{HmOnFleeStarted::kIndex, &vw.m_OnFleeStarted}}, {&vw.m_RootRun, &vw.m_RootEnter},
         {&vw.m_State1.m_State, &vw.m_aStates[M08::kVwShower].m_State}},
        {&bb.m_Root, &l.m_Guard.m_Root,
         {{BfInitializeFollowPath::kIndex, &bb.m_aOverrides[0]}, {145, &bb.m_aOverrides[1]},
          {146, &bb.m_aOverrides[2]}, {GdSpeakTrespassWarning::kIndex, &bb.m_aOverrides[3]}},
         {&bb.m_RootRun, &bb.m_RootEnter},
         {&bb.m_aStates[M08::kBbSpankWaiter].m_State, &bb.m_aStates[M08::kBbWaitForTeskerToCome].m_State}},
    };
    for (const SWant& w : table) {
        const _STATECONTROLLER* r = w.m_pRoot;
        const uint32_t base = w.m_pBaseRoot ? w.m_pBaseRoot->m_lFunctionCount : 0u;
        SCOPED_TRACE(base);
        ASSERT_EQ(r->m_lFunctionCount, base + w.m_Appended.size());
        std::vector<const Fn*> want(w.m_pBaseRoot ? w.m_pBaseRoot->m_ppFunctions : nullptr,
                                    w.m_pBaseRoot ? w.m_pBaseRoot->m_ppFunctions + base : nullptr);
        // Overrides go in while the list still holds the base's slots alone, so at() throws for a
        // slot number beyond them instead of letting it hit an appended function.
        for (const auto& [slot, fn] : w.m_Overrides)
            want.at(slot) = fn;
        // Own functions follow the base's last slot: if the civilian has n functions, the hall
        // waiter has n + 3, with its animation function at n, its root's run at n + 1 and its
        // enter at n + 2.
        want.insert(want.end(), w.m_Appended.begin(), w.m_Appended.end());
        EXPECT_EQ(std::vector<const Fn*>(r->m_ppFunctions, r->m_ppFunctions + r->m_lFunctionCount), want);
        for (const _STATECONTROLLER* s : w.m_States) {
            // The same address is wanted, not equal contents: a state with its own copy of the
            // table would fail.
            EXPECT_EQ(s->m_ppFunctions, r->m_ppFunctions);
            EXPECT_EQ(s->m_lFunctionCount, r->m_lFunctionCount);
        }
    }
}

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the
// built classes' own lists.
TEST_F(M08Module, TheKitsPropertyTableIsTheBuiltClassesLists)
{
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"M08_M08_Levelcontrol", &M08::g_Levelcontrol.m_Class}, {"M08_Foodcyclecontroller", &M08::g_Foodcycle.m_Class},
        {"M08_Basewaiter", &M08::g_Basewaiter.m_Class},          {"M08_Foodelevatorguy", &M08::g_Elevatorguy.m_Class},
        {"M08_Bosshallwaiter", &M08::g_Hallwaiter.m_Class},      {"M08_Bosswaiter", &M08::g_Vipwaiter.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

TEST_F(M08Module, ItsOwnMessagesKeepTheirIds)
{
    // The ids form two unbroken runs, 2267 to 2271 and 2650 to 2663, five and fourteen messages.
    const std::vector<std::pair<const char*, int>> pairs = {
        {"m08_pickuppictures", 2267}, {"m08_droppictures", 2268}, {"m08_putdowncake", 2269},
        {"m08_plateinbuffetone", 2270}, {"m08_plateinbuffettwo", 2271}, {"m08_staythereillspankyou", 2650},
        {"m08_comeandsaluteme", 2651}, {"m08_impissingcomeandsee", 2652}, {"m08_waiterspankcanceled", 2653},
        {"m08_illwaitforyoutospankme", 2654}, {"m08_inpokerroom", 2655}, {"m08_pokerguycomeplaypoker", 2656},
        {"forcestopanim", 2657}, {"m08_platereadyforserving", 2658}, {"m08_startmicro", 2659},
        {"m08_stopmicro", 2660}, {"m08_exit", 2661}, {"m08_trigger1", 2662}, {"m08_trigger2", 2663}};
    // The name table starts at kScriptMsgFirst, so an id's entry is its distance from that. A name
    // added or removed ahead of these would shift them all and show up here.
    for (const auto& [name, id] : pairs)
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
    // The loop above uses plain numbers and says nothing of the named constants; these checks tie
    // three of them to the same ids.
    EXPECT_EQ(kScriptMsg_m08_pickuppictures, 2267);
    EXPECT_EQ(kScriptMsg_m08_exit, 2661);
    EXPECT_EQ(kScriptMsg_forcestopanim, 2657);
}

}  // namespace
