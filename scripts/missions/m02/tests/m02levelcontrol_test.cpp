// The M02 module: its class list in the level's order with every class still to come in its
// least form, its own messages' ids, and its level control: the barrier's start, alarm,
// switch-on and switch-off as exact send orders, the alarm's sound (none while the barrier is
// off, an old one running on through a restart), the television on the utility box, the bunny
// target and the reset object's deactivations.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/testsupport.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests share one pattern: note the length of the world's trace, send a message or run the
// control for some steps, then compare what was added to the trace from that mark. Sends and
// SoundCalls turn the added lines into short strings, so one comparison checks receivers,
// arguments, order and count together.
class M02Module : public kvntest::MissionBench {
protected:
    M02Module() : MissionBench("M02.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        // A fatal assertion in the base's SetUp returns only from that function, so without this
        // check the lines below would go on with a world that may not have been set up.
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M02::g_Levelcontrol.m_DeactivateLaser, "DeactivateLaserState");
        m_pWorld->NameState(&M02::g_Levelcontrol.m_LaserAlarmSound, "LaserAlarmSoundState");
        m_pWorld->Word("Ztk3Actor__Changemapiconandcharactertype", 0);
        m_pWorld->Word("Audio__Stopsound", 0);
        // The lambda reads m_hSound when the native is called, not when it is registered, so a
        // test can change the handle halfway and the next alarm gets the new one.
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) { c->m_lWordResult = m_hSound; });
    }
    // The level control with its twenty properties: named geoms, the listeners' list 901 and the
    // alarm sound 55.
    ZScriptC* NewControl(std::vector<uint32_t> listeners = {})
    {
        // The list is emptied first, so a control made without listeners does not inherit an
        // earlier one's.
        m_Lists[901] = {};
        for (uint32_t l : listeners)
            m_Lists[901].push_back(l);
        // The position in this array is the property's index. The two null entries are index 1
        // (the list, 901) and index 8 (the sound, 55), which the loop below fills with numbers;
        // they must not reach Ref, which compares the name with strings. The spare names count
        // from one, so Spare13 stands at index 12.
        const char* names[] = {"Guard", nullptr, "Laser1", "Laser2", "OffMarker", "OnMarker", "Reset", "Laser3",
                               nullptr, "Source", "Bunny", "Feedback", "Spare13", "Spare14", "Tv",
                               "Spare16", "Spare17", "Spare18", "Spare19", "Laser4"};
        std::vector<uint8_t> b;
        for (int i = 0; i < M02::kLevelcontrolProperties; ++i)
            Put(b, i == 1 ? 901u : i == 8 ? 55u : Ref(names[i]));
        ZScriptC* control = NewScript("Control", "m02_m02_levelcontrol", b);
        // Entered by hand because the control's geom does not come from Ref. With it a message the
        // control sends to itself reads as "2504>Control" and not as a bare number.
        m_Names[Root(control)->m_rGeom] = "Control";
        return control;
    }
    // "id>object" for every message sent from `from` on, in order.
    std::vector<std::string> Sends(size_t from) const
    {
        std::vector<std::string> out;
        // A sent message is traced as five words, such as "send SendCommand 2153 to 12", which
        // becomes "2153>Reset" when 12 is the geom named Reset. Lines of another shape fail the
        // extraction or the test of the first word and are left out. The service is read but not
        // compared, so every kind of send is listed.
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            std::istringstream l(m_pWorld->m_Trace[i]);
            std::string send, service, to;
            unsigned id = 0, target = 0;
            // A receiver without a name is printed as its number, so an unexpected send still
            // shows in the comparison. The lookup uses count and at because the method is const
            // and operator[] would insert.
            if (l >> send >> service >> id >> to >> target && send == "send")
                out.push_back(std::to_string(id) + ">" + (m_Names.count(target) ? m_Names.at(target) : std::to_string(target)));
        }
        return out;
    }
    // One geom per name.
    uint32_t Ref(const char* name)
    {
        // A name seen before gives its old ref back. The tests depend on this: Ref("Reset") called
        // after NewControl must be the very geom the control holds in its properties, not a new
        // one.
        for (const auto& [r, n] : m_Names)
            if (n == name)
                return r;
        const uint32_t r = MissionBench::Ref(name);
        m_Names[r] = name;
        return r;
    }
    // Each audio call is closed with a semicolon and all are joined, so an empty string means that
    // no sound was started or stopped since `from`.
    std::string SoundCalls(size_t from) const
    {
        std::string out;
        for (const std::string& l : From("Audio__", from))
            out += l + ";";
        return out;
    }
    // Ref to name, filled by Ref and NewControl and read by Sends.
    std::map<uint32_t, std::string> m_Names;
    // What the sound native answers. Any value but 0 stands for a playing sound; the alarm test
    // sets 0 to play the case without sound output.
    uint32_t m_hSound = 77;
};

TEST_F(M02Module, ItsClassListHoldsTheFiftySevenClassesInTheLevelsOrder)
{
    const uint64_t* list = M02::ClassList();
    ASSERT_EQ(list[0], 948u);
    // The creators' pointers begin after the first 64-bit word and end with a null pointer, which
    // is what stops the loop below.
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Baseboid", "Alllevels_Poodle", "Alllevels_Tvcontroller", "Alllevels_Useable_Useable_Ambientub",
        "Alllevels_Useable_Useable_Lookaround", "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Piss",
        "Alllevels_Useable_Useable_Playanim", "Alllevels_Useable_Useable_Playubanim", "Alllevels_Useable_Useable_Sitdown",
        "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Wait", "Alllevels_Useable_Useable_Waypointnotify",
        "Alllevels_Cameraguard", "Alllevels_Radiocontroller", "M02_M02_Pornboss", "M02_M02_Sweetheartassassin",
        "M02_M02_Kissingcouple", "M02_M02_Governorson", "M02_M02_Pierguard", "M02_M02_Santa", "M02_M02_Waiter",
        "M02_M02_Partymember", "M02_M02_Partyguest", "M02_M02_Waitergreeting", "M02_M02_Pianobartender",
        "M02_M02_Playboystaff", "M02_M02_Levelcontrol", "M02_M02_Balconyguy", "M02_M02_Studiogirl",
        "M02_M02_Studiogirlpat", "M02_M02_Studiophotographer", "M02_M02_Jacuzzigirl", "M02_M02_Grothobunny",
        "M02_M02_Laserbeamguard", "M02_M02_Showerguy", "M02_M02_Ordinaryphotographer", "M02_M02_Staffwelcomeguard",
        "M02_M02_Partygirl", "M02_M02_Drinkingvipguest", "M02_M02_Fuseboxguard", "M02_M02_Pleasureguest",
        "M02_M02_Targetbunny", "M02_M02_Vipgrottoguard", "M02_M02_Pilot", "M02_M02_Studioguard",
        "M02_M02_Friskalarmguard", "M02_M02_Casanova", "M02_M02_Braggingvip", "Alllevels_Levelcontrol",
        "Alllevels_Perceptionconverter", "Alllevels_Basefunc", "Alllevels_Vehicles_Car", "Alllevels_Human",
        "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    // The constant is held against the written list, so adding or removing a class means changing
    // both.
    EXPECT_EQ(M02::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM02, M02::Library(), list, M02::kClasses));
}

// Each least form: its base, its property list the base's with its own codes after it, its own
// part after the base's, the greeting waiter's static and a root that suspends.
TEST_F(M02Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M02::Library();
    // A property code keeps its kind in the low three bits and its count above them, as the
    // property table test further down unpacks it. R16 is therefore one entry that stands for
    // sixteen refs, while a row of six R is six entries.
    const uint16_t R = MissionProp(kMpRef), F = MissionProp(kMpFlag);
    const uint16_t R16 = MissionProp(kMpRef, 16), I2 = MissionProp(kMpInt, 2), I = MissionProp(kMpInt);
    const _SCRIPTCREATOR* cv = &l.m_Civilian.m_Class;
    // These two least forms are themselves bases: Partyguest and Partygirl build on Partymember,
    // Grothobunny on Jacuzzigirl. Their rows must name these classes and not the civilian.
    const _SCRIPTCREATOR* member = &M02::g_aLeastForms[M02::kM02Partymember].m_Class;
    const _SCRIPTCREATOR* jacuzzi = &M02::g_aLeastForms[M02::kM02Jacuzzigirl].m_Class;
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    // One row for each least form: its index, its base and only the codes it adds. An empty list
    // means that the class has just its base's properties. The size check after the table fails
    // when a form is added without its row.
    const std::vector<SWant> table = {
        {M02::kM02Pornboss, cv, {R, R, R, R, R, R}},
        {M02::kM02Sweetheartassassin, &l.m_Armed.m_Class, {R16, I2}},
        {M02::kM02Kissingcouple, cv, {R, R, R, I, I}},
        {M02::kM02Governorson, cv, {R, R, R, R, R, R, R, R, R, R}},
        {M02::kM02Santa, cv, {R, R, R, R, R}},
        {M02::kM02Waiter, cv, {R, R, R, R, R, R}},
        {M02::kM02Partymember, cv, {}},
        {M02::kM02Partyguest, member, {R}},
        {M02::kM02Waitergreeting, cv, {R}},
        {M02::kM02Pianobartender, cv, {R, R, R, R, R, R, R, R, R, R, R, R, R}},
        {M02::kM02Playboystaff, cv, {}},
        {M02::kM02Balconyguy, cv, {R, R}},
        {M02::kM02Studiogirl, cv, {R}},
        {M02::kM02Studiogirlpat, cv, {R, R, R, R}},
        {M02::kM02Studiophotographer, cv, {R, R, R, R, R, R}},
        {M02::kM02Jacuzzigirl, cv, {R, R, R}},
        {M02::kM02Grothobunny, jacuzzi, {R, R, R, R}},
        {M02::kM02Showerguy, cv, {R, R}},
        {M02::kM02Ordinaryphotographer, cv, {R, R, R, R}},
        {M02::kM02Partygirl, member, {R, R, R, R}},
        {M02::kM02Drinkingvipguest, cv, {R, R, R, R, R, F}},
        {M02::kM02Pleasureguest, cv, {R}},
        {M02::kM02Targetbunny, cv, {}},
        {M02::kM02Vipgrottoguard, &l.m_Guard.m_Class, {}},
        {M02::kM02Casanova, &l.m_Poodle.m_Class, {R, R}},
        {M02::kM02Braggingvip, cv, {}}};
    ASSERT_EQ(table.size(), static_cast<size_t>(M02::kM02LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(M02::g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    // Set to 1 first, since a static that was already 0 would let an initialize that does nothing
    // pass.
    M02::WaitergreetingStatics().savedTeskerGreeted = 1;
    M02::g_aLeastForms[M02::kM02Waitergreeting].m_Class.m_pfnInitialize();
    EXPECT_EQ(M02::WaitergreetingStatics().savedTeskerGreeted, 0);
}

TEST_F(M02Module, ItsOwnMessagesKeepTheirIds)
{
    const std::vector<const char*> own = {
        "m02_jacuzzicrash", "m02_drinkaphro", "m02_exitboxhelipad", "m02_exitboxpier", "m02_takekey",
        "m02_teskerhasaphrodisiac", "evm02_patbunny", "evm02_ispatallowed", "m02casanovadead",
        "m02_teskerenterassassinroom", "m02_teskerleaveassassinroom", "m02_tknearkiss", "evm02_drinkserved",
        "evm02_grothocallresponse", "evm02_govsoninjacuzzi", "m02_sayidle", "m02_govsoninroom", "m02_govsonoutroom",
        "m02_tkinroom", "m02_tkoutroom", "evm02_wantport", "evm02_teskerclose", "evm02_servedrink",
        "evm02_returnglass", "evm02_partycontroller_init", "evm02_walktoparty", "evm02_partydrink",
        "evm02_party_idlestand", "evm02_party_idlesit", "evm02_party_idlesmoke", "evm02_party_toilet",
        "evm02_party_talk", "evm02_party_talkidle", "evm02_party_talktotesker", "evm02_party_slapgirl",
        "evm02_party_changetodrunken", "evm02_party_fight", "evm02_actionfinished", "evm02_guesttalk",
        "evm02_slapbuttstart", "m02_talktobartender", "evm02_serveguestreq", "evm02_serveguestdrink",
        "m02_laserbeamalarm", "m02_escapecutscene", "m02_completelevelhelipad", "m02_bunnytarget",
        "m02_tkenterpierstaffbox", "m02_tkleavepierstaffbox", "m02_tkenterpartybox", "m02_tkleavepartybox",
        "m02_tkenterstudiobox", "m02_tkleavestudiobox", "m02_guardturnlaseron", "m02_endwithcut",
        "evm02_photoresponse", "evm02_takephoto", "evm02_patresponse", "evm02_phototime", "evm02_endofphoto",
        "evm02_trygovson", "evm02_cometogrotho", "tk_turnedalarmoff", "tk_turnedalarmon", "m02_talktophotographer",
        "m02_laserbeamalarmon", "m02_laserbeamalarmoff", "m02_trespass", "evm02_viptalk", "m02_initiatechat",
        "m02_dialog1", "m02_dialog2", "m02_dialog3", "m02_dialog4", "m02_dialog5", "m02_mumbleinsleep",
        "m02_teskertrespass", "m02_doshit", "m02_dogstopcrying", "m02_masterdead", "m02_idied"};
    ASSERT_EQ(own.size(), 81u);
    for (size_t i = 0; i < own.size(); ++i) {
        // The ids lie in two runs: the first six names from 2198 to 2203, the other seventy-five
        // from 2445 to 2519. Index 65, m02_laserbeamalarmon, gives 2445 + 59 = 2504, the id the
        // alarm test expects at the guard. A name added or moved in the list shifts the expected
        // id of those after it.
        const int id = i < 6 ? 2198 + static_cast<int>(i) : 2445 + static_cast<int>(i - 6);
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], own[i]) << id;
    }
    // These three ids lie between the two runs and carry names that are not in the list above, so
    // a shift of the shared table there shows as well.
    EXPECT_STREQ(Uniques[2303 - kScriptMsgFirst], "evm11_comeandlapdancewoman");
    EXPECT_STREQ(Uniques[2304 - kScriptMsgFirst], "evm11_lapdancenow");
    EXPECT_STREQ(Uniques[2305 - kScriptMsgFirst], "evm11_abortlapdance");
}

// The start: bit 0, the markers and three of the four barrier objects, in that order; then a
// deactivate to the reset object every thirty seconds from the state's entry.
TEST_F(M02Module, TheBarrierIsOnFromTheStartAndTheResetObjectHearsEveryThirtySeconds)
{
    // The mark is taken before the control is made, because it sends its starting messages while
    // it is being created, before any Run.
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* control = NewControl();
    EXPECT_EQ(Sends(from), (std::vector<std::string>{"2128>OffMarker", "2127>OnMarker", "2152>Laser3", "2152>Laser1",
                                                      "2152>Laser2"}));
    auto* v = reinterpret_cast<M02::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    EXPECT_EQ(v->m_lLaserFlags & M02::kLaserOn, M02::kLaserOn);
    EXPECT_EQ(v->m_hAlarmSound, 0u);
    // The reset state is already current here without a step having been run, so t0 below is the
    // time of its entry.
    EXPECT_EQ(Current(control), &M02::g_Levelcontrol.m_DeactivateLaser);
    const size_t started = m_pWorld->m_Trace.size();
    const float t0 = m_fNow;
    std::vector<float> resets;
    // Ninety-five seconds hold the sends due at 30, 60 and 90 but not the one at 120. The state
    // sleeps first and sends afterwards, so nothing is due at 0.
    while (m_fNow < t0 + 95.0f) {
        const size_t before = m_pWorld->m_Trace.size();
        Run(control, 1, 0.5f);
        if (!From("send SendCommand 2153 to " + std::to_string(Ref("Reset")), before).empty())
            resets.push_back(m_fNow - t0);
    }
    ASSERT_EQ(resets.size(), 3u);
    // Time moves in half-second steps, so a send may be seen up to one step late; the tolerance is
    // that step and a little for rounding.
    for (size_t i = 0; i < resets.size(); ++i)
        EXPECT_NEAR(resets[i], 30.0f * static_cast<float>(i + 1), 0.51f);
    // Counts every send since the start, not only those to the reset object, so nothing else may
    // be sent while the control idles.
    EXPECT_EQ(Sends(started).size(), 3u);
}

// The alarm: the guard, then each listener from index 0; the sound while the barrier is on,
// stopped three seconds later, back to the reset state. Off: the same messages, no sound.
// Without listeners only the guard hears. A new alarm restarts the state and the sound already
// playing runs on until three seconds after the restart.
TEST_F(M02Module, TheAlarmTellsTheGuardAndTheListenersAndSoundsOnlyWhileTheBarrierIsOn)
{
    const uint32_t l1 = Ref("Listener1"), l2 = Ref("Listener2");
    ZScriptC* control = NewControl({l1, l2});
    auto* v = reinterpret_cast<M02::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    // The sound and its source are the properties at index 8 and 9.
    const std::string sound = "Audio__Playsound3D(55, " + std::to_string(Ref("Source")) + ")";
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // The control starts with the barrier on, so only the second pass has to switch it off.
        if (!on)
            SendRef(control, kScriptMsg_m02_laserbeamalarmoff, 0);
        // Marked after the switch-off, whose own sends to the guard and listeners would otherwise
        // be counted as the alarm's.
        size_t from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_m02_laserbeamalarm, 0);
        // The messages are in the trace before any step is run, so they are sent while the alarm
        // is handled. The change of state is looked at only after the step below.
        EXPECT_EQ(Sends(from), (std::vector<std::string>{"2504>Guard", "2504>Listener1", "2504>Listener2"}));
        Run(control, 1, 0.1f);
        EXPECT_EQ(Current(control), &M02::g_Levelcontrol.m_LaserAlarmSound);
        EXPECT_EQ(SoundCalls(from), on ? sound + " -> 77;" : "");
        from = m_pWorld->m_Trace.size();
        // With the step above this makes 2.9 seconds, just short of the alarm's three, so the
        // sound must not have been stopped yet. The three steps that follow reach 3.2 seconds,
        // past the end.
        Run(control, 28, 0.1f);
        EXPECT_EQ(SoundCalls(from), "");
        Run(control, 3, 0.1f);
        EXPECT_EQ(SoundCalls(from), on ? "Audio__Stopsound(77);" : "");
        EXPECT_EQ(Current(control), &M02::g_Levelcontrol.m_DeactivateLaser);
        // The handle must be back at 0 in both passes, since a control still holding one would
        // take the next alarm's sound as already playing.
        EXPECT_EQ(v->m_hAlarmSound, 0u);
    }
    // No listeners.
    m_Lists[901].clear();
    // The list was emptied under a living control and the guard alone is expected, so the
    // listeners are read at each alarm and not kept from the start.
    size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_m02_laserbeamalarm, 0);
    EXPECT_EQ(Sends(from), std::vector<std::string>{"2504>Guard"});
    // Four seconds let this alarm run out, so the restart below begins from the reset state.
    Run(control, 40, 0.1f);
    // The restart: on again, an alarm, another 2 s later; one sound, stopped 3 s after the second.
    SendRef(control, kScriptMsg_m02_laserbeamalarmon, 0);
    from = m_pWorld->m_Trace.size();
    const float t0 = m_fNow;
    SendRef(control, kScriptMsg_m02_laserbeamalarm, 0);
    Run(control, 20, 0.1f);
    SendRef(control, kScriptMsg_m02_laserbeamalarm, 0);
    float stoppedAt = 0.0f;
    // Here stoppedAt doubles as the flag that ends the loop, and a stop that never comes leaves it
    // at 0, which the check below rejects.
    for (int i = 0; i < 40 && stoppedAt == 0.0f; ++i) {
        Run(control, 1, 0.1f);
        if (!From("Audio__Stopsound", from).empty())
            stoppedAt = m_fNow - t0;
    }
    EXPECT_EQ(SoundCalls(from), sound + " -> 77;Audio__Stopsound(77);");
    // The second alarm comes at 2.0 seconds and its three seconds end at 5.0. A stop near 3.0
    // would mean that the second alarm had not restarted the state. The tolerance is about two
    // steps of a tenth.
    EXPECT_NEAR(stoppedAt, 5.0f, 0.21f);
    // No sound output: the native gives 0 and nothing is stopped.
    m_hSound = 0;
    Run(control, 40, 0.1f);
    from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_m02_laserbeamalarm, 0);
    Run(control, 40, 0.1f);
    // The play call is traced with its answer 0 and no stop follows it, so a handle of 0 counts as
    // nothing to stop.
    EXPECT_EQ(SoundCalls(from), sound + " -> 0;");
}

// Switch-on and switch-off in their exact orders (a repeated switch-on repeats everything, the
// guard's request too), neither changing the state; the utility box to the television, the
// bunny target's character type.
TEST_F(M02Module, TheSwitchesSendTheirWholeSequencesAndTheOtherMessagesReachTheirObjects)
{
    const uint32_t l1 = Ref("Listener1");
    ZScriptC* control = NewControl({l1});
    auto* v = reinterpret_cast<M02::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    // This is not the start's sequence: the order differs, and the feedback object, the fourth
    // barrier object and the guard are added. The listeners hear nothing at a switch-on, but at a
    // switch-off they are told right after the feedback object, before the barrier's objects, and
    // the guard comes last.
    const std::vector<std::string> on = {"2152>Feedback", "2152>Laser1",   "2152>Laser2", "2128>OffMarker",
                                         "2127>OnMarker", "2152>Laser3",   "2152>Laser4", "2502>Guard"};
    const std::vector<std::string> off = {"2152>Feedback", "2505>Listener1", "2153>Laser1", "2153>Laser2",
                                          "2128>OnMarker", "2127>OffMarker", "2153>Laser3", "2153>Laser4",
                                          "2501>Guard"};
    size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_m02_laserbeamalarmoff, 0);
    EXPECT_EQ(Sends(from), off);
    EXPECT_EQ(v->m_lLaserFlags & M02::kLaserOn, 0u);
    // The second pass finds the barrier already on and must still give the whole list, so the
    // handler may not return early on the flag.
    for (int i = 0; i < 2; ++i) {
        from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_m02_laserbeamalarmon, 0);
        EXPECT_EQ(Sends(from), on);
        EXPECT_EQ(v->m_lLaserFlags & M02::kLaserOn, M02::kLaserOn);
    }
    // The guard's request reaches the class as a switch-on sent to itself.
    from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_m02_guardturnlaseron, 0);
    // The send to itself is traced first and the full sequence follows with no Run between, so the
    // control handles its own message at once. Each part may appear only once.
    std::vector<std::string> want = {"2504>Control"};
    want.insert(want.end(), on.begin(), on.end());
    EXPECT_EQ(Sends(from), want);
    Run(control, 2, 0.1f);
    // After two steps the reset state is still current: unlike the alarm, the switches leave the
    // thirty-second wait in place.
    EXPECT_EQ(Current(control), &M02::g_Levelcontrol.m_DeactivateLaser);
    from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_breakutilbox, 0);
    SendRef(control, kScriptMsg_utilboxrepaired, 0);
    SendRef(control, kScriptMsg_m02_bunnytarget, 0);
    SendRef(control, kScriptMsg_m02_completelevelhelipad, 0);
    SendRef(control, kScriptMsg_m02_talktophotographer, 0);
    const std::string tv = std::to_string(Ref("Tv"));
    // The whole list of sends is compared with the first line of each kind, so exactly two may
    // have been sent, off before on. The bunny, helipad and photographer messages therefore send
    // nothing. If a line is missing, at(0) throws, which fails the test too.
    EXPECT_EQ(From("send ", from), (std::vector<std::string>{From("send SendScriptCommand 2443 to " + tv, from).at(0),
                                                             From("send SendScriptCommand 2442 to " + tv, from).at(0)}));
    EXPECT_EQ(From("Ztk3Actor__Changemapiconandcharactertype", from),
              std::vector<std::string>{"Ztk3Actor__Changemapiconandcharactertype(" + std::to_string(Ref("Bunny")) +
                                       ", 3, 0)"});
    // SendEventToActorsInBox: pause or resume to the actors in the box.
    m_pWorld->Word("Actorcommunication__Sendeventtoactorsinbox2", 0);
    from = m_pWorld->m_Trace.size();
    // The function is called directly here, not through a message: resume 0 must give event 2066
    // and resume 1 event 2067, each with the box that was passed in.
    for (uint8_t resume : {0, 1}) {
        KvHandlerArgs<M02::SSendEventToActorsInBoxArgs> call(
            KvFunctionOf<M02::SSendEventToActorsInBoxArgs>{&M02::g_Levelcontrol.m_SendEventToActorsInBox});
        call->m_bResume = resume;
        call->m_rBox = 4321;
        _ScriptState* ctx = Root(control);
        const uint16_t flags = ctx->m_nFlags;
        // The context is marked as running a handler only for the length of the call, and its old
        // flags are put back afterwards so that the mark does not stay on the control's root. The
        // cast is needed because the or of two 16-bit values is an int.
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        call.Call(ctx);
        ctx->m_nFlags = flags;
    }
    EXPECT_EQ(From("Actorcommunication__Sendeventtoactorsinbox2", from),
              (std::vector<std::string>{"Actorcommunication__Sendeventtoactorsinbox2(4321, event 2066)",
                                        "Actorcommunication__Sendeventtoactorsinbox2(4321, event 2067)"}));
}

// The kit's table of the level control's properties (tests/fixtures/missionprops.py) is the
// class's own list, expanded to one kind a value.
TEST_F(M02Module, TheKitsPropertyTableIsTheLevelControlsList)
{
    std::vector<int> kinds;
    // Unpacks the list to one number a property: the low three bits are the kind and the rest how
    // often it repeats, so an entry of count 3 adds its kind three times. The end code stops the
    // loop and is not added.
    for (const uint16_t* e = M02::g_Levelcontrol.m_Class.m_pProperties; (*e & 7u) != kMpEnd; ++e)
        for (uint32_t n = *e >> 3; n > 0; --n)
            kinds.push_back(*e & 7u);
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("missionprops.py"), "M02_M02_Levelcontrol"});
    // Checked before the output is parsed, so a script that fails to run reports its own error
    // text and not a puzzling difference between two lists.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<int> table;
    std::istringstream in(r.out);
    // Reads whole numbers separated by white space and stops at the first thing that is not one.
    for (int k; in >> k;)
        table.push_back(k);
    EXPECT_EQ(table, kinds);
    EXPECT_EQ(kinds.size(), static_cast<size_t>(M02::kLevelcontrolProperties));
}

// The kit's tables of the guards' properties are their classes' lists, the library bases' first.
TEST_F(M02Module, TheKitsPropertyTablesAreTheGuardsLists)
{
    // The guards that are not in the table of least forms above. The Vipgrottoguard stands there
    // and so is left out here.
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"M02_M02_Pilot", &M02::g_Pilot.m_Class},
        {"M02_M02_Pierguard", &M02::g_Pierguard.m_Class},
        {"M02_M02_Friskalarmguard", &M02::g_Friskalarmguard.m_Class},
        {"M02_M02_Staffwelcomeguard", &M02::g_Staffwelcomeguard.m_Class},
        {"M02_M02_Studioguard", &M02::g_Studioguard.m_Class},
        {"M02_M02_Fuseboxguard", &M02::g_Fuseboxguard.m_Class},
        {"M02_M02_Laserbeamguard", &M02::g_Laserbeamguard.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

}  // namespace
