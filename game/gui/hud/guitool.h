// ZGUITool: placing 3-D items in the menus that show them: a distance in front of a camera at
// which an item's box fits the screen, an item's centre and half-size, and centring it on its
// parent's origin.
#pragma once

class ZCAMERA;
class ZGEOM;

namespace ZGUITool {

// The pure part of FitInFrustum: the distance d for the half-size with t = tan(FOV / 2), the
// pixel aspect q and the screen aspect r. False (d untouched) for a zero or non-finite t, q or r.
bool FitDistance(const float halfSize[3], float t, float q, float r, float factor, bool wide, float* d);
// out = the camera's position + d x (the camera's matrix applied to (0, 0, 1)); false (out
// untouched) when the camera, its field of view, the pixel aspect or the screen height is zero.
bool FitInFrustum(float out[3], const float halfSize[3], ZCAMERA* camera, const float screen[2], float factor,
                  bool wide);
// The box of the geom's render primitive (an item's main geom instead): kinds 0, 1 and 6 take
// their first sub-primitive's box, kind 7 its own, any other zeros; taken to root space.
void GetCenSize(ZGEOM* geom, float centre[3], float halfSize[3]);
// Places the geom at minus its centre.
void CenterGeom(ZGEOM* geom);

}  // namespace ZGUITool
