// The campaign record's level table: one row per campaign level in campaign order.
#pragma once

class ZLevelLinking {
public:
    static constexpr int kLevelCount = 13;
    static constexpr int kLevelColumns = 8;

    // Column 0 the level code, column 2 the first scene, column 4 non-empty when the mission
    // offers a loadout.
    static const char* s_asLevelname[kLevelCount][kLevelColumns];
};
