// Which rooms hold a point: a brute-force walk over the scene's rooms, with the interface the
// collision module's room tree answers through.
#pragma once

class ZROOM;

// The rooms (not the scene root) whose bounding box holds the centre of the given box (root
// space); at most `maximum` are written, in scene-walk order. Returns how many.
unsigned GetInnerRoomsLst(const float* matrix, const float* centre, const float* halfSize, ZROOM** rooms,
                          unsigned maximum);

// Calls visit(room, context) for every room below the scene root, in scene-walk order, until it
// answers false.
void ForEachSceneRoom(bool (*visit)(ZROOM* room, void* context), void* context);
