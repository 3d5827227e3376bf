// The blood probe of a projectile impact: one line from a point along a direction to the
// nearest surface, where a splatter sized by the character's hit bone is left.
#pragma once

#include <cstdint>

class ZBloodSplatters;
class ZLNKOBJ;

// True when the probe found a surface (and a splatter was made there).
bool CheckBloodSplatter(ZBloodSplatters* splatters, const float* point, const float* direction, uint32_t partId,
                        ZLNKOBJ* character, uint32_t primitive, bool randomFlag);
