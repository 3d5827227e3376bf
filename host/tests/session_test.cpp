// A game session's teardown and an engine restart, each run in a child process: they take the
// session objects down.
#include "engine/animphys/animmanager.h"
#include "engine/animphys/rigidbodypool.h"
#include "engine/animphys/shatter.h"
#include "engine/render/primskeleton.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/gamedata.h"
#include "host/enginerestart.h"
#include "host/session.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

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

// The shard pool belongs to the run's components, which the teardown destroys: the glass of the
// next run must make its own instead of using the old one.
TEST(HostSession, TeardownForgetsTheOldRunsShardPool)
{
    EXPECT_EXIT(
        {
            static ZRigidBodyPool s_OldPool;
            ZShatter::m_pShardPool = &s_OldPool;
            ZShatter::m_lAllShards = 30;
            ZShatter::m_lMaxShards = 20;
            ZShatter::m_lNumShatter = 2;
            EndGameSession();
            const bool forgotten = !ZShatter::m_pShardPool && ZShatter::m_lAllShards == 0 &&
                                   ZShatter::m_lMaxShards == 0 && ZShatter::m_lNumShatter == 0;
            std::_Exit(forgotten ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}

// The game data of the old run lives in the memory the restart resets: the new run must not
// see it. A quit event ends the new run on its first pass.
TEST(HostSession, RestartForgetsTheOldGameData)
{
    EXPECT_EXIT(
        {
            if (!SDL_Init(SDL_INIT_EVENTS))
                std::_Exit(3);
            SDL_Event quit = {};
            quit.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&quit);
            static char s_aOldRun[64];
            g_pGameData = reinterpret_cast<ZGameData*>(s_aOldRun);
            RestoreAndRestart("next.gms");
            std::_Exit(g_pGameData == nullptr ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}

// The animation database of the old run's scene lives in the memory the restart resets, and no
// destructor of it runs. The next run's scene may have none of its own (the kit's start scene
// has none), and its frames update the animation caches: they must find no database, not the
// old one's leftover bytes.
TEST(HostSession, RestartForgetsTheOldAnimationDatabase)
{
    EXPECT_EXIT(
        {
            alignas(Animation::Manager) static unsigned char s_aOldManager[sizeof(Animation::Manager)];
            Animation::Manager* old = new (s_aOldManager) Animation::Manager();
            if (Animation::manager != old || !old->CreateStateCache(4))
                std::_Exit(3);
            BackupValues("next.gms");
            // What the reset memory holds once the next run has used it.
            std::memset(s_aOldManager, 0x27, sizeof s_aOldManager);
            RenderUpdateAnimationCache();
            std::_Exit(Animation::manager == nullptr ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
