// Which rooms hold a point: the collision module's tree of inside rooms, or a walk over the
// scene's rooms when the scene has none.
#pragma once

class ZROOM;

// The innermost inside rooms of the given box (root space), backdrops left out, from the
// collision module's tree of inside rooms. A scene without that tree gives the rooms (not the
// scene root) whose bounding box holds the box's centre, in scene-walk order. At most
// `maximum` are written. Returns how many.
unsigned GetInnerRoomsLst(const float* matrix, const float* centre, const float* halfSize, ZROOM** rooms,
                          unsigned maximum);

// Calls visit(room, context) for every room below the scene root, in scene-walk order, until it
// answers false.
void ForEachSceneRoom(bool (*visit)(ZROOM* room, void* context), void* context);
