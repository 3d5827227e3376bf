// KELVANE_DUMP_OBJECTS at the end of a run: one line per game actor with the state its scripts
// and its senses set, so runs can be read back.
#pragma once

class ZEngineDataBase;

// "game actors at end: NAME mood M player in view 0|1" for each game actor of the scene, in tree
// order.
void TK3ActorDumpAtEnd(const ZEngineDataBase& database);
