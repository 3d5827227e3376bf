#include "game/campaign/levellinking.h"

// Holds the level codes only; the scene and loadout columns are not filled yet.
const char* ZLevelLinking::s_asLevelname[kLevelCount][kLevelColumns] = {
    {"M00"}, {"M01"}, {"M03"}, {"M04"}, {"M05"}, {"M06"}, {"M02"},
    {"M08"}, {"M09"}, {"M10"}, {"M11"}, {"M12"}, {"M13"},
};
