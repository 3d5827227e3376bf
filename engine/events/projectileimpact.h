// The blood probe of a projectile impact: one line from a point along a direction to the
// nearest surface, where a splatter sized by the character's hit bone is left.
#pragma once

#include <cstdint>

class ZBloodSplatters;
class ZGEOM;
class ZLNKOBJ;

// A template from a value: the geom itself, or for a group the child a Rand draw picks when it
// is a standard object (the group itself otherwise). `childCount` answers the group's size (-1
// for a geom that is not a group), `picked` the drawn index.
ZGEOM* PickTemplate(ZGEOM* geom, int& childCount, int& picked);

// True when the probe found a surface (and a splatter was made there).
bool CheckBloodSplatter(ZBloodSplatters* splatters, const float* point, const float* direction, uint32_t partId,
                        ZLNKOBJ* character, uint32_t primitive, bool randomFlag);
