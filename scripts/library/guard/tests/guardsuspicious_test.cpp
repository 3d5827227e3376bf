// The guard's suspicious level: a picked door at status 0 or 2 sends the guard at the player, any
// other status only puts it under protection (one un-protect when the state is left); a call for
// help is accepted with the come-to-me byte and the stored level 2; denials and frisks never draw.
// At the threatening level a known source is attacked, no source sends the guard back to idle and
// a sound sends it into cover, after asking whom the shooter fights (by radio channel beyond
// 1000); a cover out of reach is given up after three runs; a shot within 10 s leads on to the
// sound's answer. At the dangerous level a source without a usable object only idles.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "tests/support/testsupport.h"

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGdSuDoor = 900;
constexpr uint32_t kGdSuShooter = 620;
constexpr uint32_t kGdSuLastShooter = 630;

// The cover the search finds (index -1: none) with its side, and the path status a run to it
// leaves (2: reached); whether a run takes a frame.
int32_t g_GdSuCoverIndex = -1;
int32_t g_GdSuCoverSide = 0;
uint32_t g_GdSuPathStatus = 2;
bool g_GdSuRunTakesAFrame = true;

void GdSuNote(const std::string& line)
{
    if (kvntest::g_CvNotes.m_pWorld)
        kvntest::g_CvNotes.m_pWorld->Note(line);
}

float GdSuFindCover(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCoverArgs, 0);
    GdSuNote("findcover " + std::to_string(std::bit_cast<uint32_t>(self->m_Locals.m_fRange)) + " " +
             std::to_string(self->m_Locals.m_iDirection));
    self->m_Locals.m_Result = {};
    self->m_Locals.m_Result.m_iIndex = g_GdSuCoverIndex;
    self->m_Locals.m_Result.m_iCode = g_GdSuCoverSide;
    KVN_RETURN();
    KVN_END();
}

float GdSuRunToCover(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFaceArgs, 0);
    GdSuNote("runtocover");
    PcVars(ctx)->m_lPathStatus = g_GdSuPathStatus;
    if (g_GdSuRunTakesAFrame) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float GdSuRange(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    {
        char line[96];
        std::snprintf(line, sizeof line, "range %d %u %g %g", self->m_Locals.m_nAnim, self->m_Locals.m_lMode,
                      static_cast<double>(self->m_Locals.m_fFirst), static_cast<double>(self->m_Locals.m_fLast));
        GdSuNote(line);
    }
    KVN_RETURN();
    KVN_END();
}

float GdSuStep(_ScriptState* ctx)
{
    KVN_BEGIN(SBfInterpolatedArgs, 0);
    GdSuNote("step " + std::to_string(self->m_Locals.m_lMode) + " " + std::to_string(self->m_Locals.m_nAnim));
    KVN_RETURN();
    KVN_END();
}

bool GdKindGoesOn(uint32_t kind)
{
    return kind != AccessDenied && kind != InvalidClothDenied && kind != FriskInitiated;
}

class GuardSuspicious : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        HumanAnswers();
        m_pWorld->Word("Silevelcontrol__Isteskerlockpicking", 1);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
        m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", kGdSuDoor);
        m_pWorld->Word("Pathfinder__Getposaroundpos", 0);
        Note(&Hm().m_aSlots[HmMakeActorVisible::kIndex - kHmFirstOwnSlot], "attack", 0.0f, 1);
        Note(&Hm().m_ConsiderJoiningFight, "joinfight", 0.0f, 0);
    }
    // The trace line of a help acceptance sent to `to`'s script.
    static std::string ScriptSent(unsigned short id, uint32_t to, const SHmHelpAcceptedMsg* m)
    {
        std::string line = Sent(id, to, m, static_cast<int>(sizeof *m));
        return line.replace(0, std::string("send SendCommand").size(), "send SendScriptCommand");
    }
    // A guard that heard a sound of `kind` from `source`, `distance` away, at the threatening
    // level; a shot `shotAgo` seconds before (none when negative). The cover stand-ins in place.
    ZScriptC* HearsAtThreat(const char* name, uint32_t kind, uint32_t source, float distance, float shotAgo)
    {
        g_GdSuCoverIndex = -1;
        g_GdSuCoverSide = 0;
        g_GdSuPathStatus = 2;
        g_GdSuRunTakesAFrame = true;
        Replace(Bf().m_apFunctions[BfFindBestCoverFromPosition::kIndex], &GdSuFindCover);
        Replace(&Bf().m_RunToPositionAndFace, &GdSuRunToCover);
        Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &GdSuRange);
        Replace(Bf().m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex], &GdSuStep);
        Note(&Hm().m_aSlots[HmHolsterWeapon::kIndex - kHmFirstOwnSlot], "holster", 0.0f, 1);
        for (const char* row : {"Coverlist__Getcoverposdir_Pos", "Coverlist__Getshootposdir_Pos", "Coverlist__Releasecover",
                                "Scene__Getobjectposition", "Silevelcontrol__Getcurrentteskersuit"})
            m_pWorld->Word(row, 0);
        m_pWorld->Function("Pathfinder__Getposaroundpos", [](ScriptCall* c) {
            float* p = reinterpret_cast<float*>(c->m_aWords[0]);
            p[0] = 5.0f, p[1] = 6.0f, p[2] = 7.0f;
        });
        ZScriptC* g = NewGuard(name, {500, 1, 3, 0, 0, 0});
        HmVars(Root(g))->m_nRadioChannel = 3;
        PerceptionRecord heard = Rec(kind, Threatening, source);
        heard.m_fDistance = distance;
        if (shotAgo >= 0.0f) {
            PcVars(Root(g))->m_LastShotPerception = Rec(HeardShot, Threatening, kGdSuLastShooter);
            PcVars(Root(g))->m_LastShotPerception.m_fTime = m_fNow - shotAgo;
            PcVars(Root(g))->m_LastShotPerception.m_afPosition[0] = 40.0f;
        } else {
            PcVars(Root(g))->m_LastShotPerception.m_fTime = -100.0f;
        }
        React(g, heard);
        return g;
    }
};

TEST_F(GuardSuspicious, APickedDoorAtStatusZeroOrTwoIsAnAttackAnyOtherOnlyProtected)
{
    for (const int status : {0, 1, 2, 3}) {
        m_pWorld->Word("Scene__Getdoorstatus", static_cast<uint64_t>(status));
        ZScriptC* g = NewGuard(("Door" + std::to_string(status)).c_str(), {500, 1, -1, 0, 0, 0});
        const size_t from = m_pWorld->m_Trace.size();
        React(g, Rec(SeenSuspiciousMovement, Suspicious, CvPlayer(), ReasonLockpicking));
        Frames(g, 2);
        const SCvDoorProtectMsg me{BfOwnGeom(Root(g))};
        EXPECT_EQ(Rows({"attack " + std::to_string(CvPlayer())}, from).size(), status == 0 || status == 2 ? 1u : 0u)
            << status;
        EXPECT_EQ(Rows({Sent(kScriptMsg_doorprotect, kGdSuDoor, &me, 4)}, from).size(), 1u) << status;
        EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdLockpickSearchPending, 0u) << status;
        // Whatever comes of it, leaving the state un-protects the door once.
        HandlerChangeState(g, CvState(kCv_IdleState));
        Frames(g, 2);
        EXPECT_EQ(Rows({Sent(kScriptMsg_doorunprotect, kGdSuDoor, &me, 4)}, from).size(), 1u) << status;
    }
}

TEST_F(GuardSuspicious, HelpIsAcceptedWithTheByteSetAndDenialsNeverDraw)
{
    kvntest::STestGeom* caller = Object(m_pRoot, "Caller");
    const uint32_t callerRef = static_cast<uint32_t>(caller->GetRef());
    const uint32_t secondRef = static_cast<uint32_t>(Object(m_pRoot, "SecondCaller")->GetRef());
    struct SCase {
        uint32_t m_lKind;
        size_t m_lDraws;
        uint32_t m_lReason = ReasonNone;
    };
    const SCase cases[] = {{HeardHelpRequest, 1},       {AccessDenied, 0},
                           {InvalidClothDenied, 0},     {FriskInitiated, 0},
                           {SeenSuspiciousMovement, 1}, {SeenSuspiciousMovement, 1, ReasonCameraReport}};
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = NewGuard(("Kind" + std::to_string(n++)).c_str(), {500, 1, -1, 0, 0, 0});
        const size_t from = m_pWorld->m_Trace.size();
        React(g, Rec(k.m_lKind, Suspicious, callerRef, k.m_lReason));
        Frames(g, 1);
        const bool help = k.m_lKind == HeardHelpRequest;
        const SHmHelpAcceptedMsg accepted{BfOwnGeom(Root(g)), 1};
        // To the caller's script alone: a plain command would reach every event of its geom.
        EXPECT_TRUE(Rows({"send SendCommand " + std::to_string(kScriptMsg_helprequestaccepted)}, from).empty());
        EXPECT_EQ(Rows({ScriptSent(kScriptMsg_helprequestaccepted, callerRef, &accepted)}, from).size(), help ? 1u : 0u)
            << k.m_lKind;
        if (help)
            EXPECT_EQ(Stored(g).m_lLevel, 2u);
        EXPECT_EQ(Rows({"draw"}, from).size(), k.m_lDraws) << k.m_lKind;
        Frames(g, 20);
        // Denials and frisks are taken over by the dispatch; the others look 200 around the spot.
        const size_t back = GdKindGoesOn(k.m_lKind) ? 1u : 0u;
        EXPECT_EQ(Rows({"joinfight"}, from).size(), back) << k.m_lKind;
        EXPECT_EQ(Rows({"walkorrun " + std::to_string(std::bit_cast<uint32_t>(1000.0f))}, from).size(), back)
            << k.m_lKind;
        // A camera's report is answered with speech 63 at the end of the look around.
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech(" + G(g) + ", 63, 0)"}, from).size(),
                  k.m_lReason == ReasonCameraReport ? 1u : 0u)
            << k.m_lKind;
        EXPECT_NE(Current(g), GdState(kGd_ReactToPerceptionState)) << k.m_lKind;
    }
    // Another call heard while the guard answers the first is accepted the same way.
    ZScriptC* g = NewGuard("Helper", {500, 1, -1, 0, 0, 0});
    React(g, Rec(HeardHelpRequest, Suspicious, callerRef, ReasonNone));
    Frames(g, 1);
    ASSERT_EQ(Current(g), GdState(kGd_ReactToPerceptionState));
    const size_t from = m_pWorld->m_Trace.size();
    const PerceptionRecord again = Rec(HeardHelpRequest, Suspicious, secondRef, ReasonNone);
    g->Command(kScriptMsg_perception, const_cast<PerceptionRecord*>(&again));
    const SHmHelpAcceptedMsg accepted{BfOwnGeom(Root(g)), 1};
    EXPECT_EQ(Rows({ScriptSent(kScriptMsg_helprequestaccepted, secondRef, &accepted)}, from).size(), 1u);
}

TEST_F(GuardSuspicious, ThreatsAreAttackedOrAnsweredFromCoverAndObjectlessDangerIdles)
{
    m_pWorld->Word("Scene__Objecthascontroller", 0);
    struct SCase {
        const char* m_pWhat;
        uint32_t m_lKind, m_lLevel;
        bool m_bSource;
        const char* m_pEntered;  // the state entered, "" for the idle state
    };
    const SCase cases[] = {
        {"seen player", SeenTesker, Threatening, true, "attack"},
        {"no source", SeenTesker, Threatening, false, ""},
        {"a shot", HeardShot, Threatening, true, "FightFromCoverState"},
        {"dangerous without an object", SeenTesker, 5, true, ""},
    };
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = NewGuard(("Threat" + std::to_string(n++)).c_str(), {500, 1, -1, 0, 0, 0});
        React(g, Rec(k.m_lKind, k.m_lLevel, k.m_bSource ? CvPlayer() : 0u, ReasonNone));
        Frames(g, 2);
        const std::string what = k.m_pWhat;
        if (std::string(k.m_pEntered) == "attack") {
            // The human's attack (virtual place 8).
            EXPECT_FALSE(m_pWorld->Lines(G(g) + " enter AttackTargetState").empty()) << what;
            EXPECT_EQ(PcVars(Root(g))->m_rFightTarget, CvPlayer()) << what;
        } else if (*k.m_pEntered) {
            EXPECT_FALSE(m_pWorld->Lines(G(g) + " enter " + k.m_pEntered).empty()) << what;
        } else {
            Frames(g, 10);
            EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << what;
        }
    }
}

TEST_F(GuardSuspicious, AnIntruderIsWarnedWhileHeMovesAndLeftAloneWhenStill)
{
    Note(&Hm().m_aSlots[HmHolsterWeapon::kIndex - kHmFirstOwnSlot], "holster", 0.0f, 1);
    Note(&Hm().m_FaceTargetAndSpeak, "face", 0.0f, 1);
    for (const bool moving : {false, true}) {
        ZScriptC* g = NewGuard(moving ? "Moving" : "Still", {500, 1, -1, 0, 0, 0});
        const size_t from = m_pWorld->m_Trace.size();
        React(g, Rec(SeenTesker, Suspicious, CvPlayer(), ReasonSneakingClose));
        PcVars(Root(g))->m_lLastTeskerFlags = moving ? 1u << 9 : 0u;
        const PerceptionRecord seen = Rec(SeenTesker, Suspicious, CvPlayer());
        // Frames of a second; a moving intruder is seen moving every frame.
        for (int i = 0; i < 12 && (!moving || Rows({"attack"}, from).empty()); ++i) {
            if (moving)
                g->Command(kScriptMsg_perception, const_cast<PerceptionRecord*>(&seen));
            Frames(g, 1, 1.0f);
        }
        const std::string what = moving ? "moving" : "still";
        const size_t warnings = Rows({"face"}, from).size();
        if (moving) {
            // Warnings 0, 1, 2 with speech 21; the fourth round turns on him.
            EXPECT_EQ(Rows({"face 0", "face 1", "face 2"}, from).size(), 3u) << what;
            EXPECT_EQ(Rows({"attack " + std::to_string(CvPlayer())}, from).size(), 1u) << what;
            EXPECT_TRUE(Rows({"holster"}, from).empty()) << what;
        } else {
            EXPECT_EQ(warnings, 1u) << what;
            EXPECT_TRUE(Rows({"attack"}, from).empty()) << what;
            EXPECT_EQ(Rows({"holster 1"}, from).size(), 1u) << what;
            EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << what;
        }
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech(" + G(g) + ", 21, 0)"}, from).size(), moving ? 4u : 1u) << what;
    }
}

TEST_F(GuardSuspicious, FromCoverTheShootersTargetIsAskedByChannelBeyond1000)
{
    struct SCase {
        const char* m_pWhat;
        uint32_t m_lKind;
        bool m_bPlayerShot;
        float m_fDistance, m_fShotAgo;
        uint64_t m_lAnswer;  // the fight controller's answer (1: the player)
        std::vector<std::string> m_Asked;
        bool m_bSeen;  // the player made a threatening sighting
    };
    const std::string close = "Fightcontroller__Querytargetclose(" + std::to_string(kGdSuShooter) + ")";
    const std::string far = "Fightcontroller__Querytarget(" + std::to_string(kGdSuShooter) + ", 3)";
    const std::string last = "Fightcontroller__Querytarget(" + std::to_string(kGdSuLastShooter) + ", 3)";
    const SCase cases[] = {
        {"a shot at 1000", HeardShot, false, 1000.0f, -1.0f, 1, {close}, true},
        {"a shot at 1000.01", HeardShot, false, 1000.01f, -1.0f, 1, {far}, true},
        {"a silenced shot at another", HeardSilencedShot, false, 50.0f, -1.0f, 77, {close}, false},
        {"the player's shot", HeardShot, true, 50.0f, -1.0f, 1, {}, false},
        {"footsteps", HeardFootsteps, false, 50.0f, -1.0f, 1, {}, false},
        {"footsteps, a shot 1.5 s before", HeardFootsteps, false, 50.0f, 1.5f, 1, {last}, true},
        {"footsteps, a shot 2.5 s before", HeardFootsteps, false, 50.0f, 2.5f, 1, {}, false},
    };
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = HearsAtThreat(("Ask" + std::to_string(n++)).c_str(), k.m_lKind, k.m_bPlayerShot ? CvPlayer() : kGdSuShooter,
                                    k.m_fDistance, k.m_fShotAgo);
        const uint64_t answer = k.m_lAnswer == 1 ? CvPlayer() : k.m_lAnswer;
        m_pWorld->Word("Fightcontroller__Querytarget", answer);
        m_pWorld->Word("Fightcontroller__Querytargetclose", answer);
        const size_t from = m_pWorld->m_Trace.size() - 1;
        Frames(g, 4);
        std::vector<std::string> asked;
        for (const std::string& l : Rows({"Fightcontroller__Querytarget", "Fightcontroller__Querytargetclose"}, from))
            asked.push_back(l.substr(0, l.find(" ->")));
        EXPECT_EQ(asked, k.m_Asked) << k.m_pWhat;
        EXPECT_EQ(Rows({"send SendScriptCommand " + std::to_string(kScriptMsg_perception) + " to " + G(g)}, from).size(),
                  k.m_bSeen ? 1u : 0u)
            << k.m_pWhat;
        // The player seen fought is attacked at once; otherwise the guard looks for cover.
        EXPECT_EQ(m_pWorld->Lines(G(g) + " enter AttackTargetState").size(), k.m_bSeen ? 1u : 0u) << k.m_pWhat;
        EXPECT_EQ(Rows({"findcover " + std::to_string(std::bit_cast<uint32_t>(1000.0f)) + " 4"}, from).size(),
                  k.m_bSeen ? 0u : 1u)
            << k.m_pWhat;
    }
}

TEST_F(GuardSuspicious, TheMoveIntoCoverItsSidestepAndWhatFollows)
{
    struct SCase {
        const char* m_pWhat;
        int32_t m_iCover, m_iSide;
        uint32_t m_lStatus;
        float m_fShotAgo;
        size_t m_lRuns;
        bool m_bStartle;
        const char* m_pStep;  // the sidestep's mode ("": none)
        bool m_bAnswersTheShot;
    };
    const SCase cases[] = {
        {"no cover", -1, 0, 2, -1.0f, 0, true, "", false},
        {"a cover, side 0", 4, 0, 2, -1.0f, 1, false, "1", false},
        {"a cover, side 1", 4, 1, 2, -1.0f, 1, false, "32769", false},
        {"a cover, side 2", 4, 2, 2, -1.0f, 1, false, "", false},
        {"a cover out of reach", 4, 0, 3, -1.0f, 3, true, "", false},
        {"a cover, a shot 9 s before", 4, 0, 2, 9.0f, 1, false, "1", true},
        {"no cover, a shot 9 s before", -1, 0, 2, 9.0f, 0, true, "", true},
    };
    const int16_t startle = static_cast<int16_t>(AnimId("/Ambient_02/Startle"));
    const int16_t walk = static_cast<int16_t>(AnimId("/Movement/Walk/Left"));
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = HearsAtThreat(("Cover" + std::to_string(n++)).c_str(), HeardFootsteps, kGdSuShooter, 50.0f, k.m_fShotAgo);
        g_GdSuCoverIndex = k.m_iCover;
        g_GdSuCoverSide = k.m_iSide;
        g_GdSuPathStatus = k.m_lStatus;
        const size_t from = m_pWorld->m_Trace.size() - 1;
        Frames(g, 30);
        const std::string what = k.m_pWhat;
        // A cover out of reach is run to three times, then the guard acts as without one.
        EXPECT_EQ(Rows({"runtocover"}, from).size(), k.m_lRuns) << what;
        // The startle: frames 0 to 2 + 10 r (r = 0.5), then a turn to the source.
        EXPECT_EQ(Rows({"range " + Id(startle) + " 1 0 7"}, from).size(), k.m_bStartle ? 1u : 0u) << what;
        const std::string step = k.m_pStep;
        EXPECT_EQ(Rows({"step " + step + " " + Id(walk)}, from).size(), step.empty() ? 0u : 1u) << what;
        if (step.empty())
            EXPECT_TRUE(Rows({"step"}, from).empty()) << what;
        EXPECT_EQ(Rows({"Coverlist__Getshootposdir_Pos"}, from).size(), k.m_iCover >= 0 && k.m_lRuns == 1 ? 1u : 0u)
            << what;
        if (k.m_iCover >= 0)
            EXPECT_FALSE(Rows({"Coverlist__Releasecover"}, from).empty()) << what;
        if (k.m_bAnswersTheShot) {
            // The last shot becomes the stored perception, 300 around where it was heard.
            EXPECT_FALSE(m_pWorld->Lines(G(g) + " enter SoundResponseState").empty()) << what;
            EXPECT_EQ(Stored(g).m_rSource, kGdSuLastShooter) << what;
            EXPECT_EQ(Stored(g).m_afPosition[0], 5.0f) << what;
        } else {
            EXPECT_TRUE(m_pWorld->Lines(G(g) + " enter SoundResponseState").empty()) << what;
            EXPECT_EQ(Rows({"holster 1"}, from).size(), 1u) << what;
            EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << what;
        }
    }
    // Every run to the cover ending at once, out of reach: no spin, and the guard gives up.
    ZScriptC* g = HearsAtThreat("Spinner", HeardFootsteps, kGdSuShooter, 50.0f, -1.0f);
    g_GdSuCoverIndex = 4;
    g_GdSuPathStatus = 3;
    g_GdSuRunTakesAFrame = false;
    EXPECT_EQ(Spins({g}, 600), 0);
    EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState);
}

}  // namespace
