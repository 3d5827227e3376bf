// The level controls of the missions by name: each level's class is a routine of box primitives,
// registered with the routine factory under its full name ("ZBoxPrimitive_LevelControlM03") and
// its short name ("LevelControlM03"); a scene's level control is made from either, in event
// memory, and runs its frame update every frame.
#pragma once

#include "engine/scene/baseconrout.h"

template <class T>
struct ZLevelControlRegistration : ZRoutineRegistration<T> {
    ZLevelControlRegistration(const char* fullName, const char* shortName)
        : ZRoutineRegistration<T>(fullName, shortName, "ZBoxPrimitive", ZEventBase::kFrameUpdate)
    {
    }
};
