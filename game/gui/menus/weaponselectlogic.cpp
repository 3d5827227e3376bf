// The suitcase packing of the weapon selector.
#include "game/gui/menus/weaponselectlogic.h"

#include "game/campaign/levellinking.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/player/items/tk3itemtool.h"

// Callers test the result for null and then leave the suitcase and the histories alone.
ZLevelLinking* ZWeaponSelectLogic::Linking() const
{
    return m_pLevelLinking ? m_pLevelLinking : MenuLevelLinking();
}

// The smaller of the carry limit and kHistory: a limit of 1 uses one slot, a limit of 5 uses two.
// The result bounds the loops over m_aHistory, so it must not exceed kHistory.
int ZWeaponSelectLogic::Used(int category)
{
    const int limit = ZTK3ItemTool::MaxNumOfItem(ETK3ItemCategory(category));
    return limit < kHistory ? limit : kHistory;
}

void ZWeaponSelectLogic::AddToHistory(int category, ETK3ItemType kind)
{
    if (!ValidCategory(category))
        return;
    ETK3ItemType* history = m_aHistory[category];
    // Shifting from the back keeps an entry from being overwritten before it is copied: [A, B]
    // plus C gives [C, A]. With one used slot the loop does not run and slot 0 is simply replaced.
    for (int i = Used(category) - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = kind;
}

void ZWeaponSelectLogic::RemoveFromHistory(int category, ETK3ItemType kind)
{
    if (!ValidCategory(category))
        return;
    ETK3ItemType* history = m_aHistory[category];
    const int used = Used(category);
    int kept = 0;
    // Moves the kept kinds to the front in their order: [A, B] without A passes through [B, B] and
    // ends as [B, 0].
    for (int i = 0; i < used; ++i)
        if (history[i] != kind)
            history[kept++] = history[i];
    while (kept < used)
        history[kept++] = ETK3ItemType(0);
}

int ZWeaponSelectLogic::NumOfCategoryInInventory(int category) const
{
    ZLevelLinking* linking = Linking();
    if (!linking)
        return 0;
    int count = 0;
    sSuitcaseItem item{};
    for (bool more = linking->GetFirstSuitcaseItem(item, true, false); more;
         more = linking->GetNextSuitcaseItem(item, false))
        count += int(ZTK3ItemTool::GetItemCategory(ETK3ItemType(item.item_type))) == category;
    return count;
}

void ZWeaponSelectLogic::RemoveLastItemInHistory(int category)
{
    ZLevelLinking* linking = Linking();
    if (!linking || !ValidCategory(category))
        return;
    // Goes from the oldest used slot to the newest, skipping empty ones. The entry itself stays in
    // the history; when that is full, the AddToHistory that follows in WeaponClicked pushes it
    // out: [A, B] unpacks B, then C makes it [C, A].
    for (int i = Used(category) - 1; i >= 0; --i) {
        const ETK3ItemType kind = m_aHistory[category][i];
        if (kind == 0)
            continue;
        sSuitcaseItem item{};
        if (linking->GetSuitcaseItem(kind, item))
            linking->RemoveItemFromSuitcase(kind);
        return;
    }
}

void ZWeaponSelectLogic::WeaponClicked(ETK3ItemType kind)
{
    ZLevelLinking* linking = Linking();
    const int category = int(ZTK3ItemTool::GetItemCategory(kind));
    // Category 8 is not packable; anything else outside the table would index past the histories.
    if (!linking || !ValidCategory(category))
        return;
    sSuitcaseItem item{};
    if (linking->GetSuitcaseItem(kind, item)) {
        linking->RemoveItemFromSuitcase(kind);
        RemoveFromHistory(category, kind);
        return;
    }
    // Tested before the new item goes in, as the count would otherwise include it.
    if (NumOfCategoryInInventory(category) == ZTK3ItemTool::MaxNumOfItem(ETK3ItemCategory(category)))
        RemoveLastItemInHistory(category);
    linking->PutItemInSuitcase(kind);
    m_bHistoryFilled = true;
    AddToHistory(category, kind);
}

void ZWeaponSelectLogic::CreateDefaultHistory()
{
    ZLevelLinking* linking = Linking();
    if (!linking)
        return;
    sSuitcaseItem item{};
    for (bool more = linking->GetFirstSuitcaseItem(item, true, false); more;
         more = linking->GetNextSuitcaseItem(item, false)) {
        if (IsItemUpgradeOrDefault(item.item_type))
            continue;
        AddToHistory(int(ZTK3ItemTool::GetItemCategory(ETK3ItemType(item.item_type))), ETK3ItemType(item.item_type));
    }
    m_bHistoryFilled = true;
}
