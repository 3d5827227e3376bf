// No instance of the M05 module spins: the level control idle and notifying the guards, the phone
// ringing with no sound starting, the barbecue's large fire, the backup arriving, backup guards
// waiting for the call and standing alert, and every class still in its least form, run one run
// a frame for 600 frames with every animation path missing, no sound starting and moves that take
// no time.
#include "scripts/missions/m05/m05module.h"

#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/script/scriptcall.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionbench.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "tests/support/spindetector.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

class M05Spins : public kvntest::MissionBench {
protected:
    M05Spins() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Word("Zlink__Getanim", 0);
        for (const char* row : {"Ztk3Actor__Playactorspeech", "Ztk3Actor__Playlocaleresourceasspeech",
                                "Ztk3Actor__Isspeechplaying", "Audio__Playsound3D", "Audio__Playsound2D"})
            m_pWorld->Word(row, 0);
        kvntest::g_DogNotes.m_fMoveSeconds = 0.0f;
        kvntest::g_DogNotes.m_fAnimSeconds = 0.0f;
        Stub(M05::Library().m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(M05::Library().m_Basefunc.m_WalkToWaypoint, &kvntest::dogstub::Waypoint);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Ztk3Actor__Ownsownweapon", 1);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4242);
    }
    // One turn of `s` as the scheduler gives it (the clock moved on before the first of `all`).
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
        ZScheduledEvent* thread = s->m_pInfo ? s->m_pScheduled : nullptr;
        if (!thread || !thread->WaitsForTurn())
            return;
        const int priority = static_cast<int>(thread->GetPriority());
        thread->m_lFlags |= ZScheduledEvent::kRunning;
        ++m_Runs[s];
        s->SchedUpdate();
        thread->m_lFlags &= ~ZScheduledEvent::kRunning;
        scheduler->FileAfterTurn(thread, priority);
    }
    static std::vector<uint8_t> Zeroes(const _SCRIPTCREATOR* c)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
    }
    static std::string Lower(const char* name)
    {
        std::string out = name;
        for (char& ch : out)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    }
    // `all` run a turn a frame for 600 frames: none spins (those that do, named from their frame).
    void ExpectNoSpins(const std::vector<ZScriptC*>& all)
    {
        const uint64_t perRead = m_pSys->m_lCyclesPerRead;
        m_pSys->m_lCyclesPerRead = 1;
        std::map<ZScriptC*, int> spinners;
        const int spins = kvntest::CountSpins(
            *m_pWorld, all, 600, [this, &all](ZScriptC* s) { SpinFrame(all, s); }, m_pSys, &spinners);
        m_pSys->m_lCyclesPerRead = perRead;
        std::string who;
        for (const auto& [s, frame] : spinners)
            who += std::string(s->m_pClass ? s->m_pClass->m_pName : "?") + " from frame " + std::to_string(frame) + "; ";
        EXPECT_EQ(spins, 0) << who;
    }
    std::map<ZScriptC*, int> m_Runs;
};

TEST_F(M05Spins, NoInstanceSpinsWithAnimationsMissingAndNoSound)
{
    std::vector<uint8_t> lc;
    for (int i = 0; i < M05::kLevelcontrolImports; ++i)
        Put(lc, i == 25 ? 801u : Ref(("Lc" + std::to_string(i)).c_str()));
    m_Lists[801] = {Ref("GuardA"), Ref("GuardB")};
    ZScriptC* idle = NewScript("Control", "m05_m05_levelcontrol", lc);
    ZScriptC* notifying = NewScript("Notifying", "m05_m05_levelcontrol", lc);
    reinterpret_cast<M05::SLevelcontrolVars*>(Root(notifying)->m_pInstanceVars)->m_bBurnNotifiesGuards = 1;
    notifying->Command(kScriptMsg_evm05_burnwife, nullptr);
    std::vector<uint8_t> phoneProps(28, 0);
    ZScriptC* phone = NewScript("Phone", "m05_m05_phonecontroller", phoneProps);
    phone->Command(kScriptMsg_m05_phonestartringing, nullptr);
    ZScriptC* bbq = NewScript("Bbq", "m05_m05_bbqcontroller", std::vector<uint8_t>(12, 0));
    bbq->Command(kScriptMsg_m05_bbqburnlarge, nullptr);
    ZScriptC* backup = NewScript("Backup", "m05_m05_backupcontroller", std::vector<uint8_t>(32, 0));
    backup->Command(kScriptMsg_m05_callforsupport, nullptr);
    std::vector<uint8_t> guardProps = Zeroes(&M05::g_Backupguard.m_Class);
    const uint32_t guard[4] = {Ref("Rifle"), 0, 0xFFFFFFFFu, Ref("Quarters")};
    std::memcpy(guardProps.data() + guardProps.size() - 26, guard, sizeof guard);
    ZScriptC* waiting = NewScript("Waiting", "m05_m05_backupguard", guardProps, 4);
    ZScriptC* alert = NewScript("Alert", "m05_m05_backupguard", guardProps, 4);
    alert->Command(kScriptMsg_m05_guardsupport, nullptr);
    std::vector<ZScriptC*> all = {idle, notifying, phone, bbq, backup, waiting, alert};
    for (int i = 0; i < M05::kM05LeastForms; ++i) {
        const _SCRIPTCREATOR* c = &M05::g_aLeastForms[i].m_Class;
        all.push_back(NewScript(("Form" + std::to_string(i)).c_str(), Lower(c->m_pName).c_str(), Zeroes(c)));
        ASSERT_NE(all.back()->m_pInfo, nullptr) << c->m_pName;
    }
    EXPECT_EQ(g_pSysInterface, m_pSys);
    ExpectNoSpins(all);
    // The idle level control runs once a frame; the phone timed out (no ring sound started); the
    // arrival ended; the alert guard idles or walks by now.
    EXPECT_GE(m_Runs[idle], 590);
    EXPECT_EQ(Current(phone), &M05::g_Phone.m_State1);
    EXPECT_EQ(Current(backup), &M05::g_Backup.m_State1);
    EXPECT_EQ(Current(notifying), &M05::g_Levelcontrol.m_State2);
    EXPECT_EQ(Current(waiting), M05::BackupguardState(M05::kBgWaitForSupportCall));
    EXPECT_NE(Current(alert), M05::BackupguardState(M05::kBgWaitForSupportCall));
}

// The house's characters in their busiest states: guards watching the clown, crouching at the
// guardee and running to the dog; the sniffing agent on his rigged errand and at the search point;
// the handler looking for the dog and ordering the attack; the dog chasing (in place, following,
// to a chase point) and fetching; the clown on his circuit. None spins over 600 frames with every
// animation missing, or with a third of them missing (the rest ending a frame after they start),
// no sound and moves that take no time.
TEST_F(M05Spins, TheHouseCharactersNeverSpin)
{
    Stub(*M05::Library().m_Basefunc.m_apFunctions[BfWalkToWaypointAndUseObject::kIndex], &kvntest::dogstub::Waypoint);
    Stub(*M05::Library().m_Basefunc.m_apFunctions[BfFollowObjectRunning::kIndex], &kvntest::dogstub::Follow);
    const uint32_t player = Ref("Player");
    PcStatics().m_rTesker = player;
    m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
    m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 1);
    m_Lists[802] = {Ref("PointA"), Ref("PointB")};
    m_Lists[803] = {Ref("BalloonA"), Ref("BalloonB"), Ref("BalloonC")};
    for (const bool third : {false, true}) {
        SCOPED_TRACE(third ? "a third of the animations missing" : "every animation missing");
        if (third) {
            m_pWorld->Function("Zlink__Getanim", [](ScriptCall* c) {
                const char* text = reinterpret_cast<const char*>(c->m_aWords[1]);
                const std::string path = text ? text : "";
                const uint32_t id = AnimId(path) % 3 == 0 ? 0u : AnimId(path);
                if (id)
                    kvntest::g_DogNotes.m_Paths[static_cast<int16_t>(id)] = path;
                c->m_lWordResult = id;
            });
        }
        const std::string pass = third ? "Third" : "";
        auto make = [this, &pass](const std::string& name, const _SCRIPTCREATOR* c, std::initializer_list<uint32_t> own) {
            std::vector<uint8_t> b = Zeroes(c);
            const size_t at = b.size() - 4 * own.size();
            size_t i = 0;
            for (uint32_t w : own)
                std::memcpy(b.data() + at + 4 * i++, &w, 4);
            return NewScript((name + pass).c_str(), Lower(c->m_pName).c_str(), b, 4);
        };
        const uint32_t dogRef = Ref("DogGeom");
        std::vector<ZScriptC*> all;
        for (int state = 0; state < M05::kM5gStates; ++state) {
            ZScriptC* g = make("Guard" + std::to_string(state), &M05::g_Guard.m_Class,
                               {0, Ref("Key"), Ref("Wife"), dogRef, Ref("Lawn")});
            ChangeTo(g, M05::GuardState(static_cast<M05::EM05GuardState>(state)));
            all.push_back(g);
        }
        for (int state = 0; state < M05::kSnStates; ++state) {
            ZScriptC* a = make("Sniffer" + std::to_string(state), &M05::g_Sniffingfbi.m_Class,
                               {7, Ref("Panties"), Ref("Place"), Ref("PantiesSpot"), Ref("Search")});
            a->Command(kScriptMsg_m05_pantiesrigged, nullptr);
            ChangeTo(a, M05::SniffState(static_cast<M05::ESniffState>(state)));
            all.push_back(a);
        }
        for (M05::EDogguardState state : {M05::kDgLookForDog, M05::kDgOrderAttack, M05::kDgPatrol}) {
            ZScriptC* h = make("Handler" + std::to_string(state), &M05::g_Dogguard.m_Class,
                               {Ref("PatrolA"), Ref("PatrolB"), Ref("DogSearch"), dogRef});
            ChangeTo(h, M05::DogguardState(state));
            all.push_back(h);
        }
        for (M05::EM05DogState state : {M05::kM5dChase, M05::kM5dFetch, M05::kM5dRunToClosestObject}) {
            ZScriptC* d = make("Dog" + std::to_string(state), &M05::g_Dog.m_Class,
                               {Ref("Return"), Ref("Handler"), 701, 0, 702, 703, 802, 802});
            reinterpret_cast<M05::SM05DogVars*>(Root(d)->m_pInstanceVars)->m_bObjectInFetchZone = 1;
            ChangeTo(d, M05::M05DogState(state));
            all.push_back(d);
        }
        ZScriptC* clown = make("Clown", &M05::g_Clown.m_Class,
                               {Ref("Trick"), Ref("Perform"), Ref("Entertain"), 0, Ref("GuestA"), Ref("GuestB"),
                                Ref("DrinkSpot"), Ref("Drink"), Ref("TrickItem"), 803});
        all.push_back(clown);
        ExpectNoSpins(all);
        // The clown went on round his circuit (its sleeps of 3 s between); animations played
        // only where some were found.
        EXPECT_GT(m_Runs[clown], 30);
        EXPECT_EQ(m_Played.empty(), !third);
    }
}

}  // namespace
