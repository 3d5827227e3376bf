// Kvtest_FlockCue: a class of the KVTEST module that makes a flock of birds fly, as a level's
// bird script does. Its imports are a REF (the flock, a list of the birds), a float (the
// separation distance), a REF (the centre the flock keeps to) and a float (the radius about
// it); its root state switches separation, cohesion, alignment and the stay-in-sphere behaviour
// on for every bird of the list and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SFlockVars {
    uint32_t m_rFlock;
    float m_fSeparation;
    uint32_t m_rCentre;
    float m_fRadius;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_FlockCue;

}  // namespace KvTest
