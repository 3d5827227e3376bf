// Whole kit scene loads with the game's factory in place, for the tests of the game data.
#pragma once

#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/campaign/tk3gamedata.h"
#include "host/sysfilesdl.h"
#include "tests/support/testrender.h"

#include <gtest/gtest.h>

namespace kvntest {

// Loads one scene of the open installation, runs `during` on its game data (when the factory
// made one) and frees the scene again.
template <class F>
void PlayGameDataScene(const char* scene, const char* file, F during)
{
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    ZSysFileSDL files;
    TestRender draw;
    ZEngineDataBase db(scene);
    db.m_pScene->Load(file);
    db.DoLoadScene();
    EXPECT_FALSE(db.SceneLoadFailed()) << scene;
    ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    EXPECT_NE(game, nullptr) << scene;
    if (game)
        during(*game);
    db.FreeSceneMemory();
}

}  // namespace kvntest
