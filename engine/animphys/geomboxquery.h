// Objects in a box, by bound tree type: brute-force walks over the scene with the interface the
// collision module's bound trees answer through. A record counts by the box of its bounds
// (centre and half-size turned by its root rotation, made axis-aligned); both query boxes are
// made axis-aligned in root space as well. When the output is full the rest is left out (one
// log line per run).
#pragma once

class ZBaseGeom;
class ZROOM;
class ZTreeGroup;

// The records of a tree group's bound tree of the given type (0 standard objects, 1 lights, as
// the objects' GetBoundTreeType answers) that overlap a box given in the tree group's space.
// The tree holds the static records below the tree group, apart from those below a room, another
// static container, a private tree group or a dynamic record; the light tree of a room also
// holds the lights and light-holding groups in the room's table of dynamic objects. At most
// last - first are written; returns how many.
unsigned GetGeomsInBoxLocal(ZBaseGeom** first, ZBaseGeom** last, ZTreeGroup* treeGroup, int treeType,
                            const float* matrix, const float* centre, const float* halfSize);

// The records of the given tree type among the rooms' dynamic objects (tree groups other than
// rooms hold none) and the records below
// them (down to the next dynamic record) that overlap a box given in root space, each once.
unsigned GetDynamicGeomsInBoxInRooms(ZBaseGeom** first, ZBaseGeom** last, int treeType, ZTreeGroup* const* rooms,
                                     unsigned roomCount, const float* matrix, const float* position,
                                     const float* halfSize);
