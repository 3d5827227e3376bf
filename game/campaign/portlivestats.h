// The running mission's statistics as the developer overlay's rating and the mods' rating query
// read them: the level control's record with the counts the mission's end would add, taken
// without changing the level control.
#pragma once

struct sStatStruct;
class ZTK3LevelControl;

// `out` = the level's record; then the disguises used, the living witnesses, the suit left (the
// player out of its own suit), the custom weapons left (brought and no longer carried or stored,
// never below 0) and the most used weapon with its kills (the record's when nothing has kills).
void PortLiveRatingStats(const ZTK3LevelControl& level, sStatStruct* out);
