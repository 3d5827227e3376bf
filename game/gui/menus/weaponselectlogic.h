// ZWeaponSelectLogic: how the weapon selector packs the suitcase. Every category may hold up to
// its carry limit (ZTK3ItemTool::MaxNumOfItem); the history of each category lists its packed
// kinds, most recent first, so that packing into a full category unpacks the one packed longest
// ago (a history uses as many slots as its category's limit). Items of no category are never packed; a category outside the table is ignored.
#pragma once

#include "game/player/items/tk3itemtype.h"

class ZLevelLinking;

class ZWeaponSelectLogic {
public:
    static constexpr int kCategories = 7;
    static constexpr int kHistory = 2;

    // Every packed kind that is not standard equipment joins its category's history in
    // suitcase order, so the one listed last counts as the newest.
    void CreateDefaultHistory();
    // Unpacks a packed kind, or packs it (unpacking the oldest of a full category first).
    void WeaponClicked(ETK3ItemType kind);

    // Pushes at the front (the oldest entry drops out).
    void AddToHistory(int category, ETK3ItemType kind);
    // Removes the kind and closes the gap; the last slot becomes 0.
    void RemoveFromHistory(int category, ETK3ItemType kind);
    // The packed items of the category.
    int NumOfCategoryInInventory(int category) const;
    // Unpacks the last non-empty entry of the category's history when it is packed.
    void RemoveLastItemInHistory(int category);

    // The campaign whose suitcase is packed (the game data's when null).
    ZLevelLinking* m_pLevelLinking = nullptr;
    ETK3ItemType m_aHistory[kCategories][kHistory] = {};
    bool m_bHistoryFilled = false;

private:
    ZLevelLinking* Linking() const;
    // The history slots a category uses: its carry limit.
    static int Used(int category);
    static bool ValidCategory(int category) { return category >= 0 && category < kCategories; }
};
