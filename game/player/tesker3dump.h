// KELVANE_DUMP_OBJECTS at the end of a run: what the player holds and carries, and where every
// item of the scene is and who has it, so runs that use items can be read back.
#pragma once

class ZEngineDataBase;

// "player at end: NAME right R left L closet C inventory N: A, B" for each player of the scene, then
// "items at end: NAME owner O state S world (x, y, z)" for each item, in tree order ("-" for
// none).
void TeskerDumpAtEnd(const ZEngineDataBase& database);
