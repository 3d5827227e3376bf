// ZTK3Actor: the game's character, on the engine's actor. For now only its class registration
// (scene data names the class by its id), so the natives' and the physics' class tests know it;
// it keeps none of the character's state, perception or behaviour yet.
#pragma once

#include "engine/actors/actor.h"

class ZTK3Actor : public ZActor {
public:
    using ZActor::ZActor;

    KVN_GEOM_CLASS_IDENTITY()

    // Saved as "MFlagsLoadSaveMask"; bit 30 lets the character open doors.
    enum : uint32_t { kFlagCanOpenDoors = 1u << 30 };
    uint32_t m_lMFlagsLoadSaveMask = 0;

    static constexpr unsigned kClass = 0x2003E9;
};
