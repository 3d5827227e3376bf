// The bases the sound module calls for location and music control: ZLocationController follows
// the listener's position in the camera's room every sound update; ZMusicControllerBase is the
// base of a mission's music controller, which registers itself with the module when made.
#pragma once

#include "engine/foundation/reftab.h"

#include <cstdint>

class ZROOM;

class ZLocationController {
public:
    // Computes the position local to the room and keeps nothing.
    void Update(ZROOM* room, const float* position);

    REFTAB32 m_Table;
    uint32_t m_alWords[3] = {};
};

class ZMusicControllerBase {
public:
    ZMusicControllerBase();
    // Unregisters the controller from the module it registered with.
    virtual ~ZMusicControllerBase();
    virtual void SetLocation(unsigned /*location*/, bool /*inside*/) {}
};
