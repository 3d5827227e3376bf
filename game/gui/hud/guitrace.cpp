/*
 * Logs one line a frame about the in-game menus. GuiTraceFrame collects the state from the GUI
 * manager, the on-screen display, the XML menus and the engine globals, and MenuPart writes each
 * context menu's part into a buffer the caller owns.
 */
#include "game/gui/hud/guitrace.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "game/gui/gui.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/hud/osd.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// "n open fade [TEXT|TEXT|...]" of a menu, "-" without one.
void MenuPart(const ZActionMenuBase* menu, char* out, size_t size)
{
    if (!menu) {
        SDL_strlcpy(out, "-", size);
        return;
    }
    // An open menu with two entries at half fade gives "2 1 0.50 [Open|Close]"; an empty closed
    // one gives "0 0 0.00 []".
    SDL_snprintf(out, size, "%d %d %.2f ", menu->Count(), menu->m_bOpen ? 1 : 0, double(menu->m_fFade));
    for (int i = 0; i < menu->Count(); ++i) {
        const ZLINEOBJ* line = menu->Entry(i).m_pText;
        SDL_strlcat(out, i ? "|" : "[", size);
        // Appending stops at the buffer's size, so a long list is cut short and stays terminated.
        SDL_strlcat(out, line ? line->m_Source.c_str() : "?", size);
    }
    SDL_strlcat(out, menu->Count() ? "]" : "[]", size);
}

}  // namespace

void GuiTraceFrame()
{
    // The variable is read once, at the first call; changing it later has no effect.
    static const bool s_bOn = SDL_getenv("KELVANE_TRACE_GUI") != nullptr;
    const ZGui* gui = ZGui::Instance();
    if (!s_bOn || !gui)
        return;
    const ZOSD* osd = ZOSD::Instance();
    char action[512], pickup[512];
    MenuPart(osd ? osd->GetActionMenu() : nullptr, action, sizeof action);
    MenuPart(osd ? osd->GetPickupMenu() : nullptr, pickup, sizeof pickup);
    ZXMLGUISystem* menus = ZXMLGUISystem::Instance();
    const IWindowInterface* top = menus ? menus->GetTopWindow() : nullptr;
    SDL_Log("gui trace frame %u state 0x%04x paused %d osd %d windows %d top %s action %s pickup %s",
            g_pSysInterface ? unsigned(g_pSysInterface->m_lFrameCount) : 0u, unsigned(gui->m_sUIState),
            g_pEngineData && g_pEngineData->m_bPaused ? 1 : 0, osd && osd->m_bDrawOSD ? 1 : 0,
            menus ? menus->OpenWindowCount() : 0, top && top->GetName() ? top->GetName() : "-", action, pickup);
}
