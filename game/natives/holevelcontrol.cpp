/*
 * Answers item checks through the mission's level control, taken as the hideout's, and writes a
 * text with its time to the on-screen display.
 */
#include "game/natives/holevelcontrol.h"

#include "game/natives/levelcontrolaccess.h"
#include "game/campaign/tk3levelcontrolhideout.h"
#include "game/gui/hud/osd.h"

#include <cstdio>

int Holevelcontrol__Hideoutcheckitem(REF item)
{
    ZTK3LevelControlHideout* level = LevelNativesMission<ZTK3LevelControlHideout>();
    return level && level->CheckItem(item) ? 1 : 0;
}

int Holevelcontrol__Checkcustomweaponstate(REF item)
{
    ZTK3LevelControlHideout* level = LevelNativesMission<ZTK3LevelControlHideout>();
    return level && level->CheckCustomWeaponState(item) ? 1 : 0;
}

void Holevelcontrol__Showhappysubtitle(const char* text, float seconds)
{
    ZOSD* osd = ZOSD::Instance();
    if (!osd)
        return;
    char line[256];
    // A text of 9 characters such as "Well done" with 2.5 gives "Well done 2.50 seconds". The line
    // is cut at 255 characters, so an overlong text loses the time at its end first.
    std::snprintf(line, sizeof line, "%s %.2f seconds", text ? text : "", double(seconds));
    osd->AddHint(line, false, false, 6, true, nullptr);
}
