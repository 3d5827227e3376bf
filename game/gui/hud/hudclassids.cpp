/*
 * Lists the HUD's scene-object classes as rows of name, parent name and class key, with the row
 * count computed from the array itself.
 */
#include "game/gui/hud/hudclassids.h"

const SHudClassId g_aHudClassIds[] = {
    {"ZOSD", "ZSTDOBJ", HudClassIds::kOSD},
    {"ZGui", "ZSTDOBJ", HudClassIds::kGui},
    {"CMapIconDraw", "ZSTDOBJ", HudClassIds::kMapIconDraw},
    {"CGfxHandlerTesker3", "ZWinGfxHandler", HudClassIds::kGfxHandlerTesker3},
    {"ZTK3Button", "ZBUTTON", HudClassIds::kTK3Button},
    {"ZSpriteCreator", "ZSTDOBJ", HudClassIds::kSpriteCreator},
};
const unsigned g_lHudClassIdCount = sizeof g_aHudClassIds / sizeof g_aHudClassIds[0];
