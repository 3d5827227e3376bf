// Context actions that level objects add to and remove from their geoms.
#pragma once

class ZGEOM;

// A "ZGEOM_Action" added to the geom and initialised with (name, text, type, message, data, a, b);
// the action event's ref, or 0 when it could not be added.
unsigned long AddCUIAction(ZGEOM* geom, const char* name, const char* text, int type, unsigned short message,
                           unsigned long data, int a, int b);
// Removes the action the ref names, when it still names one.
void RemoveCUIAction(ZGEOM* geom, unsigned long ref);
// Asks the geom to remove its action of that name ("RemoveNamedAction").
void RemoveCUIAction(ZGEOM* geom, const char* name);
