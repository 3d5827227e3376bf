// Small geometry helpers the object actions share: a matrix from its three rows (stored z row
// first, as every matrix here), an upright frame facing along a horizontal direction, and the
// floor under a point by a world line test.
#pragma once

namespace TeskerObjectTools {

// Stores rows x, y and z in the engine's order (z at 0-2, y at 3-5, x at 6-8).
void MatFromRows(float* matrix, const float* x, const float* y, const float* z);
// The rows back out of a matrix.
void RowsOfMat(const float* matrix, float* x, float* y, float* z);
// Upright, its z row the horizontal part of `z` (normalised), the x row y × z. The z row stays
// (0, 0, 1) for a direction without a horizontal part.
void UprightAlong(float* matrix, const float* z);
// The horizontal unit vector from a to b (y 0); false when they stand on one vertical.
bool HorizontalDir(float* out, const float* a, const float* b);
// A world line test from `from` along `segment` (tree 0, the given mask and flags): the hit
// point into `hit`; false when nothing is hit or there is no world.
bool WorldLineHit(const float* from, const float* segment, unsigned mask, int flags, float* hit);

}  // namespace TeskerObjectTools

class ZGEOM;
class ZGROUP;
class ZItem;
class ZLNKOBJ;

namespace TeskerObjectTools {

// The named child's world point (origin of its frame), or false when it is missing.
bool ChildPoint(ZGROUP* group, const char* name, float* point);
// Places a cut-sequence group so that its marker child coincides with the given pose (the
// marker's local pose taken as identity when it is missing), makes it active and sends it and
// its children "Activate". Nothing without a group.
void PlaceSceneAt(ZGROUP* group, const char* marker, const float* matrix, const float* position, ZGEOM* sender);
// The animated body of a game item: a weapon's ground object, a container's "Ground*" child
// when that is a link object; null otherwise.
ZLNKOBJ* ItemBody(ZItem* item);
// Plays a named animation of an item's body once; null when it has none.
void PlayItemAnim(ZItem* item, const char* name, float start);
// Hides or shows the named bone of an item's body.
void HideItemBone(ZItem* item, const char* bone, bool hide);

}  // namespace TeskerObjectTools
