// A civilian's investigations: footsteps (the 200 edge and the fork after the full 4 s), the
// blood-trail choice over 10,000 draws, two followers and an interrupted one on the same trail,
// trail numbers outside the table, the body announcements once per suit, a dressed sedated body,
// and no loop that spins within its run when every animation is missing.
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "tests/support/testsupport.h"
#include "engine/script/scriptheap.h"
#include "tests/support/testsysinterface.h"

#include <algorithm>
#include <set>

namespace {

using kvntest::CivilianBench;

class CivilianInvestigate : public CivilianBench {
protected:
    // How many of the trace's lines from `from` on contain `text`.
    int Has(const std::string& text, size_t from = 0) const
    {
        int n = 0;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            n += m_pWorld->m_Trace[i].find(text) != std::string::npos;
        return n;
    }
    // Bodies: these geoms are dead (or unconscious), the others alive.
    void Bodies(const std::set<uint32_t>& dead, const std::set<uint32_t>& unconscious)
    {
        m_pWorld->Function("Zactor__Isdead", [dead](ScriptCall* c) { c->m_lWordResult = dead.count(c->m_aWords[0]); });
        m_pWorld->Function("Zactor__Isunconscious",
                           [unconscious](ScriptCall* c) { c->m_lWordResult = unconscious.count(c->m_aWords[0]); });
    }
    void UntilIdle(ZScriptC* s, int frames = 60)
    {
        Frames(s, 1);
        for (int n = 0; n < frames && Current(s) != CvSt(kCv_WalkToSuitcasePlaceState); ++n)
            Frames(s, 1);
    }
};

TEST_F(CivilianInvestigate, FootstepsStopAt200AndForkTheLookAfterTheFullTime)
{
    // The player 200 away: no pass, idle at once, no fork.
    m_pWorld->Float("Zgeom__Getdistancetoobject", 200.0f);
    ZScriptC* far = NewCivilian("Far");
    size_t from = m_pWorld->m_Trace.size();
    React(far, Rec(HeardFootsteps, Interesting, m_rTesker));
    Frames(far, 4);
    EXPECT_EQ(Has(G(far) + " enter InvestigateFootstepsState", from), 1);
    EXPECT_EQ(Current(far), CvSt(kCv_WalkToSuitcasePlaceState));
    EXPECT_EQ(Has("anim " + Id(static_cast<int16_t>(AnimId("/Movement/Ambient/Stand_Relaxed"))), from), 0);
    EXPECT_EQ(Has("Ztk3Actor__Setvisionrangesandfovs(" + G(far) + ", 600, 360", from), 0);

    // Near: it faces the footsteps, one relaxed stand and half a second a pass, for 4 s.
    m_pWorld->Float("Zgeom__Getdistancetoobject", 199.0f);
    ZScriptC* near = NewCivilian("Near");
    from = m_pWorld->m_Trace.size();
    const float start = m_fNow;
    React(near, Rec(HeardFootsteps, Interesting, m_rTesker));
    Frames(near, 2);
    ASSERT_EQ(Current(near), CvSt(kCv_InvestigateFootstepsState));
    // A footstep heard adds 0.05 to the score.
    const float score = CvStateVars(Root(near))->m_Footsteps.m_fScore;
    Perceive(near, Rec(HeardFootsteps, Interesting, m_rTesker));
    EXPECT_FLOAT_EQ(CvStateVars(Root(near))->m_Footsteps.m_fScore, score + 0.05f);
    UntilIdle(near, 100);
    EXPECT_EQ(Current(near), CvSt(kCv_WalkToSuitcasePlaceState));
    EXPECT_GE(m_fNow - start, 4.0f);
    EXPECT_GE(Has("anim " + Id(static_cast<int16_t>(AnimId("/Movement/Ambient/Stand_Relaxed"))), from), 1);
    // The fork looks wide for 3 s, then gives the vision back.
    auto* forked = static_cast<_ScriptState*>(ScriptSF::GetForkThread());
    ASSERT_NE(forked, nullptr);
    EXPECT_EQ(forked->m_pCurrent, CvSt(kCv_LookAtTargetState));
    sDifficultySettings& d = PerceptionconverterInUse()->m_Statics.m_DifficultySettings;
    d.ActorRelaxedVisionRange = 3000.0f;
    d.ActorRelaxedFOV = 60.0f;
    d.ActorAlertVisionRange = 5000.0f;
    d.ActorAlertFOV = 120.0f;
    ZScheduledEvent* main = near->m_pScheduled;
    near->m_pScheduled = forked->m_pThread;
    for (int n = 0; n < 3; ++n) {
        near->SchedUpdate();
        m_fNow += 1.5f;
        m_pSys->m_FrameTime.secs += 1536;
    }
    near->m_pScheduled = main;
    EXPECT_EQ(Has("Ztk3Actor__Setvisionrangesandfovs(" + G(near) + ", 600, 360, 5000, 120)", from), 1);
    EXPECT_EQ(Has("Ztk3Actor__Setvisionrangesandfovs(" + G(near) + ", 3000, 60, 5000, 120)", from), 1);
}

// With no memory for a fork thread as the full investigation ends, the look is tried again a
// frame at a time, then given up with one line; the civilian goes on to its idle.
TEST_F(CivilianInvestigate, TheForkedLookIsGivenUpWhenNoThreadIsFree)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 199.0f);
    ZScriptC* near = NewCivilian("Near");
    React(near, Rec(HeardFootsteps, Interesting, m_rTesker));
    Frames(near, 2);
    ASSERT_EQ(Current(near), CvSt(kCv_InvestigateFootstepsState));
    // The heap is filled as the state is left (its destroy reads the clock first).
    std::vector<void*> blocks;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) {
        c->m_fFloatResult = m_fNow;
        if (blocks.empty() && (Root(near)->m_nFlags & _ScriptState::kChanging) &&
            Current(near) == CvSt(kCv_InvestigateFootstepsState)) {
            while (void* b = ScriptAllocNM(64))
                blocks.push_back(b);
        }
    });
    kvntest::ScriptLogCapture log;
    for (int n = 0; n < 120 && blocks.empty(); ++n)
        Frames(near, 1);
    ASSERT_FALSE(blocks.empty());
    auto lines = [&] {
        int count = 0;
        for (const auto& [priority, text] : log.m_Lines)
            count += text.find("no free thread for its look") != std::string::npos;
        return count;
    };
    Frames(near, 27);
    EXPECT_EQ(lines(), 0) << "still trying";
    Frames(near, 4);
    EXPECT_EQ(lines(), 1);
    for (void* b : blocks)
        ScriptFreeNM(b);
    UntilIdle(near);
    EXPECT_EQ(Current(near), CvSt(kCv_WalkToSuitcasePlaceState));
    EXPECT_EQ(lines(), 1);
}

TEST_F(CivilianInvestigate, OneInFourFollowsABloodTrail)
{
    ZScriptC* c = NewCivilian();
    m_pWorld->Word("Bloodtrail__Gettrailnumber", 2);
    m_pWorld->Lcg("Engine__Random", 2024);
    m_pWorld->m_bTrace = false;
    const PerceptionRecord r = Rec(SeenBloodTrail, Strange, 501);
    int follows = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        bool follow = false;
        Alllevels_Civilian_ChooseBloodTrail(Root(c), r, &follow);
        follows += follow;
    }
    m_pWorld->m_bTrace = true;
    EXPECT_NEAR(follows / double(kDraws), 0.25, 0.015);
    EXPECT_EQ(PerceptionconverterInUse()->m_Statics.m_aBloodTrails[2].m_bHandled, 1u);
    // Armed, it always follows, without a draw.
    PcVars(Root(c))->m_lPerceptionFlags |= kPcArmed;
    const int draws = m_pWorld->Count("Engine__Random");
    bool follow = false;
    Alllevels_Civilian_ChooseBloodTrail(Root(c), r, &follow);
    EXPECT_TRUE(follow);
    EXPECT_EQ(m_pWorld->Count("Engine__Random"), draws);
}

TEST_F(CivilianInvestigate, TheLastOfTwoFollowersDeactivatesTheTrailAndAnInterruptedOneLowersTheCount)
{
    m_pWorld->Word("Bloodtrail__Gettrailnumber", 3);
    m_pWorld->Function("Bloodtrail__Getnexttrailpoint",
                       [](ScriptCall* c) { c->m_lWordResult = c->m_aWords[0] == 501 ? 502 : 0; });
    SPcBloodTrail& entry = PerceptionconverterInUse()->m_Statics.m_aBloodTrails[3];
    entry = {};
    ZScriptC* a = NewCivilian("A");
    ZScriptC* b = NewCivilian("B");
    ZScriptC* quitter = NewCivilian("Quitter");
    const uint32_t moveSet = PcVars(Root(a))->m_lMoveSet;
    m_pWorld->Float("Engine__Random", 0.75f);  // the follower's move set becomes 9
    for (ZScriptC* s : {a, b, quitter}) {
        PcVars(Root(s))->m_lPerceptionFlags |= kPcArmed;
        React(s, Rec(SeenBloodTrail, Strange, 501));
        Frames(s, 2);
        EXPECT_EQ(Current(s), CvSt(kCv_FollowBloodTrailState));
    }
    EXPECT_EQ(entry.m_lSightings, 3u);
    // The quitter is called away: the count falls by one and nothing is finished.
    React(quitter, Rec(SeenSuspiciousMovement, Dangerous, 77));
    Frames(quitter, 2);
    EXPECT_NE(Current(quitter), CvSt(kCv_FollowBloodTrailState));
    EXPECT_EQ(entry.m_lSightings, 2u);
    EXPECT_EQ(entry.m_lFinished, 0u);
    UntilIdle(a);
    EXPECT_EQ(entry.m_lFinished, 1u);
    EXPECT_EQ(m_pWorld->Count("Bloodtrail__Deactivatetrail"), 0);
    EXPECT_EQ(PcVars(Root(a))->m_lMoveSet, moveSet) << "the move set before the trail is back";
    UntilIdle(b);
    EXPECT_EQ(m_pWorld->Count("Bloodtrail__Deactivatetrail"), 1);
    EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Incbloodtrailsfound"), 1);
    EXPECT_EQ(m_pWorld->Lines("Bloodtrail__Deactivatetrail"), (std::vector<std::string>{"Bloodtrail__Deactivatetrail(502)"}));
    EXPECT_EQ(entry.m_lSightings, 0u);
    EXPECT_EQ(entry.m_lFinished, 0u);
    EXPECT_EQ(entry.m_bHandled, 0u);
    // A follower walks the whole trail: the first point's blood, then each next point's.
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech(" + G(a) + ", 16").size(), 2u);
}

// The follow count against changes that never happen: a change refused because another one is
// pending counts nobody; a follower leaving early never lowers it below 0; and a finisher that
// finds more finished than counted still deactivates the trail, once.
TEST_F(CivilianInvestigate, TheFollowCountHoldsForRefusedChangesEarlyLeavesAndOverfullEntries)
{
    SPcBloodTrail& entry = PerceptionconverterInUse()->m_Statics.m_aBloodTrails[1];
    entry = {};
    m_pWorld->Function("Bloodtrail__Getnexttrailpoint", [](ScriptCall* c) { c->m_lWordResult = 0; });

    // (a) Another change is queued as the trail is chosen: the follow is refused, nothing counted.
    ZScriptC* refused = NewCivilian("Refused");
    PcVars(Root(refused))->m_lPerceptionFlags |= kPcArmed;
    _STATECONTROLLER* hide = St(kHm_HideFromThreatState);
    bool queued = false;
    m_pWorld->Function("Bloodtrail__Gettrailnumber", [&](ScriptCall* c) {
        c->m_lWordResult = 1;
        if (queued)
            return;
        queued = true;
        _ScriptState* root = Root(refused);
        const uint16_t flags = root->m_nFlags;
        root->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(root, hide);
        root->m_nFlags = static_cast<uint16_t>((root->m_nFlags & ~_ScriptState::kHandler) |
                                               (flags & _ScriptState::kHandler));
    });
    React(refused, Rec(SeenBloodTrail, Strange, 601));
    Frames(refused, 4);
    ASSERT_TRUE(queued);
    EXPECT_EQ(Has(G(refused) + " enter FollowBloodTrailState"), 0);
    EXPECT_EQ(Current(refused), hide);
    EXPECT_EQ(entry.m_lSightings, 0u);
    m_pWorld->Word("Bloodtrail__Gettrailnumber", 1);

    // (b) A follower whose entry was cleared under it leaves early: the count stays 0.
    ZScriptC* leaver = NewCivilian("Leaver");
    PcVars(Root(leaver))->m_lPerceptionFlags |= kPcArmed;
    React(leaver, Rec(SeenBloodTrail, Strange, 601));
    Frames(leaver, 2);
    ASSERT_EQ(Current(leaver), CvSt(kCv_FollowBloodTrailState));
    EXPECT_EQ(entry.m_lSightings, 1u);
    entry = {};
    React(leaver, Rec(SeenSuspiciousMovement, Dangerous, 77));
    Frames(leaver, 2);
    EXPECT_NE(Current(leaver), CvSt(kCv_FollowBloodTrailState));
    EXPECT_EQ(entry.m_lSightings, 0u);
    EXPECT_EQ(entry.m_lFinished, 0u);

    // (c) More finished than counted: the finisher still deactivates the trail, once.
    ZScriptC* finisher = NewCivilian("Finisher");
    PcVars(Root(finisher))->m_lPerceptionFlags |= kPcArmed;
    React(finisher, Rec(SeenBloodTrail, Strange, 601));
    Frames(finisher, 2);
    ASSERT_EQ(Current(finisher), CvSt(kCv_FollowBloodTrailState));
    entry.m_lFinished = 2;
    UntilIdle(finisher);
    EXPECT_EQ(m_pWorld->Count("Bloodtrail__Deactivatetrail"), 1);
    EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Incbloodtrailsfound"), 1);
    EXPECT_EQ(entry.m_lSightings, 0u);
    EXPECT_EQ(entry.m_lFinished, 0u);
}

TEST_F(CivilianInvestigate, TrailNumbersOutsideTheTableAreNeverFollowedAndWriteNothing)
{
    kvntest::ScriptLogCapture log;
    for (int64_t n : {int64_t(-1), int64_t(5), int64_t(1000)}) {
        m_pWorld->Word("Bloodtrail__Gettrailnumber", static_cast<uint64_t>(static_cast<uint32_t>(n)));
        ZScriptC* c = NewCivilian(("T" + std::to_string(n)).c_str());
        PcVars(Root(c))->m_lPerceptionFlags |= kPcArmed;
        // The whole statics block: entry 5 would be the player's word after the table.
        const SPerceptionconverterStatics before = PerceptionconverterInUse()->m_Statics;
        React(c, Rec(SeenBloodTrail, Strange, 501));
        Frames(c, 3);
        EXPECT_EQ(std::memcmp(&before, &PerceptionconverterInUse()->m_Statics, sizeof before), 0) << n;
        EXPECT_EQ(Has(G(c) + " enter FollowBloodTrailState"), 0) << n;
        EXPECT_EQ(Current(c), St(kHm_HideFromThreatState)) << n;
    }
    // One line a level, however often such trails are seen (-1 is the usual "in no trail").
    int lines = 0;
    for (const auto& [priority, text] : log.m_Lines)
        lines += text.find("has no entry") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(CivilianInvestigate, TheMissingClothesAreAnnouncedOncePerSuit)
{
    ZScriptC* body1 = NewCivilian("Body1");
    ZScriptC* body2 = NewCivilian("Body2");
    Bodies({Root(body1)->m_rGeom, Root(body2)->m_rGeom}, {});
    m_pWorld->Word("Ztk3Actor__Iswearingclothes", 0);
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 7);
    m_pWorld->Word("Ztk3Actor__Getoriginalsuit", 7);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    HumanInUse()->m_Statics.savedBodyReported = 0;
    HumanInUse()->m_Statics.savedMissingClothesSuit = 0;
    const std::string warning = "Tk3Gui__Displaypipwarning(\"/AllLevels/Info/BodyMissingClothes\")";
    int finders = 0;
    auto find = [&](ZScriptC* body) {
        ZScriptC* f = NewCivilian(("Finder" + std::to_string(finders++)).c_str());
        React(f, Rec(SeenBody, Strange, Root(body)->m_rGeom));
        UntilIdle(f);
        return f;
    };
    ZScriptC* first = find(body1);
    EXPECT_EQ(Has(warning), 1);
    EXPECT_EQ(Has("camera 1"), 1) << "the first announcement's event camera";
    EXPECT_EQ(HumanInUse()->m_Statics.savedBodyReported, 1u);
    EXPECT_EQ(Has("ReportDeadBody " + G(body1)), 1);
    EXPECT_EQ(Has("Silevelcontrol__Incbodiesfound(" + G(body1) + ")"), 1);
    EXPECT_EQ(CVars(body1)->m_rBodyInvestigator, 0u) << "released by " << G(first);
    // Found again in the same suit: reported and counted once, no second warning.
    find(body1);
    EXPECT_EQ(Has(warning), 1);
    EXPECT_EQ(Has("ReportDeadBody " + G(body1)), 2);
    EXPECT_EQ(Has("Silevelcontrol__Incbodiesfound(" + G(body1) + ")"), 1);
    // The player in another body's clothes: warned again.
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 8);
    m_pWorld->Word("Ztk3Actor__Getoriginalsuit", 8);
    find(body2);
    EXPECT_EQ(Has(warning), 2);
    EXPECT_EQ(Has("Tk3Gui__Displaypipinfo("), 0);
}

TEST_F(CivilianInvestigate, ADressedSedatedBodyIsReportedVisibleNotDead)
{
    ZScriptC* body = NewCivilian("Sleeper", {1, 0});
    Bodies({}, {Root(body)->m_rGeom});
    HumanInUse()->m_Statics.savedBodyReported = 0;
    for (int i = 0; i < 2; ++i) {
        ZScriptC* f = NewCivilian(("Finder" + std::to_string(i)).c_str());
        React(f, Rec(SeenBody, Strange, Root(body)->m_rGeom));
        UntilIdle(f);
    }
    EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Incsedatedbodiesfound"), 1);
    EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Incbodiesfound"), 0);
    EXPECT_EQ(Has("ReportCorpseVisible " + G(body)), 2);
    EXPECT_EQ(Has("ReportDeadBody "), 0);
    // Far from it (1000): no announcement camera, so each finder shows the info line.
    EXPECT_EQ(Has("Tk3Gui__Displaypipinfo(\"/AllLevels/Info/GuardsFoundBody\")"), 2);
    EXPECT_EQ(CVars(body)->m_rBodyInvestigator, 0u);
    // Slot 134 of a finder: the female body's corpse speech.
    ZScriptC* f = NewCivilian("Speaker");
    SHmBodyArgs args{};
    args.m_rBody = Root(body)->m_rGeom;
    PcCallSlot<CvSpeakSeeCorpse>(Root(f), args);
    EXPECT_EQ(Has("Ztk3Actor__Playactorspeech(" + G(f) + ", 57, 0)"), 1);
}

// At a body's check point the finder kneels into its place over the kneel's first ten frames
// (arriving at frame 10), then plays on from frame 11. The engine plays a segment only when its
// first frame is not past its last one, so the segment must be 0 to 10, not 10 to 0.
TEST_F(CivilianInvestigate, AtTheCheckPointTheKneelPlaysFramesZeroToTenIntoThePlace)
{
    for (auto& [d, original] : m_aSaved) {
        if (d == Bf().m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex])
            d->m_pfnCode = original.m_pfnCode;
    }
    ZScriptC* body = NewCivilian("Body");
    Bodies({Root(body)->m_rGeom}, {});
    // The check point's direction, and the finder standing where it is.
    m_pWorld->Function("Ztk3Actor__Getbodycheckposdir", [](ScriptCall* c) {
        const float position[3] = {7.0f, 8.0f, 9.0f}, direction[3] = {0.0f, 0.0f, 1.0f};
        std::memcpy(reinterpret_cast<float*>(c->m_aWords[2]), position, sizeof position);
        std::memcpy(reinterpret_cast<float*>(c->m_aWords[3]), direction, sizeof direction);
        c->m_lWordResult = 1;
    });
    m_pWorld->Vec3("Zgeom__Getposition", 1.0f, 2.0f, 3.0f);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    ZScriptC* finder = NewCivilian("Finder");
    React(finder, Rec(SeenBody, Strange, Root(body)->m_rGeom));
    UntilIdle(finder);
    const std::vector<std::string> played = m_pWorld->Lines("Zlink__Playaniminterpolated");
    ASSERT_EQ(played.size(), 1u);
    // (own, animation, target position, target direction, arrival, first, last, speed, flags)
    const std::string& l = played[0];
    ASSERT_EQ(l.rfind("Zlink__Playaniminterpolated(" + G(finder) + ", ", 0), 0u) << l;
    EXPECT_NE(l.find(", (1 2 3), (0 0 1), 10, 0, 10, 1, 1)"), std::string::npos) << l;
    const std::string range = "anim " + Id(static_cast<int16_t>(AnimId("/Ambient_02/Spot_Body_Kneel")));
    EXPECT_EQ(Has(range), 1) << "frames 11 to 115 follow";
}

// A spin: an instance that spends its whole run's budget (natives called on and on within one
// run, far more than any pass makes) three runs running.
TEST_F(CivilianInvestigate, NoLoopSpinsWithEveryAnimationMissing)
{
    m_pWorld->Word("Zlink__Getanim", 0);
    for (auto& [name, seconds] : kvntest::g_CvNotes.m_Seconds)
        seconds = 0.0f;
    ZScriptC* body = NewCivilian("Body");
    Bodies({Root(body)->m_rGeom}, {});
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    ZScriptC* idle = NewCivilian("Idle");
    ZScriptC* finder = NewCivilian("Finder");
    ZScriptC* listener = NewCivilian("Listener");
    React(finder, Rec(SeenBody, Strange, Root(body)->m_rGeom));
    React(listener, Rec(HeardFootsteps, Interesting, m_rTesker));
    EXPECT_EQ(Spins({idle, finder, listener, body}, 600), 0);
}

}  // namespace
