// A civilian at the suspicious level: the trespass warning (three warnings, then hiding; a new
// suit starts again; one warner at a time, its token given back however it ends), the
// lock-picking rounds of several watchers with one speaker and every doorprotect answered by a
// doorunprotect, the watch phase, the call for help and the accepted help request.
#include "engine/scene/tests/geomtestsupport.h"
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "engine/script/scriptsave.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::CivilianBench;

// The walking follow as far as its follow-up: noted, then the follow-up once.
float CvDoorTestWalkThenFollowUp(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFollowArgs, kBfCallee);
    if (kvntest::g_CvNotes.m_pWorld)
        kvntest::g_CvNotes.m_pWorld->Note("followwalk");
    if (self->m_Locals.m_pFollowUp) {
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

class CivilianDoor : public CivilianBench {
protected:
    void SetUp() override
    {
        CivilianBench::SetUp();
        if (HasFatalFailure())
            return;
        Note(&Bf().m_aSlots[BfFollowObjectWalking::kIndex - 16], "followwalk", 1.0f);
        Note(&Bf().m_aSlots[BfFollowObjectRunning::kIndex - 16], "followrun", 1.0f);
        Note(&Hm().m_FaceTargetAndSpeak, "facespeak", 0.0f, 2);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
        m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 1);
        m_pWorld->Word("Silevelcontrol__Isteskerlockpicking", 1);
        m_pWorld->Word("Scene__Getdoorstatus", 1);
        m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", 0);
        m_pWorld->Word("Zactor__Setstopdistance", 0);
        m_pWorld->Word("Zactor__Getlookat", 0);
        m_pWorld->Float("Zgeom__Getdistancetopos", 50.0f);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 100.0f);
    }
    ZScriptC* NewWarner(const char* name)
    {
        ZScriptC* c = NewCivilian(name);
        CVars(c)->m_nCivilianFlags |= kCvWarnsTrespassers;
        return c;
    }
    // Runs every civilian of `all` frame by frame.
    void All(const std::vector<ZScriptC*>& all, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_fNow += 0.1f;
            for (ZScriptC* c : all)
                c->SchedUpdate();
        }
    }
    std::vector<std::string> Said(ZScriptC* c, size_t from) const
    {
        std::vector<std::string> out;
        for (const std::string& l : Rows({"Ztk3Actor__Playactorspeech(" + G(c) + ","}, from))
            out.push_back(l.substr(l.find(',') + 2, l.size() - l.find(',') - 3));
        return out;
    }
    // The trace's line of a message sent with the payload `body` of `size` bytes.
    PerceptionRecord Zone(uint32_t suit) const { return Rec(SeenInUnallowedZone, Suspicious, m_rTesker, ReasonUnallowedZone, suit); }
    uint32_t& Warner() const { return Cv().m_Statics.savedTrespassWarner; }
};

TEST_F(CivilianDoor, ThreeTrespassWarningsThenHidingAndANewSuitStartsAgain)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 800.0f);  // beyond 600 it runs after the player
    ZScriptC* c = NewWarner("Warner");
    size_t from = m_pWorld->m_Trace.size();
    React(c, Zone(6));
    Frames(c, 2);
    EXPECT_EQ(Warner(), Root(c)->m_rGeom);
    EXPECT_EQ(Rows({"camera 1 " + std::to_string(__builtin_bit_cast(uint32_t, 3.0f)) + " 0 " + G(c) + " 4"}, from).size(), 1u);
    Frames(c, 60);
    EXPECT_EQ(Said(c, from), (std::vector<std::string>{"37, 0", "36, 0", "35, 0"}));
    EXPECT_TRUE(InState(c, kHm_HideFromThreatState));
    EXPECT_FALSE(Rows({"followrun"}, from).empty());
    EXPECT_EQ(CVars(c)->m_cTrespassWarningCount, 3);
    EXPECT_EQ(Warner(), 0u) << "the warner's token is given back";

    // The same player in the same suit: hiding at once, silent; the token comes back again.
    from = m_pWorld->m_Trace.size();
    React(c, Zone(6));
    Frames(c, 2);
    EXPECT_TRUE(Said(c, from).empty());
    EXPECT_TRUE(InState(c, kHm_HideFromThreatState));
    EXPECT_TRUE(Rows({G(c) + " enter HideFromThreatState"}, from).size() == 1u);
    EXPECT_EQ(Warner(), 0u);

    // Another suit: warned from the first warning again.
    from = m_pWorld->m_Trace.size();
    React(c, Zone(7));
    Frames(c, 4);
    EXPECT_EQ(Said(c, from), std::vector<std::string>{"37, 0"});
    EXPECT_EQ(CVars(c)->m_lWarnedTrespasserSuit, 7u);
}

TEST_F(CivilianDoor, OneTrespassWarnerAtATimeAndItsTokenOutlivesNoAbort)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 450.0f);  // within 600 it walks after the player
    ZScriptC* first = NewWarner("First");
    ZScriptC* second = NewWarner("Second");
    React(first, Zone(6));
    Frames(first, 3);
    ASSERT_EQ(Warner(), Root(first)->m_rGeom);
    // The second finds the token taken: it hides, and leaves the first's token alone.
    const size_t from = m_pWorld->m_Trace.size();
    React(second, Zone(6));
    Frames(second, 2);
    EXPECT_TRUE(InState(second, kHm_HideFromThreatState));
    EXPECT_TRUE(Said(second, from).empty());
    EXPECT_EQ(Warner(), Root(first)->m_rGeom);
    Frames(first, 5);
    EXPECT_FALSE(Rows({"followwalk"}, from).empty());
    // A dangerous perception cuts the first's warning short: the token is free again.
    React(first, Rec(SeenTesker, Dangerous, 77));
    Frames(first, 2);
    EXPECT_EQ(Warner(), 0u);
}

// Between warnings the warner keeps after the trespasser: walking below 600 (and running once
// beyond 500, the walk's follow-up), running from 600, to the player's place when unseen.
TEST_F(CivilianDoor, TheWarnerFollowsByDistanceAndSight)
{
    Replace(&Bf().m_aSlots[BfFollowObjectWalking::kIndex - 16], &CvDoorTestWalkThenFollowUp);
    Note(&Bf().m_RunToWaypoint, "towaypoint", 1.0f);
    struct SFollow {
        float m_fDistance;
        bool m_bVisible;
        bool m_bWalks, m_bRuns, m_bToWaypoint;
    };
    const SFollow rows[] = {
        {450.0f, true, true, false, false},
        {550.0f, true, true, true, false},
        {800.0f, true, false, true, false},
        {450.0f, false, false, false, true},
    };
    int n = 0;
    for (const SFollow& r : rows) {
        m_pWorld->Float("Zgeom__Getdistancetoobject", r.m_fDistance);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
        ZScriptC* c = NewWarner(("Follower" + std::to_string(n++)).c_str());
        React(c, Zone(6));
        Frames(c, 2);
        // Warned once; the player is out of sight from here on in the last row.
        m_pWorld->Word("Ztk3Actor__Isteskervisible", r.m_bVisible ? 1 : 0);
        const size_t from = m_pWorld->m_Trace.size();
        Frames(c, 6);
        const std::string what = std::to_string(r.m_fDistance) + (r.m_bVisible ? " seen" : " unseen");
        EXPECT_EQ(!Rows({"followwalk"}, from).empty(), r.m_bWalks) << what;
        EXPECT_EQ(!Rows({"followrun"}, from).empty(), r.m_bRuns) << what;
        EXPECT_EQ(!Rows({"towaypoint"}, from).empty(), r.m_bToWaypoint) << what;
        React(c, Rec(SeenTesker, Dangerous, 77));
        Frames(c, 2);
        ASSERT_EQ(Warner(), 0u) << what;
    }
}

// Three civilians see the player pick a door: each tells the door, only the first speaks the
// rounds' warnings, all three hide after the fourth round, and each doorprotect is answered.
TEST_F(CivilianDoor, LockPickingRoundsOneSpeakerAllHideAndEveryProtectIsAnswered)
{
    kvntest::STestGeom* door = Object(m_pRoot, "Door");
    const uint32_t doorRef = static_cast<uint32_t>(door->GetRef());
    m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", doorRef);
    const std::vector<ZScriptC*> all = {NewCivilian("W1"), NewCivilian("W2"), NewCivilian("W3")};
    const size_t from = m_pWorld->m_Trace.size();
    for (ZScriptC* c : all)
        React(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonLockpicking));
    All(all, 3);
    EXPECT_EQ(Cv().m_Statics.savedLockpickingWarner, Root(all[0])->m_rGeom);
    EXPECT_EQ(Rows({"send SendCommand 2087 to " + std::to_string(doorRef & 0xFFFFu)}, from).size(), 3u);
    All(all, 150);
    for (ZScriptC* c : all) {
        const std::vector<std::string> said = Said(c, from);
        const std::vector<std::string> expected =
            c == all[0] ? std::vector<std::string>{"20, 19", "66, 0", "67, 0"} : std::vector<std::string>{"20, 19"};
        EXPECT_EQ(said, expected) << G(c);
        EXPECT_TRUE(InState(c, kHm_HideFromThreatState)) << G(c);
    }
    EXPECT_EQ(Rows({"send SendCommand 2088 to " + std::to_string(doorRef & 0xFFFFu)}, from).size(), 3u);
    for (ZScriptC* c : all) {
        // Each protector names itself in both messages.
        const SCvDoorProtectMsg me{Root(c)->m_rGeom};
        EXPECT_EQ(Rows({Sent(2087, doorRef, &me, 4)}, from).size(), 1u) << G(c);
        EXPECT_EQ(Rows({Sent(2088, doorRef, &me, 4)}, from).size(), 1u) << G(c);
    }
    EXPECT_EQ(Cv().m_Statics.savedLockpickingWarner, 0u);

    // No door picked: nothing is protected, but the warning is still spoken.
    m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", 0);
    ZScriptC* c = NewCivilian("NoDoor");
    const size_t later = m_pWorld->m_Trace.size();
    React(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonLockpicking));
    Frames(c, 3);
    EXPECT_EQ(Current(c), CvSt(kCv_WarnAboutLockpickingState));
    EXPECT_EQ(Said(c, later), std::vector<std::string>{"20, 19"});
    React(c, Rec(SeenTesker, Dangerous, 77));
    Frames(c, 2);
    EXPECT_TRUE(Rows({"send SendCommand 208"}, later).empty());
}

// The watch phase lowers the stored level, so a suspicious sighting of the picking brings the
// converter back from the warning to the door state, whose run starts again without leaving it:
// a door told already is not told again; a door given up for another (or for none) is released
// before the next is told. Every doorprotect is answered once, in order.
TEST_F(CivilianDoor, BackFromTheWarningEveryProtectIsAnsweredOnceAndInOrder)
{
    const uint32_t first = static_cast<uint32_t>(Object(m_pRoot, "Door")->GetRef());
    const uint32_t second = static_cast<uint32_t>(Object(m_pRoot, "OtherDoor")->GetRef());
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 300.0f);  // straight to the watch phase
    m_pWorld->Float("Zgeom__Getdistancetoobject", 350.0f);
    m_Missing = {"/Movement/Ambient/Stand_Relaxed", "/AI/Deny_Access_03", "/AI/Deny_Access_04"};
    struct SRow {
        const char* m_pName;
        uint32_t m_rPickedAgain;
    };
    for (const SRow& row : {SRow{"SameDoor", first}, SRow{"NewDoor", second}, SRow{"NoDoor", 0}}) {
        m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", first);
        ZScriptC* c = NewCivilian(row.m_pName);
        const size_t from = m_pWorld->m_Trace.size();
        React(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonLockpicking));
        Frames(c, 5);
        ASSERT_EQ(Current(c), CvSt(kCv_WarnAboutLockpickingState)) << row.m_pName;
        ASSERT_EQ(Stored(c).m_lLevel, uint32_t(Strange)) << row.m_pName;
        m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", row.m_rPickedAgain);
        Perceive(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonLockpicking));
        Frames(c, 5);
        EXPECT_EQ(CVars(c)->m_rProtectedDoor, row.m_rPickedAgain) << row.m_pName;
        React(c, Rec(SeenTesker, Dangerous, 77));
        Frames(c, 3);
        ASSERT_TRUE(InState(c, kHm_HideFromThreatState)) << row.m_pName;
        const SCvDoorProtectMsg me{Root(c)->m_rGeom};
        std::vector<std::string> expected = {Sent(2087, first, &me, 4), Sent(2088, first, &me, 4)};
        if (row.m_rPickedAgain == second)
            expected.insert(expected.end(), {Sent(2087, second, &me, 4), Sent(2088, second, &me, 4)});
        EXPECT_EQ(Rows({"send SendCommand 2087", "send SendCommand 2088"}, from), expected) << row.m_pName;
    }
}

// The player leaves the door: the watch phase at level 2, in which only the warner stays and
// rebukes within 400 every 10 s; the player opening the protected door sends it into hiding.
TEST_F(CivilianDoor, TheWatchPhaseAndTheOpenedDoor)
{
    kvntest::STestGeom* door = Object(m_pRoot, "Door");
    const uint32_t doorRef = static_cast<uint32_t>(door->GetRef());
    m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", doorRef);
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 300.0f);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 350.0f);
    // Its stands and rebukes take no time here: the clock is the frames' alone.
    m_Missing = {"/Movement/Ambient/Stand_Relaxed", "/AI/Deny_Access_03", "/AI/Deny_Access_04"};
    ZScriptC* warner = NewCivilian("Warner");
    ZScriptC* other = NewCivilian("Other");
    const size_t from = m_pWorld->m_Trace.size();
    for (ZScriptC* c : {warner, other})
        React(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonLockpicking));
    All({warner, other}, 3);
    EXPECT_EQ(Stored(warner).m_lLevel, uint32_t(Strange));
    EXPECT_EQ(Current(other), CvSt(kCv_WalkToSuitcasePlaceState)) << "a watcher that is not the warner leaves";
    EXPECT_EQ(Current(warner), CvSt(kCv_WarnAboutLockpickingState));
    All({warner, other}, 110);
    EXPECT_EQ(Said(warner, from), (std::vector<std::string>{"20, 19", "68, 0"}));
    // The door's own record: the door and the opener as engine refs.
    const uint64_t open[2] = {doorRef, m_rTesker};
    warner->Command(kScriptMsg_doorprotectopen, const_cast<uint64_t*>(open));
    Frames(warner, 2);
    EXPECT_TRUE(InState(warner, kHm_HideFromThreatState));
}

TEST_F(CivilianDoor, CallingForHelpAndAcceptingAHelpRequest)
{
    ZScriptC* c = NewCivilian("Caller");
    size_t from = m_pWorld->m_Trace.size();
    React(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonSneakingClose));
    Frames(c, 3);
    ASSERT_EQ(Current(c), CvSt(kCv_CallForHelpState));
    // The player seen moving keeps it calling; a guard or police officer within 1500 sends it
    // into hiding.
    PcVars(Root(c))->m_lLastTeskerFlags = 1u << 9;
    Perceive(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonSneakingClose));
    EXPECT_FLOAT_EQ(CvStateVars(Root(c))->m_Door.m_fLastMovementSeenTime, m_fNow);
    Frames(c, 25);
    EXPECT_EQ(Said(c, from), (std::vector<std::string>{"21, 19", "21, 0"}));
    EXPECT_EQ(Current(c), CvSt(kCv_CallForHelpState));
    m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", 55);
    Frames(c, 2);
    EXPECT_TRUE(InState(c, kHm_HideFromThreatState));
    const std::vector<std::string> asked = Rows({"Ztk3Actor__Findclosestcharactertype(" + G(c) + ", 34,"}, from);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "Ztk3Actor__Findclosestcharactertype(" + G(c) + ", 34, (0 0 0), 1500) -> 0");

    // Unseen for over 3 s: idle.
    m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", 0);
    ZScriptC* quiet = NewCivilian("Quiet");
    React(quiet, Rec(SeenTesker, Suspicious, m_rTesker, ReasonRunningClose));
    Frames(quiet, 60);
    EXPECT_EQ(Current(quiet), CvSt(kCv_WalkToSuitcasePlaceState));

    // A help request is accepted, and the civilian goes idle.
    kvntest::STestGeom* caller = Object(m_pRoot, "Helpless");
    const uint32_t callerRef = static_cast<uint32_t>(caller->GetRef());
    ZScriptC* helper = NewCivilian("Helper");
    from = m_pWorld->m_Trace.size();
    React(helper, Rec(HeardHelpRequest, Suspicious, callerRef, ReasonNone));
    Frames(helper, 3);
    const SHmHelpAcceptedMsg accepted{Root(helper)->m_rGeom, 0};
    EXPECT_EQ(Rows({Sent(2378, callerRef, &accepted, 8)}, from).size(), 1u) << "the helper, then a zero";
    EXPECT_EQ(Current(helper), CvSt(kCv_WalkToSuitcasePlaceState));
}

// A save in the middle of a trespass warning (after its first warning, the token taken) and of
// a lock-picking round: both restore, save again byte for byte and run on as they did unsaved.
TEST_F(CivilianDoor, ASaveMidWarningRestoresSavesAgainAndRunsOn)
{
    kvntest::STestGeom* door = Object(m_pRoot, "Door");
    m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", static_cast<uint32_t>(door->GetRef()));
    m_pWorld->Float("Zgeom__Getdistancetoobject", 800.0f);
    ZScriptC* warner = NewWarner("Warner");
    ZScriptC* picker = NewCivilian("Watcher");
    React(warner, Zone(6));
    React(picker, Rec(SeenTesker, Suspicious, m_rTesker, ReasonLockpicking));
    All({warner, picker}, 12);
    ASSERT_EQ(CVars(warner)->m_cTrespassWarningCount, 1);
    ASSERT_EQ(Warner(), Root(warner)->m_rGeom);
    ASSERT_EQ(Current(picker), CvSt(kCv_WarnAboutLockpickingState));

    const SCivilianVars warnerBefore = *CVars(warner);
    const SCvDoorVars roundBefore = CvStateVars(Root(picker))->m_Door;
    auto save = [&] { return kvntest::ScriptSaveBytes({warner, picker}); };
    const std::string saved = save();
    kvntest::WriteScriptSaveSeed("civilians_midwarning", '\4', saved);
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        const size_t trace = m_pWorld->m_Trace.size();
        All({warner, picker}, 200);
        return NativeLines(trace);
    };
    auto hidings = [&](ZScriptC* c) { return m_pWorld->Lines(G(c) + " enter HideFromThreatState").size(); };
    const std::vector<std::string> unsaved = run();
    EXPECT_EQ(hidings(warner), 1u) << "after its third warning";
    EXPECT_EQ(hidings(picker), 1u) << "after the fourth round";
    EXPECT_EQ(Warner(), 0u);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {warner, picker}));
    EXPECT_EQ(std::memcmp(CVars(warner), &warnerBefore, sizeof warnerBefore), 0);
    EXPECT_EQ(std::memcmp(&CvStateVars(Root(picker))->m_Door, &roundBefore, sizeof roundBefore), 0);
    EXPECT_EQ(Warner(), Root(warner)->m_rGeom) << "the token comes back with the save";
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(hidings(warner), 2u);
    EXPECT_EQ(hidings(picker), 2u);
    EXPECT_EQ(Warner(), 0u);

    // The script-save fuzz target's seed with counts and tokens a save should never hold: a
    // negative and a large warning count, tokens naming geoms that are gone.
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {warner, picker}));
    CVars(warner)->m_cTrespassWarningCount = -100;
    CVars(picker)->m_cTrespassWarningCount = 127;
    Cv().m_Statics.savedTrespassWarner = 0xFFFFFFu;
    Cv().m_Statics.savedLockpickingWarner = 0xFFFFFEu;
    CVars(picker)->m_rProtectedDoor = 0xFFFFFDu;
    kvntest::WriteScriptSaveSeed("civilians_stalewarning", '\4', save());
}

// With every move ending at once and every animation missing, a staying trespasser and a
// picker: no instance spends its whole run's budget three runs running.
TEST_F(CivilianDoor, NoWarningLoopSpinsWhenEveryMoveEndsAtOnce)
{
    m_pWorld->Word("Zlink__Getanim", 0);
    for (auto& [name, seconds] : kvntest::g_CvNotes.m_Seconds)
        seconds = 0.0f;
    kvntest::STestGeom* door = Object(m_pRoot, "Door");
    m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", static_cast<uint32_t>(door->GetRef()));
    m_pWorld->Float("Zgeom__Getdistancetoobject", 450.0f);
    const std::vector<ZScriptC*> all = {NewWarner("Warner"), NewCivilian("Picker"), NewCivilian("Caller")};
    React(all[0], Zone(6));
    React(all[1], Rec(SeenTesker, Suspicious, m_rTesker, ReasonLockpicking));
    React(all[2], Rec(SeenTesker, Suspicious, m_rTesker, ReasonSneakingClose));
    EXPECT_EQ(Spins(all, 600), 0);
    EXPECT_EQ(CVars(all[0])->m_cTrespassWarningCount, 3) << "the warnings ran their course";
}

}  // namespace
