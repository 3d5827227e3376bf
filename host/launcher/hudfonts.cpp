/*
 * Holds three font pointers without freeing them; the setter overwrites them together, so a null
 * argument clears that font for its getter.
 */
#include "host/launcher/hudfonts.h"

namespace {

ImFont* s_pCondensed = nullptr;
ImFont* s_pBody = nullptr;
ImFont* s_pHeavy = nullptr;

}  // namespace

ImFont* DebugUiHudCondensedFont()
{
    return s_pCondensed;
}

ImFont* DebugUiHudFont()
{
    return s_pBody;
}

ImFont* DebugUiHudHeavyFont()
{
    return s_pHeavy;
}

void DebugUiSetHudFonts(ImFont* condensed, ImFont* body, ImFont* heavy)
{
    s_pCondensed = condensed;
    s_pBody = body;
    s_pHeavy = heavy;
}
