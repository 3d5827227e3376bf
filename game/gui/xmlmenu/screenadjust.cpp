/*
 * Reads the text block's attributes first, then the Speed attribute into m_fSpeed.
 */
#include "game/gui/xmlmenu/screenadjust.h"

#include "game/gui/xmlmenu/menuattributes.h"

void ZAdjustScreen::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTextBlock::readParams(attributes, elements);
    ReadFloat(m_fSpeed, attributes, "Speed");
}
