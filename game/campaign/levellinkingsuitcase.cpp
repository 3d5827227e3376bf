// The available items of the active difficulty and the suitcase packed from them.
#include "game/campaign/levellinking.h"

#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

struct SDefaultItem {
    int32_t type;
    int32_t ammo;
};

// Every new profile's items, in this order.
constexpr SDefaultItem kDefaultItems[] = {
    {2, 36}, {7, 10}, {5, 10}, {6, 10}, {4, 6}, {265, 0}, {266, 0}, {1, 0}, {174, 0},
    {9, 0},  {267, 0}, {8, 0}, {38, 0}, {61, 0}, {51, 0}, {54, 0}, {300, 10},
};

}  // namespace

// Returns the index of the first entry of this type in the active difficulty, or -1. The count is
// clamped to 0..kSuitcaseItems before the loop, so a stored count of -3 searches nothing and one
// beyond the array stops at its end. The add methods look here first, which keeps them to one
// entry per type.
int ZLevelLinking::FindItem(int type) const
{
    const sDifficultyRecord& r = Active();
    const int count = r.num_available_items < 0 ? 0 : r.num_available_items > kSuitcaseItems ? kSuitcaseItems : r.num_available_items;
    for (int i = 0; i < count; ++i)
        if (r.available_items[i].item_type == type)
            return i;
    return -1;
}

// Merges the item into the entry of its type, or appends a new entry when there is none.
// Ammunition is overwritten, not summed: an entry with 36 rounds that receives an item with 10
// ends up with 10.
bool ZLevelLinking::AddAvailableItem(const sSuitcaseItem& item, bool replaceAvailable)
{
    sDifficultyRecord& r = Active();
    if (r.num_available_items < 0 || r.num_available_items >= kSuitcaseItems)
        return false;
    const int at = FindItem(item.item_type);
    if (at >= 0) {
        sSuitcaseItem& entry = r.available_items[at];
        entry.num_ammo = item.num_ammo;
        // kNoUpgradeMask means that the incoming item brings no choice, so the mask already chosen
        // for the entry survives.
        if (item.upgrade_mask != sSuitcaseItem::kNoUpgradeMask)
            entry.upgrade_mask = item.upgrade_mask;
        if (replaceAvailable)
            entry.upgrades_available = item.upgrades_available;
        // The packed count moves only when the flag changes. With 3 items packed, a packed entry
        // receiving an unpacked item gives 2, while packed onto packed leaves 3.
        if (entry.in_suitcase && !item.in_suitcase)
            r.num_suitcase_items -= 1;
        else if (!entry.in_suitcase && item.in_suitcase)
            r.num_suitcase_items += 1;
        // The flag follows the record as the count does.
        entry.in_suitcase = item.in_suitcase;
    } else {
        r.available_items[r.num_available_items++] = item;
        if (item.in_suitcase)
            r.num_suitcase_items += 1;
    }
    WriteGlobals();
    return true;
}

bool ZLevelLinking::AddAvailableItem(ZItem* item, bool resetAvailable)
{
    if (!item)
        return false;
    return AddAvailableItemOfType(int(ZTK3ItemTool::GetTK3Type(item)), resetAvailable);
}

bool ZLevelLinking::AddAvailableItemOfType(int type, bool resetAvailable)
{
    sDifficultyRecord& r = Active();
    if (r.num_available_items < 0 || r.num_available_items >= kSuitcaseItems)
        return false;
    const int at = FindItem(type);
    if (at >= 0) {
        sSuitcaseItem& entry = r.available_items[at];
        entry.num_ammo = 0;
        if (resetAvailable)
            entry.upgrades_available = 0;
        // The item handed back stays packed (its flag keeps its value); the packed count goes
        // down by one, but never below zero however often packed items come back.
        if (entry.in_suitcase && r.num_suitcase_items > 0)
            r.num_suitcase_items -= 1;
    } else {
        sSuitcaseItem& entry = r.available_items[r.num_available_items++];
        // The slot is cleared first, so a new entry starts unpacked and without ammunition; the
        // type and the "no mask chosen" marker then go on top.
        std::memset(&entry, 0, sizeof entry);
        entry.item_type = type;
        entry.upgrade_mask = sSuitcaseItem::kNoUpgradeMask;
    }
    WriteGlobals();
    return true;
}

// Removing a packed entry also takes it out of the suitcase count, so that the count keeps
// matching the packed entries.
void ZLevelLinking::RemoveAvailableItem(int type)
{
    // Finds the entry before anything is touched, so an unknown type leaves the list and both
    // counts as they were.
    const int at = FindItem(type);
    if (at < 0)
        return;
    sDifficultyRecord& r = Active();
    if (r.available_items[at].in_suitcase && r.num_suitcase_items > 0)
        r.num_suitcase_items -= 1;
    // A count beyond the list (a profile edited by hand) is taken as the full list.
    const int count = r.num_available_items > kSuitcaseItems ? kSuitcaseItems : r.num_available_items;
    // Closes the gap and keeps the order. With 17 entries and `at` 4, the 12 entries 5 to 16 move
    // to 4 to 15, the count becomes 16 and the old last slot, 16, is zeroed.
    std::memmove(&r.available_items[at], &r.available_items[at + 1], sizeof(sSuitcaseItem) * size_t(count - at - 1));
    r.num_available_items = count - 1;
    std::memset(&r.available_items[count - 1], 0, sizeof(sSuitcaseItem));
}

// Gives the entry's index, or -1 with `out` left untouched, so callers must test the result before
// they read `out`.
int ZLevelLinking::GetAvailableItem(int type, sSuitcaseItem& out) const
{
    const int at = FindItem(type);
    if (at >= 0)
        out = Active().available_items[at];
    return at;
}

bool ZLevelLinking::GetAvailableItemAt(int index, sSuitcaseItem& out) const
{
    const sDifficultyRecord& r = Active();
    if (index < 0 || index >= r.num_available_items || index >= kSuitcaseItems)
        return false;
    out = r.available_items[index];
    return true;
}

// Walks every available entry, packed or not, using the same cursor as the suitcase walk. It never
// rewinds: GetFirstSuitcaseItem with `restart`, or ClearSuitcase, sets the cursor back to 0, and
// mixing the two walks makes each skip what the other consumed.
bool ZLevelLinking::GetNextAvailableItem(sSuitcaseItem& out)
{
    if (!GetAvailableItemAt(int(m_iItemCursor), out))
        return false;
    ++m_iItemCursor;
    return true;
}

// A fixed test on the type number that does not look at the record: 13 and 16 pass, 14 and 15 do
// not. None of the types in kDefaultItems falls inside these ranges.
bool ZLevelLinking::IsItemAllowedAvailable(int type)
{
    return (type >= 11 && type <= 13) || (type >= 16 && type <= 19) || (type >= 22 && type <= 27) ||
           (type >= 29 && type <= 36);
}

bool ZLevelLinking::PutItemInSuitcase(int type)
{
    const int at = FindItem(type);
    if (at < 0)
        return false;
    sDifficultyRecord& r = Active();
    // Counted only on the change from unpacked to packed, so packing the same type twice adds one.
    if (!r.available_items[at].in_suitcase)
        r.num_suitcase_items += 1;
    r.available_items[at].in_suitcase = 1;
    WriteGlobals();
    return true;
}

bool ZLevelLinking::RemoveItemFromSuitcase(int type)
{
    const int at = FindItem(type);
    if (at < 0)
        return false;
    sDifficultyRecord& r = Active();
    if (r.available_items[at].in_suitcase && r.num_suitcase_items > 0)
        r.num_suitcase_items -= 1;
    r.available_items[at].in_suitcase = 0;
    WriteGlobals();
    return true;
}

bool ZLevelLinking::GetSuitcaseItem(int type, sSuitcaseItem& out) const
{
    const int at = FindItem(type);
    if (at < 0 || !Active().available_items[at].in_suitcase)
        return false;
    out = Active().available_items[at];
    return true;
}

// Returns the next match at or after the cursor and leaves the cursor just behind it. With packed
// entries at 2 and 5, a restarted call returns 2 and sets the cursor to 3, and the following one
// returns 5 and sets it to 6. When nothing is left the cursor stays put and `out` is not written.
// `everyEntry` includes the unpacked entries.
bool ZLevelLinking::GetFirstSuitcaseItem(sSuitcaseItem& out, bool restart, bool everyEntry)
{
    if (restart)
        m_iItemCursor = 0;
    const sDifficultyRecord& r = Active();
    const int count = r.num_available_items < 0 ? 0 : r.num_available_items > kSuitcaseItems ? kSuitcaseItems : r.num_available_items;
    for (int i = int(m_iItemCursor); i < count; ++i) {
        if (everyEntry || r.available_items[i].in_suitcase) {
            out = r.available_items[i];
            m_iItemCursor = uint32_t(i + 1);
            return true;
        }
    }
    return false;
}

bool ZLevelLinking::GetNextSuitcaseItem(sSuitcaseItem& out, bool everyEntry)
{
    return GetFirstSuitcaseItem(out, false, everyEntry);
}

void ZLevelLinking::ClearSuitcase()
{
    m_iItemCursor = 0;
    sDifficultyRecord& r = Active();
    const int count = r.num_available_items < 0 ? 0 : r.num_available_items > kSuitcaseItems ? kSuitcaseItems : r.num_available_items;
    // Unpacking clears a flag and does not shift entries, so the index stays valid during the
    // loop. Each packed entry goes through RemoveItemFromSuitcase, which keeps the count in step
    // and stores the record each time.
    for (int i = 0; i < count; ++i)
        if (r.available_items[i].in_suitcase)
            RemoveItemFromSuitcase(r.available_items[i].item_type);
}

// Goes through AddAvailableItem, so a type already in the list has its ammunition set back to the
// default instead of appearing twice. A refusal means that the list cannot take more, and the
// remaining items are not tried.
void ZLevelLinking::AddDefaultItems()
{
    for (const SDefaultItem& d : kDefaultItems) {
        sSuitcaseItem item{};
        item.item_type = d.type;
        item.num_ammo = d.ammo;
        if (!AddAvailableItem(item, true))
            break;
    }
}

void ZLevelLinking::AddDefaultAvailableWeapons()
{
    // AddDefaultItems reaches the record through Active(), which follows m_Profile.difficulty, so
    // each difficulty is made active in turn. The stores inside the loop carry that temporary
    // value; the last WriteGlobals is needed to store the player's own difficulty again.
    const int remembered = m_Profile.difficulty;
    for (int d = 0; d < sProfileHeader::kDifficulties; ++d) {
        m_Profile.difficulty = d;
        WriteGlobals();
        AddDefaultItems();
    }
    m_Profile.difficulty = remembered;
    WriteGlobals();
}
