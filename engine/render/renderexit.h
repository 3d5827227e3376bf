// Room windows of the views: the planes through the eye through which a room is seen, the exit
// entries that hold them, and the transform and clipping of a room exit (portal) against the
// camera and against the window it is seen through. Every test here rests on the sign bit of
// its values (+0 passes as outside a window plane, -0 as inside), so none may be reassociated.
#pragma once

#include <cstdint>

// Four plane normals through the eye, in camera space: a direction v lies outside plane k when
// v·n_k has a clear sign bit.
struct SRenderExit {
    float m_Planes[4][3];
};
static_assert(sizeof(SRenderExit) == 48);

// One window of a room reached by a walk, linked to the room's next (older) window.
struct ZExitViewEntry {
    SRenderExit m_Exit;
    ZExitViewEntry* m_pNext;
};

// out = normalise(a × b).
void CreatePlane(float* out, const float* a, const float* b);

// Carries an exit's four room-space corners into camera space (p·rotation + translation).
// False when the exit faces away from the eye or when the frustum's four corner points (camera
// space) all lie in front of the exit's plane; else the corners (12 floats) and the plane
// (normal, offset) are written and the answer is true.
bool TransformRenderExit(const float (*frustumCorners)[3], float* outPlane, float* outCorners,
                         const float* rotation, const float* translation, const float (*exitCorners)[3]);

// Narrows a window by an exit whose corner directions (from the eye, 12 floats) are given:
// false when all four corners lie outside one of the window's planes; else the new window.
bool ClipRenderExit(SRenderExit* out, const float* corners, const SRenderExit* window);
