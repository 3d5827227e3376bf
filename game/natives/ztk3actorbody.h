// The natives of script class Ztk3Actor for bodies: who drags them, an actor dragging one, the
// drag action withdrawn and the body bag.
#pragma once

#include "engine/foundation/reftypes.h"

// 1 when the player drags the body, else 0.
int Ztk3Actor__Isteskerdraggingactor(int, REF body);
// The actor drags the body (the body's own drag action withdrawn first); a REF naming no body
// lets go.
void Ztk3Actor__Dragbody(REF actor, REF body);
// The body becomes the scene's body bag; nothing in scenes without one.
void Ztk3Actor__Changeintobodybag(int, REF actor);
void Ztk3Actor__Disabledrag(int, REF actor);
