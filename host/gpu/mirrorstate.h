// What the mirror passes set up around a mirror's reflected entries: the draw state of the
// mirror surface in its three roles, and the user clip plane that keeps only what lies behind
// the mirror.
#pragma once

struct SDrawStateSDL;

// The roles of a mirror surface draw.
enum : int {
    kMirrorMarkAndPaint = 0,   // depth test greater-or-equal, no depth write, RGB, stencil written 1
    kMirrorClearDepth = 1,     // depth always, written, no colour, where the stencil is 1
    kMirrorRestoreDepth = 2,   // depth always, written, no colour, where the stencil is 1, reset to 0
};

// The opaque state with the role's depth, colour and stencil fields.
void MirrorSurfaceState(SDrawStateSDL* state, int mode);

// The clip-space plane (4 floats) for the world-to-clip matrix `worldToClip` (row-vector order)
// that keeps what lies at least `margin` world units on the viewer's side of the mirror plane
// (a, b, c, d; n.p + d = 0 with the normal towards the viewer): behind the mirror as the
// reflected camera sees it. A singular matrix gives the zero plane (no clipping).
void MirrorClipPlane(float* out, const float* worldToClip, const float* plane, float margin);

// The margin of the mirror clip plane: KELVANE_MIRROR_MARGIN when set (a float), else 3 on PC
// data and 1 otherwise.
float MirrorClipMargin();

// Reflected views record no shadow-map casters, highlights or static projections: suspends (or
// resumes) all three.
void MirrorSuspendRecording(bool suspend);

class ZCameraSpace;
class ZOldViewBase;
struct ZCameraViewEntrySDL;
// The camera entry seen from a reflected space: its transform and inverse, then its matrices.
void MirrorLoadReflectedSpace(ZOldViewBase* view, ZCameraViewEntrySDL* camera, const ZCameraSpace& space);
