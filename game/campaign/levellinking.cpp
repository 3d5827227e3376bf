#include "game/campaign/levellinking.h"

// Holds the level codes only; the scene and loadout columns are not filled yet.
const char* ZLevelLinking::s_asLevelname[kLevelCount][kLevelColumns] = {
    {"M00"}, {"M01"}, {"M03"}, {"M04"}, {"M05"}, {"M06"}, {"M02"},
    {"M08"}, {"M09"}, {"M10"}, {"M11"}, {"M12"}, {"M13"},
};

sSuitcaseItem ZLevelLinking::s_aSuitcase[kSuitcaseItems];
int ZLevelLinking::s_nSuitcaseItems = 0;

bool ZLevelLinking::GetSuitcaseItem(int type, sSuitcaseItem& out)
{
    for (int i = 0; i < s_nSuitcaseItems; ++i)
        if (s_aSuitcase[i].m_iType == type) {
            out = s_aSuitcase[i];
            return true;
        }
    return false;
}

bool ZLevelLinking::PutItemInSuitcase(const sSuitcaseItem& item)
{
    if (s_nSuitcaseItems >= kSuitcaseItems)
        return false;
    s_aSuitcase[s_nSuitcaseItems++] = item;
    return true;
}
