// The M12 controllers on the bench clock: the sweep's shares (3 guards over 7 waypoints, a listed
// geom that is no guard skipped, empty lists), the exhibit alarm named, unnamed and with the zone
// clear and its ten seconds between two alarms, the main hall's call at the third entry only and
// its start whenever the arrivals equal the acceptances, and the entrance's one-at-a-time gate,
// its single word to the marine a second after the first admission and its head count. The
// payloads are checked against Python's struct.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptservices.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/m12/tests/m12bench.h"
#include "tests/support/scriptsavebytes.h"

#include <cstdint>
#include <cstdlib>

namespace {

class M12Controllers : public kvntest::M12Bench {
protected:
    void SetUp() override
    {
        M12Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M12::g_Sweep.m_Idle, "SweepIdleState");
        m_pWorld->NameState(&M12::g_Alarm.m_Idle, "AlarmIdleState");
        m_pWorld->NameState(&M12::g_Alarm.m_SoundAlarm, "SoundAlarmState");
        m_pWorld->NameState(&M12::g_Mainhall.m_Idle, "HallIdleState");
        m_pWorld->NameState(&M12::g_Mainhall.m_InsideMainHall, "InsideMainHallState");
        m_pWorld->NameState(&M12::g_Entrance.m_Idle, "EntranceIdleState");
        m_pWorld->NameState(&M12::g_Entrance.m_State1, "state1");
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) { c->m_lWordResult = ++m_lSound; });
    }
    uint32_t m_lSound = 300;
};

// 7 waypoints shared by 3 guards: share 7/3, visits trunc(share + 1) = 3 each, starts 0, 2, 4; a
// listed geom without the guard base's script is skipped with one line and the others still get
// their commands; either list empty sends nothing.
TEST_F(M12Controllers, TheSweepSharesTheWaypointsOutAmongTheGuards)
{
    const std::vector<uint8_t> guardProps = ZeroProperties(&M12::g_aLeastForms[M12::kM12Guardbase].m_Class);
    for (const char* g : {"GuardA", "GuardB", "GuardC"})
        Named(g, NewScript(g, "m12_m12_guardbase", guardProps));
    constexpr uint32_t kGuards = 701, kWaypoints = 702;
    m_Lists[kGuards] = {N("GuardA"), N("Statue"), N("GuardB"), N("GuardC")};
    m_Lists[kWaypoints] = {11, 12, 13, 14, 15, 16, 17};
    ZScriptC* sweep = NewScript("Sweep", "m12_m12_sweepcontroller", Bytes({kGuards, kWaypoints}));
    ASSERT_EQ(Current(sweep), &M12::g_Sweep.m_Idle);
    M12::SweepClaimMarker() = 9;
    kvntest::ScriptLogCapture log;
    size_t from = m_pWorld->m_Trace.size();
    sweep->Command(kScriptMsg_activate, nullptr);
    Run(sweep, 2);
    const std::string id = std::to_string(kScriptMsg_m12_sweepcommand);
    // The statue stands second of four: share 7/4, and the others' starts go by their list index.
    EXPECT_EQ(Sends(from, true),
              (std::vector<std::string>{Send("SendCommand", kScriptMsg_m12_sweepcommand, S("GuardA")) +
                                            Packed("<IBBxx", "702, 2, 0"),
                                        Send("SendCommand", kScriptMsg_m12_sweepcommand, S("GuardB")) +
                                            Packed("<IBBxx", "702, 2, 3"),
                                        Send("SendCommand", kScriptMsg_m12_sweepcommand, S("GuardC")) +
                                            Packed("<IBBxx", "702, 2, 5")}));
    size_t lines = 0;
    for (const auto& [priority, line] : log.m_Lines)
        lines += line.find("guard " + S("Statue") + " has no m12.m12_guardbase script, skipped") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(M12::SweepClaimMarker(), 0);
    EXPECT_EQ(Current(sweep), &M12::g_Sweep.m_Idle);
    // Three guards only: (3, 0), (3, 2), (3, 4).
    m_Lists[kGuards] = {N("GuardA"), N("GuardB"), N("GuardC")};
    from = m_pWorld->m_Trace.size();
    sweep->Command(kScriptMsg_activate, nullptr);
    Run(sweep, 2);
    EXPECT_EQ(Sends(from, true),
              (std::vector<std::string>{Send("SendCommand", kScriptMsg_m12_sweepcommand, S("GuardA")) +
                                            Packed("<IBBxx", "702, 3, 0"),
                                        Send("SendCommand", kScriptMsg_m12_sweepcommand, S("GuardB")) +
                                            Packed("<IBBxx", "702, 3, 2"),
                                        Send("SendCommand", kScriptMsg_m12_sweepcommand, S("GuardC")) +
                                            Packed("<IBBxx", "702, 3, 4")}));
    // An empty list: nothing, and the marker stays.
    for (auto& [guards, waypoints] : std::vector<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>>{
             {{}, {11, 12}}, {{N("GuardA")}, {}}}) {
        m_Lists[kGuards] = guards;
        m_Lists[kWaypoints] = waypoints;
        M12::SweepClaimMarker() = 5;
        from = m_pWorld->m_Trace.size();
        sweep->Command(kScriptMsg_activate, nullptr);
        Run(sweep, 2);
        EXPECT_TRUE(Sends(from).empty());
        EXPECT_EQ(M12::SweepClaimMarker(), 5);
        EXPECT_EQ(Current(sweep), &M12::g_Sweep.m_Idle);
    }
}

TEST_F(M12Controllers, TheSharesTruncateAsTheirEightBitFieldsKeepThem)
{
    struct SCase {
        int32_t g, w, i;
        int m_iVisits, m_iStart;
    };
    for (const SCase& c : std::vector<SCase>{{3, 7, 2, 3, 4}, {1, 1, 0, 2, 0}, {4, 2, 3, 1, 1}, {2, 9, 1, 5, 4},
                                             {1, 300, 0, 45, 0}, {5, 3, 4, 1, 2},
                                             {1, 2147483647, 0, 0, 0}, {2, 2147483647, 1, 0, 0}, {0, 5, 0, 0, 0}}) {
        const M12::SSweepCommand s = M12::SweepShare(77, c.g, c.w, c.i);
        EXPECT_EQ(s.m_nVisits, c.m_iVisits) << c.g << " " << c.w << " " << c.i;
        EXPECT_EQ(s.m_nStart, c.m_iStart) << c.g << " " << c.w << " " << c.i;
        EXPECT_EQ(s.m_rWaypoints, 77u);
    }
}

class M12Alarm : public M12Controllers {
protected:
    ZScriptC* NewAlarm()
    {
        ZScriptC* s = NewScript("Alarm", "m12_m12_montrealarmcontroller",
                                Bytes({N("Receiver"), N("MarinesA"), N("MarinesB"), N("PushLady"), 88u, 63u, N("Post")}));
        EXPECT_EQ(Current(s), &M12::g_Alarm.m_Idle);
        Named("Alarm", s);
        return s;
    }
    M12::SAlarmVars* Vars(ZScriptC* s) { return reinterpret_cast<M12::SAlarmVars*>(Root(s)->m_pInstanceVars); }
    // The alarm's four steps in order, naming `lady` and `post`.
    std::vector<std::string> Alarm(const char* lady, const char* post)
    {
        const std::string body = Packed("<II", std::to_string(lady ? N(lady) : 0u) + ", " + S(post));
        return {Send("SendScriptCommand", kScriptMsg_m12_montrealarm, S("Receiver")) + body,
                Send("SendCommand", kScriptMsg_m12_montrealarm, S("MarinesA")) + body,
                Send("SendCommand", kScriptMsg_m12_montrealarm, S("MarinesB")) + body,
                "Audio__Playsound3D(88, " + S("Alarm") + ") -> " + std::to_string(m_lSound + 1)};
    }
    std::vector<std::string> Steps(size_t from)
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& t = m_pWorld->m_Trace[i];
            if (t.rfind("send ", 0) == 0 || t.rfind("Audio__Playsound3D", 0) == 0)
                out.push_back(t);
        }
        return out;
    }
};

TEST_F(M12Alarm, ActivateSoundsTheAlarmForThePostAndAFallInTheZoneForTheLady)
{
    ZScriptC* alarm = NewAlarm();
    EXPECT_EQ(Vars(alarm)->m_lAlarmFlags, M12::kAlAlarmReady);
    // Unnamed: the post.
    size_t from = m_pWorld->m_Trace.size();
    std::vector<std::string> want = Alarm(nullptr, "Post");
    alarm->Command(kScriptMsg_activate, nullptr);
    Run(alarm, 2);
    EXPECT_EQ(Steps(from), want);
    EXPECT_EQ(Current(alarm), &M12::g_Alarm.m_Idle);
    Run(alarm, 101);
    // Named: a fall inside the occupied zone names the lady, and sends the marines to her.
    SendRef(alarm, kScriptMsg_checkinsideenter, N("AnyZone"));
    from = m_pWorld->m_Trace.size();
    want = Alarm("PushLady", "PushLady");
    alarm->Command(kScriptMsg_m12_beingpushed, nullptr);
    Run(alarm, 2);
    EXPECT_EQ(Steps(from), want);
    EXPECT_EQ(Vars(alarm)->m_lAlarmFlags & M12::kAlPushReported, 0u);
    Run(alarm, 101);
    // The zone left: a fall raises nothing and stays reported; an activate then names no lady.
    SendRef(alarm, kScriptMsg_checkinsideleave, N("AnyZone"));
    from = m_pWorld->m_Trace.size();
    alarm->Command(kScriptMsg_m12_beingpushed, nullptr);
    Run(alarm, 120);
    EXPECT_TRUE(Steps(from).empty());
    EXPECT_EQ(Vars(alarm)->m_lAlarmFlags & M12::kAlPushReported, M12::kAlPushReported);
    EXPECT_EQ(Current(alarm), &M12::g_Alarm.m_Idle);
    from = m_pWorld->m_Trace.size();
    want = Alarm(nullptr, "Post");
    alarm->Command(kScriptMsg_activate, nullptr);
    Run(alarm, 2);
    EXPECT_EQ(Steps(from), want);
}

// A second alarm 3 s after the first waits in its state and sounds at the first's + 10 s; one that
// comes 12 s after sounds at once.
TEST_F(M12Alarm, ASecondAlarmWithinTenSecondsSoundsTenSecondsAfterTheFirst)
{
    ZScriptC* alarm = NewAlarm();
    alarm->Command(kScriptMsg_activate, nullptr);
    Run(alarm, 1);
    const float first = m_fNow;
    ASSERT_EQ(From("Audio__Playsound3D").size(), 1u);
    Run(alarm, 30);
    alarm->Command(kScriptMsg_activate, nullptr);
    float second = -1.0f;
    for (int i = 0; i < 150 && second < 0.0f; ++i) {
        Run(alarm, 1);
        if (From("Audio__Playsound3D").size() == 2u)
            second = m_fNow;
        if (second < 0.0f && i > 1)
            EXPECT_EQ(Current(alarm), &M12::g_Alarm.m_SoundAlarm);
    }
    EXPECT_NEAR(second - first, 10.0f, 0.11f);
    EXPECT_EQ(Current(alarm), &M12::g_Alarm.m_Idle);
    Run(alarm, 120);
    alarm->Command(kScriptMsg_activate, nullptr);
    Run(alarm, 1);
    EXPECT_EQ(From("Audio__Playsound3D").size(), 3u);
}

class M12Hall : public M12Controllers {
protected:
    static constexpr uint32_t kPositions = 801, kMarines = 802;
    ZScriptC* NewHall()
    {
        m_Lists[kPositions] = {N("P0"), N("P1"), N("P2")};
        m_Lists[kMarines] = {N("M0"), N("M1"), N("M2")};
        ZScriptC* s = NewScript("Hall", "m12_m12_mainhallcontroller", Bytes({kPositions, kMarines}));
        EXPECT_EQ(Current(s), &M12::g_Mainhall.m_Idle);
        Named("Hall", s);
        return s;
    }
    std::vector<std::string> Activates()
    {
        std::vector<std::string> out;
        for (const char* m : {"M0", "M1", "M2"})
            out.push_back(Send("SendScriptCommand", kScriptMsg_m12_mainhallactivate, S(m)));
        return out;
    }
};

TEST_F(M12Hall, TheThirdEntryAloneAnnouncesEachMarinesPosition)
{
    ZScriptC* hall = NewHall();
    size_t from = m_pWorld->m_Trace.size();
    SendRef(hall, kScriptMsg_checkinsideenter, N("Zone"));
    SendRef(hall, kScriptMsg_checkinsideenter, N("Zone"));
    Run(hall, 1);
    EXPECT_TRUE(Sends(from).empty());
    SendRef(hall, kScriptMsg_checkinsideenter, N("Zone"));
    std::vector<std::string> want;
    for (int i = 0; i < 3; ++i)
        want.push_back(Send("SendScriptCommand", kScriptMsg_m12_mainhall, S("M" + std::to_string(i))) +
                       Packed("<II", S("Hall") + ", " + S("P" + std::to_string(i))));
    EXPECT_EQ(Sends(from, true), want);
    Run(hall, 2);
    EXPECT_EQ(Current(hall), &M12::g_Mainhall.m_InsideMainHall);
    Run(hall, 50);
    EXPECT_EQ(Current(hall), &M12::g_Mainhall.m_Idle);
    from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 4; ++i)
        SendRef(hall, kScriptMsg_checkinsideenter, N("Zone"));
    Run(hall, 2);
    EXPECT_TRUE(Sends(from).empty());
    EXPECT_EQ(Current(hall), &M12::g_Mainhall.m_Idle);
}

// The start goes to all whenever the arrivals equal the acceptances: late, after both arrived; or
// early, after an arrival before the second acceptance, and again at the last arrival.
TEST_F(M12Hall, TheStartGoesToAllWheneverTheArrivalsEqualTheAcceptances)
{
    struct SCase {
        const char* m_pName;
        const char* m_pEvents;  // a: an acceptance, r: an arrival
        std::vector<int> m_StartsAfter;
    };
    for (const SCase& c : std::vector<SCase>{{"both accept, both arrive", "aarr", {3}},
                                             {"an arrival before the second acceptance", "arar", {1, 3}},
                                             {"three, one arrival missing", "aaarr", {}}}) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* hall = NewHall();
        std::vector<int> starts;
        for (int i = 0; c.m_pEvents[i]; ++i) {
            const size_t from = m_pWorld->m_Trace.size();
            hall->Command(c.m_pEvents[i] == 'a' ? kScriptMsg_m12_mainhall : kScriptMsg_m12_mainhallactivate, nullptr);
            const std::vector<std::string> sent = Sends(from);
            if (!sent.empty()) {
                EXPECT_EQ(sent, Activates());
                starts.push_back(i);
            }
        }
        EXPECT_EQ(starts, c.m_StartsAfter);
    }
    // Counts a save brought back at the 32-bit end wrap: the arrival after 2^31 - 1 meets an
    // acceptance count of -2^31.
    ZScriptC* hall = NewHall();
    auto* v = reinterpret_cast<M12::SMainhallVars*>(Root(hall)->m_pInstanceVars);
    v->m_iArrivedCount = INT32_MAX;
    v->m_iAcceptedCount = INT32_MIN;
    const size_t from = m_pWorld->m_Trace.size();
    hall->Command(kScriptMsg_m12_mainhallactivate, nullptr);
    EXPECT_EQ(Sends(from), Activates());
    EXPECT_EQ(v->m_iArrivedCount, INT32_MIN);
}

class M12Entrance : public M12Controllers {
protected:
    ZScriptC* NewEntrance()
    {
        ZScriptC* s = NewScript("Entrance", "m12_m12_entrancecontroller", Bytes({N("EntranceMarine")}));
        EXPECT_EQ(Current(s), &M12::g_Entrance.m_Idle);
        return s;
    }
    M12::SEntranceVars* Vars(ZScriptC* s) { return reinterpret_cast<M12::SEntranceVars*>(Root(s)->m_pInstanceVars); }
    // Whether `tourist`'s question is answered.
    bool Asks(ZScriptC* entrance, const char* tourist)
    {
        const size_t from = m_pWorld->m_Trace.size();
        Words(entrance, kScriptMsg_m12_iwanttoenter, {N(tourist)});
        Step({entrance}, 0.0f);
        const std::vector<std::string> sent = Sends(from);
        for (const std::string& s : sent)
            EXPECT_EQ(s, Send("SendScriptCommand", kScriptMsg_m12_iwanttoenter, S(tourist)));
        return !sent.empty();
    }
};

TEST_F(M12Entrance, OneTouristIsLetInAtATimeAndOnlyWhileTheZoneIsClear)
{
    ZScriptC* entrance = NewEntrance();
    EXPECT_TRUE(Asks(entrance, "T1"));
    EXPECT_FALSE(Asks(entrance, "T2"));  // T1 is on the way in
    Words(entrance, kScriptMsg_m12_imin, {N("T1")});
    SendRef(entrance, kScriptMsg_checkinsideenter, N("EntranceZone"));
    EXPECT_FALSE(Asks(entrance, "T2"));  // the zone is occupied
    SendRef(entrance, kScriptMsg_checkinsideleave, N("EntranceZone"));
    EXPECT_TRUE(Asks(entrance, "T2"));
    EXPECT_FALSE(Asks(entrance, "T3"));
    Words(entrance, kScriptMsg_m12_imin, {N("T2")});
    EXPECT_TRUE(Asks(entrance, "T3"));
    EXPECT_EQ(Vars(entrance)->m_nAdmittedCount, 3);
    EXPECT_EQ(Vars(entrance)->m_nEntranceFlags & M12::kEnAdmitting, M12::kEnAdmitting);
}

// m12_informthetourists goes to the marine once, 1,024 ticks after the first admission; later
// admissions send nothing more.
TEST_F(M12Entrance, TheMarineIsToldOnceASecondAfterTheFirstAdmission)
{
    ZScriptC* entrance = NewEntrance();
    Run(entrance, 3);
    const int32_t admitted = static_cast<int32_t>(m_fNow * 1024.0f + 0.5f);
    ASSERT_TRUE(Asks(entrance, "T1"));
    const std::string told = Send("SendScriptCommand", kScriptMsg_m12_informthetourists, S("EntranceMarine"));
    int32_t at = -1;
    for (int i = 0; i < 60; ++i) {
        const size_t from = m_pWorld->m_Trace.size();
        Step({entrance}, 0.025f);
        if (!From(told, from).empty())
            at = static_cast<int32_t>(m_fNow * 1024.0f + 0.5f) - admitted;
        if (i == 2 && at < 0)
            Words(entrance, kScriptMsg_m12_imin, {N("T1")});
    }
    EXPECT_EQ(at, 1024);
    EXPECT_EQ(Current(entrance), &M12::g_Entrance.m_Idle);
    for (const char* t : {"T2", "T3"}) {
        ASSERT_TRUE(Asks(entrance, t));
        Words(entrance, kScriptMsg_m12_imin, {N(t)});
    }
    Run(entrance, 30);
    EXPECT_EQ(From(told).size(), 1u);
    EXPECT_EQ(Current(entrance), &M12::g_Entrance.m_Idle);
}

// The head count goes to the asker (word 1 of the question) in 8 bytes: the count, then zeroes.
TEST_F(M12Entrance, TheHeadCountAnswersTheAskerWithEightBytes)
{
    ZScriptC* entrance = NewEntrance();
    for (int n = 0; n < 3; ++n) {
        const size_t from = m_pWorld->m_Trace.size();
        Words(entrance, kScriptMsg_m12_touristcount, {0u, N("Guide")});
        Step({entrance}, 0.0f);
        EXPECT_EQ(Sends(from, true),
                  std::vector<std::string>{Send("SendScriptCommand", kScriptMsg_m12_touristcount, S("Guide")) +
                                           Packed("<B7x", std::to_string(n))});
        const std::string tourist = "T" + std::to_string(n);
        ASSERT_TRUE(Asks(entrance, tourist.c_str()));
        Words(entrance, kScriptMsg_m12_imin, {N(tourist)});
    }
}

}  // namespace

namespace {

class M12Save : public M12Controllers {};

// Saved with the level control past its showdown and both kills, the alarm's second alarm waiting
// out its ten seconds, the main hall inside its five seconds after the call, the entrance
// between its first admission and its word to the marine and the sweep idle with its claim marker
// held: the load gives each its state, and they run on as they would have: the alarm sounds, the
// hall goes idle, the marine is told once, the sweep shares its lists out again.
TEST_F(M12Save, ASaveMidAdmissionWithAnAlarmWaitingLoadsAndRunsOn)
{
    for (const char* row : {"Silevelcontrol__Completeobjective", "Silevelcontrol__Settargetnum"})
        m_pWorld->Word(row, 0);
    std::vector<uint8_t> lc;
    for (int i = 0; i < M12::kLevelcontrolImports; ++i)
        Put(lc, i == 3 ? 0u : N("Lc" + std::to_string(i)));
    ZScriptC* control = NewScript("Control", "m12_m12_levelcontrol", lc);
    control->Command(kScriptMsg_m12_startshowdown, nullptr);
    Run(control, 2);
    SendRef(control, kScriptMsg_characterkilled, N("Lc1"));
    SendRef(control, kScriptMsg_characterkilled, N("Lc2"));
    ZScriptC* alarm = NewScript("Alarm", "m12_m12_montrealarmcontroller",
                                Bytes({N("Receiver"), N("MarinesA"), N("MarinesB"), N("PushLady"), 88u, 63u, N("Post")}));
    alarm->Command(kScriptMsg_activate, nullptr);
    Run(alarm, 2);
    alarm->Command(kScriptMsg_activate, nullptr);
    Run(alarm, 20);
    ASSERT_EQ(Current(alarm), &M12::g_Alarm.m_SoundAlarm);
    constexpr uint32_t kPositions = 811, kMarines = 812;
    m_Lists[kPositions] = {N("P0"), N("P1")};
    m_Lists[kMarines] = {N("M0"), N("M1")};
    ZScriptC* hall = NewScript("Hall", "m12_m12_mainhallcontroller", Bytes({kPositions, kMarines}));
    for (int i = 0; i < 3; ++i)
        SendRef(hall, kScriptMsg_checkinsideenter, N("Zone"));
    hall->Command(kScriptMsg_m12_mainhall, nullptr);
    Run(hall, 10);
    ASSERT_EQ(Current(hall), &M12::g_Mainhall.m_InsideMainHall);
    ZScriptC* entrance = NewScript("Entrance", "m12_m12_entrancecontroller", Bytes({N("EntranceMarine")}));
    uint32_t ask[1] = {N("T1")};
    entrance->Command(kScriptMsg_m12_iwanttoenter, ask);
    Run(entrance, 3);
    ASSERT_EQ(Current(entrance), &M12::g_Entrance.m_State1);
    // The sweep after its shares went out, its claim marker held.
    ZScriptC* guard = NewScript("Guard", "m12_m12_guardbase", ZeroProperties(&M12::g_aLeastForms[M12::kM12Guardbase].m_Class));
    Named("Guard", guard);
    constexpr uint32_t kGuards = 813, kWaypoints = 814;
    m_Lists[kGuards] = {N("Guard")};
    m_Lists[kWaypoints] = {21, 22};
    ZScriptC* sweep = NewScript("Sweep", "m12_m12_sweepcontroller", Bytes({kGuards, kWaypoints}));
    sweep->Command(kScriptMsg_activate, nullptr);
    Run(sweep, 2);
    ASSERT_EQ(Current(sweep), &M12::g_Sweep.m_Idle);
    M12::SweepClaimMarker() = 7;
    // High noon, set up without the clock moving: the albino in his showdown dialogue, the
    // west-wing bomb between its blast and its sound, the storm at level 2 mid-visit and the
    // basement camera showing.
    m_pWorld->Word("Dialog__Isplaying", 1);
    std::vector<uint8_t> albinoProps = ZeroProperties(&M12::Library().m_Armed.m_Class);
    for (int i = 0; i < M12::kAlbinoImports; ++i)
        Put(albinoProps, N("Ab" + std::to_string(i)));
    ZScriptC* albino = NewScript("Albino", "m12_m12_albinoassassin", albinoProps, 4);
    albino->Command(kScriptMsg_m12_startshowdown, nullptr);
    Run(albino, 3, 0.0f);
    ASSERT_EQ(Current(albino), M12::AlbinoState(M12::kAbShowdownDialog));
    ZScriptC* bomb = NewScript("WestWing", "m12_m12_wwbombcontroller",
                               Bytes({N("WwBomb"), 0, N("Barrier"), 0, 77, 0, 0, 0}));
    bomb->Command(kScriptMsg_activate, nullptr);
    Run(bomb, 3, 0.0f);
    ASSERT_EQ(Current(bomb), &M12::g_Wwbomb.m_DetonateBomb);
    m_Lists[815] = {N("Flash")};
    ZScriptC* storm = NewScript("Storm", "m12_m12_thundercontroller", Bytes({61, 62, 63, 64, 71, 72, 73, 74, 815}));
    for (int i = 0; i < 2; ++i) {
        storm->Command(kScriptMsg_activate, nullptr);
        Run(storm, 1, 0.0f);
    }
    ZScriptC* camera = NewScript("Basement", "m12_m12_suitcasebasementcontroller", Bytes({N("Spot"), N("Case")}));
    m_pWorld->Word("Silevelcontrol__Starteventcameralookatgeom", 905);
    SendRef(camera, kScriptMsg_checkinsideenter, N("Zone"));
    Run(camera, 2, 0.0f);
    ASSERT_EQ(Current(camera), &M12::g_BasementCamera.m_SuitcaseCamera);
    const std::vector<ZScriptC*> all = {control, alarm, hall, entrance, sweep, albino, bomb, storm, camera};
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m12_admissionalarmhall", '\x1e', saved);
    // The game goes on, then the load.
    Run(entrance, 20);
    ASSERT_EQ(Current(entrance), &M12::g_Entrance.m_Idle);
    M12::SweepClaimMarker() = 0;
    m_Lists[kGuards] = {};
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(Current(sweep), &M12::g_Sweep.m_Idle);
    EXPECT_EQ(M12::SweepClaimMarker(), 7);
    EXPECT_EQ(reinterpret_cast<M12::SSweepVars*>(Root(sweep)->m_pInstanceVars)->m_rSweepWaypoints, kWaypoints);
    EXPECT_EQ(Current(control), &M12::g_Levelcontrol.m_Idle);
    EXPECT_EQ(reinterpret_cast<M12::SLevelcontrolVars*>(Root(control)->m_pInstanceVars)->m_lLevelFlags,
              M12::kLcTargetOneDead | M12::kLcTargetTwoDead);
    EXPECT_EQ(Current(alarm), &M12::g_Alarm.m_SoundAlarm);
    EXPECT_EQ(Current(hall), &M12::g_Mainhall.m_InsideMainHall);
    EXPECT_EQ(reinterpret_cast<M12::SMainhallVars*>(Root(hall)->m_pInstanceVars)->m_iEntryCount, 3);
    EXPECT_EQ(Current(entrance), &M12::g_Entrance.m_State1);
    EXPECT_EQ(reinterpret_cast<M12::SEntranceVars*>(Root(entrance)->m_pInstanceVars)->m_nAdmittedCount, 1);
    EXPECT_EQ(Current(albino), M12::AlbinoState(M12::kAbShowdownDialog));
    EXPECT_TRUE(reinterpret_cast<M12::SAlbinoVars*>(Root(albino)->m_pInstanceVars)->m_nAlbinoFlags &
                M12::kAbShowdownDone);
    EXPECT_EQ(Current(bomb), &M12::g_Wwbomb.m_DetonateBomb);
    EXPECT_EQ(reinterpret_cast<M12::SThunderVars*>(Root(storm)->m_pInstanceVars)->m_cStormLevel, 2);
    EXPECT_EQ(Current(storm), &M12::g_Thunder.m_StrikeLightning);
    EXPECT_EQ(reinterpret_cast<M12::SBasementCameraVars*>(Root(camera)->m_pInstanceVars)->m_hCamera, 905u);
    m_pWorld->Word("Dialog__Isplaying", 0);
    const size_t from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 110; ++i)
        Step(all);
    // The loaded ones go on: the dialogue's end sets the west wing off with his controls given
    // back, the bomb plays its sound, the camera ends the camera it was showing.
    EXPECT_EQ(From(Send("SendScriptCommand", kScriptMsg_activate, S("Ab21")), from).size(), 1u);
    EXPECT_EQ(From("M12Levelcontrol__Disableteskercontrols(0)", from).size(), 1u);
    EXPECT_EQ(From(Send("SendCommand", kScriptMsg_deactivate, S("Barrier")), from).size(), 1u);
    EXPECT_EQ(From("Silevelcontrol__Endeventcamera(905)", from).size(), 1u);
    EXPECT_EQ(Current(bomb), &M12::g_Wwbomb.m_Idle);
    EXPECT_EQ(From("Audio__Playsound3D", from).size(), 1u);
    EXPECT_EQ(Current(alarm), &M12::g_Alarm.m_Idle);
    EXPECT_EQ(Current(hall), &M12::g_Mainhall.m_Idle);
    EXPECT_EQ(From(Send("SendScriptCommand", kScriptMsg_m12_informthetourists, S("EntranceMarine")), from).size(), 1u);
    EXPECT_EQ(Current(entrance), &M12::g_Entrance.m_Idle);
    // The loaded sweep shares its lists out again on the next activate.
    m_Lists[kGuards] = {N("Guard")};
    const size_t again = m_pWorld->m_Trace.size();
    sweep->Command(kScriptMsg_activate, nullptr);
    Run(sweep, 2);
    EXPECT_EQ(Sends(again, true), std::vector<std::string>{Send("SendCommand", kScriptMsg_m12_sweepcommand, S("Guard")) +
                                                           Packed("<IBBxx", "814, 3, 0")});
    EXPECT_EQ(M12::SweepClaimMarker(), 0);
}

}  // namespace
