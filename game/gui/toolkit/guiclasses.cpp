/*
 * Maps class names to numeric ids by a linear search through a constant table.
 */
#include "game/gui/toolkit/guiclasses.h"

#include <cstring>

// The ids of ZFRAME, ZCUSTOMFRAME and ZWinGfxHandler repeat the kClass constants of those classes,
// so a change has to be made in both places.
const SGuiClassId g_aGuiClassIds[] = {
    {"ZWINOBJ", "ZSTDOBJ", 0x20002C},
    {"ZCHAROBJ", "ZWINOBJ", 0x20002D},
    {"ZWINGROUP", "ZGROUP", 0x10002E},
    {"ZFONT", "ZWINOBJ", 0x20002F},
    {"ZWINOBJSPRITEHOLDER", "ZLIST", 0x8000049},
    {"ZWINDOWS", "ZWINGROUP", 0x100030},
    {"ZWINDOW", "ZWINGROUP", 0x100031},
    {"ZLINEOBJ", "ZCHAROBJ", 0x200038},
    {"ZExtCharObj", "ZCHAROBJ", 0x200039},
    {"ZTTFONT", "ZFONT", 0x20003A},
    {"ZSIMPLEHTML", "ZCHAROBJ", 0x20004A},
    {"ZKerningFont", "ZTTFONT", 0x20004C},
    {"ZWINPIC", "ZWINOBJ", 0x200046},
    {"ZWinGfxHandler", "ZWINGROUP", 0x100047},
    {"ZCONTROL", "ZWINGROUP", 0x80100032},
    {"ZBUTTON", "ZCONTROL", 0x100033},
    {"ZScrollbar", "ZCONTROL", 0x100040},
    {"ZPANEL", "ZWINGROUP", 0x100037},
    {"ZFRAME", "ZWINOBJ", 0x200045},
    {"ZCUSTOMFRAME", "ZFRAME", 0x20004F},
    {"ZScrollArea", "ZCONTROL", 0x10003B},
    {"ZSlider", "ZCONTROL", 0x100034},
    {"ZEditControl", "ZCONTROL", 0x100042},
};
// Derived from the array, so a new row is counted without further edits.
const unsigned g_lGuiClassIdCount = sizeof g_aGuiClassIds / sizeof g_aGuiClassIds[0];

unsigned GuiClassId(const char* name)
{
    // A null name ends the loop at once and gives 0; the comparison is case-sensitive.
    for (unsigned i = 0; name && i < g_lGuiClassIdCount; ++i) {
        if (std::strcmp(g_aGuiClassIds[i].m_pName, name) == 0)
            return g_aGuiClassIds[i].m_lId;
    }
    return 0;
}
