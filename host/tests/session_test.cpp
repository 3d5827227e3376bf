// The teardown of a game session, run in a child process: it takes every session object down.
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(HostSession, TeardownClearsTheLoadStages)
{
    EXPECT_EXIT(
        {
            ZGEOM::m_PreferedStatus = 3;
            ZEventBase::m_DefaultStatus = 2;
            EndGameSession();
            std::_Exit(ZGEOM::m_PreferedStatus == 0 && ZEventBase::m_DefaultStatus == 0 ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
