/*
 * Fills the menu lists of profiles and save games from the save device and acts on clicks in them.
 * The profile list works on a copy taken by Setup, while the game lists ask the device on every
 * call. A click first records the choice, in the profile record or as the device's slot, and then
 * opens the next window, which can rely on it.
 */
#include "game/campaign/saves/savelists.h"

#include "engine/foundation/sysfile.h"
#include "game/campaign/levellinking.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/guielement.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

ZTK3SaveBase* SaveListDevice()
{
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    return store ? store->SaveDevice() : nullptr;
}

}  // namespace

void ZProfileList::Setup()
{
    // Without a device the list is simply empty. A later change in the device's list shows only
    // after another Setup.
    ZTK3SaveBase* device = SaveListDevice();
    m_Profiles = device ? device->GetEnumeratedProfiles() : std::vector<SProfileInfo>();
}

void ZProfileList::GetText(int row, int column, zstring& text)
{
    text = "";
    if (row < 0 || row >= int(m_Profiles.size()))
        return;
    if (column == 0)
        text = m_Profiles[size_t(row)].m_Name.c_str();
    else if (column == 1 && !m_Profiles[size_t(row)].m_bCorrupt)
        text = "Tesker";
}

const char* ZProfileList::GetColorSet(int row)
{
    const bool corrupt = row >= 0 && row < int(m_Profiles.size()) && m_Profiles[size_t(row)].m_bCorrupt;
    return corrupt ? "ProfileCorrupt" : nullptr;
}

void ZProfileList::Click(int row)
{
    if (row < 0 || row >= int(m_Profiles.size()))
        return;
    const SProfileInfo& profile = m_Profiles[size_t(row)];
    // A corrupt profile can be chosen only to be deleted, so its row does nothing when the list
    // leads to another window.
    if (profile.m_bCorrupt && SDL_strcmp(m_Window.c_str(), "DeleteConfirmationMenu") != 0)
        return;
    if (ZLevelLinking* linking = MenuLevelLinking()) {
        linking->m_Profile.SetName(profile.m_Name.c_str());
        // The slot matters as much as the name: LoadProfile looks there first, and a corrupt row's
        // name is only a label.
        linking->m_Profile.profile_slot = uint32_t(profile.m_iId);
    }
    IGUIElement::OpenWindow(m_Window.c_str(), true, false);
}

bool ZProfileList::ContainsCorruptData()
{
    for (const SProfileInfo& profile : m_Profiles)
        if (profile.m_bCorrupt)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------

int ZGameList::GetNumOfElements()
{
    ZTK3SaveBase* device = SaveListDevice();
    return device ? device->GetNumOfGameInfo() : 0;
}

const SGameInfo* ZGameList::Slot(int row)
{
    ZTK3SaveBase* device = SaveListDevice();
    // A row out of range gives null, which the callers treat as nothing to show or click.
    return device && row >= 0 && row < device->GetNumOfGameInfo() ? device->GetGameInfo(row) : nullptr;
}

void ZGameList::GetText(int row, int column, zstring& text)
{
    text = "";
    const SGameInfo* slot = Slot(row);
    if (!slot)
        return;
    if (slot->m_bEmpty) {
        if (column == 0)
            text = MenuLocalText("AllLevels/Interface", "SaveLoad/EmptySaveSlot");
        return;
    }
    // The row names the level in play, not the slot's own.
    const ZLevelLinking* linking = MenuLevelLinking();
    const char* code = linking ? linking->GetCurrentLevelName() : nullptr;
    SSystemTime time{};
    // If the time cannot be converted, the row shows 00:00:00.
    if (!g_pSysFile || !g_pSysFile->FileTimeToSysTime(slot->m_uFileTime, &time))
        time = SSystemTime{};
    char clock[16];
    // The remainders keep each part to two digits, so the text takes 8 characters and a
    // terminator.
    SDL_snprintf(clock, sizeof clock, "%02u:%02u:%02u", unsigned(time.m_nHour % 100), unsigned(time.m_nMinute % 100),
                 unsigned(time.m_nSecond % 100));
    char line[256];
    SDL_snprintf(line, sizeof line, "%s - %s", code ? MenuLocalText("AllLevels/Interface/LevelNames", code) : "", clock);
    text = line;
}

void ZLoadGameList::Click(int row)
{
    const SGameInfo* slot = Slot(row);
    ZTK3SaveBase* device = SaveListDevice();
    // An empty slot has nothing to load, whereas the save list accepts one.
    if (!slot || slot->m_bEmpty || !device)
        return;
    device->SetSaveGameSlot(row);
    IGUIElement::OpenWindow(m_Window.c_str(), true, false);
}

// Splits at the first colon: "New:Overwrite" opens New for an empty slot and Overwrite for a used
// one. Without a colon both windows stay as they were.
void ZSaveGameList::SetWindow(const char* window)
{
    const char* colon = window ? std::strchr(window, ':') : nullptr;
    if (!colon)
        return;
    m_EmptySlotWindow = zstring(window, size_t(colon - window));
    m_UsedSlotWindow = colon + 1;
}

void ZSaveGameList::Click(int row)
{
    const SGameInfo* slot = Slot(row);
    ZTK3SaveBase* device = SaveListDevice();
    if (!slot || !device)
        return;
    device->SetSaveGameSlot(row);
    IGUIElement::OpenWindow((slot->m_bEmpty ? m_EmptySlotWindow : m_UsedSlotWindow).c_str(), true, false);
}
