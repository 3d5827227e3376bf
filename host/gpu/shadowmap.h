// Shadow maps of characters: the draw database hands every character shadow it takes (a caster
// over a receiver) to the frame's first view's draw list.
#pragma once

struct SDrawListSDL;
struct ZGeomDrawEntry;
class ZBaseGeom;

// Draws no shadow map yet: the request is only counted (ShadowMapRequests).
void ShadowMapDraw(SDrawListSDL* list, const ZBaseGeom* caster, const ZBaseGeom* receiver, ZGeomDrawEntry* receiverEntry,
                   float strength);
// Shadow-map requests taken since the process started.
unsigned ShadowMapRequests();
// The PC static shadows of this frame were drawn into the shadow target for this camera (its
// world-to-clip matrix); the target is not copied for the shadow maps yet: only the frame and
// the matrix are noted.
void ShadowMapKeepStaticShadows(SDrawListSDL* list, const float* worldToClip);
// The frame of the last ShadowMapKeepStaticShadows (0 none) and its matrix.
unsigned ShadowMapKeptStaticFrame(float* worldToClip);
