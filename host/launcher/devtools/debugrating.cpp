#include "host/launcher/devtools/debugoverlay.h"

bool DebugUiMissionRating(char* name, int size, bool* suitLost)
{
    if (name && size > 0)
        name[0] = '\0';
    if (suitLost)
        *suitLost = false;
    return false;
}

int DebugUiRatingReasons(SDebugUiRatingReason* /*reasons*/, int /*max*/)
{
    return 0;
}

void DebugUiRatingReset() {}
