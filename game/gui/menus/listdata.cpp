#include "game/gui/menus/listdata.h"

#include "game/gui/toolkit/wininput.h"

void ZListDataInterface::Click(int row, int event)
{
    if (event == ZW_SELECT)
        Click(row);
}
