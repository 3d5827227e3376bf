// How the animation events end their geom: delete it, or its parent group when asked and the
// geom is that group's only child
// (never the scene root).
#pragma once

class ZGEOM;

void EventDeleteGeom(ZGEOM* geom, bool parentWhenOnlyChild);
