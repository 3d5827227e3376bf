// The rows of the profile and save-slot lists: the profiles on the save device (a damaged one in
// the "ProfileCorrupt" colours) and the three save slots, for loading and for saving.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/menus/listdata.h"

#include <vector>

class ZProfileList : public ZListDataInterface {
public:
    // Takes the device's profile list.
    void Setup() override;
    int GetNumOfElements() override { return int(m_Profiles.size()); }
    // Column 0 the name, column 1 "Tesker" for a sound profile.
    void GetText(int row, int column, zstring& text) override;
    const char* GetColorSet(int row) override;
    // The record takes the profile's name and slot and the list's window opens; a damaged
    // profile only leads to "DeleteConfirmationMenu".
    void Click(int row) override;
    void SetWindow(const char* window) override { m_Window = window ? window : ""; }
    bool ContainsCorruptData() override;

    std::vector<SProfileInfo> m_Profiles;
    zstring m_Window;
};

// A slot row: an empty slot shows "SaveLoad/EmptySaveSlot"; a used one, in every column, the
// current level's name and the slot's time of day ("%s - %s", the time as "00:00:00").
class ZGameList : public ZListDataInterface {
public:
    void Setup() override {}
    int GetNumOfElements() override;
    void GetText(int row, int column, zstring& text) override;
    // The slot of a row, null outside the device's slots.
    const SGameInfo* Slot(int row);
};

class ZLoadGameList : public ZGameList {
public:
    // A used slot becomes the device's save slot and the list's window opens.
    void Click(int row) override;
    void SetWindow(const char* window) override { m_Window = window ? window : ""; }
    zstring m_Window;
};

class ZSaveGameList : public ZGameList {
public:
    // The row becomes the device's save slot; the first window opens for an empty slot, the
    // second (an overwrite confirmation) for a used one.
    void Click(int row) override;
    // "empty:used", split at the first ':'; a name without ':' sets nothing.
    void SetWindow(const char* window) override;
    zstring m_EmptySlotWindow;
    zstring m_UsedSlotWindow;
};
