// A saved game with one civilian in the middle of following a blood trail and one in the middle
// of investigating footsteps: their variables, state variables, states and the trail counts
// restore, save again byte for byte and run on as the two did unsaved.
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CivilianSave : public kvntest::CivilianBench {};

TEST_F(CivilianSave, ATrailFollowerAndAFootstepInvestigatorRestoreSaveAgainAndRunOn)
{
    m_pWorld->Word("Bloodtrail__Gettrailnumber", 4);
    m_pWorld->Function("Bloodtrail__Getnexttrailpoint", [](ScriptCall* c) {
        c->m_lWordResult = c->m_aWords[0] >= 501 && c->m_aWords[0] < 504 ? c->m_aWords[0] + 1 : 0;
    });
    m_pWorld->Float("Zgeom__Getdistancetoobject", 150.0f);
    PerceptionconverterInUse()->m_Statics.m_aBloodTrails[4] = {};
    ZScriptC* follower = NewCivilian("Follower");
    ZScriptC* listener = NewCivilian("Listener");
    PcVars(Root(follower))->m_lPerceptionFlags |= kPcArmed;
    React(follower, Rec(SeenBloodTrail, Strange, 501));
    React(listener, Rec(HeardFootsteps, Interesting, m_rTesker));
    for (int n = 0; n < 4; ++n) {
        m_fNow += 0.1f;
        for (ZScriptC* s : {follower, listener})
            s->SchedUpdate();
    }
    ASSERT_EQ(Current(follower), CvSt(kCv_FollowBloodTrailState));
    ASSERT_EQ(Current(listener), CvSt(kCv_InvestigateFootstepsState));
    ASSERT_EQ(PerceptionconverterInUse()->m_Statics.m_aBloodTrails[4].m_lSightings, 1u);

    const SCivilianVars followerBefore = *CVars(follower);
    const UCvStateVars trailBefore = *CvStateVars(Root(follower));
    const UCvStateVars footstepsBefore = *CvStateVars(Root(listener));
    auto save = [&] { return kvntest::ScriptSaveBytes({follower, listener}); };
    const std::string saved = save();
    // The script-save fuzz target's seed of the civilians' road (its first byte 4).
    kvntest::WriteScriptSaveSeed("civilians_midstate", '\4', saved);
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        m_pWorld->Lcg("Engine__Random", 4242);
        const size_t trace = m_pWorld->m_Trace.size();
        for (int n = 0; n < 60; ++n) {
            m_fNow += 0.1f;
            for (ZScriptC* s : {follower, listener})
                s->SchedUpdate();
        }
        // Natives and notes; not the states a load rebuilds and notes.
        return NativeLines(trace);
    };
    const std::vector<std::string> unsaved = run();
    _STATECONTROLLER* const followerAfter = Current(follower);
    _STATECONTROLLER* const listenerAfter = Current(listener);
    EXPECT_EQ(followerAfter, CvSt(kCv_WalkToSuitcasePlaceState));
    EXPECT_EQ(m_pWorld->Count("Bloodtrail__Deactivatetrail"), 1);
    ASSERT_FALSE(unsaved.empty());
    // The game goes on before the load; the trail's entry comes back with the load.
    PerceptionconverterInUse()->m_Statics.m_aBloodTrails[4] = {7, 7, 1};
    CVars(follower)->m_rLeftPocketItem = 99;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {follower, listener}));
    EXPECT_EQ(std::memcmp(CVars(follower), &followerBefore, sizeof followerBefore), 0);
    EXPECT_EQ(std::memcmp(CvStateVars(Root(follower)), &trailBefore, sizeof trailBefore), 0);
    EXPECT_EQ(std::memcmp(CvStateVars(Root(listener)), &footstepsBefore, sizeof footstepsBefore), 0);
    EXPECT_EQ(Current(follower), CvSt(kCv_FollowBloodTrailState));
    EXPECT_EQ(Current(listener), CvSt(kCv_InvestigateFootstepsState));
    EXPECT_EQ(PerceptionconverterInUse()->m_Statics.m_aBloodTrails[4].m_lSightings, 1u);
    EXPECT_EQ(PerceptionconverterInUse()->m_Statics.m_aBloodTrails[4].m_lFinished, 0u);
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(follower), followerAfter);
    EXPECT_EQ(Current(listener), listenerAfter);
    EXPECT_EQ(m_pWorld->Count("Bloodtrail__Deactivatetrail"), 2);
}

}  // namespace
