// The M05 module: its class list in the level's order with every class still to come in its least
// form, its own messages' ids and bodies, and its level control: the start, the item watch, the
// rigging and the exit against the rules' oracle over 10,000 random sequences, the explosion
// alarm's record against Python's struct, the guards' notice 20 s after the burn and its restart.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Fixture for the tests below: it replaces the engine functions that the level control calls with
// fixed answers or small lambdas, so a test can steer owners and the door and then read what the
// script did from the bench's trace.
class M05Module : public kvntest::MissionBench {
protected:
    M05Module() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        // The base goes first because the steps below need its world; a fatal failure inside it
        // returns only from the base, hence the check before m_pWorld is used.
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M05::g_Levelcontrol.m_State2, "state2");
        m_pWorld->NameState(&M05::g_Levelcontrol.m_Notify, "NotifyWifeDeadInPoolState");
        // These functions have no effect here and answer 0; their calls can still be found in the
        // trace, which is what the tests compare.
        for (const char* row : {"Silevelcontrol__Completeobjective", "Silevelcontrol__Uncompleteobjective",
                                "Silevelcontrol__Missioncompleted", "Tk3Weapon__Emptyweapon", "Zlist__Sendeventtolist",
                                "Actorcommunication__Sendeventtoactorsinbox"})
            m_pWorld->Word(row, 0);
        // Messages the script sends to the level control therefore appear in the trace as "to
        // 4242", which the oracle test relies on when it builds its keys.
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelGeom);
        // Looking up an item with no entry inserts 0, so an item nobody has picked up reads as
        // having no owner.
        m_pWorld->Function("Item__Getowner", [this](ScriptCall* c) {
            c->m_lWordResult = m_Owner[static_cast<uint32_t>(c->m_aWords[0])];
        });
        m_pWorld->Function("Silevelcontrol__Isdooropen", [this](ScriptCall* c) { c->m_lWordResult = m_bDoorOpen; });
        // The first word of the call is the address of three floats to fill. The alarm test
        // expects exactly these three values in the record it captures.
        m_pWorld->Function("Scene__Getobjectposition", [](ScriptCall* c) {
            auto* out = reinterpret_cast<float*>(c->m_aWords[0]);
            out[0] = 10.5f;
            out[1] = -2.25f;
            out[2] = 300.0f;
        });
    }
    static constexpr uint32_t kLevelGeom = 4242;
    // A named geom of the bench, made once.
    uint32_t N(const char* name)
    {
        // The same name gives the same ref within a test, so an expectation may call N() again
        // instead of keeping the value that NewControl() passed in.
        auto it = m_Named.find(name);
        if (it == m_Named.end())
            it = m_Named.emplace(name, Ref(name)).first;
        return it->second;
    }
    std::map<std::string, uint32_t> m_Named;
    // The level control with its 27 values: refs of named geoms, the guard list 801, the sound 55.
    ZScriptC* NewControl()
    {
        // The order is the order in which the class reads its values, so an entry may not move.
        // The empty names at 8, 21 and 25 only hold the places of the three values that are not
        // named geoms.
        const char* names[M05::kLevelcontrolImports] = {
            "Witness", "Wife",   "ExitAction", "ExitZone",  "Tesker",   "IgnoredItem", "Darts",    "DonutGuard", "",
            "Backup",  "WGuard", "Sniffer",    "KnockAt",   "KnockDoor", "BbqAction",  "PantiesAction", "FluidA",
            "FluidB",  "PantiesFluid", "Gun",  "Necklace",  "",         "Teddy",       "TvA",      "TvB",        "",
            "AlarmBox"};
        std::vector<uint8_t> b;
        for (int i = 0; i < M05::kLevelcontrolImports; ++i) {
            // The three special places are chosen before N() is reached, so no geom is made for an
            // empty name: place 8 gets 7, place 21 the sound 55 and place 25 the guard list.
            uint32_t v = i == 8 ? 7u : i == 21 ? 55u : i == 25 ? kGuardList : N(names[i]);
            m_aRefs[i] = v;
            Put(b, v);
        }
        return NewScript("Control", "m05_m05_levelcontrol", b);
    }
    // The cast is unchecked: it holds only for a script made by NewControl(), whose root instance
    // starts with the level control's variables.
    M05::SLevelcontrolVars* Vars(ZScriptC* s) { return reinterpret_cast<M05::SLevelcontrolVars*>(Root(s)->m_pInstanceVars); }
    static constexpr uint32_t kGuardList = 801;
    uint32_t m_aRefs[M05::kLevelcontrolImports] = {};
    // Item ref to owner ref, with 0 for no owner. Tests change it directly, and Item__Getowner
    // answers from it.
    std::map<uint32_t, uint32_t> m_Owner;
    // What Silevelcontrol__Isdooropen answers, 0 for closed.
    uint32_t m_bDoorOpen = 0;
};

TEST_F(M05Module, ItsClassListHoldsTheFortyTwoClassesInTheLevelsOrder)
{
    const uint64_t* list = M05::ClassList();
    ASSERT_EQ(list[0], 948u);
    // The list is one 64-bit word followed by pointers to the classes, so the pointers start at
    // list + 1 and are read until a null one.
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Dog", "Alllevels_Useable_Useable_Liedown", "Alllevels_Useable_Useable_Lookaround",
        "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Playanim", "Alllevels_Useable_Useable_Sitdown",
        "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Talk", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Tvcontroller", "Alllevels_Radiocontroller",
        "Alllevels_Cameraguard", "M05_M05_Witness", "M05_M05_Witnesswife", "M05_M05_Witnessguard",
        "M05_M05_Levelcontrol", "M05_M05_Phonecontroller", "M05_M05_Backupcontroller", "M05_M05_Jogger",
        "M05_M05_Gardener", "M05_M05_Garbageman", "M05_M05_Clown", "M05_M05_Sniffingfbi", "M05_M05_Caterer",
        "M05_M05_Dog", "M05_M05_Cameraguard", "M05_M05_Backupguard", "M05_M05_Dogguard",
        "M05_M05_Collectinggarbageman", "M05_M05_Poolcleaner", "M05_M05_Donutguard", "M05_M05_Guard",
        "M05_M05_Bbqcontroller", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc",
        "Alllevels_Vehicles_Car", "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    // Comparing whole vectors checks the order and the number of classes as well as their names.
    EXPECT_EQ(got, want);
    EXPECT_EQ(M05::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM05, M05::Library(), list, M05::kClasses));
}

// Each least form: its base, its property list the base's with its own codes after it, its own
// part after the base's in the instance, and its class level and table from its base. The guard's
// statics start at 0.
TEST_F(M05Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M05::Library();
    const uint16_t R = MissionProp(kMpRef), I = MissionProp(kMpInt), F = MissionProp(kMpFloat);
    // A run of n refs is a single code with its count inside, so refs(7) is one entry, while R, R
    // is two entries of one ref each. The two spellings are different lists to the check below.
    auto refs = [](uint16_t n) { return MissionProp(kMpRef, n); };
    const _SCRIPTCREATOR* civilian = &l.m_Civilian.m_Class;
    // This is the level's own guard, not one from the library: the witness guard builds on it and
    // must carry its properties first.
    const _SCRIPTCREATOR* guard = &M05::g_Guard.m_Class;
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    // The rows give only the codes a class adds to its base. The last row's base is itself a least
    // form, the camera guard, so its list has that form's refs(6) before its own refs(9).
    const std::vector<SWant> table = {
        {M05::kM05Witness, &l.m_Armed.m_Class, {R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R}},
        {M05::kM05Witnesswife, civilian, {refs(26), I, refs(7)}},
        {M05::kM05Witnessguard, guard, {refs(12)}},
        {M05::kM05Jogger, civilian, {R, R, I}},
        {M05::kM05Gardener, civilian, {refs(7), I}},
        {M05::kM05Garbageman, civilian, {R, R, I}},
        {M05::kM05Caterer, civilian, {refs(17)}},
        {M05::kM05Cameraguard, &l.m_Cameraguard.m_Class, {refs(6)}},
        {M05::kM05Collectinggarbageman, civilian, {R, R, F, R, R, R, R, R}},
        {M05::kM05Poolcleaner, civilian, {refs(7)}},
        {M05::kM05Donutguard, &M05::g_aLeastForms[M05::kM05Cameraguard].m_Class, {refs(9)}}};
    // A least form added to the module without a row here fails at this line, so none goes
    // unchecked.
    ASSERT_EQ(table.size(), static_cast<size_t>(M05::kM05LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(M05::g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    const M05::SGuardClassStatics& s = M05::GuardStatics();
    EXPECT_EQ(s.savedGuardRunningToDog, 0);
    EXPECT_EQ(s.savedAnim_Crouch_Ambient, 0);
    EXPECT_EQ(s.savedAnim__Special_Wave, 0);
}

TEST_F(M05Module, ItsOwnMessagesKeepTheirIdsAndBodies)
{
    // The ids follow from the position: entry i of this list has id 2238 + i, so inserting a name
    // in the middle shifts each one after it.
    const std::vector<const char*> first = {
        "evm05_burnwife",         "evm05_swapwifemodel",     "evm05_stopburnwife",      "evm05_bbqfire",
        "m05_pickupdarts",        "m05_addsuspiciousguard",  "m05_decsuspiciousguard",  "m05_addthreateningguard",
        "m05_decthreateningguard", "m05_adddeadbodyfound",   "m05_opengaragedoor",      "m05_closegaragedoor",
        "m05_callforsupport",     "m05_immediatebackup",     "m05_tkenterssecurezone",  "m05_tkleavessecurezone",
        "m05_lookfordog",         "m05_knockondoor",         "m05_pourfluid",           "m05_stopcars"};
    // A second run of ids, starting at 2591; entry 4, m05_followwitness, is 2595.
    const std::vector<const char*> second = {
        "m05_tkcallswitness",      "m05_tkcallstimeout",     "m05_stopfollowdownstairs", "m05_stopfollowupstairs",
        "m05_followwitness",       "m05_guardee",            "m05_levelcomplete",        "m05_bbqrigged",
        "m05_pantiesrigged",       "m05_donutsplaced",       "m05_wifedeadinpool",       "m05_switchchannel",
        "m05_playteddysound",      "m05_phonestartringing",  "m05_phonestopringing",     "m05_showphoneaction",
        "m05_hidephoneaction",     "m05_phonecanringagain",  "m05_startgardenconversation",
        "m05_stopgardenconversation", "m05_gardeneristhreatened", "m05_clownentertaining", "m05_donutspoisoned",
        "m05_startfencebark",      "m05_endfencebark",       "m05_guardorderdogattack",  "m05_guardorderdogrelax",
        "m05_eatdonuts",           "m05_guardsupport",       "m05_bbqburnsmall",         "m05_bbqburnlarge"};
    ASSERT_EQ(first.size(), 20u);
    ASSERT_EQ(second.size(), 31u);
    // Uniques is indexed from the first script message, so the id has kScriptMsgFirst taken off
    // before the lookup.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_STREQ(Uniques[2238 + i - kScriptMsgFirst], first[i]) << 2238 + i;
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_STREQ(Uniques[2591 + i - kScriptMsgFirst], second[i]) << 2591 + i;
    // The step after 2257 jumps to 2591, so only the 20 and 31 ids of the two lists are visited
    // and the ids between them are left alone.
    for (int id = 2238; id <= 2621; id = id == 2257 ? 2591 : id + 1) {
        // Three of the messages carry a body: m05_knockondoor (2255) 4 bytes, m05_pourfluid (2256)
        // 8 and m05_followwitness (2595) 1. The 8 bytes are the item and the device that the
        // oracle test hashes.
        const int want = id == 2255 ? 4 : id == 2256 ? 8 : id == 2595 ? 1 : 0;
        EXPECT_EQ(GetMessageBodySize(static_cast<unsigned short>(id)), want) << id;
    }
    // Ties the named constants to the same numbering as the lists, with one id from the first run
    // and the last of the second: 2591 + 30 = 2621.
    EXPECT_EQ(kScriptMsg_m05_pourfluid, 2256);
    EXPECT_EQ(kScriptMsg_m05_bbqburnlarge, 2621);
}

// The start clears the flags and counters, hides the three prompts in order and empties the
// weapon; the idle state then yields every frame.
TEST_F(M05Module, TheStartHidesThePromptsInOrderAndEmptiesTheWeapon)
{
    // Taken before the script is made, because its start has already run by the time NewControl()
    // returns.
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* control = NewControl();
    ASSERT_EQ(Current(control), &M05::g_Levelcontrol.m_State2);
    const std::string hide = "send SendCommand " + std::to_string(kScriptMsg_actionhide) + " to ";
    std::vector<std::string> hides;
    // The part from " #" on is the hash of the payload; it is cut off so that only message,
    // receiver and order are compared.
    for (const std::string& l : From("send SendCommand", from))
        hides.push_back(l.substr(0, l.find(" #")));
    EXPECT_EQ(hides, (std::vector<std::string>{hide + std::to_string(N("ExitAction")),
                                               hide + std::to_string(N("BbqAction")),
                                               hide + std::to_string(N("PantiesAction"))}));
    // The "-> 0" is the answer set up for this function in SetUp().
    EXPECT_EQ(From("Tk3Weapon__Emptyweapon", from),
              std::vector<std::string>{"Tk3Weapon__Emptyweapon(" + std::to_string(N("Gun")) + ") -> 0"});
    const M05::SLevelcontrolVars* v = Vars(control);
    EXPECT_EQ(v->m_Base.m_iLightDebugLine, -1);
    // These four values come from places 26, 8, 21 and 25 of the list in NewControl(). If the
    // class read one value too many or too few, the later ones would land in the wrong variables.
    EXPECT_EQ(v->m_rAlarmBox, N("AlarmBox"));
    EXPECT_EQ(v->m_lUnused, 7u);
    EXPECT_EQ(v->m_iTeddySound, 55);
    EXPECT_EQ(v->m_rGuardList, kGuardList);
    // Yields every frame: its thread is due again at the next one.
    Run(control, 3);
    EXPECT_EQ(Current(control), &M05::g_Levelcontrol.m_State2);
    EXPECT_NE(control->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
}

// The rules' oracle: each random sequence's prompts, objectives and forwards, in order.
TEST_F(M05Module, TenThousandRandomSequencesAgreeWithTheRulesOracle)
{
    // The script prints one line for each case, its events before a '|' and the expected results
    // after it, joined by commas.
    const kvntest::SProcessResult oracle =
        kvntest::RunPython({kvntest::FixturePath("m05_levelcontrol_oracle.py"), "cases", "10000", "250"});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    // One level control serves many cases, with its variables reset by hand; a new one is made
    // only after a case that leaves the idle state.
    ZScriptC* control = NewControl();
    const uint32_t player = N("Tesker");
    // The digit in an event is an index into this array, so its order must match the oracle's:
    // "p0" picks up FluidA and "d3" drops the necklace.
    const uint32_t items[6] = {N("FluidA"), N("FluidB"), N("PantiesFluid"), N("Necklace"),
                               N("IgnoredItem"), N("Darts")};
    // Turns a trace line, without its payload hash, into the oracle's word for it. The refs are
    // known only at run time, so the keys are built here.
    std::map<std::string, std::string> names;
    for (const char* p : {"ExitAction", "BbqAction", "PantiesAction"}) {
        const std::string n = p == std::string("ExitAction") ? "exit" : p == std::string("BbqAction") ? "bbq" : "panties";
        names["send SendCommand " + std::to_string(kScriptMsg_actionshow) + " to " + std::to_string(N(p))] = "show " + n;
        names["send SendCommand " + std::to_string(kScriptMsg_actionhide) + " to " + std::to_string(N(p))] = "hide " + n;
    }
    const std::string lc = " to " + std::to_string(kLevelGeom);
    names["send SendCommand " + std::to_string(kScriptMsg_m05_pickupdarts) + lc] = "darts";
    names["send SendScriptCommand " + std::to_string(kScriptMsg_m05_bbqrigged) + " to " + std::to_string(N("Wife"))] = "wife";
    names["send SendScriptCommand " + std::to_string(kScriptMsg_m05_pantiesrigged) + " to " + std::to_string(N("Sniffer"))] =
        "sniff";
    names["send SendScriptCommand " + std::to_string(kScriptMsg_m05_donutsplaced) + " to " + std::to_string(N("DonutGuard"))] =
        "donuts";
    names["send SendCommand " + std::to_string(kScriptMsg_m05_knockondoor) + lc] = "knock";
    char hash[16];
    // The three pours share message and receiver and differ only in their payload, so their keys
    // keep the hash: '#' and eight hex digits over the item and the device, in that order.
    auto pour = [&](uint32_t item, uint32_t device) {
        uint32_t p[2] = {item, device};
        std::snprintf(hash, sizeof hash, "#%08x", ScriptPayloadHash(p, 8));
        return "send SendCommand " + std::to_string(kScriptMsg_m05_pourfluid) + lc + " " + hash;
    };
    std::map<std::string, std::string> pours = {{pour(items[0], N("BbqAction")), "pour a"},
                                                {pour(items[1], N("BbqAction")), "pour b"},
                                                {pour(items[2], N("PantiesAction")), "pour p"}};
    std::istringstream lines(oracle.out);
    std::string line;
    int cases = 0, failures = 0;
    // Gives up after five mismatches to keep the output readable; the count of cases at the end
    // then normally falls short as well.
    while (std::getline(lines, line) && failures < 5) {
        const size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos);
        // A fresh start: the flags and counters cleared, no item owned, the idle state.
        M05::SLevelcontrolVars* v = Vars(control);
        // Has to cover each variable that carries over from one case to the next, or a case would
        // depend on the one before it. The door needs no reset here, since each 'i' event sets it
        // first.
        v->m_bBurnNotifiesGuards = v->m_bBbqRigged = v->m_bHasObjectiveItem = v->m_bPantiesRigged = v->m_bWitnessDead = 0;
        v->m_iBbqFluidCount = v->m_iPantiesFluidCount = 0;
        m_Owner.clear();
        // Events before this point, such as the start of a new level control, do not count towards
        // the case.
        const size_t from = m_pWorld->m_Trace.size();
        std::istringstream events(line.substr(0, bar));
        std::string e;
        while (events >> e) {
            const char k = e[0];
            // One digit at most is read, and an event without one counts as 0.
            const int a = e.size() > 1 ? e[1] - '0' : 0;
            uint64_t payload[4] = {};
            switch (k) {
            case 'p':
            case 'd':
            case 'w':
                payload[0] = items[a];
                // The second word tells what happened to the item: 0 for 'p', 1 for 'd' and 2 for
                // 'w'.
                payload[1] = k == 'p' ? 0 : k == 'd' ? 1 : 2;
                // The owner changes before the message is sent, so a handler that asks for it sees
                // the new state. A 'w' leaves the owner as it was.
                if (k != 'w')
                    m_Owner[items[a]] = k == 'p' ? player : 0;
                control->Command(kScriptMsg_itemwatch, payload);
                break;
            // The item changes hands without a message, so the level control can notice only by
            // asking for the owner.
            case 'o': m_Owner[items[a]] = N("Someone"); break;
            // A 1 names the geom the level control was given, a 0 one it was not given, which
            // tests that it tells them apart. The zone events below work the same way.
            case 'k': SendRef(control, kScriptMsg_characterkilled, a ? N("Witness") : N("Gardener")); break;
            case 'e': SendRef(control, kScriptMsg_checkinsideenter, a ? N("ExitZone") : N("PoolZone")); break;
            case 'l': SendRef(control, kScriptMsg_checkinsideleave, a ? N("ExitZone") : N("PoolZone")); break;
            case 'b': control->Command(kScriptMsg_m05_bbqrigged, payload); break;
            case 't': control->Command(kScriptMsg_m05_pantiesrigged, payload); break;
            case 'i':
                // The digit is the door's state, set before the message because the script may ask
                // for it while handling it.
                m_bDoorOpen = static_cast<uint32_t>(a);
                control->Command(kScriptMsg_itemplaced, payload);
                break;
            case 'x': control->Command(kScriptMsg_evm05_burnwife, payload); break;
            // A letter unknown here ends the test, so a new kind of event in the oracle cannot be
            // skipped unnoticed.
            default: FAIL() << e;
            }
        }
        std::vector<std::string> got;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& t = m_pWorld->m_Trace[i];
            // The pours are looked up by the whole line first; once the hash is cut off they could
            // not be told apart.
            if (pours.count(t)) {
                got.push_back(pours[t]);
            } else if (names.count(t.substr(0, t.find(" #")))) {
                got.push_back(names[t.substr(0, t.find(" #"))]);
            } else if (t.rfind("Silevelcontrol__Completeobjective(", 0) == 0) {
                // 34 is the length of the text up to and including the bracket, and the length
                // less 35 also drops the last character: for an argument of 3 and a closing
                // bracket, "obj 3". The branch below does the same with 36 and 37.
                got.push_back("obj " + t.substr(34, t.size() - 35));
            } else if (t.rfind("Silevelcontrol__Uncompleteobjective(", 0) == 0) {
                got.push_back("unobj " + t.substr(36, t.size() - 37));
            } else if (t.rfind("Zlist__Sendeventtolist(", 0) == 0) {
                got.push_back("guardee");
            } else if (t.rfind("Actorcommunication__Sendeventtoactorsinbox(", 0) == 0) {
                got.push_back("alarm");
            } else if (t.rfind("send ", 0) == 0) {
                // A send that matches no key is kept with a question mark, so an unexpected
                // message makes the case fail. Other unmatched calls, such as questions about an
                // owner, are left out.
                got.push_back("? " + t);
            }
        }
        std::string joined;
        for (const std::string& g : got)
            joined += (joined.empty() ? "" : ",") + g;
        if (joined != line.substr(bar + 1)) {
            ADD_FAILURE() << cases << ": " << line << "\n got " << joined;
            ++failures;
        }
        // A burn that tells the guards has queued the notice state: the next case takes a fresh
        // level control.
        if (KvPendingState(Root(control)) || Current(control) != &M05::g_Levelcontrol.m_State2) {
            // The trace is off while the new level control starts, because its start hides prompts
            // and empties the weapon, which belongs to no case.
            m_pWorld->m_bTrace = false;
            control = NewControl();
            m_pWorld->m_bTrace = true;
        }
        m_pWorld->m_bTrace = false;
        // Lets the script run a frame between cases without adding lines to the trace.
        Run(control, 1);
        m_pWorld->m_bTrace = true;
        // Keeps the trace from growing over 10,000 cases; the next case then starts from index 0.
        m_pWorld->m_Trace.clear();
        ++cases;
    }
    EXPECT_EQ(cases, 10000);
}

}  // namespace

namespace {

// Rigged while the player holds both fluids and the item: the burn tells the listed guards and
// 20 s later each hears the wife is dead, 0.3 s apart; a second burn during the notice starts the
// wait again. An empty list still waits the 20 s. Otherwise the burn raises the alarm, whose
// record Python's struct packs the same.
TEST_F(M05Module, TheBurnTellsTheGuardsAfterTwentySecondsOrRaisesTheAlarm)
{
    ZScriptC* control = NewControl();
    // The bench's contents of the list whose id the level control was given. The order matters:
    // GuardC is last and is checked by name further down.
    m_Lists[kGuardList] = {N("GuardA"), N("GuardB"), N("GuardC")};
    for (const char* item : {"FluidA", "FluidB", "Necklace"}) {
        uint64_t watch[2] = {N(item), 0};
        // As in the oracle test, the owner is in place before the watch message arrives.
        m_Owner[N(item)] = N("Tesker");
        control->Command(kScriptMsg_itemwatch, watch);
    }
    control->Command(kScriptMsg_m05_bbqrigged, nullptr);
    // Asserted first, since without this flag the burn would take the alarm path and the checks
    // below would be meaningless.
    ASSERT_EQ(Vars(control)->m_bBurnNotifiesGuards, 1);
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_evm05_burnwife, nullptr);
    EXPECT_EQ(From("Zlist__Sendeventtolist", from),
              std::vector<std::string>{"Zlist__Sendeventtolist(801, event " + std::to_string(kScriptMsg_m05_guardee) + ")"});
    // The burn only queues the new state; it becomes the current one when the script next runs.
    Run(control, 1);
    ASSERT_EQ(Current(control), &M05::g_Levelcontrol.m_Notify);
    const float t0 = m_fNow;
    const std::string told = "send SendCommand " + std::to_string(kScriptMsg_m05_wifedeadinpool) + " to ";
    // Ten seconds in, a second burn: the wait starts again.
    Run(control, 100);
    EXPECT_TRUE(From(told, from).empty());
    control->Command(kScriptMsg_evm05_burnwife, nullptr);
    const float t1 = m_fNow;
    std::vector<float> at;
    // 300 frames are 30 s, above the 20.6 s or so that the wait and the notices take, so the limit
    // ends the loop only if the script never returns to idle.
    for (int i = 0; i < 300 && Current(control) != &M05::g_Levelcontrol.m_State2; ++i) {
        // Marking the trace before each frame gives the time of a notice to within one frame.
        const size_t before = m_pWorld->m_Trace.size();
        Run(control, 1);
        if (!From(told, before).empty())
            at.push_back(m_fNow);
    }
    EXPECT_EQ(Current(control), &M05::g_Levelcontrol.m_State2);
    ASSERT_EQ(From(told, from).size(), 3u);
    // Two notices in the same frame would give one entry here but two in the trace, so both counts
    // being 3 shows that each had a frame of its own.
    ASSERT_EQ(at.size(), 3u);
    // The tolerances allow for the 0.1 s frames: a wait can end only on a frame, not exactly when
    // its time is up.
    EXPECT_NEAR(at[0] - t1, 20.0f, 0.15f);
    EXPECT_NEAR(at[1] - at[0], 0.3f, 0.11f);
    EXPECT_NEAR(at[2] - at[1], 0.3f, 0.11f);
    // Tells a restart from a wait that merely ran on: with the restart the first notice comes
    // about 10 + 20 = 30 s after t0, without it about 20 s.
    EXPECT_GT(at[0] - t0, 29.0f);
    EXPECT_EQ(From(told + std::to_string(N("GuardC")), from).size(), 1u);
    // An empty list: back to the idle state after the 20 s all the same.
    m_Lists[kGuardList] = {};
    // No new rigging is needed, because the flag set by the first one still stands.
    control->Command(kScriptMsg_evm05_burnwife, nullptr);
    Run(control, 1);
    ASSERT_EQ(Current(control), &M05::g_Levelcontrol.m_Notify);
    // With the frame above this makes about 19.6 s, just short of the wait; the ten frames after
    // it bring it to about 20.6 s.
    Run(control, 195);
    EXPECT_EQ(Current(control), &M05::g_Levelcontrol.m_Notify);
    Run(control, 10);
    EXPECT_EQ(Current(control), &M05::g_Levelcontrol.m_State2);
}

TEST_F(M05Module, TheAlarmIsAHeardPerceptionAtTheWifeFromTheAlarmBox)
{
    // Nothing is rigged on this level control, so the burn takes the alarm path.
    ZScriptC* control = NewControl();
    std::vector<uint8_t> sent;
    uint32_t box = 0, id = 0;
    // Replaces the fixed answer from SetUp() for this test. The record is copied during the call,
    // so the checks do not depend on how long the script keeps it.
    m_pWorld->Function("Actorcommunication__Sendeventtoactorsinbox", [&](ScriptCall* c) {
        box = static_cast<uint32_t>(c->m_aWords[0]);
        id = static_cast<uint32_t>(c->m_aWords[1]);
        const auto* p = static_cast<const uint8_t*>(c->m_apPayloads[1]);
        // Without a payload the vector stays empty and the size check below fails, instead of a
        // null pointer being read.
        if (p)
            sent.assign(p, p + 40);
    });
    // A clock well away from 0 makes the time in the record stand out from its zero fields.
    m_fNow = 123.5f;
    Run(control, 1);
    control->Command(kScriptMsg_evm05_burnwife, nullptr);
    EXPECT_EQ(box, N("AlarmBox"));
    EXPECT_EQ(id, kScriptMsg_perception);
    ASSERT_EQ(sent.size(), 40u);
    float now = 0.0f;
    // The time is the ninth of ten 4-byte fields, so it starts at 8 * 4 = 32. It is read back from
    // the record because the exact frame time is not known in advance.
    std::memcpy(&now, sent.data() + 32, 4);
    // '<' packs little-endian without padding, 40 bytes in all. Six decimals are enough for the
    // time: floats near 123.5 lie about 0.0000076 apart, so Python rounds the text back to the
    // same float.
    const kvntest::SProcessResult packed = kvntest::RunPython(
        {"-c", "import struct,sys; sys.stdout.write(struct.pack('<IffffIIIfI', 22, 0.0, 10.5, -2.25, 300.0, " +
                   std::to_string(N("AlarmBox")) + ", 5, 0, " + std::to_string(now) + ", 0).hex())"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    std::string hex;
    char b[3];
    for (uint8_t c : sent) {
        // Lower-case digits, two for each byte, as Python's hex() writes them; the buffer has room
        // for these and the terminator.
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    EXPECT_EQ(hex, packed.out);
    // The comparison above used the record's own time and so proves nothing about it; this line
    // checks it against the bench's clock.
    EXPECT_NEAR(now, m_fNow, 0.01f);
    EXPECT_EQ(Current(control), &M05::g_Levelcontrol.m_State2);
}

}  // namespace

namespace {

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the
// classes' own lists.
TEST_F(M05Module, TheKitsPropertyTableIsTheClassesLists)
{
    // Each pair joins the name in the kit's table to the class whose list it must equal, so a
    // change to one of these property lists has to be made in both places.
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"M05_M05_Levelcontrol", &M05::g_Levelcontrol.m_Class},
        {"M05_M05_Phonecontroller", &M05::g_Phone.m_Class},
        {"M05_M05_Bbqcontroller", &M05::g_Bbq.m_Class},
        {"M05_M05_Backupcontroller", &M05::g_Backup.m_Class},
        {"M05_M05_Backupguard", &M05::g_Backupguard.m_Class},
        {"M05_M05_Guard", &M05::g_Guard.m_Class},
        {"M05_M05_Dog", &M05::g_Dog.m_Class},
        {"M05_M05_Dogguard", &M05::g_Dogguard.m_Class},
        {"M05_M05_Sniffingfbi", &M05::g_Sniffingfbi.m_Class},
        {"M05_M05_Clown", &M05::g_Clown.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

}  // namespace

namespace {

// One instance of each of the 42 classes, run ten frames: the heap (twice the level's budget of
// 81,920 bytes) holds them, and the peak is reported.
TEST_F(M05Module, OneInstanceOfEachClassFitsTheHeap)
{
    const uint32_t heap = ScriptHeapBytes();
    EXPECT_EQ(heap, 2u * 81920u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(M05::ClassList() + 1);
    std::vector<ZScriptC*> all;
    uint64_t peak = 0;
    for (size_t i = 0; c[i]; ++i) {
        if (!c[i]->m_pfnImports)
            continue;  // the library's level control reads no properties: the bench needs Imports
        // Counts the codes up to the end mark. The type is in the low three bits, so the mask
        // removes the count that a code may carry above them; a class without a list gives 0.
        size_t n = 0;
        while (c[i]->m_pProperties && (c[i]->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        // The properties are all zero, so the instances start without geoms or lists to work with.
        std::vector<uint8_t> props(static_cast<size_t>(MissionPropertyBytes(c[i]->m_pProperties, n)), 0);
        std::string name = c[i]->m_pName;
        // The bench takes the class name in lower case, as in NewControl(). The cast to unsigned
        // char is needed because tolower is undefined for negative values.
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        all.push_back(NewScript(("Each" + std::to_string(i)).c_str(), name.c_str(), props, 0));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c[i]->m_pName;
        // Measured after each instance and each frame, since memory released later would hide the
        // highest use.
        peak = std::max<uint64_t>(peak, heap - ScriptHeapFreeBytes());
    }
    // (An instance whose script ends in these frames removes itself: the frames name none.)
    for (int frame = 0; frame < 10; ++frame) {
        Step({});
        peak = std::max<uint64_t>(peak, heap - ScriptHeapFreeBytes());
    }
    // Puts the figure in the test's result file as well as on the console.
    RecordProperty("heap_peak_bytes", static_cast<int>(peak));
    // The number printed is that of the instances made, without the classes passed over above.
    std::printf("M05: one instance of each of the %zu classes: heap peak %llu of %u bytes\n", all.size(),
                static_cast<unsigned long long>(peak), heap);
    EXPECT_LE(peak, heap);
}

}  // namespace
