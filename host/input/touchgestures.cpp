#include "host/input/touchcorestate.h"

// Tracks no fingers yet: every finger event is left to the rest of the input system.
bool TouchControlsCoreFingerDown(uint64_t /*id*/, float /*x*/, float /*y*/, uint64_t /*ms*/)
{
    return false;
}

bool TouchControlsCoreFingerMotion(uint64_t /*id*/, float /*x*/, float /*y*/, float /*dx*/, float /*dy*/,
                                   uint64_t /*ms*/)
{
    return false;
}

bool TouchControlsCoreFingerUp(uint64_t /*id*/, float /*x*/, float /*y*/, bool /*cancelled*/, uint64_t /*ms*/)
{
    return false;
}
