/*
 * Answers whether the current scene is the front end by a caseless substring search, and names
 * that same scene for failed loads.
 */
#include "game/campaign/tk3gamedata.h"

#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_stdinc.h>

namespace {

constexpr const char* kFrontEndScene = "teskerashentally";

}  // namespace

bool ZTK3GameData::IsFrontEnd() const
{
    const char* scene = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
    return scene && SDL_strcasestr(scene, kFrontEndScene) != nullptr;
}

const char* ZTK3GameData::LoadGameFailureScene()
{
    return kFrontEndScene;
}
