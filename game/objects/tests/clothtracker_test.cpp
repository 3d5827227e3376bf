// The disguise tracker: a guard who sees the player inspects him, which drains the suspicion of the player's disguise as the
// numpy transcription of its rules does (tests/fixtures/disguiseoracle.py), "perception" kinds 2
// and 5 reach the guards at its frames, the blow comes at the same game time at 60 and 144 frames
// a second, and the blown cap, the own suit's zones, a known disguise and the notoriety rows.
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actorproperties.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/clothtracker.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ClothTracker : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_Game.m_pLevelControl = &m_Level;
        // The models see through a disguise at speed 1 (the difficulty default is 0.5).
        m_Game.m_DifficultySettings.SeeThroughDisguiseSpeed = 1.0f;
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        TK3ActorTest::TearDown();
    }
    // The player in a disguise of that quality, with the tracker on his geom (made after the
    // notoriety is set, as the tracker reads it at its start).
    ZClothTracker* Dress(int quality)
    {
        ZTesker3* player = Player();
        m_pDisguise = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Waiter", ActorClassIds::kTK3TkAs, false));
        m_pDisguise->m_eQuality = EDressQuality(quality);
        player->m_pDefaultOutfit = Group(m_pRoot, "TeskerTemplate");
        player->m_pCurrentOutfit = m_pDisguise;
        return static_cast<ZClothTracker*>(player->AddEvent("ClothTracker"));
    }
    kvntest::STraceActor* Guard(const char* name, float x)
    {
        auto* guard = Actor<kvntest::STraceActor>(name);
        Place(guard, x, 0.0f, 0.0f);
        return guard;
    }
    // One frame of `seconds`; the perception kinds each guard got in it, as "name:kind".
    std::vector<std::string> Frame(ZClothTracker* tracker, float seconds)
    {
        m_pSys->SetTime(m_pSys->m_FrameTime.secs + int32_t(seconds * 1024.0f + 0.5f));
        m_pSys->m_fDeltaFrameTime = seconds;
        tracker->FrameUpdate();
        std::vector<std::string> kinds;
        for (const std::string& line : Messages()) {
            std::istringstream in(line);
            std::string receiver, name, bytes;
            in >> receiver >> name >> bytes;
            if (name == "perception" && bytes.size() >= 2)
                kinds.push_back(receiver + ":" + std::to_string(std::stoi(bytes.substr(0, 2), nullptr, 16)));
        }
        return kinds;
    }
    // Frames until the first kind-5 perception, at that frame rate (0 when none came).
    // (a tracker and a guard of its own for each rate).
    int FramesToBlow(int fps, int limit)
    {
        ZClothTracker* tracker = Dress(eQualityGood);
        const std::string name = "guard" + std::to_string(fps);
        kvntest::STraceActor* guard = Guard(name.c_str(), 30.0f);
        Messages();
        tracker->Start_InvestigateTesker(guard->GetRef());
        for (int frame = 1; frame <= limit; ++frame)
            for (const std::string& kind : Frame(tracker, 1.0f / float(fps)))
                if (kind == name + ":5")
                    return frame;
        return 0;
    }
    float Suspicion(ZClothTracker* tracker, int index = 0)
    {
        return index < int(tracker->m_Inspectors.Count()) ? tracker->m_Inspectors[unsigned(index)].fSuspicion : -1.0f;
    }

    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    ZTK3LevelControl& m_Level = *m_LevelHolder;
    ZTK3TkAs* m_pDisguise = nullptr;
};

TEST_F(ClothTracker, TwoGuardsDrainAQualityOneDisguiseAsTheModelDoes)
{
    m_Game.m_iNotoriety = 95;
    ZClothTracker* tracker = Dress(eQualityGood);
    ASSERT_NE(tracker, nullptr);
    EXPECT_FLOAT_EQ(tracker->m_fSuspicionModifier, 1.4f);
    EXPECT_FLOAT_EQ(tracker->m_fDistanceModifier, 1.5f);
    kvntest::STraceActor* guard = Guard("guard", 30.0f);
    kvntest::STraceActor* second = Guard("second", -40.0f);
    // Each guard sees the player: his "objectvisible" starts the inspection.
    for (kvntest::STraceActor* seer : {guard, second}) {
        seer->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagIgnoreDisguise;
        ZTK3Actor::SVisibilityRecord seen = {uint32_t(m_pPlayer->GetRef()), 0, 0};
        seer->ClassCommand(ZTK3Actor::kMsgObjectVisible, &seen);
    }
    Messages();
    ASSERT_EQ(tracker->m_Inspectors.Count(), 2u);

    constexpr int kFrames = 1200;
    const kvntest::SProcessResult model = kvntest::RunPython(
        {kvntest::FixturePath("disguiseoracle.py"), "1", "95", "1", "30", std::to_string(kFrames)});
    ASSERT_EQ(model.exitCode, 0) << model.err;
    std::map<int, double> evaluations;
    int kind2 = 0, kind5 = 0;
    std::istringstream lines(model.out);
    for (std::string word; lines >> word;) {
        if (word == "eval") {
            int frame = 0;
            double value = 0.0;
            lines >> frame >> value;
            evaluations[frame] = value;
        } else if (word == "kind2") {
            lines >> kind2;
        } else if (word == "kind5") {
            lines >> kind5;
        }
    }
    ASSERT_GT(kind2, 0);
    ASSERT_GT(kind5, kind2);

    std::map<std::string, std::vector<int>> got;
    float last = 1.0f;
    for (int frame = 1; frame <= kFrames; ++frame) {
        for (const std::string& kind : Frame(tracker, 1.0f / 30.0f))
            got[kind].push_back(frame);
        const float now = Suspicion(tracker);
        auto it = evaluations.find(frame);
        if (it != evaluations.end())
            ASSERT_NEAR(now, it->second, 2e-6) << "evaluation at frame " << frame;
        else
            ASSERT_EQ(now, last) << "no evaluation at frame " << frame;
        last = now;
    }
    // Each guard hears kind 2 once at the model's frame, and kind 5 once when the first blows it.
    EXPECT_EQ(got["guard:2"], std::vector<int>{kind2});
    EXPECT_EQ(got["second:2"], std::vector<int>{kind2});
    EXPECT_EQ(got["guard:5"], std::vector<int>{kind5});
    EXPECT_EQ(got["second:5"], std::vector<int>{kind5});
    EXPECT_EQ(m_Level.m_stats.cover_blown, 1);
    EXPECT_TRUE(m_Level.m_Witnesses.Exists(guard->GetRef()));
    EXPECT_FALSE(m_Level.m_Witnesses.Exists(second->GetRef()));
    EXPECT_EQ(tracker->m_ClothInfos[0].bBlown, 1);
}

TEST_F(ClothTracker, HigherFrameRatesBlowTheDisguiseAtTheSameGameTime)
{
    const int at30 = FramesToBlow(30, 3000);
    ASSERT_GT(at30, 0);
    for (int fps : {60, 144}) {
        SCOPED_TRACE(fps);
        const int frames = FramesToBlow(fps, 3000 * fps / 30);
        ASSERT_GT(frames, 0);
        EXPECT_LE(std::fabs(float(frames) / float(fps) - float(at30) / 30.0f), ZClothTracker::kInterval + 1e-3f);
    }
}

TEST_F(ClothTracker, ABlownDisguiseRecoversToHalfAndStartsThereForTheNextGuard)
{
    ZClothTracker* tracker = Dress(eQualityBad);
    kvntest::STraceActor* guard = Guard("guard", 30.0f);
    m_pPlayer->OnStartInspection(guard->GetRef());
    ScriptAdapter_Ztk3Actor__Blowteskerdisguise(uint32_t(guard->GetRef()));
    EXPECT_FLOAT_EQ(Suspicion(tracker), 0.000001f);
    Frame(tracker, 0.1f);
    Frame(tracker, 0.1f);
    EXPECT_EQ(Suspicion(tracker), 0.0f);
    ASSERT_EQ(tracker->m_ClothInfos[0].bBlown, 1);
    // Looking away: the guard forgets up to the blown cap of 0.5 and leaves the table.
    m_pPlayer->OnEndInspection(guard->GetRef());
    int frames = 0;
    float highest = 0.0f;
    while (tracker->m_Inspectors.Count() > 0 && frames < 100000) {
        Frame(tracker, 0.1f);
        highest = std::max(highest, Suspicion(tracker));
        ++frames;
    }
    EXPECT_EQ(tracker->m_Inspectors.Count(), 0u);
    EXPECT_LT(highest, 0.5f);
    // The next inspection of the blown disguise starts at the cap.
    kvntest::STraceActor* other = Guard("other", -30.0f);
    m_pPlayer->OnStartInspection(other->GetRef());
    EXPECT_FLOAT_EQ(Suspicion(tracker), 0.5f);
    // Blowing needs an inspection in progress and a disguise that is not the own suit.
    tracker->ActorBlowingTeskersCover(guard->GetRef());
    EXPECT_EQ(tracker->m_Inspectors.Count(), 1u);
    m_pPlayer->m_pCurrentOutfit = m_pPlayer->m_pDefaultOutfit;
    m_pPlayer->OnStartInspection(guard->GetRef());
    tracker->ActorBlowingTeskersCover(guard->GetRef());
    EXPECT_FLOAT_EQ(Suspicion(tracker, 1), 1.0f);
}

TEST_F(ClothTracker, ZonesKnownDisguisesAndTheOwnSuit)
{
    ZClothTracker* tracker = Dress(eQualityGood);
    kvntest::STraceActor* guard = Guard("guard", 30.0f);
    // The own suit is not drained in zone 1.
    m_pPlayer->m_pCurrentOutfit = m_pPlayer->m_pDefaultOutfit;
    // No zone set reads as zone 1.
    m_pPlayer->m_eCustomZone = m_pPlayer->m_eRoomZone = 0;
    m_pPlayer->OnStartInspection(guard->GetRef());
    for (int i = 0; i < 60; ++i)
        Frame(tracker, 0.1f);
    EXPECT_EQ(Suspicion(tracker), 1.0f);
    // Outside it, the own suit drains at its base rate: 0.02 x 0.5 a third per evaluation.
    m_pPlayer->m_eCustomZone = eZone2;
    Frame(tracker, 0.1f);
    EXPECT_NEAR(Suspicion(tracker), 1.0f - 0.02f * 0.5f / 3.0f, 1e-6f);
    // In the forbidden zone every suit is blown at the next evaluation.
    m_pPlayer->m_eCustomZone = eZoneMegaForbidden;
    Messages();
    EXPECT_EQ(Frame(tracker, 0.1f), (std::vector<std::string>{"guard:2", "guard:5"}));
    // The player's own suit blown counts no statistic, but the witness stays.
    EXPECT_EQ(m_Level.m_stats.cover_blown, 0);
    EXPECT_TRUE(m_Level.m_Witnesses.Exists(guard->GetRef()));

    // A guard who knows the disguise drains at his own rate, by his inspection band.
    m_pPlayer->m_pCurrentOutfit = m_pDisguise;
    m_pPlayer->m_eCustomZone = eZone2;
    auto* tuning = static_cast<ZTK3ActorProperties*>(m_pRoot->CreateGeom("Tuning", ZTK3ActorProperties::kClass, false));
    tuning->m_pKnownTeskerAses = new REFTAB(2, 0);
    tuning->m_pKnownTeskerAses->Add(m_pDisguise->GetRef());
    tuning->m_fKnownDisguiseRate = 0.9f;
    tuning->m_fInspectionMinDist = 0.1f;  // metres: 10 to 50 units
    tuning->m_fInspectionMaxDist = 0.5f;
    kvntest::STraceActor* expert = Guard("expert", 0.0f);
    Place(expert, 0.0f, 0.0f, 30.0f);
    expert->m_rActorProperties = tuning->GetRef();
    m_pPlayer->OnStartInspection(expert->GetRef());
    const int index = tracker->GetInspectorIndex(m_pDisguise->GetRef(), expert->GetRef());
    ASSERT_GE(index, 0);
    EXPECT_EQ(tracker->m_Inspectors[unsigned(index)].uFlags, SInspector::kInspecting | SInspector::kKnown);
    Frame(tracker, 0.1f);
    const float band = 1.0f - (0.3f - 0.1f) / (0.5f - 0.1f);
    EXPECT_NEAR(Suspicion(tracker, index), 1.0f - 0.02f * 0.9f * band / 3.0f, 1e-6f);
    // His tuning deleted, he goes on by the disguise's own rate.
    tuning->Delete();
    const float before = Suspicion(tracker, index);
    Frame(tracker, 0.1f);
    EXPECT_EQ(tracker->m_Inspectors[unsigned(index)].pProperties, nullptr);
    EXPECT_LT(Suspicion(tracker, index), before);
}

TEST_F(ClothTracker, NotorietyRowsAndQualityRates)
{
    struct Row {
        int notoriety;
        float suspicion, distance;
    };
    for (const Row& row : {Row{0, 1.0f, 1.0f}, Row{29, 1.0f, 1.0f}, Row{30, 1.1f, 1.0f}, Row{45, 1.15f, 1.0f},
                           Row{59, 1.2f, 1.0f}, Row{60, 1.2f, 1.1f}, Row{75, 1.25f, 1.2f}, Row{89, 1.25f, 1.3f},
                           Row{90, 1.4f, 1.5f}, Row{100, 1.4f, 1.5f}, Row{101, 1.0f, 1.0f}}) {
        float suspicion = 0.0f, distance = 0.0f;
        ZClothTracker::NotorietyModifiers(row.notoriety, suspicion, distance);
        EXPECT_FLOAT_EQ(suspicion, row.suspicion) << row.notoriety;
        EXPECT_FLOAT_EQ(distance, row.distance) << row.notoriety;
    }
    const float rates[] = {0.7f, 0.3f, 0.1f, 0.0f, 0.5f, 0.0f};
    for (int quality = 0; quality < 6; ++quality)
        EXPECT_FLOAT_EQ(ZClothTracker::BaseRate(quality), rates[quality]) << quality;
}

TEST_F(ClothTracker, AGoneOrDeadGuardLeavesAndNoForgetTimeIsDividedBy)
{
    ZClothTracker* tracker = Dress(eQualityGood);
    kvntest::STraceActor* guard = Guard("guard", 30.0f);
    m_pPlayer->OnStartInspection(guard->GetRef());
    guard->m_ActorState = ZActor::ACTORSTATE_DEAD;
    Frame(tracker, 0.1f);
    EXPECT_EQ(tracker->m_Inspectors.Count(), 0u);
    // A forget speed of 0 leaves a looking-away inspector where he is, finite.
    kvntest::STraceActor* other = Guard("other", 30.0f);
    m_pPlayer->OnStartInspection(other->GetRef());
    Frame(tracker, 0.1f);
    m_pPlayer->OnEndInspection(other->GetRef());
    tracker->m_fForgetSpeed = 0.0f;
    const float before = Suspicion(tracker);
    for (int i = 0; i < 10; ++i)
        Frame(tracker, 0.1f);
    EXPECT_EQ(Suspicion(tracker), before);
    EXPECT_TRUE(std::isfinite(Suspicion(tracker)));
}

}  // namespace
