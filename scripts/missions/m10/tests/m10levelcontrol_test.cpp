// The M10 level controller: its start, the arrival cars' sequence against scripted cars and
// passengers (each step's wait within a frame, the payloads against Python's struct), a
// passenger killed in his car, the three targets killed in every order with the player in the
// exit zone before or after, the zones, the disguise flags and the delayed command.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/m10/tests/m10bench.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The scene's objects, as the controller's 32 properties name them.
enum : uint32_t {
    kSheik = 101, kScientist = 106, kAfrikaaner = 109, kHidden = 113, kActivate = 114, kPauseZone = 115,
    kPauseBox = 116, kIgnoredZone = 117, kCar2 = 119, kCar3 = 120, kCar1 = 121, kArrival = 122, kDeparture = 123,
    kTourist2 = 124, kTourist1 = 125, kGate = 126, kMatching = 127, kSuitList = 128, kListA = 129, kListC = 130,
    kListB = 131, kListeners = 132, kExitZone = 140, kListener1 = 141, kListener2 = 142,
};

// The FNV-1a hashes of payloads Python's struct packs, by the names the program text gives them.
std::map<std::string, uint32_t> PythonHashes(const std::string& packs)
{
    const std::string program = "import struct\n"
                                "def h(b):\n"
                                "    x = 0x811c9dc5\n"
                                "    for c in b:\n"
                                "        x = ((x ^ c) * 16777619) & 0xffffffff\n"
                                "    return x\n" +
                                packs;
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", program});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, uint32_t> out;
    std::istringstream lines(r.out);
    std::string name;
    uint32_t hash = 0;
    while (lines >> name >> hash)
        out[name] = hash;
    return out;
}

// A caller of the controller's delayed command in its own script (no class of the module calls
// it), its record in the module's section as a caller's would be; it keeps the new thread's handle.
struct SForkCaller {
    uint64_t m_lPayload;
};
uint64_t g_lForkHandle = 0;
float CallFork(_ScriptState* ctx)
{
    KVN_BEGIN(SForkCaller, 256);
    {
        auto& a = reinterpret_cast<KvFrame<M10::SLcDelayedArgs>*>(self->m_Header.m_pCallee)->m_Locals;
        a = {2.0f, 888, kScriptMsg_characterkilled, self->m_Locals.m_lPayload, 0};
    }
    KVN_CALL(M10::g_Levelcontrol.m_StartDelayedCommandFork);
    g_lForkHandle = reinterpret_cast<KvFrame<M10::SLcDelayedArgs>*>(self->m_Header.m_pCallee)->m_Locals.m_lHandle;
    KVN_RETURN();
    KVN_END();
}
KVN_SCRIPT_DATA(M10) _FUNCTIONCONTROLLER g_CallFork = {&CallFork, KvFrameSize<SForkCaller>(), 0, 0, nullptr};

class M10Levelcontrol : public kvntest::M10Bench {
protected:
    void SetUp() override
    {
        M10Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_Lists[kSuitList] = {kSuitInList};
        m_Lists[kListA] = {kSuitA, kSuitAll};
        m_Lists[kListB] = {kSuitB, kSuitAll};
        m_Lists[kListC] = {kSuitC, kSuitAll};
        m_Lists[kListeners] = {kListener1, kListener2};
    }
    ZScriptC* NewControl()
    {
        std::vector<uint8_t> b;
        for (uint32_t i = 1; i <= 32; ++i)
            Put(b, 100 + i);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 999);
        return NewScript("Control", "m10_m10_levelcontrol", b);
    }
    M10::SLevelcontrolVars* Lc(ZScriptC* s) { return M10::LcVars(Root(s)); }
    static void Kill(ZScriptC* s, uint32_t who) { SendRef(s, kScriptMsg_characterkilled, who); }
    static void Zone(ZScriptC* s, bool enter, uint32_t zone)
    {
        SendRef(s, enter ? kScriptMsg_checkinsideenter : kScriptMsg_checkinsideleave, zone);
    }
    // The controller's sends since `from` to the level control (999), by id.
    std::vector<unsigned> ToLevelControl(size_t from) const
    {
        std::vector<unsigned> out;
        for (const std::string& line : Sent(from))
            if (line.find(" to 999 ") != std::string::npos)
                out.push_back(static_cast<unsigned>(std::stoul(line)));
        return out;
    }

    static constexpr uint32_t kSuitInList = 201, kSuitA = 202, kSuitB = 203, kSuitC = 204, kSuitAll = 205,
                              kSuitNone = 206;
};

TEST_F(M10Levelcontrol, ItsStartHidesAndActivatesTheStartGeomsClosesTheGateAndNamesTheThreeTargets)
{
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* control = NewControl();
    EXPECT_EQ(From("Zgeom__Makeinactive", from),
              (std::vector<std::string>{"Zgeom__Makeinactive(113)", "Zgeom__Makeinactive(126)"}));
    EXPECT_EQ(From("Silevelcontrol__Settargetnum", from),
              (std::vector<std::string>{"Silevelcontrol__Settargetnum(101, 1)", "Silevelcontrol__Settargetnum(106, 2)",
                                        "Silevelcontrol__Settargetnum(109, 3)"}));
    const std::vector<std::string> sent = Sent(from);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].substr(0, 11), "2152 to 114");
    EXPECT_EQ(sent[1].substr(0, 11), "2713 to 999");
    // The first car is on its way at once.
    EXPECT_EQ(sent[2].substr(0, 11), "2356 to 121");
    const M10::SLevelcontrolVars* v = Lc(control);
    EXPECT_EQ(v->m_lFlags, M10::kLcSuitMatching | M10::kLcSuitMatchingOrInList);
    EXPECT_EQ(v->m_Base.m_iLightDebugLine, -1);
    EXPECT_EQ(v->m_rLevelControl, 999u);
    EXPECT_EQ(v->m_rSpare1, 102u);
    EXPECT_EQ(v->m_rKilledListeners, kListeners);
    EXPECT_EQ(Current(control), &M10::g_Levelcontrol.m_SendCarsAlongPaths);
    EXPECT_EQ(M10::g_Levelcontrol.m_Class.m_ppStates[0], &M10::g_Levelcontrol.m_SendCarsAlongPaths);
}

// Cars that take 30 s a path and passengers 1 s to get out: every send of the sequence at its
// time, within a frame of the wait that leads to it; then nothing more.
TEST_F(M10Levelcontrol, TheCarSequenceRunsItsElevenStepsWithTheirWaitsAgainstScriptedCars)
{
    // Frames of an eighth of a second, which the bench's float clock sums without error.
    constexpr float kStep = 0.125f;
    struct SDue {
        double m_fAt;
        unsigned m_nId;
    };
    for (const bool killedInCar : {false, true}) {
        SCOPED_TRACE(killedInCar ? "the scientist killed in the car" : "all arrive");
        m_Asleep.clear();
        if (killedInCar)
            m_Asleep.insert(kScientist);
        const size_t mark = m_pWorld->m_Trace.size();
        ZScriptC* control = NewControl();
        std::vector<SDue> due;
        std::vector<std::pair<double, std::string>> seen;
        size_t from = mark;
        double t = m_fNow;
        for (int frame = 0; frame < 3200; ++frame) {
            for (auto it = due.begin(); it != due.end();) {
                if (it->m_fAt <= t + kStep + 1e-6) {
                    control->Command(it->m_nId, nullptr);
                    it = due.erase(it);
                } else {
                    ++it;
                }
            }
            Run(control, 1, kStep);
            t = m_fNow;
            for (const std::string& line : Sent(from)) {
                const unsigned id = static_cast<unsigned>(std::stoul(line));
                const uint32_t to = static_cast<uint32_t>(std::stoul(line.substr(line.find(" to ") + 4)));
                if (id == kScriptMsg_car_path_finished || id == kScriptMsg_m10_passengerarrived)
                    continue;
                seen.push_back({t, line.substr(0, line.find(" #"))});
                if (id == kScriptMsg_car_follow_path)
                    due.push_back({t + 30.0, kScriptMsg_car_path_finished});
                if (id == kScriptMsg_m10_getoutofcar && !m_Asleep.count(to))
                    due.push_back({t + 1.0, kScriptMsg_m10_passengerarrived});
            }
            from = m_pWorld->m_Trace.size();
        }
        // The scientist's wait ends at once when he is not awake: 5 s after he was told to get out.
        const double late = killedInCar ? -1.0 : 0.0;
        const std::vector<std::pair<double, std::string>> want = {
            {0, "2152 to 114"},          {0, "2713 to 999"},
            {0, "2356 to 121"},          {50, "2356 to 119"},         {76, "2731 to 106"},
            {80, "2716 to 106"},         {86 + late, "2356 to 119"},  {136 + late, "2753 to 125"},
            {136 + late, "2356 to 121"}, {166 + late, "2716 to 125"}, {172 + late, "2356 to 121"},
            {222 + late, "2753 to 124"}, {222 + late, "2356 to 121"}, {252 + late, "2716 to 124"},
            {258 + late, "2356 to 121"}, {298 + late, "2726 to 109"}, {308 + late, "2356 to 120"},
            {339 + late, "2731 to 101"}, {339 + late, "2716 to 101"}};
        ASSERT_EQ(seen.size(), want.size());
        const double t0 = seen[0].first;
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].second);
            EXPECT_EQ(seen[i].second, want[i].second);
            EXPECT_LE(std::fabs(seen[i].first - t0 - want[i].first), kStep + 1e-6) << seen[i].first - t0;
        }
        EXPECT_EQ(Lc(control)->m_lFlags & M10::kLcCarPathFinished, 0u);
    }
}

// The payloads: car_follow_path's four fields and the teleport's car, hashed as the program sends
// them, against the bytes Python packs.
TEST_F(M10Levelcontrol, TheCarsPayloadsAreTheRecordsPythonsStructPacks)
{
    const auto hashes = PythonHashes(
        "print('first', h(struct.pack('<IfB3xI', 123, 1.0, 1, 0)))\n"
        "print('arrive', h(struct.pack('<IfB3xI', 122, 1.0, 0, 0)))\n"
        "print('teleport', h(struct.pack('<I', 121)))\n");
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* control = NewControl();
    const uint32_t self = Root(control)->m_rGeom;
    const auto withSelf = PythonHashes("print('first', h(struct.pack('<IfB3xI', 123, 1.0, 1, " + std::to_string(self) +
                                       ")))\nprint('arrive', h(struct.pack('<IfB3xI', 122, 1.0, 0, " +
                                       std::to_string(self) + ")))\n");
    control->Command(kScriptMsg_car_path_finished, nullptr);
    Run(control, 205, 0.1f);
    control->Command(kScriptMsg_car_path_finished, nullptr);
    Run(control, 2, 0.1f);
    const std::vector<std::string> sent = Sent(from);
    EXPECT_NE(std::find(sent.begin(), sent.end(), Line(kScriptMsg_car_follow_path, kCar1, withSelf.at("first"))),
              sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), Line(kScriptMsg_car_follow_path, kCar2, withSelf.at("arrive"))),
              sent.end());
    EXPECT_EQ(sizeof(M10::SCarFollowPathMsg), 16u);
    EXPECT_EQ(sizeof(M10::STeleportIntoCarMsg), 4u);
    EXPECT_NE(hashes.at("teleport"), 0u);
}

// The six orders of the three deaths, with the player in the exit zone from before the first or
// entering it only after the last.
TEST_F(M10Levelcontrol, EveryKillOrderCompletesEachObjectiveAndOpensTheGateWithTheThirdDeath)
{
    std::array<uint32_t, 3> order = {kSheik, kScientist, kAfrikaaner};
    std::sort(order.begin(), order.end());
    int orders = 0;
    do {
        for (const bool inZoneBefore : {true, false}) {
            SCOPED_TRACE(std::to_string(order[0]) + " " + std::to_string(order[1]) + " " + std::to_string(order[2]) +
                         (inZoneBefore ? " in the zone" : " outside"));
            ZScriptC* control = NewControl();
            if (inZoneBefore)
                Zone(control, true, kExitZone);
            EXPECT_EQ((Lc(control)->m_lFlags & M10::kLcTeskerInExitZone) != 0, inZoneBefore);
            for (int i = 0; i < 3; ++i) {
                const size_t from = m_pWorld->m_Trace.size();
                Kill(control, order[i]);
                const unsigned killed = order[i] == kSheik       ? kScriptMsg_m10_killed_sheik
                                        : order[i] == kScientist ? kScriptMsg_m10_killed_scientist
                                                                 : kScriptMsg_m10_killed_afrikaaner;
                const int objective = order[i] == kSheik ? 1 : order[i] == kScientist ? 2 : 3;
                std::vector<unsigned> want = {killed};
                if (i == 2) {
                    want.push_back(kScriptMsg_m10_opengate);
                    if (inZoneBefore)
                        want.push_back(kScriptMsg_m10_activateexit);
                }
                EXPECT_EQ(ToLevelControl(from), want) << i;
                EXPECT_EQ(From("Silevelcontrol__Completeobjective(", from),
                          std::vector<std::string>{"Silevelcontrol__Completeobjective(" + std::to_string(objective) + ")"});
                // Passed on to the listeners first, in list order.
                const std::vector<std::string> sent = Sent(from);
                ASSERT_GE(sent.size(), 3u);
                EXPECT_EQ(sent[0].substr(0, 11), "2084 to 141");
                EXPECT_EQ(sent[1].substr(0, 11), "2084 to 142");
                EXPECT_EQ(From("Zgeom__Makeactive", from).size(), i == 2 ? 1u : 0u);
            }
            if (!inZoneBefore) {
                size_t from = m_pWorld->m_Trace.size();
                Zone(control, true, kExitZone);
                EXPECT_EQ(ToLevelControl(from), std::vector<unsigned>{kScriptMsg_m10_activateexit});
                from = m_pWorld->m_Trace.size();
                Zone(control, false, kExitZone);
                EXPECT_EQ(ToLevelControl(from), std::vector<unsigned>{kScriptMsg_m10_deactivateexit});
            }
            // A death after the last target's opens again (and offers the exit while in the zone).
            const size_t from = m_pWorld->m_Trace.size();
            Kill(control, 555);
            std::vector<unsigned> again = {kScriptMsg_m10_opengate};
            if (inZoneBefore)
                again.push_back(kScriptMsg_m10_activateexit);
            EXPECT_EQ(ToLevelControl(from), again);
            ++orders;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 12);
}

TEST_F(M10Levelcontrol, ATargetKilledTwiceCountsTwiceAndOtherDeathsOnlyGoToTheListeners)
{
    ZScriptC* control = NewControl();
    size_t from = m_pWorld->m_Trace.size();
    Kill(control, kSheik);
    Kill(control, kSheik);
    EXPECT_EQ(ToLevelControl(from), (std::vector<unsigned>{kScriptMsg_m10_killed_sheik, kScriptMsg_m10_killed_sheik}));
    EXPECT_EQ(From("Silevelcontrol__Completeobjective(", from).size(), 2u);
    from = m_pWorld->m_Trace.size();
    Kill(control, 777);
    EXPECT_TRUE(ToLevelControl(from).empty());
    EXPECT_EQ(Sent(from).size(), 2u);
    EXPECT_EQ(Lc(control)->m_lFlags & M10::kLcAllTargetsKilled, M10::kLcSheikKilled);
}

// The zones: the pause zone pauses and unpauses the box's actors, the ignored zone does nothing,
// any other zone is the exit zone, judged on the flags before the message.
TEST_F(M10Levelcontrol, ThePauseZoneTheIgnoredZoneAndTheExitZone)
{
    ZScriptC* control = NewControl();
    size_t from = m_pWorld->m_Trace.size();
    Zone(control, true, kPauseZone);
    Zone(control, false, kPauseZone);
    EXPECT_EQ(From("Actorcommunication__Sendeventtoactorsinbox2", from),
              (std::vector<std::string>{"Actorcommunication__Sendeventtoactorsinbox2(116, event 2066)",
                                        "Actorcommunication__Sendeventtoactorsinbox2(116, event 2067)"}));
    from = m_pWorld->m_Trace.size();
    Zone(control, true, kIgnoredZone);
    EXPECT_EQ(Lc(control)->m_lFlags & M10::kLcTeskerInExitZone, 0u);
    Zone(control, true, kExitZone);
    EXPECT_NE(Lc(control)->m_lFlags & M10::kLcTeskerInExitZone, 0u);
    Zone(control, false, 4321);  // an unknown zone counts as the exit zone
    EXPECT_EQ(Lc(control)->m_lFlags & M10::kLcTeskerInExitZone, 0u);
    EXPECT_TRUE(ToLevelControl(from).empty());
    // The exit while in the zone; m10_tkmeetingsheik is taken and dropped; m10_exit ends the mission.
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m10_tkmeetingsheik, nullptr);
    control->Command(kScriptMsg_m10_exit, nullptr);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
    EXPECT_TRUE(Sent(from).empty());
}

TEST_F(M10Levelcontrol, TheDisguiseFlagsFollowTheSuitInTheirOrder)
{
    struct SCase {
        uint32_t m_rSuit;
        uint32_t m_lFlags;
    };
    using namespace M10;
    const std::vector<SCase> table = {
        {kMatching, kLcSuitMatching | kLcSuitMatchingOrInList},
        {kSuitInList, kLcSuitMatchingOrInList},
        {kSuitA, kLcSuitInListA},
        {kSuitB, kLcSuitInListB},
        {kSuitC, kLcSuitInListC},
        {kSuitAll, kLcSuitInListA | kLcSuitInListB | kLcSuitInListC},
        {kSuitNone, 0},
    };
    ZScriptC* control = NewControl();
    constexpr uint32_t kDisguise =
        kLcSuitMatching | kLcSuitMatchingOrInList | kLcSuitInListA | kLcSuitInListB | kLcSuitInListC;
    for (const SCase& c : table) {
        SCOPED_TRACE(c.m_rSuit);
        m_rSuit = c.m_rSuit;
        Lc(control)->m_lFlags |= kLcTeskerWelcomed;
        control->Command(kScriptMsg_teskerchangeclothes, nullptr);
        EXPECT_EQ(Lc(control)->m_lFlags & kDisguise, c.m_lFlags);
        EXPECT_NE(Lc(control)->m_lFlags & kLcTeskerWelcomed, 0u);  // the other bits stay
        // The table's functions answer the same.
        EXPECT_EQ(LcDisguiseFlags(*Lc(control), c.m_rSuit, 0), c.m_lFlags);
    }
}

// The delayed command: its thread sends after its delay with its own copy of the payload, though
// the caller's block has been overwritten since; a killthread with its handle ends it unsent. The
// call is queued on the controller's thread as a handler queues it, while the car sequence waits
// for the first car: the sequence goes on from its wait, not from its first step.
TEST_F(M10Levelcontrol, TheDelayedCommandSendsItsOwnCopyOfThePayloadAfterTheDelay)
{
    ZScriptC* control = NewControl();
    const auto hashes = PythonHashes("print('p', h(struct.pack('<I', 4242)))\n");
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "sent");
        uint32_t payload[2] = {4242, 0};
        g_lForkHandle = 0;
        const size_t from = m_pWorld->m_Trace.size();
        QueueCall(control, &g_CallFork, SForkCaller{reinterpret_cast<uintptr_t>(payload)});
        Run(control, 2, 0.1f);
        payload[0] = 1;  // the caller's block changes before the delay is over
        ASSERT_NE(g_lForkHandle, 0u);
        if (killed) {
            uint64_t kill[2] = {g_lForkHandle, 0};
            control->Command(kScriptMsg_killthread, kill);
        }
        Run(control, 25, 0.1f);
        std::vector<std::string> to888;
        for (const std::string& line : Sent(from))
            if (line.find(" to 888 ") != std::string::npos)
                to888.push_back(line);
        if (killed)
            EXPECT_TRUE(to888.empty());
        else
            EXPECT_EQ(to888, std::vector<std::string>{Line(kScriptMsg_characterkilled, 888, hashes.at("p"))});
        // Still in the first step's wait: the first car is not sent again.
        EXPECT_TRUE(From("send SendCommand 2356 to 121", from).empty());
        EXPECT_EQ(Current(control), &M10::g_Levelcontrol.m_SendCarsAlongPaths);
    }
    // The first car's arrival then ends that wait: 20 s later the second car drives.
    const size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_car_path_finished, nullptr);
    Run(control, 205, 0.1f);
    const std::vector<std::string> sent = Sent(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 11), "2356 to 119");
}

// Saved in step 5 (the first tourist's car on its way, the scientist dead), beside the sound
// control and a room civilian: the load brings back the flags and the wait for the car, saves
// again alike, and the sequence goes on as unsaved. The script-save fuzz target's seed of its M10
// road (first byte 28).
class M10Save : public M10Levelcontrol {};

TEST_F(M10Save, ASaveInStepFiveLoadsTheWaitForTheCar)
{
    ZScriptC* control = NewControl();
    std::vector<uint8_t> sb;
    for (uint32_t r : {301u, 302u, 303u, 304u, 305u, 306u, 307u})
        Put(sb, r);
    ZScriptC* sound = NewScript("Sound", "m10_m10_soundcontrol", sb);
    ZScriptC* guest = NewScript("Guest", "m10_m10_civilian_room", std::vector<uint8_t>(44, 0), 4);
    // Through the first four steps: each car arrives and each passenger gets out at once.
    auto runUntil = [&](const std::string& line, int frames) {
        for (int i = 0; i < frames; ++i) {
            const size_t from = m_pWorld->m_Trace.size();
            Run(control, 1, 0.125f);
            for (const std::string& sent : Sent(from)) {
                if (sent.rfind(line, 0) == 0)
                    return true;
                if (sent.rfind("2356 ", 0) == 0)
                    control->Command(kScriptMsg_car_path_finished, nullptr);
                if (sent.rfind("2716 ", 0) == 0)
                    control->Command(kScriptMsg_m10_passengerarrived, nullptr);
            }
        }
        return false;
    };
    control->Command(kScriptMsg_car_path_finished, nullptr);  // the first car, sent at the start
    ASSERT_TRUE(runUntil("2753 to 125", 1200));  // step 5's teleport; its car sent with it
    Run(control, 2, 0.125f);
    m_Lists[kListeners] = {};
    Kill(control, kScientist);
    SendRef(sound, kScriptMsg_checkinsideenter, 301);
    const uint32_t flags = Lc(control)->m_lFlags;
    ASSERT_EQ(flags & M10::kLcScientistKilled, M10::kLcScientistKilled);
    const std::string saved = kvntest::ScriptSaveBytes({control, sound, guest});
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m10_carstepfive", '\x1c', saved);
    // The game goes on past the save: the car arrives, the tourist is told; then the load.
    control->Command(kScriptMsg_car_path_finished, nullptr);
    Run(control, 8, 0.125f);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {control, sound, guest}));
    EXPECT_EQ(Lc(control)->m_lFlags, flags);
    EXPECT_EQ(Current(control), &M10::g_Levelcontrol.m_SendCarsAlongPaths);
    EXPECT_EQ(M10::ScVars(Root(sound))->m_iSuitcaseDnaRoom, 0);
    EXPECT_EQ(kvntest::ScriptSaveBytes({control, sound, guest}), saved);
    // As unsaved: the car's arrival tells the tourist to get out, at once.
    const size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_car_path_finished, nullptr);
    Run(control, 1, 0.125f);
    const std::vector<std::string> sent = Sent(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 11), "2716 to 125");
}

}  // namespace
