// A saved game with a perched bird watching for the player (two threads: the watcher's handle in
// the bird's variables) and an alligator dragging its prey to the lair: their variables and
// states restore, save again byte for byte and run on as the two did unsaved.
#include "scripts/library/animals/tests/boidtestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class BirdAlligatorSave : public kvntest::BoidBench {};

TEST_F(BirdAlligatorSave, AWatchingPerchedBirdAndADraggingAlligatorRestoreSaveAgainAndRunOn)
{
    m_Lists[700] = {751};
    kvntest::SBirdProps p;
    p.m_rSpots = 700;
    p.m_nWatches = 1;
    ZScriptC* bird = NewBird(p, "Perched");
    m_SpotDistance = [](uint32_t) { return 100.0f; };
    float tesker = 1000.0f;
    std::vector<float> toLair = {};
    m_Distance = [&](uint32_t, uint32_t to) {
        if (to == 810)
            return 900.0f;
        return to == m_rTesker ? tesker : 100.0f;
    };
    ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
    ASSERT_TRUE(RunUntil(bird, Bs(kBird_StandingIdleState), 20));
    Run(bird, 2);
    ASSERT_NE(BirdVars(Root(bird))->m_pWatchThread, nullptr);

    m_pWorld->Word("Ztk3Actor__Activateragdoll", 1);
    m_pWorld->Word("Scene__Isposinsidebox", 1);
    std::vector<uint8_t> props(12, 0);
    const uint32_t area = 800, lair = 810;
    std::memcpy(props.data(), &area, 4);
    std::memcpy(props.data() + 8, &lair, 4);
    ZScriptC* gator = NewBoid("alllevels_alligator", props, "Alligator");
    ZScriptC* person = NewCharacter("Swimmer");
    uint64_t ref = Root(person)->m_rGeom;
    gator->Command(kScriptMsg_dinnerisserved, &ref);
    ASSERT_TRUE(RunUntil(gator, As(kAl_SwimBackToLairState), 50));
    Run(gator, 3);

    const std::vector<ZScriptC*> boids = {bird, gator};
    const SBirdVars birdBefore = *BirdVars(Root(bird));
    const SAlligatorVars gatorBefore = *AlligatorVars(Root(gator));
    auto save = [&] { return kvntest::ScriptSaveBytes(boids); };
    const std::string saved = save();
    // The script-save fuzz target's seed of the boids' road (its first byte 6).
    kvntest::WriteScriptSaveSeed("boids_midstate", '\6', saved);
    // From here unsaved: 30 frames in which the player comes near the bird and the alligator
    // reaches its lair; the natives they call, with the clock and the numbers as they stood.
    const float savedAt = m_fNow;
    const uint32_t handles = m_lHandles;
    const auto ends = m_Ends;
    const auto lists = m_Lists;
    auto run = [&] {
        m_fNow = savedAt;
        m_lHandles = handles;
        m_Ends = ends;
        m_Lists = lists;
        m_pWorld->Lcg("Engine__Random", 4242);
        std::vector<std::string> out;
        std::vector<std::string> polls;
        for (int n = 0; n < 30; ++n) {
            tesker = n < 10 ? 1000.0f : 200.0f;
            const size_t trace = m_pWorld->m_Trace.size();
            Step(boids);
            // What the two do, in order; and each frame's distance polls. The polls of the two
            // in one frame may come in another order after a load (the order in which threads
            // due in the same frame take their turns is no part of a save), the frames they fall
            // on may not.
            std::vector<std::string> frame;
            for (size_t i = trace; i < m_pWorld->m_Trace.size(); ++i) {
                const std::string& l = m_pWorld->m_Trace[i];
                if (l.rfind("Zgeom__Getdistancetoobject", 0) == 0)
                    frame.push_back(l);
                else if (l.find("__") != std::string::npos || l.rfind("send ", 0) == 0)
                    out.push_back(l);
            }
            std::sort(frame.begin(), frame.end());
            for (const std::string& l : frame)
                polls.push_back("frame " + std::to_string(n) + ": " + l);
        }
        out.insert(out.end(), polls.begin(), polls.end());
        return out;
    };
    m_Distance = [&](uint32_t, uint32_t to) {
        if (to == 810)
            return m_fNow - savedAt > 1.5f ? 200.0f : 900.0f;
        return to == m_rTesker ? tesker : 100.0f;
    };
    const std::vector<std::string> unsaved = run();
    ASSERT_FALSE(unsaved.empty());
    EXPECT_EQ(Current(gator), As(kAl_SwimAroundState));
    EXPECT_EQ(std::count_if(unsaved.begin(), unsaved.end(),
                            [](const std::string& l) { return l.rfind("send SendCommand 2062 ", 0) == 0; }),
              1);
    // The image gives the clock back before the scripts: the saving frame's. The sleepers count
    // their time left from it, so the distance polls fall on the frames they fell on unsaved.
    m_pSys->SetTime(static_cast<int32_t>(savedAt * 1024.0f + 0.5f));
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, boids));
    EXPECT_EQ(Current(bird), Bs(kBird_StandingIdleState));
    EXPECT_EQ(Current(gator), As(kAl_SwimBackToLairState));
    SBirdVars birdNow = *BirdVars(Root(bird));
    ASSERT_NE(birdNow.m_pWatchThread, nullptr);
    // The handle names the restored watcher: a thread of the bird's own ring other than its root.
    {
        EXPECT_NE(birdNow.m_pWatchThread, Root(bird));
        bool inRing = false;
        ZScheduledEvent* t = bird->m_pScheduled;
        for (int n = 0; t && n < 100 && !inRing; ++n) {
            inRing = t == static_cast<ZScheduledEvent*>(birdNow.m_pWatchThread->m_pThread);
            t = t->GetNextThread();
            if (t == bird->m_pScheduled)
                break;
        }
        EXPECT_TRUE(inRing);
    }
    birdNow.m_pWatchThread = birdBefore.m_pWatchThread;  // a new thread, the same place
    EXPECT_EQ(std::memcmp(&birdNow, &birdBefore, sizeof birdBefore), 0);
    EXPECT_EQ(std::memcmp(AlligatorVars(Root(gator)), &gatorBefore, sizeof gatorBefore), 0);
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(gator), As(kAl_SwimAroundState));
}

}  // namespace
