// ZOSD: its HUD menus: switching them on and off, opening and closing them, drawing them, the
// records of their entries that the mods and the input state read, and the forced briefing.
#include "game/gui/hud/osd.h"

#include "engine/events/action.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/hud/containermenu.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/toolkit/lineobj.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// The menu is not the geom itself but an event attached to it, found by name. A ref of 0, a
// missing event or an event of another type gives null, so callers test the result.
template <class T>
T* MenuOn(const ZGEOMREF& ref, const char* name)
{
    ZGEOM* geom = ref.m_rRef ? ZGEOM::RefToPtr(ref.m_rRef) : nullptr;
    return geom ? dynamic_cast<T*>(geom->FindEvent(name)) : nullptr;
}

// The engine's unturned matrix (the z row first).
const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

// A null menu is recorded as closed, hidden, empty and with selection 0, so readers of the record
// need no separate case for it.
void Record(SOsdMenu& out, const ZActionMenuBase* menu)
{
    out.m_iCount = 0;
    out.m_bOpen = menu && menu->m_bOpen;
    out.m_bHidden = !menu || menu->IsDisabled();
    out.m_iSelected = menu ? menu->m_iFocus : 0;
    // Only the first 16 entries fit the record: a menu of 20 gives m_iCount 16.
    for (int i = 0; menu && i < menu->Count() && out.m_iCount < SOsdMenu::kEntries; ++i) {
        const SActionEntry& e = menu->Entry(i);
        SOsdMenuEntry& r = out.m_aEntries[out.m_iCount++];
        r.m_lObject = e.m_pTarget ? uint32_t(e.m_pTarget->GetRef()) : 0;
        r.m_iIcon = e.m_iKind;
        const char* text = e.m_pText ? e.m_pText->m_Source.c_str() : "";
        // Copies at most 159 characters plus the terminator; a longer text is cut, and a missing
        // one becomes an empty string.
        SDL_strlcpy(r.m_szText, text ? text : "", sizeof r.m_szText);
    }
}

}  // namespace

// These getters look the menu up again at each call and keep no pointer, so a changed ref takes
// effect at once.
ZActionMenu* ZOSD::GetActionMenu() const { return MenuOn<ZActionMenu>(m_rActionMenu, "ActionMenu"); }
ZPickupMenu* ZOSD::GetPickupMenu() const { return MenuOn<ZPickupMenu>(m_rPickupMenu, "PickupMenu"); }
ZContainerMenu* ZOSD::GetContainerMenu() const { return MenuOn<ZContainerMenu>(m_rContainerMenu, "ContainerMenu"); }
ZDropDisplay* ZOSD::GetDropDisplay() const { return MenuOn<ZDropDisplay>(m_rDropDisplay, "DropDisplay"); }

void ZOSD::Disable(bool partial)
{
    // The flags are set whether or not the menus exist, so LoadSave can still save the state of a
    // missing one. A partial call leaves the action menu and its flag alone.
    m_bPickupMenuDisabled = true;
    m_bDropDisplayDisabled = true;
    if (ZPickupMenu* pickup = GetPickupMenu())
        pickup->Disable();
    if (ZDropDisplay* drop = GetDropDisplay())
        drop->Disable();
    if (!partial) {
        m_bActionMenuDisabled = true;
        if (ZActionMenu* action = GetActionMenu())
            action->Disable();
    }
}

void ZOSD::Enable()
{
    // Cleared first for menus that are missing; for those present the flag is then read back,
    // because Enable() may leave a menu disabled.
    m_bPickupMenuDisabled = m_bActionMenuDisabled = m_bDropDisplayDisabled = false;
    if (ZPickupMenu* pickup = GetPickupMenu()) {
        pickup->Enable();
        m_bPickupMenuDisabled = pickup->IsDisabled();
    }
    if (ZActionMenu* action = GetActionMenu()) {
        action->Enable();
        m_bActionMenuDisabled = action->IsDisabled();
    }
    if (ZDropDisplay* drop = GetDropDisplay()) {
        drop->Enable();
        m_bDropDisplayDisabled = drop->IsDisabled();
    }
}

// Closing succeeds even without a menu. A failed opening returns false and leaves the record and
// the shown flag as they were.
bool ZOSD::ShowPickupMenu(bool show)
{
    ZPickupMenu* menu = GetPickupMenu();
    if (!show) {
        if (menu)
            menu->Close();
        m_PickupMenu.m_bOpen = m_bPickupMenuShown = false;
        return true;
    }
    if (!menu || !menu->Open())
        return false;
    m_PickupMenu.m_bOpen = m_bPickupMenuShown = true;
    return true;
}

// Works like ShowPickupMenu, but its flag is m_bDrawActionMenu, which LoadSave stores.
bool ZOSD::ShowActionMenu(bool show)
{
    ZActionMenu* menu = GetActionMenu();
    if (!show) {
        if (menu)
            menu->Close();
        m_ActionMenu.m_bOpen = m_bDrawActionMenu = false;
        return true;
    }
    if (!menu || !menu->Open())
        return false;
    m_ActionMenu.m_bOpen = m_bDrawActionMenu = true;
    return true;
}

bool ZOSD::ShowContainerMenu(bool open, bool place, ZGEOM* container)
{
    ZContainerMenu* menu = GetContainerMenu();
    if (menu) {
        if (open)
            menu->Open(place, container);
        else
            menu->Close();
    }
    // Read back from the menu instead of taken from the open argument, so an opening that did not
    // happen counts as closed. The return value is true either way and says nothing about success.
    m_ContainerMenu.m_bOpen = m_bContainerMenuShown = menu && menu->m_bOpen;
    return true;
}

void ZOSD::SyncMenuRecords()
{
    // Overwrites the whole state of both records, m_bOpen included, with what the menus report.
    // The container menu's record is not filled here; ShowContainerMenu sets its open state.
    Record(m_ActionMenu, GetActionMenu());
    Record(m_PickupMenu, GetPickupMenu());
}

void ZOSD::DrawMenus(ZDrawBuffer* buffer, ZCameraSpace* space)
{
    if (ZPickupMenu* pickup = GetPickupMenu())
        pickup->Draw(buffer, space, kIdentity, nullptr);
    if (ZActionMenu* action = GetActionMenu())
        action->Draw(buffer, space, kIdentity, nullptr);
    if (ZDropDisplay* drop = GetDropDisplay())
        drop->Draw(buffer, space, kIdentity, nullptr);
    // Drawn last, and only while its shown flag is set; the other three get their Draw call
    // whatever the HUD's flags say.
    if (ZContainerMenu* container = m_bContainerMenuShown ? GetContainerMenu() : nullptr)
        container->Draw(buffer, space, kIdentity, nullptr);
}

void ZOSD::ForceBriefing()
{
    // Runs once: the flag is set at the end and is saved with the display, so a loaded game that
    // had its briefing does not open it again.
    if (m_bForcedBriefingIsOver)
        return;
    ZGui* gui = ZGui::Instance();
    ZGuiWorld& world = gui ? *gui->World() : GuiGameWorld();
    world.ResetTables(true);
    const char* level = world.LevelName();
    // Only the exact name M00 opens the training briefing, and its page is set before the menu is
    // activated. A null name falls to the mission briefing.
    if (level && std::strcmp(level, "M00") == 0) {
        if (auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData))
            data->m_cTrainingPage = 6;
        world.ActivateMenu("TrainingBriefing");
    } else {
        world.ActivateMenu("MissionBriefing");
    }
    if (gui)
        gui->MenuOpened(true, 0);
    m_bForcedBriefingIsOver = true;
}
