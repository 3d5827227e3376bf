// A civilian's perception reactions: ReactToPerceivedEvent's rules in their order (one strange
// perception each, through the dispatch and PerceptionReactionState), the speech tables, the
// sound response that starts again for a far sound of its level, one puzzling-source walker at a
// time, and the throwing warning's rebukes at its score and time edges.
#include "engine/scene/tests/geomtestsupport.h"
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "tests/support/testsupport.h"

namespace {

using kvntest::CivilianBench;

// Adds nothing to the bench; the separate name makes these tests a suite of their own, and TEST_F
// builds a new fixture object for each test, so nothing kept in its members carries over from one
// test to the next.
class CivilianReact : public CivilianBench {};

// These values pick the perceived source in the row loop. They overlap with the box values below
// (kPlayer and kBoxForbids are both 2) and both enums convert to uint32_t, so a row with its box
// and source swapped still compiles.
enum : uint32_t { kOther = 1, kPlayer = 2, kCivilianBody = 3 };
// No box and a forbidding box both make the pickup question answer 0; they differ in whether the
// civilian finds a frisk box at all (0 or 55).
enum : uint32_t { kNoBox = 0, kBoxAllows = 1, kBoxForbids = 2 };

// Rows fill this by position, so a new field must go in at the same place in every row.
// m_bFreeHand and m_bHandsFull are separate inputs: the first answers Hasfreehand, the second
// fills both hand item queries, and a row may set them independently.
struct SEventCase {
    const char* m_pWhat;
    uint32_t m_lKind, m_lReason, m_lLevel, m_lSuit;
    bool m_bArmed, m_bFreeHand;
    uint32_t m_lBox;
    uint32_t m_lSource;
    bool m_bHandsFull;
    std::string m_Expected;  // what the first action line holds ("" no action)
};

// A row passes when the earliest marked action in its own part of the trace holds the expected
// text. A rule moved ahead of another therefore shows up as a different first action, even if the
// right one follows later.
TEST_F(CivilianReact, ReactToPerceivedEventTakesTheFirstMatchingRule)
{
    // The number at the end depends on the hands: 1 when the right hand is empty, 0 when the right
    // one is full and the left one free.
    const std::string grumble = "ub " + Id(static_cast<int16_t>(AnimId("/UpperBody/Grumble"))) + " 1";
    const std::string scratch = "ub " + Id(static_cast<int16_t>(AnimId("/UpperBody/ScratchHead"))) + " 0";
    // Neighbouring rows differ in one input where they can, so a failing label points at the
    // condition. An empty expectation means no marked action before the idle, and "@hide" means
    // the state is checked instead of the trace. The speech endings agree with CvWarningSpeech:
    // level 2 gives 2 + 4 = 6 for the distraction, level 3 gives 7 for the sound.
    const std::vector<SEventCase> cases = {
        {"suspect: the player", SeenKnownSuspect, 0, 2, 3, false, true, kNoBox, kPlayer, false, "Fightcontroller__Updatetargetinfo("},
        {"suspect: someone else", SeenKnownSuspect, 0, 2, 3, false, true, kNoBox, kOther, false, grumble},
        {"distraction", HeardDistraction, 0, 2, 0, false, true, kNoBox, kOther, false, ", 6, 0)"},
        {"radio report with a suit", RadioReport, 0, 2, 4, false, true, kNoBox, kOther, false, "Fightcontroller__Updatetargetinfo("},
        {"radio report without", RadioReport, 0, 2, 0, false, true, kNoBox, kOther, false, ""},
        {"gun lying about, free hand", SeenWeapon, ReasonGunLyingAbout, 2, 0, false, true, kNoBox, kOther, false, "HandleWeaponPickup 0 "},
        {"gun lying about, box forbids (unarmed)", SeenWeapon, ReasonGunLyingAbout, 2, 0, false, true, kBoxForbids, kOther, false, "HandleWeaponPickup 0 "},
        {"gun lying about, hands full", SeenWeapon, ReasonGunLyingAbout, 2, 0, false, false, kNoBox, kOther, false, ""},
        {"weapon, other reason, unarmed", SeenWeapon, ReasonWeaponSeen, 2, 0, false, true, kNoBox, kOther, false, ""},
        {"weapon, armed", SeenWeapon, ReasonWeaponSeen, 2, 0, true, true, kBoxAllows, kOther, false, "HandleWeaponPickup 0 "},
        {"weapon, armed, box forbids", SeenWeapon, ReasonWeaponSeen, 2, 0, true, true, kBoxForbids, kOther, false, "ReactToDroppedWeapon "},
        {"weapon, armed, hands full", SeenWeapon, ReasonWeaponSeen, 2, 0, true, false, kNoBox, kOther, false, "ReactToDroppedWeapon "},
        {"container, allowed", SeenSuspiciousContainer, 0, 2, 0, false, true, kBoxAllows, kOther, false, "RetrieveItem "},
        {"container, forbidden", SeenSuspiciousContainer, 0, 2, 0, false, true, kBoxForbids, kOther, false, ""},
        {"peeking", SeenSuspiciousMovement, ReasonPeeking, 2, 0, false, true, kNoBox, kOther, false, " enter KeyholeReactionState"},
        {"sound of level 1", HeardShot, 0, 1, 0, false, true, kNoBox, kOther, false, ""},
        {"sound of level 2", HeardShot, 0, 2, 0, false, true, kNoBox, kOther, false, " enter SoundResponseState"},
        {"sound of level 3", HeardShot, 0, 3, 0, false, true, kNoBox, kOther, false, ", 7, 0)"},
        {"sound of level 4", HeardShot, 0, 4, 0, false, true, kNoBox, kOther, false, ""},
        {"sound of level 5", HeardShot, 0, 5, 0, false, true, kNoBox, kOther, false, ""},
        {"recognised at level 1", SeenTesker, ReasonRecognised, 1, 0, false, true, kNoBox, kPlayer, false, scratch},
        {"recognised at level 2", SeenTesker, ReasonRecognised, 2, 0, false, true, kNoBox, kPlayer, false, ""},
        {"blood trail, armed", SeenBloodTrail, 0, 2, 0, true, true, kNoBox, kOther, false, " enter FollowBloodTrailState"},
        {"blood trail, unarmed draw 0.5", SeenBloodTrail, 0, 2, 0, false, true, kNoBox, kOther, false, "@hide"},
        {"disguise doubted", SeenTesker, ReasonDisguiseDoubted, 2, 0, false, true, kNoBox, kPlayer, false, " enter WalkToPuzzlingSourceState"},
        {"blood stain, armed", SeenBloodStain, 0, 2, 0, true, true, kNoBox, kOther, false, " enter RunToDisturbanceState"},
        {"blood stain, unarmed", SeenBloodStain, 0, 2, 0, false, true, kNoBox, kOther, false, " enter RunToPositionThenFollowUpState"},
        {"special action", SeenTesker, ReasonSpecialAction, 2, 0, false, true, kNoBox, kPlayer, false, " enter WarnTeskerState"},
        {"a civilian's body", SeenBody, 0, 2, 0, false, true, kNoBox, kCivilianBody, false, "Zactor__Isdead("},
        {"a body reported by a civilian", DeadBodyReported, 0, 2, 0, false, true, kNoBox, kCivilianBody, false, grumble},
        {"another body", SeenBody, 0, 2, 0, false, true, kNoBox, kOther, false, "Ztk3Actor__Registerdeadbody("},
        {"anything else", SeenSuspiciousMovement, 0, 2, 0, false, true, kNoBox, kOther, false, grumble},
        {"anything else, hands full", SeenSuspiciousMovement, 0, 2, 0, false, true, kNoBox, kOther, true, "stand "},
    };
    // One body serves all rows and is made before the loop, because its geom is also part of the
    // Isdead marker below.
    ZScriptC* body = NewCivilian("Body");
    const std::string bodyGeom = G(body);
    kvntest::STestGeom* other = Object(m_pRoot, "Thing");
    const uint32_t otherGeom = static_cast<uint32_t>(other->GetRef());
    int n = 0;
    for (const SEventCase& k : cases) {
        // The world keeps its answers between rows, so each one is set again here, also for rows
        // that don't care; otherwise a row would inherit the hands or the box of the row before.
        m_pWorld->Word("Ztk3Actor__Hasfreehand", k.m_bFreeHand ? 1 : 0);
        m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", k.m_lBox == kNoBox ? 0 : 55);
        m_pWorld->Word("Friskbox__Canpickupweaponsitems", k.m_lBox == kBoxAllows ? 1 : 0);
        m_pWorld->Word("Item__Getrhanditem", k.m_bHandsFull ? 61 : 0);
        m_pWorld->Word("Item__Getlhanditem", k.m_bHandsFull ? 62 : 0);
        // Trail 1 has an entry in the table, and a next point of 0 ends the trail at its first
        // point.
        m_pWorld->Word("Bloodtrail__Gettrailnumber", 1);
        m_pWorld->Word("Bloodtrail__Getnexttrailpoint", 0);
        // A new civilian for each row, named R0, R1 and so on, so no state or stored perception is
        // left from an earlier rule.
        ZScriptC* c = NewCivilian(("R" + std::to_string(n++)).c_str());
        if (k.m_bArmed)
            PcVars(Root(c))->m_lPerceptionFlags |= kPcArmed;
        // Whatever is neither the player nor the civilian's body falls to the plain "Thing" geom,
        // which has no civilian script of its own.
        const uint32_t source =
            k.m_lSource == kPlayer ? m_rTesker : (k.m_lSource == kCivilianBody ? Root(body)->m_rGeom : otherGeom);
        PerceptionRecord r = Rec(k.m_lKind, Strange, source, k.m_lReason, k.m_lSuit);
        // Taken before React, so that lines from the setup and from earlier rows are not mistaken
        // for this row's reaction.
        const size_t from = m_pWorld->m_Trace.size();
        React(c, r);
        // The level is written to the civilian's stored record, not to r. It has to happen after
        // React and before Frames, since the reaction runs in those frames and chooses by the
        // level it finds there.
        Stored(c).m_lLevel = k.m_lLevel;
        Frames(c, 6);
        // A line counts as an action when it holds one of these texts. A new expectation needs its
        // marker here too, or the scan passes over it and reports a later action or none. Some
        // markers, such as "walkto ", are expected by no row and are there to catch a wrong
        // reaction. Isdead carries the body's geom so that queries about other actors don't match.
        const std::vector<std::string> markers = {
            "Fightcontroller__Updatetargetinfo(", "Ztk3Actor__Playactorspeech(", "HandleWeaponPickup ",
            "ReactToDroppedWeapon ", "RetrieveItem ", " enter KeyholeReactionState", " enter SoundResponseState",
            "ub ", " enter FollowBloodTrailState", " enter HideFromThreatState", " enter WalkToPuzzlingSourceState",
            " enter RunToDisturbanceState", " enter RunToPositionThenFollowUpState", " enter WarnTeskerState",
            "Zactor__Isdead(" + bodyGeom + ")", "Ztk3Actor__Registerdeadbody(", "stand ", "walkto "};
        std::string first;
        // Setting CV_DUMP to a row's exact label prints that row's trace, which helps when its
        // first action is not the expected one.
        if (getenv("CV_DUMP") && std::string(getenv("CV_DUMP")) == k.m_pWhat)
            for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
                printf("%s\n", m_pWorld->m_Trace[i].c_str());
        const std::string idle = G(c) + " enter WalkToSuitcasePlaceState";
        // The order in the trace decides, not the order of the markers. The scan ends at this
        // civilian's entry into its idle state, so stands and walks of the idle are not taken for
        // a reaction.
        for (size_t i = from; i < m_pWorld->m_Trace.size() && first.empty() && m_pWorld->m_Trace[i] != idle; ++i) {
            for (const std::string& m : markers) {
                if (m_pWorld->m_Trace[i].find(m) != std::string::npos) {
                    first = m_pWorld->m_Trace[i];
                    break;
                }
            }
        }
        // Hiding is read from the state the civilian is still in after six frames; the first
        // action is not looked at for this row.
        if (k.m_Expected == "@hide")
            EXPECT_EQ(Current(c), St(kHm_HideFromThreatState)) << k.m_pWhat;
        else if (k.m_Expected.empty())
            EXPECT_EQ(first, "") << k.m_pWhat;
        else
            EXPECT_NE(first.find(k.m_Expected), std::string::npos) << k.m_pWhat << ": " << first;
        // The walker slot is a static shared by all civilians. If the walker of the "disguise
        // doubted" row kept it, a later row that expects a walk would be refused and grumble
        // instead.
        Cv().m_Statics.savedPuzzlingSourceWalker = 0;
    }
}

// A gesture asks for the hands once: the right hand, then (only when it is full) the left one.
TEST_F(CivilianReact, AGestureAsksForEachHandOnce)
{
    const std::string grumble = Id(static_cast<int16_t>(AnimId("/UpperBody/Grumble")));
    struct SHands {
        uint32_t m_rRight, m_rLeft;
        int m_iRight, m_iLeft;
        std::string m_Gesture;  // "" none
    };
    // Right hand empty: one query, the left never asked, gesture flag 1. Right full (9), left
    // empty: one query each, flag 0. Both full (9 and 8): one query each and no gesture.
    for (const SHands& h : {SHands{0, 0, 1, 0, "ub " + grumble + " 1"}, SHands{9, 0, 1, 1, "ub " + grumble + " 0"},
                            SHands{9, 8, 1, 1, ""}}) {
        m_pWorld->Word("Item__Getrhanditem", h.m_rRight);
        m_pWorld->Word("Item__Getlhanditem", h.m_rLeft);
        // The sums 0, 9 and 17 differ, so each civilian gets its own name.
        ZScriptC* c = NewCivilian(("Hands" + std::to_string(h.m_rRight + h.m_rLeft)).c_str());
        const size_t from = m_pWorld->m_Trace.size();
        React(c, Rec(SeenSuspiciousMovement, Strange, 77));
        Frames(c, 4);
        EXPECT_EQ(Rows({"Item__Getrhanditem"}, from).size(), size_t(h.m_iRight)) << h.m_rRight << h.m_rLeft;
        EXPECT_EQ(Rows({"Item__Getlhanditem"}, from).size(), size_t(h.m_iLeft)) << h.m_rRight << h.m_rLeft;
        // The whole list is compared, so a gesture played twice within the four frames fails as
        // well as a wrong one.
        const std::vector<std::string> ub = Rows({"ub"}, from);
        EXPECT_EQ(ub, h.m_Gesture.empty() ? std::vector<std::string>{} : std::vector<std::string>{h.m_Gesture});
    }
}

TEST_F(CivilianReact, AUsableObjectSourceIsUsedInItsOwnScript)
{
    kvntest::STestGeom* geom = Object(m_pRoot, "Chair");
    // The chair's script is put together by hand: the event is attached to the geom, then given
    // its class, its instance and its scheduler entry. Init2 and the first SchedUpdate come last
    // because they work on those parts.
    auto* point = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    geom->AttachEvent(*point);
    ScriptEngine::AttachSceneScripts(m_pLevel);
    point->m_bAttached = true;
    point->m_pClass = ZScriptC::FindScript("kvlib_usenoter");
    ASSERT_NE(point->m_pClass, nullptr);
    point->m_pInfo = ZScriptC::CreateScript(point->m_pClass, static_cast<uint32_t>(geom->GetRef()));
    point->m_pScheduled = new ZScheduledScript(point->m_rEvent);
    point->Init2();
    // One turn before the civilian exists, so the chair's script has already run when it is used.
    point->SchedUpdate();
    m_apScripts.push_back(point);
    ZScriptC* c = NewCivilian();
    // The use notes are globals and may hold entries from another test, so the count starts from 0
    // here.
    KvLib::g_iUseNotes = 0;
    React(c, Rec(SeenSuspiciousMovement, Strange, static_cast<uint32_t>(geom->GetRef())));
    Frames(c, 4);
    // An ASSERT, because the next lines read note 0, which means nothing if no use was recorded.
    ASSERT_EQ(KvLib::g_iUseNotes, 1);
    EXPECT_EQ(KvLib::g_aUseNotes[0].m_lEntry, 6u);
    // The argument is the civilian's own basefunc state, found through its root geom, so the used
    // object's script can tell who is using it.
    EXPECT_EQ(KvLib::g_aUseNotes[0].m_lArgument, ScriptSF::FindScriptStateByRef(Root(c)->m_rGeom, "alllevels.basefunc"));
}

TEST_F(CivilianReact, TheSpeechTables)
{
    // The range runs past both ends of the tables. Warnings are 5 to 8 for levels 1 to 4,
    // stand-downs 9 to 11 for levels 1 to 3, and any other level gives 0, no speech.
    for (uint32_t level = 0; level <= 6; ++level) {
        EXPECT_EQ(CvWarningSpeech(level), level >= 1 && level <= 4 ? level + 4 : 0u) << level;
        EXPECT_EQ(CvStandDownSpeech(level), level >= 1 && level <= 3 ? level + 8 : 0u) << level;
    }
    ZScriptC* c = NewCivilian();
    for (uint32_t kind : {uint32_t(HeardShot), uint32_t(HeardHelpRequest)}) {
        // The speech slots get just a level as argument; the kind that silences them comes from
        // the stored record, so it is set there directly.
        Stored(c).m_lKind = kind;
        // The call count keeps growing over both kinds, so each kind is measured as a difference.
        const int before = m_pWorld->Count("Ztk3Actor__Playactorspeech");
        for (uint32_t level = 0; level <= 5; ++level) {
            SCvLevelArgs a{level};
            PcCallSlot<CvSpeakWarning>(Root(c), a);
            PcCallSlot<CvSpeakStandDown>(Root(c), a);
        }
        // Four warnings and three stand-downs, or none for a help request.
        EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Playactorspeech") - before, kind == HeardHelpRequest ? 0 : 7) << kind;
    }
}

TEST_F(CivilianReact, TheSoundResponseStartsAgainForAFarSoundOfItsLevel)
{
    ZScriptC* c = NewCivilian();
    // Without this length the cover could be over before the second sound arrives, and the sound
    // would no longer meet a running response.
    kvntest::g_CvNotes.m_Seconds["cover"] = 1.0f;  // its cover takes a while
    PerceptionRecord shot = Rec(HeardShot, Strange, 77);
    React(c, shot);
    Frames(c, 1);
    ASSERT_EQ(Current(c), CvSt(kCv_SoundResponseState));
    const int entered = static_cast<int>(m_pWorld->Lines(G(c) + " enter SoundResponseState").size());
    // The same level near by, then far away.
    const uint32_t level = Alllevels_Perceptionconverter_ClassifySoundPerception(Root(c), shot);
    // The stored level is made equal to the one the new sound is classified as, so distance alone
    // decides whether the response starts again.
    Stored(c).m_lLevel = level;
    // Exactly 200 still counts as near; the second half uses 201, so the two halves hold the limit
    // from both sides.
    m_pWorld->Float("Math__Vdist", 200.0f);
    PerceptionRecord near = shot;
    // Perceive hands the sound to the state that is already running, where React would start a new
    // reaction.
    Perceive(c, near);
    Frames(c, 1);
    EXPECT_EQ(static_cast<int>(m_pWorld->Lines(G(c) + " enter SoundResponseState").size()), entered);
    // A new response, in cover when the far sound comes.
    React(c, shot);
    Frames(c, 1);
    ASSERT_EQ(Current(c), CvSt(kCv_SoundResponseState));
    Stored(c).m_lLevel = level;
    m_pWorld->Float("Math__Vdist", 201.0f);
    PerceptionRecord far = shot;
    // An x of 900 marks the new sound. The cover line prints the coordinate's bits as an integer,
    // so the check below looks for the bit pattern of 900.0f.
    far.m_afPosition[0] = 900.0f;
    Perceive(c, far);
    Frames(c, 1);
    // The response runs again from its start, into cover at the new sound.
    EXPECT_EQ(m_pWorld->Lines("cover " + std::to_string(__builtin_bit_cast(uint32_t, 900.0f))).size(), 1u);
    // The stored record must take over the new position too, or the restarted response would go on
    // working with the old sound.
    EXPECT_EQ(Stored(c).m_afPosition[0], 900.0f);
}

TEST_F(CivilianReact, OnePuzzlingSourceWalkerAtATime)
{
    ZScriptC* first = NewCivilian("First");
    ZScriptC* second = NewCivilian("Second");
    React(first, Rec(SeenTesker, Strange, m_rTesker, ReasonDisguiseDoubted));
    Frames(first, 1);
    // The slot holds the walker's geom, and 0 means that nobody walks.
    EXPECT_EQ(Cv().m_Statics.savedPuzzlingSourceWalker, Root(first)->m_rGeom);
    const size_t from = m_pWorld->m_Trace.size();
    React(second, Rec(SeenTesker, Strange, m_rTesker, ReasonDisguiseDoubted));
    Frames(second, 3);
    EXPECT_TRUE(Rows({G(second) + " enter WalkToPuzzlingSourceState"}, from).empty());
    // Gesture lines don't name their civilian. This one must be the second's, because the first
    // gets no frames between the mark and this check.
    EXPECT_FALSE(Rows({"ub " + Id(static_cast<int16_t>(AnimId("/UpperBody/Grumble"))) + " 1"}, from).empty())
        << "the second grumbles";
    // The walker's slot is free again when the first leaves its state.
    Frames(first, 10);
    EXPECT_NE(Current(first), CvSt(kCv_WalkToPuzzlingSourceState));
    // Freeing the slot matters for everyone: left set, it would keep every later civilian from
    // walking to a puzzling source.
    EXPECT_EQ(Cv().m_Statics.savedPuzzlingSourceWalker, 0u);
}

TEST_F(CivilianReact, RebukesAtTheScoreAndTimeEdges)
{
    struct SCase {
        float m_fT, m_fNext, m_fScore;
        bool m_bRebuke;
    };
    // A rebuke is due when the time is more than 30 s past the next time, when the score is over
    // 1.0 and the next time has passed, or when the score is over 2.0. All limits are strict: 70 +
    // 30 = 100 is not yet due, 100.01 is.
    const SCase cases[] = {
        {100.0f, 70.0f, 0.0f, false},  {100.01f, 70.0f, 0.0f, true},  // 30 s past the next time
        {10.0f, 10.0f, 1.5f, false},   {10.01f, 10.0f, 1.5f, true},   // over 1.0 and past the next time
        {10.01f, 10.0f, 1.0f, false},  {5.0f, 10.0f, 2.0f, false},    // 1.0 exactly; 2.0 exactly
        {5.0f, 10.0f, 2.05f, true},                                   // over 2.0 even before
    };
    for (const SCase& k : cases)
        EXPECT_EQ(CvRebukeDue(k.m_fT, k.m_fNext, k.m_fScore), k.m_bRebuke) << k.m_fT << " " << k.m_fNext << " " << k.m_fScore;

    // The throwing warning rebukes at once for a score over 2 (41 turns of 0.05), before its 5 s.
    ZScriptC* c = NewCivilian();
    // The throwing must be reported before the reaction starts, since the warning ends once the
    // player stops, as the last part of this test shows.
    m_pWorld->Word("Silevelcontrol__Isteskerthrowingstuff", 1);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    React(c, Rec(SeenTesker, Strange, m_rTesker, ReasonSpecialAction));
    Frames(c, 1);
    ASSERT_EQ(Current(c), CvSt(kCv_WarnTeskerState));
    // The warning keeps its score in the m_Footsteps variables. Setting 2.01 saves running the
    // turns: 40 of them give 2.0, which is not over the limit, and the 41st gives 2.05.
    CvStateVars(Root(c))->m_Footsteps.m_fScore = 2.01f;
    const size_t from = m_pWorld->m_Trace.size();
    Frames(c, 4);
    EXPECT_FALSE(Rows({"Ztk3Actor__Playactorspeech(" + G(c) + ", 21, 0)"}, from).empty());
    // A rebuke has to clear the score. Left over 2.0, it would make another rebuke due on every
    // turn, whatever the time.
    EXPECT_EQ(CvStateVars(Root(c))->m_Footsteps.m_fScore, 0.0f);
    // The player stops throwing: it turns back, runs its idle behaviour and goes idle.
    m_pWorld->Word("Silevelcontrol__Isteskerthrowingstuff", 0);
    Frames(c, 6);
    // The idle behaviour is looked for from the same mark as the rebuke, so the trace covers the
    // whole way from warning to idle.
    EXPECT_FALSE(Rows({"idlebehaviour"}, from).empty());
    EXPECT_EQ(Current(c), CvSt(kCv_WalkToSuitcasePlaceState));
}

}  // namespace
