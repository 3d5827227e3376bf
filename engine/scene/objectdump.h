// KELVANE_DUMP_OBJECTS: a listing of the scene's objects in the debug log, for automated runs.
#pragma once

class ZEngineDataBase;

// One line per object of the loaded scene, in tree order, indented by depth, with its class
// name and local position (at the end of a run also its world position, "world (x, y, z)"); each
// line starts with `prefix` ("objects: " after a load, "objects at end: " when an engine run
// ends); then, for each object with events, "object events: NAME" (or
// "object events at end: NAME") and its events' names; at the end of a run also, for each body
// the renderer draws with bones, "bones at end: NAME INDEX" and each bone's nine matrix floats,
// "at" and its position. Nothing without the switch or a scene.
void DumpSceneObjects(const ZEngineDataBase& database, const char* prefix);
