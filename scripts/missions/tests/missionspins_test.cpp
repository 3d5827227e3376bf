// No instance of a level module spins: the HIDEOUT, M00, M01, M03, M04, M08, M09, M12 and M13 modules' instances (the
// level controls, one of them in its briefing, the canary, happy rats sent, unsent, frightened
// and dead, M01's cellist, son, agent and star, M08's kitchen, staff and boss, M09's control, bell
// and guests, M13's control, chair and men, journalist, priest and driver, and every class still in
// its least form) run one run
// a frame for 600 frames
// with a third of the animation paths they ask for missing, every sound and line failing to
// start and moves that take no time. Each of the three thirds of the paths (by the order in
// which they are first asked for) is missing in one run, so every path is missing in one; a
// fourth run has every path missing (the canary's clips all failing at once).
#include "scripts/missions/hideout/hideoutmodule.h"
#include "scripts/missions/m00/m00module.h"
#include "scripts/missions/m01/m01module.h"
#include "scripts/missions/m08/m08module.h"
#include "scripts/missions/m04/m04module.h"
#include "scripts/missions/m03/m03module.h"
#include "scripts/missions/m09/m09characters.h"
#include "scripts/missions/m12/m12module.h"
#include "scripts/missions/m13/m13module.h"
#include "scripts/missions/missionframe.h"

#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/script/scriptcall.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionbench.h"
#include "tests/support/spindetector.h"

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The rows through which a script starts a sound or a line, and asks whether a line plays.
constexpr const char* kSoundRows[] = {
    "Ztk3Actor__Playactorspeech",   "Ztk3Actor__Playresourceasspeech", "Ztk3Actor__Playlocaleresourceasspeech",
    "Ztk3Actor__Playrandomlocaleresourceasspeech", "Ztk3Actor__Isspeechplaying", "Audio__Playsound2D",
    "Audio__Playsound3D", "Audio__Playlocaleresource2D"};

// The parameter: the third of the paths that is missing (0, 1, 2), or every path.
constexpr int kEveryPath = 3;

class MissionSpinBench : public kvntest::MissionBench, public ::testing::WithParamInterface<int> {
protected:
    explicit MissionSpinBench(const char* level) : MissionBench(level) {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        const int third = GetParam();
        // A third of the paths, by the order of their first look-up, is missing.
        m_pWorld->Function("Zlink__Getanim", [this, third](ScriptCall* c) {
            const char* text = reinterpret_cast<const char*>(c->m_aWords[1]);
            const std::string path = text ? text : "";
            m_Resolved.push_back(path);
            const auto [at, fresh] = m_Order.emplace(path, m_Order.size());
            (void)fresh;
            const bool missing = third == kEveryPath || at->second % 3 == static_cast<size_t>(third);
            const uint32_t id = missing ? 0u : AnimId(path);
            (missing ? m_MissingPaths : m_FoundPaths).insert(path);
            if (id)
                kvntest::g_DogNotes.m_Paths[static_cast<int16_t>(id)] = path;
            c->m_lWordResult = id;
        });
        for (const char* row : kSoundRows)
            m_pWorld->Word(row, 0);
        // Walks, runs and clips take no time of their own: only the frames move the clock.
        kvntest::g_DogNotes.m_fMoveSeconds = 0.0f;
        kvntest::g_DogNotes.m_fAnimSeconds = 0.0f;
        m_pWorld->Word("Zactor__Copytoref", 1);
    }

    // The turn of `s` in the frame, as the scheduler gives it: the frame's time moved on and the
    // sleepers due woken (before the first of `all`), the animations of its own that ended, then
    // one run if its thread waits for a turn, filed by what the run left, as after a scheduled
    // run. A stopped or sleeping thread is not run.
    void SpinFrame(const std::vector<ZScriptC*>& all, ZScriptC* s)
    {
        ZScheduledUpdate* scheduler = m_pDb->GetEventScheduler();
        if (s == all.front()) {
            m_fNow += 0.1f;
            m_pSys->SetTime(static_cast<int32_t>(m_fNow * 1024.0f + 0.5f));
            m_pSys->m_fDeltaFrameTime = 0.1f;
            scheduler->WakeNextFrameThreads();
            scheduler->WakeSleepingThreads(m_pSys->m_FrameTime.secs);
        }
        if (!s->m_pInfo)
            return;  // ended (a dead rat after its clip)
        std::vector<std::pair<uint32_t, uint32_t>> ends;
        ends.swap(m_Ends);
        for (const auto& [geom, handle] : ends) {
            if (Root(s) && Root(s)->m_rGeom == geom) {
                int32_t id = static_cast<int32_t>(handle);
                s->Command(kScriptMsg_lnkanimend, &id);
            } else {
                m_Ends.push_back({geom, handle});
            }
        }
        ZScheduledEvent* thread = s->m_pScheduled;
        if (!s->m_pInfo || !thread || !thread->WaitsForTurn())
            return;
        const int priority = static_cast<int>(thread->GetPriority());
        thread->m_lFlags |= ZScheduledEvent::kRunning;
        ++m_Runs[s];
        s->SchedUpdate();
        thread->m_lFlags &= ~ZScheduledEvent::kRunning;
        scheduler->FileAfterTurn(thread, priority);
    }
    // Counts the spins of `all` over `frames` frames on a clock that reads one cycle a read;
    // `who` names the spinners with their first frame.
    int Spins(const std::vector<ZScriptC*>& all, int frames, std::string* who)
    {
        EXPECT_EQ(g_pSysInterface, m_pSys);
        const uint64_t perRead = m_pSys->m_lCyclesPerRead;
        m_pSys->m_lCyclesPerRead = 1;
        std::map<ZScriptC*, int> spinners;
        const int spins = kvntest::CountSpins(
            *m_pWorld, all, frames, [this, &all](ZScriptC* s) { SpinFrame(all, s); }, m_pSys, &spinners);
        m_pSys->m_lCyclesPerRead = perRead;
        for (const auto& [s, frame] : spinners)
            *who += std::string(s->m_pClass ? s->m_pClass->m_pName : "?") + " from frame " + std::to_string(frame) + "; ";
        return spins;
    }
    // What the runs asked: a third of the distinct paths missing, the rest found.
    void ExpectAThirdMissing() const
    {
        ASSERT_GE(m_Order.size(), 3u);
        if (GetParam() == kEveryPath) {
            EXPECT_TRUE(m_FoundPaths.empty());
            return;
        }
        EXPECT_EQ(m_MissingPaths.size() + m_FoundPaths.size(), m_Order.size());
        EXPECT_GE(m_MissingPaths.size(), m_Order.size() / 3);
        EXPECT_LE(m_MissingPaths.size(), (m_Order.size() + 2) / 3);
    }
    // An instance of `c` with zero property bytes but the last `own` words.
    ZScriptC* NewWithLastWords(const char* name, const _SCRIPTCREATOR& c, const std::vector<uint32_t>& own)
    {
        std::vector<uint8_t> b = ZeroProperties(&c);
        if (!own.empty())
            std::memcpy(b.data() + b.size() - own.size() * 4, own.data(), own.size() * 4);
        return NewScript(name, Lower(c.m_pName).c_str(), b, 3);
    }
    static std::string Lower(const char* name)
    {
        std::string out = name;
        for (char& ch : out)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    }

    std::map<ZScriptC*, int> m_Runs;  // the runs each instance was given
    std::map<std::string, size_t> m_Order;
    std::set<std::string> m_MissingPaths, m_FoundPaths;
};

class HideoutSpins : public MissionSpinBench {
protected:
    HideoutSpins() : MissionSpinBench("Hideout.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        Stub(::Hideout::Library().m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        m_pWorld->Word("Silevelcontrol__Missioncompleted", 0);
        m_pWorld->Word("Holevelcontrol__Checkcustomweaponstate", 0);
        m_pWorld->Word("Holevelcontrol__Showhappysubtitle", 0);
        m_pWorld->Word("Holevelcontrol__Hideoutcheckitem", 1);
    }
    // A happy rat patrolling the waypoint list 703.
    ZScriptC* NewRat(const char* name, uint32_t happyPlace)
    {
        std::vector<uint8_t> b(10, 0);
        Put(b, 703);
        Put(b, happyPlace);
        return NewScript(name, "hideout_hideout_happyrat", b, 3);
    }
};

class M00Spins : public MissionSpinBench {
protected:
    M00Spins() : MissionSpinBench("M00.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Missioncompleted", "Audio__Setnotifytarget", "Zlist__Sendeventtolist",
                                "Zgeom__Makeactive", "Zgeom__Makeinactive", "Physics__Setvelocity"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4242);
    }
    ZScriptC* NewControl(const char* name)
    {
        std::vector<uint8_t> b;
        for (const char* geom : {"SwingKing", "Lawyer", "GateGuard", "Crate"})
            Put(b, Ref(geom));
        Put(b, 801);
        Put(b, Ref("Wall"));
        Put(b, Ref("Rubble"));
        Put(b, 802);
        return NewScript(name, "m00_m00_levelcontrol", b);
    }
};

class M01Spins : public MissionSpinBench {
protected:
    M01Spins() : MissionSpinBench("M01.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Remove_Existing_Eventcam", "Zlist__Sendeventtolist",
                                "Item__Sliprighthanditem", "Item__Sliplefthanditem", "Item__Setforceunpickablebytk",
                                "Zgeom__Copyobjectposdir", "Pathfollower__Setexternalwaypointlist"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4242);
    }
    // A character of `cls` with the base's zero values and then `refs`.
    ZScriptC* NewCharacter(const char* name, const _SCRIPTCREATOR* c, const std::vector<uint32_t>& refs)
    {
        size_t n = 0;
        while ((c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)) - 4 * refs.size(), 0);
        for (uint32_t r : refs)
            Put(b, r);
        return NewScript(name, Lower(c->m_pName).c_str(), b);
    }
};

class M08Spins : public MissionSpinBench {
protected:
    M08Spins() : MissionSpinBench("M08.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective", "Osd__Addtickoffmark",
                                "Silevelcontrol__Changeobjectivetext", "Item__Setvisibletonpcs", "Item__Hideitem",
                                "Ztk3Actor__Setweapontemplate", "Ztk3Actor__Setammoinweapon", "Ztk3Actor__Dress",
                                "Guardquartercontroller__Initializeweaponstorage", "Guardquartercontroller__Registeractor"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Zgeom__Getcontroller", 600);
    }
    // An instance of `c` with zero property bytes but the last `own` words.
    ZScriptC* New(const char* name, const _SCRIPTCREATOR& c, const std::vector<uint32_t>& own, size_t gunAt = 0)
    {
        size_t n = 0;
        while ((c.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c.m_pProperties, n)), 0);
        if (!own.empty())
            std::memcpy(b.data() + b.size() - own.size() * 4, own.data(), own.size() * 4);
        if (gunAt) {
            const uint32_t gun = Ref("Gun");
            std::memcpy(b.data() + gunAt, &gun, 4);
        }
        return NewScript(name, Lower(c.m_pName).c_str(), b);
    }
};

class M04Spins : public MissionSpinBench {
protected:
    M04Spins() : MissionSpinBench("M04.ps2") {}
    static std::vector<uint8_t> Zeroes(const _SCRIPTCREATOR* c)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
    }
};

class M03Spins : public MissionSpinBench {
protected:
    M03Spins() : MissionSpinBench("M03.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Zgeom__Makeinactive", "Actorcommunication__Sendeventtoactorsinbox",
                                "Scene__Setnoiselevel", "Audio__Stopsound"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4242);
        m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 501);
    }
};

class M09Spins : public MissionSpinBench {
protected:
    M09Spins() : MissionSpinBench("M09.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Completeobjectivenotickoffmark", "Zlist__Sendeventtolist",
                                "Tk3Gui__Displaypipinfo", "Ztk3Actor__Setweapontemplate", "Ztk3Actor__Setammoinweapon",
                                "Guardquartercontroller__Initializeweaponstorage",
                                "Guardquartercontroller__Registeractor"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
    }
    // An instance of `c` with zero property bytes but the last `own` words.
    ZScriptC* New(const char* name, const _SCRIPTCREATOR& c, const std::vector<uint32_t>& own)
    {
        size_t n = 0;
        while ((c.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c.m_pProperties, n)), 0);
        if (!own.empty())
            std::memcpy(b.data() + b.size() - own.size() * 4, own.data(), own.size() * 4);
        return NewScript(name, Lower(c.m_pName).c_str(), b, 3);
    }
};

TEST_P(HideoutSpins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    m_Lists[700] = {11, 12, 13};
    m_Lists[701] = {21};
    m_Lists[703] = {Ref("W1"), Ref("W2"), Ref("W3")};
    std::vector<uint8_t> lists;
    Put(lists, 700);
    Put(lists, 701);
    ZScriptC* control = NewScript("Control", "hideout_hideout_levelcontrol", lists);
    std::vector<uint8_t> bird = BirdBytes(kvntest::SBirdProps{});
    Put(bird, Ref("Perch"));
    ZScriptC* canary = NewScript("Canary", "hideout_hideout_canary", bird);
    const uint32_t place = Ref("HappyPlace");
    ZScriptC* patrolling = NewRat("Patrolling", place);
    ZScriptC* sent = NewRat("Sent", place);
    ZScriptC* sentDead = NewRat("SentDead", place);
    ZScriptC* frightened = NewRat("Frightened", place);
    ZScriptC* dead = NewRat("Dead", place);
    sent->Command(kScriptMsg_ho_happyfunness, nullptr);
    sentDead->Command(kScriptMsg_ho_happyfunness, nullptr);
    uint64_t hit[16] = {};
    sentDead->Command(kScriptMsg_actordead, hit);
    dead->Command(kScriptMsg_actordead, hit);
    PerceptionRecord shot{};
    shot.m_lKind = HeardShot;
    shot.m_lLevel = 4;
    shot.m_rSource = Ref("Shooter");
    Perceive(frightened, shot);
    const std::vector<ZScriptC*> all = {control, canary, patrolling, sent, sentDead, frightened, dead};
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    ExpectAThirdMissing();
    // The checks mean something only where the loops ran: the canary and the patrolling rat on
    // every frame, the frightened one on nearly every frame.
    EXPECT_EQ(m_Runs[canary], 600);
    EXPECT_EQ(m_Runs[patrolling], 600);
    EXPECT_GE(m_Runs[frightened], 500);
    EXPECT_EQ(Current(canary), &::Hideout::g_Canary.m_IdleOnPerch);
    EXPECT_EQ(Current(sent), &::Hideout::g_Happyrat.m_RunToHappyPlace);
}

TEST_P(M00Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    ZScriptC* idle = NewControl("Control");
    ZScriptC* briefing = NewControl("BriefingControl");
    uint64_t enter[2] = {Ref("Tesker"), Ref("Zone")};
    briefing->Command(kScriptMsg_checkinsideenter, enter);
    std::vector<ZScriptC*> all = {idle, briefing};
    for (int i = 0; i < M00::kM00LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &M00::g_aLeastForms[i].m_Class;
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        const std::vector<uint8_t> props(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
        all.push_back(NewScript(("Form" + std::to_string(i)).c_str(), Lower(c->m_pName).c_str(), props));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    // The briefing's lines never started: each part counted as ended at its next check, and the
    // state was left once the fourth had started. Every least form stays stopped.
    EXPECT_EQ(Current(briefing), &M00::g_Levelcontrol.m_Idle);
    EXPECT_EQ(m_pWorld->Count("Audio__Playlocaleresource2D"), 4);
    for (size_t i = 2; i < all.size(); ++i)
        EXPECT_EQ(all[i]->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped) << all[i]->m_pClass->m_pName;
}

// M01: the level control, the cellist sent to his table, the son and the agent meeting, the star
// told that her agent leaves, and every class still in its least form.
TEST_P(M01Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    std::vector<uint8_t> refs;
    for (const char* geom : {"Don", "Son", "Agent"})
        Put(refs, Ref(geom));
    Put(refs, 801);
    Put(refs, Ref("Outro"));
    std::vector<ZScriptC*> all = {NewScript("Control", "m01_m01_levelcontrol", refs)};
    ZScriptC* don = NewCharacter("Don", &M01::g_Donchilean.m_Class,
                                 {802, Ref("Cello"), Ref("Bow"), Ref("CelloPlace"), Ref("BowPlace"), Ref("Table"), 0,
                                  Ref("Music")});
    ZScriptC* son = NewCharacter("Son", &M01::g_Donchileanson.m_Class,
                                 {Ref("Agent"), Ref("AgentWaypoint"), Ref("Meeting"), Ref("Coke"), Ref("Loop"),
                                  Ref("LabA"), Ref("LabB"), Ref("Chat"), Ref("Control"), Ref("Look"), Ref("Lace")});
    ZScriptC* agent = NewCharacter("Agent", &M01::g_Moviestaragent.m_Class,
                                   {Ref("Star"), Ref("Son"), Ref("Meeting"), Ref("Drugs"), Ref("Wait")});
    ZScriptC* star = NewCharacter("Star", &M01::g_Moviestar.m_Class, {803, Ref("Boss"), Ref("StarWait")});
    for (ZScriptC* s : {don, son, agent, star}) {
        ASSERT_NE(s->m_pInfo, nullptr);
        all.push_back(s);
    }
    uint64_t notify[2] = {Ref("Notifier") | (uint64_t{1} << 32), 0};
    don->Command(kScriptMsg_waypointnotify, notify);
    agent->Command(kScriptMsg_checkinsideenter, nullptr);
    star->Command(kScriptMsg_m01_agentisleaving, nullptr);
    for (int i = 0; i < M01::kM01LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &M01::g_aLeastForms[i].m_Class;
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        const std::vector<uint8_t> props(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
        all.push_back(NewScript(("Form" + std::to_string(i)).c_str(), Lower(c->m_pName).c_str(), props));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    for (ZScriptC* s : {don, son, agent, star})
        EXPECT_GT(m_Runs[s], 100) << s->m_pClass->m_pName;
}

INSTANTIATE_TEST_SUITE_P(MissingPaths, M01Spins, ::testing::Values(0, 1, 2, kEveryPath));
// M08: the level control, the kitchen, the elevator man, the hall waiter told to stay, the VIP
// waiter on her round with her clothes gone at her first dressing, the boss on his path and at
// his door search, and every class still in its least form.
TEST_P(M08Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    m_Lists[901] = {Ref("Round1"), Ref("Round2")};
    std::vector<ZScriptC*> all;
    std::vector<uint32_t> control(18, 0);
    all.push_back(New("Control", M08::g_Levelcontrol.m_Class, control));
    all.push_back(New("Kitchen", M08::g_Foodcycle.m_Class, {902, 903, 1, 2, 3, 4, 5}));
    all.push_back(New("Elevatorman", M08::g_Elevatorguy.m_Class, {Ref("Wait"), Ref("Lift"), Ref("LiftAction")}));
    ZScriptC* boss = New("Boss", M08::g_Boatboss.m_Class,
                         {0, 0, 0, 0, Ref("SpankSpot"), 6, 7, 1, 2, Ref("Door"), Ref("DoorSpot"), 0, 0, 0, Ref("Growl"),
                          Ref("WaitSpot"), Ref("Toilet"), Ref("Search"), Ref("Face"), 20, 21},
                         19);
    ZScriptC* hall = New("Hallwaiter", M08::g_Hallwaiter.m_Class, {Root(boss)->m_rGeom});
    ZScriptC* vip = New("Vipwaiter", M08::g_Vipwaiter.m_Class,
                        {Ref("Shower"), Ref("Change"), Root(boss)->m_rGeom, Ref("Salute"), 901, Ref("Giggle")});
    all.insert(all.end(), {boss, hall, vip});
    hall->Command(kScriptMsg_m08_staythereillspankyou, nullptr);
    vip->Command(kScriptMsg_m08_comeandsaluteme, nullptr);
    m_pWorld->Word("Silevelcontrol__Isdooropen", 1);
    uint32_t notify[4] = {Ref("PathPoint"), 4, 0, 0};
    boss->Command(kScriptMsg_waypointnotify, notify);
    for (int i = 0; i < M08::kM08LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &M08::g_aLeastForms[i].m_Class;
        all.push_back(New(("Form" + std::to_string(i)).c_str(), *c, {}));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    // The checks mean something only where the loops ran: the people on every frame.
    for (ZScriptC* s : {all[2], boss, hall, vip})
        EXPECT_EQ(m_Runs[s], 600) << s->m_pClass->m_pName;
    for (size_t i = 6; i < all.size(); ++i)
        EXPECT_EQ(all[i]->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped) << all[i]->m_pClass->m_pName;
}

INSTANTIATE_TEST_SUITE_P(MissingPaths, HideoutSpins, ::testing::Values(0, 1, 2, kEveryPath));
INSTANTIATE_TEST_SUITE_P(MissingPaths, M00Spins, ::testing::Values(0, 1, 2, kEveryPath));
INSTANTIATE_TEST_SUITE_P(MissingPaths, M08Spins, ::testing::Values(0, 1, 2, kEveryPath));

// M04: its level control, the coffee machine and point, three civilians (each switch set in one
// of them) idling as the library's civilians do, and every class still in its least form.
TEST_P(M04Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    std::vector<ZScriptC*> all = {NewScript("Control", "m04_m04_levelcontrol", {}),
                                  NewScript("Machine", "m04_m04_coffeemachinecontroller", {})};
    std::vector<uint8_t> point;
    for (const char* geom : {"Cup", "CupPlace", "Machine"})
        Put(point, Ref(geom));
    all.push_back(NewScript("Point", "m04_useable_drinkcoffeeandrefill", point));
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> props = Zeroes(&::M04::g_Civilian.m_Class);
        props[props.size() - 4 + static_cast<size_t>(i)] = 1;
        all.push_back(NewScript(("Civilian" + std::to_string(i)).c_str(), "m04_m04_civilian", props, 3));
        ASSERT_NE(all.back()->m_pInfo, nullptr);
    }
    for (int i = 0; i < ::M04::kM04LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &::M04::g_aLeastForms[i].m_Class;
        all.push_back(NewScript(("Form" + std::to_string(i)).c_str(), Lower(c->m_pName).c_str(), Zeroes(c)));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    EXPECT_EQ(Current(all[0]), &::M04::g_Levelcontrol.m_State1);
    EXPECT_EQ(Current(all[1]), &::M04::g_Coffeemachine.m_State1);
    EXPECT_EQ(Current(all[2]), &::M04::g_Coffeepoint.m_State1);
}

INSTANTIATE_TEST_SUITE_P(MissingPaths, M04Spins, ::testing::Values(0, 1, 2, kEveryPath));

// M03: the level control idle and in its chandelier alarm, the stage controller through a
// performance whose music never starts (the 15-s deadline, the leave) and back to its wait, the
// deaf-maker, the physics object, and every class still in its least form (started as its base).
TEST_P(M03Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    std::vector<uint8_t> lc;
    for (int i = 0; i < 8; ++i)
        Put(lc, Ref(("Lc" + std::to_string(i)).c_str()));
    ZScriptC* idle = NewScript("Control", "m03_m03_levelcontrol", lc);
    ZScriptC* alarm = NewScript("AlarmControl", "m03_m03_levelcontrol", lc);
    alarm->Command(kScriptMsg_evm03_chanderlerblownup, nullptr);
    std::vector<uint8_t> stage;
    std::vector<uint32_t> performers;
    for (int i = 0; i < 6; ++i)
        performers.push_back(Ref(("Performer" + std::to_string(i)).c_str()));
    const uint32_t box = Ref("StageBox");
    for (uint32_t r : performers)
        Put(stage, r);
    for (uint32_t w : {Ref("Secretary"), box, 501u, 505u, 506u, Ref("Deaf"), 801u, 0u, 802u})
        Put(stage, w);
    ZScriptC* controller = NewScript("Stage", "m03_m03_stagecontroller", stage);
    uint64_t enter[2] = {box, 0};
    controller->Command(kScriptMsg_checkinsideenter, enter);
    for (uint32_t r : performers) {
        uint64_t who[2] = {r, 0};
        controller->Command(kScriptMsg_evm03_actorarrived, who);
    }
    std::vector<uint8_t> deafProps, physicsProps;
    Put(deafProps, 803);
    for (const char* n : {"Anchor", "Sandbag", "Crate"})
        Put(physicsProps, Ref(n));
    std::vector<ZScriptC*> all = {idle, alarm, controller, NewScript("Deaf", "m03_m03_stagecontrollerdeaf", deafProps),
                                  NewScript("Physics", "m03_m03_physics", physicsProps)};
    for (int i = 0; i < M03::kM03LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &M03::g_apLeastForms[i]->m_Class;
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        const std::vector<uint8_t> props(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
        all.push_back(NewScript(("Form" + std::to_string(i)).c_str(), Lower(c->m_pName).c_str(), props));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    EXPECT_EQ(Current(alarm), &M03::g_Levelcontrol.m_Idle);
    EXPECT_EQ(Current(controller), &M03::g_Stagecontroller.m_ActorsLeaveStage);
    EXPECT_EQ(m_pWorld->Count("Audio__Stopsound"), 1);
    // The least forms start as their bases do: none has ended.
    for (size_t i = 5; i < all.size(); ++i)
        EXPECT_NE(Current(all[i]), nullptr) << all[i]->m_pClass->m_pName;
}

INSTANTIATE_TEST_SUITE_P(MissingPaths, M03Spins, ::testing::Values(0, 1, 2, kEveryPath));

// M09: the level control in its ceremony, the wedding bell ringing, guests sent to their spot,
// cheering, idling at a use point and in a couple chat, and every class still in its least form.
TEST_P(M09Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    std::vector<ZScriptC*> all;
    ZScriptC* control = New("Control", M09::g_Levelcontrol.m_Class, std::vector<uint32_t>(19, 0));
    m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Root(control)->m_rGeom);
    for (unsigned short id : {kScriptMsg_m09_blackwiddowarrived, kScriptMsg_m09_crapganggroomarrived,
                              kScriptMsg_m09_priestarrived})
        control->Command(id, nullptr);
    ZScriptC* bell = New("Bell", M09::g_Weddingbell.m_Class, {700});
    bell->Command(kScriptMsg_activate, nullptr);
    ZScriptC* spot = New("SpotGuest", M09::g_Civilian.m_Class, {Ref("Spot"), 0, 0});
    ZScriptC* cheer = New("CheerGuest", M09::g_Civilian.m_Class, {0, Ref("Cheer"), 0});
    ZScriptC* use = New("UseGuest", M09::g_Civilian.m_Class, {0, 0, Ref("UsePoint")});
    ZScriptC* chat = New("ChatGuest", M09::g_Civilian.m_Class, {0, 0, 0});
    all.insert(all.end(), {control, bell, spot, cheer, use, chat});
    for (ZScriptC* s : {spot, cheer})
        s->Command(kScriptMsg_m09_weddingbell, nullptr);
    uint32_t line[2] = {7, 0};
    chat->Command(kScriptMsg_m09_chatcouple, line);
    // The built characters: a guard at his post (his weapon template, no radio channel, his
    // quarters), the garbage waiter at his round, the drunk at his sickness, the dog, the points.
    {
        std::vector<uint8_t> b(37, 0);
        const uint32_t words[4] = {Ref("Rifle"), 0, 0xFFFFFFFFu, Ref("Quarters")};
        std::memcpy(b.data() + 19, words, sizeof words);
        all.push_back(NewScript("Guard", "m09_m09_guard", b, 3));
    }
    all.push_back(New("Waiter", M09::g_Garbagewaiter.m_Class, {Ref("Container"), Ref("Bag"), Ref("BagSpot"), Ref("After")}));
    all.push_back(New("Drunk", M09::g_Passedout.m_Class, {Ref("Sick"), 0, Ref("Bed"), Ref("Mouth"), 321}));
    all.push_back(New("Dog", M09::g_Dog.m_Class, {700}));
    all.push_back(New("Idle", M09::g_Ambientsmoking.m_Class, {3}));
    for (const auto& spot : M09::g_aSmokingSpots)
        all.push_back(New(spot.m_szName, spot.m_Class, {}));
    for (int i = 0; i < M09::kM09LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &M09::g_aLeastForms[i].m_Class;
        all.push_back(New(("Form" + std::to_string(i)).c_str(), *c, {}));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_WeddingCeremony);
    // The checks mean something only where the loops ran: the guests on every frame, the chat's
    // look at its line every 0.2 s.
    for (ZScriptC* s : {spot, cheer, use})
        EXPECT_GE(m_Runs[s], 500) << (s == spot ? "spot" : s == cheer ? "cheer" : "use");
    EXPECT_GE(m_Runs[chat], 290);
    EXPECT_EQ(Current(chat), M09::GuState(M09::kGu_CoupleChatState));
    EXPECT_EQ(Current(spot), M09::GuState(M09::kGu_ReturnGlassAndWalkToSpotState));  // on its walk
}

INSTANTIATE_TEST_SUITE_P(MissingPaths, M09Spins, ::testing::Values(0, 1, 2, kEveryPath));

class M13Spins : public MissionSpinBench {
protected:
    M13Spins() : MissionSpinBench("M13.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4343);
        m_pWorld->Word("Engine__Randomrange", 45);
    }
};

// M13: the level control announcing, a man turning on his chair's script, one sent to attack from
// his chair without a weapon (he hides, as the armed class does), the journalist following and one banging at her source,
// the priest at the podium, the driver in his car, and every class still in its least form.
TEST_P(M13Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    std::vector<ZScriptC*> all;
    all.push_back(NewWithLastWords("Control", M13::g_Levelcontrol.m_Class, {}));
    ZScriptC* chair = NewWithLastWords("Chair", M13::g_Wheelchair.m_Class, {Ref("Occupant"), Ref("HitBox")});
    const std::vector<uint32_t> man = {Root(chair)->m_rGeom, 0, Ref("Follower"), 0, 0, 0, Ref("Car")};
    ZScriptC* turning = NewWithLastWords("Man", M13::g_Wheelchairguy.m_Class, man);
    ZScriptC* attacking = NewWithLastWords("Fighter", M13::g_Wheelchairguy.m_Class, man);
    ZScriptC* follower = NewWithLastWords("Journalist", M13::g_Journalist.m_Class, {0, 0, 0, Ref("Point"), 0, 0});
    ZScriptC* banging = NewWithLastWords("Banging", M13::g_Journalist.m_Class, {});
    ZScriptC* priest = NewWithLastWords("Priest", M13::g_Priest.m_Class, {0, 0, 0});
    ZScriptC* driver = NewWithLastWords("Driver", M13::g_Limodriver.m_Class, {0});
    all.insert(all.end(), {chair, turning, attacking, follower, banging, priest, driver});
    ChangeTo(turning, M13::WheelchairguyState(M13::kWgIdleTurn));
    ChangeTo(attacking, M13::WheelchairguyState(M13::kWgAttackTesker));
    SendRef(follower, kScriptMsg_walktorefcommand, Ref("Target"));
    uint32_t panic[32] = {};
    panic[0] = M13::kPanicKindJournalist;
    banging->Command(kScriptMsg_perception, panic);
    for (int i = 0; i < M13::kM13LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &M13::g_aLeastForms[i].m_Class;
        all.push_back(NewWithLastWords(("Form" + std::to_string(i)).c_str(), *c, {}));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    EXPECT_EQ(Current(banging), M13::JournalistState(M13::kJnPanic));
    EXPECT_EQ(Current(follower), M13::JournalistState(M13::kJnFollowLeader));
    EXPECT_GE(m_Runs[banging], 500);
}

INSTANTIATE_TEST_SUITE_P(MissingPaths, M13Spins, ::testing::Values(0, 1, 2, kEveryPath));

}  // namespace

namespace {

class M12Spins : public MissionSpinBench {
protected:
    M12Spins() : MissionSpinBench("M12.ps2") {}
    void SetUp() override
    {
        MissionSpinBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective"})
            m_pWorld->Word(row, 0);
    }
    // An instance of `c` whose last property words are `own`.
    ZScriptC* New(const char* name, const _SCRIPTCREATOR& c, const std::vector<uint32_t>& own = {})
    {
        std::vector<uint8_t> b = ZeroProperties(&c);
        std::copy(own.begin(), own.end(), reinterpret_cast<uint32_t*>(b.data() + b.size()) - own.size());
        return NewScript(name, Lower(c.m_pName).c_str(), b);
    }
};

// M12: the level control with a corpse that has no civilian script and past its showdown, the
// alarm's second alarm waiting, the hall inside its five seconds, the entrance between its
// admission and its word, the sweep over a guard and a statue, the albino on patrol, the four
// high-noon controllers set off, and every class in its least form.
TEST_P(M12Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    std::vector<uint32_t> lc(M12::kLevelcontrolImports, 0);
    lc[3] = Ref("Statue");
    ZScriptC* control = New("Control", M12::g_Levelcontrol.m_Class, lc);
    control->Command(kScriptMsg_m12_startshowdown, nullptr);
    ZScriptC* alarm = New("Alarm", M12::g_Alarm.m_Class);
    alarm->Command(kScriptMsg_activate, nullptr);
    ZScriptC* hall = New("Hall", M12::g_Mainhall.m_Class, {901, 902});
    m_Lists[901] = {Ref("P0")};
    m_Lists[902] = {Ref("M0")};
    ZScriptC* entrance = New("Entrance", M12::g_Entrance.m_Class);
    uint32_t ask[1] = {Ref("Tourist")};
    entrance->Command(kScriptMsg_m12_iwanttoenter, ask);
    ZScriptC* sweep = New("Sweep", M12::g_Sweep.m_Class, {903, 904});
    std::vector<ZScriptC*> all = {control, alarm, hall, entrance, sweep};
    for (int i = 0; i < M12::kM12LeastForms; ++i) {
        all.push_back(New(("Form" + std::to_string(i)).c_str(), M12::g_aLeastForms[i].m_Class));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << M12::g_aLeastForms[i].m_Class.m_pName;
    }
    m_Lists[903] = {Root(all[5 + M12::kM12Guardbase])->m_rGeom, Ref("Statue")};
    m_Lists[904] = {Ref("W0"), Ref("W1")};
    // High noon: the albino on patrol; the west-wing bomb, the storm over one flash and over none,
    // the sprinklers and the basement camera, each set off.
    m_Lists[905] = {Ref("W0"), Ref("W1")};
    m_Lists[910] = {Ref("Flash")};
    m_Lists[912] = {Ref("S0")};
    std::vector<uint32_t> albinoWords(M12::kAlbinoImports, 0);
    albinoWords[0] = 905;
    ZScriptC* patrol = New("Albino", M12::g_Albino.m_Class, albinoWords);
    ZScriptC* bomb = New("WestWing", M12::g_Wwbomb.m_Class, {Ref("WwBomb"), 911, 0, 911, 0, 0, 0, 0});
    ZScriptC* storm = New("Storm", M12::g_Thunder.m_Class, {910});
    ZScriptC* calm = New("EmptyStorm", M12::g_Thunder.m_Class, {913});
    ZScriptC* sprinklers = New("Sprinklers", M12::g_Sprinkler.m_Class, {912});
    ZScriptC* camera = New("Basement", M12::g_BasementCamera.m_Class, {Ref("CamSpot"), Ref("CamTarget")});
    for (ZScriptC* s : {bomb, storm, calm, sprinklers})
        s->Command(kScriptMsg_activate, nullptr);
    SendRef(camera, kScriptMsg_checkinsideenter, Ref("Zone"));
    all.insert(all.end(), {patrol, bomb, storm, calm, sprinklers, camera});
    sweep->Command(kScriptMsg_activate, nullptr);
    for (int i = 0; i < 3; ++i)
        SendRef(hall, kScriptMsg_checkinsideenter, Ref("Zone"));
    Step(all, 0.0f);
    alarm->Command(kScriptMsg_activate, nullptr);
    std::string who;
    EXPECT_EQ(Spins(all, 600, &who), 0) << who;
    EXPECT_EQ(Current(control), &M12::g_Levelcontrol.m_Idle);
    EXPECT_EQ(Current(alarm), &M12::g_Alarm.m_Idle);
    EXPECT_EQ(Current(hall), &M12::g_Mainhall.m_Idle);
    EXPECT_EQ(Current(entrance), &M12::g_Entrance.m_Idle);
    EXPECT_EQ(Current(sweep), &M12::g_Sweep.m_Idle);
    EXPECT_EQ(Current(bomb), &M12::g_Wwbomb.m_Idle);
    EXPECT_EQ(Current(calm), &M12::g_Thunder.m_StrikeLightning);
    EXPECT_EQ(Current(camera), &M12::g_BasementCamera.m_Idle);
}
INSTANTIATE_TEST_SUITE_P(MissingPaths, M12Spins, ::testing::Values(0, 1, 2, kEveryPath));

}  // namespace
