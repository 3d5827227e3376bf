// The M05 controllers on the bench clock: the phone's prompt, its two ring sounds (the first
// counted, the call timing out at its thirteenth start, the second never counted) and its stop;
// the barbecue's small and large fires and their restart; the backup controller's arrival at 0,
// 10, 13 and 23 s with a restart, and its stop of both cars through their car scripts.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/controllers/car.h"
#include "tests/support/missionbench.h"
#include "tests/support/scriptsavebytes.h"

#include <cstdlib>

#include <map>

namespace {

class M05Controllers : public kvntest::MissionBench {
protected:
    M05Controllers() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M05::g_Phone.m_State1, "state1");
        m_pWorld->NameState(&M05::g_Phone.m_Ringing, "PhoneRingingState");
        m_pWorld->NameState(&M05::g_Bbq.m_BurnedOut, "BurnedOutState");
        m_pWorld->NameState(&M05::g_Backup.m_Arrives, "BackupArrivesState");
        for (const char* row : {"Audio__Setnotifytarget", "Audio__Stopsound", "Silevelcontrol__Showonmap",
                                "Tk3Gui__Displaypipinfo", "Silevelcontrol__Endeventcamera", "Zcar__Stop"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelGeom);
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) {
            c->m_lWordResult = ++m_lSound;
            m_Played[m_lSound] = static_cast<uint32_t>(c->m_aWords[1]);
        });
        m_pWorld->Function("Silevelcontrol__Starteventcameralookatgeom",
                           [this](ScriptCall* c) { c->m_lWordResult = ++m_lCamera; });
    }
    static constexpr uint32_t kLevelGeom = 4242;
    uint32_t N(const char* name)
    {
        auto it = m_Named.find(name);
        if (it == m_Named.end())
            it = m_Named.emplace(name, Ref(name)).first;
        return it->second;
    }
    std::string S(const char* name) { return std::to_string(N(name)); }
    static std::string Send(const char* how, unsigned short id, const std::string& to)
    {
        return std::string("send ") + how + " " + std::to_string(id) + " to " + to;
    }
    // The trace lines from `from` that start with `prefix`, without their payload hash.
    std::vector<std::string> Sends(const std::string& prefix, size_t from)
    {
        std::vector<std::string> out;
        for (const std::string& l : From(prefix, from))
            out.push_back(l.substr(0, l.find(" #")));
        return out;
    }
    ZScriptC* NewPhone()
    {
        std::vector<uint8_t> b;
        for (uint32_t v : {N("PhoneZone"), N("Witness"), 0u, N("PhoneAction"), N("SecondPhone"), 91u, 0u})
            Put(b, v);
        return NewScript("Phone", "m05_m05_phonecontroller", b);
    }
    M05::SPhoneVars* Phone(ZScriptC* s) { return reinterpret_cast<M05::SPhoneVars*>(Root(s)->m_pInstanceVars); }
    void Stopped(ZScriptC* s, uint32_t sound)
    {
        uint32_t payload[3] = {sound, 0, 0};
        s->Command(kScriptMsg_msg_soundnotifystopped, payload);
    }
    uint32_t m_lSound = 100;
    uint32_t m_lCamera = 500;
    std::map<uint32_t, uint32_t> m_Played;  // sound -> the geom it plays on
    std::map<std::string, uint32_t> m_Named;
};

TEST_F(M05Controllers, ThePhonesPromptShowsNearThePhoneOnlyWhileItMayRing)
{
    size_t from = m_pWorld->m_Trace.size();
    ZScriptC* phone = NewPhone();
    const std::string show = Send("SendCommand", kScriptMsg_actionshow, S("PhoneAction"));
    const std::string hide = Send("SendCommand", kScriptMsg_actionhide, S("PhoneAction"));
    EXPECT_EQ(Sends("send SendCommand", from), std::vector<std::string>{hide});
    ASSERT_EQ(Current(phone), &M05::g_Phone.m_State1);
    EXPECT_EQ(Phone(phone)->m_iMaxRings, 12);
    EXPECT_EQ(Phone(phone)->m_bCanRing, 1);
    // Another zone does nothing; the phone's zone shows, leaving it hides.
    from = m_pWorld->m_Trace.size();
    SendRef(phone, kScriptMsg_checkinsideenter, N("Garden"));
    SendRef(phone, kScriptMsg_checkinsideenter, N("PhoneZone"));
    SendRef(phone, kScriptMsg_checkinsideleave, N("PhoneZone"));
    Run(phone, 1);
    EXPECT_EQ(Sends("send SendCommand", from), (std::vector<std::string>{show, hide}));
    // Once the phone started ringing the prompt is not shown again until it may ring again; the
    // leave still hides it.
    phone->Command(kScriptMsg_m05_phonestartringing, nullptr);
    Run(phone, 1);
    phone->Command(kScriptMsg_m05_phonestopringing, nullptr);
    Run(phone, 1);
    from = m_pWorld->m_Trace.size();
    SendRef(phone, kScriptMsg_checkinsideenter, N("PhoneZone"));
    phone->Command(kScriptMsg_m05_showphoneaction, nullptr);
    SendRef(phone, kScriptMsg_checkinsideleave, N("PhoneZone"));
    Run(phone, 1);
    EXPECT_EQ(Sends("send SendCommand", from), std::vector<std::string>{hide});
    phone->Command(kScriptMsg_m05_phonecanringagain, nullptr);
    SendRef(phone, kScriptMsg_checkinsideenter, N("PhoneZone"));
    Run(phone, 1);
    EXPECT_EQ(Sends("send SendCommand", from), (std::vector<std::string>{hide, show}));
}

// Sound A ends every 3 s and is started again at the next check; the 13th start times the call
// out at once: the witness is told, the phone may ring again, the last rings are stopped and the
// count is 0. Sound B ends too and is started again, never counted.
TEST_F(M05Controllers, TheThirteenthRingOfTheFirstPhoneTimesTheCallOut)
{
    ZScriptC* phone = NewPhone();
    size_t from = m_pWorld->m_Trace.size();
    phone->Command(kScriptMsg_m05_phonestartringing, nullptr);
    Run(phone, 1);
    ASSERT_EQ(Current(phone), &M05::g_Phone.m_Ringing);
    EXPECT_EQ(Sends("send SendScriptCommand", from),
              (std::vector<std::string>{Send("SendScriptCommand", kScriptMsg_m05_hidephoneaction, Gs(phone)),
                                        Send("SendScriptCommand", kScriptMsg_m05_tkcallswitness, S("Witness"))}));
    // A second start while ringing does not restart it.
    phone->Command(kScriptMsg_m05_phonestartringing, nullptr);
    int startsA = 0, startsB = 0;
    for (int ring = 0; ring < 40 && Current(phone) == &M05::g_Phone.m_Ringing; ++ring) {
        startsA = startsB = 0;
        for (const auto& [sound, geom] : m_Played) {
            startsA += geom == N("PhoneAction");
            startsB += geom == N("SecondPhone");
        }
        if (startsA == 12)
            EXPECT_EQ(Phone(phone)->m_iRingCount, 12);
        const M05::SPhoneVars v = *Phone(phone);
        Stopped(phone, v.m_rRingSoundA);
        if (ring % 2 == 0)
            Stopped(phone, v.m_rRingSoundB);
        Run(phone, 30);
    }
    EXPECT_EQ(Current(phone), &M05::g_Phone.m_State1);
    startsA = startsB = 0;
    for (const auto& [sound, geom] : m_Played) {
        startsA += geom == N("PhoneAction");
        startsB += geom == N("SecondPhone");
    }
    EXPECT_EQ(startsA, 13);
    EXPECT_EQ(startsB, 7);
    EXPECT_EQ(Phone(phone)->m_iRingCount, 0);
    EXPECT_EQ(Phone(phone)->m_bCanRing, 1);
    EXPECT_EQ(From("send SendScriptCommand " + std::to_string(kScriptMsg_m05_tkcallstimeout) + " to " + S("Witness"), from)
                  .size(),
              1u);
    EXPECT_EQ(From("send SendScriptCommand " + std::to_string(kScriptMsg_m05_phonecanringagain), from).size(), 1u);
    // The exit stopped both last sounds; the witness heard of the call once.
    const std::vector<std::string> stops = From("Audio__Stopsound", from);
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(stops[stops.size() - 2], "Audio__Stopsound(" + std::to_string(Phone(phone)->m_rRingSoundA) + ")");
    EXPECT_EQ(From("send SendScriptCommand " + std::to_string(kScriptMsg_m05_tkcallswitness), from).size(), 1u);
}

TEST_F(M05Controllers, StoppingThePhoneStopsOnlyTheSoundsThatPlay)
{
    ZScriptC* phone = NewPhone();
    size_t from = m_pWorld->m_Trace.size();
    phone->Command(kScriptMsg_m05_phonestopringing, nullptr);
    Run(phone, 1);
    EXPECT_TRUE(From("Audio__Stopsound", from).empty());
    EXPECT_EQ(Current(phone), &M05::g_Phone.m_State1);
    phone->Command(kScriptMsg_m05_phonestartringing, nullptr);
    Run(phone, 1);
    const uint32_t a = Phone(phone)->m_rRingSoundA, b = Phone(phone)->m_rRingSoundB;
    Stopped(phone, b);
    from = m_pWorld->m_Trace.size();
    phone->Command(kScriptMsg_m05_phonestopringing, nullptr);
    Run(phone, 1);
    EXPECT_EQ(Current(phone), &M05::g_Phone.m_State1);
    // The handler stops A; the state's exit asks for both (B's handle is 0 by then).
    EXPECT_EQ(From("Audio__Stopsound", from),
              (std::vector<std::string>{"Audio__Stopsound(" + std::to_string(a) + ")",
                                        "Audio__Stopsound(" + std::to_string(a) + ")", "Audio__Stopsound(0)"}));
}

TEST_F(M05Controllers, TheBarbecueBurnsSmallFifteenSecondsAndLargeSixteenThenThirty)
{
    std::vector<uint8_t> b;
    for (uint32_t v : {61u, N("FireSound"), N("Flames")})
        Put(b, v);
    size_t from = m_pWorld->m_Trace.size();
    ZScriptC* bbq = NewScript("Bbq", "m05_m05_bbqcontroller", b);
    ASSERT_EQ(Current(bbq), &M05::g_Bbq.m_BurnedOut);
    const std::string on = Send("SendCommand", kScriptMsg_activate, S("Flames"));
    const std::string off = Send("SendCommand", kScriptMsg_deactivate, S("Flames"));
    EXPECT_EQ(Sends("send SendCommand", from), std::vector<std::string>{off});
    auto timeline = [&](float seconds) {
        std::vector<std::pair<float, std::string>> out;
        const float t0 = m_fNow;
        while (m_fNow < t0 + seconds - 1e-3f) {
            const size_t before = m_pWorld->m_Trace.size();
            Run(bbq, 1);
            for (size_t i = before; i < m_pWorld->m_Trace.size(); ++i) {
                const std::string& l = m_pWorld->m_Trace[i];
                if (l.rfind("send SendCommand", 0) == 0)
                    out.push_back({m_fNow - t0, l.substr(0, l.find(" #"))});
                else if (l.rfind("Audio__", 0) == 0)
                    out.push_back({m_fNow - t0, l.substr(0, l.find('('))});
            }
        }
        return out;
    };
    bbq->Command(kScriptMsg_m05_bbqburnsmall, nullptr);
    auto small = timeline(20.0f);
    ASSERT_EQ(small.size(), 3u);
    EXPECT_EQ(small[0].second, on);
    EXPECT_EQ(small[1].second, off);  // the state's exit
    EXPECT_NEAR(small[1].first - small[0].first, 15.0f, 0.15f);
    EXPECT_EQ(small[2].second, off);  // the burnt-out state's entry
    bbq->Command(kScriptMsg_m05_bbqburnlarge, nullptr);
    auto large = timeline(50.0f);
    ASSERT_EQ(large.size(), 6u);
    EXPECT_EQ(large[0].second, Send("SendCommand", kScriptMsg_evm05_bbqfire, std::to_string(kLevelGeom)));
    EXPECT_EQ(large[1].second, "Audio__Playsound3D");
    EXPECT_EQ(large[2].second, "Audio__Stopsound");
    EXPECT_NEAR(large[2].first - large[1].first, 16.0f, 0.15f);
    EXPECT_EQ(large[3].second, on);
    EXPECT_EQ(large[4].second, off);
    EXPECT_NEAR(large[4].first - large[3].first, 30.0f, 0.15f);
    EXPECT_EQ(Current(bbq), &M05::g_Bbq.m_BurnedOut);
    // A new burn during a burn starts the new state from its beginning.
    bbq->Command(kScriptMsg_m05_bbqburnlarge, nullptr);
    Run(bbq, 50);
    bbq->Command(kScriptMsg_m05_bbqburnsmall, nullptr);
    auto restart = timeline(16.0f);
    ASSERT_GE(restart.size(), 2u);
    EXPECT_EQ(restart[0].second, off);  // the large fire's exit
    EXPECT_EQ(restart[1].second, on);
    EXPECT_EQ(reinterpret_cast<M05::SBbqVars*>(Root(bbq)->m_pInstanceVars)->m_rFireSoundHandle, 0u);
}

class M05Backup : public M05Controllers {
protected:
    ZScriptC* NewBackup()
    {
        std::vector<uint8_t> b;
        for (const char* n : {"LookAt", "Subject", "CarA", "PathA", "CarB", "PathB", "GateA", "GateB"})
            Put(b, N(n));
        return NewScript("Backup", "m05_m05_backupcontroller", b);
    }
    std::string Follow(const char* path)
    {
        SCarFollowPathMsg m = {N(path), 2.0f, 0, 0};
        char hash[16];
        std::snprintf(hash, sizeof hash, "#%08x", ScriptPayloadHash(&m, sizeof m));
        return Send("SendCommand", kScriptMsg_car_follow_path, path == std::string("PathA") ? S("CarA") : S("CarB")) +
               " " + hash;
    }
};

// The cars hidden at the start and shown at the call; the gates and car A at 10 s with the info
// line and the camera, car B at 13 s, the gates closed at 23 s and the camera ended on leaving. A
// second call during the arrival ends the first camera and starts over.
TEST_F(M05Backup, TheBackupArrivesAtTenThirteenAndTwentyThreeSecondsAndACallRestartsIt)
{
    size_t from = m_pWorld->m_Trace.size();
    ZScriptC* backup = NewBackup();
    ASSERT_EQ(Current(backup), &M05::g_Backup.m_State1);
    EXPECT_EQ(From("Silevelcontrol__Showonmap", from),
              (std::vector<std::string>{"Silevelcontrol__Showonmap(" + S("CarA") + ", 0)",
                                        "Silevelcontrol__Showonmap(" + S("CarB") + ", 0)"}));
    auto arrival = [&](float seconds) {
        std::vector<std::pair<float, std::string>> out;
        const float t0 = m_fNow;
        while (m_fNow < t0 + seconds - 1e-3f) {
            const size_t before = m_pWorld->m_Trace.size();
            Run(backup, 1);
            for (size_t i = before; i < m_pWorld->m_Trace.size(); ++i) {
                const std::string& l = m_pWorld->m_Trace[i];
                if (l.rfind("send SendCommand", 0) == 0 || l.rfind("Silevelcontrol__", 0) == 0 ||
                    l.rfind("Tk3Gui__", 0) == 0)
                    out.push_back({m_fNow - t0, l});
            }
        }
        return out;
    };
    backup->Command(kScriptMsg_m05_callforsupport, nullptr);
    auto got = arrival(25.0f);
    const std::string open = " #", a = S("GateA"), b = S("GateB");
    std::vector<std::string> lines;
    for (auto& [t, l] : got)
        lines.push_back(l.rfind("send ", 0) == 0 && l.find("2356") == std::string::npos ? l.substr(0, l.find(" #")) : l);
    const std::vector<std::string> want = {"Silevelcontrol__Showonmap(" + S("CarA") + ", 1)",
                                           "Silevelcontrol__Showonmap(" + S("CarB") + ", 1)",
                                           Send("SendCommand", kScriptMsg_dooropen, a),
                                           Send("SendCommand", kScriptMsg_dooropen, b),
                                           Follow("PathA"),
                                           "Tk3Gui__Displaypipinfo(\"/M05/Info/BackupArrives\")",
                                           "Silevelcontrol__Starteventcameralookatgeom(" + S("Subject") + ", " +
                                               S("LookAt") + ", 0) -> 501",
                                           Follow("PathB"),
                                           Send("SendCommand", kScriptMsg_doorforceclose, a),
                                           Send("SendCommand", kScriptMsg_doorforceclose, b),
                                           "Silevelcontrol__Endeventcamera(501)"};
    ASSERT_EQ(lines, want);
    EXPECT_NEAR(got[0].first, 0.1f, 0.11f);
    EXPECT_NEAR(got[2].first - got[0].first, 10.0f, 0.15f);
    EXPECT_NEAR(got[7].first - got[2].first, 3.0f, 0.15f);
    EXPECT_NEAR(got[8].first - got[7].first, 10.0f, 0.15f);
    EXPECT_EQ(Current(backup), &M05::g_Backup.m_State1);
    // A restart 12 s into a second arrival (after its camera started): the camera ends, the
    // arrival begins again from its 10 s wait.
    backup->Command(kScriptMsg_m05_callforsupport, nullptr);
    arrival(12.0f);
    backup->Command(kScriptMsg_m05_callforsupport, nullptr);
    got = arrival(25.0f);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].second, "Silevelcontrol__Endeventcamera(502)");
    EXPECT_EQ(got[1].second, "Silevelcontrol__Showonmap(" + S("CarA") + ", 1)");
    EXPECT_EQ(got[3].second.substr(0, got[3].second.find(" #")), Send("SendCommand", kScriptMsg_dooropen, a));
    EXPECT_NEAR(got[3].first - got[0].first, 10.0f, 0.15f);
    EXPECT_EQ(Current(backup), &M05::g_Backup.m_State1);
}

// The stop reaches each car's script, which stops its own geom; a car geom without the car's
// script gets no call (one log line) and the controller goes on.
TEST_F(M05Backup, StopCarsStopsEachCarThroughItsCarScript)
{
    std::vector<uint8_t> carProps;
    Put(carProps, 5);
    Put(carProps, 77);
    ZScriptC* carA = NewScript("CarA", "alllevels_vehicles_car", carProps);
    m_Named["CarA"] = static_cast<uint32_t>(Root(carA)->m_rGeom);
    ZScriptC* backup = NewBackup();
    size_t from = m_pWorld->m_Trace.size();
    backup->Command(kScriptMsg_m05_stopcars, nullptr);
    Run(backup, 2);
    EXPECT_EQ(From("Zcar__Stop", from), std::vector<std::string>{"Zcar__Stop(" + S("CarA") + ", 0)"});
    EXPECT_EQ(Current(backup), &M05::g_Backup.m_State1);
    ZScriptC* carB = NewScript("CarB", "alllevels_vehicles_car", carProps);
    m_Named["CarB"] = static_cast<uint32_t>(Root(carB)->m_rGeom);
    backup = NewBackup();
    from = m_pWorld->m_Trace.size();
    backup->Command(kScriptMsg_m05_stopcars, nullptr);
    Run(backup, 2);
    EXPECT_EQ(From("Zcar__Stop", from), (std::vector<std::string>{"Zcar__Stop(" + S("CarA") + ", 0)",
                                                                  "Zcar__Stop(" + S("CarB") + ", 0)"}));
}

}  // namespace

namespace {

// Saved with the level control's counters at their ends (-128 and 127), the phone mid-ring (five
// rings counted), the backup controller mid-arrival over cars without scripts and two guards
// whose shared table holds a stale and a repeated body: the load brings back the counters, the
// ring count, the arrival's camera and the guards' statics, and the arrival goes on from its
// place. The script-save fuzz target's seed of its M05 road (first byte 24).
TEST_F(M05Backup, ASaveWithCountersAtTheirEndsAndAPhoneMidRingLoadsAndRunsOn)
{
    std::vector<uint8_t> lc;
    for (int i = 0; i < M05::kLevelcontrolImports; ++i)
        Put(lc, N(("Lc" + std::to_string(i)).c_str()));
    m_pWorld->Word("Tk3Weapon__Emptyweapon", 0);
    ZScriptC* control = NewScript("Control", "m05_m05_levelcontrol", lc);
    auto* v = reinterpret_cast<M05::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    v->m_iBbqFluidCount = -128;
    v->m_iPantiesFluidCount = 127;
    v->m_bWitnessDead = 1;
    ZScriptC* phone = NewPhone();
    phone->Command(kScriptMsg_m05_phonestartringing, nullptr);
    Run(phone, 1);
    for (int ring = 0; ring < 4; ++ring) {
        Stopped(phone, Phone(phone)->m_rRingSoundA);
        Run(phone, 30);
    }
    ASSERT_EQ(Phone(phone)->m_iRingCount, 5);
    ZScriptC* backup = NewBackup();
    backup->Command(kScriptMsg_m05_callforsupport, nullptr);
    Run(backup, 110);
    ASSERT_EQ(Current(backup), &M05::g_Backup.m_Arrives);
    const uint32_t camera = reinterpret_cast<M05::SArrivalVars*>(Root(backup)->m_pStateVars)->m_lCamera;
    ASSERT_NE(camera, 0u);
    // Two guards, their shared table holding a repeated and a stale body, the dog flag set with
    // nobody running to the dog.
    ZScriptC* guardA = NewScript("GuardA", "m05_m05_guard", ZeroProperties(&M05::g_Guard.m_Class), 4);
    ZScriptC* guardB = NewScript("GuardB", "m05_m05_guard", ZeroProperties(&M05::g_Guard.m_Class), 4);
    M05::SGuardClassStatics& statics = M05::GuardStatics();
    statics.savedRegisteredActors[0] = N("Body");
    statics.savedRegisteredActors[1] = N("Body");
    statics.savedRegisteredActors[2] = 0xDEADBEEFu;
    statics.savedGuardRunningToDog = 1;
    const std::string saved = kvntest::ScriptSaveBytes({control, phone, backup, guardA, guardB});
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m05_countersringarrival", '\x18', saved);
    // The game goes on, then the load.
    v->m_iBbqFluidCount = 3;
    Stopped(phone, Phone(phone)->m_rRingSoundA);
    Run(phone, 30);
    Run(backup, 40);
    statics.savedRegisteredActors[2] = 0;
    statics.savedGuardRunningToDog = 0;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {control, phone, backup, guardA, guardB}));
    EXPECT_EQ(statics.savedRegisteredActors[1], N("Body"));
    EXPECT_EQ(statics.savedRegisteredActors[2], 0xDEADBEEFu);
    EXPECT_EQ(statics.savedGuardRunningToDog, 1);
    v = reinterpret_cast<M05::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    EXPECT_EQ(v->m_iBbqFluidCount, -128);
    EXPECT_EQ(v->m_iPantiesFluidCount, 127);
    EXPECT_EQ(v->m_bWitnessDead, 1);
    EXPECT_EQ(Phone(phone)->m_iRingCount, 5);
    EXPECT_EQ(Current(phone), &M05::g_Phone.m_Ringing);
    EXPECT_EQ(Current(backup), &M05::g_Backup.m_Arrives);
    EXPECT_EQ(reinterpret_cast<M05::SArrivalVars*>(Root(backup)->m_pStateVars)->m_lCamera, camera);
    // A put-down below -128 wraps as the 8-bit counter does; the arrival ends, ending its camera.
    const size_t from = m_pWorld->m_Trace.size();
    uint64_t watch[2] = {v->m_rBbqFluidA, 1};
    control->Command(kScriptMsg_itemwatch, watch);
    EXPECT_EQ(v->m_iBbqFluidCount, 127);
    for (int i = 0; i < 200 && Current(backup) != &M05::g_Backup.m_State1; ++i)
        Run(backup, 1);
    EXPECT_EQ(Current(backup), &M05::g_Backup.m_State1);
    EXPECT_EQ(From("Silevelcontrol__Endeventcamera(" + std::to_string(camera) + ")", from).size(), 1u);
}

}  // namespace
