// The engine's natives, one header per script class of the engine; the game's natives are
// declared in game/natives/natives.h. Every other row of the interface table gets a body from the
// build that returns the row's failure value.
#pragma once

#include "engine/script/natives/audio.h"
#include "engine/script/natives/debugfunctions.h"
#include "engine/script/natives/engine.h"
#include "engine/script/natives/istring.h"
#include "engine/script/natives/math.h"
#include "engine/script/natives/pathfollower.h"
#include "engine/script/natives/pathfinder.h"
#include "engine/script/natives/physics.h"
#include "engine/script/natives/scene.h"
#include "engine/script/natives/scriptoutput.h"
#include "engine/script/natives/zcar.h"
#include "engine/script/natives/zgeom.h"
#include "engine/script/natives/zlink.h"
#include "engine/script/natives/zlist.h"
