// Load progress: phases map into their part of the bar, and the shown value never falls back.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/scene/enginedatabase.h"

#include <gtest/gtest.h>

namespace {

using kvntest::SceneTest;

class SceneLoadProgress : public SceneTest {};

TEST_F(SceneLoadProgress, PhasesMapIntoTheirRangesAndNeverGoBack)
{
    m_pDb->InitAllocSequencePercent();
    EXPECT_EQ(g_fDisplayPercentTarget, 0.0f);
    struct {
        int status;
        float fraction;
        float shown;
        float target;
    } steps[] = {
        {0, 0.0f, 0.0f, 0.1f},   {0, 1.0f, 0.1f, 0.1f},    {1, 0.0f, 0.1f, 0.2f},
        {2, 0.5f, 0.325f, 0.45f}, {2, 0.501f, 0.325f, 0.45f},  // not more than 0.002 above
        {0, 1.0f, 0.325f, 0.1f},  // an earlier phase does not pull the bar back
        {3, 0.95f, 0.963f, 0.99f}, {3, 0.99999994f, 0.99f, 0.99f}, {5, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& s : steps) {
        EXPECT_NEAR(m_pDb->SetAllocSequencePercent(s.status, "ignored", s.fraction), s.shown, 1e-6)
            << s.status << " " << s.fraction;
        EXPECT_EQ(g_fDisplayPercentTarget, s.target);
    }
    // Status 6 shows nothing and changes nothing.
    EXPECT_EQ(m_pDb->SetAllocSequencePercent(6, nullptr, 0.5f), 0.0f);
    EXPECT_EQ(g_fDisplayPercentTarget, 1.0f);
    EXPECT_NEAR(m_pDb->m_fLoadProgress, 1.0f, 1e-6);
    m_pDb->EndAllocSequencePercent();
    EXPECT_EQ(m_pDb->m_fLoadProgress, 0.0f);
}

}  // namespace
