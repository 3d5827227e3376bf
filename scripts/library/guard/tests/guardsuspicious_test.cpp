// The guard's suspicious level: a picked door at status 0 or 2 sends the guard at the player, any
// other status only puts it under protection (one un-protect when the state is left); a call for
// help is accepted with the come-to-me byte and the stored level 2; denials and frisks never draw.
// At the threatening level a known source is attacked, no source sends the guard back to idle and
// a sound sends it into cover; at the dangerous level a source without a usable object only idles.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "tests/support/testsupport.h"

#include <bit>
#include <string>

namespace {

constexpr uint32_t kGdSuDoor = 900;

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
    struct SCase {
        uint32_t m_lKind;
        size_t m_lDraws;
    };
    const SCase cases[] = {{HeardHelpRequest, 1},  {AccessDenied, 0}, {InvalidClothDenied, 0},
                           {FriskInitiated, 0},    {SeenSuspiciousMovement, 1}};
    for (const SCase& k : cases) {
        ZScriptC* g = NewGuard(("Kind" + std::to_string(k.m_lKind)).c_str(), {500, 1, -1, 0, 0, 0});
        const size_t from = m_pWorld->m_Trace.size();
        React(g, Rec(k.m_lKind, Suspicious, callerRef, ReasonNone));
        Frames(g, 1);
        const bool help = k.m_lKind == HeardHelpRequest;
        const SHmHelpAcceptedMsg accepted{BfOwnGeom(Root(g)), 1};
        EXPECT_EQ(Rows({Sent(kScriptMsg_helprequestaccepted, callerRef, &accepted, 8)}, from).size(), help ? 1u : 0u)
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
        EXPECT_NE(Current(g), GdState(kGd_ReactToPerceptionState)) << k.m_lKind;
    }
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

}  // namespace
