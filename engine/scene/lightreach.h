// Which groups a light reaches and whether it shines on an object, by the groups' shines-in
// (light from outside may enter) and shines-out (light from inside may leave) flags.
#pragma once

class ZBaseGeom;
class ZGROUP;

// The groups the light reaches: the ancestors that keep light out, up to and including the
// first that keeps it in; for a moving light, the walk ends at the main room of the first
// dynamic record met. At most `capacity` groups are written; returns how many.
unsigned FindLightTopGroups(const ZBaseGeom* light, ZGROUP** groups, unsigned capacity);
bool IsObjectAffectedByLight(const ZBaseGeom* object, const ZBaseGeom* light, unsigned count, ZGROUP* const* groups);
