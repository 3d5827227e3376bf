#include "game/campaign/tk3gamedata.h"

const char* ZTK3GameData::LoadGameFailureScene()
{
    return "teskerashentally";
}
