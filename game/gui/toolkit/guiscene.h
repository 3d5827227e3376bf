// The GUI's named scene values: geom refs stored as 4-byte refs in the scene's shared store.
#pragma once

class ZGEOM;

// The live geom the scene value names, or null.
ZGEOM* GuiSceneGeom(const char* name);
// Stores the geom's ref under the name; RemoveGuiSceneGeom takes the value away.
void SetGuiSceneGeom(const char* name, const ZGEOM* geom);
void RemoveGuiSceneGeom(const char* name);
