// A small scene for the self-tests' checks: fake game data with a level control, a player of
// class T standing at the origin, one test's switch set, and the prefixed lines of a run of
// frames.
#pragma once

#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {

template <class T>
class SelfTestScene : public TK3ActorTest {
protected:
    SelfTestScene(const char* variable, const char* value, const char* prefix)
        : m_pszVariable(variable), m_pszValue(value), m_sPrefix(prefix)
    {
    }
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        hosttest::SetEnv(m_pszVariable, m_pszValue);
        SelfTestsReset();
        m_Game.m_pLevelControl = &*m_Level;
        m_pHero = Make<T>(3, "hero");
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        hosttest::SetEnv(m_pszVariable, nullptr);
        SelfTestsReset();
        TK3ActorTest::TearDown();
    }
    // The lines under the test's prefix, without it, of `frames` calls of the frame functions.
    std::vector<std::string> RunFrames(int frames)
    {
        hosttest::LogCapture log;
        for (int n = 0; n < frames; ++n)
            SelfTestsFrame();
        std::vector<std::string> out;
        for (const std::string& line : log.lines())
            if (line.rfind(m_sPrefix, 0) == 0)
                out.push_back(line.substr(m_sPrefix.size()));
        return out;
    }

    const char* m_pszVariable;
    const char* m_pszValue;
    std::string m_sPrefix;
    STestLevelControl<ZTK3LevelControl> m_Level;
    T* m_pHero = nullptr;
};

}  // namespace kvntest
